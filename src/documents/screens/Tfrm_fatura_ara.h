#pragma once

#include "foundation/Session.h"
#include "ui/LookupDialog.h"

namespace prg::documents {

// "Fatura Arama": the company's invoices in key order, searched as the user types on the column
// chosen in "Aranacak Alan" ("faturano" unless the opening screen presets another, the invoice
// screen from its parameter 59), from the start of the value or, with "İçindeki Kelimeyi Ara",
// anywhere in it. Returns the chosen invoice's KAYITNO or "-1"; the caller reads FATURANO and
// the rest from chosenRow().
//
// Registered as module "fatura arama" (registerDocumentLookups); the request (SearchInvoices,
// screens/Open.h) presets the search column, and callers open it with ui::chooseWithLookup.
class Tfrm_fatura_ara : public ui::LookupDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Fatura Arama");

    explicit Tfrm_fatura_ara(Session& session, QWidget* parent = nullptr, const QString& searchColumn = {});
};

// "İrsaliye Arama": the company's waybills, searched as "Fatura Arama" searches invoices, on the
// column chosen in "Aranacak Alan" ("irsaliyeo" unless the opening screen presets another, the
// waybill screen from its parameter 48). Returns the chosen waybill's KAYITNO or "-1"; the caller
// reads IRSALIYEO and the rest from chosenRow().
//
// Opened through the screen opener with SearchWaybills ("irsaliye arama"); its field presets the
// search column.
class Tfrm_irsaliye_ara : public ui::LookupDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("İrsaliye Arama");

    explicit Tfrm_irsaliye_ara(Session& session, QWidget* parent = nullptr, const QString& searchColumn = {});
};

// Registers the document look-ups with the screen opener: "fatura arama" (SearchInvoices) and
// "irsaliye arama" (SearchWaybills).
void registerDocumentLookups();

} // namespace prg::documents
