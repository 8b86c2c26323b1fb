/*
 * Tests WaybillPosting end to end through the fixture. Each case stores a waybill as the screen
 * would, runs post, invoice, beginChange, cancel or abandonNew in its own unit of work, and checks
 * the rows written to the stock, account, cash, invoice and totals tables. Refusals are checked
 * both for their message and, through snapshot(), for leaving every table unchanged. Further cases
 * cover saving a posted waybill again, key collisions with an unrelated invoice, two attachments
 * contending for one waybill and the new-document busy guard.
 */
#include "WaybillFixture.h"

#include "documents/InvoicePosting.h"
#include "foundation/NewDocumentBusyGuard.h"
#include "foundation/NewDocumentEntry.h"
#include "foundation/Refusal.h"

using namespace prg;
using namespace prg::documents;

namespace {

class WaybillPostingTest : public test::WaybillFixture {};

// 2 × 100 × 1.18 = 236 plus 1 × 50 × 1.08 = 54 gives 290, so totals include VAT.
const double kTotal = 2 * 100 * 1.18 + 50 * 1.08; // item A 2 × 100 at 18 %, item B 1 × 50 at 8 %

} // namespace

// Each waybill type moves its goods on its side, with the waybill's number, date and type on
// each movement, writes its currency totals, and no account or cash row whatever its payment kind.
TEST_F(WaybillPostingTest, EachTypeMovesItsGoodsAndNothingElse)
{
    struct Case {
        QString type;
        bool issue;
    };
    // issue marks the types that take goods out (sales and purchase returns), so their movements
    // use the CIKIS columns and stock falls.
    const Case cases[] = {{kSalesWaybill, true}, {kPurchaseReturnWaybill, true}, {kPurchaseWaybill, false}, {kSalesReturnWaybill, false}};
    for (const Case& c : cases) {
        // Every payment kind is crossed with every type on one database, so remaining stock is
        // read before each round rather than assumed to be 10.
        for (const QString& kind : waybillPaymentKinds()) {
            SCOPED_TRACE((c.type + QLatin1Char('/') + kind).toStdString());
            const double before = remaining(QStringLiteral("A"));
            // Line A is 2 × 100 at the default 18 % and line B is 1 × 50 at 8 %, the lines kTotal
            // is built from.
            const qint64 key = waybill(c.type, kind, {{QStringLiteral("A"), 2, 100}, {QStringLiteral("B"), 1, 50, 8}});
            const WaybillPostingResult result = post(key);
            EXPECT_EQ(result.stockRows, 2);
            // Without invoice fields no invoice is written, so invoiceKey stays empty.
            EXPECT_FALSE(result.invoiceKey);

            const db::Row h = rows(QStringLiteral("select * from IRSALIYE where KAYITNO = ?"), {key}).at(0);
            EXPECT_EQ(h.text(u"IRSALIYEDURUMU"), kPostedWaybill);
            EXPECT_EQ(h.text(u"EVRAKCINSI"), QStringLiteral("IRSLY"));
            // After posting, the header refers to itself: EVRAKKAYITNO equals its own key.
            EXPECT_EQ(h.number(u"EVRAKKAYITNO"), double(key));
            EXPECT_DOUBLE_EQ(h.number(u"GENELTOPLAM"), kTotal);

            // Movements are found by the waybill key as text and ordered by item, so stock[0] is
            // line A.
            const auto stock = rows(QStringLiteral("select * from STOKHAREKETI where STOKHAREKETKODU = ? order by STOKNO"),
                                    {QString::number(key)});
            ASSERT_EQ(stock.size(), 2u);
            const db::Row& s = stock[0];
            EXPECT_EQ(s.text(u"ISLEMCINSI"), QStringLiteral("İRSALİYE"));
            EXPECT_EQ(s.text(u"ISLEMTURU"), c.issue ? QStringLiteral("ÇIKIŞ") : QStringLiteral("GİRİŞ"));
            EXPECT_EQ(s.number(c.issue ? u"CIKISMIKTAR" : u"GIRISMIKTAR"), 2.0);
            EXPECT_TRUE(s.isNull(c.issue ? u"GIRISMIKTAR" : u"CIKISMIKTAR"));
            // The movement amount includes VAT: 2 × 100 × 1.18 = 236.
            EXPECT_DOUBLE_EQ(s.number(c.issue ? u"CIKISTUTAR" : u"GIRISTUTAR"), 236);
            EXPECT_EQ(s.text(u"EVRAKNO"), h.text(u"IRSALIYEO"));
            EXPECT_EQ(s.date(u"ISLEMTARIHI"), kToday);
            EXPECT_EQ(s.text(u"ACIKLAMA"), c.type);
            EXPECT_TRUE(s.isNull(u"DEPOKODU")) << "a waybill's movement carries no warehouse";
            // Relative to this round's starting value, an issue takes 2 of A out and a receipt
            // puts 2 in.
            EXPECT_EQ(remaining(QStringLiteral("A")), before + (c.issue ? -2 : 2));

            // Totals are keyed by the document kind 'İRS' and written one row per currency; every
            // line here is in TL.
            const auto totals = rows(QStringLiteral("select * from TTUTARLARI where EVRAKKAYITNO = ? and EVRAKCINSI = 'İRS'"), {key});
            ASSERT_EQ(totals.size(), 1u) << "one row per currency";
            EXPECT_EQ(totals[0].text(u"PARABIRIMI"), QStringLiteral("TL"));
            // The waybill alone writes no account, cash or invoice rows for any payment kind;
            // those come only with an invoice.
            EXPECT_EQ(count(QStringLiteral("CARI_HAREKET"), QStringLiteral("EVRAKKAYITNO = ?"), {key}), 0);
            EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("EVRAKKAYITNO = ?"), {key}), 0);
            EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
            // The lines carry the header's number, date, account and type.
            const db::Row line = rows(QStringLiteral("select * from IRSALIYEHAREKETI where IRSALIYEKAYITNO = ? order by KAYITNO"),
                                      {key}).at(0);
            EXPECT_EQ(line.text(u"IRSALIYENO"), h.text(u"IRSALIYEO"));
            EXPECT_EQ(line.text(u"IRSALIYETURU"), c.type);
            EXPECT_EQ(line.text(u"CARIKOD"), QStringLiteral("C1"));
        }
    }
    // Waybill parameter 24 "0": the waybill is saved without moving goods.
    const qint64 key = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}});
    // With parameter 24 at "0" no movements are written, yet the header still reaches the posted
    // state.
    EXPECT_EQ(post(key, {{24, QStringLiteral("0")}}).stockRows, 0);
    EXPECT_EQ(stockRows(key), 0);
    EXPECT_EQ(scalar(QStringLiteral("select IRSALIYEDURUMU from IRSALIYE where KAYITNO = ?"), {key}).toString(), kPostedWaybill);
}

// Each case builds a waybill that posting must refuse, takes a snapshot after building it, then
// checks the Refusal message and that the snapshot is unchanged, which shows the check runs before
// any write.
TEST_F(WaybillPostingTest, SavingRefusesBeforeWritingAnything)
{
    struct Case {
        const char* what;
        std::function<qint64()> make;
        QList<std::pair<int, QString>> params;
        QString message;
    };
    // In the stock case the two lines of A, 6 + 5 = 11, exceed its stock of 10 only together, and
    // the refusal comes with parameter 8 at "1".
    const std::vector<Case> cases = {
        {"no lines", [&] { return waybill(kSalesWaybill, kOnAccount, {}); }, {}, waybilltexts::kNoLines},
        {"another type", [&] { return waybill(kSalesInvoice, kOnAccount, {{QStringLiteral("A"), 1, 10}}); }, {}, waybilltexts::kInvalidType},
        {"a card payment", [&] { return waybill(kSalesWaybill, kCard, {{QStringLiteral("A"), 1, 10}}); }, {},
         waybilltexts::kInvalidPaymentKind},
        {"no account", [&] {
             // Clearing CARIKOD through the adjust hook leaves every other default in place.
             return waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}},
                            [](RowValues& h) { h.set(QStringLiteral("CARIKOD"), QString()); });
         }, {}, waybilltexts::kAccountEmpty},
        {"more than the stock", [&] { return waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 6, 10}, {QStringLiteral("A"), 5, 10}}); },
         {{8, QStringLiteral("1")}}, QStringLiteral("Stok Miktarı Eksiye (-) Düşemez")},
        {"a price missing", [&] { return waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 0}}); }, {{30, QStringLiteral("H")}},
         QStringLiteral("Birim Fiyatı Boş Gecemezsiniz.")},
        {"an invoice without its date", [&] {
             // Invoice creation is asked for with a number but without FATURATARIHI, the field
             // invoiceFields would have set.
             return waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}}, [](RowValues& h) {
                 h.set(QStringLiteral("FATURANO"), QStringLiteral("F1"));
                 h.set(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("E"));
             });
         }, {}, waybilltexts::kInvoiceDateEmpty},
        {"an invoice without prices", [&] {
             // A zero price with an invoice requested is refused as kNoPrices, while without an
             // invoice the price case is refused only with parameter 30 at "H".
             return waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 0}}, invoiceFields(QStringLiteral("F1"), true));
         }, {}, waybilltexts::kNoPrices},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The waybill is made before the snapshot, so only what posting writes takes part in the
        // comparison.
        const qint64 key = c.make();
        const QStringList before = snapshot();
        try {
            post(key, c.params);
            // Reached only if post returned instead of throwing.
            ADD_FAILURE() << "saved";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), c.message);
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// Invoicing a posted waybill writes the invoice, its lines and its account row under the
// waybill's key and moves no goods; a second invoice of the same waybill is refused.
TEST_F(WaybillPostingTest, InvoicingWritesTheInvoiceAndItsAccountRowButNoStock)
{
    // For each payment kind the waybill is posted first and invoiced afterwards; the invoice
    // number includes the kind so each round's number differs.
    for (const QString& kind : waybillPaymentKinds()) {
        SCOPED_TRACE(kind.toStdString());
        const qint64 key = waybill(kSalesWaybill, kind, {{QStringLiteral("A"), 2, 100}, {QStringLiteral("B"), 1, 50, 8}},
                                   invoiceFields(QStringLiteral("F-%1").arg(kind)));
        post(key);
        // Stock and movement count are taken after posting, so the checks below show that
        // invoicing adds neither.
        const double stockBefore = remaining(QStringLiteral("A"));
        const qint64 movementsBefore = count(QStringLiteral("STOKHAREKETI"));
        // invoice returns the new FATURA key, which run passes back to the test.
        const qint64 invoiceKey = run([&](WaybillPosting& p) { return p.invoice(key); });

        const db::Row f = rows(QStringLiteral("select * from FATURA where KAYITNO = ?"), {invoiceKey}).at(0);
        EXPECT_EQ(f.text(u"FATURATURU"), kSalesInvoice);
        EXPECT_EQ(f.text(u"FATURANO"), QStringLiteral("F-%1").arg(kind));
        EXPECT_EQ(f.text(u"FATURADURUMU"), kPostedInvoice);
        // The invoice names the waybill as its source: EVRAKCINSI 'IRSLY' with EVRAKKAYITNO set to
        // the waybill key.
        EXPECT_EQ(f.text(u"EVRAKCINSI"), QStringLiteral("IRSLY"));
        EXPECT_EQ(f.number(u"EVRAKKAYITNO"), double(key));
        EXPECT_EQ(f.text(u"IRSALIYEO"), QStringLiteral("I-%1").arg(key));
        EXPECT_DOUBLE_EQ(f.number(u"GENELTOPLAM"), kTotal);
        const auto lines = rows(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? order by KAYITNO"), {invoiceKey});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text(u"STOKKODU"), QStringLiteral("A"));
        EXPECT_EQ(lines[0].text(u"FATURANO"), f.text(u"FATURANO"));
        EXPECT_EQ(lines[0].text(u"FATURATURU"), kSalesInvoice);
        // Line A's total with VAT: 2 × 100 × 1.18 = 236.
        EXPECT_DOUBLE_EQ(lines[0].number(u"TOPLAMTUTAR"), 236);
        EXPECT_EQ(lines[1].number(u"KDVORANI"), 8.0);

        EXPECT_EQ(count(QStringLiteral("STOKHAREKETI")), movementsBefore);
        EXPECT_EQ(remaining(QStringLiteral("A")), stockBefore);
        // The invoice's account rows are keyed by the waybill key and 'IRSLY', not by the invoice
        // key.
        const auto acc = rows(QStringLiteral("select * from CARI_HAREKET where EVRAKKAYITNO = ? and EVRAKCINSI = 'IRSLY' "
                                             "order by KAYITNO"),
                              {key});
        // A paid-cash invoice adds a second account row and a cash row that settle its debit.
        const bool paid = kind == kPaidCash;
        ASSERT_EQ(acc.size(), paid ? 2u : 1u);
        EXPECT_EQ(acc[0].text(u"ISLEMTURU"), QStringLiteral("Fatura"));
        EXPECT_DOUBLE_EQ(acc[0].number(u"BORC"), kTotal);
        EXPECT_EQ(acc[0].text(u"PARABIRIMI"), QStringLiteral("TL"));
        EXPECT_EQ(acc[0].text(u"ACIKLAMA"), paid ? kSalesInvoice + QStringLiteral(" ve Kapalı Fatura") : kSalesInvoice);
        EXPECT_EQ(acc[0].text(u"EVRAKNO"), f.text(u"FATURANO"));
        EXPECT_EQ(acc[0].text(u"OZELKOD2"), QStringLiteral("ÖK1"));
        const auto cash = rows(QStringLiteral("select * from KASA where EVRAKKAYITNO = ? and EVRAKTURU = 'IRSLY'"), {key});
        ASSERT_EQ(cash.size(), paid ? 1u : 0u);
        if (paid) {
            EXPECT_EQ(acc[1].text(u"ISLEMTURU"), QStringLiteral("Nakit"));
            EXPECT_DOUBLE_EQ(acc[1].number(u"ALACAK"), kTotal);
            EXPECT_DOUBLE_EQ(cash[0].number(u"GELIR"), kTotal);
        }
        // Invoicing sets the waybill's FATURAOLUSTUR to "E"; the second invoice call below is then
        // refused.
        EXPECT_EQ(scalar(QStringLiteral("select FATURAOLUSTUR from IRSALIYE where KAYITNO = ?"), {key}).toString(), QStringLiteral("E"));

        const QStringList before = snapshot();
        try {
            run([&](WaybillPosting& p) { p.invoice(key); });
            ADD_FAILURE() << "invoiced twice";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), waybilltexts::kHasInvoice);
        }
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_DOUBLE_EQ(balance(), kTotal) << "the open invoice's debit; the paid one settles itself";
}

// Three waybills each reach a different invoicing refusal: one posted without an invoice number,
// one posted whose number F9 another invoice of C1 already has on the same date, and one with
// number and totals that was never posted.
TEST_F(WaybillPostingTest, InvoicingRefusalsInTheirOrder)
{
    // Not saved yet, though its totals are there.
    const qint64 unsaved = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}}, [](RowValues& h) {
        invoiceFields(QStringLiteral("F1"))(h);
        // 11.8 = 1 × 10 × 1.18, as if totals had been computed, so the refusal has to come from
        // the unposted state and not from missing totals.
        h.set(QStringLiteral("GENELTOPLAM"), 11.8);
    });
    const qint64 noNumber = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}});
    const qint64 taken = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}}, invoiceFields(QStringLiteral("F9")));
    // Only these two are posted; unsaved stays in the new state.
    for (const qint64 k : {noNumber, taken})
        post(k);
    // Another invoice of the account with the same number and date.
    inUnit([&](db::UnitOfWork& uow) {
        // A separate invoice for C1 with number F9 on the fixture date, which makes the number of
        // `taken` a duplicate.
        uow.execute(QStringLiteral("insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, CARIKOD, FATURADURUMU, EVRAKCINSI) "
                                   "values (gen_id(AUTOINCFATURA, 1), ?, 'F9', ?, 'C1', 'ESKİ FATURA', 'FTR')"),
                    {test::kCompany, kToday.startOfDay()});
    });
    const std::pair<qint64, QString> cases[] = {{noNumber, waybilltexts::kInvoiceNumberAndDateEmpty},
                                                {taken, waybilltexts::kInvoiceNumberTaken},
                                                {unsaved, waybilltexts::kSaveBeforeInvoicing}};
    // Each refusal is compared with a fresh snapshot, so a write by one case cannot be masked by
    // another.
    for (const auto& [key, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        const QStringList before = snapshot();
        try {
            run([&](WaybillPosting& p) { p.invoice(key); });
            ADD_FAILURE();
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), message);
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// Saving with "Fatura Oluştur" "E", changing and saving again: the invoice is written once, under
// the key it had, with the waybill's new amounts.
TEST_F(WaybillPostingTest, AChangeWritesTheInvoiceAgainOnceUnderItsKey)
{
    // Paid cash with invoice creation on, so the first post writes the invoice at once.
    const qint64 key = waybill(kSalesWaybill, kPaidCash, {{QStringLiteral("A"), 2, 100}}, invoiceFields(QStringLiteral("F1"), true));
    const WaybillPostingResult first = post(key);
    ASSERT_TRUE(first.invoiceKey);
    // beginChange reports that the waybill already has an invoice.
    EXPECT_TRUE(run([&](WaybillPosting& p) { return p.beginChange(key); }).invoiceExists);

    std::vector<RowValues> lines;
    // The stored lines are read back as RowValues and edited, which is how a change passes its
    // lines through PostingOptions.
    for (const db::Row& r : rows(QStringLiteral("select * from IRSALIYEHAREKETI where IRSALIYEKAYITNO = ?"), {key}))
        lines.emplace_back(r);
    lines[0].set(QStringLiteral("MIKTAR"), 3.0);
    PostingOptions change;
    change.lines = lines;
    // Posting again replaces the earlier rows instead of adding to them, and the invoice keeps its
    // key.
    const WaybillPostingResult second = post(key, {}, change);
    EXPECT_EQ(second.invoiceKey, first.invoiceKey);
    EXPECT_EQ(count(QStringLiteral("FATURA")), 1);
    EXPECT_EQ(count(QStringLiteral("FATURAHAREKETI")), 1);
    // 3 × 100 × 1.18 = 354, the total for the new quantity.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select GENELTOPLAM from FATURA")).toDouble(), 354);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET")), 2);
    EXPECT_EQ(count(QStringLiteral("KASA")), 1);
    // Only the new quantity remains on the movements, since the old 2 were taken back, so stock is
    // 10 − 3 = 7.
    EXPECT_EQ(scalar(QStringLiteral("select sum(CIKISMIKTAR) from STOKHAREKETI")).toDouble(), 3.0);
    EXPECT_EQ(remaining(QStringLiteral("A")), 7.0);
    // For paid cash the cash credit matches the invoice debit, so the balance stays 0.
    EXPECT_DOUBLE_EQ(balance(), 0);

    // Saved again with "Fatura Oluştur" "H", the invoice and its rows go.
    RowValues edits;
    // Only headerEdits are passed, so the lines stay as stored.
    edits.set(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("H"));
    PostingOptions withoutInvoice;
    withoutInvoice.headerEdits = edits;
    EXPECT_FALSE(post(key, {}, withoutInvoice).invoiceKey);
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
    EXPECT_EQ(count(QStringLiteral("FATURAHAREKETI")), 0);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET")), 0);
    EXPECT_EQ(count(QStringLiteral("KASA")), 0);
    // The goods movement stays; only the invoice and the rows tied to it go.
    EXPECT_EQ(stockRows(key), 1);
}

// A change refused while it is saved leaves the posting that was there before, rows, lines and
// invoice included.
TEST_F(WaybillPostingTest, ARefusedChangeKeepsTheOldPosting)
{
    // Two lines, invoice on, paid cash: the old posting has stock, invoice, account and cash rows
    // that must all survive.
    const qint64 key = waybill(kSalesWaybill, kPaidCash, {{QStringLiteral("A"), 2, 100}, {QStringLiteral("B"), 1, 50}},
                               invoiceFields(QStringLiteral("F1"), true));
    post(key);
    const QStringList before = snapshot();
    std::vector<RowValues> lines;
    for (const db::Row& r : rows(QStringLiteral("select * from IRSALIYEHAREKETI where IRSALIYEKAYITNO = ? order by KAYITNO"), {key}))
        lines.emplace_back(r);
    lines[0].set(QStringLiteral("MIKTAR"), 11.0); // A has 10, its own 2 counted back
    // Line B is dropped as well, so a change applied only in part would show up as a missing B
    // movement.
    lines.pop_back();
    PostingOptions change;
    change.lines = lines;
    // With parameter 8 at "1", as in the stock refusal case, the change is refused and the
    // snapshot must equal the old posting.
    EXPECT_THROW(post(key, {{8, QStringLiteral("1")}}, change), Refusal);
    EXPECT_EQ(snapshot(), before);

    // Its invoice number taken by another invoice meanwhile: the same.
    inUnit([&](db::UnitOfWork& uow) {
        // Inserted in its own committed unit and then snapshotted, so the comparison below already
        // includes this row.
        uow.execute(QStringLiteral("insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, CARIKOD, FATURADURUMU, EVRAKCINSI) "
                                   "values (gen_id(AUTOINCFATURA, 1), ?, 'F2', ?, 'C1', 'ESKİ FATURA', 'FTR')"),
                    {test::kCompany, kToday.startOfDay()});
    });
    const QStringList withOther = snapshot();
    RowValues edits;
    // Only the invoice number changes, to the one just taken.
    edits.set(QStringLiteral("FATURANO"), QStringLiteral("F2"));
    PostingOptions renumbered;
    renumbered.headerEdits = edits;
    try {
        post(key, {}, renumbered);
        ADD_FAILURE();
    } catch (const Refusal& r) {
        EXPECT_EQ(r.message(), waybilltexts::kInvoiceNumberTaken);
    }
    EXPECT_EQ(snapshot(), withOther);
}

// Cancelling an invoiced waybill gives the goods back, removes the invoice's account and cash
// rows (the cash box keeps no income for a cancelled sale), marks the invoice and the waybill
// "İPTAL" and computes the account's balance again.
TEST_F(WaybillPostingTest, CancellingRemovesGoodsAccountAndCashRows)
{
    // Both waybills write their invoice on save; only the open one adds to the balance, 1 × 100 ×
    // 1.18 = 118.
    const qint64 key = waybill(kSalesWaybill, kPaidCash, {{QStringLiteral("A"), 2, 100}}, invoiceFields(QStringLiteral("F1"), true));
    const qint64 open = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("B"), 1, 100}}, invoiceFields(QStringLiteral("F2"), true));
    const qint64 invoiceKey = *post(key).invoiceKey;
    post(open);
    EXPECT_DOUBLE_EQ(balance(), 118);
    // Cancelling the open waybill removes its debit and returns B's one unit.
    run([&](WaybillPosting& p) { p.cancel(open); });
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_EQ(remaining(QStringLiteral("B")), 10.0);

    run([&](WaybillPosting& p) { p.cancel(key); });
    EXPECT_EQ(stockRows(key), 0);
    EXPECT_EQ(remaining(QStringLiteral("A")), 10.0);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET")), 0);
    EXPECT_EQ(count(QStringLiteral("KASA")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select FATURADURUMU from FATURA where KAYITNO = ?"), {invoiceKey}).toString(), kCancelled);
    EXPECT_EQ(scalar(QStringLiteral("select IRSALIYEDURUMU from IRSALIYE where KAYITNO = ?"), {key}).toString(), kCancelled);
    EXPECT_EQ(count(QStringLiteral("IRSALIYEHAREKETI"), QStringLiteral("IRSALIYEKAYITNO = ?"), {key}), 1) << "the lines stay";
    EXPECT_DOUBLE_EQ(balance(), 0);

    const QStringList before = snapshot();
    // On a cancelled waybill cancel is refused as already cancelled, and both beginChange and post
    // are refused as a change.
    for (const auto& [command, message] : std::vector<std::pair<std::function<void(WaybillPosting&)>, QString>>{
             {[&](WaybillPosting& p) { p.cancel(key); }, waybilltexts::kAlreadyCancelled},
             {[&](WaybillPosting& p) { p.beginChange(key); }, waybilltexts::kCancelledNoChange},
             {[&](WaybillPosting& p) { p.post(key); }, waybilltexts::kCancelledNoChange}}) {
        try {
            run(command);
            ADD_FAILURE();
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), message);
        }
    }
    EXPECT_EQ(snapshot(), before);

    // A new waybill "cancelled" is abandoned: it goes with its lines.
    const qint64 fresh = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}});
    // Cancelling a waybill that was never posted deletes it and its lines instead of marking it.
    run([&](WaybillPosting& p) { p.cancel(fresh); });
    EXPECT_EQ(count(QStringLiteral("IRSALIYE"), QStringLiteral("KAYITNO = ?"), {fresh}), 0);
    EXPECT_EQ(count(QStringLiteral("IRSALIYEHAREKETI"), QStringLiteral("IRSALIYEKAYITNO = ?"), {fresh}), 0);
}

// Rows of an invoice whose key happens to equal a waybill's key are that invoice's: changing,
// invoicing and cancelling the waybill never touch them.
TEST_F(WaybillPostingTest, AnUnrelatedInvoiceWithTheSameKeyKeepsItsRows)
{
    // The waybill writes its own invoice on save, so that invoice needs a FATURA key other than
    // key.
    const qint64 key = waybill(kSalesWaybill, kPaidCash, {{QStringLiteral("A"), 1, 100}}, invoiceFields(QStringLiteral("F1"), true));
    inUnit([&](db::UnitOfWork& uow) {
        // Reserving key + 10 keys moves the generator past key, leaving key free for the manual
        // insert below.
        uow.reserveKeys(QStringLiteral("AUTOINCFATURA"), int(key) + 10); // the waybill's own invoice takes another key
        uow.execute(QStringLiteral("insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, FATURATURU, ACIKKAPALI, CARIKOD, "
                                   "FATURADURUMU, EVRAKCINSI) values (?, ?, 'X1', ?, ?, ?, 'C1', 'YENİ FATURA', 'FTR')"),
                    {key, test::kCompany, kToday.startOfDay(), kSalesInvoice, kPaidCash});
        uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, STOKKODU, MIKTAR, TUTAR, KDVORANI, "
                                   "PARABIRIMI, DOVIZKURU, BIRIMCARPANI) values (gen_id(AUTOINCFATURAHAREKETI, 1), ?, ?, 'B', 1, 40, 0, "
                                   "'TL', 1, 1)"),
                    {test::kCompany, key});
    });
    // InvoicePosting posts the unrelated invoice, giving it account, cash and stock rows under the
    // same number as the waybill key.
    inUnit([&](db::UnitOfWork& uow) { InvoicePosting(uow, test::kCompany, QStringLiteral("PERGEL"), {}, kToday).post(key); });
    const auto invoiceRows = [&] {
        return count(QStringLiteral("CARI_HAREKET"), QStringLiteral("EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"), {key}) +
               count(QStringLiteral("KASA"), QStringLiteral("EVRAKKAYITNO = ? and EVRAKTURU = 'FTR'"), {key}) +
               count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA'"), {QString::number(key)});
    };
    // The baseline of that invoice's rows; the waybill's own rows use 'IRSLY' and 'İRSALİYE' and
    // are not counted.
    ASSERT_EQ(invoiceRows(), 4);
    post(key);
    post(key); // saved again (a change)
    EXPECT_EQ(invoiceRows(), 4);
    run([&](WaybillPosting& p) { p.cancel(key); });
    EXPECT_EQ(invoiceRows(), 4);
    // That invoice is still posted after the waybill is cancelled.
    EXPECT_EQ(scalar(QStringLiteral("select FATURADURUMU from FATURA where KAYITNO = ?"), {key}).toString(), kPostedInvoice);
}

// Two users saving the same waybill at the same moment: the second gets a lock conflict, never a
// second set of rows.
TEST_F(WaybillPostingTest, TwoUsersPostingOneWaybillConflict)
{
    // Two lines, so a second set of rows would show as more than 2 movements.
    const qint64 key = waybill(kSalesWaybill, kPaidCash, {{QStringLiteral("A"), 1, 10}, {QStringLiteral("B"), 1, 10}},
                               invoiceFields(QStringLiteral("F1"), true));
    auto other = secondAttachment();
    // The first unit posts and stays open, holding its locks until it commits.
    db::UnitOfWork first(db());
    WaybillPosting(first, test::kCompany, QStringLiteral("PERGEL"), settingsOf(), kToday).post(key);
    db::UnitOfWork second(*other);
    for (const auto& command : std::vector<std::function<void(WaybillPosting&)>>{
             [&](WaybillPosting& p) { p.post(key); }, [&](WaybillPosting& p) { p.cancel(key); },
             [&](WaybillPosting& p) { p.invoice(key); }}) {
        try {
            // Each command on the second attachment must fail with a database lock conflict, not
            // with a Refusal.
            WaybillPosting p(second, test::kCompany, QStringLiteral("BAŞKA"), settingsOf(), kToday);
            command(p);
            ADD_FAILURE();
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.isLockConflict());
        }
    }
    // The second unit is rolled back before the first commits; the counts then show one posting: 2
    // movements, 1 invoice and 2 account rows for paid cash.
    second.rollback();
    first.commit();
    EXPECT_EQ(stockRows(key), 2);
    EXPECT_EQ(count(QStringLiteral("FATURA")), 1);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET")), 2);
}

// A waybill number of the full width of its column fits every row that carries it.
TEST_F(WaybillPostingTest, NumbersOfTheirColumnsFullWidthFit)
{
    // The number includes a non-ASCII capital, and the checks show it reaches movement and invoice
    // rows unshortened.
    const QString number = QStringLiteral("İRS-2026-000123"); // 15 letters
    const QString invoiceNumber = QStringLiteral("FTR-2026-000999");
    const qint64 key = waybill(kSalesWaybill, kPaidCash, {{QStringLiteral("A"), 1, 10}}, [&](RowValues& h) {
        h.set(QStringLiteral("IRSALIYEO"), number);
        invoiceFields(invoiceNumber, true)(h);
    });
    post(key);
    EXPECT_EQ(scalar(QStringLiteral("select EVRAKNO from STOKHAREKETI")).toString(), number);
    EXPECT_EQ(scalar(QStringLiteral("select IRSALIYEO from FATURA")).toString(), number);
    // The cash row carries the invoice number, not the waybill number.
    EXPECT_EQ(scalar(QStringLiteral("select EVRAKNO from KASA")).toString(), invoiceNumber);
}

// With parameter 45 at "1" the invoice's account and cash rows are split by currency.
TEST_F(WaybillPostingTest, PerCurrencyInvoiceRowsWithParameter45)
{
    // A is 10 USD at rate 30 and B is 100 TL, both without VAT.
    const qint64 key = waybill(kPurchaseWaybill, kPaidCash,
                               {{QStringLiteral("A"), 1, 10, 0, QStringLiteral("USD"), 30}, {QStringLiteral("B"), 1, 100, 0}},
                               invoiceFields(QStringLiteral("F1"), true));
    post(key, {{45, QStringLiteral("1")}});
    // Ordered by ISLEMTURU then PARABIRIMI: two Fatura credits (TL 100, USD 10), then two Nakit
    // rows with the USD one last, debited 10.
    const auto acc = rows(QStringLiteral("select ISLEMTURU, PARABIRIMI, BORC, ALACAK from CARI_HAREKET order by ISLEMTURU, PARABIRIMI"));
    ASSERT_EQ(acc.size(), 4u);
    EXPECT_EQ(acc[0].text(u"ISLEMTURU"), QStringLiteral("Fatura"));
    EXPECT_EQ(acc[0].text(u"PARABIRIMI"), QStringLiteral("TL"));
    EXPECT_DOUBLE_EQ(acc[0].number(u"ALACAK"), 100);
    EXPECT_EQ(acc[1].text(u"PARABIRIMI"), QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(acc[1].number(u"ALACAK"), 10);
    EXPECT_EQ(acc[2].text(u"ISLEMTURU"), QStringLiteral("Nakit"));
    EXPECT_DOUBLE_EQ(acc[3].number(u"BORC"), 10);
    // Cash rows are split the same way, one expense row per currency.
    EXPECT_EQ(count(QStringLiteral("KASA"), QStringLiteral("ISLEMTURU = 'Gider'")), 2);
    // Without it, one row of the grand total in TL.
    const qint64 other = waybill(kPurchaseWaybill, kOnAccount,
                                 {{QStringLiteral("A"), 1, 10, 0, QStringLiteral("USD"), 30}}, invoiceFields(QStringLiteral("F2"), true));
    post(other);
    const db::Row r = rows(QStringLiteral("select PARABIRIMI, ALACAK from CARI_HAREKET where EVRAKKAYITNO = ?"), {other}).at(0);
    EXPECT_EQ(r.text(u"PARABIRIMI"), QStringLiteral("TL"));
    // 10 USD × 30 = 300 TL in a single row.
    EXPECT_DOUBLE_EQ(r.number(u"ALACAK"), 300);
}

// A new waybill being entered by one user makes the waybill screen of another user, on another
// attachment, busy; once it is saved, or abandoned, it does not any more.
TEST_F(WaybillPostingTest, ANewWaybillMakesOtherAttachmentsBusyUntilSavedOrAbandoned)
{
    using G = NewDocumentBusyGuard;
    // A second attachment takes the part of another user's session.
    auto other = secondAttachment();
    EXPECT_FALSE(G::check(*other, test::kCompany, G::Kind::Waybill).busy);
    // begin reserves a key for a new waybill of kCompany, and other attachments see it as busy.
    auto entry = NewDocumentEntry::begin(db(), G::Kind::Waybill, test::kCompany, QStringLiteral("PERGEL"));
    // The header takes the entry's key, so the busy result can report it.
    const qint64 key = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}}, {}, entry->key());
    const G::Result seen = G::check(*other, test::kCompany, G::Kind::Waybill);
    EXPECT_TRUE(seen.busy);
    EXPECT_EQ(seen.key, key);
    EXPECT_FALSE(G::check(*other, test::kOtherCompany, G::Kind::Waybill).busy) << "another company's waybills";
    EXPECT_FALSE(G::check(*other, test::kCompany, G::Kind::Invoice).busy) << "a new waybill is no new invoice";
    post(key);
    // finish ends the entry after saving; the check that follows finds the screen free.
    entry->finish();
    EXPECT_FALSE(G::check(*other, test::kCompany, G::Kind::Waybill).busy);

    auto second = NewDocumentEntry::begin(db(), G::Kind::Waybill, test::kCompany, QStringLiteral("PERGEL"));
    const qint64 fresh = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}}, {}, second->key());
    EXPECT_TRUE(G::check(*other, test::kCompany, G::Kind::Waybill).busy);
    // abandonNew discards the unsaved waybill, then finish ends its entry.
    run([&](WaybillPosting& p) { p.abandonNew(fresh); });
    second->finish();
    EXPECT_FALSE(G::check(*other, test::kCompany, G::Kind::Waybill).busy);
}
