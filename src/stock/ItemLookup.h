#pragma once

#include "foundation/RowValues.h"
#include "foundation/SearchCondition.h"
#include "foundation/db/Database.h"
#include "stock/DocumentLineSink.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

// The rules of the stock look-ups: what they list, how typed text searches (bound and
// index-friendly), the remaining-quantity highlight, the bulk transfer into a document, the
// detailed item search, and the serial numbers of a replaced item.
namespace prg::stock {

using prg::LookupQuery;

// ---- item look-ups (name and code)

// The entries of "Aranacak Alan" of the name and code dialogs, as they are shown.
const QStringList& itemSearchEntries();
inline const QString kNameDialogDefaultColumn = QStringLiteral("malzemeadi");
inline const QString kCodeDialogDefaultColumn = QStringLiteral("Stokno");
// The company's items, as the dialogs open.
LookupQuery itemListQuery(const QString& company);
// Search as you type: the company's items whose column begins with the typed text (or, with
// `contains`, holds it anywhere), compared with the text in Turkish capitals, ordered by that
// column. The entry must be one of itemSearchEntries() (in any letter case); otherwise, or
// for an empty text, Refusal / the plain list. Number columns match as their text ("1" finds
// 10 and 18); date columns match the typed day.
LookupQuery itemSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains);

// ---- movement look-ups

const QStringList& movementSearchEntries();
inline const QString kMovementDialogDefaultColumn = QStringLiteral("Malzemeadi");
LookupQuery movementListQuery(const QString& company);
// As itemSearchQuery on STOKHAREKETI, with the text as typed (not upper-cased). An entry that
// names no column of STOKHAREKETI ("Miktar", "Birim", ...) is refused with a clear message.
LookupQuery movementSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains);

// ---- the item's movements and warehouses shown beside the list

LookupQuery itemMovementsQuery(const QString& company, const QString& itemCode);

// ---- remaining-quantity highlight of the "K.S.Mik." cell

enum class RemainingHighlight { Plain, Red, Olive, Blue, DarkGrey };
// Checked in order, a later rule overriding an earlier one: below 0 red; a minimum (MINTUTAR)
// above 0 and above the remaining quantity olive; no minimum (empty or 0) and above 0 blue;
// no minimum and exactly 0 dark grey.
RemainingHighlight remainingHighlight(const QVariant& remaining, const QVariant& minimum);
QColor highlightColour(RemainingHighlight h);

// ---- the bulk transfer "Secilenleri Aktar"

enum class ItemDialog { ByName, ByCode };
inline const QString kBulkTransferHint = QStringLiteral("Yanlızca Fatura Modülü İçin Birden Fazla Stok Secip Aktarıabilirsiniz");
// The line one item (a STOK row) gives: quantity 1, the first sale price; the name dialog also
// fills the purchase price, both discount rates and the profit rate.
RowValues lineFromItem(const db::Row& item, ItemDialog dialog);
// Appends one line per item, in the given order, into an invoice or waybill; without one (no
// document, or the quick sale) nothing happens. A line the document refuses stops the transfer
// there (its Refusal passes on). Returns the lines added.
int transferItems(DocumentLineSink* sink, const std::vector<db::Row>& items, ItemDialog dialog);

// ---- the detailed item search "Mal Detaylı Ara"

// The company's items whose name holds the word as typed (no case folding).
LookupQuery detailedSearchQuery(const QString& company, const QString& word);
// The values the chosen item gives the document's current line: code, unit, the price of the
// document's price level (0 when empty), name, brand, VAT rate, currency, multiplier, second
// unit, and the rate of the currency (TL/YTL 1; an invoice's USD/EURO rate).
RowValues detailedPickValues(const db::Row& item, const DocumentLineSink& sink);
// Fills the document's current line with the item (the document posts the line itself).
void applyDetailedPick(DocumentLineSink& sink, const db::Row& item);

// The stock direction of an invoice type: "ÇIKIŞ" for sales, purchase returns and income,
// "GİRİŞ" for sales returns, purchases and expenses; empty for any other text.
QString directionForInvoiceType(const QString& invoiceType);
// Removes the serial numbers recorded on an invoice for the item a line held before it was
// re-picked, in the invoice's direction, and only those. The invoice calls it when it posts
// the changed line.
void removeReplacedItemSerials(db::UnitOfWork& uow, const QString& company, qint64 invoiceKey,
                               const QString& invoiceType, const QString& replacedItem);

} // namespace prg::stock
