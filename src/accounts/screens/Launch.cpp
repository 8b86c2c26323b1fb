#include "accounts/screens/Launch.h"

#include "foundation/ScreenEntryCheck.h"

#include <QAction>

namespace prg::accounts {

bool launchScreen(Session& session, QWidget* parent, const QString& module, const QVariantMap& arguments, const QString& entryModule)
{
    const shell::ScreenRegistry& registry = shell::ScreenRegistry::instance();
    if (!registry.contains(module))
        return false;
    if (!entryModule.isEmpty())
        ScreenEntryCheck::require(session.db(), session.context(), entryModule);
    registry.open(session, parent, shell::ScreenRequest{module, arguments});
    return true;
}

void enableWhenRegistered(ui::ScreenCommand& command, const QString& module)
{
    const bool registered = shell::ScreenRegistry::instance().contains(module);
    command.action()->setVisible(true);
    command.action()->setProperty("prgModule", module);
    if (!registered) {
        // The screen arrives with a later part of the program; until then the command is shown
        // disabled, whatever the screen's state.
        command.when(ui::CommandState::Always);
        command.action()->setEnabled(false);
        QObject::connect(command.action(), &QAction::changed, command.action(), [a = command.action()] {
            if (a->isEnabled())
                a->setEnabled(false);
        });
    }
}

} // namespace prg::accounts
