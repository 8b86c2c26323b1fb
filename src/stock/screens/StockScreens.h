#pragma once

namespace prg::stock {

// Registers the stock screens with the screen registry: "stok" opens the stock card (the
// request's argument "item", a stock code, selects the card to open on).
void registerStockScreens();

} // namespace prg::stock
