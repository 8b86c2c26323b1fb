#pragma once

namespace prg::stock {

// Registers the stock screens with the screen opener, from their requests (Open.h): the stock
// card, the stock detail, the item look-ups, a document's detailed item search and the
// movement look-ups.
void registerStockScreens();

} // namespace prg::stock
