#pragma once

namespace prg::treasury {

// Registers the cash screen under their module names ("kasa").
void registerTreasuryScreens();

} // namespace prg::treasury
