#pragma once

#include "foundation/db/Database.h"
#include "ledger/Entries.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// Writing and removing the derived rows of sources, and keeping the cards that sum them right.
//
//   ledger::Ledger ledger(uow, company, stamp);
//   ledger.removeDocumentRows(link);        // every row an earlier posting wrote
//   ledger.add(link, stockEntry); ...        // the rows the source calls for now
//   ledger.finish();                         // written; each touched item and account recomputed once
//
// Everything runs inside the caller's unit of work. The number of requests to the server does
// not grow with the number of entries: removal is one request, rows of one ledger go several
// to a request, and all touched items and all touched accounts are recomputed in one request
// each. Item and account cards are locked in the order of their codes before their movements
// are summed, so a posting committed meanwhile by another user is never left out of a stored
// total; a conflict on such a shared card is reported as SharedCardConflict, which a command
// may retry (runRetryableCommand).
namespace prg::ledger {

// A lock conflict on an item's or an account's card (another user's posting touches the same
// card at the same moment). The command that met it changed nothing that another user relies
// on; run again a moment later it succeeds.
class SharedCardConflict : public db::DbError {
public:
    explicit SharedCardConflict(const db::DbError& cause);
};

// An item's totals as stored on its card.
struct ItemTotals {
    double received = 0;   // TOPLAMGIRISMIKTARI
    double issued = 0;     // TOPLAMCIKISMIKTARI
    double opening = 0;    // STOKACILISMIKTARI
    double remaining = 0;  // KALANSTOKMIKTARI = received - issued + opening
};

// An account's balance as stored on its card: BORC, ALACAK, BAKIYE = BORC - ALACAK (each
// rounded to the kuruş) and DURUM "B" (debtor), "A" (creditor) or "S" (settled).
struct CardBalance {
    double debit = 0;
    double credit = 0;
    double balance = 0;
    QString state = QStringLiteral("S");
};

// What to leave in place when a source's rows are removed.
struct Keep {
    bool totals = false;   // the currency totals (a cancelled invoice keeps them)
    bool waybill = false;  // a waybill written from the source (cancelling marks it instead)
};

class Ledger {
public:
    Ledger(db::UnitOfWork& uow, QString company, Stamp stamp);

    const QString& company() const { return m_company; }
    const Stamp& stamp() const { return m_stamp; }

    // Removes, in one request, every row the source wrote into every ledger (stock movements,
    // account movements, cash and bank rows, currency totals, a waybill written from it with its
    // lines, voucher lines), whatever kind of rows its current state calls for. The source's own
    // row is never removed, even where it lies in one of those tables. The items and accounts
    // the removed rows touched are recomputed by finish().
    void removeDocumentRows(const Link& link, Keep keep = {});

    void add(const Link& link, const StockEntry& entry);
    void add(const Link& link, const AccountEntry& entry);
    void add(const Link& link, const CashEntry& entry);
    void add(const Link& link, const BankEntry& entry);
    void add(const Link& link, const CurrencyTotal& total);
    void add(const Link& link, const VoucherEntry& entry);
    // Every entry of the set, in the order of its ledgers.
    void add(const Link& link, const EntrySet& entries);

    // Cards to recompute at finish() although no entry names them (an account a source moved
    // away from, an item whose rows another writer removed).
    void touchItem(const QString& item);
    void touchAccount(const QString& account);

    // Writes every added entry, then locks and recomputes each touched item and each touched
    // account once. Returns the accounts' stored balances.
    std::map<QString, CardBalance> finish();

    // The items and accounts touched so far.
    QStringList touchedItems() const;
    QStringList touchedAccounts() const;

private:
    void flushRows();

    db::UnitOfWork& m_uow;
    QString m_company;
    Stamp m_stamp;
    QStringList m_items;
    QStringList m_accounts;
    std::map<QString, std::vector<RowValues>> m_rows; // by table, in the order they were added
};

// Codes handed to one server request as a single text: sorted, without duplicates or blanks,
// each followed by codeSeparator(), in chunks small enough for one request each. The ledger's
// and the rules' blocks walk such a text, so that one prepared statement serves any number of
// codes.
std::vector<QString> codeChunks(const QStringList& codes);
QString codeSeparator();

// Recomputes the stored totals of the given items from their movements (the combined sums:
// received = sum of GIRISMIKTAR, issued = sum of CIKISMIKTAR, remaining = received - issued +
// the opening quantity) in one request, locking each card first, in code order. An item without
// a card in the company is skipped. `day` becomes each card's GUNCELLEMETARIHI.
std::map<QString, ItemTotals> recomputeItems(db::UnitOfWork& uow, const QString& company, QStringList items,
                                             const QDate& day);

// Recomputes the stored balances of the given accounts from all their movements, every currency
// together (the balance rule every writer of account movements runs), in one request, locking
// each card first, in code order. Returns the balance of every account named, also of one
// without a card (which has nothing stored).
std::map<QString, CardBalance> recomputeAccounts(db::UnitOfWork& uow, const QString& company, QStringList accounts);

} // namespace prg::ledger
