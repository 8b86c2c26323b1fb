#pragma once

#include "accounts/AccountBalance.h"
#include "documents/DocumentCalc.h"
#include "foundation/RowValues.h"
#include "foundation/ScreenParameters.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace prg::documents {

// The invoice screen's parameters that posting reads, by their positions.
struct InvoiceParameters {
    QString perCurrency;           // 11  "1": account and cash rows per currency total
    QString postMovements;         // 26  "0": saving writes no stock rows
    QString purchasePriceToCard;   // 28  "1": a purchase invoice's unit price becomes the item's 3rd purchase price
    QString salesPriceToCard;      // 29  "1": a sales invoice's unit price becomes the item's 3rd sale price
    QString alwaysTl;              // 36  "1": account, cash and bank rows in "TL"
    QString creditLimitCheck;      // 40  "E": the credit limit is checked at posting
    QString salesDueDates;         // 54  "E": debit-side invoices average their sales due dates
    QString purchaseDueDates;      // 55  "E": debit-side invoices average their purchase due dates
    QString refuseNegativeStock;   // 8   "1": a debit-side line may not take the stock below zero
    QString zeroPriceAllowed;      // 39  "H": a line without a price is refused
    QString changeDays;            // 50  days after the last change within which an invoice may change
    LineRules lineRules;           // 37, 38, 74 to 78

    // From the screen's parameter values (index 0 holds parameter 1); missing positions are empty.
    static InvoiceParameters fromPositions(const QStringList& values);
    static InvoiceParameters from(const ScreenParameters& parameters);
    // The invoice screen's parameter declaration: its name and the defaults of positions 41, 50, 57.
    static ScreenParameterLayout screenLayout();
};

// The checks a line passes before it is stored or posted, in their order: a quantity, a
// price when parameter 39 is "H", stock that does not go below zero on a debit-side invoice
// when parameter 8 is "1" (`available` is what the item may still give, without this line),
// and an item code. Throws the refusal with the line's message.
void checkInvoiceLine(const RowValues& line, bool debitSide, const InvoiceParameters& parameters,
                      std::optional<double> available);

// The bank account a card payment goes into.
struct BankAccount {
    QString code;
    QString name;
    QString currency;
};

struct PostingOptions {
    bool manualDueDate = false;        // "Vade Tarihini Manuel Doldur": keep the typed due date
    bool managerCodeGiven = false;     // the manager code lets the credit limit be exceeded
    std::optional<BankAccount> bank;   // chosen with "Banka Arama" for a "K.Kartı" invoice
};

struct PostingResult {
    accounts::Balance balance;   // the account's balance in the invoice's currency, as stored
    bool wroteWaybill = false;
    int stockRows = 0;
};

// The stock row and the account row posting writes for an invoice, without their keys: for
// writers that build the same rows in bulk.
RowValues invoiceStockRow(const RowValues& header, const RowValues& line, const QString& company);
RowValues invoiceAccountRow(const RowValues& header, const QString& kind, double amount, const QString& currency, bool debit,
                            const QString& note, const QString& company, const QString& user, const QDate& today);

// What the first press of "Değiştir" found: whether the invoice's waybill will be written
// again when the change is saved (the screen sets IRSALIYEOLUSTUR to "E"), and whether a
// waybill of it exists, to tell the user.
struct ChangeStart {
    bool rewriteWaybill = false;
    bool waybillExists = false;
};

// Saving, changing, cancelling and abandoning an invoice, inside the caller's unit of work.
// Every command starts by locking the invoice's header row, so that a second user doing
// the same gets a lock conflict instead of a second set of rows; every check comes before
// the first write, so a refusal (prg::Refusal) leaves the database as it was; and the
// caller's unit of work makes a database error leave nothing half-written.
class InvoicePosting {
public:
    InvoicePosting(db::UnitOfWork& uow, QString company, QString userName, InvoiceParameters parameters,
                   QDate today = QDate::currentDate());

    // Posts (or posts again) a saved invoice: removes every row an earlier posting of it wrote
    // and writes stock, account, cash or bank rows, currency totals, due dates, the account's
    // balance and, when asked for, its waybill, from the invoice as it stands.
    PostingResult post(qint64 key, const PostingOptions& options = {});

    // The checks of the first "Değiştir"; nothing is written (the old posting stays until the
    // change is saved with post()).
    ChangeStart beginChange(qint64 key);

    // "Faturayı İptal Et": a new invoice is removed altogether; a posted one loses its stock,
    // account, cash and bank rows, its waybill is marked "İPTAL" and so is the invoice.
    void cancel(qint64 key);

    // Abandoning a new, never posted invoice: its lines, anything derived and the header go.
    void abandonNew(qint64 key);

    // The stock a debit-side line may still take of an item: opening + receipts - issues
    // from the movements themselves, plus what this invoice already issued of it.
    double availableStock(const QString& itemCode, qint64 invoiceKey);

    // The credit limit (parameter 40 "E", unless the manager code was given): refuses when the
    // account's debit balance in the invoice's currency, without this invoice's own rows, plus
    // the header's grand total exceeds the card's limit. Nothing is written.
    void checkCreditLimit(const RowValues& header, qint64 key, const PostingOptions& options);

private:
    RowValues lockAndRead(qint64 key);
    std::vector<RowValues> readLines(qint64 key);
    void checkLines(const RowValues& header, const std::vector<RowValues>& lines, qint64 key, bool movesStock);
    std::optional<BankAccount> previousBank(qint64 key);
    QStringList removeDerivedRows(qint64 key);
    void writeStockRow(const RowValues& header, const RowValues& line);
    void writeAccountRow(const RowValues& header, const QString& kind, double amount, const QString& currency,
                         bool debit, const QString& note);
    void writeCashRow(const RowValues& header, double amount, const QString& currency, bool income);
    void writeBankRow(const RowValues& header, const BankAccount& bank, const QString& currency, bool debitSide);
    bool writeWaybill(const RowValues& header, const std::vector<RowValues>& lines);
    accounts::Balance storeBalance(const RowValues& header);
    QString accountCurrency(const RowValues& header) const;

    db::UnitOfWork& m_uow;
    QString m_company;
    QString m_user;
    InvoiceParameters m_params;
    QDate m_today;
};

} // namespace prg::documents
