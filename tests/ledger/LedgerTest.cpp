#include "foundation/Command.h"
#include "foundation/RowValues.h"
#include "ledger/Ledger.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"

#include <thread>

using namespace prg;
using namespace prg::ledger;
using prg::test::DatabaseTest;

namespace {

const QDate kToday(2026, 6, 15);

class LedgerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        inUnit([&](db::UnitOfWork& uow) {
            for (const QString& company : {test::kCompany, test::kOtherCompany}) {
                for (const char* item : {"A", "B"})
                    uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, STOKACILISMIKTARI) values (?, ?, ?, 10)"),
                                {uow.nextKey(QStringLiteral("AUTOINCSTOK")), company, QString::fromLatin1(item)});
                for (const char* account : {"C1", "C2"})
                    uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) values (?, ?, ?, 'X')"),
                                {uow.nextKey(QStringLiteral("AUTOINCFIRMALAR")), company, QString::fromLatin1(account)});
            }
        });
    }

    static StockEntry issue(const QString& item, double qty)
    {
        StockEntry e;
        e.item = item;
        e.issue = true;
        e.quantity = qty;
        e.date = kToday.startOfDay();
        return e;
    }

    static AccountEntry debit(const QString& account, double amount, const QString& currency = QStringLiteral("TL"))
    {
        AccountEntry e;
        e.account = account;
        e.kind = QStringLiteral("Fatura");
        e.side = Side::Debit;
        e.amount = amount;
        e.currency = currency;
        e.date = kToday.startOfDay();
        return e;
    }

    // Every row a source of `link` could have written, in every company, as "table:company".
    QStringList rowsOf(const Link& link)
    {
        const LinkKinds& k = kindsOf(link.source);
        QStringList out;
        const auto add = [&](const QString& table, const QString& sql, const QVariantList& params) {
            for (const db::Row& r : db().read(sql, params))
                out << table + QLatin1Char(':') + r.text(u"SIRKETKODU");
        };
        add(QStringLiteral("STOKHAREKETI"), QStringLiteral("select SIRKETKODU from STOKHAREKETI where STOKHAREKETKODU = ? and ISLEMCINSI = ?"),
            {QString::number(link.key), k.stock});
        add(QStringLiteral("CARI_HAREKET"), QStringLiteral("select SIRKETKODU from CARI_HAREKET where EVRAKKAYITNO = ? and EVRAKCINSI = ?"),
            {link.key, k.account});
        add(QStringLiteral("KASA"), QStringLiteral("select SIRKETKODU from KASA where EVRAKKAYITNO = ? and EVRAKTURU = ?"), {link.key, k.cash});
        add(QStringLiteral("BANKA"), QStringLiteral("select SIRKETKODU from BANKA where EVRAKKAYITNO = ? and EVRAKCINSI = ?"), {link.key, k.bank});
        add(QStringLiteral("TTUTARLARI"), QStringLiteral("select SIRKETKODU from TTUTARLARI where EVRAKKAYITNO = ? and EVRAKCINSI = ?"),
            {link.key, k.totals});
        out.sort();
        return out;
    }

    // Every kind of row the source writes, under `company`.
    void writeAll(const Link& link, const QString& company)
    {
        inUnit([&](db::UnitOfWork& uow) {
            Ledger ledger(uow, company, Stamp{QStringLiteral("PERGEL"), kToday});
            const LinkKinds& k = kindsOf(link.source);
            if (!k.stock.isEmpty())
                ledger.add(link, issue(QStringLiteral("A"), 1));
            ledger.add(link, debit(QStringLiteral("C1"), 100));
            if (!k.cash.isEmpty())
                ledger.add(link, CashEntry{});
            if (!k.bank.isEmpty())
                ledger.add(link, BankEntry{});
            if (!k.totals.isEmpty())
                ledger.add(link, CurrencyTotal{QStringLiteral("TL")});
            ledger.finish();
        });
    }

    db::Row card(const QString& table, const QString& codeColumn, const QString& code)
    {
        return db().read(QStringLiteral("select * from %1 where SIRKETKODU = ? and %2 = ?").arg(table, codeColumn), {test::kCompany, code}).at(0);
    }
};

} // namespace

TEST_F(LedgerTest, RemovingASourcesRowsLeavesEveryOtherSourcesRowsAndRecomputesWhatTheyTouched)
{
    // Every kind of source writes under the same key number, in both companies.
    constexpr qint64 kKey = 7;
    const Source sources[] = {Source::Invoice, Source::Waybill, Source::Cash, Source::Bank, Source::Cheque, Source::Note};
    for (const Source s : sources) {
        writeAll({s, kKey}, test::kCompany);
        writeAll({s, kKey}, test::kOtherCompany);
    }
    for (const Source removed : sources) {
        SCOPED_TRACE(int(removed));
        std::map<Source, QStringList> before;
        for (const Source s : sources)
            before[s] = rowsOf({s, kKey});
        ASSERT_FALSE(before[removed].filter(test::kCompany).isEmpty());
        inUnit([&](db::UnitOfWork& uow) {
            Ledger ledger(uow, test::kCompany, Stamp{QStringLiteral("PERGEL"), kToday});
            ledger.removeDocumentRows({removed, kKey});
            ledger.finish();
        });
        for (const Source s : sources) {
            if (s == removed)
                EXPECT_TRUE(rowsOf({s, kKey}).filter(test::kCompany).isEmpty()) << "every row of the removed source goes";
            else
                EXPECT_EQ(rowsOf({s, kKey}), before[s]) << "another source's rows stay: " << int(s);
        }
        EXPECT_EQ(rowsOf({removed, kKey}).filter(test::kOtherCompany), before[removed].filter(test::kOtherCompany));
    }
    // What the removed rows moved is recomputed: nothing is left on the cards.
    EXPECT_EQ(card(QStringLiteral("STOK"), QStringLiteral("STOKNO"), QStringLiteral("A")).number(u"KALANSTOKMIKTARI"), 10.0);
    EXPECT_EQ(card(QStringLiteral("FIRMALAR"), QStringLiteral("CARIKOD"), QStringLiteral("C1")).number(u"BAKIYE"), 0.0);
}

TEST_F(LedgerTest, TheCurrencyTotalsAndAWaybillCanBeKeptWhenASourcesRowsGo)
{
    writeAll({Source::Invoice, 3}, test::kCompany);
    inUnit([&](db::UnitOfWork& uow) {
        uow.execute(QStringLiteral("insert into IRSALIYE (KAYITNO, SIRKETKODU, EVRAKKAYITNO, EVRAKCINSI) values (1, ?, 3, 'FTR')"),
                    {test::kCompany});
        uow.execute(QStringLiteral("insert into IRSALIYEHAREKETI (KAYITNO, SIRKETKODU, IRSALIYEKAYITNO) values (1, ?, 1)"), {test::kCompany});
        Ledger ledger(uow, test::kCompany, Stamp{});
        ledger.removeDocumentRows({Source::Invoice, 3}, Keep{true, true});
        ledger.finish();
    });
    EXPECT_EQ(rowsOf({Source::Invoice, 3}), QStringList{QStringLiteral("TTUTARLARI:SISTEM")});
    EXPECT_EQ(count(QStringLiteral("IRSALIYEHAREKETI")), 1);
    inUnit([&](db::UnitOfWork& uow) {
        Ledger ledger(uow, test::kCompany, Stamp{});
        ledger.removeDocumentRows({Source::Invoice, 3});
        ledger.finish();
    });
    EXPECT_TRUE(rowsOf({Source::Invoice, 3}).isEmpty());
    EXPECT_EQ(count(QStringLiteral("IRSALIYE")) + count(QStringLiteral("IRSALIYEHAREKETI")), 0);
}

TEST_F(LedgerTest, ASourcesOwnRowIsNeverRemovedWithItsDerivedRows)
{
    // A cash row that names itself as its source (the account card's closing by cash does).
    inUnit([&](db::UnitOfWork& uow) {
        uow.execute(QStringLiteral("insert into KASA (KAYITNO, SIRKETKODU, EVRAKKAYITNO, EVRAKTURU, TUTAR) values (5, ?, 5, 'KASA', 1)"),
                    {test::kCompany});
        Ledger ledger(uow, test::kCompany, Stamp{});
        ledger.add({Source::Cash, 5}, CashEntry{});
        ledger.finish();
    });
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("EVRAKKAYITNO = 5")), 2);
    inUnit([&](db::UnitOfWork& uow) {
        Ledger ledger(uow, test::kCompany, Stamp{});
        ledger.removeDocumentRows({Source::Cash, 5});
        ledger.finish();
    });
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("KAYITNO = 5")), 1);
    EXPECT_EQ(count(QStringLiteral("KASA")), 1);
}

TEST_F(LedgerTest, LongTextsAreCutToTheirColumnsAndEveryTouchedCardIsRecomputedOnce)
{
    const QString longTitle = QString(60, QLatin1Char('T')) + QStringLiteral("ĞÜŞ");
    std::map<QString, CardBalance> balances;
    inUnit([&](db::UnitOfWork& uow) {
        Ledger ledger(uow, test::kCompany, Stamp{QStringLiteral("PERGEL"), kToday});
        const Link link{Source::Invoice, 9};
        // 50 lines of two items and three accounts rows.
        for (int i = 0; i < 50; ++i)
            ledger.add(link, issue(i % 2 ? QStringLiteral("A") : QStringLiteral("B"), 1));
        AccountEntry e = debit(QStringLiteral("C1"), 0.1);
        e.title = longTitle;
        e.explanation = QString(200, QLatin1Char('A'));
        ledger.add(link, e);
        ledger.add(link, debit(QStringLiteral("C1"), 0.2));
        AccountEntry back = debit(QStringLiteral("C1"), 0.3);
        back.side = Side::Credit;
        ledger.add(link, back);
        CashEntry cash;
        cash.explanation = longTitle; // KASA.ACIKLAMA holds 40
        ledger.add(link, cash);
        EXPECT_EQ(ledger.touchedItems(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        balances = ledger.finish();
    });
    EXPECT_EQ(db().read(QStringLiteral("select max(CARIUNVAN) from CARI_HAREKET")).at(0).text(u"MAX"),
              longTitle.left(60));
    EXPECT_EQ(db().read(QStringLiteral("select ACIKLAMA from KASA")).at(0).text(u"ACIKLAMA"), longTitle.left(40));
    for (const char* item : {"A", "B"})
        EXPECT_EQ(card(QStringLiteral("STOK"), QStringLiteral("STOKNO"), QString::fromLatin1(item)).number(u"KALANSTOKMIKTARI"), -15.0);
    // 0.1 + 0.2 - 0.3 is not 0 in binary: the stored balance is rounded to the kuruş and settled.
    const db::Row c1 = card(QStringLiteral("FIRMALAR"), QStringLiteral("CARIKOD"), QStringLiteral("C1"));
    EXPECT_EQ(c1.number(u"BAKIYE"), 0.0);
    EXPECT_EQ(c1.text(u"DURUM"), QStringLiteral("S"));
    ASSERT_EQ(balances.size(), 1u);
    EXPECT_EQ(balances.at(QStringLiteral("C1")).state, QStringLiteral("S"));
}

TEST_F(LedgerTest, TheCardBalanceSumsEveryCurrencyAndRoundsHalfAwayFromZero)
{
    inUnit([&](db::UnitOfWork& uow) {
        Ledger ledger(uow, test::kCompany, Stamp{});
        ledger.add({Source::Cash, 1}, debit(QStringLiteral("C2"), 100));
        ledger.add({Source::Cash, 1}, debit(QStringLiteral("C2"), 50, QStringLiteral("USD")));
        ledger.add({Source::Cash, 1}, debit(QStringLiteral("C2"), 0.005));
        ledger.finish();
    });
    const db::Row c2 = card(QStringLiteral("FIRMALAR"), QStringLiteral("CARIKOD"), QStringLiteral("C2"));
    EXPECT_EQ(c2.number(u"BORC"), 150.01);
    EXPECT_EQ(c2.number(u"BAKIYE"), 150.01);
    EXPECT_EQ(c2.text(u"DURUM"), QStringLiteral("B"));
}

TEST_F(LedgerTest, ACardHeldByAnotherUserIsASharedConflictThatACommandRunsAgain)
{
    const std::unique_ptr<db::Database> other = secondAttachment();
    auto holder = std::make_unique<db::UnitOfWork>(*other);
    holder->execute(QStringLiteral("update FIRMALAR set FIRMA_ADI = 'Y' where CARIKOD = 'C1' and SIRKETKODU = ?"), {test::kCompany});

    // Met at once: a shared-card conflict that may be run again.
    try {
        inUnit([&](db::UnitOfWork& uow) { recomputeAccounts(uow, test::kCompany, {QStringLiteral("C1")}); });
        FAIL() << "expected a conflict";
    } catch (const SharedCardConflict& e) {
        EXPECT_TRUE(e.isRetryable());
        EXPECT_TRUE(e.isLockConflict());
    }

    // A command that asks nothing runs again by itself once the other user is done.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        holder->commit();
    });
    test::ScriptedMessages boxes;
    const CommandResult r = runRetryableCommand(db(), boxes, [&](db::UnitOfWork& uow) {
        Ledger ledger(uow, test::kCompany, Stamp{});
        ledger.add({Source::Cash, 2}, debit(QStringLiteral("C1"), 25));
        ledger.finish();
    }, 20);
    release.join();
    EXPECT_EQ(r, CommandResult::Done);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(card(QStringLiteral("FIRMALAR"), QStringLiteral("CARIKOD"), QStringLiteral("C1")).number(u"BAKIYE"), 25.0);
}

TEST_F(LedgerTest, ARecomputeRacingAPostingLeavesTheStoredTotalEqualToTheMovements)
{
    // User B has written a movement of item A but not yet recomputed it; user A recomputes the
    // item meanwhile and commits. When B finishes, its recompute counts both.
    const std::unique_ptr<db::Database> other = secondAttachment();
    db::UnitOfWork b(*other);
    Ledger posting(b, test::kCompany, Stamp{});
    posting.add({Source::Invoice, 1}, issue(QStringLiteral("A"), 4));
    inUnit([&](db::UnitOfWork& a) {
        Ledger ledger(a, test::kCompany, Stamp{});
        ledger.add({Source::Invoice, 2}, issue(QStringLiteral("A"), 1));
        ledger.finish();
    });
    posting.finish();
    b.commit();
    EXPECT_EQ(card(QStringLiteral("STOK"), QStringLiteral("STOKNO"), QStringLiteral("A")).number(u"KALANSTOKMIKTARI"), 5.0);

    // The other way round: B holds the card after its recompute; A's recompute must wait for it
    // (a shared conflict), never store a total without B's movement.
    db::UnitOfWork b2(*other);
    Ledger second(b2, test::kCompany, Stamp{});
    second.add({Source::Invoice, 3}, issue(QStringLiteral("A"), 2));
    second.finish();
    EXPECT_THROW(inUnit([&](db::UnitOfWork& a) { recomputeItems(a, test::kCompany, {QStringLiteral("A")}, kToday); }),
                 SharedCardConflict);
    b2.commit();
    inUnit([&](db::UnitOfWork& a) { recomputeItems(a, test::kCompany, {QStringLiteral("A")}, kToday); });
    EXPECT_EQ(card(QStringLiteral("STOK"), QStringLiteral("STOKNO"), QStringLiteral("A")).number(u"KALANSTOKMIKTARI"), 3.0);
}

TEST(RowValuesReads, AColumnThatCannotBeThereIsAnError)
{
    RowValues bound(QStringLiteral("KASA"));
    bound.set(QStringLiteral("TUTAR"), 5.0);
    EXPECT_EQ(bound.number(QStringLiteral("TUTAR")), 5.0);
    EXPECT_FALSE(bound.value(QStringLiteral("ACIKLAMA")).isValid()); // a column of KASA, not set
    EXPECT_THROW(bound.value(QStringLiteral("OZELKOD")), db::DbError);  // FATURA has it, KASA does not
    RowValues loose;
    EXPECT_FALSE(loose.value(QStringLiteral("VADETARIHI")).isValid());
    EXPECT_THROW(loose.value(QStringLiteral("VADETARIHX")), db::DbError);
}

TEST_F(LedgerTest, AFetchedRowRefusesANameItsQueryDidNotGive)
{
    const RowValues row(db().read(QStringLiteral("select STOKNO, KALANSTOKMIKTARI from STOK where SIRKETKODU = ? and STOKNO = 'A'"),
                                  {test::kCompany})
                            .at(0));
    EXPECT_EQ(row.text(QStringLiteral("STOKNO")), QStringLiteral("A"));
    EXPECT_THROW(row.value(QStringLiteral("MALZEMEADI")), db::DbError);
}
