#pragma once

// Opening module screens by module name, as the main menu and every "Hızlı Menu" do.
//
//   // A menu item, a button or a screen's own command that opens another module
//   // (the entry right first; "fatura"/"irsaliye" also set the context's busy flag):
//   prg::shell::OpenModule(session, session.db(), this, {u"fatura"_s, {{u"account"_s, code}}});
//
//   // "Hızlı Menu": nothing to do in a module screen. The main menu installs the launcher
//   // into the kit (ModuleScreen::setQuickMenuLauncher) for the whole run, so every module
//   // screen's "Hızlı Menu" list runs QuickMenuLauncher::launch with its choice. To run a
//   // choice yourself (a test, a screen with its own list):
//   prg::shell::QuickMenuLauncher::launch(session, this, u"stok"_s);
//
// Both throw prg::Refusal with the program's message when the user may not open the screen
// ("Bu Ekrana Girmeye Yetkili Değilsiniz", the busy-document texts); run them inside a
// command (ModuleScreen commands, runGuarded) so that the message is shown. Screens are
// found in prg::shell::ScreenRegistry; a module whose screen is not registered yet opens
// nothing and says so (kScreenNotReady).

#include "foundation/Session.h"
#include "shell/ModuleAdmission.h"
#include "shell/screens/ScreenRegistry.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace prg::shell {

// Shown (as a message and as the tooltip of a disabled menu item) for a module whose screen
// is not part of the program yet.
inline const QString kScreenNotReady = QStringLiteral("Bu ekran henüz programa eklenmedi.");

// True when a screen is registered for `module`.
bool screenAvailable(const QString& module);

// OpenModule: ScreenEntryCheck of the request's module on `rightsDb` (the main menu passes
// its own connection; other callers the session's), the busy flag for "fatura"/"irsaliye",
// then the registered screen, created with `parent` and shown modally. Returns the screen's
// dialog result. Throws Refusal when refused or when no screen is registered.
int OpenModule(Session& session, db::Database& rightsDb, QWidget* parent, const ScreenRequest& request);

// Opens a registered screen without a rights check (the main menu's F12 quick sale and
// "Acıklama-Not" open so). Throws Refusal(kScreenNotReady) when it is not registered.
int openWithoutRightsCheck(Session& session, QWidget* parent, const ScreenRequest& request);

// What a look-up opened by module name handed back.
struct LookupChoice {
    QString result = QStringLiteral("-1"); // the look-up's result: a key, or "-1" for nothing chosen
    std::optional<db::Row> row;            // the chosen row, every column of the look-up's list

    bool chosen() const { return result != QLatin1String("-1"); }
};

// Opens the look-up registered for the request's module (a ui::LookupDialog, such as "fatura
// arama") modally over `parent` and returns what the user chose. Nothing is chosen when the user
// cancels; a module without a registered look-up throws Refusal(kScreenNotReady).
//   const LookupChoice c = chooseWithLookup(session, this, {u"fatura arama"_s, {{u"field"_s, column}}});
//   if (c.chosen()) showInvoice(c.result.toLongLong());
LookupChoice chooseWithLookup(Session& session, QWidget* parent, const ScreenRequest& request);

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

} // namespace prg::shell
