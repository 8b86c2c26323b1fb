#pragma once

#include "foundation/Session.h"
#include "shell/screens/ScreenRegistry.h"
#include "ui/ModuleScreen.h"

namespace prg::accounts {

// Opens the screen of `module` through the shell's launcher: with `entryModule` equal to the
// module, the module's entry right (and the busy flag of invoices and waybills) first; another
// `entryModule` is checked as that module's entry right; empty: no check. Returns false when
// no screen is registered for the module; throws the launcher's Refusal when refused.
bool launchScreen(Session& session, QWidget* parent, const QString& module, const QVariantMap& arguments,
                  const QString& entryModule);

// A command that opens another module's screen: enabled only when that screen is registered.
void enableWhenRegistered(ui::ScreenCommand& command, const QString& module);

} // namespace prg::accounts
