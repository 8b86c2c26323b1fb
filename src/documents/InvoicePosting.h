#pragma once

#include "documents/DocumentCalc.h"
#include "documents/DocumentSettings.h"
#include "foundation/RowValues.h"
#include "foundation/db/Database.h"
#include "ledger/Ledger.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace prg::documents {

// The checks a line passes before it is stored or posted, in their order: a quantity, a
// price when zero prices are refused, stock that does not go below zero on a debit-side
// invoice when that is refused (`available` is what the item may still give, without this
// line), an item code, and a first discount rate within the settings' maximum (a counter
// sale's). Throws the refusal with the line's message.
void checkInvoiceLine(const RowValues& line, bool debitSide, const DocumentSettings& settings,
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
    // The header's columns as the screen shows them, written with the posting (the key, the
    // company, the state and the link are the posting's own and are never taken from here).
    RowValues headerEdits;
    // A change held on the screen until it is saved: every line of the invoice as the screen holds
    // it (stored lines keep their KAYITNO, new ones have none). They replace the stored lines in
    // the posting's unit of work, so a refused or abandoned change leaves the stored ones as
    // they were. Without them the stored lines are posted.
    std::optional<std::vector<RowValues>> lines;
    // A counter sale ("HIZLI SATIŞ"): always a sales invoice, posted with every stock row and
    // no waybill, no price written to the cards and no due dates averaged (the settings it is
    // posted with keep per-currency rows, the credit limit and the due dates off); its money
    // rows differ as invoiceMoneyEntries says.
    bool counterSale = false;
};

struct PostingResult {
    ledger::CardBalance balance;  // the account's balance as stored on its card
    bool wroteWaybill = false;
    int stockRows = 0;
    RowValues header;             // the header as written
};

// The explanation "TOPLU İRSALİYE" marks an invoice made from several waybills and is neither
// typed nor removed by hand: refuses when `typed` brings it in or takes it away from `stored`.
void checkExplanationChange(const QString& stored, const QString& typed);

// ---- the entries an invoice calls for

// The link of an invoice's derived rows.
inline ledger::Link invoiceLink(qint64 key) { return {ledger::Source::Invoice, key}; }

// One stock movement per line (the invoice's number, date, account and type; the line's item,
// quantity, TL unit price and total, discount, VAT, currency, units and special fields).
std::vector<ledger::StockEntry> invoiceStockEntries(const RowValues& header, const std::vector<RowValues>& lines);

// The account, cash and bank rows of an invoice and its currency totals: "Fatura" (the
// invoice's side), "Nakit" with a cash row for "Kapalı", "Havale" with a bank row for
// "K.Kartı"; once per currency total in per-currency mode. `header` is the invoice as posted
// (its grand total computed), `totals` its currency totals. A counter sale's rows differ: the
// account rows fall due on the document's date, its "Fatura" and "Nakit" rows carry the type
// text in ACIKLAMA and the explanation in EKACIKLAMA, the bank row carries the document's number
// (not "F-" + key), and the bank and "Havale" rows are in the bank account's currency as it is.
struct InvoiceMoneyEntries {
    std::vector<ledger::AccountEntry> account;
    std::vector<ledger::CashEntry> cash;
    std::vector<ledger::BankEntry> bank;
};
InvoiceMoneyEntries invoiceMoneyEntries(const RowValues& header, const std::vector<CurrencyTotal>& totals,
                                        const DocumentSettings& settings, const std::optional<BankAccount>& bank,
                                        bool counterSale = false);

// How the money rows of an invoice are written: the invoice's own posting takes them from the
// invoice settings; an invoice made from a waybill writes them in "TL" (or once per currency
// total with the waybill's per-currency setting) and names its type as the rows' explanation.
struct MoneyRules {
    bool alwaysTl = false;           // every row in "TL" (otherwise the lines' one currency, if one)
    bool perCurrency = false;        // once per currency total ...
    bool perCurrencyOnlyWhenFirstIsGrand = true; // ... when the first currency total is the grand total
    bool typeAsExplanation = false;  // ACIKLAMA the type (and EKACIKLAMA the explanation), not the other way
    bool dueOnDocumentDate = false;  // the account rows fall due on the document's date, whatever it shows
    bool bankCurrencyAsIs = false;   // the bank and "Havale" rows in the bank account's currency as it is
    bool bankNumberIsDocumentNo = false; // the bank row carries the document's number, not "F-" + key
    static MoneyRules ofInvoice(const DocumentSettings& settings);
    // A counter sale's: the invoice's, with the type as the explanation, due on the document's date,
    // the bank row numbered and in currency as invoiceMoneyEntries says.
    static MoneyRules ofCounterSale(const DocumentSettings& settings);
};
InvoiceMoneyEntries documentMoneyEntries(const RowValues& header, const std::vector<CurrencyTotal>& totals,
                                         const MoneyRules& rules, const std::optional<BankAccount>& bank);

// Whether an invoice writes stock movements: the settings' switch, and not for an invoice of
// several waybills ("TOPLU İRSALİYE"), whose goods the waybills already moved.
bool invoiceMovesStock(const RowValues& header, const DocumentSettings& settings);

// Whether the waybill an invoice names (its waybill number, date and account) is a posted waybill
// of the waybill screen that moved the goods: the invoice then moves none of its own and writes
// no waybill of its own, so that the goods move once.
bool linkedWaybillMovedGoods(db::UnitOfWork& uow, const QString& company, const RowValues& header);

// What the first press of "Değiştir" found: whether the invoice's waybill will be written
// again when the change is saved (the screen sets IRSALIYEOLUSTUR to "E"), and whether a
// waybill of it exists, to tell the user.
struct ChangeStart {
    bool rewriteWaybill = false;
    bool waybillExists = false;
};

// Saving, changing, cancelling and abandoning an invoice, inside the caller's unit of work.
// Every command starts by locking the invoice's header row before it reads it, so that a second
// user doing the same gets a lock conflict instead of a second set of rows, and re-checks the
// state it relies on under the lock; every check comes before the first write, so a refusal
// (prg::Refusal) leaves the database as it was; and the caller's unit of work makes a database
// error leave nothing half-written. The rows themselves are written and removed by the ledger.
class InvoicePosting {
public:
    InvoicePosting(db::UnitOfWork& uow, QString company, QString userName, DocumentSettings settings,
                   QDate today = QDate::currentDate());

    // Posts (or posts again) a saved invoice: removes every row an earlier posting of it wrote
    // and writes stock, account, cash or bank rows, currency totals, due dates, the balances and,
    // when asked for, its waybill, from the invoice as it stands.
    PostingResult post(qint64 key, const PostingOptions& options = {});

    // The checks of the first "Değiştir"; nothing is written (the old posting stays until the
    // change is saved with post()).
    ChangeStart beginChange(qint64 key);

    // "Faturayı İptal Et": a new invoice is removed altogether; a posted one loses its stock,
    // account, cash and bank rows, its waybill is marked "İPTAL" and so is the invoice.
    void cancel(qint64 key);

    // Abandoning a new, never posted invoice: its lines, anything derived and the header go.
    void abandonNew(qint64 key);

    // The stock a debit-side line may still take of each item: opening + receipts - issues
    // from the movements themselves, plus what this invoice already issued of it. One request
    // for all the items.
    std::map<QString, double> availableStock(const QStringList& itemCodes, qint64 invoiceKey);
    double availableStock(const QString& itemCode, qint64 invoiceKey);

    // The credit limit (when checked, unless the manager code was given): refuses when the
    // account's debit balance in the invoice's currency, without this invoice's own rows, plus
    // the header's grand total exceeds the card's limit. Nothing is written.
    void checkCreditLimit(const RowValues& header, qint64 key, const PostingOptions& options);

    // The header locked for this unit of work and read under the lock; a refusal when the
    // company has no such invoice.
    RowValues lockAndRead(qint64 key);

private:
    std::optional<BankAccount> previousBank(qint64 key);
    bool writeWaybill(const RowValues& header, const std::vector<RowValues>& lines);
    void writePricesToCards(qint64 key, const QString& type);

    db::UnitOfWork& m_uow;
    QString m_company;
    QString m_user;
    DocumentSettings m_settings;
    QDate m_today;
};

} // namespace prg::documents
