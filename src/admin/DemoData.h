#pragma once

#include "foundation/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace prg::admin {

enum class DemoSize { Small, Medium, Large };

struct DemoOptions {
    DemoSize size = DemoSize::Small;
    quint32 seed = 1;
    QString company = QStringLiteral("SISTEM");
    // The last day of the generated history; invoices and movements lie before it. Fixed, so
    // that one seed always gives the same books.
    QDate asOf = QDate(2026, 12, 1);
};

struct DemoReport {
    int items = 0;
    int accounts = 0;
    int bankAccounts = 0;
    int openingBalances = 0;
    int postedInvoices = 0;  // posted through the program's own posting
    int counterSales = 0;    // counter sales ("HIZLI SATIŞ"), posted as the counter posts them
    int historyInvoices = 0; // older history written directly in the same row format
    int postedWaybills = 0;  // waybills saved through the waybill posting
    int invoicedWaybills = 0; // of them invoiced: one by one, at save, several into one invoice, or named by an invoice
    int cashRows = 0;        // cash rows posted through the cash posting (exchanges count once)
    int bankRows = 0;        // bank movements posted through the bank posting
    qint64 stockMovements = 0;
    qint64 accountMovements = 0;
    double seconds = 0;

    QStringList lines() const; // what was made, for printing
};

// Fills a company with plausible Turkish books: items with units, prices, VAT and barcodes;
// customers and suppliers with opening balances; bank accounts; and invoices of all six types
// and four payment kinds posted through the program's own posting; counter sales of the last month
// in every payment kind, posted as the counter posts them; waybills of the four types,
// invoiced one by one, at save, several into one invoice or named by an invoice, and a few
// cancelled; a year of cash rows and bank movements of every kind posted through the cash and
// bank postings. The large size adds years
// of older sales and purchase invoices written in bulk in exactly the rows posting writes.
// The company must exist and hold no items yet. `progress` receives a line now and then.
DemoReport fillDemoCompany(db::Database& db, const DemoOptions& options,
                           const std::function<void(const QString&)>& progress = {});

DemoSize demoSizeFromText(const QString& text, bool* ok);

} // namespace prg::admin
