// Posting an invoice on a database of realistic size, next to the floor of the same rows and
// sums written by bare SQL in one transaction.
#include "BenchData.h"
#include "BenchSupport.h"

#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Messages.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "quicksale/QuickSale.h"

#include <QRandomGenerator>

namespace prg::bench {
namespace {

// A saved new invoice of `lines` lines over random items, as the invoice screen stores it.
qint64 newInvoice(db::Database& db, int lines, QRandomGenerator& rng)
{
    // Opens its own unit of work, so the header and its lines are committed together before any
    // posting reads them.
    db::UnitOfWork uow(db);
    // The key from AUTOINCFATURA also builds the invoice number, so each invoice gets its own
    // FATURANO; key 812 gives "B812".
    const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
    RowValues h;
    h.set(QStringLiteral("KAYITNO"), key);
    h.set(QStringLiteral("SIRKETKODU"), QStringLiteral("SISTEM"));
    h.set(QStringLiteral("FATURANO"), QStringLiteral("B%1").arg(key));
    h.set(QStringLiteral("FATURATARIHI"), QDate::currentDate().startOfDay());
    // The header is set up as a cash sales invoice in its new state, so the invoice screen's own
    // save is not measured.
    h.set(QStringLiteral("FATURATURU"), documents::kSalesInvoice);
    h.set(QStringLiteral("ACIKKAPALI"), documents::kPaidCash);
    h.set(QStringLiteral("FATURADURUMU"), documents::kNewInvoice);
    // bounded(n) returns a value in [0, n), so the customer index always lies within the large
    // books' count of customers.
    h.set(QStringLiteral("CARIKOD"), accountCode(int(rng.bounded(LargeDatabase::kCustomers))));
    h.set(QStringLiteral("CARIUNVAN"), QStringLiteral("Müşteri"));
    h.set(QStringLiteral("KDVORANI"), 0.0);
    h.set(QStringLiteral("EVRAKCINSI"), documents::kInvoiceLink);
    insertRow(uow, QStringLiteral("FATURA"), h);
    // Lines are linked to the header through FATURAKAYITNO = key, which is how every posting query
    // finds them again.
    insertRandomLines(uow, QStringLiteral("FATURAHAREKETI"), QStringLiteral("FATURAKAYITNO"), key, lines, rng);
    uow.commit();
    return key;
}

// The floor: the rows a cash sales invoice posts and the sums it needs, in bare SQL.
void floorPosting(db::Database& db, qint64 key)
{
    db::UnitOfWork uow(db);
    const QString company = QStringLiteral("SISTEM");
    // Lines come back in key order, so the stock movements are written in the order the lines were
    // stored.
    const std::vector<db::Row> lines = uow.query(
        QStringLiteral("select STOKKODU, MIKTAR, TUTAR from FATURAHAREKETI where FATURAKAYITNO = ? order by KAYITNO"), {key});
    const QString account = uow.scalar(QStringLiteral("select CARIKOD from FATURA where KAYITNO = ?"), {key}).toString();
    double total = 0;
    for (const db::Row& l : lines) {
        // Gross of a line at a fixed 18% VAT: quantity 2 at price 50 gives 2 × 50 × 1.18 = 118,
        // and that amount is added to the total.
        const double amount = l.number(u"MIKTAR") * l.number(u"TUTAR") * 1.18;
        total += amount;
        // The movement stores the invoice key as text in STOKHAREKETKODU, which is the link the
        // cancel floor later deletes by.
        uow.execute(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMTURU, ISLEMCINSI, STOKHAREKETKODU, "
                                   "CIKISMIKTAR, CIKISTUTAR) values (gen_id(AUTOINCSTOKHAREKETI, 1), ?, ?, 'ÇIKIŞ', 'FATURA', ?, ?, ?)"),
                    {company, l.text(u"STOKKODU"), QString::number(key), l.number(u"MIKTAR"), amount});
        // Both stock totals are summed again over every movement of the item, once for each line,
        // so an item that appears on two lines is recomputed twice.
        uow.execute(QStringLiteral("update STOK s set TOPLAMGIRISMIKTARI = (select sum(GIRISMIKTAR) from STOKHAREKETI h "
                                   "where h.SIRKETKODU = s.SIRKETKODU and h.STOKNO = s.STOKNO), TOPLAMCIKISMIKTARI = "
                                   "(select sum(CIKISMIKTAR) from STOKHAREKETI h where h.SIRKETKODU = s.SIRKETKODU and h.STOKNO = s.STOKNO) "
                                   "where SIRKETKODU = ? and STOKNO = ?"),
                    {company, l.text(u"STOKKODU")});
    }
    // One currency total in TL, for the whole invoice, is written only after the loop has summed
    // every line.
    uow.execute(QStringLiteral("insert into TTUTARLARI (KAYITNO, SIRKETKODU, PARABIRIMI, EVRAKKAYITNO, EVRAKCINSI, TTUTAR) "
                               "values (gen_id(AUTOINCTTUTARLARI, 1), ?, 'TL', ?, 'FTR', ?)"), {company, key, total});
    // Two account movements, "Fatura" and "Nakit", each with the full total as BORC.
    for (const char* kind : {"Fatura", "Nakit"})
        uow.execute(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, ISLEMTURU, BORC, EVRAKKAYITNO, EVRAKCINSI) "
                                   "values (gen_id(AUTOINCCARIHAREKET, 1), ?, ?, ?, ?, ?, 'FTR')"),
                    {company, account, QString::fromLatin1(kind), total, key});
    // The cash row takes the total both as income and as amount.
    uow.execute(QStringLiteral("insert into KASA (KAYITNO, SIRKETKODU, CARIKOD, GELIR, TUTAR, EVRAKKAYITNO, EVRAKTURU) "
                               "values (gen_id(AUTOINCKASA, 1), ?, ?, ?, ?, ?, 'FTR')"), {company, account, total, total, key});
    uow.execute(QStringLiteral("update FATURA set FATURADURUMU = 'ESKİ FATURA', GENELTOPLAM = ? where KAYITNO = ?"), {total, key});
    // The customer's BORC and ALACAK are summed again over all of its account movements, so this
    // runs after both inserts above.
    uow.execute(QStringLiteral("update FIRMALAR f set BORC = (select sum(BORC) from CARI_HAREKET h where h.SIRKETKODU = f.SIRKETKODU "
                               "and h.CARIKOD = f.CARIKOD), ALACAK = (select sum(ALACAK) from CARI_HAREKET h "
                               "where h.SIRKETKODU = f.SIRKETKODU and h.CARIKOD = f.CARIKOD) where SIRKETKODU = ? and CARIKOD = ?"),
                {company, account});
    // Every write above commits in this one transaction, or none of them does.
    uow.commit();
}

void BM_PostInvoice(benchmark::State& state)
{
    // A fresh large database is used for each run, not the shared one, so the invoices posted here
    // never reach the other benchmarks' books.
    LargeDatabase data;
    QRandomGenerator rng(42);
    const int lines = int(state.range(0));
    qint64 key = 0, floorKey = 0;
    // The third lambda makes two new invoices, one for each side, so the command and the floor
    // never post the same invoice; key and floorKey start at 0 and must be set by it before either
    // measured lambda runs.
    measureCommandAgainstFloor(
        state,
        [&] {
            db::UnitOfWork uow(data.db());
            // The company and user are given directly, and the settings are left at their
            // defaults.
            documents::InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), {}).post(key);
            uow.commit();
        },
        [&] { floorPosting(data.db(), floorKey); },
        [&] {
            key = newInvoice(data.db(), lines, rng);
            floorKey = newInvoice(data.db(), lines, rng);
        });
}
// The argument is the number of lines on each invoice.
BENCHMARK(BM_PostInvoice)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

// Saving a counter sale of 20 lines paid in cash ("Kaydet" after its question: the checks, the
// posting through the invoice's entries with the counter-sale options), against the floor of the
// same rows in bare SQL.
class SilentMessages : public Messages {
public:
    void inform(const QString&) override {}
    void warn(const QString&) override {}
    // Every question is answered yes, and the two prompts below return no value, so the save is
    // never held up by a dialog.
    bool ask(const QString&) override { return true; }
    std::optional<QString> prompt(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> promptSecret(const QString&, const QString&) override { return std::nullopt; }
};

void BM_SaveQuickSale(benchmark::State& state)
{
    LargeDatabase data;
    QRandomGenerator rng(45);
    SignInContext context;
    context.companyCode = QStringLiteral("SISTEM");
    context.userName = QStringLiteral("PERGEL");
    SilentMessages messages;
    // The counter-sale settings come from the layout of the quick sale's own parameter map.
    const documents::DocumentSettings settings =
        quicksale::quickSaleSettings(ScreenParameters(documents::quickSaleSettingsMap().layout));
    qint64 key = 0, floorKey = 0;
    RowValues header;
    measureCommandAgainstFloor(
        state,
        [&] {
            // A fresh state in editing mode is made for each save, so no state is carried over
            // from the previous iteration.
            quicksale::QuickSaleState s;
            s.editing = true;
            db::UnitOfWork uow(data.db());
            // Posts the header read in set-up, with every action right granted.
            quicksale::QuickSaleSave(data.db(), context, settings, ActionFlags::allGranted(), messages).post(uow, header, s);
            uow.commit();
        },
        [&] { floorPosting(data.db(), floorKey); },
        [&] {
            key = newInvoice(data.db(), 20, rng);
            floorKey = newInvoice(data.db(), 20, rng);
            db::UnitOfWork uow(data.db());
            // The counter-sale mark is written into ACIKLAMA before the header is read back, so
            // the header that is posted carries it.
            uow.execute(QStringLiteral("update FATURA set ACIKLAMA = ? where KAYITNO = ?"), {quicksale::kQuickSaleMark, key});
            // The row was committed by newInvoice just above, so first() finds it here.
            header = RowValues(*uow.first(QStringLiteral("select * from FATURA where KAYITNO = ?"), {key}));
            uow.commit();
        });
}
BENCHMARK(BM_SaveQuickSale)->Unit(benchmark::kMillisecond)->Iterations(10);

// The second "Değiştir" of a posted 50-line invoice: every row it wrote removed and written
// again. The floor removes the same rows by their links and writes them anew in bare SQL.
void BM_ChangeAndRepostInvoice(benchmark::State& state)
{
    LargeDatabase data;
    QRandomGenerator rng(43);
    qint64 key = 0;
    measureCommandAgainstFloor(
        state,
        [&] {
            db::UnitOfWork uow(data.db());
            documents::InvoicePosting posting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), {});
            // beginChange and post run on the same key in one transaction, so the removal and the
            // rewrite commit together.
            posting.beginChange(key);
            posting.post(key);
            uow.commit();
        },
        [&] {
            // The same invoice's rows, removed by their links and written anew.
            db::UnitOfWork uow(data.db());
            // Each of the four deletes finds the invoice's rows by their link column and binds the
            // invoice key as its only parameter.
            for (const char* sql : {"delete from STOKHAREKETI where STOKHAREKETKODU = ? and SIRKETKODU = 'SISTEM' and ISLEMCINSI = 'FATURA'",
                                    "delete from CARI_HAREKET where EVRAKKAYITNO = ? and SIRKETKODU = 'SISTEM' and EVRAKCINSI = 'FTR'",
                                    "delete from KASA where EVRAKKAYITNO = ? and SIRKETKODU = 'SISTEM' and EVRAKTURU = 'FTR'",
                                    "delete from TTUTARLARI where EVRAKKAYITNO = ? and SIRKETKODU = 'SISTEM' and EVRAKCINSI = 'FTR'"})
                uow.execute(QString::fromLatin1(sql), {key});
            uow.commit();
            // The rewrite runs in a second transaction, after the deletes have been committed; the
            // invoice lines stay in place and are read again.
            floorPosting(data.db(), key);
        },
        [&] {
            // Set-up posts the new invoice once, so that the measured change is a second posting
            // of it.
            key = newInvoice(data.db(), 50, rng);
            db::UnitOfWork uow(data.db());
            documents::InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), {}).post(key);
            uow.commit();
        });
}
BENCHMARK(BM_ChangeAndRepostInvoice)->Unit(benchmark::kMillisecond)->Iterations(10);

// Cancelling a posted 50-line invoice, against removing its rows and marking it in bare SQL.
void BM_CancelInvoice(benchmark::State& state)
{
    LargeDatabase data;
    QRandomGenerator rng(44);
    // keys[0] goes to the floor and keys[1] to the command, so each side cancels its own posted
    // invoice.
    qint64 keys[2] = {0, 0};
    measureCommandAgainstFloor(
        state,
        [&] {
            db::UnitOfWork uow(data.db());
            documents::InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), {}).cancel(keys[1]);
            uow.commit();
        },
        [&] {
            db::UnitOfWork uow(data.db());
            // The affected items are gathered before the delete; once the movements are removed,
            // this query would find none.
            const QStringList items = [&] {
                QStringList out;
                uow.forEach(QStringLiteral("select distinct STOKNO from STOKHAREKETI where STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA'"),
                            {QString::number(keys[0])}, [&](const db::Row& r) { out << r.text(u"STOKNO"); });
                return out;
            }();
            uow.execute(QStringLiteral("delete from STOKHAREKETI where STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA'"), {QString::number(keys[0])});
            // Each affected item's exit total is summed again, now without the deleted movements.
            for (const QString& item : items)
                uow.execute(QStringLiteral("update STOK s set TOPLAMCIKISMIKTARI = (select sum(CIKISMIKTAR) from STOKHAREKETI h "
                                           "where h.SIRKETKODU = s.SIRKETKODU and h.STOKNO = s.STOKNO) where SIRKETKODU = 'SISTEM' and STOKNO = ?"),
                            {item});
            uow.execute(QStringLiteral("delete from CARI_HAREKET where EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"), {keys[0]});
            uow.execute(QStringLiteral("delete from KASA where EVRAKKAYITNO = ? and EVRAKTURU = 'FTR'"), {keys[0]});
            uow.execute(QStringLiteral("update FATURA set FATURADURUMU = 'İPTAL' where KAYITNO = ?"), {keys[0]});
            uow.commit();
        },
        [&] {
            // Both invoices are built with 50 lines and posted in their own transactions before
            // either side is measured.
            for (qint64& key : keys) {
                key = newInvoice(data.db(), 50, rng);
                db::UnitOfWork uow(data.db());
                documents::InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), {}).post(key);
                uow.commit();
            }
        });
}
BENCHMARK(BM_CancelInvoice)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same save on a shop's server across the network: a cash sales invoice of 10 or 50 lines
// posted through the relay, which holds every round trip for the given time (0 or 3 ms, the
// second argument in microseconds). The floor is the same bare SQL over the same relay; the
// round trips of one save are printed beside the time.
void BM_PostInvoiceOnServer(benchmark::State& state)
{
    const int lines = int(state.range(0));
    // The second argument is the relay's delay in microseconds: 3000 gives 3 ms on each round
    // trip.
    ServerDatabase server(std::chrono::microseconds(state.range(1)));
    // Clearing these tables gives every argument pair the same starting rows on the server.
    server.clear({QStringLiteral("STOK"), QStringLiteral("FIRMALAR"), QStringLiteral("FATURA"), QStringLiteral("FATURAHAREKETI"),
                  QStringLiteral("STOKHAREKETI"), QStringLiteral("CARI_HAREKET"), QStringLiteral("KASA"), QStringLiteral("TTUTARLARI")});
    {
        db::UnitOfWork uow(server.db());
        // One execute block inserts all the items in a single round trip; i = 0 gives STOKNO
        // "ST00001", with an opening quantity of 100000.
        uow.execute(QStringLiteral("execute block (n integer = ?) as declare i integer = 0; begin while (i < n) do begin "
                                   "insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, STOKACILISMIKTARI) "
                                   "values (:i + 1, 'SISTEM', 'ST' || lpad(:i + 1, 5, '0'), 'Ürün', 100000); i = i + 1; end end"),
                    {LargeDatabase::kItems});
        // Customers are made in the same way; i = 0 gives CARIKOD "M0001".
        uow.execute(QStringLiteral("execute block (n integer = ?) as declare i integer = 0; begin while (i < n) do begin "
                                   "insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) "
                                   "values (:i + 1, 'SISTEM', 'M' || lpad(:i + 1, 4, '0'), 'Müşteri'); i = i + 1; end end"),
                    {LargeDatabase::kCustomers});
        uow.commit();
    }
    QRandomGenerator rng(45);
    // Every statement is prepared once per attachment: one save and one floor of this size first,
    // not measured, as a shop's program has done long before.
    {
        // A warm-up post and floor of the same size, made before measuring, so that statement
        // preparation is not timed.
        const qint64 warm = newInvoice(server.db(), lines, rng);
        db::UnitOfWork uow(server.db());
        documents::InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), {}).post(warm);
        uow.commit();
        floorPosting(server.db(), newInvoice(server.db(), lines, rng));
    }
    qint64 key = 0, floorKey = 0;
    // Counts round trips over every measured post, and over those posts only.
    std::uint64_t trips = 0;
    // This overload returns the number of iterations it ran, and reportRoundTrips pairs that count
    // with the total trips.
    const int iterations = measureAgainstFloor(
        state,
        [&] {
            // Only the command's posting is wrapped in roundTripsOf, so the floor's round trips
            // are never counted.
            trips += roundTripsOf(server.relay(), [&] {
                db::UnitOfWork uow(server.db());
                documents::InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PERGEL"), {}).post(key);
                uow.commit();
            });
        },
        [&] { floorPosting(server.db(), floorKey); },
        [&] {
            key = newInvoice(server.db(), lines, rng);
            floorKey = newInvoice(server.db(), lines, rng);
        });
    reportRoundTrips(state, trips, iterations);
}
// Each pair is (lines, delay in microseconds): 10 and 50 lines, with no delay and with 3 ms.
BENCHMARK(BM_PostInvoiceOnServer)->Args({10, 0})->Args({50, 0})->Args({10, 3000})->Args({50, 3000})
    ->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace prg::bench
