#pragma once

// What the stock screens take when another screen opens them (see ui/ScreenOpener.h).

#include "foundation/db/Row.h"
#include "stock/DocumentLineSink.h"
#include "stock/StockDetail.h"

#include <QString>

#include <optional>

namespace prg::stock {

// "stok": the stock card screen.
struct OpenStockCard {
    static QString module() { return QStringLiteral("stok"); }
    QString item; // STOKNO of the card to open on
};

// "Stok Detayı": the movement rows of a filter with their statistics, opened from a document
// or a card.
struct OpenStockDetail {
    static QString module() { return QStringLiteral("stok detay"); }
    MovementFilter filter;
    DocumentLineSink* document = nullptr; // the calling invoice or waybill, which takes rows
    QString account;                      // a current-account code known to the caller
};

// The item look-ups "Malzeme Adı  Ara" (by name) and "Malzeme Kodu Ara" (by code): the chosen
// card's KAYIT_NO as text, or "-1".
struct SearchItem {
    static QString module() { return QStringLiteral("stok arama"); }
    using Result = QString;
    bool byName = true;
    DocumentLineSink* document = nullptr; // the calling invoice, waybill or quick sale
    QString searchColumn;                 // preset "Aranacak Alan"
    std::optional<bool> contains;         // preset "İçindeki Kelimeyi Ara"
    QString priceFormat = QStringLiteral("#,###.00");
};

// "Mal Detaylı Ara" of a document: one dialog per calling screen, which keeps its search
// between openings. True when it filled the document's current line.
struct SearchItemInDetail {
    static QString module() { return QStringLiteral("mal detayli ara"); }
    using Result = bool;
    DocumentLineSink* document = nullptr;
};

// "Stok Hareketi Ara" for a document: the chosen movement row (its STOKHAREKETKODU is the key
// of the document that wrote it), nothing when the user cancels.
struct FindDocumentByMovement {
    static QString module() { return QStringLiteral("stok hareketi belge arama"); }
    using Result = std::optional<db::Row>;
};

// "Stok Hareketi Ara" for an account: the chosen movement's CARIKODU, or "-1".
struct FindAccountByMovement {
    static QString module() { return QStringLiteral("stok hareketi cari arama"); }
    using Result = QString;
};

// "stok fiyatlari": every price of an item.
struct OpenItemPrices {
    static QString module() { return QStringLiteral("stok fiyatlari"); }
    QString item; // STOKKODU
};

// "serino": the serial numbers of an item.
struct OpenSerialNumbers {
    static QString module() { return QStringLiteral("serino"); }
    QString item; // STOKNO
    qint64 key = 0; // the card's KAYIT_NO
};

// "stok rapor": the stock reports.
struct OpenStockReport {
    static QString module() { return QStringLiteral("stok rapor"); }
    QString item; // STOKNO of the card they were opened from
    qint64 key = 0;
};

} // namespace prg::stock
