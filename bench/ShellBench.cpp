// What the main menu and its look-ups make the user wait for, on the large demo books:
//  - the sales-target panel's four figures (one pass over the year's sales invoices), against
//    the bare sum of the year's invoices;
//  - the distinct-values picker opening on the account titles of 200,000 account movements
//    and one keystroke in it, against the same grouped statement read by a bare cursor.
#include "BenchData.h"
#include "BenchSupport.h"

#include "shell/SalesTarget.h"
#include "shell/ValuePickerQuery.h"
#include "ui/DataGrid.h"

#include "foundation/SqlValue.h"

namespace prg::bench {
namespace {

void BM_SalesTargetFigures(benchmark::State& state)
{
    LargeDatabase& data = LargeDatabase::shared();
    const QDate today = QDate::currentDate();
    const shell::DateRange year = shell::SalesTarget::yearOf(today);
    measureAgainstFloor(
        state, [&] { benchmark::DoNotOptimize(shell::SalesTarget::compute(data.db(), data.session().context(), today)); },
        [&] {
            db::UnitOfWork uow(data.db(), db::UnitOfWork::Mode::ReadOnly);
            benchmark::DoNotOptimize(uow.scalar(QStringLiteral("select sum(GENELTOPLAM) from FATURA where SIRKETKODU = ? and "
                                                               "FATURATARIHI >= ? and FATURATARIHI < ?"),
                                                {QStringLiteral("SISTEM"), year.from.startOfDay(), year.to.startOfDay()}));
            uow.commit();
        });
}
BENCHMARK(BM_SalesTargetFigures)->Unit(benchmark::kMillisecond)->Iterations(20);

// state.range(0): 0 the list at opening, 1 a keystroke ("a") in it.
void BM_ValuePickerAccountTitles(benchmark::State& state)
{
    LargeDatabase& data = LargeDatabase::shared();
    const shell::ValuePickerList list =
        shell::ValuePickerQuery::display(shell::ValuePickerRequest(QStringLiteral("CARI_HAREKET"), QStringLiteral("CARIUNVAN")),
                                         QStringLiteral("SISTEM"));
    QString sql = list.sql;
    QVariantList params = list.params;
    if (state.range(0) == 1) {
        sql += QStringLiteral(" and CARIUNVAN ") + LikePattern::kOperator;
        params << LikePattern::prefix(QStringLiteral("a"), LikePattern::Upper).pattern();
    }
    measureAgainstFloor(
        state,
        [&] {
            ui::QueryModel model(data.db());
            model.setQuery(sql, params, list.orderBy);
            benchmark::DoNotOptimize(model.fetchedCount());
        },
        [&] { readFirstRows(data.db(), sql + QStringLiteral(" order by ") + list.orderBy, params); });
}
BENCHMARK(BM_ValuePickerAccountTitles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace prg::bench
