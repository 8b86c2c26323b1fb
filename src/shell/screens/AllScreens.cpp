#include "shell/screens/ScreenRegistry.h"

namespace prg::shell {

// One line per subsystem that has screens: its registration function adds them.
void registerAllScreens()
{
}

} // namespace prg::shell
