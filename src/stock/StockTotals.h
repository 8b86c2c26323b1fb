#pragma once

#include "foundation/db/Database.h"
#include "ledger/Ledger.h"
#include "ledger/Links.h"

#include <QDate>
#include <QString>

#include <optional>

namespace prg::stock {

// Texts of a stock movement row; the ledger owns them.
using ledger::kIssue;
using ledger::kReceipt;
inline const QString& kKindInvoice = ledger::kStockKindInvoice;
inline const QString& kKindWaybill = ledger::kStockKindWaybill;
inline const QString& kKindCarryOver = ledger::kStockKindCarryOver;

using ItemTotals = ledger::ItemTotals;

// The one rule for an item's stored totals: locks its card, sums its movement rows and writes
// received, issued, remaining (with the opening quantity) and `day` as the card's last update.
// Runs inside the caller's unit of work. An item without a card in the company writes nothing
// and returns nothing, so that a posting is never broken half-way by a missing card. Writers of
// several movements recompute all their items at once through the ledger.
std::optional<ItemTotals> recomputeItemTotals(db::UnitOfWork& uow, const QString& company, const QString& itemCode,
                                              const QDate& day = QDate::currentDate());

// The stock card's own form: as above, and in the same write any empty price (the five
// sale and five purchase prices) and an empty VAT rate become 0, an empty unit multiplier 1.
std::optional<ItemTotals> recomputeItemTotalsForCard(db::UnitOfWork& uow, const QString& company, const QString& itemCode);

} // namespace prg::stock
