#pragma once

#include "foundation/Session.h"
#include "shell/screens/ScreenRegistry.h"
#include "ui/ModuleScreen.h"

namespace prg::accounts {

// Opens the screen of `module` through the screen registry, after the user's entry right for
// `entryModule` (usually the module itself; empty: no check). Returns false when no screen is
// registered for the module.
bool launchScreen(Session& session, QWidget* parent, const QString& module, const QVariantMap& arguments,
                  const QString& entryModule);

// A command that opens another module's screen: enabled only when that screen is registered.
void enableWhenRegistered(ui::ScreenCommand& command, const QString& module);

} // namespace prg::accounts
