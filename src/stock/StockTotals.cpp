#include "stock/StockTotals.h"

#include "foundation/Numbers.h"

namespace prg::stock {

namespace {

std::optional<ItemTotals> recompute(db::UnitOfWork& uow, const QString& company, const QString& itemCode, SumForm form,
                                    bool cardForm, const QDate& day)
{
    const std::optional<db::Row> card = uow.first(
        QStringLiteral("select KAYIT_NO, STOKACILISMIKTARI from STOK where SIRKETKODU = ? and STOKNO = ?"), {company, itemCode});
    if (!card)
        return std::nullopt;

    ItemTotals t;
    if (form == SumForm::Combined) {
        const std::optional<db::Row> sums = uow.first(
            QStringLiteral("select sum(CIKISMIKTAR), sum(GIRISMIKTAR) from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ?"),
            {company, itemCode});
        t.issued = db::variantNumber(sums->at(0));
        t.received = db::variantNumber(sums->at(1));
    } else {
        t.received = db::variantNumber(uow.scalar(
            QStringLiteral("select sum(GIRISMIKTAR) from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ? and ISLEMTURU = ?"),
            {company, itemCode, kReceipt}));
        t.issued = db::variantNumber(uow.scalar(
            QStringLiteral("select sum(CIKISMIKTAR) from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ? and ISLEMTURU = ?"),
            {company, itemCode, kIssue}));
    }
    t.opening = card->number(u"STOKACILISMIKTARI");
    t.remaining = t.received - t.issued + t.opening;

    const QVariant key = card->value(u"KAYIT_NO");
    if (cardForm) {
        uow.execute(QStringLiteral(
                        "update STOK set GUNCELLEMETARIHI = ?, KALANSTOKMIKTARI = ?, TOPLAMGIRISMIKTARI = ?, TOPLAMCIKISMIKTARI = ?, "
                        "SATISFIYATI1 = coalesce(SATISFIYATI1, 0), SATISFIYATI2 = coalesce(SATISFIYATI2, 0), "
                        "SATISFIYATI3 = coalesce(SATISFIYATI3, 0), SATISFIYATI4 = coalesce(SATISFIYATI4, 0), "
                        "SATISFIYATI5 = coalesce(SATISFIYATI5, 0), ALISFIYATI1 = coalesce(ALISFIYATI1, 0), "
                        "ALISFIYATI2 = coalesce(ALISFIYATI2, 0), ALISFIYATI3 = coalesce(ALISFIYATI3, 0), "
                        "ALISFIYATI4 = coalesce(ALISFIYATI4, 0), ALISFIYATI5 = coalesce(ALISFIYATI5, 0), "
                        "KDV = coalesce(KDV, 0), BIRIMCARPANI = coalesce(BIRIMCARPANI, 1) "
                        "where KAYIT_NO = ?"),
                    {day.startOfDay(), t.remaining, t.received, t.issued, key});
    } else {
        uow.execute(QStringLiteral("update STOK set GUNCELLEMETARIHI = ?, KALANSTOKMIKTARI = ?, TOPLAMGIRISMIKTARI = ?, "
                                   "TOPLAMCIKISMIKTARI = ? where KAYIT_NO = ?"),
                    {day.startOfDay(), t.remaining, t.received, t.issued, key});
    }
    return t;
}

} // namespace

std::optional<ItemTotals> recomputeItemTotals(db::UnitOfWork& uow, const QString& company, const QString& itemCode,
                                              SumForm form, const QDate& day)
{
    return recompute(uow, company, itemCode, form, false, day);
}

std::optional<ItemTotals> recomputeItemTotalsForCard(db::UnitOfWork& uow, const QString& company, const QString& itemCode)
{
    return recompute(uow, company, itemCode, SumForm::ByDirection, true, QDate::currentDate());
}

QStringList removeDocumentStockRows(db::UnitOfWork& uow, const QString& company, qint64 documentKey, const QString& kind)
{
    QStringList items;
    uow.forEach(QStringLiteral("select distinct STOKNO from STOKHAREKETI where STOKHAREKETKODU = ? and SIRKETKODU = ? "
                               "and ISLEMCINSI = ?"),
                {QString::number(documentKey), company, kind}, [&](const db::Row& r) { items << r.text(u"STOKNO"); });
    uow.execute(QStringLiteral("delete from STOKHAREKETI where STOKHAREKETKODU = ? and SIRKETKODU = ? and ISLEMCINSI = ?"),
                {QString::number(documentKey), company, kind});
    for (const QString& item : items)
        recomputeItemTotals(uow, company, item, SumForm::ByDirection);
    return items;
}

void removeLineStockRows(db::UnitOfWork& uow, const QString& company, qint64 documentKey, const QString& kind,
                         const QString& itemCode)
{
    uow.execute(QStringLiteral("delete from STOKHAREKETI where STOKNO = ? and SIRKETKODU = ? and STOKHAREKETKODU = ? "
                               "and ISLEMCINSI = ?"),
                {itemCode, company, QString::number(documentKey), kind});
    recomputeItemTotals(uow, company, itemCode, SumForm::ByDirection);
}

} // namespace prg::stock
