#pragma once

#include "stock/screens/StockItemSearch.h"

namespace prg::stock {

// "Stok Hareketi Ara", account variant (the account card's "Stok Hareketinden Firma Bul"):
// returns the chosen movement's CARIKODU, or "-1".
class Tfrm_stokhareketi_arama : public StockMovementSearch {
public:
    explicit Tfrm_stokhareketi_arama(Session& session, QWidget* parent = nullptr)
        : StockMovementSearch(session, QStringLiteral("CARIKODU"), parent)
    {
    }
};

} // namespace prg::stock
