#pragma once

#include "foundation/db/Database.h"
#include "reporting/ReportDocument.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace prg {
class RoundTripRelay;
}

namespace prg::bench {

// A fresh database with the whole schema in a temporary folder.
class ScratchDatabase {
public:
    ScratchDatabase();
    db::Database& db() { return *m_db; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Database> m_db;
};

// A database on a Firebird server, reached through a round-trip relay: for what users wait for
// when the shop's server is across the network. The server is the one named by the environment
// (PRG_BENCH_SERVER_DIR: a folder made by scripts/test-firebird-server.sh, holding its password;
// PRG_BENCH_SERVER_PORT), or else a private one that the first use starts in a temporary folder
// and stopServerForBenchmarks() stops. Every ServerDatabase of a run shares one database with the
// whole schema (making one takes seconds); each has an attachment and a relay of its own.
class ServerDatabase {
public:
    // Throws std::runtime_error when no server can be reached or started.
    explicit ServerDatabase(std::chrono::microseconds delayPerRoundTrip = std::chrono::milliseconds(3));
    ~ServerDatabase();

    db::Database& db() { return *m_db; }
    RoundTripRelay& relay() { return *m_relay; }
    // Empties `tables` (straight to the server, not counted).
    void clear(const QStringList& tables);

private:
    std::unique_ptr<RoundTripRelay> m_relay;
    std::unique_ptr<db::Database> m_db;
};

// Stops the server that ServerDatabase started, if it started one.
void stopServerForBenchmarks();

// Runs `work` and returns the round trips it took through `relay`.
std::uint64_t roundTripsOf(RoundTripRelay& relay, const std::function<void()>& work);

// Puts the round trips of one iteration into the benchmark's output.
void reportRoundTrips(benchmark::State& state, std::uint64_t roundTrips, int iterations);

// Seconds one run of `work` takes.
double secondsOf(const std::function<void()>& work);

// Puts the floor's time and the ratio of the measured time to it into the benchmark's output.
void reportFloor(benchmark::State& state, double secondsPerIteration, double floorSeconds);

// The one measuring loop of every benchmark. Each iteration: `prepare` gives it its data (not
// timed), `work` is timed as the benchmark's figure, then `prepareFloor` (not timed) and `floor`
// timed with the benchmark's clock paused. The work runs first: where both read the same rows,
// the work reads them cold and the floor warm, so the ratio never flatters the program. The
// floor's mean and the ratio go into the output; returns the number of iterations.
int measureAgainstFloor(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& floor,
                        const std::function<void()>& prepare = {}, const std::function<void()>& prepareFloor = {});

// The same for a command a user repeats all day (a save, a posting): one untimed run of the
// work and of the floor first, so that neither pays for preparing its statements inside the
// figure (a session prepares each statement once, and the floor's few short statements cost
// far less to prepare than the command's blocks).
int measureCommandAgainstFloor(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& floor,
                               const std::function<void()>& prepare = {}, const std::function<void()>& prepareFloor = {});

// A list's floor: the first `rows` rows of `sql` read through a cursor in a read-only transaction.
void readFirstRows(db::Database& db, const QString& sql, const QVariantList& params, int rows = 200);

// A report's floor: the texts of a laid-out report at their places in their fonts, drawn
// straight into a PDF file with nothing around them (no template, no data, no measuring, no
// frames or rules).
void drawTextsIntoPdf(const reporting::ReportDocument& doc, const QString& path);

} // namespace prg::bench
