// The account card's rules on a real database: the card's own balance refresh, saving with
// unique codes, the code change across the movement tables, balance closing and the opening
// balance, the code proposal and the copy into another company.
#include "AccountFixture.h"

#include "accounts/AccountCard.h"
#include "admin/BookCheck.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::accounts;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class AccountCardTest : public AccountFixture {
protected:
    void run(const std::function<void(db::UnitOfWork&)>& body)
    {
        db::UnitOfWork uow(db());
        body(uow);
        uow.commit();
    }

    QString refusalOf(const std::function<void(db::UnitOfWork&)>& body)
    {
        try {
            run(body);
        } catch (const Refusal& r) {
            return r.message();
        }
        return {};
    }

    void addNote(const QString& code, double amount, const QString& state, const QString& kind, const QString& currency,
                 const QString& company = kCompany)
    {
        run([&](db::UnitOfWork& uow) {
            uow.execute(u"insert into SENETLER (KAYITNO, SIRKETKODU, GIRISCARIKODU, VADELITUTAR, ODEMEDURUMU, SENETTURU, PARABIRIMI, TARIHI) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                        {uow.nextKey(u"AUTOINCSENETLER"_s), company, code, amount, state, kind, currency, QDate(2026, 1, 1).startOfDay()});
        });
    }

    ScreenParameters noParameters() const { return ScreenParameters(accountCardParameterLayout()); }
};

} // namespace

TEST_F(AccountCardTest, CardRefreshSumsTheCardCurrencyAndTheUnpaidNotes)
{
    addCard(u"U1"_s, u"DOLAR AŞ"_s, kCompany, u"USD"_s);
    addMovement(u"U1"_s, 100, 0, u"C.Hareket"_s, u"USD"_s);
    addMovement(u"U1"_s, 0, 30, u"C.Hareket"_s, u"USD"_s);
    addMovement(u"U1"_s, 500, 0, u"C.Hareket"_s, u"TL"_s);
    addNote(u"U1"_s, 40, u"PORTFÖY"_s, u"MÜŞTERİ"_s, u"TL"_s);
    addNote(u"U1"_s, 7, u"TAHSİL"_s, u"MÜŞTERİ"_s, u"TL"_s);
    addNote(u"U1"_s, 9, u"PORTFÖY"_s, u"MÜŞTERİ"_s, u"TL"_s, kOtherCompany);

    std::optional<CardBalance> b;
    run([&](db::UnitOfWork& uow) { b = CardBalanceRefresh(uow, kCompany, u"U1"_s, u"TL"_s); });
    ASSERT_TRUE(b);
    EXPECT_EQ(b->currency, u"USD"_s);
    EXPECT_EQ(b->balance.balance, 70.0);
    const db::Row c = card(u"U1"_s);
    EXPECT_EQ(c.number(u"BORC"), 100.0);
    EXPECT_EQ(c.number(u"ALACAK"), 30.0);
    EXPECT_EQ(c.number(u"BAKIYE"), 70.0);
    EXPECT_EQ(c.text(u"DURUM"), u"B"_s);
    EXPECT_EQ(c.number(u"ODENMEMISEVRAKTUTARI"), 40.0);

    // The shared rule sums both currencies and leaves the unpaid total alone.
    run([&](db::UnitOfWork& uow) { AccountBalanceUpdate(uow, kCompany, u"U1"_s); });
    EXPECT_EQ(card(u"U1"_s).number(u"BAKIYE"), 570.0);
    EXPECT_EQ(card(u"U1"_s).number(u"ODENMEMISEVRAKTUTARI"), 40.0);

    // An empty code stops a command silently.
    try {
        run([&](db::UnitOfWork& uow) { AccountBalanceUpdateOrStop(uow, kCompany, u" "_s); });
        FAIL() << "no refusal";
    } catch (const Refusal& r) {
        EXPECT_TRUE(r.isSilent());
    }
}

TEST_F(AccountCardTest, ThePanelOnlyReadsAndTheCardKeepsTheBalanceOfEveryCurrency)
{
    addCard(u"P1"_s);
    addMovement(u"P1"_s, 100, 0, u"C.Hareket"_s, u"TL"_s, QDate(2020, 1, 1));
    addMovement(u"P1"_s, 50, 0, u"C.Hareket"_s, u"TL"_s, QDate::currentDate().addDays(30));
    addMovement(u"P1"_s, 9, 0, u"C.Hareket"_s, u"USD"_s, QDate(2020, 1, 1));
    run([&](db::UnitOfWork& uow) { AccountBalanceUpdate(uow, kCompany, u"P1"_s); });
    EXPECT_EQ(card(u"P1"_s).number(u"BAKIYE"), 159.0);
    // The panel's one-currency and due-only figures are shown, never stored.
    Balance due, tl;
    run([&](db::UnitOfWork& uow) {
        due = movementPanelBalance(uow, kCompany, u"P1"_s, u"TL"_s, QDateTime::currentDateTime());
        tl = movementPanelBalance(uow, kCompany, u"P1"_s, u"TL"_s);
    });
    EXPECT_EQ(due.balance, 100.0);
    EXPECT_EQ(tl.balance, 150.0);
    EXPECT_EQ(card(u"P1"_s).number(u"BAKIYE"), 159.0);

    // A stored balance left by a sum's binary residue is settled when the rule runs again.
    addCard(u"P0"_s);
    run([&](db::UnitOfWork& uow) {
        uow.execute(u"update FIRMALAR set BAKIYE = 5.55e-17, DURUM = 'B' where CARIKOD = 'P0'"_s);
        EXPECT_EQ(movementPanelBalance(uow, kCompany, u"P0"_s, QString()).state, u"S"_s);
        AccountBalanceUpdate(uow, kCompany, u"P0"_s);
    });
    EXPECT_EQ(card(u"P0"_s).number(u"BAKIYE"), 0.0);
    EXPECT_EQ(card(u"P0"_s).text(u"DURUM"), u"S"_s);
}

TEST_F(AccountCardTest, NewAndChangedCodesMustBeUniqueInTheCompany)
{
    const qint64 a = addCard(u"A1"_s);
    const qint64 b = addCard(u"B1"_s);
    addCard(u"X1"_s, u"BAŞKA ŞİRKET"_s, kOtherCompany);
    const SignInContext ctx = signedIn();

    RowValues fresh;
    run([&](db::UnitOfWork& uow) { fresh = startNewCard(uow, ctx, noParameters()); });
    fresh.set(u"FIRMA_ADI"_s, u"YENİ"_s);

    RowValues blank = fresh;
    blank.set(u"KAYITTURU"_s, QVariant());
    EXPECT_EQ(refusalOf([&](auto& uow) { saveCard(uow, ctx, noParameters(), blank, true); }), cardtexts::kRecordKindEmpty);
    blank = fresh;
    EXPECT_EQ(refusalOf([&](auto& uow) { saveCard(uow, ctx, noParameters(), blank, true); }), cardtexts::kCodeEmpty);
    blank.set(u"CARIKOD"_s, u"N1"_s);
    blank.set(u"FIRMA_ADI"_s, u"  "_s);
    EXPECT_EQ(refusalOf([&](auto& uow) { saveCard(uow, ctx, noParameters(), blank, true); }), cardtexts::kTitleEmpty);

    RowValues dup = fresh;
    dup.set(u"CARIKOD"_s, u"A1"_s);
    EXPECT_EQ(refusalOf([&](auto& uow) { saveCard(uow, ctx, noParameters(), dup, true); }), cardtexts::kNewCodeTaken);
    RowValues elsewhere = fresh;
    elsewhere.set(u"CARIKOD"_s, u"X1"_s); // held only in the other company
    EXPECT_EQ(refusalOf([&](auto& uow) { saveCard(uow, ctx, noParameters(), elsewhere, true); }), QString());
    EXPECT_EQ(count(u"FIRMALAR"_s, u"CARIKOD = 'X1'"_s), 2);

    // A changed card may keep its own code, but never take one that exactly one other card holds.
    RowValues changed;
    changed.set(u"FIRMA_KODU"_s, b);
    changed.set(u"KAYITTURU"_s, u"CARI KART"_s);
    changed.set(u"FIRMA_ADI"_s, u"DEĞİŞTİ"_s);
    changed.set(u"CARIKOD"_s, u"B1"_s);
    EXPECT_EQ(refusalOf([&](auto& uow) { saveCard(uow, ctx, noParameters(), changed, false); }), QString());
    changed.set(u"CARIKOD"_s, u"A1"_s);
    EXPECT_EQ(refusalOf([&](auto& uow) { saveCard(uow, ctx, noParameters(), changed, false); }), cardtexts::kChangedCodeTaken);
    EXPECT_EQ(card(u"B1"_s).text(u"FIRMA_ADI"), u"DEĞİŞTİ"_s);
    EXPECT_EQ(count(u"FIRMALAR"_s, u"CARIKOD = 'A1'"_s), 1);
    EXPECT_EQ(card(u"A1"_s).integer(u"FIRMA_KODU"), a);
}

TEST_F(AccountCardTest, NewCardDefaultsAutomaticCodeAndQuickEntry)
{
    addCard(u"K1"_s);
    addCard(u"K2"_s);
    ScreenParameters p(accountCardParameterLayout());
    p.setValue(8, u"İZMİR"_s);
    p.setValue(10, u"SATICI"_s);
    p.setValue(16, u"100"_s);
    p.setValue(22, u"5"_s);
    RowValues row;
    run([&](db::UnitOfWork& uow) { row = startNewCard(uow, signedIn(), p); });
    EXPECT_GT(row.value(u"FIRMA_KODU"_s).toLongLong(), 0);
    EXPECT_EQ(row.text(u"CARIKOD"_s), u"103"_s); // 2 cards + 100 + 1
    EXPECT_EQ(row.text(u"IL"_s), u"İZMİR"_s);
    EXPECT_EQ(row.text(u"MUSTERITIPI"_s), u"SATICI"_s);
    EXPECT_EQ(row.number(u"ISKONTOORANI"_s), 5.0);
    EXPECT_EQ(row.text(u"HESAPPARABIRIMI"_s), u"TL"_s);
    EXPECT_EQ(row.text(u"CHESAPTURU"_s), u"ACIK"_s);
    EXPECT_EQ(row.text(u"SATISFIYATITURU"_s), u"SATISFIYATI1"_s);
    EXPECT_EQ(row.text(u"CARIDURUMU"_s), u"AKTİF"_s);
    EXPECT_EQ(row.text(u"KAYITTURU"_s), u"CARI KART"_s);
    EXPECT_EQ(row.text(u"ULKE"_s), u"Türkiye"_s);
    EXPECT_EQ(row.text(u"SIRKETKODU"_s), kCompany);

    RowValues source(card(u"K1"_s));
    RowValues quick;
    run([&](db::UnitOfWork& uow) { quick = startNewCard(uow, signedIn(), p, source); });
    EXPECT_EQ(quick.text(u"CARIKOD"_s), u"K1"_s);
    EXPECT_EQ(quick.text(u"ILGILI"_s), u"AYŞE"_s);
    EXPECT_NE(quick.value(u"FIRMA_KODU"_s), source.value(u"FIRMA_KODU"_s));
    EXPECT_EQ(quick.value(u"KAYIT_TARIHI"_s).toDateTime().date(), QDate::currentDate());
}

TEST_F(AccountCardTest, CopyIntoAnotherCompanyTakesANewKeyAndSkipsAnExistingCode)
{
    ScreenParameters p(accountCardParameterLayout());
    p.setValue(17, kOtherCompany);
    p.setValue(18, u"1"_s);
    p.setValue(19, kCompany);
    const SignInContext ctx = signedIn();
    addCard(u"M2"_s, u"ORADA VAR"_s, kOtherCompany);

    for (const QString& code : {u"M1"_s, u"M2"_s}) {
        RowValues row;
        SavedCard saved;
        run([&](db::UnitOfWork& uow) {
            row = startNewCard(uow, ctx, p);
            row.set(u"CARIKOD"_s, code);
            row.set(u"FIRMA_ADI"_s, u"AYNA"_s);
            saved = saveCard(uow, ctx, p, row, true);
        });
        EXPECT_EQ(saved.mirror, code == u"M1"_s ? MirrorResult::Copied : MirrorResult::CodeExists);
    }
    EXPECT_EQ(count(u"FIRMALAR"_s, u"CARIKOD = 'M1'"_s), 2);
    EXPECT_NE(card(u"M1"_s).integer(u"FIRMA_KODU"), card(u"M1"_s, kOtherCompany).integer(u"FIRMA_KODU"));
    EXPECT_EQ(card(u"M2"_s, kOtherCompany).text(u"FIRMA_ADI"), u"ORADA VAR"_s);
}

TEST_F(AccountCardTest, NextCodeCountsTheCodesContainingTheText)
{
    for (const QString& c : {u"M1"_s, u"M2"_s, u"AM"_s, u"XMX"_s, u"M%"_s, u"Q"_s})
        addCard(c);
    addCard(u"M9"_s, u"BAŞKA"_s, kOtherCompany);
    run([&](db::UnitOfWork& uow) {
        EXPECT_EQ(nextAccountCode(uow, kCompany, u"M"_s), u"M6"_s);
        EXPECT_EQ(nextAccountCode(uow, kCompany, u"%"_s), u"%2"_s); // a typed "%" matches itself
        EXPECT_EQ(nextAccountCode(uow, kCompany, u"\"'"_s), u"\"'1"_s);
    });
}

TEST_F(AccountCardTest, CodeChangeRenamesEveryTableOfTheCompanyOnly)
{
    const qint64 key = addCard(u"C1"_s);
    addCard(u"C1"_s, u"DİĞER ŞİRKET"_s, kOtherCompany);
    addCard(u"C3"_s);
    struct Spot {
        QString table;
        QString column;
    };
    const std::vector<Spot> spots = {{u"CARI_HAREKET"_s, u"CARIKOD"_s},     {u"FATURA"_s, u"CARIKOD"_s},
                                     {u"IRSALIYE"_s, u"CARIKOD"_s},         {u"BANKA"_s, u"CARIKOD"_s},
                                     {u"KASA"_s, u"CARIKOD"_s},             {u"FATURAHAREKETI"_s, u"CARIKOD"_s},
                                     {u"IRSALIYEHAREKETI"_s, u"CARIKOD"_s}, {u"STOKHAREKETI"_s, u"CARIKODU"_s},
                                     {u"SENETLER"_s, u"GIRISCARIKODU"_s},   {u"CEKLER"_s, u"GIRISCARIKODU"_s},
                                     {u"SENETLER"_s, u"CIKISCARIKODU"_s},   {u"CEKLER"_s, u"CIKISCARIKODU"_s}};
    run([&](db::UnitOfWork& uow) {
        for (const Spot& s : spots)
            for (const QString& company : {kCompany, kOtherCompany})
                uow.execute(u"insert into %1 (%2, SIRKETKODU, %3) values (?, ?, 'C1')"_s.arg(s.table, keyColumnOf(s.table), s.column),
                            {uow.nextKey(RecordNumbering::generatorOf(s.table)), company});
    });
    EXPECT_EQ(refusalOf([&](auto& uow) { changeAccountCode(uow, kCompany, key, u"C1"_s, u"C3"_s); }), cardtexts::kChangedCodeTaken);
    EXPECT_EQ(refusalOf([&](auto& uow) { changeAccountCode(uow, kCompany, key, u"C1"_s, u" "_s); }), cardtexts::kCodeChangeEmpty);
    EXPECT_EQ(refusalOf([&](auto& uow) { changeAccountCode(uow, kCompany, key, u"C1"_s, u"ÇOK UZUN KOD"_s); }), cardtexts::kCodeTooLong);
    run([&](db::UnitOfWork& uow) {
        EXPECT_TRUE(accountInUse(uow, kCompany, u"C1"_s));
        changeAccountCode(uow, kCompany, key, u"C1"_s, u"C2"_s);
    });
    for (const Spot& s : spots) {
        EXPECT_EQ(count(s.table, u"SIRKETKODU = ? and %1 = 'C2'"_s.arg(s.column), {kCompany}), 1) << s.table.toStdString();
        EXPECT_EQ(count(s.table, u"SIRKETKODU = ? and %1 = 'C1'"_s.arg(s.column), {kOtherCompany}), 1) << s.table.toStdString();
    }
    EXPECT_EQ(card(u"C2"_s).integer(u"FIRMA_KODU"), key);
    EXPECT_EQ(card(u"C1"_s, kOtherCompany).text(u"FIRMA_ADI"), u"DİĞER ŞİRKET"_s);
    run([&](db::UnitOfWork& uow) {
        propagateTitle(uow, kCompany, u"C2"_s, u"YENİ ÜNVAN"_s);
        propagateContact(uow, kCompany, u"C2"_s, u"MEHMET"_s);
    });
    EXPECT_EQ(count(u"CEKLER"_s, u"CIKISCARIUNVAN = 'YENİ ÜNVAN'"_s), 1);
    EXPECT_EQ(count(u"STOKHAREKETI"_s, u"FIRMAADI = 'YENİ ÜNVAN'"_s), 1);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIUNVAN = 'YENİ ÜNVAN' and OZELKOD2 = 'MEHMET'"_s), 1);
    // A card that is referred to is not deleted; a card nothing refers to is.
    EXPECT_EQ(refusalOf([&](auto& uow) { deleteCard(uow, kCompany, key); }), cardtexts::kCardInUse);
    const qint64 unused = addCard(u"C9"_s);
    run([&](db::UnitOfWork& uow) { deleteCard(uow, kCompany, unused); });
    EXPECT_EQ(count(u"FIRMALAR"_s, u"CARIKOD = 'C9'"_s), 0);
}

TEST_F(AccountCardTest, ClosingSettlesTheCardWithPositiveCashAmounts)
{
    struct Case {
        QString code;
        double debit;
        double credit;
        bool cash;
        QString cashType;
        QString movementSide; // the side the closing movement writes
        bool staff = false;
    };
    const std::vector<Case> cases = {
        {u"VB"_s, 120, 20, false, QString(), u"ALACAK"_s},
        {u"VA"_s, 20, 120, false, QString(), u"BORC"_s},
        {u"KB"_s, 120, 20, true, u"Gelir"_s, u"ALACAK"_s},
        {u"KA"_s, 20, 120, true, u"Gider"_s, u"BORC"_s},
        // A staff card is left out of the card's own refresh: the closing reads its balance and
        // the card then stores the balance of all its currencies (the USD row stays open).
        {u"PV"_s, 120, 20, false, QString(), u"ALACAK"_s, true},
        {u"PK"_s, 20, 120, true, u"Gider"_s, u"BORC"_s, true},
    };
    const SignInContext ctx = signedIn();
    for (const Case& c : cases) {
        const qint64 key = addCard(c.code, u"ALİ VELİ"_s, kCompany, u"TL"_s, c.staff ? u"PERSONEL"_s : u"CARI KART"_s);
        addMovement(c.code, c.debit, 0);
        addMovement(c.code, 0, c.credit);
        addMovement(c.code, 999, 0, u"C.Hareket"_s, u"USD"_s); // another currency stays open
        // A stale stored balance does not matter: closing refreshes first.
        run([&](db::UnitOfWork& uow) { uow.execute(u"update FIRMALAR set BAKIYE = 1, DURUM = 'B' where CARIKOD = ?"_s, {c.code}); });
        std::optional<CardBalance> after;
        run([&](db::UnitOfWork& uow) {
            after = c.cash ? closeBalanceByCash(uow, ctx, key, u"TL"_s) : closeBalanceByVoucher(uow, ctx, key, u"TL"_s);
        });
        ASSERT_TRUE(after) << c.code.toStdString();
        const double stored = c.staff ? 999.0 : 0.0;
        EXPECT_EQ(after->balance.balance, stored) << c.code.toStdString();
        EXPECT_EQ(card(c.code).text(u"DURUM"), c.staff ? u"B"_s : u"S"_s);
        EXPECT_EQ(card(c.code).number(u"BAKIYE"), stored);
        const QString kind = c.cash ? u"KASA"_s : u"CH"_s;
        const QString type = c.cash ? u"Nakit"_s : u"C.Hareket"_s;
        EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIKOD = ? and EVRAKCINSI = ? and ISLEMTURU = ? and %1 = 100"_s.arg(c.movementSide),
                        {c.code, kind, type}),
                  1)
            << c.code.toStdString();
        if (c.cash) {
            EXPECT_EQ(count(u"KASA"_s, u"CARIKOD = ? and ISLEMTURU = ? and TUTAR = 100 and GELIR + GIDER = 100 and EVRAKTURU = 'KASA'"_s,
                            {c.code, c.cashType}),
                      1);
            const db::Row cash = db().read(u"select KAYITNO, EVRAKNO, OZELKOD1 from KASA where CARIKOD = ?"_s, {c.code}).at(0);
            EXPECT_EQ(cash.text(u"EVRAKNO"), QString::number(cash.integer(u"KAYITNO")));
            EXPECT_EQ(cash.text(u"OZELKOD1"), u"AYŞE"_s);
            // Posted as the cash box posts a row: the book check finds the pair as it expects.
            run([&](db::UnitOfWork& uow) { EXPECT_TRUE(admin::checkCash(uow, kCompany).empty()) << c.code.toStdString(); });
            EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIKOD = ? and EVRAKNO = ? and EVRAKKAYITNO = ?"_s,
                            {c.code, u"K-%1"_s.arg(cash.integer(u"KAYITNO")), cash.integer(u"KAYITNO")}),
                      1);
        }
        // Nothing more to close.
        run([&](db::UnitOfWork& uow) { EXPECT_FALSE(closeBalanceByVoucher(uow, ctx, key, u"TL"_s)); });
    }
}

TEST_F(AccountCardTest, OpeningBalanceNeedsASavedCardAndRefreshesIt)
{
    const SignInContext ctx = signedIn();
    OpeningBalance in;
    in.amount = 250;
    in.debit = false;
    in.documentNo = u"D-1"_s;
    in.description = u"AÇILIŞ"_s;
    EXPECT_EQ(refusalOf([&](auto& uow) { enterOpeningBalance(uow, ctx, 987654, in, u"TL"_s); }), texts::kSaveFirst);
    EXPECT_EQ(count(u"CARI_HAREKET"_s), 0);

    const qint64 key = addCard(u"O1"_s);
    OpeningBalance zero = in;
    zero.amount = 0;
    EXPECT_EQ(refusalOf([&](auto& uow) { enterOpeningBalance(uow, ctx, key, zero, u"TL"_s); }), cardtexts::kAmountEmpty);
    run([&](db::UnitOfWork& uow) { enterOpeningBalance(uow, ctx, key, in, u"TL"_s); });
    const db::Row m = db().read(u"select * from CARI_HAREKET where CARIKOD = 'O1'"_s).at(0);
    EXPECT_EQ(m.text(u"ISLEMTURU"), u"DEVİR"_s);
    EXPECT_EQ(m.text(u"EVRAKCINSI"), u"CH"_s);
    EXPECT_EQ(m.integer(u"EVRAKKAYITNO"), key);
    EXPECT_EQ(m.number(u"ALACAK"), 250.0);
    EXPECT_EQ(m.text(u"PARABIRIMI"), u"TL"_s);
    EXPECT_EQ(m.date(u"ISLEMTARIHI"), QDate::currentDate());
    EXPECT_EQ(card(u"O1"_s).number(u"BAKIYE"), -250.0);
    EXPECT_EQ(card(u"O1"_s).text(u"DURUM"), u"A"_s);

    // A staff card's balance follows the new movement too, in all its currencies, and its
    // unpaid-notes figure (the card's own refresh) is left as it is.
    const qint64 staff = addCard(u"O2"_s, u"ALİ VELİ"_s, kCompany, u"TL"_s, u"PERSONEL"_s);
    addMovement(u"O2"_s, 40, 0, u"C.Hareket"_s, u"USD"_s);
    run([&](db::UnitOfWork& uow) { uow.execute(u"update FIRMALAR set ODENMEMISEVRAKTUTARI = 7 where CARIKOD = 'O2'"_s); });
    run([&](db::UnitOfWork& uow) { enterOpeningBalance(uow, ctx, staff, in, u"TL"_s); });
    EXPECT_EQ(card(u"O2"_s).number(u"BAKIYE"), -210.0);
    EXPECT_EQ(card(u"O2"_s).text(u"DURUM"), u"A"_s);
    EXPECT_EQ(card(u"O2"_s).number(u"ODENMEMISEVRAKTUTARI"), 7.0);
}

TEST_F(AccountCardTest, AlertsForDueNotesChequesAndReminders)
{
    addCard(u"W1"_s);
    run([&](db::UnitOfWork& uow) {
        AccountAlerts a = accountAlerts(uow, kCompany, u"W1"_s, QDate::currentDate());
        EXPECT_FALSE(a.any());
        const QDateTime todayNoon = QDate::currentDate().startOfDay().addSecs(12 * 3600);
        uow.execute(u"insert into SENETLER (KAYITNO, SIRKETKODU, GIRISCARIKODU, TARIHI, ODEMEDURUMU) values (?, ?, 'W1', ?, 'PORTFÖY')"_s,
                    {uow.nextKey(u"AUTOINCSENETLER"_s), kCompany, todayNoon});
        uow.execute(u"insert into CEKLER (KAYITNO, SIRKETKODU, GIRISCARIKODU, TARIHI, ODEMEDURUMU) values (?, ?, 'W1', ?, 'PORTFÖY')"_s,
                    {uow.nextKey(u"AUTOINCCEKLER"_s), kCompany, QDate::currentDate().addDays(3).startOfDay()});
        uow.execute(u"insert into ACIKLAMALAR (KAYITNO, SIRKETKODU, CARIKODU, TARIH2, UYARSINMI) values (?, ?, 'W1', ?, 'EVET')"_s,
                    {uow.nextKey(u"AUTOINCACIKLAMALAR"_s), kOtherCompany, todayNoon});
        a = accountAlerts(uow, kCompany, u"W1"_s, QDate::currentDate());
        EXPECT_TRUE(a.dueNote);
        EXPECT_FALSE(a.dueCheque);  // due in three days
        EXPECT_FALSE(a.dueReminder); // of the other company
    });
}
