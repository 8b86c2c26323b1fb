#pragma once

namespace prg::accounts {

// Registers the account screens with the screen registry:
//  "cari"          the account card; arguments: "account" (a code: the card shown first),
//                  "pick" (true: pick mode, one new card; the dialog is accepted when it is saved);
//  "cari hareket"  the movements of an account; arguments: "account" (its code; without it the
//                  list stays empty until an account is picked).
void registerAccountScreens();

} // namespace prg::accounts
