#pragma once

#include "foundation/db/Database.h"

#include <QDateTime>
#include <QString>

namespace prg {

// NewDocumentBusyGuard: is another user entering a new invoice (waybill) of the company? The
// company's newest document (highest KAYITNO) is read; when it is in the new state, its entry
// tells whether a program is still entering it (NewDocumentEntry): a new document that nobody
// enters any more was left behind by a program that ended without saving it, and blocks
// nobody. Older documents left in the new state do not count.
class NewDocumentBusyGuard {
public:
    enum class Kind { Invoice, Waybill };

    struct Result {
        bool busy = false;
        bool leftBehind = false; // the newest document is new, but nobody enters it any more
        qint64 key = 0;      // KAYITNO of the newest document (0 when the company has none)
        QString user;        // its KULLANICI, for a fuller message where a screen wants one
        bool anyDocument = false;
    };

    // The newest document is read in `uow`; its entry is tried in a short unit of its own.
    static Result check(db::UnitOfWork& uow, const QString& companyCode, Kind kind);
    static Result check(db::Database& db, const QString& companyCode, Kind kind);

    // The quick-menu launcher's refusal: throws Refusal with the kind's text when busy.
    static void refuseIfBusy(db::Database& db, const QString& companyCode, Kind kind);

    static QString table(Kind kind);       // "FATURA" / "IRSALIYE"
    static QString stateColumn(Kind kind); // "FATURADURUMU" / "IRSALIYEDURUMU"
    static QString busyState(Kind kind);   // "YENİ FATURA" / "YENİ İRSALİYE"
    static QString refusalText(Kind kind);
};

} // namespace prg
