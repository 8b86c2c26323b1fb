/*
 * Exercises collecting posted waybills into one new invoice, and posting or cancelling that
 * invoice afterwards, on top of the waybill fixture. The local helpers build a bare invoice
 * header, run collectWaybills with every action granted, post through InvoicePosting and sum
 * issued stock per item, each write in its own inUnit call. The tests check that the goods move
 * once, by the waybills. They check that every refusal comes before any write, shown by comparing
 * snapshot() before and after. They also check that an invoice naming an existing posted waybill
 * writes neither goods nor a waybill of its own.
 */
#include "WaybillFixture.h"

#include "documents/CollectiveInvoice.h"
#include "documents/InvoicePosting.h"
#include "foundation/Refusal.h"

using namespace prg;
using namespace prg::documents;

namespace {

// Posted waybills of the account "C1" and a new, empty invoice of the same account that
// collects them.
class CollectiveInvoiceTest : public test::WaybillFixture {
protected:
    // A new invoice as the invoice screen stores it at "Yeni": its number, account and type, no
    // lines, IRSALIYEOLUSTUR as given.
    qint64 newInvoice(const QString& type = kSalesInvoice, const QString& waybillChoice = QStringLiteral("E"),
                      const QString& account = QStringLiteral("C1"))
    {
        // The key comes from the AUTOINCFATURA counter and also forms the invoice number, so the
        // tests can expect "T-<key>" on every waybill the invoice collects.
        qint64 key = 0;
        inUnit([&](db::UnitOfWork& uow) {
            key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
            RowValues h;
            h.set(QStringLiteral("KAYITNO"), key);
            h.set(QStringLiteral("SIRKETKODU"), test::kCompany);
            h.set(QStringLiteral("FATURANO"), QStringLiteral("T-%1").arg(key));
            h.set(QStringLiteral("FATURATARIHI"), kToday.startOfDay());
            h.set(QStringLiteral("FATURATURU"), type);
            h.set(QStringLiteral("ACIKKAPALI"), kOnAccount);
            h.set(QStringLiteral("CARIKOD"), account);
            h.set(QStringLiteral("CARIUNVAN"), QStringLiteral("ŞAHİN TİCARET"));
            h.set(QStringLiteral("FATURADURUMU"), kNewInvoice);
            h.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
            // waybillChoice goes straight into IRSALIYEOLUSTUR. With "H" the collection is refused
            // with kWaybillChoiceFirst, as RefusalsWriteNothing expects.
            h.set(QStringLiteral("IRSALIYEOLUSTUR"), waybillChoice);
            h.set(QStringLiteral("KILIT"), QStringLiteral("H"));
            h.set(QStringLiteral("KDVORANI"), 0.0); // the lines' own rates
            insertRow(uow, QStringLiteral("FATURA"), h);
        });
        return key;
    }

    CollectiveResult collect(qint64 invoiceKey, const QList<qint64>& waybills, bool copyLines = true)
    {
        CollectiveResult result;
        inUnit([&](db::UnitOfWork& uow) {
            SignInContext context;
            context.companyCode = test::kCompany;
            context.userName = QStringLiteral("PERGEL");
            // copyLines is passed through unchanged. A default-constructed DocumentSettings is
            // used, with the fixture's company and the fixed user name.
            result = collectWaybills(uow, context, ActionFlags::allGranted(), DocumentSettings{}, invoiceKey, waybills, kToday, copyLines);
        });
        return result;
    }

    PostingResult postInvoice(qint64 key)
    {
        PostingResult r;
        inUnit([&](db::UnitOfWork& uow) { r = InvoicePosting(uow, test::kCompany, QStringLiteral("PERGEL"), {}, kToday).post(key); });
        return r;
    }

    qint64 postedWaybill(const std::vector<LineSpec>& lines, const QString& type = kSalesWaybill,
                         const std::function<void(RowValues&)>& adjust = {})
    {
        const qint64 key = waybill(type, kOnAccount, lines, adjust);
        // Posting here is what moves the waybill's goods, so issued() already counts them before
        // any invoice exists.
        post(key);
        return key;
    }

    double issued(const QString& item)
    {
        // Sums CIKISMIKTAR over all stock movements of the item in the company. coalesce turns "no
        // rows" into 0 instead of null, so an untouched item reads 0.
        return scalar(QStringLiteral("select coalesce(sum(CIKISMIKTAR), 0) from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ?"),
                      {test::kCompany, item})
            .toDouble();
    }
};

} // namespace

// Two waybills into one invoice: their lines become the invoice's, both carry its number and
// date, the invoice is "TOPLU İRSALİYE" with the last waybill's number, and posting it writes
// the account row of all the goods but moves none of them again.
TEST_F(CollectiveInvoiceTest, TwoWaybillsIntoOneInvoiceMoveTheGoodsOnce)
{
    // Item A leaves twice, 2 and then 1. B leaves once, 3 at price 10 with a fourth value of 0.
    // The balance below charges VAT only on A's 300: 300 * 1.18 + 30 = 384.
    const qint64 first = postedWaybill({{QStringLiteral("A"), 2, 100}});
    const qint64 second = postedWaybill({{QStringLiteral("A"), 1, 100}, {QStringLiteral("B"), 3, 10, 0}});
    ASSERT_EQ(issued(QStringLiteral("A")), 3.0);
    const qint64 invoiceKey = newInvoice();

    // Three lines in all: one from the first waybill and two from the second.
    const CollectiveResult r = collect(invoiceKey, {first, second});
    EXPECT_EQ(r.linesAdded, 3);
    const QString firstNo = QStringLiteral("I-%1").arg(first);
    const QString secondNo = QStringLiteral("I-%1").arg(second);
    // The note lists the later waybill's number first, joined by a single space.
    EXPECT_EQ(r.note, secondNo + QLatin1Char(' ') + firstNo);
    EXPECT_EQ(r.header.text(QStringLiteral("ACIKLAMA")), kCollectiveWaybill);
    // IRSALIYEO keeps only the number of the last waybill in the list.
    EXPECT_EQ(r.header.text(QStringLiteral("IRSALIYEO")), secondNo);
    for (const qint64 w : {first, second}) {
        const db::Row h = rows(QStringLiteral("select FATURANO, FATURATARIHI, ACIKLAMA from IRSALIYE where KAYITNO = ?"), {w}).at(0);
        EXPECT_EQ(h.text(u"FATURANO"), QStringLiteral("T-%1").arg(invoiceKey));
        EXPECT_EQ(h.date(u"FATURATARIHI"), kToday);
        EXPECT_EQ(h.text(u"ACIKLAMA"), kCollectiveWaybill);
    }
    EXPECT_EQ(count(QStringLiteral("FATURAHAREKETI"), QStringLiteral("FATURAKAYITNO = ?"), {invoiceKey}), 3);
    // Exactly one ACIKLAMALAR row, with KULLANICI 'TOPLU İRSALİYE', is written for the invoice.
    EXPECT_EQ(count(QStringLiteral("ACIKLAMALAR"), QStringLiteral("EVRAKKAYITNO = ? and KULLANICI = 'TOPLU İRSALİYE'"), {invoiceKey}), 1);

    const PostingResult posted = postInvoice(invoiceKey);
    // Posting the collected invoice writes no waybill. The next lines show it adds no FATURA stock
    // movement and leaves the issued quantities as the waybills set them.
    EXPECT_FALSE(posted.wroteWaybill);
    EXPECT_EQ(issued(QStringLiteral("A")), 3.0) << "the waybills moved the goods; the invoice moves none";
    EXPECT_EQ(issued(QStringLiteral("B")), 3.0);
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("ISLEMCINSI = 'FATURA'")), 0);
    EXPECT_EQ(count(QStringLiteral("IRSALIYE")), 2) << "no waybill of its own";
    // 3 * 100 * 1.18 = 354 for A, plus 30 for B, gives the 384 the account balance must show.
    const double total = 3 * 100 * 1.18 + 30;
    EXPECT_DOUBLE_EQ(balance(), total);

    // Collected already: neither collected again, nor changed or cancelled on the waybill
    // screen while the invoice stands.
    const qint64 another = newInvoice();
    // This snapshot is compared after the refused commands, so a refusal that had already written
    // part of its work would show as a difference.
    const QStringList before = snapshot();
    // first already carries T-<invoiceKey>, so a second invoice cannot collect it.
    EXPECT_THROW(collect(another, {first}), Refusal);
    // Posting or cancelling the first waybill, and starting a change of the second, must each be
    // refused with the message naming the collecting invoice. Reaching ADD_FAILURE means a command
    // went through.
    for (const auto& command : std::vector<std::function<void(WaybillPosting&)>>{
             [&](WaybillPosting& p) { p.post(first); }, [&](WaybillPosting& p) { p.cancel(first); },
             [&](WaybillPosting& p) { p.beginChange(second); }}) {
        try {
            run(command);
            ADD_FAILURE();
        } catch (const Refusal& e) {
            EXPECT_EQ(e.message(), waybilltexts::kInCollectiveInvoice.arg(QStringLiteral("T-%1").arg(invoiceKey)));
        }
    }
    EXPECT_EQ(snapshot(), before);

    // Cancelling the invoice frees its waybills; the goods stay moved by them.
    inUnit([&](db::UnitOfWork& uow) { InvoicePosting(uow, test::kCompany, QStringLiteral("PERGEL"), {}, kToday).cancel(invoiceKey); });
    // Cancelling the invoice clears FATURANO and ACIKLAMA on both waybills. The issued quantity
    // stays at 3, while the balance returns to 0.
    EXPECT_EQ(count(QStringLiteral("IRSALIYE"), QStringLiteral("FATURANO is null and ACIKLAMA is null")), 2);
    EXPECT_EQ(issued(QStringLiteral("A")), 3.0);
    EXPECT_DOUBLE_EQ(balance(), 0);
    // Once freed, the first waybill can be collected by the other invoice, as the following check
    // confirms.
    collect(another, {first});
    EXPECT_EQ(scalar(QStringLiteral("select FATURANO from IRSALIYE where KAYITNO = ?"), {first}).toString(),
              QStringLiteral("T-%1").arg(another));
}

// Every check before the first write: a refused collection leaves the invoice and every waybill
// as they were.
TEST_F(CollectiveInvoiceTest, RefusalsWriteNothing)
{
    const qint64 good = postedWaybill({{QStringLiteral("A"), 1, 10}});
    // Stored through waybill() but never posted.
    const qint64 unposted = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}});
    const qint64 purchase = postedWaybill({{QStringLiteral("A"), 1, 10}}, kPurchaseWaybill);
    // Carries invoice F1 through invoiceFields before it is posted, so it counts as invoiced
    // already.
    const qint64 invoiced = postedWaybill({{QStringLiteral("A"), 1, 10}}, kSalesWaybill, invoiceFields(QStringLiteral("F1"), true));
    inUnit([&](db::UnitOfWork& uow) {
        // Adds the account C2, which the next waybill uses in place of C1.
        uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) values (gen_id(AUTOINCFIRMALAR, 1), ?, "
                                   "'C2', 'BAŞKA')"),
                    {test::kCompany});
    });
    const qint64 otherAccount = postedWaybill({{QStringLiteral("A"), 1, 10}}, kSalesWaybill,
                                              [](RowValues& h) { h.set(QStringLiteral("CARIKOD"), QStringLiteral("C2")); });
    const qint64 invoiceKey = newInvoice();
    const qint64 noWaybillChoice = newInvoice(kSalesInvoice, QStringLiteral("H"));
    const qint64 posted = newInvoice();
    const qint64 withOwnLine = newInvoice();
    inUnit([&](db::UnitOfWork& uow) {
        // A FATURADURUMU other than kNewInvoice makes this invoice count as saved, which is
        // refused with kOnlyNewInvoice.
        uow.execute(QStringLiteral("update FATURA set FATURADURUMU = 'ESKİ FATURA' where KAYITNO = ?"), {posted});
        // A line typed straight into this invoice. Collecting into it is refused with kOwnLines,
        // since posting would never move that line's goods.
        uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, STOKKODU, MIKTAR, TUTAR, KDVORANI, "
                                   "PARABIRIMI, DOVIZKURU, BIRIMCARPANI) values (gen_id(AUTOINCFATURAHAREKETI, 1), ?, ?, 'B', 1, 10, 18, "
                                   "'TL', 1, 1)"),
                    {test::kCompany, withOwnLine});
    });

    struct Case {
        const char* what;
        qint64 invoice;
        QList<qint64> waybills;
        QString message;
    };
    const QString no = QStringLiteral("I-%1");
    // Messages name waybills as "I-<key>". Cases that list a good waybill first show that a later
    // bad one still stops the call before anything of the good one is written.
    const Case cases[] = {
        {"the invoice not asking for its waybills", noWaybillChoice, {good}, collectivetexts::kWaybillChoiceFirst},
        {"a saved invoice", posted, {good}, collectivetexts::kOnlyNewInvoice},
        {"no waybill", invoiceKey, {}, collectivetexts::kNoWaybill},
        {"an unsaved waybill after a good one", invoiceKey, {good, unposted}, collectivetexts::kNotPosted.arg(no.arg(unposted))},
        {"an invoiced waybill", invoiceKey, {good, invoiced}, collectivetexts::kAlreadyInvoiced.arg(no.arg(invoiced))},
        {"another account's waybill", invoiceKey, {good, otherAccount}, collectivetexts::kOtherAccount.arg(no.arg(otherAccount))},
        {"an invoice with a line typed into it, whose goods would never move", withOwnLine, {good}, collectivetexts::kOwnLines},
        {"a purchase waybill into a sales invoice", invoiceKey, {purchase},
         collectivetexts::kTypeMismatch.arg(no.arg(purchase), kPurchaseWaybill, kSalesInvoice)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A snapshot taken just before each call is compared with one taken after it, so any row
        // written ahead of the refusal fails that case.
        const QStringList before = snapshot();
        try {
            collect(c.invoice, c.waybills);
            ADD_FAILURE() << "collected";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), c.message);
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// An invoice typed on the invoice screen that names a posted waybill (its number, date and
// account) does not move that waybill's goods again, and writes no second waybill.
TEST_F(CollectiveInvoiceTest, AnInvoiceNamingAPostedWaybillMovesNoGoods)
{
    // The posted waybill has already issued 2 of A.
    const qint64 w = postedWaybill({{QStringLiteral("A"), 2, 100}});
    const qint64 invoiceKey = newInvoice();
    inUnit([&](db::UnitOfWork& uow) {
        // The invoice names the waybill by its number and date. Its CARIKOD is already C1, the
        // waybill's account.
        uow.execute(QStringLiteral("update FATURA set IRSALIYEO = ?, IRSALIYETARIHI = ? where KAYITNO = ?"),
                    {QStringLiteral("I-%1").arg(w), kToday.startOfDay(), invoiceKey});
        // The line is typed in directly, not collected, so only the naming ties this invoice to
        // the waybill.
        uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, STOKKODU, MIKTAR, TUTAR, KDVORANI, "
                                   "PARABIRIMI, DOVIZKURU, BIRIMCARPANI) values (gen_id(AUTOINCFATURAHAREKETI, 1), ?, ?, 'A', 2, 100, 18, "
                                   "'TL', 1, 1)"),
                    {test::kCompany, invoiceKey});
    });
    const PostingResult r = postInvoice(invoiceKey);
    EXPECT_FALSE(r.wroteWaybill);
    EXPECT_EQ(issued(QStringLiteral("A")), 2.0);
    EXPECT_EQ(count(QStringLiteral("IRSALIYE")), 1);
    // 2 * 100 * 1.18 = 236: the account row is still written although no goods move.
    EXPECT_DOUBLE_EQ(balance(), 236);

    // The same invoice naming a waybill that does not exist moves its goods and writes its waybill.
    const qint64 plain = newInvoice();
    inUnit([&](db::UnitOfWork& uow) {
        // 'YOK-1' names no stored waybill, so this invoice is posted like an ordinary one.
        uow.execute(QStringLiteral("update FATURA set IRSALIYEO = 'YOK-1', IRSALIYETARIHI = ? where KAYITNO = ?"),
                    {kToday.startOfDay(), plain});
        uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, STOKKODU, MIKTAR, TUTAR, KDVORANI, "
                                   "PARABIRIMI, DOVIZKURU, BIRIMCARPANI) values (gen_id(AUTOINCFATURAHAREKETI, 1), ?, ?, 'A', 1, 100, 18, "
                                   "'TL', 1, 1)"),
                    {test::kCompany, plain});
    });
    // This time posting writes its own waybill and issues 1 more of A, taking the total to 3.
    EXPECT_TRUE(postInvoice(plain).wroteWaybill);
    EXPECT_EQ(issued(QStringLiteral("A")), 3.0);
}
