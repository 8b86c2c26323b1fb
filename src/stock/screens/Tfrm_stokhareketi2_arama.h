#pragma once

#include "stock/screens/StockItemSearch.h"

namespace prg::stock {

// "Stok Hareketi Ara", document variant (the invoice's "Stok Hakeketinden Fatura Bulma", the
// waybill's "Stok Hareketinden İrsaliye Bul"): returns the chosen movement's STOKHAREKETKODU,
// the key of the document that wrote it, or "-1".
class Tfrm_stokhareketi2_arama : public StockMovementSearch {
public:
    explicit Tfrm_stokhareketi2_arama(Session& session, QWidget* parent = nullptr)
        : StockMovementSearch(session, QStringLiteral("STOKHAREKETKODU"), parent)
    {
    }
};

} // namespace prg::stock
