#include "stock/StockTotals.h"
#include "support/TestDatabase.h"

using namespace prg;
using namespace prg::stock;
using prg::test::DatabaseTest;

namespace {

class StockTotalsTest : public DatabaseTest {
protected:
    void card(const QString& company, const QString& code, const QVariant& opening)
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, STOKACILISMIKTARI) values (?, ?, ?, ?)"),
                    {uow.nextKey(QStringLiteral("AUTOINCSTOK")), company, code, opening});
        uow.commit();
    }

    void movement(const QString& company, const QString& code, const QString& direction, double qty,
                  const QString& kind = kKindInvoice, qint64 doc = 1)
    {
        db::UnitOfWork uow(db());
        const bool in = direction == kReceipt;
        uow.execute(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMTURU, ISLEMCINSI, "
                                   "STOKHAREKETKODU, GIRISMIKTAR, CIKISMIKTAR) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {uow.nextKey(QStringLiteral("AUTOINCSTOKHAREKETI")), company, code, direction, kind, QString::number(doc),
                     in ? QVariant(qty) : QVariant(), in ? QVariant() : QVariant(qty)});
        uow.commit();
    }

    db::Row stored(const QString& code, const QString& company = test::kCompany)
    {
        return db().read(QStringLiteral("select * from STOK where SIRKETKODU = ? and STOKNO = ?"), {company, code}).at(0);
    }
};

} // namespace

TEST_F(StockTotalsTest, TotalsFollowTheMovementsAndIgnoreTheOtherCompany)
{
    card(test::kCompany, QStringLiteral("A"), 2.0);
    card(test::kCompany, QStringLiteral("EMPTY"), 5.0);
    card(test::kCompany, QStringLiteral("NOOPEN"), QVariant());
    card(test::kOtherCompany, QStringLiteral("A"), 0.0);
    movement(test::kCompany, QStringLiteral("A"), kReceipt, 10);
    movement(test::kCompany, QStringLiteral("A"), kReceipt, 4);
    movement(test::kCompany, QStringLiteral("A"), kIssue, 3);
    movement(test::kOtherCompany, QStringLiteral("A"), kReceipt, 1000);
    movement(test::kCompany, QStringLiteral("NOOPEN"), kIssue, 1.5);

    struct Case { const char* item; double in, out, remaining; };
    for (const Case& c : {Case{"A", 14, 3, 13}, Case{"EMPTY", 0, 0, 5}, Case{"NOOPEN", 0, 1.5, -1.5}}) {
        const QString item = QString::fromLatin1(c.item);
        db::UnitOfWork uow(db());
        const std::optional<ItemTotals> t = recomputeItemTotals(uow, test::kCompany, item);
        uow.commit();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->remaining, c.remaining) << c.item;
        const db::Row r = stored(item);
        EXPECT_EQ(r.number(u"TOPLAMGIRISMIKTARI"), c.in) << c.item;
        EXPECT_EQ(r.number(u"TOPLAMCIKISMIKTARI"), c.out) << c.item;
        EXPECT_EQ(r.number(u"KALANSTOKMIKTARI"), c.remaining) << c.item;
        EXPECT_EQ(r.dateTime(u"GUNCELLEMETARIHI"), QDate::currentDate().startOfDay());
    }
    EXPECT_TRUE(stored(QStringLiteral("A"), test::kOtherCompany).isNull(u"KALANSTOKMIKTARI"));
}

TEST_F(StockTotalsTest, AnItemWithoutACardChangesNothing)
{
    movement(test::kCompany, QStringLiteral("GHOST"), kReceipt, 3);
    db::UnitOfWork uow(db());
    EXPECT_FALSE(recomputeItemTotals(uow, test::kCompany, QStringLiteral("GHOST")));
    uow.commit();
}

TEST_F(StockTotalsTest, TheCardFormFillsEmptyPricesAndMultiplier)
{
    card(test::kCompany, QStringLiteral("C"), 1.0);
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("update STOK set SATISFIYATI2 = 7.5 where STOKNO = 'C'"));
        ASSERT_TRUE(recomputeItemTotalsForCard(uow, test::kCompany, QStringLiteral("C")));
        uow.commit();
    }
    const db::Row r = stored(QStringLiteral("C"));
    EXPECT_EQ(r.number(u"SATISFIYATI2"), 7.5);
    for (const char* col : {"SATISFIYATI1", "SATISFIYATI5", "ALISFIYATI3", "KDV"}) {
        EXPECT_FALSE(r.isNull(QString::fromLatin1(col))) << col;
        EXPECT_EQ(r.number(QString::fromLatin1(col)), 0.0) << col;
    }
    EXPECT_EQ(r.number(u"BIRIMCARPANI"), 1.0);
    EXPECT_EQ(r.number(u"KALANSTOKMIKTARI"), 1.0);
}
