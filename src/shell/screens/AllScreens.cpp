#include "shell/screens/ScreenRegistry.h"
#include "stock/screens/StockScreens.h"

#include "accounts/screens/AccountScreens.h"

namespace prg::shell {

// One line per subsystem that has screens: its registration function adds them.
void registerAllScreens()
{
    stock::registerStockScreens();
    accounts::registerAccountScreens();
}

} // namespace prg::shell
