// The database layer across a network: each operation on a Firebird server reached through the
// round-trip relay, which holds every round trip for the benchmark's argument in microseconds
// (0: the bare local server; 3000: a shop's Wi-Fi). Each figure comes with the round trips one
// operation takes, and with the floor of one bare round trip (a prepared statement that does
// nothing), so the ratio reads as "round trips' worth of waiting".
#include "BenchSupport.h"

#include "foundation/RowBatch.h"
#include "relay/RoundTripRelay.h"

#include <optional>

namespace prg::bench {
namespace {

const QString kInsert = QStringLiteral(
    "insert into STOKHAREKETI (SIRKETKODU, STOKNO, MALZEMEADI, GIRISMIKTAR, ISLEMTARIHI) values ('SISTEM', ?, ?, ?, ?)");
const QStringList kBatchColumns = {QStringLiteral("SIRKETKODU"), QStringLiteral("STOKNO"), QStringLiteral("MALZEMEADI"),
                                   QStringLiteral("GIRISMIKTAR"), QStringLiteral("ISLEMTARIHI")};
const QString kNothing = QStringLiteral("execute block as begin end");

QVariantList movementValues(int i)
{
    return {QStringLiteral("S%1").arg(i % 100), QStringLiteral("Ürün ğüşiöç %1").arg(i), i * 1.5, QDate(2026, 1, 1).addDays(i % 365)};
}

// One benchmark on the server: `work` runs in a unit of work that `prepare` may start (not
// timed); the floor is one bare round trip in a unit of its own.
void runOnServer(benchmark::State& state, const std::function<void(ServerDatabase&, std::optional<db::UnitOfWork>&)>& prepare,
                 const std::function<void(ServerDatabase&, std::optional<db::UnitOfWork>&)>& work)
{
    std::unique_ptr<ServerDatabase> server;
    try {
        server = std::make_unique<ServerDatabase>(std::chrono::microseconds(state.range(0)));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    server->clear({QStringLiteral("STOKHAREKETI")});
    std::optional<db::UnitOfWork> uow;
    std::optional<db::UnitOfWork> floorUnit;
    // Every statement prepared once, as in a program that has been running a while.
    prepare(*server, uow);
    work(*server, uow);
    uow.reset();
    floorUnit.emplace(server->db());
    floorUnit->execute(kNothing);

    std::uint64_t trips = 0;
    const int runs = measureAgainstFloor(
        state, [&] { trips += roundTripsOf(server->relay(), [&] { work(*server, uow); }); },
        [&] { floorUnit->execute(kNothing); }, [&] { uow.reset(); prepare(*server, uow); });
    uow.reset();
    floorUnit->commit();
    reportRoundTrips(state, trips, runs);
}

void startUnit(ServerDatabase& s, std::optional<db::UnitOfWork>& uow)
{
    uow.emplace(s.db());
    uow->execute(kNothing); // the transaction has started
}

void BM_ServerExecute(benchmark::State& state)
{
    int i = 0;
    runOnServer(state, startUnit, [&](ServerDatabase&, std::optional<db::UnitOfWork>& uow) { uow->execute(kInsert, movementValues(++i)); });
}
BENCHMARK(BM_ServerExecute)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ServerExecuteCounted(benchmark::State& state)
{
    runOnServer(state, startUnit, [&](ServerDatabase&, std::optional<db::UnitOfWork>& uow) {
        uow->executeCounted(QStringLiteral("update STOKHAREKETI set GIRISMIKTAR = 1 where KAYIT_NO = ?"), {1});
    });
}
BENCHMARK(BM_ServerExecuteCounted)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ServerQueryOneRow(benchmark::State& state)
{
    runOnServer(
        state,
        [](ServerDatabase& s, std::optional<db::UnitOfWork>& uow) {
            startUnit(s, uow);
            uow->execute(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO) values (1, 'SISTEM', 'A')"));
        },
        [](ServerDatabase&, std::optional<db::UnitOfWork>& uow) {
            benchmark::DoNotOptimize(uow->first(QStringLiteral("select * from STOKHAREKETI where KAYIT_NO = ?"), {1}));
        });
}
BENCHMARK(BM_ServerQueryOneRow)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ServerCommit(benchmark::State& state)
{
    int i = 0;
    runOnServer(
        state,
        [&](ServerDatabase& s, std::optional<db::UnitOfWork>& uow) {
            startUnit(s, uow);
            uow->execute(kInsert, movementValues(++i));
        },
        [](ServerDatabase&, std::optional<db::UnitOfWork>& uow) { uow->commit(); });
}
BENCHMARK(BM_ServerCommit)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(50);

// Fifty rows of one table: one execute each, then the same rows in one batch.
void BM_ServerFiftyInserts(benchmark::State& state)
{
    int i = 0;
    runOnServer(state, startUnit, [&](ServerDatabase&, std::optional<db::UnitOfWork>& uow) {
        for (int r = 0; r < 50; ++r)
            uow->execute(kInsert, movementValues(++i));
    });
}
BENCHMARK(BM_ServerFiftyInserts)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ServerFiftyRowBatch(benchmark::State& state)
{
    int i = 0;
    runOnServer(state, startUnit, [&](ServerDatabase&, std::optional<db::UnitOfWork>& uow) {
        RowBatch batch(*uow, QStringLiteral("STOKHAREKETI"), kBatchColumns);
        for (int r = 0; r < 50; ++r)
            batch.add(QVariantList{QStringLiteral("SISTEM")} + movementValues(++i));
        batch.flush();
    });
}
BENCHMARK(BM_ServerFiftyRowBatch)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace prg::bench
