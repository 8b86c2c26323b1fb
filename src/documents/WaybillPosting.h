#pragma once

#include "documents/DocumentSettings.h"
#include "documents/InvoicePosting.h"
#include "foundation/RowValues.h"
#include "foundation/db/Database.h"
#include "ledger/Ledger.h"

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace prg::documents {

// The link of a waybill's derived rows: its stock movements ("İRSALİYE"), its currency totals
// ("İRS"), and the account and cash rows of the invoice made from it ("IRSLY").
inline ledger::Link waybillLink(qint64 key) { return {ledger::Source::Waybill, key}; }

// The account and cash rows of an invoice made from a waybill: "Fatura" on the invoice's side,
// and for "Kapalı" a cash row and a "Nakit" row on the other side; in "TL", or once per currency
// total of the waybill when `perCurrency` (waybill parameter 45). The invoice's type is the
// rows' explanation. `invoice` is the FATURA row as written.
InvoiceMoneyEntries waybillInvoiceMoneyEntries(const RowValues& invoice, const std::vector<CurrencyTotal>& totals,
                                               bool perCurrency);

// The lines of the given waybills copied, waybill after waybill, each in the order it was
// entered, into the lines of `invoice` (its FATURA row: number, date, account, key, type), in a
// constant number of requests. A purchase rate of 0 or none becomes 1.
void copyWaybillLines(db::UnitOfWork& uow, const QString& company, const RowValues& invoice, const QList<qint64>& waybillKeys,
                      const QString& user, const QDate& today);

// The invoice of several waybills ("TOPLU İRSALİYE") a waybill was collected into, when that
// invoice is not cancelled: its number. Such a waybill is neither changed nor cancelled, since
// the invoice bills the goods it moved.
std::optional<QString> liveCollectiveInvoice(db::UnitOfWork& uow, const QString& company, const RowValues& waybill);

struct WaybillPostingResult {
    ledger::CardBalance balance;      // the account's balance as stored on its card
    int stockRows = 0;
    std::optional<qint64> invoiceKey; // the invoice written from the waybill
    RowValues header;                 // the header as written
};

// What the first press of "Değiştir" found: an invoice made from the waybill, which saving the
// change writes again (the screen sets FATURAOLUSTUR to "E" and tells the user).
struct WaybillChangeStart {
    bool invoiceExists = false;
};

// Saving, changing, cancelling, abandoning and invoicing a waybill, inside the caller's unit of
// work. As with the invoice, every command first locks the waybill's header row and reads it
// under the lock, makes every check before its first write (a refusal leaves the database as it
// was), and writes and removes the derived rows through the ledger. A waybill moves goods
// ("İRSALİYE" stock rows) and writes its currency totals ("İRS"); the invoice made from it writes
// its account and cash rows under the waybill's key ("IRSLY") and never moves goods a second time.
class WaybillPosting {
public:
    WaybillPosting(db::UnitOfWork& uow, QString company, QString userName, DocumentSettings settings,
                   QDate today = QDate::currentDate());

    // Saves a waybill (or a change of it): removes every row an earlier posting wrote, the
    // invoice made from it included, then writes the lines, the currency totals, the header as
    // "ESKİ İRSALİYE" with its due dates and, unless the settings switch it off, one stock
    // movement per line; with FATURAOLUSTUR "E" the invoice is written again (under the key of
    // the one it replaces). Options: headerEdits, lines (a change held on the screen),
    // manualDueDate.
    WaybillPostingResult post(qint64 key, const PostingOptions& options = {});

    // The checks of the first "Değiştir"; nothing is written.
    WaybillChangeStart beginChange(qint64 key);

    // "İrsaliyeyi İptal Et": a new waybill is removed altogether; a posted one loses its stock
    // movements and the account and cash rows of its invoice, its invoice is marked "İPTAL" and
    // so is the waybill; the items' totals and the account's balance are computed again.
    void cancel(qint64 key);

    // Abandoning a new, never posted waybill: its lines, anything derived and the header go.
    void abandonNew(qint64 key);

    // " Faturalaştır ": the invoice of a posted waybill, with its lines, its "Fatura" row and, for
    // "Kapalı", its cash and "Nakit" rows; no stock rows. FATURAOLUSTUR becomes "E". Returns the
    // invoice's key.
    qint64 invoice(qint64 key);

    // "İrsaliye Durumunu Eski İrsaliye olarak değiştir": the state becomes "ESKİ İRSALİYE" and the
    // header is stamped; nothing else is written.
    void markPosted(qint64 key);

    // The header locked for this unit of work and read under the lock.
    RowValues lockAndRead(qint64 key);

private:
    void checkInvoicing(const RowValues& header, qint64 key);
    std::optional<qint64> removeInvoices(qint64 key);
    qint64 writeInvoice(ledger::Ledger& ledger, const RowValues& header, const std::vector<CurrencyTotal>& totals,
                        std::optional<qint64> reuseKey);
    void refuseInCollective(const RowValues& stored);

    db::UnitOfWork& m_uow;
    QString m_company;
    QString m_user;
    DocumentSettings m_settings;
    QDate m_today;
};

} // namespace prg::documents
