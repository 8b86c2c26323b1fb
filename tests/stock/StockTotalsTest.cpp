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

TEST_F(StockTotalsTest, TotalsFollowTheMovementsInBothFormsAndIgnoreTheOtherCompany)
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
    for (SumForm form : {SumForm::Combined, SumForm::ByDirection}) {
        for (const Case& c : {Case{"A", 14, 3, 13}, Case{"EMPTY", 0, 0, 5}, Case{"NOOPEN", 0, 1.5, -1.5}}) {
            const QString item = QString::fromLatin1(c.item);
            db::UnitOfWork uow(db());
            const std::optional<ItemTotals> t = recomputeItemTotals(uow, test::kCompany, item, form);
            uow.commit();
            ASSERT_TRUE(t);
            EXPECT_EQ(t->remaining, c.remaining) << c.item;
            const db::Row r = stored(item);
            EXPECT_EQ(r.number(u"TOPLAMGIRISMIKTARI"), c.in) << c.item;
            EXPECT_EQ(r.number(u"TOPLAMCIKISMIKTARI"), c.out) << c.item;
            EXPECT_EQ(r.number(u"KALANSTOKMIKTARI"), c.remaining) << c.item;
            EXPECT_EQ(r.dateTime(u"GUNCELLEMETARIHI"), QDate::currentDate().startOfDay());
        }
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

TEST_F(StockTotalsTest, RemovingADocumentsRowsRecomputesEveryItemItTouched)
{
    card(test::kCompany, QStringLiteral("A"), 0.0);
    card(test::kCompany, QStringLiteral("B"), 0.0);
    movement(test::kCompany, QStringLiteral("A"), kReceipt, 20, kKindWaybill, 9);
    movement(test::kCompany, QStringLiteral("A"), kIssue, 5, kKindInvoice, 7);
    movement(test::kCompany, QStringLiteral("A"), kIssue, 2, kKindInvoice, 7); // the same item on a second line
    movement(test::kCompany, QStringLiteral("B"), kIssue, 1, kKindInvoice, 7);
    movement(test::kOtherCompany, QStringLiteral("A"), kIssue, 1, kKindInvoice, 7);
    {
        db::UnitOfWork uow(db());
        recomputeItemTotals(uow, test::kCompany, QStringLiteral("A"));
        removeLineStockRows(uow, test::kCompany, 7, kKindInvoice, QStringLiteral("A"));
        // The second line of the same item finds nothing more and computes the same.
        removeLineStockRows(uow, test::kCompany, 7, kKindInvoice, QStringLiteral("A"));
        uow.commit();
    }
    EXPECT_EQ(stored(QStringLiteral("A")).number(u"KALANSTOKMIKTARI"), 20.0);
    {
        db::UnitOfWork uow(db());
        EXPECT_EQ(removeDocumentStockRows(uow, test::kCompany, 7, kKindInvoice), QStringList{QStringLiteral("B")});
        uow.commit();
    }
    EXPECT_EQ(stored(QStringLiteral("B")).number(u"KALANSTOKMIKTARI"), 0.0);
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = '7'")), 1); // the other company's row
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = '9'")), 1);
}
