#include "BenchSupport.h"

#include "foundation/schema/SchemaCreate.h"

#include <QDir>

namespace prg::bench {

ScratchDatabase::ScratchDatabase()
{
    db::ConnectionSettings conn;
    conn.location = QDir(m_dir.path()).filePath(QStringLiteral("BENCH.GDB"));
    schema::createDatabase(conn);
    m_db = std::make_unique<db::Database>(conn);
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportFloor(benchmark::State& state, double secondsPerIteration, double floorSeconds)
{
    state.counters["floor_ms"] = floorSeconds * 1000.0;
    state.counters["ratio"] = floorSeconds > 0 ? secondsPerIteration / floorSeconds : 0.0;
}

} // namespace prg::bench
