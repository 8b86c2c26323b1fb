/*
 * Tests bank-row posting by saving a BANKA row through postBankRow and comparing each row it
 * causes elsewhere against an expected list, one text line per row. bankRow builds a complete new
 * row, and post runs the save in its own unit of work. derived then gathers the account, cash box,
 * bank and voucher rows whose source key points at the saved row. Refusals go through runCommand,
 * which collects message texts in m_boxes, so tests clear m_boxes before counting them. The last
 * test covers BANKALAR account rules through saveBankAccount and deleteBankAccount.
 */
#include "treasury/BankPosting.h"
#include "treasury/CashPosting.h"
#include "treasury/TreasuryFixture.h"

#include "foundation/Refusal.h"

using namespace prg;
using namespace prg::treasury;

namespace {

// Used both as the transaction date of every built row and as the day passed to postBankRow and
// deleteBankRow, so each row is dated on the posting day.
const QDate kDay(2026, 3, 9);

class BankPostingTest : public TreasuryTest {
protected:
    // Builds a complete new BANKA row with a fresh key; only kind, direction, counterpart and
    // amount vary, so cases differ in those columns alone. The fixed BANKAKODU X, BANKAADI,
    // OZELKOD1 and MUHASEBEKODU reappear in the expected derived lines.
    RowValues bankRow(const QString& kind, const QString& direction, const QString& counterpart, double amount)
    {
        RowValues r(QStringLiteral("BANKA"));
        // The key is drawn from the AUTOINCBANKA counter in a unit of its own, so every call gets
        // a new key and the cases of one test never share derived rows.
        r.set(QStringLiteral("KAYITNO"), inUnit([](db::UnitOfWork& uow) { return uow.nextKey(QStringLiteral("AUTOINCBANKA")); }));
        r.set(QStringLiteral("BANKAKODU"), QStringLiteral("X"));
        r.set(QStringLiteral("BANKAADI"), QStringLiteral("AKBANK"));
        r.set(QStringLiteral("ISLEMCINSI"), kind);
        r.set(QStringLiteral("ISLEMTURU"), direction);
        r.set(QStringLiteral("CARIKOD"), counterpart);
        // Counterpart Y gets a bank's title because the transfer cases use it as the other bank;
        // any other code gets FİRMA followed by the code.
        r.set(QStringLiteral("CARIUNVAN"), counterpart == QLatin1String("Y") ? QStringLiteral("DENİZBANK") : QStringLiteral("FİRMA ") + counterpart);
        r.set(QStringLiteral("TUTAR"), amount);
        r.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
        r.set(QStringLiteral("ISLEMTARIHI"), kDay.startOfDay());
        r.set(QStringLiteral("VADETARIHI"), kDay.addDays(10).startOfDay());
        // A numeric document number, which the voucher test expects as FISNO 4711; a later change
        // there switches to a non-numeric one.
        r.set(QStringLiteral("EVRAKNO"), QStringLiteral("4711"));
        r.set(QStringLiteral("ACIKLAMA"), QStringLiteral("HAVALE"));
        r.set(QStringLiteral("OZELKOD1"), QStringLiteral("VEYSEL"));
        r.set(QStringLiteral("MUHASEBEKODU"), QStringLiteral("120.01.001"));
        return r;
    }

    // Returns the key from postBankRow's result. With isNew false the row is a change addressed by
    // KAYITNO, and tests pass only the columns they alter; voucher true also asks for GMUHASEBE1
    // lines.
    qint64 post(const RowValues& row, bool isNew = true, bool voucher = false)
    {
        return inUnit([&](db::UnitOfWork& uow) { return postBankRow(uow, context(), row, isNew, voucher, kDay).key; });
    }

    // Collects the rows tied to a bank row in a fixed order: account rows, then cash box rows,
    // then bank rows, then voucher lines, each group sorted by KAYITNO, so an expected list must
    // follow that grouping. For example, a wire in of 1000 renders as CARI A Havale B-key B0 A1000
    // TL followed by BANKAADI and OZELKOD1. This shows that the account row's EVRAKNO is B- plus
    // the bank key, EKACIKLAMA takes BANKAADI and OZELKOD2 takes the row's OZELKOD1.
    QStringList derived(qint64 key)
    {
        QStringList out;
        for (const db::Row& r : db().read(QStringLiteral("select * from CARI_HAREKET where EVRAKKAYITNO = ? and EVRAKCINSI = 'BANKA' order by KAYITNO"), {key}))
            out << QStringLiteral("CARI %1 %2 %3 B%4 A%5 %6 %7 %8")
                       .arg(r.text(u"CARIKOD"), r.text(u"ISLEMTURU"), r.text(u"EVRAKNO"))
                       .arg(r.number(u"BORC"))
                       .arg(r.number(u"ALACAK"))
                       .arg(r.text(u"PARABIRIMI"), r.text(u"EKACIKLAMA"), r.text(u"OZELKOD2"));
        for (const db::Row& r : db().read(QStringLiteral("select * from KASA where EVRAKKAYITNO = ? and EVRAKTURU = 'BANKA' order by KAYITNO"), {key}))
            out << QStringLiteral("KASA %1 %2 %3 G%4 C%5 %6 %7")
                       .arg(r.text(u"KASAADI"), r.text(u"CARIKOD"), r.text(u"ISLEMTURU"))
                       .arg(r.number(u"GELIR"))
                       .arg(r.number(u"GIDER"))
                       .arg(r.text(u"EVRAKNO"), r.text(u"PARABIRIMI"));
        // In the expected lists only a transfer's mirror on the other bank appears here; the saved
        // row itself is checked separately by its KAYITNO.
        for (const db::Row& r : db().read(QStringLiteral("select * from BANKA where EVRAKKAYITNO = ? and EVRAKCINSI = 'BANKA' order by KAYITNO"), {key}))
            out << QStringLiteral("BANKA %1 %2 %3 G%4 C%5 %6")
                       .arg(r.text(u"BANKAKODU"), r.text(u"CARIKOD"), r.text(u"ISLEMTURU"))
                       .arg(r.number(u"GIRIS"))
                       .arg(r.number(u"CIKIS"))
                       .arg(r.text(u"EVRAKNO"));
        // Voucher lines print HESAPKODU and ANAHESAPKODU, and a dash when FISNO is null, which is
        // how a non-numeric document number shows.
        for (const db::Row& r : db().read(QStringLiteral("select * from GMUHASEBE1 where EVRAKKAYTNO = ? and EVRAKTURU = 'BANKA' order by KAYITNO"), {key}))
            out << QStringLiteral("FIS %1 %2 %3 B%4 A%5 %6")
                       .arg(r.text(u"HESAPKODU"), r.text(u"ANAHESAPKODU"), r.isNull(u"FISNO") ? QStringLiteral("-") : QString::number(r.number(u"FISNO")))
                       .arg(r.number(u"BORC"))
                       .arg(r.number(u"ALACAK"))
                       .arg(r.text(u"FISTURU"));
        return out;
    }
};

TEST_F(BankPostingTest, EachKindAndDirectionWritesExactlyItsRows)
{
    // One table entry per kind and direction; expected lines are matched whole, so an extra or
    // missing derived row fails its case.
    struct Case {
        const char* name;
        QString kind;
        QString direction;
        QString counterpart;
        double amount;
        QStringList expected; // %1 = the bank row's key
        double in, out;       // GIRIS / CIKIS of the row itself
    };
    // A wire in of 1000 credits account A (A1000) and sets GIRIS 1000. A transfer out of 300 from
    // bank X appears on bank Y as a Giriş of 300 with counterpart X, the opposite direction. A
    // withdrawal to the cash box is a Gelir of 500 in box KASA and a CIKIS of 500, whichever
    // direction was entered. A carry-over writes nothing outside its own row.
    const Case cases[] = {
        {"wire in", kBankKindWire, kInflow, QStringLiteral("A"), 1000, {QStringLiteral("CARI A Havale B-%1 B0 A1000 TL AKBANK VEYSEL")}, 1000, 0},
        {"wire out", kBankKindWire, kOutflow, QStringLiteral("A"), 250, {QStringLiteral("CARI A Havale B-%1 B250 A0 TL AKBANK VEYSEL")}, 0, 250},
        {"to the cash box", kBankKindToCash, kOutflow, QStringLiteral("X"), 500, {QStringLiteral("KASA KASA X Gelir G500 C0 %1 TL")}, 0, 500},
        // A withdrawal entered as an inflow is an outflow all the same: the cash box gets the money.
        {"to the cash box as inflow", kBankKindToCash, kInflow, QStringLiteral("X"), 500, {QStringLiteral("KASA KASA X Gelir G500 C0 %1 TL")}, 0, 500},
        {"transfer out", kBankKindTransfer, kOutflow, QStringLiteral("Y"), 300, {QStringLiteral("BANKA Y X Giriş G300 C0 %1")}, 0, 300},
        {"transfer in", kBankKindTransfer, kInflow, QStringLiteral("Y"), 300, {QStringLiteral("BANKA Y X Çıkış G0 C300 %1")}, 300, 0},
        {"carry-over", kBankKindCarryOver, kInflow, QStringLiteral("X"), 40, {}, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 key = post(bankRow(c.kind, c.direction, c.counterpart, c.amount));
        QStringList expected;
        // Only lines with a placeholder get the key, since QString::arg on a string without one
        // leaves it unchanged and prints a warning.
        for (const QString& e : c.expected)
            expected << (e.contains(QLatin1String("%1")) ? e.arg(key) : e);
        EXPECT_EQ(derived(key), expected);
        // The saved row is read by its key: exactly one must exist, its GIRIS and CIKIS must
        // follow the table and its EVRAKCINSI must be BANKA.
        const std::vector<db::Row> own = db().read(QStringLiteral("select * from BANKA where KAYITNO = ?"), {key});
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].number(u"GIRIS"), c.in);
        EXPECT_EQ(own[0].number(u"CIKIS"), c.out);
        EXPECT_EQ(own[0].text(u"EVRAKCINSI"), QStringLiteral("BANKA"));
    }
}

TEST_F(BankPostingTest, ReSavingATransferReplacesItsMirrorAndAnotherKindRemovesIt)
{
    const qint64 key = post(bankRow(kBankKindTransfer, kOutflow, QStringLiteral("Y"), 300));
    // The change carries only KAYITNO and TUTAR, and the rest comes from the stored row. The
    // mirror on bank Y must be rewritten with 350 rather than added beside the old 300.
    RowValues change;
    change.set(QStringLiteral("KAYITNO"), key);
    change.set(QStringLiteral("TUTAR"), 350.0);
    post(change, false);
    EXPECT_EQ(derived(key), QStringList{QStringLiteral("BANKA Y X Giriş G350 C0 %1").arg(key)});

    // The same change object still holds TUTAR 350, so switching to a wire for account B gives an
    // outflow of 350. The mirror disappears, leaving one BANKA row, and B's balance becomes 350.
    change.set(QStringLiteral("ISLEMCINSI"), kBankKindWire);
    change.set(QStringLiteral("CARIKOD"), QStringLiteral("B"));
    change.set(QStringLiteral("CARIUNVAN"), QStringLiteral("FİRMA B"));
    post(change, false);
    EXPECT_EQ(derived(key), QStringList{QStringLiteral("CARI B Havale B-%1 B350 A0 TL AKBANK VEYSEL").arg(key)});
    EXPECT_EQ(count(QStringLiteral("BANKA")), 1);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("B")), 350);
}

TEST_F(BankPostingTest, TheVoucherIsTwoBalancedLinesWithANumericNumberOrNone)
{
    RowValues row = bankRow(kBankKindWire, kInflow, QStringLiteral("A"), 1000);
    const qint64 key = post(row, true, true);
    // The voucher balances bank X under 102 against MUHASEBEKODU 120.01.001 under 120, 1000 on
    // each side, with FISNO 4711 and FISTURU TAHSİL.
    EXPECT_EQ(derived(key), (QStringList{QStringLiteral("CARI A Havale B-%1 B0 A1000 TL AKBANK VEYSEL").arg(key),
                                         QStringLiteral("FIS X 102 4711 B1000 A0 TAHSİL"), QStringLiteral("FIS 120.01.001 120 4711 B0 A1000 TAHSİL")}));

    // A document number that is not a number: the voucher is written without one, in the same
    // unit as everything else, and replaces the earlier one.
    RowValues change;
    change.set(QStringLiteral("KAYITNO"), key);
    change.set(QStringLiteral("EVRAKNO"), QStringLiteral("DEK/12-A"));
    change.set(QStringLiteral("ISLEMTURU"), kOutflow);
    // This change flips the direction and gives a non-numeric number. The account row moves to
    // B1000, both voucher lines swap sides, FISNO becomes null and FISTURU stays TAHSİL.
    post(change, false, true);
    EXPECT_EQ(derived(key), (QStringList{QStringLiteral("CARI A Havale B-%1 B1000 A0 TL AKBANK VEYSEL").arg(key),
                                         QStringLiteral("FIS X 102 - B0 A1000 TAHSİL"), QStringLiteral("FIS 120.01.001 120 - B1000 A0 TAHSİL")}));
    // Summed over the whole table, so any unbalanced line left from either save would show as a
    // non-zero difference.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(BORC) - sum(ALACAK) from GMUHASEBE1")).toDouble(), 0);
}

TEST_F(BankPostingTest, MirrorRowsAndRowsOfOtherScreensAreNeitherChangedNorDeleted)
{
    const qint64 first = post(bankRow(kBankKindTransfer, kOutflow, QStringLiteral("Y"), 300));
    // The mirror is the BANKA row whose EVRAKKAYITNO is the first row's key.
    const qint64 mirror = scalar(QStringLiteral("select KAYITNO from BANKA where EVRAKKAYITNO = ?"), {first}).toLongLong();
    // A row of document type FTR, inserted directly so postBankRow never wrote it.
    const qint64 invoiceRow = inUnit([&](db::UnitOfWork& uow) {
        const qint64 k = uow.nextKey(QStringLiteral("AUTOINCBANKA"));
        uow.execute(QStringLiteral("insert into BANKA (KAYITNO, SIRKETKODU, EVRAKCINSI, EVRAKKAYITNO, BANKAKODU, TUTAR) values (?, ?, 'FTR', 5, 'X', 9)"),
                    {k, test::kCompany});
        return k;
    });
    for (const qint64 key : {mirror, invoiceRow}) {
        RowValues change;
        change.set(QStringLiteral("KAYITNO"), key);
        change.set(QStringLiteral("TUTAR"), 1.0);
        // Cleared per key so that the count below holds exactly this key's save refusal and delete
        // refusal.
        m_boxes.clear();
        EXPECT_EQ(runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { postBankRow(uow, context(), change, false, false, kDay); }),
                  CommandResult::Refused);
        EXPECT_EQ(runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { deleteBankRow(uow, context(), key, kDay); }), CommandResult::Refused);
        EXPECT_EQ(m_boxes.texts().size(), 2);
    }
    // After the loop m_boxes holds the invoice row's texts, and its first refusal carries
    // kForeignRow; the mirror's message text is not compared.
    EXPECT_EQ(m_boxes.texts().constFirst(), cashtexts::kForeignRow);
    // Neither refused save may have left its amount of 1 behind.
    EXPECT_EQ(count(QStringLiteral("BANKA"), QStringLiteral("TUTAR = 1")), 0);

    // Deleting the first row takes the mirror with it; the voucher goes too.
    inUnit([&](db::UnitOfWork& uow) { deleteBankRow(uow, context(), first, kDay); });
    // Only the invoice row remains: the first row and its mirror are both gone.
    EXPECT_EQ(count(QStringLiteral("BANKA")), 1);
}

TEST_F(BankPostingTest, DeletingAWireSettlesTheAccountAndRemovesTheVoucher)
{
    const qint64 key = post(bankRow(kBankKindWire, kOutflow, QStringLiteral("A"), 70), true, true);
    // An outflow of 70 debits account A, so its balance is 70 before the delete and 0 after.
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A")), 70);
    inUnit([&](db::UnitOfWork& uow) { deleteBankRow(uow, context(), key, kDay); });
    EXPECT_TRUE(derived(key).isEmpty());
    EXPECT_EQ(count(QStringLiteral("BANKA")), 0);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A")), 0);
}

TEST_F(BankPostingTest, SaveChecksComeInTheirOrder)
{
    struct Case {
        const char* column;
        QVariant value;
        QString message;
    };
    const Case cases[] = {
        {"ISLEMCINSI", QStringLiteral("Çek"), banktexts::kBadKind},
        {"ISLEMTURU", QStringLiteral("Gelir"), banktexts::kBadDirection},
        {"PARABIRIMI", QString(), banktexts::kCurrencyEmpty},
        {"ISLEMTARIHI", QVariant(), banktexts::kDateEmpty},
        {"BANKAKODU", QString(), banktexts::kBankEmpty},
        {"CARIKOD", QString(), banktexts::kAccountEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        RowValues row = bankRow(kBankKindWire, kInflow, QStringLiteral("A"), 0); // a zero amount passes
        // Each case breaks exactly one column of an otherwise valid row, so the MissingField
        // thrown must name that column and carry its own message.
        row.set(QString::fromLatin1(c.column), c.value);
        try {
            checkBankRow(row);
            ADD_FAILURE() << "not refused";
        } catch (const record::MissingField& f) {
            EXPECT_EQ(f.message(), c.message);
            EXPECT_EQ(f.column(), QString::fromLatin1(c.column));
        }
    }
    // The unbroken row passes, which shows that each refusal above came from its one changed
    // column.
    EXPECT_NO_THROW(checkBankRow(bankRow(kBankKindWire, kInflow, QStringLiteral("A"), 0)));
}

TEST_F(BankPostingTest, BankAccountCodesAreUniqueOnNewAndChangedAccountsAndAnAccountWithMovementsStays)
{
    // Builds a BANKALAR account row with the given key and code; name and currency are fixed.
    const auto account = [&](qint64 key, const QString& code) {
        RowValues a(QStringLiteral("BANKALAR"));
        a.set(QStringLiteral("KAYITNO"), key);
        a.set(QStringLiteral("BANKAKODU"), code);
        a.set(QStringLiteral("BANKAADI"), QStringLiteral("ŞEKERBANK"));
        a.set(QStringLiteral("HESAPTURU"), QStringLiteral("TL"));
        return a;
    };
    const qint64 z = inUnit([](db::UnitOfWork& uow) { return uow.nextKey(QStringLiteral("AUTOINCBANKALAR")); });
    // A new account Z also creates its HESAPPLANI entry, with MUHASEBEKODU and ANAHESAPKODU both Z
    // and HESAPADI taken from BANKAADI.
    inUnit([&](db::UnitOfWork& uow) { saveBankAccount(uow, context(), account(z, QStringLiteral("Z")), true, true); });
    EXPECT_EQ(count(QStringLiteral("HESAPPLANI"), QStringLiteral("MUHASEBEKODU = 'Z' and HESAPADI = 'ŞEKERBANK' and ANAHESAPKODU = 'Z'")), 1);
    // Saved again: no second ledger account.
    inUnit([&](db::UnitOfWork& uow) { saveBankAccount(uow, context(), account(z, QStringLiteral("Z")), false, true); });
    // A table count of 1 shows that the fixture starts with no HESAPPLANI rows and that the
    // re-save added none.
    EXPECT_EQ(count(QStringLiteral("HESAPPLANI")), 1);

    const qint64 other = inUnit([](db::UnitOfWork& uow) { return uow.nextKey(QStringLiteral("AUTOINCBANKALAR")); });
    struct Case {
        const char* name;
        qint64 key;
        QString code;
        bool isNew;
    };
    // Code X is already used in the test company. So a new account with X, changing Z to X and
    // clearing Z's code must all be refused.
    for (const Case& c : {Case{"new with a taken code", other, QStringLiteral("X"), true}, Case{"changed to a taken code", z, QStringLiteral("X"), false},
                          Case{"changed to no code", z, QString(), false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { saveBankAccount(uow, context(), account(c.key, c.code), c.isNew, false); }),
                  CommandResult::Refused);
    }
    EXPECT_EQ(count(QStringLiteral("BANKALAR"), QStringLiteral("BANKAKODU = 'X' and SIRKETKODU = ?"), {test::kCompany}), 1);
    // The same code in the other company is no conflict.
    EXPECT_EQ(count(QStringLiteral("BANKALAR"), QStringLiteral("BANKAKODU = 'Z'")), 1);

    // A carry-over on bank X gives account X a movement, so deleting X is refused with
    // kAccountHasMovements alone, while Z, which has no movements, deletes.
    post(bankRow(kBankKindCarryOver, kInflow, QStringLiteral("X"), 5));
    const qint64 x = scalar(QStringLiteral("select KAYITNO from BANKALAR where BANKAKODU = 'X' and SIRKETKODU = ?"), {test::kCompany}).toLongLong();
    m_boxes.clear();
    EXPECT_EQ(runCommand(db(), m_boxes, [&](db::UnitOfWork& uow) { deleteBankAccount(uow, test::kCompany, x); }), CommandResult::Refused);
    EXPECT_EQ(m_boxes.texts(), QStringList{banktexts::kAccountHasMovements});
    inUnit([&](db::UnitOfWork& uow) { deleteBankAccount(uow, test::kCompany, z); });
    // Two accounts remain in the test company once Z is gone.
    EXPECT_EQ(count(QStringLiteral("BANKALAR"), QStringLiteral("SIRKETKODU = ?"), {test::kCompany}), 2);
}

} // namespace
