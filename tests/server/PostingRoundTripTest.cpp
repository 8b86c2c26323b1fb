// What saving, re-posting, storing a line and cancelling an invoice cost on the wire, counted at
// the socket through the round-trip relay: the count must not grow with the invoice's lines.
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "foundation/SignInContext.h"
#include "relay/RoundTripRelay.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::documents;

namespace {

// One fixed day serves both as each invoice's date and as the posting day, so every run posts
// against the same day.
const QDate kToday(2026, 6, 15);

// Shares one seeded server database across the suite. Each test gets its own relay and its own
// connection through it, so a test's turns are counted on a fresh attachment.
class PostingRoundTrips : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = new test::ServerDatabase;
        // Seeding goes through a direct connection, so none of its turns reach the relay.
        db::Database direct(s_server->connection());
        db::UnitOfWork uow(direct);
        // One execute block inserts the 20 stock rows S1 to S20, each with 1000 opening stock.
        uow.execute(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 20) do begin "
                                   "insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, STOKACILISMIKTARI) "
                                   "values (:i, 'SISTEM', 'S' || :i, 'ÜRÜN ' || :i, 1000); i = i + 1; end end"));
        uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) values (1, 'SISTEM', 'C1', 'MÜŞTERİ')"));
        uow.commit();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        // A new relay for each test, with the connection opened through it, so every wire turn of
        // m_db passes the relay's counter.
        m_relay = std::make_unique<RoundTripRelay>(QStringLiteral("127.0.0.1"), test::testServerPort());
        m_db = std::make_unique<db::Database>(s_server->connection(*m_relay));
    }

    // A saved "YENİ FATURA" for cash with `lines` lines of four items.
    qint64 invoice(int lines)
    {
        db::UnitOfWork uow(*m_db);
        // The generator's key is also the invoice number's suffix: key 7 gives F7.
        const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
        uow.execute(QStringLiteral("insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, FATURATURU, ACIKKAPALI, "
                                   "FATURADURUMU, CARIKOD, CARIUNVAN, KDVORANI, EVRAKCINSI, IRSALIYEOLUSTUR) "
                                   "values (?, 'SISTEM', ?, ?, ?, ?, ?, 'C1', 'MÜŞTERİ', 0, 'FTR', 'H')"),
                    {key, QStringLiteral("F%1").arg(key), kToday.startOfDay(), kSalesInvoice, kPaidCash, kNewInvoice});
        for (int i = 0; i < lines; ++i)
            uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, STOKKODU, STOKADI, MIKTAR, "
                                       "TUTAR, KDVORANI, PARABIRIMI, DOVIZKURU, BIRIMCARPANI) "
                                       "values (gen_id(AUTOINCFATURAHAREKETI, 1), 'SISTEM', ?, ?, 'ÜRÜN', 1, 10, 18, 'TL', 1, 1)"),
                        {key, QStringLiteral("S%1").arg(1 + i % 4)});
        uow.commit();
        return key;
    }

    // The turns of one command: its unit of work, its work and its commit.
    std::uint64_t turns(const std::function<void(db::UnitOfWork&)>& work)
    {
        // The counter is reset before the unit opens, so the count covers starting the
        // transaction, the work and the commit.
        m_relay->reset();
        db::UnitOfWork uow(*m_db);
        work(uow);
        uow.commit();
        return m_relay->turns();
    }

    std::uint64_t save(qint64 key)
    {
        return turns([&](db::UnitOfWork& uow) {
            // The same post call serves a first save and a re-post of an already saved invoice.
            InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), DocumentSettings{}, kToday).post(key);
        });
    }

    static inline test::ServerDatabase* s_server = nullptr;
    std::unique_ptr<RoundTripRelay> m_relay;
    std::unique_ptr<db::Database> m_db;
};

} // namespace

TEST_F(PostingRoundTrips, SavingRepostingAndCancellingCostTheSameWhateverTheLines)
{
    // Each statement is prepared once per attachment: the first save of each size pays for that.
    const qint64 warm10 = invoice(10), warm50 = invoice(50);
    // Warm-up invoices of the same two sizes, so the saves measured below prepare nothing.
    save(warm10);
    save(warm50);

    const qint64 ten = invoice(10), fifty = invoice(50);
    const std::uint64_t saveTen = save(ten), saveFifty = save(fifty);
    // Equal counts for 10 and 50 lines show that no line costs a turn of its own.
    EXPECT_EQ(saveTen, saveFifty);
    EXPECT_LE(saveFifty, 30u);
    // Posting the same invoices a second time measures re-posting.
    const std::uint64_t repostTen = save(ten), repostFifty = save(fifty);
    EXPECT_EQ(repostTen, repostFifty);
    EXPECT_LE(repostFifty, 30u);

    const auto cancel = [&](qint64 key) {
        return turns([&](db::UnitOfWork& uow) {
            InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), DocumentSettings{}, kToday).cancel(key);
        });
    };
    // Only the 10-line invoice is warmed. The equality below therefore also requires that
    // cancelling 50 lines prepares nothing new.
    cancel(warm10);
    const std::uint64_t cancelTen = cancel(ten), cancelFifty = cancel(fifty);
    EXPECT_EQ(cancelTen, cancelFifty);
    EXPECT_LE(cancelFifty, 15u);
    // Printed so the actual counts show in the test log, not only the bounds.
    std::cout << "round trips: save " << saveTen << ", re-post " << repostTen << ", cancel " << cancelTen << std::endl;
}

TEST_F(PostingRoundTrips, StoringALineCostsAFewRoundTrips)
{
    const qint64 key = invoice(3);
    SignInContext context;
    context.companyCode = QStringLiteral("SISTEM");
    context.userName = QStringLiteral("PERGEL");
    RowValues header;
    RowValues line;
    std::vector<RowValues> others;
    {
        // Loads the header and the three existing lines as storeLine's inputs. This runs in its
        // own read-only unit, before any turns are counted.
        db::UnitOfWork uow(*m_db, db::UnitOfWork::Mode::ReadOnly);
        header = RowValues(*uow.first(QStringLiteral("select * from FATURA where KAYITNO = ?"), {key}));
        for (const db::Row& r : uow.query(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ?"), {key}))
            others.emplace_back(r);
        uow.commit();
    }
    // The new line to store: item S1, quantity 2, amount 10.
    line.set(QStringLiteral("STOKKODU"), QStringLiteral("S1"));
    line.set(QStringLiteral("MIKTAR"), 2.0);
    line.set(QStringLiteral("DOVIZKURU"), 1.0);
    line.set(QStringLiteral("TUTAR"), 10.0);
    const auto store = [&] {
        return turns([&](db::UnitOfWork& uow) {
            storeLine(uow, context, header, line, DocumentSettings{}, QString(), kToday, false, others);
        });
    };
    // The first call pays for preparing storeLine's statements on this attachment. The second one
    // shows the steady cost.
    store(); // prepares the statement
    EXPECT_LE(store(), 4u);
}
