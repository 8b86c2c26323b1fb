#pragma once

#include "foundation/db/Database.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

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

// Seconds one run of `work` takes.
double secondsOf(const std::function<void()>& work);

// Puts the floor's time and the ratio of the measured time to it into the benchmark's output.
void reportFloor(benchmark::State& state, double secondsPerIteration, double floorSeconds);

} // namespace prg::bench
