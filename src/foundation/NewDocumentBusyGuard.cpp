#include "foundation/NewDocumentBusyGuard.h"

#include "foundation/NewDocumentEntry.h"

#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"

namespace prg {

QString NewDocumentBusyGuard::table(Kind kind)
{
    return kind == Kind::Invoice ? QStringLiteral("FATURA") : QStringLiteral("IRSALIYE");
}

QString NewDocumentBusyGuard::stateColumn(Kind kind)
{
    return kind == Kind::Invoice ? QStringLiteral("FATURADURUMU") : QStringLiteral("IRSALIYEDURUMU");
}

QString NewDocumentBusyGuard::busyState(Kind kind)
{
    return kind == Kind::Invoice ? QStringLiteral("YENİ FATURA") : QStringLiteral("YENİ İRSALİYE");
}

QString NewDocumentBusyGuard::refusalText(Kind kind)
{
    return kind == Kind::Invoice
        ? QStringLiteral("Başka Bir Kullanıcı Tarafından Yeni Bir Fatura İşlemi Yapılmakta.Kaydetmesini Bekleyin")
        : QStringLiteral("Başka Bir Kullanıcı Tarafından Yeni Bir İRSALİYE İşlemi Yapılmakta.İrsaliyeyi Kaydetmesini Bekleyin");
}

NewDocumentBusyGuard::Result NewDocumentBusyGuard::check(db::UnitOfWork& uow, const QString& companyCode, Kind kind)
{
    // Table and column names are fixed above, never from a caller.
    const QString sql = QStringLiteral("select first 1 KAYITNO, %2, KULLANICI from %1 where SIRKETKODU = ? order by KAYITNO desc")
                            .arg(table(kind), stateColumn(kind));
    Result r;
    if (const std::optional<db::Row> row = uow.first(sql, {sqlQuote(companyCode)})) {
        r.anyDocument = true;
        r.key = row->integer(u"KAYITNO");
        r.user = row->text(u"KULLANICI");
        if (row->text(stateColumn(kind)) == busyState(kind)) {
            r.busy = NewDocumentEntry::isHeld(uow.database(), kind, companyCode, r.key);
            r.leftBehind = !r.busy;
        }
    }
    return r;
}

NewDocumentBusyGuard::Result NewDocumentBusyGuard::check(db::Database& db, const QString& companyCode, Kind kind)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    Result r = check(uow, companyCode, kind);
    uow.commit();
    return r;
}

void NewDocumentBusyGuard::refuseIfBusy(db::Database& db, const QString& companyCode, Kind kind)
{
    if (check(db, companyCode, kind).busy)
        throw Refusal(refusalText(kind));
}

} // namespace prg
