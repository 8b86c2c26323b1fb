// The database layer: writing and reading many rows through bound, reused statements,
// against the floor of the same rows written or summed by the server alone.
#include "BenchSupport.h"

namespace prg::bench {
namespace {

// Both the layer and the floor write this many rows, so the items processed are runs × kRows.
constexpr int kRows = 10000;

void clearMovements(db::Database& db)
{
    db::UnitOfWork uow(db);
    // Runs before each work and each floor, because both insert KAYITNO 1 to kRows and would
    // otherwise repeat the previous run's keys.
    uow.execute(QStringLiteral("delete from CARI_HAREKET"));
    uow.commit();
}

void insertThroughLayer(db::Database& db)
{
    db::UnitOfWork uow(db);
    const QString sql = QStringLiteral(
        "insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, ISLEMTURU, ACIKLAMA, BORC, ALACAK, ISLEMTARIHI) "
        "values (?, ?, ?, ?, ?, ?, ?, ?)");
    const QDate day(2026, 1, 1);
    // One statement text is reused with new parameters for each row, all in one transaction;
    // CARIKOD cycles C0 to C49, and ISLEMTARIHI steps by i % 365, e.g. row 400 gets day plus 35.
    for (int i = 0; i < kRows; ++i)
        uow.execute(sql, {i + 1, QStringLiteral("SISTEM"), QStringLiteral("C%1").arg(i % 50), QStringLiteral("C.Hareket"),
                          QStringLiteral("Açıklama ğüşiöç %1").arg(i), double(i % 100), 0.0, day.addDays(i % 365)});
    uow.commit();
}

void insertFloor(db::Database& db)
{
    db::UnitOfWork uow(db);
    // The server builds the same rows itself in one execute block, where mod matches the layer's i
    // % 50, i % 100 and i % 365, so the floor has no per-row exchange with the client.
    uow.execute(QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < %1) do begin "
        "insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, ISLEMTURU, ACIKLAMA, BORC, ALACAK, ISLEMTARIHI) "
        "values (:i + 1, 'SISTEM', 'C' || mod(:i, 50), 'C.Hareket', 'Açıklama ğüşiöç ' || :i, mod(:i, 100), 0, "
        "cast('2026-01-01' as date) + mod(:i, 365)); i = i + 1; end end")
                    .arg(kRows));
    uow.commit();
}

void BM_InsertMovementRows(benchmark::State& state)
{
    ScratchDatabase scratch;
    const auto clear = [&] { clearMovements(scratch.db()); };
    const int runs = measureAgainstFloor(
        state, [&] { insertThroughLayer(scratch.db()); }, [&] { insertFloor(scratch.db()); }, clear, clear);
    state.SetItemsProcessed(int64_t(runs) * kRows);
}
BENCHMARK(BM_InsertMovementRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadMovementRows(benchmark::State& state)
{
    ScratchDatabase scratch;
    // Fills the table once with kRows rows, which every work and floor of this benchmark then
    // read.
    insertFloor(scratch.db());
    const int runs = measureAgainstFloor(
        state,
        [&] {
            db::UnitOfWork uow(scratch.db(), db::UnitOfWork::Mode::ReadOnly);
            double sum = 0;
            uow.forEach(QStringLiteral("select BORC, ACIKLAMA, ISLEMTARIHI, CARIKOD from CARI_HAREKET where SIRKETKODU = ?"),
                        {QStringLiteral("SISTEM")}, [&](const db::Row& r) { sum += r.at(0).toDouble(); });
            benchmark::DoNotOptimize(sum);
            uow.commit();
        },
        [&] {
            db::UnitOfWork uow(scratch.db(), db::UnitOfWork::Mode::ReadOnly);
            // Touches the same four columns in one aggregate on the server instead of sending rows
            // back.
            benchmark::DoNotOptimize(uow.scalar(QStringLiteral(
                "select sum(BORC) + count(ACIKLAMA) + count(ISLEMTARIHI) + count(CARIKOD) from CARI_HAREKET where SIRKETKODU = ?"),
                {QStringLiteral("SISTEM")}));
            uow.commit();
        });
    state.SetItemsProcessed(int64_t(runs) * kRows);
}
BENCHMARK(BM_ReadMovementRows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace prg::bench
