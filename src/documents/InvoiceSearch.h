#pragma once

#include "foundation/SearchCondition.h"

#include <QString>
#include <QStringList>

// The invoice search "Fatura Arama": the company's invoices in key order, narrowed as the user
// types by the column chosen in "Aranacak Alan" (number, date, account code and title, type,
// state, ...). Every value is bound; the column is one of the offered entries.
namespace prg::documents {

// The entries of "Aranacak Alan", as they are shown.
const QStringList& invoiceSearchEntries();
inline const QString kInvoiceSearchDefaultColumn = QStringLiteral("faturano");

// The company's invoices ordered by KAYITNO; with a typed text, those whose chosen column
// begins with it in Turkish capitals (or holds it, with `contains`). Number columns match as
// their text, date columns the typed day. A search from the start of the number, the account
// code, the title or the date is read in that column's order (its index serves it); any other
// keeps the key order. A Refusal names an entry that is not offered.
LookupQuery invoiceSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains);

// The waybill search "İrsaliye Arama": the same over the company's waybills (IRSALIYE) with its
// own entries; a typed text reads the list in the chosen column's order.
const QStringList& waybillSearchEntries();
inline const QString kWaybillSearchDefaultColumn = QStringLiteral("irsaliyeo");
LookupQuery waybillSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains);

} // namespace prg::documents
