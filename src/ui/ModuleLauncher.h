#pragma once

// Opening screens with their rights, as the main menu, every "Hızlı Menu" and every screen's
// commands do.
//
//   // A command that opens another module's screen after that module's entry right
//   // ("fatura"/"irsaliye" also set the context's busy flag):
//   ui::openScreen(session(), this, documents::OpenInvoice{.account = code}, ui::EntryRight::Checked);
//   // ... or without a rights check of its own:
//   ui::openScreen(session(), this, accounts::OpenAccountStatement{.account = code}, ui::EntryRight::Unchecked);
//   // A command shown disabled until the screen it opens is part of the program:
//   ui::enableWhenRegistered<documents::OpenInvoice>(command);
//
//   // "Hızlı Menu": nothing to do in a module screen. The main menu installs the launcher
//   // into the kit (ModuleScreen::setQuickMenuLauncher) for the whole run, so every module
//   // screen's "Hızlı Menu" list runs QuickMenuLauncher::launch with its choice. To run a
//   // choice yourself (a test, a screen with its own list):
//   prg::ui::QuickMenuLauncher::launch(session, this, u"stok"_s);
//
// They throw prg::Refusal with the program's message when the user may not open the screen
// ("Bu Ekrana Girmeye Yetkili Değilsiniz", the busy-document texts); run them inside a
// command (ModuleScreen commands, runGuarded) so that the message is shown. Screens are found
// in ScreenOpener (ui/ScreenOpener.h).

#include "foundation/Session.h"
#include "foundation/db/Row.h"
#include "ui/ScreenOpener.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace prg::ui {

class ModuleScreen;
class ScreenCommand;

// Whether an opening checks the entry right of the module it opens first.
enum class EntryRight { Checked, Unchecked };

// True when a screen is registered for `module`.
bool screenAvailable(const QString& module);

// OpenModule: ScreenEntryCheck of the request's module on `rightsDb` (the main menu passes
// its own connection; other callers the session's), the busy flag for "fatura"/"irsaliye",
// then the registered screen, created with `parent` and shown modally. Returns the screen's
// dialog result. Throws Refusal when refused or when no screen is registered.
int OpenModule(Session& session, db::Database& rightsDb, QWidget* parent, const ScreenRequest& request);

// Opens a registered screen without a rights check (the main menu's F12 quick sale and
// "Acıklama-Not" open so, and screens their own helpers). Throws Refusal(kScreenNotReady) when
// it is not registered.
int openWithoutRightsCheck(Session& session, QWidget* parent, const ScreenRequest& request);
template <TypedRequest R>
int openWithoutRightsCheck(Session& session, QWidget* parent, const R& request)
{
    return openWithoutRightsCheck(session, parent, toScreenRequest(request));
}

// A command's opening of another module's screen: nothing at all (no rights check, no message)
// when no screen is registered for the module, as its command is shown disabled then; with
// EntryRight::Checked the module's entry right on the session's connection first (and, for
// invoices and waybills, the busy flag). Returns the screen's dialog result.
std::optional<int> openScreen(Session& session, QWidget* parent, const ScreenRequest& request, EntryRight entry);
template <TypedRequest R>
std::optional<int> openScreen(Session& session, QWidget* parent, const R& request, EntryRight entry)
{
    return openScreen(session, parent, toScreenRequest(request), entry);
}

// A command that opens another module's screen: shown but never enabled, with kScreenNotReady
// as its tip, while no screen is registered for the module.
void enableWhenRegistered(ScreenCommand& command, const QString& module);
template <TypedRequest R>
void enableWhenRegistered(ScreenCommand& command)
{
    enableWhenRegistered(command, R::module());
}

// A screen's command that opens another module's screen: added to `screen` under `menu` with
// `run` as its handler, and shown disabled while no screen is registered for `module`.
ScreenCommand& addOpeningCommand(ModuleScreen& screen, const QString& caption, const QKeySequence& key, const QStringList& menu,
                                 const QString& module, std::function<void()> run);

// What a look-up opened by module name handed back.
struct LookupChoice {
    QString result = QStringLiteral("-1"); // the look-up's result: a key, or "-1" for nothing chosen
    std::optional<db::Row> row;            // the chosen row, every column of the look-up's list

    bool chosen() const { return result != QLatin1String("-1"); }
};

// Opens the look-up registered for the request's module (a ui::LookupDialog, such as "fatura
// arama") modally over `parent` and returns what the user chose. Nothing is chosen when the user
// cancels; a module without a registered look-up throws Refusal(kScreenNotReady).
//   const LookupChoice c = ui::chooseWithLookup(session(), this, documents::SearchInvoices{column});
//   if (c.chosen()) showDocument(c.result.toLongLong());
LookupChoice chooseWithLookup(Session& session, QWidget* parent, const ScreenRequest& request);
template <TypedRequest R>
LookupChoice chooseWithLookup(Session& session, QWidget* parent, const R& request)
{
    return chooseWithLookup(session, parent, toScreenRequest(request));
}

// QuickMenuLauncher: runs a "Hızlı Menu" choice on the session's connection.
//  - "Kapat": ends the program through the hook the main menu installed (it asks
//    "Programı Kapatmak mi İstiyorsunuz?", closes the open module screens, each saving as it
//    closes, then the menu and the sign-in screen);
//  - otherwise the choice's entry right; "fatura"/"irsaliye" refused with the waiting text
//    while another user enters a new document; the chosen screen opens modally over `from`;
//  - an admitted choice without a screen of its own ("vade") opens nothing.
class QuickMenuLauncher {
public:
    // Ends the program from `from` (the screen whose list chose "Kapat").
    using EndProgram = std::function<void(QWidget* from)>;

    static void launch(Session& session, QWidget* from, const QString& choice);

    // Makes every module screen's "Hızlı Menu" run launch() with `session`, and "Kapat" call
    // `endProgram`. The main menu installs it when it is created and removes it when it closes.
    static void install(Session& session, EndProgram endProgram);
    static void uninstall();
    static bool isInstalled();
};

} // namespace prg::ui
