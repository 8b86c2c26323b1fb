// Opening the stock card and the account card on the large books: the screen built and its
// list showing its first rows (the account card: its newest cards), against the floor of
// reading the same first page in bare SQL. "list_rows" counts the rows the card list read.
#include "BenchData.h"
#include "BenchSupport.h"

#include "accounts/screens/Tfrm_firma_girisi.h"
#include "stock/screens/Tfrm_stok_girisi.h"
#include "ui/DataGrid.h"

#include <QCoreApplication>

namespace prg::bench {
namespace {

template<typename Screen>
void openScreen(benchmark::State& state, const QString& floorSql)
{
    LargeDatabase& data = LargeDatabase::shared();
    Session& session = data.session();
    int listRows = 0;
    measureAgainstFloor(
        state,
        [&] {
            Screen screen(session);
            QCoreApplication::processEvents();
            listRows = screen.list()->rowCount();
            benchmark::DoNotOptimize(&screen);
        },
        [&] { readFirstRows(data.db(), floorSql, {QStringLiteral("SISTEM")}); });
    state.counters["list_rows"] = listRows;
}

void BM_OpenStockCard(benchmark::State& state)
{
    openScreen<stock::Tfrm_stok_girisi>(state, QStringLiteral("select * from STOK where SIRKETKODU = ? order by KAYIT_NO"));
}
BENCHMARK(BM_OpenStockCard)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenAccountCard(benchmark::State& state)
{
    openScreen<accounts::Tfrm_firma_girisi>(state,
                                            QStringLiteral("select * from FIRMALAR where SIRKETKODU = ? order by FIRMA_KODU desc"));
}
BENCHMARK(BM_OpenAccountCard)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace prg::bench
