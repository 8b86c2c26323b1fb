#include "accounts/AccountBalance.h"
#include "support/TestDatabase.h"

using namespace prg;
using namespace prg::accounts;
using prg::test::DatabaseTest;

namespace {

class AccountBalanceTest : public DatabaseTest {
protected:
    void account(const QString& company, const QString& code)
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, BORC, ALACAK, BAKIYE, DURUM) "
                                   "values (?, ?, ?, 1, 2, 3, 'X')"),
                    {uow.nextKey(QStringLiteral("AUTOINCFIRMALAR")), company, code});
        uow.commit();
    }
    void movement(const QString& company, const QString& code, double debit, double credit, const QString& currency,
                  const QDate& due = QDate(2026, 1, 1))
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, BORC, ALACAK, PARABIRIMI, VADETARIHI) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {uow.nextKey(QStringLiteral("AUTOINCCARIHAREKET")), company, code, debit, credit, currency, due});
        uow.commit();
    }
    db::Row card(const QString& code)
    {
        return db().read(QStringLiteral("select * from FIRMALAR where SIRKETKODU = ? and CARIKOD = ?"), {test::kCompany, code}).at(0);
    }
};

} // namespace

TEST_F(AccountBalanceTest, SumsEveryCurrencyOfTheCompanyIntoTheCard)
{
    account(test::kCompany, QStringLiteral("C1"));
    account(test::kCompany, QStringLiteral("C0"));
    movement(test::kCompany, QStringLiteral("C1"), 100, 0, QStringLiteral("TL"));
    movement(test::kCompany, QStringLiteral("C1"), 0, 30, QStringLiteral("USD"));
    movement(test::kOtherCompany, QStringLiteral("C1"), 500, 0, QStringLiteral("TL"));
    db::UnitOfWork uow(db());
    const std::optional<Balance> b = AccountBalanceUpdate(uow, test::kCompany, QStringLiteral("C1"));
    ASSERT_TRUE(AccountBalanceUpdate(uow, test::kCompany, QStringLiteral("C0")));
    EXPECT_FALSE(AccountBalanceUpdate(uow, test::kCompany, QStringLiteral("  ")));
    uow.commit();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->balance, 70.0);
    const db::Row c1 = card(QStringLiteral("C1"));
    EXPECT_EQ(c1.number(u"BORC"), 100.0);
    EXPECT_EQ(c1.number(u"ALACAK"), 30.0);
    EXPECT_EQ(c1.number(u"BAKIYE"), 70.0);
    EXPECT_EQ(c1.text(u"DURUM"), QStringLiteral("B"));
    const db::Row c0 = card(QStringLiteral("C0"));
    EXPECT_EQ(c0.number(u"BORC") + c0.number(u"ALACAK") + c0.number(u"BAKIYE"), 0.0);
    EXPECT_EQ(c0.text(u"DURUM"), QStringLiteral("S"));
}

TEST_F(AccountBalanceTest, MovementSumsCanBeLimitedToOneCurrencyAndToDueRows)
{
    movement(test::kCompany, QStringLiteral("C1"), 100, 0, QStringLiteral("USD"), QDate(2026, 1, 1));
    movement(test::kCompany, QStringLiteral("C1"), 0, 250, QStringLiteral("USD"), QDate(2026, 3, 1));
    movement(test::kCompany, QStringLiteral("C1"), 40, 0, QStringLiteral("TL"), QDate(2026, 1, 1));
    db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
    const Balance usd = sumAccountMovements(uow, test::kCompany, QStringLiteral("C1"), QStringLiteral("USD"));
    EXPECT_EQ(usd.balance, -150.0);
    EXPECT_EQ(usd.state, QStringLiteral("A"));
    const Balance due = sumAccountMovements(uow, test::kCompany, QStringLiteral("C1"), QStringLiteral("USD"),
                                            QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_EQ(due.balance, 100.0);
}
