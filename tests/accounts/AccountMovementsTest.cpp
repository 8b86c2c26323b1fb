// The account movement rules on a real database: which types the movement screen enters and
// with which refusals, the running balance, the transfer pair, the list with its order and
// range, the special-code arithmetic, the voucher texts and the addresses a card opens.
#include "AccountFixture.h"

#include "accounts/AccountMovements.h"
#include "accounts/ContactLinks.h"
#include "foundation/Refusal.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::accounts;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class AccountMovementsTest : public AccountFixture {
protected:
    QString refusalOf(const std::function<void(db::UnitOfWork&)>& body)
    {
        db::UnitOfWork uow(db());
        try {
            body(uow);
        } catch (const Refusal& r) {
            return r.message();
        }
        uow.commit();
        return {};
    }
};

} // namespace

TEST_F(AccountMovementsTest, OnlyManualTypesAreEnteredChangedAndDeletedHere)
{
    addCard(u"A1"_s);
    struct Case {
        QString type;
        bool allowed;
    };
    const std::vector<Case> cases = {{u"DEVİR"_s, true},  {u"C.Hareket"_s, true}, {u"VİRMAN"_s, true},
                                     {u"Fatura"_s, false}, {u"Nakit"_s, false},    {u"Devir"_s, false}};
    for (const Case& c : cases) {
        const qint64 key = addMovement(u"A1"_s, 10, 0, c.type);
        RowValues row;
        row.set(u"KAYITNO"_s, key);
        row.set(u"ISLEMTURU"_s, c.type);
        row.set(u"ACIKLAMA"_s, u"DÜZELTME"_s);
        const SignInContext ctx = signedIn();
        EXPECT_EQ(refusalOf([&](auto& uow) { saveMovement(uow, ctx, row, false); }), c.allowed ? QString() : movementtexts::kTypeNotHere);
        EXPECT_EQ(refusalOf([&](auto&) { checkMovementChange(c.type); }), c.allowed ? QString() : movementtexts::kChangeTypeNotHere);
        EXPECT_EQ(refusalOf([&](auto& uow) { deleteMovement(uow, kCompany, key); }),
                  c.allowed ? QString() : movementtexts::kDeleteTypeNotHere);
        EXPECT_EQ(count(u"CARI_HAREKET"_s, u"KAYITNO = ?"_s, {key}), c.allowed ? 0 : 1) << c.type.toStdString();
    }
    // A form that says "C.Hareket" does not let an invoice row through.
    const qint64 invoiceRow = addMovement(u"A1"_s, 10, 0, u"Fatura"_s);
    RowValues disguised;
    disguised.set(u"KAYITNO"_s, invoiceRow);
    disguised.set(u"ISLEMTURU"_s, u"C.Hareket"_s);
    EXPECT_EQ(refusalOf([&](auto& uow) { saveMovement(uow, signedIn(), disguised, false); }), movementtexts::kChangeTypeNotHere);

    // A new row needs a currency, an account, a date and a type, in that order.
    RowValues fresh;
    db::UnitOfWork uow(db());
    fresh = startMovement(uow, signedIn(), ScreenParameters(movementParameterLayout()), u"A1"_s, u"ALİ VELİ"_s);
    uow.commit();
    EXPECT_EQ(fresh.text(u"ISLEMTURU"_s), u"C.Hareket"_s);
    EXPECT_EQ(fresh.text(u"PARABIRIMI"_s), u"TL"_s);
    EXPECT_EQ(fresh.text(u"OZELKOD1"_s), u"0"_s);
    const std::vector<std::pair<QString, QString>> missing = {{u"PARABIRIMI"_s, movementtexts::kCurrencyEmpty},
                                                              {u"CARIKOD"_s, movementtexts::kAccountEmpty},
                                                              {u"ISLEMTARIHI"_s, movementtexts::kDateEmpty},
                                                              {u"ISLEMTURU"_s, movementtexts::kTypeEmpty}};
    RowValues partial = fresh;
    for (const auto& [column, text] : missing) {
        RowValues r = fresh;
        r.set(column, QVariant());
        EXPECT_EQ(refusalOf([&](auto& u) { checkMovementSave(r, true); }), text);
    }
    EXPECT_EQ(refusalOf([&](auto& u) { saveMovement(u, signedIn(), fresh, true); }), QString());
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"KAYITNO = ? and SIRKETKODU = ?"_s, {fresh.value(u"KAYITNO"_s), kCompany}), 1);
}

TEST_F(AccountMovementsTest, RunningBalanceOfTheListInListOrder)
{
    EXPECT_EQ(runningBalances({{100, 0}, {0, 30}, {0, 50}}), (std::vector<double>{100, 70, 20}));
    // Amounts of more digits than kuruş keep them; the list rounds only as it shows them.
    const std::vector<double> fine = runningBalances({{0.125, 0}, {0.0025, 0}, {0, 0.0025}});
    ASSERT_EQ(fine.size(), 3u);
    EXPECT_DOUBLE_EQ(fine[0], 0.125);
    EXPECT_DOUBLE_EQ(fine[1], 0.1275);
    EXPECT_DOUBLE_EQ(fine[2], 0.125);
    addCard(u"R1"_s);
    addMovement(u"R1"_s, 0, 50, u"C.Hareket"_s, u"TL"_s, QDate(2026, 3, 1));
    addMovement(u"R1"_s, 100, 0, u"C.Hareket"_s, u"TL"_s, QDate(2026, 1, 1));
    addMovement(u"R1"_s, 0, 30, u"C.Hareket"_s, u"TL"_s, QDate(2026, 2, 1));
    addMovement(u"R1"_s, 1000, 0, u"C.Hareket"_s, u"TL"_s, QDate(2026, 2, 1), kOtherCompany);

    MovementListFilter f;
    f.company = kCompany;
    f.account = u"R1"_s;
    f.running = true;
    const ListQuery q = movementList(f);
    std::vector<double> shown;
    for (const db::Row& r : db().read(q.sql + u" order by "_s + q.orderBy, q.params))
        shown.push_back(r.number(u"BAKIYE"));
    EXPECT_EQ(shown, (std::vector<double>{100, 70, 20}));
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"BAKIYE is not null"_s), 0); // listing writes nothing

    int written = 0;
    {
        db::UnitOfWork uow(db());
        written = storeRunningBalances(uow, f);
        uow.commit();
    }
    EXPECT_EQ(written, 3);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIKOD = 'R1' and SIRKETKODU = ? and ((ISLEMTARIHI < '2026-01-02' and BAKIYE = 100) or "
                                        "(ISLEMTARIHI >= '2026-03-01' and BAKIYE = 20))"_s,
                    {kCompany}),
              2);
    EXPECT_EQ(card(u"R1"_s).number(u"BAKIYE"), 20.0);
    {
        db::UnitOfWork uow(db());
        EXPECT_EQ(storeRunningBalances(uow, f), 0); // nothing changed, nothing written again
    }

    // A date range lists whole days; the running balance starts at the first listed row.
    f.from = QDate(2026, 2, 1);
    f.to = QDate(2026, 2, 1);
    const ListQuery ranged = movementList(f);
    const std::vector<db::Row> rows = db().read(ranged.sql + u" order by "_s + ranged.orderBy, ranged.params);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number(u"BAKIYE"), -30.0);

    f.orderColumn = u"BORC; drop table FIRMALAR"_s;
    EXPECT_THROW(movementList(f), db::DbError);
}

TEST_F(AccountMovementsTest, TransferWritesTheMirroredPairAndRefreshesBothCards)
{
    addCard(u"A"_s, u"KAYNAK"_s);
    addCard(u"B"_s, u"HEDEF"_s);
    addCard(u"E"_s, u"BOŞ"_s);
    addMovement(u"A"_s, 400, 0);
    const SignInContext ctx = signedIn();

    EXPECT_EQ(refusalOf([&](auto& uow) { startTransfer(uow, ctx, u"E"_s); }), movementtexts::kTransferNoMovements);
    RowValues target;
    {
        db::UnitOfWork uow(db());
        target = startTransfer(uow, ctx, u"A"_s);
        uow.commit();
    }
    EXPECT_EQ(target.text(u"ACIKLAMA"_s), u"VİRMAN"_s);
    EXPECT_EQ(refusalOf([&](auto& uow) { transfer(uow, ctx, u"A"_s, u"KAYNAK"_s, target); }), movementtexts::kTransferTargetEmpty);
    target.set(u"CARIKOD"_s, u"B"_s);
    target.set(u"CARIUNVAN"_s, u"HEDEF"_s);
    target.set(u"EVRAKNO"_s, u"V-1"_s);
    EXPECT_EQ(refusalOf([&](auto& uow) { transfer(uow, ctx, u"A"_s, u"KAYNAK"_s, target); }), movementtexts::kTransferAmountEmpty);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"EVRAKCINSI = 'VRMN'"_s), 0);

    target.set(u"BORC"_s, 250.0);
    TransferRows rows;
    {
        db::UnitOfWork uow(db());
        rows = transfer(uow, ctx, u"A"_s, u"KAYNAK"_s, target);
        uow.commit();
    }
    const db::Row b = db().read(u"select * from CARI_HAREKET where KAYITNO = ?"_s, {rows.targetKey}).at(0);
    const db::Row a = db().read(u"select * from CARI_HAREKET where KAYITNO = ?"_s, {rows.sourceKey}).at(0);
    EXPECT_EQ(b.text(u"CARIKOD"), u"B"_s);
    EXPECT_EQ(b.number(u"BORC"), 250.0);
    EXPECT_EQ(b.number(u"ALACAK"), 0.0);
    EXPECT_EQ(b.text(u"OZELKOD1"), u"A"_s);
    EXPECT_EQ(a.text(u"CARIKOD"), u"A"_s);
    EXPECT_EQ(a.number(u"BORC"), 0.0);
    EXPECT_EQ(a.number(u"ALACAK"), 250.0);
    EXPECT_EQ(a.text(u"OZELKOD1"), u"B"_s);
    EXPECT_EQ(a.text(u"CARIUNVAN"), u"KAYNAK"_s);
    for (const db::Row* r : {&a, &b}) {
        EXPECT_EQ(r->text(u"EVRAKCINSI"), u"VRMN"_s);
        EXPECT_EQ(r->text(u"ISLEMTURU"), u"VİRMAN"_s);
        EXPECT_EQ(r->text(u"EVRAKNO"), u"V-1"_s);
        EXPECT_EQ(r->text(u"SIRKETKODU"), kCompany);
    }
    EXPECT_EQ(card(u"A"_s).number(u"BAKIYE"), 150.0);
    EXPECT_EQ(card(u"B"_s).number(u"BAKIYE"), 250.0);
    EXPECT_EQ(card(u"B"_s).text(u"DURUM"), u"B"_s);
}

TEST_F(AccountMovementsTest, SpecialCodeArithmetic)
{
    struct Case {
        QString op;
        QString a;
        QString b;
        std::optional<double> result;
    };
    const std::vector<Case> cases = {{u"ÇARP"_s, u"3"_s, u"12.5"_s, 37.5},  {u"BÖL"_s, u"10"_s, u"4"_s, 2.5},
                                     {u"ÇIKAR"_s, u"10"_s, u"4"_s, 6.0},    {u"TOPLA"_s, u"10"_s, u"4,5"_s, 14.5},
                                     {u"BÖL"_s, u"10"_s, u"0"_s, std::nullopt}, {u"YOK"_s, u"1"_s, u"2"_s, std::nullopt},
                                     {u"ÇARP"_s, u"ABC"_s, u"2"_s, std::nullopt},
                                     // every digit kept: the form rounds only as it shows the amount
                                     {u"ÇARP"_s, u"3"_s, u"0,3335"_s, 3 * 0.3335}, {u"BÖL"_s, u"10"_s, u"3"_s, 10.0 / 3}};
    for (const Case& c : cases)
        EXPECT_EQ(specialCodeArithmetic(c.op, c.a, c.b), c.result) << c.op.toStdString() << " " << c.a.toStdString();
}

TEST_F(AccountMovementsTest, SourceScreenVoucherAndContactLinks)
{
    addCard(u"S1"_s);
    const qint64 ftr = addMovement(u"S1"_s, 1234.56, 0, u"Fatura"_s, u"TL"_s, QDate(2026, 1, 1), kCompany, u"FTR"_s);
    const qint64 irs = addMovement(u"S1"_s, 5, 0, u"Fatura"_s, u"TL"_s, QDate(2026, 1, 1), kCompany, u"IRSLY"_s);
    const qint64 vr = addMovement(u"S1"_s, 0, 12.05, u"VİRMAN"_s, u"TL"_s, QDate(2026, 1, 1), kCompany, u"VRMN"_s);
    const auto row = [&](qint64 key) { return db().read(u"select * from CARI_HAREKET where KAYITNO = ?"_s, {key}).at(0); };

    const std::optional<SourceScreen> s = sourceScreenOf(row(ftr));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->module, u"fatura"_s);
    EXPECT_EQ(s->key, 1);
    EXPECT_EQ(s->account, u"S1"_s);
    EXPECT_EQ(sourceScreenOf(row(irs))->module, u"irsaliye"_s);
    EXPECT_FALSE(sourceScreenOf(row(vr)));

    const VoucherFields debit = voucherFields(row(ftr), u"İZMİR"_s);
    EXPECT_EQ(debit.amountInWords, u"BinIkiYüzOtuzDört TL  ElliAlti  Ykr"_s);
    EXPECT_EQ(debit.title, u"BORC DEKONTU"_s);
    EXPECT_EQ(debit.companyLine, u" --  İZMİR"_s);
    const VoucherFields credit = voucherFields(row(vr), QString());
    EXPECT_EQ(credit.amountInWords, u"OnIki TL  Bes  Ykr"_s);
    EXPECT_EQ(credit.title, u"ALACAK DEKONTU"_s);

    struct Link {
        QString text;
        QString url; // empty: not opened
    };
    for (const Link& l : std::vector<Link>{{u"ali@ornek.com.tr"_s, u"mailto:ali@ornek.com.tr"_s},
                                           {u"mailto:ali@ornek.com"_s, u"mailto:ali@ornek.com"_s},
                                           {u"ali@ornek"_s, QString()},
                                           {u"a@b.com?attach=/etc/passwd"_s, QString()},
                                           {u"C:\\Windows\\calc.exe"_s, QString()}})
        EXPECT_EQ(mailLink(l.text) ? mailLink(l.text)->toString() : QString(), l.url) << l.text.toStdString();
    for (const Link& l : std::vector<Link>{{u"www.ornek.com"_s, u"http://www.ornek.com"_s},
                                           {u"https://ornek.com/a"_s, u"https://ornek.com/a"_s},
                                           {u"ornek.com:8080"_s, u"http://ornek.com:8080"_s},
                                           {u"file:///etc/passwd"_s, QString()},
                                           {u"javascript:alert(1)"_s, QString()},
                                           {u"C:\\Windows\\calc.exe"_s, QString()},
                                           {u"/usr/bin/xterm"_s, QString()},
                                           {QString(), QString()}})
        EXPECT_EQ(webLink(l.text) ? webLink(l.text)->toString() : QString(), l.url) << l.text.toStdString();
}
