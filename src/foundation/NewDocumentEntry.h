#pragma once

#include "foundation/NewDocumentBusyGuard.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace prg {

// A new invoice or waybill while a program enters it. Its header is stored as soon as the entry
// starts (other users see the document as "YENİ FATURA" / "YENİ İRSALİYE"); beside it the program
// keeps the document's entry row (BELGEGIRISLERI) locked on a transaction of its own for as long
// as the entry lasts. A program that ends without saving or abandoning the document (killed, a
// crash, a power cut) loses its transactions and with them the lock, whether it worked on the
// embedded engine or through a server: a new document whose entry nobody holds was left behind,
// and another user may continue it or discard it.
class NewDocumentEntry {
public:
    using Kind = NewDocumentBusyGuard::Kind;

    // Starts an entry: the document's key from its table's generator, its entry row written and
    // committed, then the entry's lock taken, all before the caller stores the header with that
    // key; so no other program ever sees the new header without its entry held.
    static std::unique_ptr<NewDocumentEntry> begin(db::Database& db, Kind kind, const QString& company, const QString& user);

    // Takes over the entry of a document left behind, to continue or to discard it: its entry
    // row is written first when it has none, then locked. Nothing when another program holds
    // it or the document is no longer a new one.
    static std::unique_ptr<NewDocumentEntry> takeOver(db::Database& db, Kind kind, const QString& company, qint64 key,
                                                      const QString& user);

    // Releases the lock; the entry row stays, so the document counts as left behind.
    ~NewDocumentEntry();
    NewDocumentEntry(const NewDocumentEntry&) = delete;
    NewDocumentEntry& operator=(const NewDocumentEntry&) = delete;

    Kind kind() const { return m_kind; }
    qint64 key() const { return m_key; }

    // The document was saved or abandoned: its entry row goes, and the lock with it.
    void finish();

    // Whether a program holds the entry of document `key` (tried in a short unit of work of its
    // own). A new document without an entry row is held by nobody.
    static bool isHeld(db::Database& db, Kind kind, const QString& company, qint64 key);

    // A new document of the company that nobody enters any more.
    struct LeftBehind {
        qint64 key = 0;
        QString number;   // FATURANO / IRSALIYEO
        QDate date;       // FATURATARIHI / IRSALIYETARIHI
        QString user;     // KULLANICI of the header
    };
    // The company's new documents of this kind whose entries nobody holds, newest first: those
    // with an entry row, and the newest document when it is new and has none.
    static std::vector<LeftBehind> leftBehind(db::Database& db, Kind kind, const QString& company);

private:
    NewDocumentEntry(db::Database& db, Kind kind, QString company, qint64 key);
    // Locks the entry rows of the document on the hold transaction; false on a conflict.
    bool lock(const QString& user);

    db::Database& m_db;
    Kind m_kind;
    QString m_company;
    qint64 m_key;
    std::unique_ptr<db::UnitOfWork> m_hold;
};

} // namespace prg
