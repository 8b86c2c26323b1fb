#include "BenchSupport.h"

#include "foundation/schema/SchemaCreate.h"
#include "reporting/ReportRendering.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>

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

int measureAgainstFloor(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& floor,
                        const std::function<void()>& prepare, const std::function<void()>& prepareFloor)
{
    double total = 0, floorTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            prepare();
            state.ResumeTiming();
        }
        total += secondsOf(work);
        state.PauseTiming();
        if (prepareFloor)
            prepareFloor();
        floorTotal += secondsOf(floor);
        state.ResumeTiming();
        ++runs;
    }
    if (runs > 0)
        reportFloor(state, total / runs, floorTotal / runs);
    return runs;
}

void readFirstRows(db::Database& db, const QString& sql, const QVariantList& params, int rows)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    db::Cursor c = uow.cursor(sql, params);
    for (int i = 0; i < rows && c.next(); ++i) {
    }
    uow.commit();
}

void drawTextsIntoPdf(const reporting::ReportDocument& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(reporting::pageLayout(doc));
    QPainter painter(&writer);
    const double scale = writer.logicalDpiX() / 25.4;
    QHash<const reporting::TextStyle*, std::pair<QFont, double>> fonts;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const reporting::PlacedItem& item : doc.pages[size_t(p)].items) {
            if (item.object->kind != reporting::ReportObject::Kind::Text || item.text.isEmpty())
                continue;
            const reporting::TextStyle& s = item.object->style;
            auto it = fonts.find(&s);
            if (it == fonts.end()) {
                QFont f(s.fontFamily);
                f.setPointSizeF(s.fontSize);
                f.setBold(s.bold);
                f.setStyleStrategy(QFont::PreferNoShaping);
                it = fonts.insert(&s, {f, QFontMetricsF(f, &writer).ascent()});
            }
            painter.setFont(it->first);
            painter.drawText(QPointF(item.rect.left() * scale, item.rect.top() * scale + it->second), item.text);
        }
    }
}

} // namespace prg::bench
