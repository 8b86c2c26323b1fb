#pragma once

// Opening module screens by module name, as the main menu and every "Hızlı Menu" do.
//
//   // A menu item, a button or a screen's own command that opens another module
//   // (the entry right first; "fatura"/"irsaliye" also set the context's busy flag):
//   prg::ui::OpenModule(session, session.db(), this, {u"fatura"_s, {{u"account"_s, code}}});
//
//   // "Hızlı Menu": nothing to do in a module screen. The main menu installs the launcher
//   // into the kit (ModuleScreen::setQuickMenuLauncher) for the whole run, so every module
//   // screen's "Hızlı Menu" list runs QuickMenuLauncher::launch with its choice. To run a
//   // choice yourself (a test, a screen with its own list):
//   prg::ui::QuickMenuLauncher::launch(session, this, u"stok"_s);
//
// Both throw prg::Refusal with the program's message when the user may not open the screen
// ("Bu Ekrana Girmeye Yetkili Değilsiniz", the busy-document texts); run them inside a
// command (ModuleScreen commands, runGuarded) so that the message is shown. Screens are
// found in prg::ui::ScreenOpener; a module whose screen is not registered yet opens
// nothing and says so (kScreenNotReady).

#include "foundation/Session.h"
#include "ui/ScreenOpener.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace prg::ui {

class ScreenCommand;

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

// A command's opening of another module's screen: with `entryModule` equal to the module, the
// module's entry right (and the busy flag of invoices and waybills) first; another
// `entryModule` is checked as that module's entry right; empty: no check. Returns false when
// no screen is registered for the module; throws the launcher's Refusal when refused.
bool launchScreen(Session& session, QWidget* parent, const QString& module, const QVariantMap& arguments,
                  const QString& entryModule);

// A command that opens another module's screen: enabled only when that screen is registered.
void enableWhenRegistered(ScreenCommand& command, const QString& module);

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
