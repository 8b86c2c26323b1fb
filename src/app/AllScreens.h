#pragma once

namespace prg {

// Registers the screens of every subsystem with the screen opener (ui/ScreenOpener.h); called
// once at program start, and by the tests that open screens through the opener. The one place
// that knows every subsystem's screens.
void registerAllScreens();

} // namespace prg
