// An account's movement list with its running balance, and the balance panel, on a database of
// 200,000 account movements: the list as the movement screen opens it (the first page, the
// running balance worked out by the query) against the same rows read plainly; the panel's sum
// and card write against the bare sum.
#include "BenchData.h"
#include "BenchSupport.h"

#include "accounts/AccountBalance.h"
#include "accounts/AccountMovements.h"
#include "ui/DataGrid.h"

#include <QRandomGenerator>

namespace prg::bench {
namespace {

void BM_AccountMovementList(benchmark::State& state)
{
    LargeDatabase& data = LargeDatabase::shared();
    QRandomGenerator rng(11);
    accounts::ListQuery q, plain;
    measureAgainstFloor(
        state,
        [&] {
            ui::QueryModel model(data.db());
            model.setQuery(q.sql, q.params, q.orderBy);
            benchmark::DoNotOptimize(model.fetchedCount());
        },
        [&] { readFirstRows(data.db(), plain.sql + QStringLiteral(" order by ") + plain.orderBy, plain.params); },
        [&] {
            accounts::MovementListFilter f;
            f.company = QStringLiteral("SISTEM");
            f.account = accountCode(int(rng.bounded(LargeDatabase::kCustomers)));
            f.running = true;
            q = accounts::movementList(f);
            f.running = false;
            plain = accounts::movementList(f);
        });
}
BENCHMARK(BM_AccountMovementList)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_MovementBalancePanel(benchmark::State& state)
{
    LargeDatabase& data = LargeDatabase::shared();
    QRandomGenerator rng(12);
    QString code;
    measureAgainstFloor(
        state,
        [&] {
            db::UnitOfWork uow(data.db());
            benchmark::DoNotOptimize(accounts::movementPanelBalance(uow, QStringLiteral("SISTEM"), code, QStringLiteral("TL")));
            uow.commit();
        },
        [&] {
            db::UnitOfWork uow(data.db());
            const std::optional<db::Row> r = uow.first(
                QStringLiteral("select sum(BORC), sum(ALACAK) from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ? and PARABIRIMI = ?"),
                {QStringLiteral("SISTEM"), code, QStringLiteral("TL")});
            uow.execute(QStringLiteral("update FIRMALAR set BORC = ?, ALACAK = ? where SIRKETKODU = ? and CARIKOD = ?"),
                        {r->at(0), r->at(1), QStringLiteral("SISTEM"), code});
            uow.commit();
        },
        [&] { code = accountCode(int(rng.bounded(LargeDatabase::kCustomers))); });
}
BENCHMARK(BM_MovementBalancePanel)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
} // namespace prg::bench
