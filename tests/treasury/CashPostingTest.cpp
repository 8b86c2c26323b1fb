/*
 * Tests cash-row posting: a KASA row built by cashRow is saved through postCashRow, and derived
 * renders the rows that point at it as lines to compare. Those are the account, bank and
 * second-leg cash rows whose EVRAKKAYITNO is the saved key, limited to test::kCompany. Further
 * tests change, refuse, fail and delete rows and check that balances and the old rows stay right.
 * The rest cover the save checks, the change-period parameter, rebuildIncomeExpense and the LIKE
 * handling of TreasuryCriteria. Failures are forced with failInsertsInto, and runCommand reports
 * Refused or Failed while collecting message texts in m_boxes.
 */
#include "treasury/CashPosting.h"
#include "treasury/TreasuryCriteria.h"
#include "treasury/TreasuryFixture.h"

#include "foundation/Refusal.h"

using namespace prg;
using namespace prg::treasury;

namespace {

// Used as the transaction date of built rows and as the day given to postCashRow and
// deleteCashRow; the change-period test dates a row 400 days before it.
const QDate kDay(2026, 5, 4);

class CashPostingTest : public TreasuryTest {
protected:
    // A cash row as the screen saves it.
    RowValues cashRow(const QString& kind, const QString& direction, const QString& account, double amount,
                      const QString& currency = QStringLiteral("TL"))
    {
        // Every built row has KASAADI KASA, EVRAKNO M-1 and DOVIZKURU 1. The currency defaults to
        // TL, while the second-currency columns and KARSIHESAP are left for the caller to set.
        RowValues r(QStringLiteral("KASA"));
        // Each call draws a fresh key from AUTOINCKASA in a unit of its own, so cases never share
        // derived rows.
        r.set(QStringLiteral("KAYITNO"), inUnit([](db::UnitOfWork& uow) { return uow.nextKey(QStringLiteral("AUTOINCKASA")); }));
        r.set(QStringLiteral("KASAADI"), QStringLiteral("KASA"));
        r.set(QStringLiteral("ISLEMCINSI"), kind);
        r.set(QStringLiteral("ISLEMTURU"), direction);
        r.set(QStringLiteral("CARIKOD"), account);
        r.set(QStringLiteral("CARIUNVAN"), QStringLiteral("FİRMA ") + account);
        r.set(QStringLiteral("TUTAR"), amount);
        r.set(QStringLiteral("PARABIRIMI"), currency);
        r.set(QStringLiteral("ISLEMTARIHI"), kDay.startOfDay());
        r.set(QStringLiteral("EVRAKNO"), QStringLiteral("M-1"));
        r.set(QStringLiteral("ACIKLAMA"), QStringLiteral("TAHSİLAT"));
        r.set(QStringLiteral("OZELKOD1"), QStringLiteral("ALİ BEY"));
        r.set(QStringLiteral("DOVIZKURU"), 1.0);
        return r;
    }

    // Returns the saved key; with isNew false the row is a change keyed by KAYITNO that carries
    // only the altered columns.
    qint64 post(const RowValues& row, bool isNew = true)
    {
        return inUnit([&](db::UnitOfWork& uow) { return postCashRow(uow, context(), row, isNew, kDay).key; });
    }

    // Every derived row of a cash row, one line each, in key order.
    QStringList derived(qint64 key)
    {
        QStringList out;
        // In account rows the row's own EVRAKNO is K- plus the cash key. The expected lines show
        // OZELKOD1 holding the typed number M-1 and OZELKOD2 holding the cash row's OZELKOD1.
        for (const db::Row& r : db().read(QStringLiteral("select * from CARI_HAREKET where EVRAKKAYITNO = ? and EVRAKCINSI = 'KASA' "
                                                         "and SIRKETKODU = ? order by KAYITNO"),
                                          {key, test::kCompany}))
            out << QStringLiteral("CARI %1 %2 %3 B%4 A%5 %6 %7 %8")
                       .arg(r.text(u"CARIKOD"), r.text(u"ISLEMTURU"), r.text(u"EVRAKNO"))
                       .arg(r.number(u"BORC"))
                       .arg(r.number(u"ALACAK"))
                       .arg(r.text(u"PARABIRIMI"), r.text(u"OZELKOD1"), r.text(u"OZELKOD2"));
        // Bank rows also print TUTAR and currency, so a case with a second currency shows which
        // amount reached the bank; their EVRAKNO is C- plus the cash key.
        for (const db::Row& r : db().read(QStringLiteral("select * from BANKA where EVRAKKAYITNO = ? and EVRAKCINSI = 'KASA' "
                                                         "and SIRKETKODU = ? order by KAYITNO"),
                                          {key, test::kCompany}))
            out << QStringLiteral("BANKA %1 %2 %3 %4 G%5 C%6 T%7 %8")
                       .arg(r.text(u"BANKAKODU"), r.text(u"CARIKOD"), r.text(u"ISLEMTURU"), r.text(u"EVRAKNO"))
                       .arg(r.number(u"GIRIS"))
                       .arg(r.number(u"CIKIS"))
                       .arg(r.number(u"TUTAR"))
                       .arg(r.text(u"PARABIRIMI"));
        // Second-leg cash rows of an exchange print box, account, currency, amount and GELIR.
        // PARABIRIMI2 and DOVIZTUTARI hold the side the money came from.
        for (const db::Row& r : db().read(QStringLiteral("select * from KASA where EVRAKKAYITNO = ? and EVRAKTURU = 'KASA' "
                                                         "and SIRKETKODU = ? order by KAYITNO"),
                                          {key, test::kCompany}))
            out << QStringLiteral("KASA %1 %2 %3 %4 %5 G%6 %7 %8 %9")
                       .arg(r.text(u"KASAADI"), r.text(u"CARIKOD"), r.text(u"ISLEMTURU"), r.text(u"PARABIRIMI"))
                       .arg(r.number(u"TUTAR"))
                       .arg(r.number(u"GELIR"))
                       .arg(r.text(u"PARABIRIMI2"))
                       .arg(r.number(u"DOVIZTUTARI"))
                       .arg(r.text(u"EVRAKNO"));
        return out;
    }
};

TEST_F(CashPostingTest, EachKindDirectionAndSecondCurrencyWritesExactlyItsRows)
{
    struct Case {
        const char* name;
        QString kind;
        QString direction;
        QString account;
        double second;
        QString secondCurrency;
        QString reverse;
        QStringList expected; // %1 = the cash row's key
    };
    // N shortens the plain cash kind used by most cases.
    const QString N = kCashKindCash;
    // An income of 100 credits account A (A100) and an expense debits it (B100). KARSIHESAP E adds
    // a C.Hareket row on the opposite side, while H adds nothing. Money paid to a bank is a Giriş
    // there, money taken from a bank a Çıkış. With a second currency the bank gets 4 USD instead
    // of 100 TL. An exchange writes an account row in the second currency plus a second cash row
    // in box KASA followed by that currency, e.g. KASAUSD with 4 USD and TL 100 as its other side.
    const Case cases[] = {
        {"income", N, kIncome, QStringLiteral("A"), 0, {}, {}, {QStringLiteral("CARI A Nakit K-%1 B0 A100 TL M-1 ALİ BEY")}},
        {"expense", N, kExpense, QStringLiteral("A"), 0, {}, {}, {QStringLiteral("CARI A Nakit K-%1 B100 A0 TL M-1 ALİ BEY")}},
        {"income reversed", N, kIncome, QStringLiteral("A"), 0, {}, QStringLiteral("E"),
         {QStringLiteral("CARI A Nakit K-%1 B0 A100 TL M-1 ALİ BEY"), QStringLiteral("CARI A C.Hareket K-%1 B100 A0 TL M-1 ALİ BEY")}},
        {"expense reversed", N, kExpense, QStringLiteral("A"), 0, {}, QStringLiteral("E"),
         {QStringLiteral("CARI A Nakit K-%1 B100 A0 TL M-1 ALİ BEY"), QStringLiteral("CARI A C.Hareket K-%1 B0 A100 TL M-1 ALİ BEY")}},
        // 100 TL received as 4 USD: the account row in dollars, the reversing row in lira.
        {"income in USD reversed", N, kIncome, QStringLiteral("A"), 4, QStringLiteral("USD"), QStringLiteral("E"),
         {QStringLiteral("CARI A Nakit K-%1 B0 A4 USD M-1 ALİ BEY"), QStringLiteral("CARI A C.Hareket K-%1 B100 A0 TL M-1 ALİ BEY")}},
        {"not reversed with H", N, kIncome, QStringLiteral("A"), 0, {}, QStringLiteral("H"), {QStringLiteral("CARI A Nakit K-%1 B0 A100 TL M-1 ALİ BEY")}},
        {"to the bank", kCashKindBank, kExpense, QStringLiteral("X"), 0, {}, {}, {QStringLiteral("BANKA X X Giriş C-%1 G100 C0 T100 TL")}},
        {"to the bank in USD", kCashKindBank, kExpense, QStringLiteral("Y"), 4, QStringLiteral("USD"), {},
         {QStringLiteral("BANKA Y Y Giriş C-%1 G4 C0 T4 USD")}},
        // Money taken from the bank into the cash box leaves the bank.
        {"from the bank", kCashKindBank, kIncome, QStringLiteral("X"), 0, {}, {}, {QStringLiteral("BANKA X X Çıkış C-%1 G0 C100 T100 TL")}},
        {"carry-over", kCashKindCarryOver, kIncome, kCarryOverAccount, 0, {}, {}, {}},
        // An exchange: 100 TL paid out for 4 USD that come into the dollar box.
        {"exchange", N, kExpense, kExchangeAccount, 4, QStringLiteral("USD"), {},
         {QStringLiteral("CARI KASA Nakit K-%1 B4 A0 USD M-1 ALİ BEY"), QStringLiteral("KASA KASAUSD KASA Gelir USD 4 G4 TL 100 M-1")}},
        // Into lira: the lira's own box, never a box of its own.
        {"exchange into lira", N, kExpense, kExchangeAccount, 100, QStringLiteral("TL"), {},
         {QStringLiteral("CARI KASA Nakit K-%1 B100 A0 TL M-1 ALİ BEY"), QStringLiteral("KASA KASA KASA Gelir TL 100 G100 USD 100 M-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the exchange into lira starts from a USD row, so its second currency TL differs
        // from the first; every other case starts in TL.
        RowValues row = cashRow(c.kind, c.direction, c.account, 100, QLatin1String(c.name) == QLatin1String("exchange into lira") ? QStringLiteral("USD")
                                                                                                                 : QStringLiteral("TL"));
        // Cases without a second currency or reversal set zero and empty strings, so these columns
        // are written the same way in every case.
        row.set(QStringLiteral("DOVIZTUTARI"), c.second);
        row.set(QStringLiteral("PARABIRIMI2"), c.secondCurrency);
        row.set(QStringLiteral("KARSIHESAP"), c.reverse);
        const qint64 key = post(row);
        QStringList expected;
        for (const QString& e : c.expected)
            expected << (e.contains(QLatin1String("%1")) ? e.arg(key) : e);
        EXPECT_EQ(derived(key), expected);
        // The row itself: income and expense columns from the direction, written here, no source.
        const std::vector<db::Row> own = db().read(QStringLiteral("select * from KASA where KAYITNO = ?"), {key});
        ASSERT_EQ(own.size(), 1u);
        // The row's own GELIR or GIDER takes the full 100 by direction. A null EVRAKKAYITNO marks
        // it as written by this screen rather than derived from another row.
        EXPECT_EQ(own[0].number(u"GELIR"), c.direction == kIncome ? 100.0 : 0.0);
        EXPECT_EQ(own[0].number(u"GIDER"), c.direction == kExpense ? 100.0 : 0.0);
        EXPECT_EQ(own[0].text(u"EVRAKTURU"), QStringLiteral("KASA"));
        EXPECT_TRUE(own[0].isNull(u"EVRAKKAYITNO"));
    }
    // No account row may land in the other company.
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET"), QStringLiteral("SIRKETKODU = ?"), {test::kOtherCompany}), 0);
}

TEST_F(CashPostingTest, ChangingTheAccountMovesTheRowsAndLeavesBothBalancesRight)
{
    RowValues row = cashRow(kCashKindCash, kIncome, QStringLiteral("A"), 250);
    const qint64 key = post(row);
    // An income of 250 credits account A, which balance reports as -250.
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A")), -250);

    // The change moves the row to account B with 300. The old account row must go, bringing A back
    // to 0, while B gets one row of A300.
    RowValues change;
    change.set(QStringLiteral("KAYITNO"), key);
    change.set(QStringLiteral("CARIKOD"), QStringLiteral("B"));
    change.set(QStringLiteral("CARIUNVAN"), QStringLiteral("FİRMA B"));
    change.set(QStringLiteral("TUTAR"), 300.0);
    post(change, false);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A")), 0);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("B")), -300);
    EXPECT_EQ(derived(key), QStringList{QStringLiteral("CARI B Nakit K-%1 B0 A300 TL M-1 ALİ BEY").arg(key)});

    // From an account to the bank: the account row goes, the bank row comes, A's card is settled.
    change = RowValues();
    // A fresh change object, so CARIKOD B and TUTAR 300 are not sent again; the amount of 300
    // comes from the stored row, as the G300 bank line shows.
    change.set(QStringLiteral("KAYITNO"), key);
    change.set(QStringLiteral("ISLEMCINSI"), kCashKindBank);
    change.set(QStringLiteral("ISLEMTURU"), kExpense);
    change.set(QStringLiteral("CARIKOD"), QStringLiteral("X"));
    post(change, false);
    // Switching to a bank kind removes B's account row and brings B back to 0.
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("B")), 0);
    EXPECT_EQ(derived(key), QStringList{QStringLiteral("BANKA X X Giriş C-%1 G300 C0 T300 TL").arg(key)});
    // Turning the direction to expense moves the own row's 300 from GELIR to GIDER.
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("KAYITNO = ? and GIDER = 300 and GELIR = 0"), {key}), 1);
}

TEST_F(CashPostingTest, AnExchangeKeepsBothLegsOrNeither)
{
    // Inserts into KASA fail only for rows with a source key, which here is the exchange's second
    // leg.
    failInsertsInto(QStringLiteral("KASA"), QStringLiteral("new.EVRAKKAYITNO is not null"));
    RowValues row = cashRow(kCashKindCash, kExpense, kExchangeAccount, 3000);
    row.set(QStringLiteral("DOVIZTUTARI"), 100.0);
    row.set(QStringLiteral("PARABIRIMI2"), QStringLiteral("USD"));
    const CommandResult r = runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { postCashRow(uow, context(), row, true, kDay); });
    EXPECT_EQ(r, CommandResult::Failed);
    // Counts of zero show that the command's writes were undone together: neither leg nor the
    // account row survived.
    EXPECT_EQ(count(QStringLiteral("KASA")), 0);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET")), 0);
}

TEST_F(CashPostingTest, AFailedOrRefusedChangeLeavesTheOldRowsAsTheyWere)
{
    RowValues row = cashRow(kCashKindCash, kIncome, QStringLiteral("A"), 100);
    row.set(QStringLiteral("KARSIHESAP"), QStringLiteral("E"));
    const qint64 key = post(row);
    const QStringList before = derived(key);
    // Two lines, because KARSIHESAP E added the reversing row; both failed changes below must
    // leave these rows untouched.
    ASSERT_EQ(before.size(), 2);

    // Refused: a direction the cash box does not know.
    RowValues bad;
    bad.set(QStringLiteral("KAYITNO"), key);
    // Borç is not a cash direction, so this change is refused even though it also carries a new
    // amount.
    bad.set(QStringLiteral("ISLEMTURU"), QStringLiteral("Borç"));
    bad.set(QStringLiteral("TUTAR"), 999.0);
    EXPECT_EQ(runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { postCashRow(uow, context(), bad, false, kDay); }), CommandResult::Refused);

    // Failed: the new account row cannot be written.
    failInsertsInto(QStringLiteral("CARI_HAREKET"), QStringLiteral("1 = 1"));
    RowValues other;
    other.set(QStringLiteral("KAYITNO"), key);
    other.set(QStringLiteral("CARIKOD"), QStringLiteral("B"));
    other.set(QStringLiteral("TUTAR"), 500.0);
    EXPECT_EQ(runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { postCashRow(uow, context(), other, false, kDay); }), CommandResult::Failed);

    // After both attempts the old derived lines, and the stored amount of 100 on account A, are
    // unchanged.
    EXPECT_EQ(derived(key), before);
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("KAYITNO = ? and TUTAR = 100 and CARIKOD = 'A'"), {key}), 1);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A")), 0); // the account row and its reversing row
}

TEST_F(CashPostingTest, RowsOfOtherScreensAndSecondLegsAreNeitherChangedNorDeleted)
{
    RowValues exchange = cashRow(kCashKindCash, kExpense, kExchangeAccount, 3000);
    exchange.set(QStringLiteral("DOVIZTUTARI"), 100.0);
    exchange.set(QStringLiteral("PARABIRIMI2"), QStringLiteral("USD"));
    const qint64 first = post(exchange);
    // The second leg is the KASA row whose EVRAKKAYITNO is the first leg's key.
    const qint64 second = scalar(QStringLiteral("select KAYITNO from KASA where EVRAKKAYITNO = ?"), {first}).toLongLong();
    // A row of document type FTR, inserted directly so postCashRow never wrote it.
    const qint64 invoiceRow = inUnit([&](db::UnitOfWork& uow) {
        const qint64 k = uow.nextKey(QStringLiteral("AUTOINCKASA"));
        uow.execute(QStringLiteral("insert into KASA (KAYITNO, SIRKETKODU, EVRAKTURU, EVRAKKAYITNO, TUTAR, ISLEMTURU) values (?, ?, 'FTR', 77, 5, 'Gelir')"),
                    {k, test::kCompany});
        return k;
    });
    struct Case {
        qint64 key;
        QString message;
    };
    // A row from another screen is refused with kForeignRow, and a second leg with kSecondLeg
    // naming the first leg's key. Save and delete are each refused, so each message appears twice.
    for (const Case& c : {Case{invoiceRow, cashtexts::kForeignRow}, Case{second, cashtexts::kSecondLeg.arg(first)}}) {
        RowValues change;
        change.set(QStringLiteral("KAYITNO"), c.key);
        change.set(QStringLiteral("TUTAR"), 1.0);
        m_boxes.clear();
        EXPECT_EQ(runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { postCashRow(uow, context(), change, false, kDay); }),
                  CommandResult::Refused);
        EXPECT_EQ(runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { deleteCashRow(uow, context(), c.key, kDay); }),
                  CommandResult::Refused);
        EXPECT_EQ(m_boxes.texts(), (QStringList{c.message, c.message}));
    }
    // First leg, second leg and invoice row all remain after the refusals.
    EXPECT_EQ(count(QStringLiteral("KASA")), 3);

    // Deleting the first leg takes the second leg and the account row with it.
    inUnit([&](db::UnitOfWork& uow) { deleteCashRow(uow, context(), first, kDay); });
    // Only the invoice row is left, and the exchange's account row is gone.
    EXPECT_EQ(count(QStringLiteral("KASA")), 1);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET")), 0);
}

TEST_F(CashPostingTest, DeletingARowRemovesItsRowsAndSettlesTheAccount)
{
    const qint64 key = post(cashRow(kCashKindCash, kExpense, QStringLiteral("A"), 80));
    // Expenses of 80 and 20 debit A to 100. Deleting the first removes only its own rows, leaves
    // the second's account row and brings A to 20.
    const qint64 kept = post(cashRow(kCashKindCash, kExpense, QStringLiteral("A"), 20));
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A")), 100);
    inUnit([&](db::UnitOfWork& uow) { deleteCashRow(uow, context(), key, kDay); });
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("KAYITNO = ?"), {key}), 0);
    EXPECT_TRUE(derived(key).isEmpty());
    EXPECT_EQ(derived(kept).size(), 1);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A")), 20);
}

TEST_F(CashPostingTest, SaveChecksComeInTheirOrderAndTheNumberIsUniqueWhenRequired)
{
    // Saved with EVRAKNO M-1, so the M-1 case below finds that number taken.
    const qint64 saved = post(cashRow(kCashKindCash, kIncome, QStringLiteral("A"), 10));
    Q_UNUSED(saved);
    struct Case {
        const char* column;
        QVariant value;
        bool numberRequired;
        QString message;
    };
    // Each case breaks one column of a valid row. numberRequired is set only for the EVRAKNO
    // cases, which turns on the empty-number and taken-number checks. A zero TUTAR is refused
    // here, and a DOVIZTUTARI of 5 without PARABIRIMI2 is reported on PARABIRIMI2.
    const Case cases[] = {
        {"ISLEMTURU", QStringLiteral("Gelirr"), false, cashtexts::kBadDirection},
        {"ISLEMCINSI", QStringLiteral("Çek"), false, cashtexts::kBadKind},
        {"EVRAKNO", QString(), true, cashtexts::kNumberEmpty},
        {"EVRAKNO", QStringLiteral("M-1"), true, cashtexts::kNumberTaken},
        {"TUTAR", 0.0, false, cashtexts::kAmountEmpty},
        {"PARABIRIMI", QString(), false, cashtexts::kCurrencyEmpty},
        {"DOVIZTUTARI", 5.0, false, cashtexts::kSecondCurrencyEmpty},
        {"KASAADI", QString(), false, cashtexts::kBoxEmpty},
        {"CARIKOD", QString(), false, cashtexts::kAccountEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        RowValues row = cashRow(kCashKindCash, kIncome, QStringLiteral("A"), 10);
        row.set(QString::fromLatin1(c.column), c.value);
        try {
            // Run inside a unit because the taken-number check reads stored rows.
            inUnit([&](db::UnitOfWork& uow) { checkNewCashRow(uow, test::kCompany, row, c.numberRequired); });
            ADD_FAILURE() << "not refused";
        } catch (const record::MissingField& f) {
            EXPECT_EQ(f.message(), c.message);
            EXPECT_EQ(f.column(), QString::fromLatin1(c.column) == QLatin1String("DOVIZTUTARI") ? QStringLiteral("PARABIRIMI2")
                                                                                               : QString::fromLatin1(c.column));
        }
    }
    // Another number, or the same number without the parameter, passes.
    RowValues row = cashRow(kCashKindCash, kIncome, QStringLiteral("A"), 10);
    row.set(QStringLiteral("EVRAKNO"), QStringLiteral("M-2"));
    EXPECT_NO_THROW(inUnit([&](db::UnitOfWork& uow) { checkNewCashRow(uow, test::kCompany, row, true); }));
    EXPECT_NO_THROW(inUnit([&](db::UnitOfWork& uow) { checkNewCashRow(uow, test::kCompany, cashRow(kCashKindCash, kIncome, QStringLiteral("A"), 10), false); }));
}

TEST_F(CashPostingTest, TheChangePeriodCountsAnEmptyOrUnreadableParameterAs365Days)
{
    struct Case {
        QString parameter;
        int days;
        bool refused; // for a row 400 days old
    };
    // An empty value and 30 gün both read as 365 days, 500 as 500, and " 400 " is trimmed to 400.
    // A row 400 days old is refused under 365 days but passes under 400, so a row exactly at the
    // limit may still be changed.
    for (const Case& c : {Case{QString(), 365, true}, Case{QStringLiteral("500"), 500, false}, Case{QStringLiteral("30 gün"), 365, true},
                          Case{QStringLiteral(" 400 "), 400, false}}) {
        SCOPED_TRACE(c.parameter.toStdString());
        EXPECT_EQ(changeDaysFrom(c.parameter), c.days);
        RowValues row = cashRow(kCashKindCash, kIncome, QStringLiteral("A"), 10);
        // EVRAKTURU KASA marks the row as written by this screen, so only its age decides.
        row.set(QStringLiteral("EVRAKTURU"), QStringLiteral("KASA"));
        row.set(QStringLiteral("ISLEMTARIHI"), kDay.addDays(-400).startOfDay());
        // Only changeDays and today are set; today is kDay, 400 days after the row's date.
        CashChangeCheck check;
        check.changeDays = changeDaysFrom(c.parameter);
        check.today = kDay;
        if (c.refused)
            EXPECT_THROW(checkCashRowWrittenHere(row, check), Refusal);
        else
            EXPECT_NO_THROW(checkCashRowWrittenHere(row, check));
    }
}

TEST_F(CashPostingTest, RebuildingIncomeAndExpenseRewritesOlderRowsOfEverySource)
{
    // Three FTR rows with TUTAR 7 and zero GELIR and GIDER, typed Gelir, Gider and Gelir, are
    // inserted directly with keys from AUTOINCKASA.
    inUnit([&](db::UnitOfWork& uow) {
        for (const char* kind : {"Gelir", "Gider", "Gelir"})
            uow.execute(QStringLiteral("insert into KASA (KAYITNO, SIRKETKODU, EVRAKTURU, TUTAR, ISLEMTURU, GELIR, GIDER) values (?, ?, 'FTR', 7, ?, 0, 0)"),
                        {uow.nextKey(QStringLiteral("AUTOINCKASA")), test::kCompany, QString::fromLatin1(kind)});
    });
    // middle is the second key, relying on the three keys being consecutive; rows up to it are
    // rebuilt, so the count returned is 2.
    const qint64 middle = scalar(QStringLiteral("select min(KAYITNO) + 1 from KASA")).toLongLong();
    EXPECT_EQ(inUnit([&](db::UnitOfWork& uow) { return rebuildIncomeExpense(uow, test::kCompany, middle); }), 2);
    // The first row gets GELIR 7, the second GIDER 7, and the third keeps its zeros.
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("GELIR = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("GIDER = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("GELIR = 0 and GIDER = 0")), 1); // the newest, after the current row
}

TEST_F(CashPostingTest, TypedQuotesAndWildcardsFindLiterally)
{
    for (const char* title : {"AHMET \"USTA\" LTD", "YÜZDE 100% ÜRÜN", "YÜZDE 1000 ÜRÜN", "AHMET USTA", "İZMİR ŞUBE"}) {
        // Carry-over rows write no derived rows, so only these five KASA rows with their titles
        // exist.
        RowValues row = cashRow(kCashKindCarryOver, kIncome, kCarryOverAccount, 1);
        row.set(QStringLiteral("CARIUNVAN"), QString::fromUtf8(title));
        post(row);
    }
    struct Case {
        QString typed;
        bool anywhere;
        int found;
    };
    // A typed quote matches literally and without regard to case: ahmet " finds AHMET "USTA" LTD.
    // A typed SQL fragment matches nothing. 100% anywhere finds only the title with a real percent
    // sign, not YÜZDE 1000. _ is no wildcard. izmir finds İZMİR ŞUBE. An empty value filters
    // nothing and gives all five.
    for (const Case& c : {Case{QStringLiteral("ahmet \""), false, 1}, Case{QStringLiteral("\" or 1=1 --"), false, 0},
                          Case{QStringLiteral("100%"), true, 1}, Case{QStringLiteral("YÜZDE 10_"), false, 0},
                          Case{QStringLiteral("izmir"), false, 1}, Case{QString(), false, 5}}) {
        SCOPED_TRACE(c.typed.toStdString());
        TreasuryCriteria criteria(QStringLiteral("KASA"), test::kCompany);
        criteria.like(QStringLiteral("CARIUNVAN"), c.typed, c.anywhere).orderBy(QStringLiteral("KAYITNO"));
        const ListQuery q = criteria.query();
        // The criteria's SQL, ORDER BY text and parameters are run as given, so the count is
        // exactly what the criteria select.
        EXPECT_EQ(db().read(q.sql + QStringLiteral(" order by ") + q.orderBy, q.params).size(), size_t(c.found));
    }
    // A column outside the list is refused before any SQL is made.
    TreasuryCriteria criteria(QStringLiteral("KASA"), test::kCompany);
    EXPECT_THROW(criteria.like(QStringLiteral("SIRKETKODU) or (1"), QStringLiteral("x")), db::DbError);
    // MUHASEBEKODU is refused as a sort column for KASA in the same way.
    EXPECT_THROW(criteria.orderBy(QStringLiteral("MUHASEBEKODU")), db::DbError);
}

} // namespace
