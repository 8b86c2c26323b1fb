#include "accounts/screens/Launch.h"

#include "foundation/ScreenEntryCheck.h"
#include "shell/screens/ModuleLauncher.h"


namespace prg::accounts {

bool launchScreen(Session& session, QWidget* parent, const QString& module, const QVariantMap& arguments, const QString& entryModule)
{
    if (!shell::screenAvailable(module))
        return false;
    const shell::ScreenRequest request{module, arguments};
    if (entryModule == module) {
        // The module's own entry right (and, for invoices and waybills, the busy flag).
        shell::OpenModule(session, session.db(), parent, request);
        return true;
    }
    if (!entryModule.isEmpty())
        ScreenEntryCheck::require(session.db(), session.context(), entryModule);
    shell::openWithoutRightsCheck(session, parent, request);
    return true;
}

void enableWhenRegistered(ui::ScreenCommand& command, const QString& module)
{
    // The screen arrives with a later part of the program; until then the command is shown
    // disabled, whatever the screen's state.
    if (!shell::screenAvailable(module))
        command.unavailable(shell::kScreenNotReady);
}

} // namespace prg::accounts
