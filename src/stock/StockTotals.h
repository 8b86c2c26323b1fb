#pragma once

#include "foundation/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace prg::stock {

// Texts of a stock movement row.
inline const QString kReceipt = QStringLiteral("GİRİŞ");  // ISLEMTURU of a receipt
inline const QString kIssue = QStringLiteral("ÇIKIŞ");    // ISLEMTURU of an issue
inline const QString kKindInvoice = QStringLiteral("FATURA");    // ISLEMCINSI: invoice or quick sale
inline const QString kKindWaybill = QStringLiteral("İRSALİYE");  // ISLEMCINSI: waybill
inline const QString kKindCarryOver = QStringLiteral("DEVİR");   // ISLEMCINSI: carry-over entry

struct ItemTotals {
    double received = 0; // TOPLAMGIRISMIKTARI
    double issued = 0;   // TOPLAMCIKISMIKTARI
    double opening = 0;  // STOKACILISMIKTARI
    double remaining = 0; // KALANSTOKMIKTARI = received - issued + opening
};

// How the two sums are read: two statements by direction, or one over all rows. Under the
// rule that a receipt row holds its quantity only in GIRISMIKTAR and an issue row only in
// CIKISMIKTAR both give the same figures.
enum class SumForm { ByDirection, Combined };

// The one rule for an item's stored totals: sums its movement rows and writes received,
// issued, remaining (with the opening quantity) and today's date into its card. Runs inside
// the caller's unit of work. An item without a card in the company writes nothing and
// returns nothing, so that a posting is never broken half-way by a missing card.
// `day` is the date written as the card's last update (today unless a writer posts as of
// another day).
std::optional<ItemTotals> recomputeItemTotals(db::UnitOfWork& uow, const QString& company, const QString& itemCode,
                                              SumForm form = SumForm::Combined, const QDate& day = QDate::currentDate());

// The stock card's own form: as above, and in the same write any empty price (the five
// sale and five purchase prices) and an empty VAT rate become 0, an empty unit multiplier 1.
std::optional<ItemTotals> recomputeItemTotalsForCard(db::UnitOfWork& uow, const QString& company, const QString& itemCode);

// Removes every stock row of a document (by its key and kind) and recomputes each item
// those rows touched, whatever the document's current lines say. Returns those items.
QStringList removeDocumentStockRows(db::UnitOfWork& uow, const QString& company, qint64 documentKey,
                                    const QString& kind);

// Removes the rows of one item of a document and recomputes that item (by direction).
void removeLineStockRows(db::UnitOfWork& uow, const QString& company, qint64 documentKey, const QString& kind,
                         const QString& itemCode);

} // namespace prg::stock
