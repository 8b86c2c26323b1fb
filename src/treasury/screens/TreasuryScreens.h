#pragma once

namespace prg::treasury {

// Registers the treasury screens with the screen opener, from their requests (Open.h): the cash
// screen ("kasa"), the bank screen ("banka") and the bank account search.
void registerTreasuryScreens();

} // namespace prg::treasury
