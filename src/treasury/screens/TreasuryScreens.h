#pragma once

namespace prg::treasury {

// Registers the treasury screens with the screen opener, from their requests (Open.h): the
// bank account search.
void registerTreasuryScreens();

} // namespace prg::treasury
