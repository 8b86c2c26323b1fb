// Saving a cash row and a bank movement on the large books, next to the floor of the same rows
// and the balance written by bare SQL in one transaction; opening the cash screen on 100,000
// cash rows, next to reading its first page in bare SQL.
#include "BenchData.h"
#include "BenchSupport.h"

#include "foundation/RowBatch.h"
#include "foundation/RowValues.h"
#include "treasury/BankPosting.h"
#include "treasury/CashPosting.h"
#include "treasury/screens/Tfrm_kasa.h"
#include "ui/DataGrid.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace prg::bench {
namespace {

// Passed both into the sign-in context and into the floor's SQL, so both sides write rows for the
// same company.
const QString kCompany = QStringLiteral("SISTEM");

SignInContext benchContext()
{
    // Only the company code and the user name are set. Every other field keeps its default.
    SignInContext c;
    c.companyCode = kCompany;
    c.userName = QStringLiteral("PERGEL");
    return c;
}

// The key is taken and committed in a unit of its own, before the floor's transaction begins. The
// floor then inserts it explicitly.
qint64 nextKey(db::Database& db, const QString& generator)
{
    db::UnitOfWork uow(db);
    const qint64 k = uow.nextKey(generator);
    uow.commit();
    return k;
}

// The balance rule in bare SQL: the card's sums over all its movements.
const QString kFloorBalance = QStringLiteral(
    "update FIRMALAR f set BORC = (select sum(BORC) from CARI_HAREKET h where h.SIRKETKODU = f.SIRKETKODU and h.CARIKOD = f.CARIKOD), "
    "ALACAK = (select sum(ALACAK) from CARI_HAREKET h where h.SIRKETKODU = f.SIRKETKODU and h.CARIKOD = f.CARIKOD) "
    "where SIRKETKODU = ? and CARIKOD = ?");

// Uses its own LargeDatabase instance rather than LargeDatabase::shared(), which the cash-screen
// benchmark reads.
void BM_SaveCashRow(benchmark::State& state)
{
    LargeDatabase data;
    // The fixed seed gives the same sequence of accounts on every run of the benchmark.
    QRandomGenerator rng(71);
    const SignInContext context = benchContext();
    RowValues row;
    QString floorAccount;
    qint64 floorKey = 0;
    // The third lambda fills `row`, which the first lambda saves. The fourth sets `floorAccount`
    // and `floorKey`, which the second uses.
    measureCommandAgainstFloor(
        state,
        [&] {
            db::UnitOfWork uow(data.db());
            treasury::postCashRow(uow, context, row, true);
            uow.commit();
        },
        [&] {
            db::UnitOfWork uow(data.db());
            // The cash row takes the key reserved by nextKey and books 250 as income.
            uow.execute(QStringLiteral("insert into KASA (KAYITNO, SIRKETKODU, KASAADI, ISLEMCINSI, ISLEMTURU, CARIKOD, TUTAR, GELIR, GIDER, "
                                       "PARABIRIMI, ISLEMTARIHI, EVRAKTURU) values (?, ?, 'KASA', 'Nakit', 'Gelir', ?, 250, 250, 0, 'TL', ?, 'KASA')"),
                        {floorKey, kCompany, floorAccount, QDate::currentDate().startOfDay()});
            // This movement's key comes from gen_id inside the statement. Its document number is
            // "K-" plus the cash key, e.g. K-1234, and EVRAKKAYITNO links it back to the cash row.
            uow.execute(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, ISLEMTURU, ALACAK, BORC, PARABIRIMI, "
                                       "EVRAKNO, EVRAKKAYITNO, EVRAKCINSI) values (gen_id(AUTOINCCARIHAREKET, 1), ?, ?, 'Nakit', 250, 0, 'TL', ?, ?, 'KASA')"),
                        {kCompany, floorAccount, QStringLiteral("K-%1").arg(floorKey), floorKey});
            // The balance is recomputed over all of the account's movements, as the program's rule
            // does.
            uow.execute(kFloorBalance, {kCompany, floorAccount});
            uow.commit();
        },
        [&] {
            // bounded gives a value from 0 to kCustomers - 1, so the account is always one of the
            // demo customers.
            const QString account = accountCode(int(rng.bounded(LargeDatabase::kCustomers)));
            db::UnitOfWork uow(data.db());
            treasury::CashStart start;
            start.account = account;
            start.title = QStringLiteral("Müşteri");
            // Started with default settings. The amount is then set to 250 so the row matches what
            // the floor writes.
            row = treasury::startCashRow(uow, context, treasury::CashSettings{}, start);
            row.set(QStringLiteral("TUTAR"), 250.0);
            uow.commit();
        },
        [&] {
            floorAccount = accountCode(int(rng.bounded(LargeDatabase::kCustomers)));
            // A fresh cash key for each floor run, so the explicit KAYITNO never repeats.
            floorKey = nextKey(data.db(), QStringLiteral("AUTOINCKASA"));
        });
}
// Twenty fixed iterations, with times in milliseconds.
BENCHMARK(BM_SaveCashRow)->Unit(benchmark::kMillisecond)->Iterations(20);

// A transfer between the two lira accounts with its mirror and its two voucher lines.
void BM_SaveBankTransfer(benchmark::State& state)
{
    // Like the cash benchmark, this writes into its own LargeDatabase instance.
    LargeDatabase data;
    const SignInContext context = benchContext();
    RowValues row;
    qint64 floorKey = 0;
    measureCommandAgainstFloor(
        state,
        [&] {
            db::UnitOfWork uow(data.db());
            treasury::postBankRow(uow, context, row, true, true);
            uow.commit();
        },
        [&] {
            db::UnitOfWork uow(data.db());
            const QVariant day = QDate::currentDate().startOfDay();
            // The outgoing row of B01, which carries the key reserved by nextKey.
            uow.execute(QStringLiteral("insert into BANKA (KAYITNO, SIRKETKODU, BANKAKODU, BANKAADI, CARIKOD, CARIUNVAN, ISLEMTURU, ISLEMCINSI, "
                                       "TUTAR, GIRIS, CIKIS, PARABIRIMI, ISLEMTARIHI, EVRAKCINSI) "
                                       "values (?, ?, 'B01', 'ZİRAAT', 'B02', 'İŞ', 'Çıkış', 'Banka', 300, 0, 300, 'TL', ?, 'BANKA')"),
                        {floorKey, kCompany, day});
            // The mirror row, an incoming movement on B02. It carries the first row's key as text
            // in EVRAKNO and as a number in EVRAKKAYITNO.
            uow.execute(QStringLiteral("insert into BANKA (KAYITNO, SIRKETKODU, BANKAKODU, BANKAADI, CARIKOD, CARIUNVAN, ISLEMTURU, ISLEMCINSI, "
                                       "TUTAR, GIRIS, CIKIS, PARABIRIMI, ISLEMTARIHI, EVRAKNO, EVRAKKAYITNO, EVRAKCINSI) "
                                       "values (gen_id(AUTOINCBANKA, 1), ?, 'B02', 'İŞ', 'B01', 'ZİRAAT', 'Giriş', 'Nakit', 300, 300, 0, 'TL', ?, ?, ?, 'BANKA')"),
                        {kCompany, day, QString::number(floorKey), floorKey});
            // Fills %1 with each side's column name in turn, giving one voucher line of 300 in
            // BORC and one in ALACAK.
            for (const char* side : {"BORC", "ALACAK"})
                uow.execute(QStringLiteral("insert into GMUHASEBE1 (KAYITNO, SIRKETKODU, FISTARIHI, HESAPKODU, %1, FISTURU, EVRAKKAYTNO, EVRAKTURU) "
                                           "values (gen_id(AUTOINCGMUHASEBE1, 1), ?, ?, 'B01', 300, 'TAHSİL', ?, 'BANKA')")
                                .arg(QString::fromLatin1(side)),
                            {kCompany, day, floorKey});
            // Only B02 has its balance recomputed, as the counter account named in the first row's
            // CARIKOD.
            uow.execute(kFloorBalance, {kCompany, QStringLiteral("B02")});
            uow.commit();
        },
        [&] {
            db::UnitOfWork uow(data.db());
            // The transfer preset sets up the row. The fields below then fix the two accounts, the
            // amount and the document number the save will use.
            row = treasury::startBankRow(uow, context, treasury::kPresetTransfer);
            row.set(QStringLiteral("BANKAKODU"), QStringLiteral("B01"));
            row.set(QStringLiteral("BANKAADI"), QStringLiteral("ZİRAAT BANKASI"));
            row.set(QStringLiteral("CARIKOD"), QStringLiteral("B02"));
            row.set(QStringLiteral("CARIUNVAN"), QStringLiteral("İŞ BANKASI"));
            row.set(QStringLiteral("TUTAR"), 300.0);
            row.set(QStringLiteral("EVRAKNO"), QStringLiteral("5501"));
            uow.commit();
        },
        [&] { floorKey = nextKey(data.db(), QStringLiteral("AUTOINCBANKA")); });
}
// Twenty fixed iterations, with times in milliseconds.
BENCHMARK(BM_SaveBankTransfer)->Unit(benchmark::kMillisecond)->Iterations(20);

// The cash screen opened on at least 100,000 cash rows (older carry-over rows are added in bulk
// to the shared copy once, untimed, when the books hold fewer).
void BM_OpenCashScreen(benchmark::State& state)
{
    // This is the shared instance, so the rows added below stay for every later user in the
    // process.
    LargeDatabase& data = LargeDatabase::shared();
    constexpr int kRows = 100000;
    {
        db::UnitOfWork uow(data.db());
        // The loop below adds kRows - have rows. For example, 30,000 existing rows lead to 70,000
        // being added. If have is already kRows or more, nothing is added.
        const qint64 have = uow.scalar(QStringLiteral("select count(*) from KASA where SIRKETKODU = ?"), {kCompany}).toLongLong();
        // Each list given to add must follow the order of these twelve columns.
        RowBatch batch(uow, QStringLiteral("KASA"),
                       {QStringLiteral("SIRKETKODU"), QStringLiteral("KASAADI"), QStringLiteral("ISLEMCINSI"),
                        QStringLiteral("ISLEMTURU"), QStringLiteral("CARIKOD"), QStringLiteral("CARIUNVAN"), QStringLiteral("TUTAR"),
                        QStringLiteral("GELIR"), QStringLiteral("GIDER"), QStringLiteral("PARABIRIMI"), QStringLiteral("ISLEMTARIHI"),
                        QStringLiteral("EVRAKTURU")});
        const QDate start(2020, 1, 1);
        // Dates cycle over 2,000 days from 1 January 2020, using i % 2000.
        for (qint64 i = have; i < kRows; ++i)
            batch.add(QVariantList{kCompany, QStringLiteral("KASA"), QStringLiteral("DEVİR"), QStringLiteral("Gelir"),
                                   QStringLiteral("100KASA"), QStringLiteral("KASA"), 10.0, 10.0, 0.0, QStringLiteral("TL"),
                                   start.addDays(i % 2000).startOfDay(), QStringLiteral("KASA")});
        // flush is called before the commit, so the rows it writes belong to this unit.
        batch.flush();
        uow.commit();
    }
    Session& session = data.session();
    int listRows = 0;
    measureAgainstFloor(
        state,
        [&] {
            // A screen is built in each run and destroyed when the lambda ends. Pending events are
            // processed before the list's row count is read.
            treasury::Tfrm_kasa screen(session);
            QCoreApplication::processEvents();
            // Keeps the count from the last run, which the counter below reports.
            listRows = screen.list()->rowCount();
            benchmark::DoNotOptimize(&screen);
        },
        [&] { readFirstRows(data.db(), QStringLiteral("select * from KASA where SIRKETKODU = ? order by KAYITNO desc"), {kCompany}); });
    state.counters["list_rows"] = listRows;
}
// Five fixed iterations, with times in milliseconds.
BENCHMARK(BM_OpenCashScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace prg::bench
