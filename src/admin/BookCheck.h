#pragma once

#include "foundation/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace prg::admin {

// One disagreement in the books, as a line for the bookkeeper.
struct Finding {
    QString area;  // "stok", "cari", "fatura", "kaynak"
    QString text;
};

// Read-only checks that the books agree with themselves. Each works set-based in one read-only
// transaction and lists every disagreement it finds.
//  - item totals: each card's received, issued and remaining quantity against its movements;
//  - account balances: each card's debit, credit, balance and state against its movements, in
//    one of the forms the program stores (all currencies, or the card's own currency);
//  - invoices: every posted invoice has exactly the rows its type, payment kind and the invoice
//    parameters call for (stock, account, cash, bank, currency totals, waybill) with the right
//    amounts; a new or cancelled invoice has none of them;
//  - waybills: every posted waybill of the waybill screen moved each line's goods once, on its
//    side, has its currency totals and, when invoiced, exactly the account and cash rows its
//    invoice calls for; a new or cancelled one moves nothing; a waybill collected into an
//    invoice of several waybills ("TOPLU İRSALİYE") finds that invoice;
//  - cash rows: every row of the cash screen has exactly the account, bank and exchange rows its
//    kind, direction and amounts call for, and no other row names it as its source;
//  - bank rows: the same for the bank screen's rows (account, cash and mirror rows), and every
//    ledger voucher of a bank row is its two lines, balanced (debit = credit);
//  - sources: no row that names an invoice as its source without that invoice.
std::vector<Finding> checkItemTotals(db::UnitOfWork& uow, const QString& company);
std::vector<Finding> checkAccountBalances(db::UnitOfWork& uow, const QString& company);
std::vector<Finding> checkInvoices(db::UnitOfWork& uow, const QString& company);
std::vector<Finding> checkWaybills(db::UnitOfWork& uow, const QString& company);
std::vector<Finding> checkCash(db::UnitOfWork& uow, const QString& company);
std::vector<Finding> checkBank(db::UnitOfWork& uow, const QString& company);
std::vector<Finding> checkSources(db::UnitOfWork& uow, const QString& company);

// All of the above in one read-only transaction, each ledger grouped once for all of them.
std::vector<Finding> checkBooks(db::Database& db, const QString& company);

// The companies of a database (SIRKETLER), for checking each in turn.
QStringList companies(db::Database& db);

} // namespace prg::admin
