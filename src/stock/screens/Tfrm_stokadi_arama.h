#pragma once

#include "stock/screens/StockItemSearch.h"

namespace prg::stock {

// "Malzeme Adı  Ara": picks one item, searched by name by default (F10 of the invoice, waybill,
// quick sale and the stock card). Returns the item's KAYIT_NO or "-1"; the caller reads the
// other columns from chosenRow(). With a document, "Secilenleri Aktar" adds the selected items
// as lines (quantity 1, first sale and purchase prices, discounts, profit rate).
//     Tfrm_stokadi_arama d(session, {.document = &lines, .contains = parameters.isYes(44)}, this);
//     if (const QString key = d.choose(); key != "-1") use(*d.chosenRow());
class Tfrm_stokadi_arama : public StockItemSearch {
public:
    Tfrm_stokadi_arama(Session& session, Options options = {}, QWidget* parent = nullptr)
        : StockItemSearch(session, ItemDialog::ByName, std::move(options), parent)
    {
    }
};

} // namespace prg::stock
