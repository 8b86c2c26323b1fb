#pragma once

#include "foundation/db/Database.h"
#include "reporting/ReportDocument.h"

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

// The one measuring loop of every benchmark. Each iteration: `prepare` gives it its data (not
// timed), `work` is timed as the benchmark's figure, then `prepareFloor` (not timed) and `floor`
// timed with the benchmark's clock paused. The work runs first: where both read the same rows,
// the work reads them cold and the floor warm, so the ratio never flatters the program. The
// floor's mean and the ratio go into the output; returns the number of iterations.
int measureAgainstFloor(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& floor,
                        const std::function<void()>& prepare = {}, const std::function<void()>& prepareFloor = {});

// A list's floor: the first `rows` rows of `sql` read through a cursor in a read-only transaction.
void readFirstRows(db::Database& db, const QString& sql, const QVariantList& params, int rows = 200);

// A report's floor: the texts of a laid-out report at their places in their fonts, drawn
// straight into a PDF file with nothing around them (no template, no data, no measuring, no
// frames or rules).
void drawTextsIntoPdf(const reporting::ReportDocument& doc, const QString& path);

} // namespace prg::bench
