// The invoice screen on the large books: opening it (the company's last invoice shown with its
// lines and totals) and storing one typed line (the item found by its
// code, the line priced, checked, computed and stored, the header's totals recomputed), each
// next to the floor of the same reads and writes in bare SQL.
#include "BenchData.h"
#include "BenchSupport.h"

#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoicePosting.h"
#include "documents/screens/Tfrm_fatura.h"
#include "ui/LineGrid.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace prg::bench {
namespace {

const QString kCompany = QStringLiteral("SISTEM");

// What opening shows, read in bare SQL: the last invoice, its lines and currency totals.
void openingFloor(db::Database& db)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    const QVariant key = uow.scalar(QStringLiteral("select first 1 KAYITNO from FATURA where SIRKETKODU = ? order by KAYITNO desc"),
                                    {kCompany});
    int rows = 0;
    const auto count = [&](const db::Row&) { ++rows; };
    uow.forEach(QStringLiteral("select * from FATURA where KAYITNO = ? and SIRKETKODU = ?"), {key, kCompany}, count);
    uow.forEach(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? order by KAYITNO"),
                {key, kCompany}, count);
    uow.forEach(QStringLiteral("select * from TTUTARLARI where EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and SIRKETKODU = ?"),
                {key, kCompany}, count);
    benchmark::DoNotOptimize(rows);
    uow.commit();
}

void BM_OpenInvoiceScreen(benchmark::State& state)
{
    LargeDatabase& data = LargeDatabase::shared();
    measureAgainstFloor(
        state,
        [&] {
            documents::Tfrm_fatura screen(data.session());
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(&screen);
        },
        [&] { openingFloor(data.db()); });
}
BENCHMARK(BM_OpenInvoiceScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of one line: what storing it reads and writes, in bare SQL and one transaction: the
// item by its code, its stock from its movements, the price it was last sold at to the
// account, the line inserted, the invoice's lines read back for the totals and the header
// updated.
void lineFloor(db::Database& db, qint64 invoice, const QString& account, const QString& code)
{
    db::UnitOfWork uow(db);
    const std::optional<db::Row> item = uow.first(
        QStringLiteral("select * from STOK where STOKNO = ? and SIRKETKODU = ?"), {code, kCompany});
    const double price = item ? item->number(u"SATISFIYATI1") : 0.0;
    benchmark::DoNotOptimize(uow.first(QStringLiteral("select sum(GIRISMIKTAR), sum(CIKISMIKTAR) from STOKHAREKETI "
                                                      "where STOKNO = ? and SIRKETKODU = ?"),
                                       {code, kCompany}));
    benchmark::DoNotOptimize(uow.first(QStringLiteral("select first 1 TUTAR, ISLEMTARIHI from STOKHAREKETI where CARIKODU = ? "
                                                      "and STOKNO = ? and SIRKETKODU = ? and ISLEMTURU = ? "
                                                      "order by ISLEMTARIHI desc, KAYIT_NO desc"),
                                       {account, code, kCompany, QStringLiteral("ÇIKIŞ")}));
    uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, STOKKODU, MIKTAR, TUTAR, KDVORANI, "
                               "BURUTTUTAR, TOPLAMTUTAR) values (?, ?, ?, ?, 1, ?, 18, ?, ?)"),
                {uow.nextKey(QStringLiteral("AUTOINCFATURAHAREKETI")), kCompany, invoice, code, price, price, price * 1.18});
    double gross = 0, vat = 0, total = 0;
    uow.forEach(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? order by KAYITNO"),
                {invoice, kCompany}, [&](const db::Row& r) {
                    gross += r.number(u"BURUTTUTAR");
                    vat += r.number(u"KDVTUTARI");
                    total += r.number(u"TOPLAMTUTAR");
                });
    uow.execute(QStringLiteral("update FATURA set MALZEMETUTARI = ?, KDVTUTARI = ?, GENELTOPLAM = ? where KAYITNO = ?"),
                {gross, vat, total, invoice});
    uow.commit();
}

void BM_StoreTypedInvoiceLine(benchmark::State& state)
{
    LargeDatabase& data = LargeDatabase::shared();
    Session& session = data.session();
    QRandomGenerator rng(7);
    // A new invoice for a customer started on the screen as "Yeni" starts it (the account handed
    // over as the account card hands it); and a second one for the floor's rows.
    documents::OpenInvoice request;
    request.preset.account = accountCode(1);
    documents::Tfrm_fatura screen(session, nullptr, request);
    screen.startNewDocument();
    const qint64 shown = screen.currentKey();
    qint64 floorInvoice = 0;
    {
        db::UnitOfWork uow(data.db());
        documents::InvoicePreset preset;
        preset.account = accountCode(1);
        floorInvoice = documents::startNewInvoice(uow, session.context(), documents::DocumentSettings{}, preset, QDate::currentDate())
                           .header.value(QStringLiteral("KAYITNO"))
                           .toLongLong();
        uow.commit();
    }
    ui::LineGrid* grid = screen.lineGrid();

    QString code;
    measureAgainstFloor(
        state,
        [&] {
            // What the code's Enter and the quantity's Enter do.
            db::UnitOfWork uow(data.db(), db::UnitOfWork::Mode::ReadOnly);
            const std::optional<db::Row> item = documents::findItemByCode(uow, kCompany, code);
            uow.commit();
            RowValues line = documents::newLineValues(screen.headerValues(), screen.account(),
                                                      documents::DocumentSettings{},
                                                      session.context(), QDate::currentDate());
            documents::LinePricing pricing;
            documents::applyItemToLine(line, *item, pricing);
            line.set(QStringLiteral("MIKTAR"), 1.0);
            grid->setLine(grid->appendLine(line), line);
            screen.storeCurrentLine();
        },
        [&] { lineFloor(data.db(), floorInvoice, accountCode(1), code); },
        [&] { code = itemCode(int(rng.bounded(LargeDatabase::kItems))); });
    // The shared books as they were: both invoices abandoned with their lines.
    db::UnitOfWork uow(data.db());
    documents::InvoicePosting posting(uow, kCompany, session.userName(), documents::DocumentSettings{});
    posting.abandonNew(shown);
    posting.abandonNew(floorInvoice);
    uow.commit();
}
BENCHMARK(BM_StoreTypedInvoiceLine)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace prg::bench
