#pragma once

#include "stock/screens/StockItemSearch.h"

namespace prg::stock {

// "Stok Kodu  Ara": picks one item, searched by code by default (F11 of the documents and the
// stock card; the code boxes of the stock screens and reports). Returns the item's KAYIT_NO
// or "-1"; chosenRow() holds the item. "Secilenleri Aktar" adds the selected items with
// quantity 1 and the first sale price.
class Tfrm_stokkodu_arama : public StockItemSearch {
public:
    Tfrm_stokkodu_arama(Session& session, Options options = {}, QWidget* parent = nullptr)
        : StockItemSearch(session, ItemDialog::ByCode, std::move(options), parent)
    {
    }
};

} // namespace prg::stock
