#pragma once

#include "foundation/RowValues.h"

#include <QString>

namespace prg::stock {

// The document that opened a stock screen (the stock detail, the item look-ups, the detailed
// item search) and takes lines from it. The invoice and the waybill screens implement it over
// their own line lists, so that every line that arrives passes that screen's line rules
// (amounts, line checks, line limit) exactly as a line typed by the user does.
class DocumentLineSink {
public:
    // Which screen it is. The quick-sale screen opens the look-ups like an invoice but takes no
    // transferred lines.
    enum class Kind { Invoice, Waybill, QuickSale };

    virtual ~DocumentLineSink() = default;

    virtual Kind kind() const = 0;
    // The document is locked ("FATURA KİLİTLİ", "İRSALİYE KİLİTLİ"): lines may not be added.
    virtual bool isLocked() const = 0;

    // Inserts one new line with these values (FATURAHAREKETI / IRSALIYEHAREKETI columns) and
    // posts it through the screen's line rules. A line the rules refuse throws prg::Refusal with
    // the screen's own message; the lines appended before it stay.
    virtual void appendLine(const RowValues& line) = 0;

    // ---- the detailed item search ("Mal Detaylı Ara") fills the current line itself

    // The STOK price column the document's price level names ("SATISFIYATI1", "AlisFiyati2", ...).
    virtual QString priceColumn() const { return QStringLiteral("SATISFIYATI1"); }
    // The document's USD and EURO rates (1 until the screen sets them).
    virtual double usdRate() const { return 1; }
    virtual double euroRate() const { return 1; }
    // The current line's item code before the pick ("" when the line has none).
    virtual QString currentLineItem() const { return {}; }
    // Puts the current line into edit with `values` set (not posted); `remainingStock` becomes
    // the screen's remaining-stock figure for its line checks. `replacedItem` is the line's
    // former item (empty when none): an invoice removes that item's serial numbers on this
    // invoice when it posts the changed line (removeReplacedItemSerials, ItemLookup.h).
    virtual void fillCurrentLine(const RowValues& values, double remainingStock, const QString& replacedItem)
    {
        Q_UNUSED(values);
        Q_UNUSED(remainingStock);
        Q_UNUSED(replacedItem);
    }
};

} // namespace prg::stock
