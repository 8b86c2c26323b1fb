#pragma once

namespace prg::treasury {

// Registers the cash and bank screens under their module names ("kasa", "banka").
void registerTreasuryScreens();

} // namespace prg::treasury
