// What the program's work costs on the wire: the database layer through the round-trip relay,
// against the private Firebird server of the test run.
#include "foundation/Command.h"
#include "foundation/Refusal.h"
#include "foundation/RowBatch.h"
#include "relay/RoundTripRelay.h"
#include "support/TestServer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace prg;
using namespace std::chrono_literals;

namespace {

// One database for the file, with a per-test relay and connection, as in the posting suite.
class RoundTrips : public ::testing::Test {
protected:
    // One database for the tests of this file (making one takes seconds); each test starts from
    // empty tables.
    static void SetUpTestSuite() { s_server = new test::ServerDatabase; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        {
            // Tables are emptied over a direct connection, so the clearing never shows in the
            // relay's counts or connections.
            db::Database direct(s_server->connection());
            db::UnitOfWork uow(direct);
            for (const char* table : {"STOK", "STOKHAREKETI", "ACIKLAMALAR"})
                uow.execute(QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
            uow.commit();
        }
        // The relay is made after the clearing, so its connection count starts at the test's own
        // attachment.
        m_relay = std::make_unique<RoundTripRelay>(QStringLiteral("127.0.0.1"), test::testServerPort());
        m_db = std::make_unique<db::Database>(s_server->connection(*m_relay));
    }

    // The turns `work` takes.
    std::uint64_t turns(const std::function<void()>& work)
    {
        // Resets only the counter. Statements prepared earlier stay prepared, so a second run of
        // the same work shows the steady cost.
        m_relay->reset();
        work();
        return m_relay->turns();
    }

    static inline test::ServerDatabase* s_server = nullptr;
    std::unique_ptr<RoundTripRelay> m_relay;
    std::unique_ptr<db::Database> m_db;
};

// Shared statement texts, so a later use finds the statement already prepared on the attachment.
const QString kInsert = QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI) values (?, 'SISTEM', ?, ?)");
const QString kSelect = QStringLiteral("select STOKNO, MALZEMEADI from STOK where KAYIT_NO = ?");

} // namespace

TEST_F(RoundTrips, EachOperationCostsWhatTheLayerPromisesEveryTime)
{
    // Exactly one attachment goes through the relay, and the closing check shows none is added.
    EXPECT_EQ(m_relay->connections(), 1u);
    db::UnitOfWork uow(*m_db);
    int key = 0;
    // Keys 10 to 2009 give 2000 stock rows from one statement. Keys from 1 up stay free for
    // kInsert's ++key.
    uow.execute(QStringLiteral("execute block as declare i integer = 10; begin while (i < 2010) do begin "
                               "insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI) values (:i, 'SISTEM', 'S' || :i, 'Ürün'); "
                               "i = i + 1; end end"));
    uow.execute(QStringLiteral("insert into ACIKLAMALAR (KAYITNO, ACIKLAMA2) values (1, 'not')"));
    uow.execute(QStringLiteral("insert into ACIKLAMALAR (KAYITNO, ACIKLAMA2) values (2, 'uzun not')"));
    // The first use of a statement prepares it: one turn more, once per attachment.
    EXPECT_EQ(turns([&] { uow.execute(kInsert, {++key, QStringLiteral("A"), QStringLiteral("ilk")}); }), 2u); // prepare, execute
    // Like the insert above, the select's first use costs a prepare and an execute.
    EXPECT_EQ(turns([&] { uow.query(kSelect, {1}); }), 2u);

    struct Case {
        const char* what;
        std::uint64_t turns;
        std::function<void()> work;
    };
    // Each case gives the turns its work should take once its statements are prepared. Several
    // cases run more than one call, and the "first and scalar" case counts both calls together.
    const std::vector<Case> cases = {
        {"execute of a prepared insert", 1, [&] { uow.execute(kInsert, {++key, QStringLiteral("B"), QStringLiteral("ürün")}); }},
        {"execute with a text for a text blob", 1,
         [&] { uow.execute(QStringLiteral("update ACIKLAMALAR set ACIKLAMA2 = ? where KAYITNO = ?"), {QStringLiteral("not"), 1}); }},
        {"execute with a text of 100,000 bytes for a text blob", 4, // the blob made, two segments, the execute
         [&] { uow.execute(QStringLiteral("update ACIKLAMALAR set ACIKLAMA2 = ? where KAYITNO = ?"), {QString(100000, QLatin1Char('x')), 2}); }},
        {"executeCounted", 2, [&] { uow.executeCounted(QStringLiteral("update STOK set MALZEMEADI = ? where KAYIT_NO = ?"), {QStringLiteral("x"), 1}); }},
        {"query of one row", 1, [&] { uow.query(kSelect, {1}); }},
        {"query of 2000 rows", 3, [&] { uow.query(QStringLiteral("select * from STOK")); }},
        {"query of a row with a short text blob", 3, // the query, opening the blob, reading it
         [&] { uow.query(QStringLiteral("select ACIKLAMA2 from ACIKLAMALAR where KAYITNO = 1")); }},
        {"query of a row with a text blob of 100,000 bytes", 4,
         [&] { uow.query(QStringLiteral("select ACIKLAMA2 from ACIKLAMALAR where KAYITNO = 2")); }},
        {"first and scalar", 2, [&] { uow.first(kSelect, {1}); uow.scalar(QStringLiteral("select count(*) from STOK")); }},
        {"a key from a generator", 1, [&] { uow.nextKey(QStringLiteral("AUTOINCSTOK")); }},
        {"a savepoint set and released", 2, [&] { db::Savepoint sp(uow); sp.release(); }},
        {"a savepoint rolled back", 3, [&] { db::Savepoint sp(uow); }},
        {"a read-only unit and its commit", 3,
         [&] {
             // A second unit with its own transaction beside uow. Starting and committing it are
             // part of its count.
             db::UnitOfWork r(*m_db, db::UnitOfWork::Mode::ReadOnly);
             r.query(kSelect, {1});
             r.commit();
         }},
        {"a unit that runs nothing", 0, [&] { db::UnitOfWork idle(*m_db); idle.commit(); }},
        {"Database::read", 3, [&] { m_db->read(kSelect, {1}); }},
    };
    // Warm up: every statement prepared once.
    for (const Case& c : cases)
        c.work();
    // Three rounds show that the counts stay the same on each repetition and do not fall or drift
    // after the warm-up.
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(turns(c.work), c.turns) << "round " << round;
        }
    }
    // Committing the long-running unit is a single turn.
    EXPECT_EQ(turns([&] { uow.commit(); }), 1u);
    // Still one connection, so no operation reconnected or opened a second attachment.
    EXPECT_EQ(m_relay->connections(), 1u);
}

TEST_F(RoundTrips, ABatchOfFiftyRowsIsOneRequestAndEachSizeOfBlockIsPreparedOnce)
{
    const QStringList columns = {QStringLiteral("SIRKETKODU"), QStringLiteral("STOKNO"), QStringLiteral("MALZEMEADI"),
                                 QStringLiteral("GIRISMIKTAR"), QStringLiteral("ISLEMTARIHI")};
    db::UnitOfWork uow(*m_db);
    // Starts the transaction, so the first write's count holds only the batch's own turns.
    uow.scalar(QStringLiteral("select 1 from rdb$database")); // the transaction has started
    const auto write = [&](int rows) {
        RowBatch batch(uow, QStringLiteral("STOKHAREKETI"), columns);
        for (int i = 0; i < rows; ++i)
            batch.add(QVariantList{QStringLiteral("SISTEM"), QStringLiteral("S%1").arg(i), QStringLiteral("Ürün %1").arg(i), i * 1.5,
                                   QDate(2026, 1, 1).addDays(i)});
        batch.flush();
    };
    // Rows left at a flush go in the smallest block of 1, 4, 16 or 64 rows that holds them; each
    // block is prepared with its first use.
    EXPECT_EQ(turns([&] { write(10); }), 2u);  // the 16-row block, prepared
    EXPECT_EQ(turns([&] { write(50); }), 2u);  // the 64-row block, prepared
    // 60 rows go in the 64-row block, already prepared: 1 turn. Likewise 12 rows use the prepared
    // 16-row block.
    EXPECT_EQ(turns([&] { write(60); }), 1u);
    EXPECT_EQ(turns([&] { write(12); }), 1u);
    EXPECT_EQ(turns([&] { write(64); }), 1u);
    // 65 = 64 + 1: two executes plus preparing the 1-row block gives 3.
    EXPECT_EQ(turns([&] { write(65); }), 3u);  // 64, then the 1-row block, prepared
    // All rows landed: 10 + 50 + 60 + 12 + 64 + 65 = 261.
    EXPECT_EQ(uow.scalar(QStringLiteral("select count(*) from STOKHAREKETI")).toInt(), 10 + 50 + 60 + 12 + 64 + 65);
    uow.commit();
}

TEST_F(RoundTrips, TheRelayHoldsEachTurnForItsDelay)
{
    db::UnitOfWork uow(*m_db);
    // Runs untimed, so the statement is already prepared and each timed insert is one turn.
    uow.execute(kInsert, {1, QStringLiteral("A"), QStringLiteral("a")});
    // With a 40 ms delay per turn, three turns must take at least 3 × 40 = 120 ms.
    m_relay->setDelay(40ms);
    QElapsedTimer clock;
    clock.start();
    const std::uint64_t n = turns([&] {
        for (int k = 2; k <= 4; ++k)
            uow.execute(kInsert, {k, QStringLiteral("A"), QStringLiteral("a")});
    });
    EXPECT_EQ(n, 3u);
    EXPECT_GE(clock.elapsed(), 120);
    // The delay goes back to zero before the commit, so the commit and the check are not slowed.
    m_relay->setDelay(0us);
    uow.commit();
    // Four rows: key 1 and keys 2 to 4.
    EXPECT_EQ(m_db->read(QStringLiteral("select count(*) from STOK")).at(0).at(0).toInt(), 4);
}

TEST_F(RoundTrips, ALostConnectionIsShownAsSuchAndTheCommandWritesNothing)
{
    db::UnitOfWork uow(*m_db);
    uow.execute(kInsert, {1, QStringLiteral("A"), QStringLiteral("a")});
    // Destroying the relay drops the connection under the open unit.
    m_relay.reset(); // the network goes away
    try {
        uow.execute(kInsert, {2, QStringLiteral("B"), QStringLiteral("b")});
        uow.commit();
        FAIL() << "expected a lost connection";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::DbError::Kind::ConnectionLost) << e.message().toStdString();
        // The shown text must begin with the lost-connection lead and a line break.
        EXPECT_TRUE(databaseErrorText(e).startsWith(texts::kConnectionLostLead + QLatin1Char('\n'))) << databaseErrorText(e).toStdString();
    }
    // A direct connection checks that nothing committed, not even row 1, which was executed before
    // the loss. SetUp emptied STOK, so the count must be 0.
    db::Database direct(s_server->connection());
    EXPECT_EQ(direct.read(QStringLiteral("select count(*) from STOK")).at(0).at(0).toInt(), 0);
}
