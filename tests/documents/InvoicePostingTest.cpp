/*
 * Drives InvoicePosting against a test database. Each case stores an invoice header and its lines
 * the way the entry screen would, then posts, changes or cancels it. It then reads back the stock,
 * account, cash, bank, totals and waybill rows the posting derived. The fixture seeds items A and
 * B, each with an opening quantity of 10, and account C1 for two companies, so a case can also
 * check that the other company stays untouched. post and run open their own unit of work and
 * commit only when the body returns, so a thrown Refusal or lock error skips the commit. snapshot
 * turns every derived row into keyless text, so whole before-and-after states can be compared.
 */
#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Refusal.h"
#include "support/TestDatabase.h"

using namespace prg;
using namespace prg::documents;
using prg::test::DatabaseTest;

namespace {

// The single posting day given to every InvoicePosting; due dates and stored dates are checked as
// offsets of it.
const QDate kToday(2026, 6, 15);

// One invoice line, where vat is a percentage and rate the exchange rate. A line of qty 2 and
// price 100 with the default vat of 18 adds 2 * 100 * 1.18 = 236 to the grand total.
struct LineSpec {
    QString item;
    double qty;
    double price;
    double vat = 18;
    QString currency = QStringLiteral("TL");
    double rate = 1;
};

class InvoicePostingTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db::UnitOfWork uow(db());
        // Both companies get the same item codes and account code, so only SIRKETKODU tells their
        // rows apart; postings made for test::kCompany must leave kOtherCompany's rows alone.
        for (const QString& company : {test::kCompany, test::kOtherCompany}) {
            for (const char* code : {"A", "B"})
                uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, STOKACILISMIKTARI) "
                                           "values (?, ?, ?, ?, 10)"),
                            {uow.nextKey(QStringLiteral("AUTOINCSTOK")), company, QString::fromLatin1(code),
                             QStringLiteral("Ürün ") + QString::fromLatin1(code)});
            // The credit limit starts at 0 for the account; the credit-limit case raises it to
            // 1000 before posting.
            uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, KREDITUTARI) "
                                       "values (?, ?, 'C1', 'ŞAHİN TİCARET', 0)"),
                        {uow.nextKey(QStringLiteral("AUTOINCFIRMALAR")), company});
        }
        uow.commit();
    }

    // A saved header in state "YENİ FATURA" with its lines, as the invoice screen stores them.
    qint64 invoice(const QString& type, const QString& kind, const std::vector<LineSpec>& lines,
                   const std::function<void(RowValues&)>& adjust = {})
    {
        db::UnitOfWork uow(db());
        // The invoice number is built from the key drawn from AUTOINCFATURA, so each call gets a
        // distinct FATURANO.
        const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
        RowValues h;
        h.set(QStringLiteral("KAYITNO"), key);
        h.set(QStringLiteral("SIRKETKODU"), test::kCompany);
        h.set(QStringLiteral("FATURANO"), QStringLiteral("F2026-%1").arg(key));
        h.set(QStringLiteral("FATURATARIHI"), kToday.startOfDay());
        h.set(QStringLiteral("FATURATURU"), type);
        h.set(QStringLiteral("ACIKKAPALI"), kind);
        h.set(QStringLiteral("FATURADURUMU"), kNewInvoice);
        h.set(QStringLiteral("CARIKOD"), QStringLiteral("C1"));
        h.set(QStringLiteral("CARIUNVAN"), QStringLiteral("ŞAHİN TİCARET"));
        h.set(QStringLiteral("ACIKLAMA"), QStringLiteral("açıklama"));
        h.set(QStringLiteral("OZELKOD"), QStringLiteral("ÖK1"));
        h.set(QStringLiteral("KDVORANI"), 0.0);
        h.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
        h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
        // adjust runs after every default is set and before the insert, so it can override any
        // header field, such as IRSALIYEOLUSTUR, ACIKLAMA or VADETARIHI.
        if (adjust)
            adjust(h);
        insertRow(uow, QStringLiteral("FATURA"), h);
        for (const LineSpec& s : lines) {
            RowValues l;
            // Each line draws its own key; FATURAKAYITNO ties it to the header key returned below.
            l.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCFATURAHAREKETI")));
            l.set(QStringLiteral("SIRKETKODU"), test::kCompany);
            l.set(QStringLiteral("FATURAKAYITNO"), key);
            l.set(QStringLiteral("STOKKODU"), s.item);
            l.set(QStringLiteral("STOKADI"), QStringLiteral("Ürün ") + s.item);
            l.set(QStringLiteral("MIKTAR"), s.qty);
            l.set(QStringLiteral("TUTAR"), s.price);
            l.set(QStringLiteral("KDVORANI"), s.vat);
            l.set(QStringLiteral("PARABIRIMI"), s.currency);
            l.set(QStringLiteral("DOVIZKURU"), s.rate);
            l.set(QStringLiteral("BIRIMCARPANI"), 1.0);
            insertRow(uow, QStringLiteral("FATURAHAREKETI"), l);
        }
        uow.commit();
        return key;
    }

    // Each call posts in its own unit of work. When posting.post throws, the commit is skipped and
    // the exception reaches the test, which then compares the database with a snapshot taken
    // earlier.
    PostingResult post(qint64 key, const QStringList& params = {}, const PostingOptions& options = {})
    {
        db::UnitOfWork uow(db());
        InvoicePosting posting(uow, test::kCompany, QStringLiteral("PERGEL"), settingsOf(params), kToday);
        const PostingResult r = posting.post(key, options);
        uow.commit();
        return r;
    }

    // Like post, but lets a test call several InvoicePosting methods (cancel, beginChange,
    // abandonNew) in one unit of work, which commits only if all of them return.
    template<typename F>
    void run(F&& f, const QStringList& params = {})
    {
        db::UnitOfWork uow(db());
        InvoicePosting posting(uow, test::kCompany, QStringLiteral("PERGEL"), settingsOf(params), kToday);
        f(posting);
        uow.commit();
    }

    // Parameters are 1-based: positions[0] becomes parameter 1, and positions left out keep what
    // ScreenParameters gives for the layout.
    static DocumentSettings settingsOf(const QStringList& positions)
    {
        ScreenParameters p(invoiceSettingsMap().layout);
        for (int i = 0; i < positions.size(); ++i)
            p.setValue(i + 1, positions[i]);
        return invoiceSettingsMap().read(p);
    }

    // Pads with empty strings up to the position and then sets it, so withParam(3, "x") gives {"",
    // "", "x"}. Passing an earlier list combines parameters, as withParam(26, "0", sales) does.
    static QStringList withParam(int position, const QString& value, QStringList params = {})
    {
        while (params.size() < position)
            params << QString();
        params[position - 1] = value;
        return params;
    }

    std::vector<db::Row> rows(const QString& sql, const QVariantList& params = {}) { return db().read(sql, params); }

    // Every derived row of an invoice, as text, to compare whole states.
    QStringList snapshot(qint64 key)
    {
        QStringList out;
        const QString k = QString::number(key);
        // STOKHAREKETI is matched by the key as text in STOKHAREKETKODU and the other tables by
        // their own key column. STOK and FIRMALAR are read whole, so every comparison also covers
        // stock quantities and account balances.
        for (const auto& [table, where] : std::vector<std::pair<QString, QString>>{
                 {QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = '%1'").arg(k)},
                 {QStringLiteral("CARI_HAREKET"), QStringLiteral("EVRAKKAYITNO = %1").arg(k)},
                 {QStringLiteral("KASA"), QStringLiteral("EVRAKKAYITNO = %1").arg(k)},
                 {QStringLiteral("BANKA"), QStringLiteral("EVRAKKAYITNO = %1").arg(k)},
                 {QStringLiteral("TTUTARLARI"), QStringLiteral("EVRAKKAYITNO = %1").arg(k)},
                 {QStringLiteral("IRSALIYE"), QStringLiteral("EVRAKKAYITNO = %1").arg(k)},
                 {QStringLiteral("FATURA"), QStringLiteral("KAYITNO = %1").arg(k)},
                 {QStringLiteral("STOK"), QStringLiteral("1 = 1")},
                 {QStringLiteral("FIRMALAR"), QStringLiteral("1 = 1")}}) {
            // Ordering by the first column gives both snapshots of the same rows the same order.
            for (const db::Row& r : rows(QStringLiteral("select * from %1 where %2 order by 1").arg(table, where))) {
                QStringList cells;
                for (int i = 0; i < r.columnCount(); ++i)
                    if (r.columnName(i) != QLatin1String("KAYITNO") && r.columnName(i) != QLatin1String("KAYIT_NO"))
                        cells << db::variantText(r.at(i));
                out << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }
};

} // namespace

// Every invoice type with every payment kind writes exactly the rows of its side and kind.
TEST_F(InvoicePostingTest, EachTypeAndPaymentKindWritesItsRows)
{
    // Covers every pair of invoiceTypes() and paymentKinds(); SCOPED_TRACE labels a failure with
    // its pair.
    for (const QString& type : invoiceTypes()) {
        for (const QString& kind : paymentKinds()) {
            SCOPED_TRACE((type + QLatin1Char('/') + kind).toStdString());
            // isDebitSide fixes the direction of every row checked below. A debit-side type issues
            // stock (ÇIKIŞ), debits the account, takes cash in and records a bank GIRIS; the other
            // side mirrors each of these.
            const bool debit = isDebitSide(type);
            const qint64 key = invoice(type, kind, {{QStringLiteral("A"), 2, 100}, {QStringLiteral("B"), 1, 50, 8}});
            PostingOptions options;
            // A bank is passed for every kind, but only the card kind is expected to write a BANKA
            // row.
            options.bank = BankAccount{QStringLiteral("B01"), QStringLiteral("ZİRAAT"), QStringLiteral("TL")};
            const PostingResult result = post(key, {}, options);
            // Line A is 2 * 100 at 18% VAT = 236, and line B is 50 at 8% = 54, for a grand total
            // of 290.
            const double total = 2 * 100 * 1.18 + 50 * 1.08;

            const db::Row h = rows(QStringLiteral("select * from FATURA where KAYITNO = ?"), {key}).at(0);
            EXPECT_EQ(h.text(u"FATURADURUMU"), kPostedInvoice);
            EXPECT_EQ(h.number(u"EVRAKKAYITNO"), double(key));
            EXPECT_DOUBLE_EQ(h.number(u"GENELTOPLAM"), total);

            const auto stockRows = rows(QStringLiteral("select * from STOKHAREKETI where STOKHAREKETKODU = ? order by STOKNO"),
                                        {QString::number(key)});
            ASSERT_EQ(stockRows.size(), 2u);
            EXPECT_EQ(result.stockRows, 2);
            const db::Row& s = stockRows[0];
            EXPECT_EQ(s.text(u"ISLEMTURU"), debit ? QStringLiteral("ÇIKIŞ") : QStringLiteral("GİRİŞ"));
            EXPECT_EQ(s.text(u"ISLEMCINSI"), QStringLiteral("FATURA"));
            EXPECT_EQ(s.number(debit ? u"CIKISMIKTAR" : u"GIRISMIKTAR"), 2.0);
            EXPECT_TRUE(s.isNull(debit ? u"GIRISMIKTAR" : u"CIKISMIKTAR"));
            EXPECT_DOUBLE_EQ(s.number(debit ? u"CIKISTUTAR" : u"GIRISTUTAR"), 236);
            EXPECT_EQ(s.text(u"EVRAKNO"), h.text(u"FATURANO"));
            EXPECT_EQ(s.text(u"ACIKLAMA"), type);
            EXPECT_EQ(s.text(u"FIRMAADI"), QStringLiteral("ŞAHİN TİCARET"));
            const double remaining = rows(QStringLiteral("select KALANSTOKMIKTARI from STOK where SIRKETKODU = ? and STOKNO = 'A'"),
                                          {test::kCompany}).at(0).number(u"KALANSTOKMIKTARI");
            // Stock A opens at 10, so issuing 2 leaves 8 and receiving 2 makes 12.
            EXPECT_EQ(remaining, debit ? 8.0 : 12.0);

            const auto acc = rows(QStringLiteral("select * from CARI_HAREKET where EVRAKKAYITNO = ? order by KAYITNO"), {key});
            // Cash and card payments settle the invoice at once. A second account row, carrying
            // the same total in the opposite column, follows the invoice row.
            const int expectedAccountRows = (kind == kPaidCash || kind == kCard) ? 2 : 1;
            ASSERT_EQ(acc.size(), size_t(expectedAccountRows));
            EXPECT_EQ(acc[0].text(u"ISLEMTURU"), QStringLiteral("Fatura"));
            EXPECT_DOUBLE_EQ(acc[0].number(debit ? u"BORC" : u"ALACAK"), total);
            EXPECT_EQ(acc[0].number(debit ? u"ALACAK" : u"BORC"), 0.0);
            EXPECT_EQ(acc[0].text(u"EVRAKCINSI"), QStringLiteral("FTR"));
            EXPECT_EQ(acc[0].text(u"PARABIRIMI"), QStringLiteral("TL"));
            EXPECT_EQ(acc[0].text(u"OZELKOD2"), QStringLiteral("ÖK1"));
            EXPECT_EQ(acc[0].text(u"EKACIKLAMA"), kind == kPaidCash ? type + QStringLiteral(" ve Kapalı Fatura") : type);
            if (expectedAccountRows == 2) {
                EXPECT_EQ(acc[1].text(u"ISLEMTURU"), kind == kPaidCash ? QStringLiteral("Nakit") : QStringLiteral("Havale"));
                EXPECT_DOUBLE_EQ(acc[1].number(debit ? u"ALACAK" : u"BORC"), total);
            }

            // Only the cash kind writes a KASA row; below, only the card kind writes a BANKA row.
            const auto cash = rows(QStringLiteral("select * from KASA where EVRAKKAYITNO = ?"), {key});
            ASSERT_EQ(cash.size(), kind == kPaidCash ? 1u : 0u);
            if (!cash.empty()) {
                EXPECT_EQ(cash[0].text(u"ISLEMTURU"), debit ? QStringLiteral("Gelir") : QStringLiteral("Gider"));
                EXPECT_DOUBLE_EQ(cash[0].number(debit ? u"GELIR" : u"GIDER"), total);
                EXPECT_EQ(cash[0].number(debit ? u"GIDER" : u"GELIR"), 0.0);
                EXPECT_EQ(cash[0].text(u"EVRAKTURU"), QStringLiteral("FTR"));
                EXPECT_EQ(cash[0].text(u"EVRAKNO"), h.text(u"FATURANO"));
            }
            const auto bank = rows(QStringLiteral("select * from BANKA where EVRAKKAYITNO = ?"), {key});
            ASSERT_EQ(bank.size(), kind == kCard ? 1u : 0u);
            if (!bank.empty()) {
                EXPECT_EQ(bank[0].text(u"ISLEMTURU"), debit ? QStringLiteral("Giriş") : QStringLiteral("Çıkış"));
                EXPECT_DOUBLE_EQ(bank[0].number(debit ? u"GIRIS" : u"CIKIS"), total);
                // The bank row's document number is "F-" followed by the invoice key, not
                // FATURANO.
                EXPECT_EQ(bank[0].text(u"EVRAKNO"), QStringLiteral("F-%1").arg(key));
                EXPECT_EQ(bank[0].text(u"BANKAKODU"), QStringLiteral("B01"));
            }
            // Every line here is in TL, so exactly one FTR totals row is expected.
            EXPECT_EQ(rows(QStringLiteral("select count(*) from TTUTARLARI where EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"), {key})
                          .at(0).at(0).toInt(), 1);
            // The account's balance, as stored, nets every invoice posted so far.
            EXPECT_EQ(result.balance.balance,
                      rows(QStringLiteral("select BAKIYE from FIRMALAR where SIRKETKODU = ? and CARIKOD = 'C1'"), {test::kCompany})
                          .at(0).number(u"BAKIYE"));

            // Clean up so that the next case starts from the same stock.
            run([&](InvoicePosting& p) { p.cancel(key); });
        }
    }
    // The other company was never touched.
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("SIRKETKODU = ?"), {test::kOtherCompany}), 0);
}

// A second posting of an already posted invoice must replace its derived rows rather than add to
// them. The snapshot, stock and balances included, stays identical, and the waybill requested by
// IRSALIYEOLUSTUR "E" exists once.
TEST_F(InvoicePostingTest, PostingTwiceLeavesOneSetOfRowsAndOneWaybill)
{
    const qint64 key = invoice(kSalesInvoice, kPaidCash, {{QStringLiteral("A"), 3, 10}}, [](RowValues& h) {
        h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
        h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("İ-1"));
        h.set(QStringLiteral("IRSALIYETARIHI"), kToday.startOfDay());
    });
    post(key);
    const QStringList once = snapshot(key);
    post(key);
    EXPECT_EQ(snapshot(key), once);
    EXPECT_EQ(count(QStringLiteral("IRSALIYE"), QStringLiteral("EVRAKKAYITNO = ?"), {key}), 1);
    const db::Row w = rows(QStringLiteral("select * from IRSALIYE where EVRAKKAYITNO = ?"), {key}).at(0);
    EXPECT_EQ(w.text(u"IRSALIYETURU"), QStringLiteral("SATIŞ İRSALİYESİ"));
    EXPECT_EQ(w.text(u"IRSALIYEDURUMU"), QStringLiteral("ESKİ İRSALİYE"));
    EXPECT_EQ(count(QStringLiteral("IRSALIYEHAREKETI"), QStringLiteral("IRSALIYEKAYITNO = ?"), {w.integer(u"KAYITNO")}), 1);
    // The waybill moves no goods of its own: the invoice's stock rows already did.
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("ISLEMCINSI = 'İRSALİYE'")), 0);
}

TEST_F(InvoicePostingTest, ParametersChooseCurrencyRowsStockAndPrices)
{
    // A USD-only invoice without per-currency mode: one row of the TL grand total in "USD".
    const qint64 usd = invoice(kSalesInvoice, kPaidCash, {{QStringLiteral("A"), 1, 10, 0, QStringLiteral("USD"), 1}});
    // With rate 1 and VAT 0, the grand total is 10 and is stored under the line's currency.
    post(usd);
    auto acc = rows(QStringLiteral("select PARABIRIMI, BORC from CARI_HAREKET where EVRAKKAYITNO = ? and ISLEMTURU = 'Fatura'"), {usd});
    ASSERT_EQ(acc.size(), 1u);
    EXPECT_EQ(acc[0].text(u"PARABIRIMI"), QStringLiteral("USD"));
    // Parameter 36 "1": always TL.
    post(usd, withParam(36, QStringLiteral("1")));
    // Posting again with parameter 36 "1" rewrites the rows, and the cash row now carries TL.
    EXPECT_EQ(rows(QStringLiteral("select PARABIRIMI from KASA where EVRAKKAYITNO = ?"), {usd}).at(0).text(u"PARABIRIMI"),
              QStringLiteral("TL"));

    // Per-currency mode: a row per currency total when the first total equals the grand total.
    const qint64 two = invoice(kSalesInvoice, kPaidCash,
                               {{QStringLiteral("A"), 1, 100, 0, QStringLiteral("EURO"), 1}, {QStringLiteral("B"), 1, 0, 0, QStringLiteral("USD"), 1}});
    // EURO 100 and USD 0 make the first currency total equal the grand total of 100. Parameter 11
    // "1" then writes one account, cash and totals row per currency.
    post(two, withParam(11, QStringLiteral("1")));
    acc = rows(QStringLiteral("select PARABIRIMI, BORC from CARI_HAREKET where EVRAKKAYITNO = ? and ISLEMTURU = 'Fatura' order by PARABIRIMI"), {two});
    ASSERT_EQ(acc.size(), 2u);
    EXPECT_EQ(acc[0].text(u"PARABIRIMI"), QStringLiteral("EURO"));
    EXPECT_EQ(acc[0].number(u"BORC"), 100.0);
    EXPECT_EQ(acc[1].text(u"PARABIRIMI"), QStringLiteral("USD"));
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("EVRAKKAYITNO = ?"), {two}), 2);
    EXPECT_EQ(count(QStringLiteral("TTUTARLARI"), QStringLiteral("EVRAKKAYITNO = ?"), {two}), 2);

    // Parameter 26 "0": no stock rows, the account rows still.
    const qint64 noStock = invoice(kSalesInvoice, kOnAccount, {{QStringLiteral("A"), 1, 10}});
    // Parameter 26 "0" suppresses stock rows while the single on-account row is still written.
    post(noStock, withParam(26, QStringLiteral("0")));
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = ?"), {QString::number(noStock)}), 0);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET"), QStringLiteral("EVRAKKAYITNO = ?"), {noStock}), 1);

    // "TOPLU İRSALİYE": the waybills moved the goods; no stock rows and no waybill.
    const qint64 collective = invoice(kSalesInvoice, kOnAccount, {{QStringLiteral("A"), 1, 10}}, [](RowValues& h) {
        h.set(QStringLiteral("ACIKLAMA"), kCollectiveWaybill);
        h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
    });
    // With ACIKLAMA set to the collective-waybill marker, neither stock rows nor a waybill are
    // written, even though IRSALIYEOLUSTUR is "E".
    const PostingResult r = post(collective);
    EXPECT_FALSE(r.wroteWaybill);
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = ?"), {QString::number(collective)}), 0);

    // Parameters 28 and 29: the line's TL unit price becomes the item's third price.
    const qint64 purchase = invoice(kPurchaseInvoice, kOnAccount, {{QStringLiteral("B"), 1, 7.5, 0, QStringLiteral("USD"), 40}});
    post(purchase, withParam(28, QStringLiteral("1")));
    EXPECT_EQ(rows(QStringLiteral("select ALISFIYATI3 from STOK where SIRKETKODU = ? and STOKNO = 'B'"), {test::kCompany})
                  .at(0).number(u"ALISFIYATI3"), 300.0);
}

TEST_F(InvoicePostingTest, ARefusedLineOrCreditLimitLeavesTheDatabaseAsItWas)
{
    // Stock of A is 10: two lines of 6 would take it below zero together.
    const qint64 key = invoice(kSalesInvoice, kPaidCash, {{QStringLiteral("A"), 6, 10}, {QStringLiteral("A"), 6, 10}});
    const QStringList before = snapshot(key);
    const QStringList refuseNegative = withParam(8, QStringLiteral("1"));
    try {
        post(key, refuseNegative);
        FAIL();
    } catch (const Refusal& r) {
        EXPECT_EQ(r.message(), QStringLiteral("Stok Miktarı Eksiye (-) Düşemez"));
    }
    // The refusal leaves no partial rows: the whole state matches the snapshot taken before.
    EXPECT_EQ(snapshot(key), before);

    // An invoice that may take its stock is posted; posting it again counts its own issue as
    // available, so it is not refused by itself.
    const qint64 fits = invoice(kSalesInvoice, kOnAccount, {{QStringLiteral("A"), 10, 10}});
    post(fits, refuseNegative);
    // The second post counts the invoice's own earlier issue of 10 as available, so 10 - 10 + 10 =
    // 10 still covers it.
    EXPECT_NO_THROW(post(fits, refuseNegative));
    // Cancelling returns A's stock to 10 before the credit-limit part starts.
    run([&](InvoicePosting& p) { p.cancel(fits); });

    // Credit limit 1000 with a balance of 800 "Borc": a change to 300 is refused and the old
    // posting stays; the manager code lets it pass.
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("update FIRMALAR set KREDITUTARI = 1000 where SIRKETKODU = ?"), {test::kCompany});
        uow.commit();
    }
    // 800 at 0% VAT brings the balance to 800. The second invoice's 100 makes 900, which stays
    // within the limit of 1000 when first posted with parameter 40 "E".
    const qint64 first = invoice(kSalesInvoice, kOnAccount, {{QStringLiteral("B"), 1, 800, 0}});
    post(first);
    const qint64 second = invoice(kSalesInvoice, kOnAccount, {{QStringLiteral("B"), 1, 100, 0}});
    const QStringList limit = withParam(40, QStringLiteral("E"));
    post(second, limit);
    const QStringList posted = snapshot(second);
    {
        db::UnitOfWork uow(db());
        // Raising the stored line to 300 turns the change into 800 + 300 = 1100 against the limit
        // of 1000.
        uow.execute(QStringLiteral("update FATURAHAREKETI set TUTAR = 300 where FATURAKAYITNO = ?"), {second});
        uow.commit();
    }
    try {
        // beginChange and post run in one unit of work; the refusal throws out of run before its
        // commit.
        run([&](InvoicePosting& p) {
            p.beginChange(second);
            p.post(second);
        }, limit);
        FAIL();
    } catch (const Refusal& r) {
        EXPECT_TRUE(r.message().startsWith(QStringLiteral("Girmiş Olduğunuz Fatura Tutarı  (300,00)  ile Birlikte Toplam Kredi Tutarını  (1.000,00)")))
            << r.message().toStdString();
    }
    // The header row is left out of both lists, and every derived row and balance must still be
    // those of the earlier posting of 100.
    QStringList now = snapshot(second);
    now.removeIf([](const QString& s) { return s.startsWith(QLatin1String("FATURA:")); });
    QStringList old = posted;
    old.removeIf([](const QString& s) { return s.startsWith(QLatin1String("FATURA:")); });
    EXPECT_EQ(now, old);
    PostingOptions manager;
    // managerCodeGiven lets the same over-limit total through.
    manager.managerCodeGiven = true;
    EXPECT_NO_THROW(post(second, limit, manager));
}

TEST_F(InvoicePostingTest, ACardPaymentNeedsABankAccountAndChangesKeepTheOldOne)
{
    // 1000 at 0% VAT paid by card with no bank chosen is refused before any account row is
    // written.
    const qint64 key = invoice(kSalesInvoice, kCard, {{QStringLiteral("A"), 1, 1000, 0}});
    EXPECT_THROW(post(key), Refusal);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET")), 0);
    PostingOptions o;
    o.bank = BankAccount{QStringLiteral("B07"), QStringLiteral("HALK"), QStringLiteral("TL")};
    post(key, {}, o);
    // Saved again without choosing: the bank of the earlier posting.
    post(key);
    const auto bank = rows(QStringLiteral("select BANKAKODU, GIRIS from BANKA where EVRAKKAYITNO = ?"), {key});
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(bank[0].text(u"BANKAKODU"), QStringLiteral("B07"));
    // The card payment nets the account to zero.
    EXPECT_EQ(rows(QStringLiteral("select BAKIYE from FIRMALAR where SIRKETKODU = ?"), {test::kCompany}).at(0).number(u"BAKIYE"), 0.0);
}

TEST_F(InvoicePostingTest, CancellingRemovesMovementsAndSettlesTheCard)
{
    PostingOptions o;
    o.bank = BankAccount{QStringLiteral("B07"), QStringLiteral("HALK"), QStringLiteral("TL")};
    // The cash invoice is 4 * 25 = 100, the card one 1 * 10 and the open one 1 * 70, all at 0%
    // VAT. The first two issue item A (5 in all) and the third issues item B.
    const qint64 cash = invoice(kSalesInvoice, kPaidCash, {{QStringLiteral("A"), 4, 25, 0}});
    const qint64 card = invoice(kSalesInvoice, kCard, {{QStringLiteral("A"), 1, 10, 0}});
    const qint64 open = invoice(kSalesInvoice, kOnAccount, {{QStringLiteral("B"), 1, 70, 0}});
    post(cash);
    post(card, {}, o);
    post(open);
    // All three are cancelled in one unit of work. Every movement must be gone, while the headers
    // stay marked İPTAL and their three lines remain.
    run([&](InvoicePosting& p) {
        p.cancel(cash);
        p.cancel(card);
        p.cancel(open);
    });
    for (const char* table : {"STOKHAREKETI", "CARI_HAREKET", "KASA", "BANKA"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(count(QStringLiteral("FATURA"), QStringLiteral("FATURADURUMU = 'İPTAL'")), 3);
    EXPECT_EQ(count(QStringLiteral("FATURAHAREKETI")), 3);
    const db::Row c = rows(QStringLiteral("select BAKIYE, DURUM from FIRMALAR where SIRKETKODU = ?"), {test::kCompany}).at(0);
    EXPECT_EQ(c.number(u"BAKIYE"), 0.0);
    EXPECT_EQ(c.text(u"DURUM"), QStringLiteral("S"));
    EXPECT_EQ(rows(QStringLiteral("select KALANSTOKMIKTARI from STOK where SIRKETKODU = ? and STOKNO = 'A'"), {test::kCompany})
                  .at(0).number(u"KALANSTOKMIKTARI"), 10.0);
    // A cancelled invoice refuses a second cancel, a change and a new post.
    EXPECT_THROW(run([&](InvoicePosting& p) { p.cancel(cash); }), Refusal);
    EXPECT_THROW(run([&](InvoicePosting& p) { p.beginChange(cash); }), Refusal);
    EXPECT_THROW(post(cash), Refusal);

    // Abandoning a new invoice removes it with its lines.
    const qint64 fresh = invoice(kSalesInvoice, kOnAccount, {{QStringLiteral("A"), 1, 10}});
    // abandonNew deletes a never-posted header together with its lines.
    run([&](InvoicePosting& p) { p.abandonNew(fresh); });
    EXPECT_EQ(count(QStringLiteral("FATURA"), QStringLiteral("KAYITNO = ?"), {fresh}), 0);
    EXPECT_EQ(count(QStringLiteral("FATURAHAREKETI"), QStringLiteral("FATURAKAYITNO = ?"), {fresh}), 0);
}

TEST_F(InvoicePostingTest, AnotherUsersLockMakesTheWholePostingRollBack)
{
    const qint64 key = invoice(kSalesInvoice, kPaidCash, {{QStringLiteral("A"), 1, 10}, {QStringLiteral("B"), 1, 10}});
    const QStringList before = snapshot(key);
    // secondAttachment is a separate connection, so its open unit of work holds row locks against
    // the one post opens.
    auto other = secondAttachment();
    {
        // Another user holds item B's card: the posting fails on it after writing much else.
        db::UnitOfWork holder(*other);
        // This update sets the name to itself: it takes item B's row lock without changing any
        // data.
        holder.execute(QStringLiteral("update STOK set MALZEMEADI = MALZEMEADI where STOKNO = 'B' and SIRKETKODU = ?"),
                       {test::kCompany});
        try {
            // The posting runs into the lock on line B after other writes, and the lock conflict
            // must undo all of them.
            post(key);
            FAIL();
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.isLockConflict());
        }
        EXPECT_EQ(snapshot(key), before);

        // Releasing the lock lets the second half of the case use item B again.
        holder.rollback();
    }
    // A second user posting the same invoice while the first one is at it gets a lock
    // conflict at once, never a second set of rows.
    db::UnitOfWork first(db());
    // The first user's posting stays uncommitted, so its locks on the invoice are still held while
    // the second user tries.
    InvoicePosting(first, test::kCompany, QStringLiteral("PERGEL"), {}, kToday).post(key);
    db::UnitOfWork second(*other);
    try {
        InvoicePosting(second, test::kCompany, QStringLiteral("BAŞKA"), {}, kToday).post(key);
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isLockConflict());
    }
    second.rollback();
    // After the second user's rollback, the first user's commit leaves exactly one stock row per
    // line.
    first.commit();
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = ?"), {QString::number(key)}), 2);
}

TEST_F(InvoicePostingTest, TheDueDateIsTheLinesAverageUnlessTypedByHand)
{
    // Lines A and B come to 100 and 300 with due days 30 and 10. Weighted by amount, (100 * 30 +
    // 300 * 10) / 400 = 15 days after the posting day; an unweighted mean would give 20.
    auto dueLines = [&](bool manual, const QStringList& params) {
        const qint64 key = invoice(kSalesInvoice, kOnAccount, {{QStringLiteral("A"), 1, 100, 0}, {QStringLiteral("B"), 3, 100, 0}},
                                   [](RowValues& h) { h.set(QStringLiteral("VADETARIHI"), QDate(2030, 1, 1).startOfDay()); });
        db::UnitOfWork uow(db());
        // Due days are set on the stored lines after the insert, since LineSpec has no field for
        // them.
        uow.execute(QStringLiteral("update FATURAHAREKETI set SATISVADEGUN = iif(STOKKODU = 'A', 30, 10) where FATURAKAYITNO = ?"), {key});
        uow.commit();
        PostingOptions o;
        o.manualDueDate = manual;
        post(key, params, o);
        return rows(QStringLiteral("select VADETARIHI from FATURA where KAYITNO = ?"), {key}).at(0).date(u"VADETARIHI");
    };
    const QStringList sales = withParam(54, QStringLiteral("E"));
    // With parameter 54 "E" the average replaces the typed date, unless manualDueDate says the
    // date was typed.
    EXPECT_EQ(dueLines(false, sales), kToday.addDays(15));
    EXPECT_EQ(dueLines(true, sales), QDate(2030, 1, 1));
    EXPECT_EQ(dueLines(false, {}), QDate(2030, 1, 1)); // a debit-side invoice averages only with parameter 54 "E"
    // Without stock rows (parameter 26 "0") the average is the same.
    EXPECT_EQ(dueLines(false, withParam(26, QStringLiteral("0"), sales)), kToday.addDays(15));
}

TEST_F(InvoicePostingTest, AChangeHeldOnTheScreenIsWrittenWithItsPostingOrNotAtAll)
{
    // A is 2 * 10 and B is 1 * 20 at the default 18% VAT, paid cash; posting issues 2 of A,
    // leaving 8.
    const qint64 key = invoice(kSalesInvoice, kPaidCash, {{QStringLiteral("A"), 2, 10}, {QStringLiteral("B"), 1, 20}});
    post(key);
    std::vector<RowValues> lines;
    // The stored lines, keys included, become the base of the draft the screen would pass as
    // options.lines.
    for (const db::Row& r : rows(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? order by KAYITNO"), {key}))
        lines.emplace_back(r);
    const QStringList before = snapshot(key);

    // The change: A's quantity 5, B removed, a new line of B at 30; refused by parameter 8 (only
    // 10 of A in stock, and the draft asks 12): nothing of it is written.
    std::vector<RowValues> draft{lines[0]};
    draft[0].set(QStringLiteral("MIKTAR"), 12.0);
    RowValues added;
    added.set(QStringLiteral("STOKKODU"), QStringLiteral("B"));
    added.set(QStringLiteral("STOKADI"), QStringLiteral("Ürün B"));
    added.set(QStringLiteral("MIKTAR"), 1.0);
    added.set(QStringLiteral("TUTAR"), 30.0);
    added.set(QStringLiteral("KDVORANI"), 18.0);
    added.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
    added.set(QStringLiteral("DOVIZKURU"), 1.0);
    added.set(QStringLiteral("BIRIMCARPANI"), 1.0);
    draft.push_back(added);
    PostingOptions options;
    options.lines = draft;
    const auto lineTexts = [&] {
        QStringList out;
        for (const db::Row& r : rows(QStringLiteral("select KAYITNO, STOKKODU, MIKTAR from FATURAHAREKETI where FATURAKAYITNO = ? "
                                                    "order by KAYITNO"),
                                     {key}))
            out << r.text(u"KAYITNO") + QLatin1Char(':') + r.text(u"STOKKODU") + QLatin1Char(':') + r.text(u"MIKTAR");
        return out;
    };
    const QStringList storedLines = lineTexts();
    // After the first posting, A stands at 8. Counting the invoice's own 2 gives 10, and 12 is
    // refused. Neither the draft lines nor any derived row may be written.
    EXPECT_THROW(post(key, withParam(8, QStringLiteral("1")), options), Refusal);
    EXPECT_EQ(snapshot(key), before);
    EXPECT_EQ(lineTexts(), storedLines);

    // Within the stock, the same change is written with its posting.
    draft[0].set(QStringLiteral("MIKTAR"), 5.0);
    options.lines = draft;
    post(key, withParam(8, QStringLiteral("1")), options);
    const auto now = rows(QStringLiteral("select KAYITNO, STOKKODU, MIKTAR, TOPLAMTUTAR from FATURAHAREKETI where FATURAKAYITNO = ? "
                                         "order by STOKKODU"),
                          {key});
    ASSERT_EQ(now.size(), 2u);
    // The kept line keeps its KAYITNO, while the new B line is stored under a fresh one.
    EXPECT_EQ(now[0].text(u"KAYITNO"), lines[0].text(QStringLiteral("KAYITNO"))) << "a kept line keeps its key";
    EXPECT_EQ(now[0].number(u"MIKTAR"), 5.0);
    EXPECT_DOUBLE_EQ(now[1].number(u"TOPLAMTUTAR"), 35.4); // 30 with 18 % VAT
    // 5 of A plus 1 of B gives 6 issued in all; the earlier issue of 2 of A and 1 of B is
    // replaced, not added.
    EXPECT_EQ(scalar(QStringLiteral("select sum(CIKISMIKTAR) from STOKHAREKETI where STOKHAREKETKODU = ?"), {QString::number(key)}).toDouble(),
              6.0);
    EXPECT_EQ(scalar(QStringLiteral("select GENELTOPLAM from FATURA where KAYITNO = ?"), {key}).toDouble(), 94.4); // (50 + 30) * 1.18
}
