#pragma once

namespace prg::accounts {

// Registers the account screens with the screen opener, from their requests (Open.h): the
// account card, the movements of an account, the read-only movement list of an account and
// the account search.
void registerAccountScreens();

} // namespace prg::accounts
