/*
 * Opens registered screens for menus, commands and quick menus, always through ScreenOpener, with
 * a missing screen turned into Refusal(kScreenNotReady). OpenModule runs ModuleAdmission's entry
 * check first; openScreen chooses between the checked and unchecked routes and returns nothing
 * when the module has no screen. chooseWithLookup creates the screen itself and reads the choice
 * out of a LookupDialog. QuickMenuLauncher keeps the program-ending hook in a function-local
 * static and, once installed, gives ModuleScreen a launcher that holds the session by pointer
 * until uninstall().
 */
#include "ui/ModuleLauncher.h"

#include "foundation/Refusal.h"
#include "shell/ModuleAdmission.h"
#include "ui/LookupDialog.h"
#include "ui/ModuleScreen.h"

namespace prg::ui {
namespace {

// A function-local static shared by install, uninstall and launch; it stays empty until install()
// sets it.
QuickMenuLauncher::EndProgram& endProgramSlot()
{
    static QuickMenuLauncher::EndProgram end;
    return end;
}

// ScreenOpener::open gives no value when nothing is registered for the module; that case becomes a
// Refusal so that a caller inside a command shows the program's message.
int openRegistered(Session& session, QWidget* parent, const ScreenRequest& request)
{
    const std::optional<int> result = ScreenOpener::instance().open(session, parent, request);
    if (!result)
        throw Refusal(kScreenNotReady);
    return *result;
}

} // namespace

bool screenAvailable(const QString& module) { return ScreenOpener::instance().contains(module); }

int OpenModule(Session& session, db::Database& rightsDb, QWidget* parent, const ScreenRequest& request)
{
    // admitMenuItem throws Refusal when the entry is refused, so the screen opens only after the
    // check passes.
    shell::ModuleAdmission::admitMenuItem(rightsDb, session.context(), request.module);
    return openRegistered(session, parent, request);
}

int openWithoutRightsCheck(Session& session, QWidget* parent, const ScreenRequest& request)
{
    return openRegistered(session, parent, request);
}

std::optional<int> openScreen(Session& session, QWidget* parent, const ScreenRequest& request, EntryRight entry)
{
    // This is tested before any rights check, so an unregistered module gives neither a refusal
    // nor a message.
    if (!screenAvailable(request.module))
        return std::nullopt;
    // A checked opening goes through OpenModule with the session's own connection as the rights
    // database.
    if (entry == EntryRight::Checked)
        return OpenModule(session, session.db(), parent, request);
    return openRegistered(session, parent, request);
}

void enableWhenRegistered(ScreenCommand& command, const QString& module)
{
    // The screen arrives with a later part of the program; until then the command is shown
    // disabled, whatever the screen's state.
    if (!screenAvailable(module))
        command.unavailable(kScreenNotReady);
}

ScreenCommand& addOpeningCommand(ModuleScreen& screen, const QString& caption, const QKeySequence& key, const QStringList& menu,
                                 const QString& module, std::function<void()> run)
{
    ScreenCommand& command = screen.addCommand(caption, key).menu(menu).run(std::move(run));
    enableWhenRegistered(command, module);
    return command;
}

LookupChoice chooseWithLookup(Session& session, QWidget* parent, const ScreenRequest& request)
{
    // The dialog is created here but not shown; the unique_ptr destroys it on return, after the
    // result and row have been copied out.
    const std::unique_ptr<QDialog> screen = ScreenOpener::instance().create(session, parent, request);
    auto* lookup = qobject_cast<LookupDialog*>(screen.get());
    // A registered screen that is not a LookupDialog is refused in the same way as an unregistered
    // one.
    if (!lookup)
        throw Refusal(kScreenNotReady);
    LookupChoice c;
    c.result = lookup->choose();
    // The row is read only when the result is not "-1", so a cancel leaves row empty.
    if (c.chosen())
        c.row = lookup->chosenRow();
    return c;
}

void QuickMenuLauncher::launch(Session& session, QWidget* from, const QString& choice)
{
    // The choice is stored in the context before the admission check, whatever that check decides.
    session.context().quickMenuChoice = choice;
    switch (shell::ModuleAdmission::quickMenu(session.db(), session.context(), choice)) {
    case shell::ModuleAdmission::QuickChoice::EndProgram:
        // With no hook installed, "Kapat" does nothing.
        if (const EndProgram& end = endProgramSlot())
            end(from);
        return;
    case shell::ModuleAdmission::QuickChoice::Nothing:
        return;
    case shell::ModuleAdmission::QuickChoice::Open:
        // The choice text also serves as the module name of the request.
        openRegistered(session, from, {choice, {}});
        return;
    }
}

void QuickMenuLauncher::install(Session& session, EndProgram endProgram)
{
    endProgramSlot() = std::move(endProgram);
    // The lambda keeps only a pointer, so the session must stay alive until uninstall().
    Session* s = &session;
    ModuleScreen::setQuickMenuLauncher([s](QWidget* screen, const QString& choice) { launch(*s, screen, choice); });
}

void QuickMenuLauncher::uninstall()
{
    // Clears both the hook and ModuleScreen's launcher, so isInstalled() becomes false.
    endProgramSlot() = nullptr;
    ModuleScreen::setQuickMenuLauncher(nullptr);
}

bool QuickMenuLauncher::isInstalled() { return static_cast<bool>(ModuleScreen::quickMenuLauncher()); }

} // namespace prg::ui
