/*
 * Tests invoice line entry against a seeded test database. The tests cover building a new line
 * from its header, the line limit, item look-ups, pricing a line from an item card, creating
 * cards, storing lines with their refusals and warnings, header totals, serial numbers,
 * earlier-price checks, merging, group discounts and deletion. SetUp writes a fixed set of STOK
 * cards, and the helpers build on each other: invoice() stores a header, newLine() reads that
 * header back to start a line, and store() runs storeLine in its own unit of work. Every call
 * receives the same fixed day, so computed dates can be compared exactly.
 */
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Refusal.h"
#include "support/TestDatabase.h"

#include <functional>

using namespace prg;
using namespace prg::documents;
using prg::test::DatabaseTest;

namespace {

// The fixed "today" handed to every function under test, so due dates and change dates can be
// compared with plain equality.
const QDate kToday(2026, 6, 15);

// Fills a ScreenParameters laid out by invoiceSettingsMap at the given positions, then reads it
// back through the same map into DocumentSettings. The tests call these positions parameter
// numbers, such as 41 or 57. An empty list returns whatever the map reads from an untouched
// layout.
DocumentSettings params(std::initializer_list<std::pair<int, QString>> values = {})
{
    ScreenParameters p(invoiceSettingsMap().layout);
    for (const auto& [position, value] : values)
        p.setValue(position, value);
    return invoiceSettingsMap().read(p);
}

// The message of the refusal `f` throws, or "(no refusal)".
QString refusalOf(const std::function<void()>& f)
{
    // Only Refusal is caught, so any other exception escapes and fails the test instead of being
    // reported as a message.
    try {
        f();
    } catch (const Refusal& r) {
        return r.message();
    }
    return QStringLiteral("(no refusal)");
}

// Fixture that seeds the stock cards once per test and offers helpers for headers, lines, storing
// and movements. Every helper that writes opens and commits its own unit of work.
class InvoiceLineEntryTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // newLineValues writes this user name into the line's KULLANICI column, and the storing
        // test expects to find it there.
        m_context.companyCode = test::kCompany;
        m_context.userCode = QStringLiteral("3");
        m_context.userName = QStringLiteral("PERGEL");

        // All seeded cards are written in one unit of work and committed together at the end of
        // SetUp.
        db::UnitOfWork uow(db());
        // Card A is the fully filled card. It has stock 10, sales and purchase prices at two
        // levels, discounts, a profit rate and a change date, and the pricing, stock and
        // status-panel tests depend on these values.
        card(uow, test::kCompany, QStringLiteral("A"),
             {{"MALZEMEADI", QStringLiteral("ÜRÜN A")}, {"BIRIM", QStringLiteral("Adet")}, {"MARKA", QStringLiteral("MARKA1")},
              {"URETICI", QStringLiteral("ÜRETİCİ1")}, {"PARABIRIMI", QStringLiteral("TL")}, {"KDV", 18.0},
              {"IKINCIBIRIM", QStringLiteral("Koli")}, {"BIRIMCARPANI", 1.0}, {"DEPOKODU", QStringLiteral("D1")},
              {"GRUPKODU", QStringLiteral("G1")}, {"SATISFIYATI1", 100.0}, {"SATISFIYATI2", 90.0}, {"ALISFIYATI1", 60.0},
              {"ALISFIYATI2", 70.0}, {"SATISISKONTOORANI", 5.0}, {"ALISISKONTOORANI", 3.0}, {"SATISKARORANI", 25.0},
              {"STOKACILISMIKTARI", 10.0}, {"KALANSTOKMIKTARI", 10.0}, {"BARKODKODU", QStringLiteral("869001")},
              {"KODNO", QStringLiteral("K-A")}, {"GUNCELLEMETARIHI", QDate(2026, 5, 2).startOfDay()}});
        // Card B has no KALANSTOKMIKTARI, so the negative-stock checks treat it as having none.
        // Its KODNO matches the DUP card, so a look-up by KODNO finds two rows.
        card(uow, test::kCompany, QStringLiteral("B"),
             {{"MALZEMEADI", QStringLiteral("ÜRÜN B")}, {"PARABIRIMI", QStringLiteral("TL")}, {"KDV", 8.0},
              {"GRUPKODU", QStringLiteral("G2")}, {"SATISFIYATI1", 50.0}, {"STOKACILISMIKTARI", 0.0},
              {"BARKODKODU", QStringLiteral("869002")}, {"KODNO", QStringLiteral("K-DUP")}});
        // Two cards with the same code in the same company, so a look-up by STOKNO finds several
        // rows and returns nothing.
        card(uow, test::kCompany, QStringLiteral("DUP"), {{"KODNO", QStringLiteral("K-DUP")}});
        card(uow, test::kCompany, QStringLiteral("DUP"), {});
        // This card belongs to another company and carries a barcode that no test-company card
        // has, which shows that look-ups stay inside the company.
        card(uow, test::kOtherCompany, QStringLiteral("X"), {{"BARKODKODU", QStringLiteral("869009")}});
        uow.commit();
    }

    // Takes KAYIT_NO from the AUTOINCSTOK key sequence, sets company and code, then copies each
    // column value under its Latin-1 name. An empty list gives a card with only key, company and
    // code.
    void card(db::UnitOfWork& uow, const QString& company, const QString& code,
              std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        RowValues r;
        r.set(QStringLiteral("KAYIT_NO"), uow.nextKey(QStringLiteral("AUTOINCSTOK")));
        r.set(QStringLiteral("SIRKETKODU"), company);
        r.set(QStringLiteral("STOKNO"), code);
        for (const auto& [column, value] : values)
            r.set(QString::fromLatin1(column), value);
        insertRow(uow, QStringLiteral("STOK"), r);
    }

    // Reads the test company's card by code. at(0) assumes a card exists, so it is only called
    // with codes that are unique and seeded.
    db::Row item(const QString& code)
    {
        return db().read(QStringLiteral("select * from STOK where SIRKETKODU = ? and STOKNO = ?"), {test::kCompany, code}).at(0);
    }

    // A stored header in state "YENİ FATURA", document VAT 0 (the lines' VAT counts).
    qint64 invoice(const QString& type = kSalesInvoice)
    {
        db::UnitOfWork uow(db());
        // The same key gives both the record number and the invoice number "F-<key>", so each
        // header is distinct.
        const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
        RowValues h;
        h.set(QStringLiteral("KAYITNO"), key);
        h.set(QStringLiteral("SIRKETKODU"), test::kCompany);
        h.set(QStringLiteral("FATURANO"), QStringLiteral("F-%1").arg(key));
        h.set(QStringLiteral("FATURATARIHI"), kToday.startOfDay());
        h.set(QStringLiteral("FATURATURU"), type);
        h.set(QStringLiteral("ACIKKAPALI"), kOnAccount);
        h.set(QStringLiteral("FATURADURUMU"), kNewInvoice);
        h.set(QStringLiteral("CARIKOD"), QStringLiteral("C1"));
        h.set(QStringLiteral("ACIKLAMA"), QStringLiteral("açıklama"));
        h.set(QStringLiteral("KDVORANI"), 0.0);
        h.set(QStringLiteral("ISKONTOORANI"), 0.0);
        h.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
        h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
        insertRow(uow, QStringLiteral("FATURA"), h);
        uow.commit();
        return key;
    }

    // Reads the header again from the database on every call, so totals written by storeLine show
    // up in the result.
    RowValues header(qint64 key)
    {
        return RowValues(db().read(QStringLiteral("select * from FATURA where KAYITNO = ?"), {key}).at(0));
    }

    // Starts from newLineValues with default account terms and default parameters, then sets item
    // code, name, quantity, price, VAT, currency TL and multiplier 1. No KAYITNO is set, so the
    // first store inserts. For example, newLine(key, "A", 2, 100) with VAT 18 stores 200 net plus
    // 36 VAT, giving 236.
    RowValues newLine(qint64 key, const QString& itemCode, double qty, double price, double vat = 18)
    {
        AccountTerms account;
        RowValues l = newLineValues(header(key), account, params(), m_context, kToday);
        l.set(QStringLiteral("STOKKODU"), itemCode);
        l.set(QStringLiteral("STOKADI"), QStringLiteral("Ürün ") + itemCode);
        l.set(QStringLiteral("MIKTAR"), qty);
        l.set(QStringLiteral("TUTAR"), price);
        l.set(QStringLiteral("KDVORANI"), vat);
        l.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
        l.set(QStringLiteral("BIRIMCARPANI"), 1.0);
        return l;
    }

    // Commits only after storeLine returns. A Refusal leaves the unit of work uncommitted as it is
    // destroyed, which the refused-line test relies on. `replaced` passes the previous item code
    // of a re-picked line, and `vatOnGross` passes the "%100 İsk" choice.
    StoredLine store(qint64 key, const RowValues& line, const DocumentSettings& p = params(), const QString& replaced = {},
                     bool vatOnGross = false)
    {
        db::UnitOfWork uow(db());
        StoredLine s = storeLine(uow, m_context, header(key), line, p, replaced, kToday, vatOnGross);
        uow.commit();
        return s;
    }


    // Orders the invoice's lines by KAYITNO, which matches the order in which they were stored, so
    // expectations can be listed in entry order.
    std::vector<db::Row> lines(qint64 key)
    {
        return db().read(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? order by KAYITNO"), {key});
    }

    // A stock movement of an item with an account, written by another document unless `source` says otherwise.
    void movement(const QString& itemCode, const QString& direction, double qty, double price, const QDate& day,
                  const QString& source = QStringLiteral("999999"), const QString& account = QStringLiteral("C1"))
    {
        db::UnitOfWork uow(db());
        RowValues r;
        r.set(QStringLiteral("KAYIT_NO"), uow.nextKey(QStringLiteral("AUTOINCSTOKHAREKETI")));
        r.set(QStringLiteral("SIRKETKODU"), test::kCompany);
        r.set(QStringLiteral("STOKNO"), itemCode);
        r.set(QStringLiteral("CARIKODU"), account);
        r.set(QStringLiteral("ISLEMTURU"), direction);
        // An issue ("ÇIKIŞ") fills CIKISMIKTAR, and any other direction fills GIRISMIKTAR.
        r.set(direction == QStringLiteral("ÇIKIŞ") ? QStringLiteral("CIKISMIKTAR") : QStringLiteral("GIRISMIKTAR"), qty);
        r.set(QStringLiteral("TUTAR"), price);
        r.set(QStringLiteral("ISLEMTARIHI"), day.startOfDay());
        // The default source "999999" marks the movement as written by another document. Passing
        // the invoice key as source makes it count as the invoice's own movement.
        r.set(QStringLiteral("STOKHAREKETKODU"), source);
        r.set(QStringLiteral("ISLEMCINSI"), QStringLiteral("FATURA"));
        insertRow(uow, QStringLiteral("STOKHAREKETI"), r);
        uow.commit();
    }

    // Company and user of every call. It is filled in SetUp before any test body runs.
    SignInContext m_context;
};

} // namespace

TEST_F(InvoiceLineEntryTest, NewLineTakesTheHeaderTheAccountAndParameter57)
{
    const qint64 key = invoice();
    RowValues h = header(key);
    // The header is changed only in memory, which shows that newLineValues takes discount and VAT
    // from the header it is given, not from the stored row.
    h.set(QStringLiteral("ISKONTOORANI"), 7.5);
    h.set(QStringLiteral("KDVORANI"), 18.0);
    AccountTerms account;
    // The account's due days should appear in both SATISVADEGUN and ALISVADEGUN.
    account.dueDays = 45;
    // Parameter 57 is entered with a decimal comma, and "2,5" is expected to arrive as 2.5 in
    // GUNVADEORANI.
    const RowValues l = newLineValues(h, account, params({{57, QStringLiteral("2,5")}}), m_context, kToday);

    EXPECT_EQ(l.text(QStringLiteral("FATURANO")), h.text(QStringLiteral("FATURANO")));
    EXPECT_EQ(l.value(QStringLiteral("FATURATARIHI")).toDateTime(), kToday.startOfDay());
    EXPECT_EQ(l.text(QStringLiteral("CARIKOD")), QStringLiteral("C1"));
    EXPECT_EQ(l.number(QStringLiteral("FATURAKAYITNO")), double(key));
    EXPECT_EQ(l.text(QStringLiteral("FATURATURU")), kSalesInvoice);
    EXPECT_EQ(l.text(QStringLiteral("SIRKETKODU")), test::kCompany);
    EXPECT_EQ(l.text(QStringLiteral("KULLANICI")), QStringLiteral("PERGEL"));
    // A new line has no KAYITNO, which lets storeLine tell an insert from an update.
    EXPECT_FALSE(l.contains(QStringLiteral("KAYITNO")));
    const std::pair<const char*, double> numbers[] = {
        {"ISKONTOORANI", 7.5}, {"ISKONTOORANI2", 0}, {"ISKONTOTUTARI2", 0}, {"KDVORANI", 18},  {"DOVIZKURU", 1},
        {"ALISDOVIZKURU", 1},  {"OZELCARPAN1", 0},   {"OZELCARPAN3", 0},    {"OZELTOPLAM", 0}, {"SATISVADEGUN", 45},
        {"ALISVADEGUN", 45},   {"VADEGUNFARKI", 0},  {"VADELITUTAR", 0},    {"GUNVADEORANI", 2.5}};
    for (const auto& [column, expected] : numbers) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(l.contains(QString::fromLatin1(column)));
        EXPECT_DOUBLE_EQ(l.number(QString::fromLatin1(column)), expected);
    }
    // The due dates and the change date are set to the given day itself, even with 45 due days in
    // the account terms.
    for (const char* column : {"VADETARIHI", "ALIMVADETARIHI", "DEGISTIRMETARIHI"})
        EXPECT_EQ(l.value(QString::fromLatin1(column)).toDateTime(), kToday.startOfDay()) << column;
    // Parameter 57 left empty gives 0.
    EXPECT_EQ(newLineValues(h, account, params(), m_context, kToday).number(QStringLiteral("GUNVADEORANI")), 0.0);
}

TEST_F(InvoiceLineEntryTest, LineLimitRefusesOnlyBeyondParameter41OutsidePurchases)
{
    // The cases pin the boundary. With limit 30, 29 existing lines pass and 30 are refused. Sales
    // and income invoices are limited, purchases are not, and a limit of 0 or an empty parameter
    // turns the check off.
    const QString refused = QStringLiteral("Bu Faturaya 30 Kalem Malzemeden Fazla Giriş Yapamazsınız");
    struct Case {
        QString limit;
        QString type;
        int existing;
        QString expected;
    } cases[] = {
        {QStringLiteral("30"), kSalesInvoice, 29, QStringLiteral("(no refusal)")},
        {QStringLiteral("30"), kSalesInvoice, 30, refused},
        {QStringLiteral("30"), kIncomeInvoice, 45, refused},
        {QStringLiteral("30"), kPurchaseInvoice, 30, QStringLiteral("(no refusal)")},
        {QStringLiteral("0"), kSalesInvoice, 500, QStringLiteral("(no refusal)")},
        {QString(), kSalesInvoice, 500, QStringLiteral("(no refusal)")},
    };
    // The trace shows limit, type and count, so a failing row of the table can be identified.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.limit + QLatin1Char('/') + c.type + QLatin1Char('/') + QString::number(c.existing)).toStdString());
        EXPECT_EQ(refusalOf([&] { checkLineLimit(params({{41, c.limit}}), c.type, c.existing); }), c.expected);
    }
}

TEST_F(InvoiceLineEntryTest, FindsTheOneItemOfTheCompanyByCodeOrBarcodeColumn)
{
    // One unit of work, never committed, serves every look-up here, since nothing is written
    // except by createItemForCode elsewhere.
    db::UnitOfWork uow(db());
    const auto codeOf = [&](const QString& code, const QString& column = {}) {
        const std::optional<db::Row> r = findItemByCode(uow, test::kCompany, code, column);
        return r ? r->text(u"STOKNO") : QStringLiteral("-");
    };
    EXPECT_EQ(codeOf(QStringLiteral("A")), QStringLiteral("A"));
    // Surrounding spaces are trimmed before the look-up, so " A " finds card A.
    EXPECT_EQ(codeOf(QStringLiteral(" A ")), QStringLiteral("A"));
    EXPECT_EQ(codeOf(QStringLiteral("DUP")), QStringLiteral("-")) << "several cards are no card";
    EXPECT_EQ(codeOf(QStringLiteral("X")), QStringLiteral("-")) << "another company's card";
    EXPECT_EQ(codeOf(QString()), QStringLiteral("-"));
    // Barcode mode with parameter 43 naming a STOK column, in any letter case.
    EXPECT_EQ(codeOf(QStringLiteral("869001"), QStringLiteral("Barkodkodu")), QStringLiteral("A"));
    // The column name from parameter 43 matches regardless of letter case. A value shared by two
    // cards (K-DUP) finds nothing, just as a duplicate code does.
    EXPECT_EQ(codeOf(QStringLiteral("K-A"), QStringLiteral("kodno")), QStringLiteral("A"));
    EXPECT_EQ(codeOf(QStringLiteral("K-DUP"), QStringLiteral("KODNO")), QStringLiteral("-"));
    EXPECT_EQ(codeOf(QStringLiteral("869009"), QStringLiteral("BARKODKODU")), QStringLiteral("-"));
    EXPECT_EQ(codeOf(QStringLiteral("A"), QStringLiteral("BARKODKODU")), QStringLiteral("-"));
    // A number column compares with the code as a number; text that is no number finds nothing.
    EXPECT_EQ(codeOf(QStringLiteral("90"), QStringLiteral("SATISFIYATI2")), QStringLiteral("A"));
    EXPECT_EQ(codeOf(QStringLiteral("abc"), QStringLiteral("SATISFIYATI2")), QStringLiteral("-"));
    // A parameter 43 that is no STOK column never reaches the statement.
    for (const QString& bad : {QStringLiteral("CARIKOD"), QStringLiteral("STOKNO = STOKNO or 1"),
                               QStringLiteral("STOKNO; delete from STOK")}) {
        SCOPED_TRACE(bad.toStdString());
        const QString message = refusalOf([&] { findItemByCode(uow, test::kCompany, QStringLiteral("A"), bad); });
        EXPECT_TRUE(message.contains(QStringLiteral("Stok Kartında Bulunan Bir Alan Değil"))) << message.toStdString();
    }

    // A look-up by the barcode column alone, limited to the test company. The other company's
    // barcode and an empty text find nothing.
    const auto barcode = [&](const QString& text) {
        const std::optional<db::Row> r = findItemByBarcode(uow, test::kCompany, text);
        return r ? r->text(u"STOKNO") : QStringLiteral("-");
    };
    EXPECT_EQ(barcode(QStringLiteral("869002")), QStringLiteral("B"));
    EXPECT_EQ(barcode(QStringLiteral("869009")), QStringLiteral("-"));
    EXPECT_EQ(barcode(QString()), QStringLiteral("-"));
}

TEST_F(InvoiceLineEntryTest, AnItemPricesTheLineByLevelDiscountVatAndCurrency)
{
    // accountDiscount is added to the item's discount for its side. For example, SatisFiyati1 with
    // 2 gives 5 + 2 = 7, and AlisFiyati1 with 2 gives 3 + 2 = 5. The level name matches regardless
    // of case. SatisFiyati4 is unset on card A, so its price is 0. STOKNO and "SATISFIYATI1;--"
    // price the line like SATISFIYATI1, at 100 with discount 5.
    struct Case {
        QString level;
        double accountDiscount;
        double price;
        double discount;
    } cases[] = {
        {QStringLiteral("SatisFiyati1"), 2, 100, 7},  {QStringLiteral("SATISFIYATI2"), 0, 90, 5},
        {QStringLiteral("AlisFiyati1"), 2, 60, 5},    {QStringLiteral("alisfiyati2"), 0, 70, 3},
        {QStringLiteral("SatisFiyati4"), 0, 0, 5},    {QStringLiteral("STOKNO"), 0, 100, 5},
        {QStringLiteral("SATISFIYATI1;--"), 0, 100, 5},
    };
    const db::Row a = item(QStringLiteral("A"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.toStdString());
        RowValues line;
        LinePricing pricing;
        pricing.priceLevel = c.level;
        pricing.accountDiscount = c.accountDiscount;
        applyItemToLine(line, a, pricing);
        EXPECT_DOUBLE_EQ(line.number(QStringLiteral("TUTAR")), c.price);
        EXPECT_DOUBLE_EQ(line.number(QStringLiteral("ISKONTOORANI")), c.discount);
    }

    RowValues line;
    // Default pricing copies the card's descriptive fields, VAT, multiplier, purchase price,
    // purchase discount and profit rate. The currency TL gives rate 1.
    applyItemToLine(line, a, LinePricing{});
    const std::pair<const char*, QVariant> expected[] = {
        {"STOKKODU", QStringLiteral("A")},      {"STOKADI", QStringLiteral("ÜRÜN A")},   {"BIRIM", QStringLiteral("Adet")},
        {"MARKA", QStringLiteral("MARKA1")},    {"URETICI", QStringLiteral("ÜRETİCİ1")}, {"PARABIRIMI", QStringLiteral("TL")},
        {"IKINCIBIRIM", QStringLiteral("Koli")}, {"DEPOKODU", QStringLiteral("D1")},     {"GRUPKODU", QStringLiteral("G1")},
        {"KDVORANI", 18.0},                     {"BIRIMCARPANI", 1.0},                   {"ALISBIRIMFIYATI", 60.0},
        {"ALISISKONTOOARANI", 3.0},             {"KARORANI", 25.0},                      {"DOVIZKURU", 1.0}};
    // The comparison is made as text through db::variantText, so string and numeric columns can be
    // checked in one table.
    for (const auto& [column, value] : expected)
        EXPECT_EQ(line.text(QString::fromLatin1(column)), db::variantText(value)) << column;

    // Parameter 65: the account's VAT rate instead of the item's.
    LinePricing accountVat;
    accountVat.accountVat = true;
    accountVat.accountVatRate = 8;
    // Only KDVORANI is checked after re-applying. With accountVat set, the 8 from the pricing
    // replaces card A's 18.
    applyItemToLine(line, a, accountVat);
    EXPECT_EQ(line.number(QStringLiteral("KDVORANI")), 8.0);

    // The rate by the item's currency; another currency keeps the line's rate.
    struct Rate {
        QString currency;
        double expected;
    } rates[] = {{QStringLiteral("TL"), 1}, {QStringLiteral("USD"), 38.5}, {QStringLiteral("EURO"), 41.25}, {QStringLiteral("GBP"), 7}};
    LinePricing screenRates;
    screenRates.usdRate = 38.5;
    screenRates.euroRate = 41.25;
    for (const Rate& r : rates) {
        SCOPED_TRACE(r.currency.toStdString());
        // The card's currency is changed in a committed unit, then read again through item(), so
        // each row sees its own currency.
        inUnit([&](db::UnitOfWork& uow) {
            uow.execute(QStringLiteral("update STOK set PARABIRIMI = ? where STOKNO = 'A' and SIRKETKODU = ?"),
                        {r.currency, test::kCompany});
        });
        RowValues l;
        l.set(QStringLiteral("DOVIZKURU"), 7.0);
        applyItemToLine(l, item(QStringLiteral("A")), screenRates);
        EXPECT_EQ(l.number(QStringLiteral("DOVIZKURU")), r.expected);
    }

    // The panels show the balance, the first sales and purchase prices with two decimals and a
    // decimal comma, the last change date, the code and the name.
    EXPECT_EQ(itemStatusPanels(a, true),
              (QStringList{QStringLiteral("Stk.Bakiyesi: 10"), QStringLiteral("1.Satış Fiyatı: 100,00"),
                           QStringLiteral("1.Alış Fiyatı: 60,00"), QStringLiteral("Son Hark.Tarihi: 02.05.2026"),
                           QStringLiteral("A"), QStringLiteral("ÜRÜN A")}));
    // With false as the second argument, the fourth panel (the change date) is left empty.
    EXPECT_EQ(itemStatusPanels(a, false).at(3), QString());
}

TEST_F(InvoiceLineEntryTest, ACardForAnUnknownCodeNeedsTheStockNewRecordRight)
{
    // The apostrophe in the typed code is stored as a backtick. The other columns get defaults:
    // units Adet, currency TL, VAT 18, multiplier 1, and six price columns set to 0 rather than
    // null.
    const db::Row created =
        inUnit([&](db::UnitOfWork& uow) { return createItemForCode(uow, m_context, QStringLiteral("N'1"), QStringLiteral("YENİ ÜRÜN")); });
    EXPECT_EQ(created.text(u"STOKNO"), QStringLiteral("N`1"));
    EXPECT_EQ(created.text(u"MALZEMEADI"), QStringLiteral("YENİ ÜRÜN"));
    EXPECT_EQ(created.text(u"SIRKETKODU"), test::kCompany);
    EXPECT_EQ(created.text(u"BIRIM"), QStringLiteral("Adet"));
    EXPECT_EQ(created.text(u"IKINCIBIRIM"), QStringLiteral("Adet"));
    EXPECT_EQ(created.text(u"PARABIRIMI"), QStringLiteral("TL"));
    EXPECT_EQ(created.number(u"KDV"), 18.0);
    EXPECT_EQ(created.number(u"BIRIMCARPANI"), 1.0);
    for (const char* c : {"SATISFIYATI1", "SATISFIYATI2", "SATISFIYATI3", "ALISFIYATI1", "ALISFIYATI2", "ALISFIYATI3"}) {
        EXPECT_FALSE(created.isNull(QString::fromLatin1(c))) << c;
        EXPECT_EQ(created.number(QString::fromLatin1(c)), 0.0) << c;
    }
    // The look-up run again with the code as typed finds the new card.
    EXPECT_TRUE(inUnit([&](db::UnitOfWork& uow) { return findItemByCode(uow, test::kCompany, QStringLiteral("N'1")); }));

    // Setting YENIKAYIT to 'H' for the stok module takes away the new-record right that
    // createItemForCode checks.
    inUnit([&](db::UnitOfWork& uow) {
        uow.execute(QStringLiteral("update KULLANICILAR set YENIKAYIT = 'H' where MODULADI = 'stok' and SIRKETKODU = ?"),
                    {test::kCompany});
    });
    // The unchanged STOK count after the refusal shows that no card is written without the right.
    const qint64 before = count(QStringLiteral("STOK"));
    EXPECT_EQ(refusalOf([&] {
                  inUnit([&](db::UnitOfWork& uow) { createItemForCode(uow, m_context, QStringLiteral("N2"), QStringLiteral("İKİ")); });
              }),
              QStringLiteral("Bu İşlem İçin Yetkili Değilsiniz"));
    EXPECT_EQ(count(QStringLiteral("STOK")), before);
}

TEST_F(InvoiceLineEntryTest, ARefusedLineWritesNothing)
{
    const qint64 key = invoice();
    const qint64 other = invoice();
    // A line in a second invoice. Its KAYITNO is used below to try storing through the wrong
    // invoice, and its quantity shows it was not overwritten.
    const StoredLine otherLine = store(other, newLine(other, QStringLiteral("A"), 1, 100));
    const QString totalBefore = header(key).text(QStringLiteral("GENELTOPLAM"));

    // Each case changes one field of a valid line, or picks parameters that make it invalid.
    // Parameter 39 set to H makes a zero price a refusal, and parameter 8 set to 1 refuses stock
    // going below zero.
    struct Case {
        QString name;
        std::function<void(RowValues&)> change;
        DocumentSettings parameters;
        QString expected;
    } cases[] = {
        {QStringLiteral("no quantity"), [](RowValues& l) { l.set(QStringLiteral("MIKTAR"), QVariant()); }, params(),
         QStringLiteral("Miktarı Boş Gecemezsiniz.")},
        {QStringLiteral("no price, parameter 39 H"), [](RowValues& l) { l.set(QStringLiteral("TUTAR"), 0.0); },
         params({{39, QStringLiteral("H")}}), QStringLiteral("Birim Fiyatı Boş Gecemezsiniz.")},
        {QStringLiteral("item without stock, parameter 8"), [](RowValues& l) { l.set(QStringLiteral("STOKKODU"), QStringLiteral("B")); },
         params({{8, QStringLiteral("1")}}), QStringLiteral("Stok Miktarı Eksiye (-) Düşemez")},
        {QStringLiteral("no item code"), [](RowValues& l) { l.set(QStringLiteral("STOKKODU"), QString()); }, params(),
         QStringLiteral("Stok Kodu Boş Olmaz")},
        {QStringLiteral("a line of another invoice"),
         [&](RowValues& l) { l.set(QStringLiteral("KAYITNO"), otherLine.line.value(QStringLiteral("KAYITNO"))); }, params(),
         QStringLiteral("Fatura satırı bulunamadı. Satır başka bir kullanıcı tarafından silinmiş olabilir.")},
    };
    // After every refusal the invoice must still have no lines and an unchanged total, and the
    // other invoice's line must keep quantity 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        RowValues line = newLine(key, QStringLiteral("A"), 2, 100);
        c.change(line);
        EXPECT_EQ(refusalOf([&] { store(key, line, c.parameters); }), c.expected);
        EXPECT_TRUE(lines(key).empty());
        EXPECT_EQ(header(key).text(QStringLiteral("GENELTOPLAM")), totalBefore);
        EXPECT_EQ(lines(other).at(0).number(u"MIKTAR"), 1.0);
    }
}

TEST_F(InvoiceLineEntryTest, NegativeStockCountsEachItemsOwnStockAndTheInvoicesOtherLines)
{
    // Parameter 8 set to 1 turns negative stock into a refusal rather than a warning.
    const DocumentSettings refuse = params({{8, QStringLiteral("1")}});
    const QString refused = QStringLiteral("Stok Miktarı Eksiye (-) Düşemez");
    const qint64 key = invoice();
    // A has 10, B none: a line of A is judged by A's stock, never by B's.
    EXPECT_EQ(refusalOf([&] { store(key, newLine(key, QStringLiteral("B"), 1, 50), refuse); }), refused);
    // Card A has 10. After storing 4, another 7 would need 11 and is refused, while 6 reaches
    // exactly 10 and is accepted.
    const StoredLine first = store(key, newLine(key, QStringLiteral("A"), 4, 100), refuse);
    EXPECT_EQ(refusalOf([&] { store(key, newLine(key, QStringLiteral("A"), 7, 100), refuse); }), refused);
    store(key, newLine(key, QStringLiteral("A"), 6, 100), refuse);
    // Storing the first line again does not count its own quantity twice.
    store(key, first.line, refuse);
    EXPECT_EQ(lines(key).size(), 2u);

    // A receipt side invoice takes any quantity.
    const qint64 purchase = invoice(kPurchaseInvoice);
    // On a purchase invoice, card B with no stock takes 5 without a refusal.
    EXPECT_NO_THROW(store(purchase, newLine(purchase, QStringLiteral("B"), 5, 50), refuse));
}

TEST_F(InvoiceLineEntryTest, AChangeBeingSavedCountsWhatItsEarlierPostingIssued)
{
    const DocumentSettings refuse = params({{8, QStringLiteral("1")}});
    const qint64 key = invoice();
    StoredLine line = store(key, newLine(key, QStringLiteral("A"), 6, 100), refuse);
    // Posting the invoice issues 6 from card A's stock, leaving 4 as the assertion below checks.
    inUnit([&](db::UnitOfWork& uow) {
        InvoicePosting(uow, test::kCompany, QStringLiteral("PERGEL"), refuse, kToday).post(key);
    });
    ASSERT_EQ(item(QStringLiteral("A")).number(u"KALANSTOKMIKTARI"), 4.0);
    // The posting's 6 come back to the line: up to 10 may be taken, not 4.
    line.line.set(QStringLiteral("MIKTAR"), 9.0);
    EXPECT_NO_THROW(store(key, line.line, refuse));
    line.line.set(QStringLiteral("MIKTAR"), 11.0);
    EXPECT_EQ(refusalOf([&] { store(key, line.line, refuse); }), QStringLiteral("Stok Miktarı Eksiye (-) Düşemez"));
}

TEST_F(InvoiceLineEntryTest, WarningsAreReturnedAndTheLineIsStored)
{
    // An earlier issue of card B to account C1 at 80 from another document, which the
    // earlier-price check compares against.
    movement(QStringLiteral("B"), QStringLiteral("ÇIKIŞ"), 1, 80, QDate(2026, 3, 1));
    const qint64 key = invoice();
    // Parameter 7 asks for the negative-stock warning, 10 asks for the lower-price check, and 12
    // gives the number format. With "#,##0.000" both prices show three decimals.
    const StoredLine s = store(key, newLine(key, QStringLiteral("B"), 2, 50),
                               params({{7, QStringLiteral("1")}, {10, QStringLiteral("1")}, {12, QStringLiteral("#,##0.000")}}));
    EXPECT_EQ(s.warnings,
              (QStringList{QStringLiteral("Stok Miktarı Eksiye (-) Düşüyor"),
                           QStringLiteral("Birim Fiyatınız (50,000) Bu Müşteriye Daha Önceden (01.03.2026) verdiğiniz Fiyatın "
                                          "(80,000) Altında")}));
    // Warnings do not stop the store: the line is written and the warnings come back in
    // StoredLine.
    EXPECT_EQ(lines(key).size(), 1u);
    // Without parameters 7 and 10 nothing is said.
    EXPECT_TRUE(store(key, newLine(key, QStringLiteral("B"), 2, 50)).warnings.isEmpty());

    // The stock warning comes when the quantity is entered or changed, not when only the
    // stored line's price is.
    const DocumentSettings warn = params({{7, QStringLiteral("1")}});
    // `warn` has only parameter 7, so no earlier-price message can come. Changing the price alone
    // gives no warning, while changing the quantity of the stored line brings back the stock
    // warning.
    RowValues stored = s.line;
    stored.set(QStringLiteral("TUTAR"), 60.0);
    EXPECT_TRUE(store(key, stored, warn).warnings.isEmpty());
    stored.set(QStringLiteral("MIKTAR"), 3.0);
    EXPECT_EQ(store(key, stored, warn).warnings, QStringList{QStringLiteral("Stok Miktarı Eksiye (-) Düşüyor")});
}

TEST_F(InvoiceLineEntryTest, StoringInsertsThenUpdatesTheLineAndRecomputesTheHeader)
{
    const qint64 key = invoice();
    const StoredLine inserted = store(key, newLine(key, QStringLiteral("A"), 2, 100));
    // The stored line comes back with the KAYITNO assigned on insert, and storing it again updates
    // that row.
    const qint64 lineKey = inserted.line.value(QStringLiteral("KAYITNO")).toLongLong();
    ASSERT_GT(lineKey, 0);
    // 2 × 100 = 200 net plus 18% VAT of 36 gives 236, both in the returned totals and in the
    // stored header.
    EXPECT_DOUBLE_EQ(inserted.totals.header.number(QStringLiteral("GENELTOPLAM")), 236);
    EXPECT_DOUBLE_EQ(header(key).number(QStringLiteral("GENELTOPLAM")), 236);

    RowValues changed = inserted.line;
    changed.set(QStringLiteral("MIKTAR"), 3.0);
    const StoredLine updated = store(key, changed);
    const auto stored = lines(key);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].integer(u"KAYITNO"), lineKey);
    // TOPLAMTUTAR includes VAT: 3 × 100 = 300 plus 54 gives 354. BIRIMFIYATI keeps the unit price
    // of 100.
    EXPECT_DOUBLE_EQ(stored[0].number(u"TOPLAMTUTAR"), 354);
    EXPECT_DOUBLE_EQ(stored[0].number(u"BIRIMFIYATI"), 100);
    EXPECT_EQ(stored[0].text(u"KULLANICI"), QStringLiteral("PERGEL"));
    EXPECT_EQ(updated.totals.summary.lineCount, 1);
    EXPECT_EQ(updated.totals.summary.quantity, 3.0);

    // The screen's "%100 İsk" box: a fully discounted line keeps the VAT of its gross amount.
    RowValues free = newLine(key, QStringLiteral("A"), 1, 100);
    free.set(QStringLiteral("ISKONTOORANI"), 100.0);
    EXPECT_DOUBLE_EQ(store(key, free, params(), {}, true).line.number(QStringLiteral("KDVTUTARI")), 18);

    const RowValues h = header(key);
    // MALZEMETUTARI is net of discount, 300 + 0. VAT is 54 + 18 = 72, and the general total is 300
    // + 72 = 372.
    EXPECT_DOUBLE_EQ(h.number(QStringLiteral("MALZEMETUTARI")), 300);
    EXPECT_DOUBLE_EQ(h.number(QStringLiteral("KDVTUTARI")), 54 + 18);
    EXPECT_DOUBLE_EQ(h.number(QStringLiteral("GENELTOPLAM")), 372);
    // Only the totals are written: the rest of the header and the currency totals stay.
    EXPECT_EQ(h.text(QStringLiteral("ACIKLAMA")), QStringLiteral("açıklama"));
    EXPECT_EQ(h.text(QStringLiteral("FATURADURUMU")), kNewInvoice);
    // Storing writes no rows to TTUTARLARI.
    EXPECT_EQ(count(QStringLiteral("TTUTARLARI")), 0);
}

TEST_F(InvoiceLineEntryTest, ARepickedItemLosesItsSerialNumbersOnceNoLineHoldsIt)
{
    const qint64 key = invoice();
    const qint64 other = invoice();
    // One serial number of item A is issued under each invoice. The count per invoice shows which
    // serials a re-pick removes.
    inUnit([&](db::UnitOfWork& uow) {
        for (const qint64 document : {key, other}) {
            RowValues s;
            s.set(QStringLiteral("KAYIT_NO"), uow.nextKey(QStringLiteral("AUTOINCSERINOLAR")));
            s.set(QStringLiteral("SIRKETKODU"), test::kCompany);
            s.set(QStringLiteral("STOKNO"), QStringLiteral("A"));
            s.set(QStringLiteral("SERINO"), QStringLiteral("SN-%1").arg(document));
            s.set(QStringLiteral("EVRAKKAYITNO"), double(document));
            s.set(QStringLiteral("EVRAKTURU"), QStringLiteral("FATURA"));
            s.set(QStringLiteral("ISLEMTURU"), QStringLiteral("ÇIKIŞ"));
            insertRow(uow, QStringLiteral("SERINOLAR"), s);
        }
    });
    const auto serials = [&](qint64 document) {
        return count(QStringLiteral("SERINOLAR"), QStringLiteral("EVRAKKAYITNO = ?"), {double(document)});
    };
    StoredLine first = store(key, newLine(key, QStringLiteral("A"), 1, 100));
    StoredLine second = store(key, newLine(key, QStringLiteral("A"), 1, 100));

    first.line.set(QStringLiteral("STOKKODU"), QStringLiteral("B"));
    // Passing "A" as the replaced code says the line held A before. The second line still holds A,
    // so the serial of this invoice stays.
    store(key, first.line, params(), QStringLiteral("A"));
    EXPECT_EQ(serials(key), 1) << "the second line still holds the item";

    second.line.set(QStringLiteral("STOKKODU"), QStringLiteral("B"));
    // Once no line of the invoice holds A, its serial goes, while the serial recorded under the
    // other invoice stays.
    store(key, second.line, params(), QStringLiteral("A"));
    EXPECT_EQ(serials(key), 0);
    EXPECT_EQ(serials(other), 1);
}

TEST_F(InvoiceLineEntryTest, PreviousPriceComparesWithTheNewestEarlierIssueToTheAccount)
{
    const qint64 key = invoice();
    // Only issues of this item to C1 from other documents count. The receipt, the issue to C2 and
    // the issue written with the invoice key as source are all left out. Of the two issues on the
    // same day, the later key (100) is taken as the newest.
    movement(QStringLiteral("A"), QStringLiteral("ÇIKIŞ"), 1, 80, QDate(2026, 1, 10));
    movement(QStringLiteral("A"), QStringLiteral("ÇIKIŞ"), 1, 95, QDate(2026, 3, 1));
    movement(QStringLiteral("A"), QStringLiteral("ÇIKIŞ"), 1, 100, QDate(2026, 3, 1)); // same day, later key
    movement(QStringLiteral("A"), QStringLiteral("GİRİŞ"), 1, 300, QDate(2026, 4, 1));
    movement(QStringLiteral("A"), QStringLiteral("ÇIKIŞ"), 1, 400, QDate(2026, 4, 1), QStringLiteral("999999"), QStringLiteral("C2"));
    movement(QStringLiteral("A"), QStringLiteral("ÇIKIŞ"), 1, 500, QDate(2026, 6, 1), QString::number(key));

    const QString lower = QStringLiteral("Birim Fiyatınız (97,00) Bu Müşteriye Daha Önceden (01.03.2026) verdiğiniz Fiyatın (100,00) Altında");
    const QString higher = QStringLiteral("Birim Fiyatınız (110,00) Bu Müşteriye Daha Önceden (01.03.2026) verdiğiniz Fiyatın (100,00) üstünde");
    struct Case {
        QString mode;
        double price;
        QString expected;
    } cases[] = {
        {QStringLiteral("1"), 97, lower},  {QStringLiteral("1"), 110, {}}, {QStringLiteral("2"), 110, higher},
        {QStringLiteral("2"), 97, {}},     {QStringLiteral("0"), 97, {}},  {QString(), 97, {}},
    };
    db::UnitOfWork uow(db());
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mode + QLatin1Char('/') + QString::number(c.price)).toStdString());
        RowValues line = newLine(key, QStringLiteral("A"), 1, c.price);
        const std::optional<QString> m =
            previousPriceMessage(uow, test::kCompany, QStringLiteral("C1"), key, line, params({{10, c.mode}}).previousPriceCheck, QString());
        EXPECT_EQ(m.value_or(QString()), c.expected);
    }
    // Nothing sold before to this account: nothing to compare with.
    RowValues line = newLine(key, QStringLiteral("B"), 1, 1);
    EXPECT_FALSE(previousPriceMessage(uow, test::kCompany, QStringLiteral("C1"), key, line, PreviousPriceCheck::WarnWhenHigher, QString()));
}

TEST_F(InvoiceLineEntryTest, LineCommandsRepriceListPricesAndSetDueDays)
{
    db::UnitOfWork uow(db());
    RowValues line;
    line.set(QStringLiteral("STOKKODU"), QStringLiteral("A"));
    line.set(QStringLiteral("DOVIZKURU"), 38.0);
    // Repricing takes the price at the named level (AlisFiyati2 = 70) and the unit from the card,
    // and resets the rate to 1 for card A's TL.
    ASSERT_TRUE(repriceLine(uow, test::kCompany, line, QStringLiteral("AlisFiyati2")));
    EXPECT_EQ(line.number(QStringLiteral("TUTAR")), 70.0);
    EXPECT_EQ(line.text(QStringLiteral("BIRIM")), QStringLiteral("Adet"));
    EXPECT_EQ(line.number(QStringLiteral("DOVIZKURU")), 1.0);
    line.set(QStringLiteral("STOKKODU"), QStringLiteral("DUP"));
    // A code with two cards is not repriced: false is returned and the earlier price of 70 stays.
    EXPECT_FALSE(repriceLine(uow, test::kCompany, line, QStringLiteral("SatisFiyati1")));
    EXPECT_EQ(line.number(QStringLiteral("TUTAR")), 70.0);

    // Ten prices of card A, with the sales levels starting at index 0 and the purchase levels at
    // index 5. Card X belongs to another company, so nothing comes back.
    EXPECT_EQ(itemPrices(uow, test::kCompany, QStringLiteral("A")), (std::vector<double>{100, 90, 0, 0, 0, 60, 70, 0, 0, 0}));
    EXPECT_FALSE(itemPrices(uow, test::kCompany, QStringLiteral("X")));

    // The day count is refused when it is blank after trimming or when it is not an integer.
    EXPECT_EQ(refusalOf([&] { setLineDueDays(line, QStringLiteral(" "), kToday); }), QStringLiteral("Gün Sayısı Boş Olamaz"));
    EXPECT_EQ(refusalOf([&] { setLineDueDays(line, QStringLiteral("otuz"), kToday); }), QStringLiteral("Gün Sayısı Tam Sayı Olmalıdır"));
    // 30 days set the due date to the given day plus 30 and store 30 in SATISVADEGUN.
    setLineDueDays(line, QStringLiteral("30"), kToday);
    EXPECT_EQ(line.value(QStringLiteral("VADETARIHI")).toDateTime(), kToday.addDays(30).startOfDay());
    EXPECT_EQ(line.number(QStringLiteral("SATISVADEGUN")), 30.0);
}

TEST_F(InvoiceLineEntryTest, MergingJoinsLinesThatDifferOnlyInQuantity)
{
    struct Entry {
        QString item;
        double qty;
        double price;
    };
    struct Case {
        QString name;
        std::vector<Entry> entered;
        // Lines with the same item and price are joined into the earliest one, keeping its
        // position. A at 12 differs in price and stays separate, so A(2)@10 and A(1)@10 become one
        // A(3).
        std::vector<std::pair<QString, double>> expected; // by entry order
    } cases[] = {
        {QStringLiteral("A(2),B(1),A(3)"),
         {{QStringLiteral("A"), 2, 10}, {QStringLiteral("B"), 1, 10}, {QStringLiteral("A"), 3, 10}},
         {{QStringLiteral("A"), 5}, {QStringLiteral("B"), 1}}},
        {QStringLiteral("B,B,A"),
         {{QStringLiteral("B"), 1, 10}, {QStringLiteral("B"), 2, 10}, {QStringLiteral("A"), 1, 10}},
         {{QStringLiteral("B"), 3}, {QStringLiteral("A"), 1}}},
        {QStringLiteral("A at two prices"),
         {{QStringLiteral("A"), 2, 10}, {QStringLiteral("A"), 3, 12}, {QStringLiteral("A"), 1, 10}},
         {{QStringLiteral("A"), 3}, {QStringLiteral("A"), 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const qint64 key = invoice();
        for (const Entry& s : c.entered)
            store(key, newLine(key, s.item, s.qty, s.price));
        const double total = header(key).number(QStringLiteral("GENELTOPLAM"));

        // The returned count is the number of lines removed, that is entered minus remaining.
        const int removed = inUnit([&](db::UnitOfWork& uow) { return mergeSameItemLines(uow, m_context, key, params(), kToday); });
        EXPECT_EQ(removed, int(c.entered.size() - c.expected.size()));
        const auto stored = lines(key);
        ASSERT_EQ(stored.size(), c.expected.size());
        double sum = 0;
        for (size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].text(u"STOKKODU"), c.expected[i].first);
            EXPECT_EQ(stored[i].number(u"MIKTAR"), c.expected[i].second);
            sum += stored[i].number(u"TOPLAMTUTAR");
        }
        // No amount is lost or gained by merging.
        EXPECT_DOUBLE_EQ(sum, total);
        EXPECT_DOUBLE_EQ(header(key).number(QStringLiteral("GENELTOPLAM")), total);
    }
}

TEST_F(InvoiceLineEntryTest, GroupDiscountAndDeletingRecomputeTheStoredLinesAndHeader)
{
    const qint64 key = invoice();
    const qint64 other = invoice();
    for (const QString& code : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}) {
        // VAT 0 keeps the sums simple. GRUPKODU is copied from the card because newLine does not
        // set it.
        RowValues l = newLine(key, code, 1, 100, 0);
        l.set(QStringLiteral("GRUPKODU"), item(code).text(u"GRUPKODU"));
        store(key, l);
    }
    const StoredLine foreign = store(other, newLine(other, QStringLiteral("A"), 1, 100));

    // Only the two lines of item A are in group G1. 10% of 100 gives 10 discount each, so the
    // header discount is 20 and the total 300 − 20 = 280.
    EXPECT_EQ(inUnit([&](db::UnitOfWork& uow) {
                  return applyGroupDiscountToInvoice(uow, m_context, key, QStringLiteral("G1"), 10, params(), kToday);
              }),
              2);
    auto stored = lines(key);
    for (const db::Row& l : stored) {
        const bool g1 = l.text(u"GRUPKODU") == QLatin1String("G1");
        EXPECT_EQ(l.number(u"ISKONTOORANI"), g1 ? 10.0 : 0.0);
        EXPECT_DOUBLE_EQ(l.number(u"ISKONTOTUTARI"), g1 ? 10.0 : 0.0);
    }
    EXPECT_DOUBLE_EQ(header(key).number(QStringLiteral("ISKONTOTUTARI")), 20);
    EXPECT_DOUBLE_EQ(header(key).number(QStringLiteral("GENELTOPLAM")), 280);

    // The first line is an A line at 90. The foreign key names a line of another invoice, which is
    // left alone. The total falls from 280 to 190 and two lines remain.
    const HeaderTotals totals = inUnit([&](db::UnitOfWork& uow) {
        return deleteLines(uow, test::kCompany, key,
                           {stored[0].integer(u"KAYITNO"), foreign.line.value(QStringLiteral("KAYITNO")).toLongLong()});
    });
    EXPECT_EQ(lines(key).size(), 2u);
    EXPECT_EQ(lines(other).size(), 1u) << "another invoice's line is not deleted through this one";
    EXPECT_EQ(totals.summary.lineCount, 2);
    EXPECT_DOUBLE_EQ(header(key).number(QStringLiteral("GENELTOPLAM")), 190);
}
