// The two recomputations every writer runs: an item's totals over 100,000 movements and an
// account's balance over 100,000 movements, against the same sums and update in bare SQL.
#include "BenchData.h"
#include "BenchSupport.h"

#include "accounts/AccountBalance.h"
#include "stock/StockTotals.h"

namespace prg::bench {
namespace {

// 100,000 more movements of one item and of one account (carry-over and manual rows).
void addHeavyHistory(db::Database& db, const QString& item, const QString& account)
{
    // Both bulk inserts run in this one unit and become visible together at the commit below.
    db::UnitOfWork uow(db);
    // 100,000 keys are reserved from each generator. The returned value serves as the base k, so
    // the rows get keys k through k + 99,999.
    const qint64 stockKeys = uow.reserveKeys(QStringLiteral("AUTOINCSTOKHAREKETI"), 100000);
    const qint64 accountKeys = uow.reserveKeys(QStringLiteral("AUTOINCCARIHAREKET"), 100000);
    // The loop runs on the server inside one statement, so 100,000 inserts cost a single execute.
    // GIRISMIKTAR is 1 on each row. Dates cycle over 700 days, so i = 750 gets 2024-01-01 plus 50
    // days.
    uow.execute(QStringLiteral(
                    "execute block (k integer = ?, item varchar(25) = ?) as declare i integer = 0; begin "
                    "while (i < 100000) do begin "
                    "insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMTURU, ISLEMCINSI, STOKHAREKETKODU, GIRISMIKTAR, ISLEMTARIHI) "
                    "values (:k + :i, 'SISTEM', :item, 'GİRİŞ', 'DEVİR', '1', 1, cast('2024-01-01' as date) + mod(:i, 700)); "
                    "i = i + 1; end end"),
                {stockKeys, item});
    // BORC is mod(i, 7) * 10 and ALACAK is mod(i, 5) * 10. For example, i = 12 gives 50 and 20.
    uow.execute(QStringLiteral(
                    "execute block (k integer = ?, acc varchar(10) = ?) as declare i integer = 0; begin "
                    "while (i < 100000) do begin "
                    "insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, ISLEMTURU, BORC, ALACAK, PARABIRIMI, ISLEMTARIHI) "
                    "values (:k + :i, 'SISTEM', :acc, 'C.Hareket', mod(:i, 7) * 10, mod(:i, 5) * 10, 'TL', "
                    "cast('2024-01-01' as date) + mod(:i, 700)); i = i + 1; end end"),
                {accountKeys, account});
    uow.commit();
}

// Members initialise in declaration order, so `data`, `item` and `account` are all set before the
// constructor body adds the history.
struct Heavy {
    LargeDatabase data;
    QString item = itemCode(0);
    QString account = accountCode(0);
    Heavy() { addHeavyHistory(data.db(), item, account); }
};

Heavy& heavy()
{
    // The function-local static is built on the first call only. Both benchmarks therefore share
    // one database, and the 200,000 rows are added once per process.
    static Heavy h;
    return h;
}

void BM_RecomputeItemTotals(benchmark::State& state)
{
    Heavy& h = heavy();
    // The returned run count is not used here, and no items counter is set.
    measureAgainstFloor(
        state,
        [&] {
            // Each run uses its own unit and commits, so the commit's cost is part of both sides.
            db::UnitOfWork uow(h.data.db());
            stock::recomputeItemTotals(uow, QStringLiteral("SISTEM"), h.item);
            uow.commit();
        },
        [&] {
            db::UnitOfWork uow(h.data.db());
            // A single update with two correlated sums over the item's movements. SQL sum skips
            // the null CIKISMIKTAR values of the bulk rows.
            uow.execute(QStringLiteral("update STOK s set TOPLAMGIRISMIKTARI = (select sum(GIRISMIKTAR) from STOKHAREKETI m "
                                       "where m.STOKNO = s.STOKNO and m.SIRKETKODU = s.SIRKETKODU), TOPLAMCIKISMIKTARI = "
                                       "(select sum(CIKISMIKTAR) from STOKHAREKETI m where m.STOKNO = s.STOKNO and m.SIRKETKODU = s.SIRKETKODU) "
                                       "where STOKNO = ? and SIRKETKODU = 'SISTEM'"),
                        {h.item});
            uow.commit();
        });
}
// Twenty fixed iterations, with times in milliseconds.
BENCHMARK(BM_RecomputeItemTotals)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AccountBalanceUpdate(benchmark::State& state)
{
    Heavy& h = heavy();
    measureAgainstFloor(
        state,
        [&] {
            db::UnitOfWork uow(h.data.db());
            // Runs against the account given 100,000 extra rows by addHeavyHistory.
            accounts::AccountBalanceUpdate(uow, QStringLiteral("SISTEM"), h.account);
            uow.commit();
        },
        [&] {
            db::UnitOfWork uow(h.data.db());
            // Sets the card's BORC and ALACAK to the sums over all its movements, in one
            // statement.
            uow.execute(QStringLiteral("update FIRMALAR f set BORC = (select sum(BORC) from CARI_HAREKET c where c.CARIKOD = f.CARIKOD "
                                       "and c.SIRKETKODU = f.SIRKETKODU), ALACAK = (select sum(ALACAK) from CARI_HAREKET c "
                                       "where c.CARIKOD = f.CARIKOD and c.SIRKETKODU = f.SIRKETKODU) where CARIKOD = ? and SIRKETKODU = 'SISTEM'"),
                        {h.account});
            uow.commit();
        });
}
// Twenty fixed iterations, with times in milliseconds.
BENCHMARK(BM_AccountBalanceUpdate)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace prg::bench
