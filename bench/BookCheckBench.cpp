// Checking the large books (what "prg-admin check" does), next to the floor of one count(*)
// pass over each table the check reads.
#include "BenchData.h"
#include "BenchSupport.h"

#include "admin/BookCheck.h"

namespace prg::bench {
namespace {

void BM_CheckBooks(benchmark::State& state)
{
    db::Database& db = LargeDatabase::shared().db();
    std::size_t findings = 0;
    measureAgainstFloor(
        state, [&] { findings = admin::checkBooks(db, QStringLiteral("SISTEM")).size(); },
        [&] {
            db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
            for (const char* table : {"STOK", "STOKHAREKETI", "FIRMALAR", "CARI_HAREKET", "FATURA", "FATURAHAREKETI", "TTUTARLARI",
                                      "KASA", "BANKA", "IRSALIYE", "CEKLER", "SENETLER", "GMUHASEBE1"})
                benchmark::DoNotOptimize(uow.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))));
            uow.commit();
        });
    // The books are consistent: a finding here is a fault of the check.
    state.counters["findings"] = double(findings);
}
BENCHMARK(BM_CheckBooks)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace prg::bench
