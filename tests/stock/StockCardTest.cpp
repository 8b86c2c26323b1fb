#include "StockFixtures.h"

#include "foundation/Refusal.h"
#include "foundation/ScreenParameters.h"
#include "stock/StockCard.h"
#include "stock/StockPicture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

using namespace prg;
using namespace prg::stock;
using namespace prg::test;

namespace {

class StockCardTest : public DatabaseTest {
protected:
    SignInContext context(const QString& company = kCompany) const
    {
        SignInContext c;
        c.companyCode = company;
        c.userCode = QStringLiteral("3");
        c.userName = QStringLiteral("PERGEL");
        return c;
    }

    RowValues fullCard(const QString& code, double opening = 0)
    {
        RowValues card = newCardDefaults(ScreenParameters());
        card.set(QStringLiteral("STOKNO"), code);
        card.set(QStringLiteral("MALZEMEADI"), QStringLiteral("VIDA ") + code);
        card.set(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
        card.set(QStringLiteral("BIRIMCARPANI"), 1.0);
        card.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
        card.set(QStringLiteral("STOKACILISMIKTARI"), opening);
        return card;
    }

    // Runs `body` in a unit of work; returns the refusal's text, or "" when it went through.
    template <typename F>
    QString attempt(F body)
    {
        db::UnitOfWork uow(db());
        try {
            body(uow);
            uow.commit();
            return {};
        } catch (const Refusal& r) {
            return r.message();
        }
    }

    db::Row card(const QString& code, const QString& company = kCompany)
    {
        return db().read(QStringLiteral("select * from STOK where SIRKETKODU = ? and STOKNO = ?"), {company, code}).at(0);
    }
};

} // namespace

TEST_F(StockCardTest, NewCardChecksComeInOrderWithTheirField)
{
    struct Case { const char* cleared; const char* column; QString message; };
    // Each case empties one more field, from the last check to the first: the first check wins.
    const Case cases[] = {
        {"PARABIRIMI", "PARABIRIMI", QStringLiteral("Para Birimi Boş Olamaz.Lütfen Para Birimi Giriniz")},
        {"BIRIMCARPANI", "BIRIMCARPANI", QStringLiteral("Birim Carpanı Boş Olamaz.Lütfen Birim Carpanı Giriniz")},
        {"BIRIM", "BIRIM", QStringLiteral("Birim Boş Olamaz.Lütfen Birim Giriniz")},
        {"MALZEMEADI", "MALZEMEADI", QStringLiteral("Malzeme Adı Boş Olamaz.Lütfen Malzeme Adı Giriniz")},
        {"STOKNO", "STOKNO", QStringLiteral("Stok Kodu Boş Olamaz.Lütfen Stok Kodu Giriniz")},
    };
    RowValues c = fullCard(QStringLiteral("A1"));
    EXPECT_FALSE(newCardProblem(c));
    for (const Case& k : cases) {
        c.set(QString::fromLatin1(k.cleared), k.cleared == std::string("BIRIMCARPANI") ? QVariant() : QVariant(QStringLiteral("  ")));
        const std::optional<CardProblem> p = newCardProblem(c);
        ASSERT_TRUE(p) << k.cleared;
        EXPECT_EQ(p->column, QString::fromLatin1(k.column));
        EXPECT_EQ(p->message, k.message);
    }
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { saveCard(u, context(), ScreenParameters(), c, true); }),
              QStringLiteral("Stok Kodu Boş Olamaz.Lütfen Stok Kodu Giriniz"));
    EXPECT_EQ(count(QStringLiteral("STOK")), 0);
}

TEST_F(StockCardTest, ADuplicateCodeIsRefusedInTheCompanyAndAcceptedInTheOther)
{
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { saveCard(u, context(), ScreenParameters(), fullCard(QStringLiteral("AB1")), true); }),
              QString());
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { saveCard(u, context(), ScreenParameters(), fullCard(QStringLiteral("AB1")), true); }),
              QStringLiteral("Bu  Kod ile Kayıtlı Stok Kart Var. Lütfen Farklı Bir Stok Kodu Kullanınız"));
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) {
                  saveCard(u, context(kOtherCompany), ScreenParameters(), fullCard(QStringLiteral("AB1")), true);
              }),
              QString());
    EXPECT_EQ(count(QStringLiteral("STOK"), QStringLiteral("STOKNO = 'AB1'")), 2);
}

TEST_F(StockCardTest, AnOpeningQuantityIsTheRemainingQuantityOfANewCard)
{
    ASSERT_EQ(attempt([&](db::UnitOfWork& u) { saveCard(u, context(), ScreenParameters(), fullCard(QStringLiteral("K12"), 12), true); }),
              QString());
    const db::Row r = card(QStringLiteral("K12"));
    EXPECT_EQ(r.number(u"KALANSTOKMIKTARI"), 12);
    EXPECT_EQ(r.number(u"TOPLAMGIRISMIKTARI"), 0);
    EXPECT_EQ(r.number(u"TOPLAMCIKISMIKTARI"), 0);
    EXPECT_FALSE(r.isNull(u"TOPLAMGIRISMIKTARI"));
    EXPECT_EQ(r.dateTime(u"GUNCELLEMETARIHI").date(), QDate::currentDate());
}

TEST_F(StockCardTest, NewCardDefaultsComeFromTheParameters)
{
    ScreenParameters p;
    p.setValue(cardparam::Currency, QStringLiteral("USD"));
    p.setValue(cardparam::Unit, QStringLiteral("Kg"));
    p.setValue(cardparam::Vat, QStringLiteral("18"));
    p.setValue(cardparam::UnitMultiplier, QStringLiteral("1"));
    p.setValue(cardparam::MinQuantity, QStringLiteral("5"));
    p.setValue(cardparam::SpecialCode1, QStringLiteral("OK1"));
    const RowValues d = newCardDefaults(p);
    EXPECT_EQ(d.text(QStringLiteral("PARABIRIMI")), QStringLiteral("USD"));
    EXPECT_EQ(d.text(QStringLiteral("BIRIM")), QStringLiteral("Kg"));
    EXPECT_EQ(d.number(QStringLiteral("KDV")), 18);
    EXPECT_EQ(d.number(QStringLiteral("MINTUTAR")), 5);
    EXPECT_EQ(d.text(QStringLiteral("OZELKOD1")), QStringLiteral("OK1"));
    EXPECT_TRUE(d.value(QStringLiteral("MAXMIKTAR")).isNull());
    EXPECT_EQ(d.value(QStringLiteral("ALISFIYATI5")), QVariant(0.0));
    // Quick entry copies the current card's sixteen values and zeroes the prices.
    RowValues current = fullCard(QStringLiteral("Q1"));
    current.set(QStringLiteral("SATISFIYATI1"), 9.5);
    current.set(QStringLiteral("BARKODKODU"), QStringLiteral("869"));
    const RowValues q = quickEntryValues(current);
    EXPECT_EQ(q.text(QStringLiteral("STOKNO")), QStringLiteral("Q1"));
    EXPECT_EQ(q.number(QStringLiteral("SATISFIYATI1")), 0);
    EXPECT_FALSE(q.contains(QStringLiteral("BARKODKODU")));
}

TEST_F(StockCardTest, ANewCardIsCopiedIntoTheOtherCompanyWithItsOwnKeyUnlessTheCodeIsThere)
{
    ScreenParameters p;
    p.setValue(cardparam::MirrorOn, QStringLiteral("1"));
    p.setValue(cardparam::MirrorTarget, kOtherCompany);
    p.setValue(cardparam::MirrorSource, kCompany);
    addCard(db(), kOtherCompany, QStringLiteral("THERE"), QStringLiteral("ONLY THERE"));
    ASSERT_EQ(attempt([&](db::UnitOfWork& u) { saveCard(u, context(), p, fullCard(QStringLiteral("NEW"), 7), true); }), QString());
    ASSERT_EQ(attempt([&](db::UnitOfWork& u) { saveCard(u, context(), p, fullCard(QStringLiteral("THERE"), 3), true); }), QString());
    const db::Row mine = card(QStringLiteral("NEW"));
    const db::Row copy = card(QStringLiteral("NEW"), kOtherCompany);
    EXPECT_NE(mine.integer(u"KAYIT_NO"), copy.integer(u"KAYIT_NO"));
    EXPECT_EQ(copy.number(u"STOKACILISMIKTARI"), 7);
    EXPECT_EQ(copy.number(u"KALANSTOKMIKTARI"), 7);
    EXPECT_EQ(copy.text(u"MALZEMEADI"), QStringLiteral("VIDA NEW"));
    EXPECT_EQ(card(QStringLiteral("THERE"), kOtherCompany).text(u"MALZEMEADI"), QStringLiteral("ONLY THERE"));
    EXPECT_EQ(count(QStringLiteral("STOK"), QStringLiteral("STOKNO = 'THERE'")), 2);
    // From the other company (parameter 14 names this one) nothing is copied back.
    ASSERT_EQ(attempt([&](db::UnitOfWork& u) { saveCard(u, context(kOtherCompany), p, fullCard(QStringLiteral("BACK")), true); }),
              QString());
    EXPECT_EQ(count(QStringLiteral("STOK"), QStringLiteral("STOKNO = 'BACK'")), 1);
}

TEST_F(StockCardTest, ACodeChangeRenamesTheCompanysRowsSerialsIncludedAndNothingElse)
{
    const qint64 key = addCard(db(), kCompany, QStringLiteral("OLD"));
    addCard(db(), kCompany, QStringLiteral("TAKEN"));
    addCard(db(), kOtherCompany, QStringLiteral("OLD"));
    for (const QString& company : {kCompany, kOtherCompany}) {
        addMovement(db(), company, QStringLiteral("OLD"), kReceipt, 5);
        addLine(db(), QStringLiteral("FATURAHAREKETI"), company, QStringLiteral("OLD"));
        addLine(db(), QStringLiteral("IRSALIYEHAREKETI"), company, QStringLiteral("OLD"));
        addSerial(db(), company, QStringLiteral("OLD"));
    }
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { changeItemCode(u, kCompany, key, QStringLiteral("OLD"), QStringLiteral("OLD")); }),
              QStringLiteral("Bu  Kod ile Kayıtlı Stok Kart Var. Stok Kodu Değiştirirken Lütfen Farklı Bir Stok Kod Kullanınız"));
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { changeItemCode(u, kCompany, key, QStringLiteral("OLD"), QStringLiteral("TAKEN")); }),
              QStringLiteral("Bu  Kod ile Kayıtlı Stok Kart Var. Stok Kodu Değiştirirken Lütfen Farklı Bir Stok Kod Kullanınız"));
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { changeItemCode(u, kCompany, key, QStringLiteral("OLD"), QString()); }),
              QStringLiteral("Stok Kod Boş Olamaz"));
    ASSERT_EQ(attempt([&](db::UnitOfWork& u) { changeItemCode(u, kCompany, key, QStringLiteral("OLD"), QStringLiteral("NEW")); }),
              QString());
    struct Where { const char* table; const char* column; };
    for (const Where& w : {Where{"STOK", "STOKNO"}, Where{"STOKHAREKETI", "STOKNO"}, Where{"FATURAHAREKETI", "STOKKODU"},
                           Where{"IRSALIYEHAREKETI", "STOKKODU"}, Where{"SERINOLAR", "STOKNO"}}) {
        const QString t = QString::fromLatin1(w.table), c = QString::fromLatin1(w.column);
        EXPECT_EQ(count(t, QStringLiteral("SIRKETKODU = 'SISTEM' and %1 = 'NEW'").arg(c)), 1) << w.table;
        EXPECT_EQ(count(t, QStringLiteral("SIRKETKODU = 'SISTEM' and %1 = 'OLD'").arg(c)), 0) << w.table;
        EXPECT_EQ(count(t, QStringLiteral("SIRKETKODU = 'DIGER' and %1 = 'OLD'").arg(c)), 1) << w.table;
    }
}

TEST_F(StockCardTest, ChangingAValueInAllMovementsWritesEachTableByItsOwnColumn)
{
    addCard(db(), kCompany, QStringLiteral("P1"));
    for (const QString& company : {kCompany, kOtherCompany}) {
        addMovement(db(), company, QStringLiteral("P1"), kIssue, 1);
        addLine(db(), QStringLiteral("FATURAHAREKETI"), company, QStringLiteral("P1"));
        addLine(db(), QStringLiteral("IRSALIYEHAREKETI"), company, QStringLiteral("P1"));
    }
    struct Case { CardField field; QVariant value; const char* movement; const char* line; };
    const Case cases[] = {
        {CardField::Brand, QStringLiteral("ACME"), "MARKA", "MARKA"},
        {CardField::GroupCode, QStringLiteral("GRP"), "GRUPKODU", "GRUPKODU"},
        {CardField::Producer, QStringLiteral("URT"), "URETICI", "URETICI"},
        {CardField::Name, QStringLiteral("YENİ AD"), "MALZEMEADI", "STOKADI"},
        {CardField::Currency, QStringLiteral("USD"), "PARABIRIMI", "PARABIRIMI"},
        {CardField::Vat, 8.0, "KDVORANI", "KDVORANI"},
        {CardField::Unit, QStringLiteral("Kg"), nullptr, "BIRIM"},
    };
    ASSERT_EQ(propagationItems().size(), std::size(cases));
    for (const Case& c : cases) {
        ASSERT_EQ(attempt([&](db::UnitOfWork& u) { propagateCardField(u, kCompany, QStringLiteral("P1"), c.field, c.value); }), QString());
        const auto valueIn = [&](const QString& table, const QString& column, const QString& company, const QString& codeColumn) {
            return db().read(QStringLiteral("select %1 from %2 where SIRKETKODU = ? and %3 = 'P1'").arg(column, table, codeColumn), {company})
                .at(0)
                .at(0);
        };
        const QString line = QString::fromLatin1(c.line);
        for (const char* table : {"FATURAHAREKETI", "IRSALIYEHAREKETI"}) {
            EXPECT_EQ(valueIn(QString::fromLatin1(table), line, kCompany, QStringLiteral("STOKKODU")), c.value) << table << " " << c.line;
            EXPECT_TRUE(valueIn(QString::fromLatin1(table), line, kOtherCompany, QStringLiteral("STOKKODU")).isNull()) << table;
        }
        if (c.movement) {
            EXPECT_EQ(valueIn(QStringLiteral("STOKHAREKETI"), QString::fromLatin1(c.movement), kCompany, QStringLiteral("STOKNO")), c.value)
                << c.movement;
            EXPECT_TRUE(valueIn(QStringLiteral("STOKHAREKETI"), QString::fromLatin1(c.movement), kOtherCompany, QStringLiteral("STOKNO")).isNull());
        }
    }
    // Texts pass the program's quoting rule: an apostrophe becomes a back-tick.
    ASSERT_EQ(attempt([&](db::UnitOfWork& u) { propagateCardField(u, kCompany, QStringLiteral("P1"), CardField::Brand, QStringLiteral("O'NEIL ")); }),
              QString());
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("MARKA = 'O`NEIL'")), 1);
}

TEST_F(StockCardTest, AMovementRowIsDeletedOnlyWithTheManagerCodeAndTheItemIsRecomputed)
{
    addCard(db(), kCompany, QStringLiteral("M1"), {}, [] {
        RowValues r;
        r.set(QStringLiteral("STOKACILISMIKTARI"), 2.0);
        return r;
    }());
    addMovement(db(), kCompany, QStringLiteral("M1"), kReceipt, 10);
    const qint64 issue = addMovement(db(), kCompany, QStringLiteral("M1"), kIssue, 4);
    const ActionFlags all = ActionFlags::allGranted();
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { deleteMovementRow(u, kCompany, all, false, issue); }), texts::kNotAuthorised);
    const ActionFlags noSpecial2 = ActionFlags::fromTexts({QStringLiteral("E"), QStringLiteral("E"), QStringLiteral("E"), QStringLiteral("E"),
                                                          QStringLiteral("E"), QStringLiteral("E"), QStringLiteral("E"), QStringLiteral("H")});
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { deleteMovementRow(u, kCompany, noSpecial2, true, issue); }), texts::kNotAuthorised);
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI")), 2);
    // A row of another company is not touched even with the code.
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { deleteMovementRow(u, kOtherCompany, all, true, issue); }), QString());
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI")), 2);
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { deleteMovementRow(u, kCompany, all, true, issue); }), QString());
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI")), 1);
    EXPECT_EQ(card(QStringLiteral("M1")).number(u"KALANSTOKMIKTARI"), 12);
    EXPECT_EQ(card(QStringLiteral("M1")).number(u"TOPLAMCIKISMIKTARI"), 0);
}

TEST_F(StockCardTest, TheProposedCodeCountsTheCodesThatHoldTheText)
{
    for (const char* code : {"AB1", "XAB2", "AB3", "ZZAB", "A-B"})
        addCard(db(), kCompany, QString::fromLatin1(code));
    addCard(db(), kOtherCompany, QStringLiteral("AB9"));
    db::UnitOfWork uow(db());
    EXPECT_EQ(proposeNextCode(uow, kCompany, QStringLiteral("AB")), QStringLiteral("AB5"));
    EXPECT_EQ(proposeNextCode(uow, kCompany, QStringLiteral("Q%")), QStringLiteral("Q%1"));
}

TEST_F(StockCardTest, ACardWithMovementsOrLinesIsNotDeleted)
{
    const qint64 moved = addCard(db(), kCompany, QStringLiteral("MOVED"));
    const qint64 invoiced = addCard(db(), kCompany, QStringLiteral("INV"));
    const qint64 shipped = addCard(db(), kCompany, QStringLiteral("SHIP"));
    const qint64 idle = addCard(db(), kCompany, QStringLiteral("IDLE"));
    addMovement(db(), kCompany, QStringLiteral("MOVED"), kReceipt, 1);
    addLine(db(), QStringLiteral("FATURAHAREKETI"), kCompany, QStringLiteral("INV"));
    addLine(db(), QStringLiteral("IRSALIYEHAREKETI"), kCompany, QStringLiteral("SHIP"));
    addMovement(db(), kOtherCompany, QStringLiteral("IDLE"), kReceipt, 1); // another company's rows do not count
    for (qint64 key : {moved, invoiced, shipped})
        EXPECT_EQ(attempt([&](db::UnitOfWork& u) { deleteCard(u, kCompany, key); }), kCardHasMovements);
    EXPECT_EQ(attempt([&](db::UnitOfWork& u) { deleteCard(u, kCompany, idle); }), QString());
    EXPECT_EQ(count(QStringLiteral("STOK")), 3);
}

TEST_F(StockCardTest, AWarehouseWithReceiptsOnlyStillShowsItsRemainder)
{
    addMovement(db(), kCompany, QStringLiteral("W1"), kReceipt, 5, [] { RowValues r; r.set(QStringLiteral("DEPOKODU"), QStringLiteral("D1")); return r; }());
    addMovement(db(), kCompany, QStringLiteral("W1"), kReceipt, 4);
    addMovement(db(), kCompany, QStringLiteral("W1"), kIssue, 1);
    const std::vector<db::Row> rows = db().read(warehouseQuery() + QStringLiteral(" order by 1"), warehouseParams(kCompany, QStringLiteral("W1")));
    ASSERT_EQ(rows.size(), 2u);
    double d1 = -1, none = -1;
    for (const db::Row& r : rows)
        (r.isNull(u"DEPO") ? none : d1) = r.number(u"KALAN");
    EXPECT_EQ(d1, 5);
    EXPECT_EQ(none, 3);
}

TEST_F(StockCardTest, APictureNameStaysInsideThePictureFolder)
{
    const QString folder = this->folder().path();
    const QString pictures = QDir::cleanPath(folder + QStringLiteral("/RESIMLER"));
    for (const char* code : {"../../etc/passwd", "A/B", "C:\\x", "..", "AB 1"}) {
        const std::optional<QString> p = pictureFile(folder, QStringLiteral("Stok"), QString::fromUtf8(code), QStringLiteral(".jpg"));
        ASSERT_TRUE(p) << code;
        EXPECT_EQ(QFileInfo(*p).absolutePath(), pictures) << code;
    }
    EXPECT_EQ(*pictureFile(folder, QStringLiteral("Stok"), QStringLiteral("ÇAY-1"), QStringLiteral(".jpg")), pictures + QStringLiteral("/StokÇAY-1.jpg"));
    EXPECT_EQ(stockPicturePath(folder, QStringLiteral("ÇAY-1")), pictures + QStringLiteral("/bos.jpg"));
    QDir().mkpath(pictures);
    QFile f(pictures + QStringLiteral("/StokÇAY-1.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(stockPicturePath(folder, QStringLiteral("ÇAY-1")), pictures + QStringLiteral("/StokÇAY-1.jpg"));
}
