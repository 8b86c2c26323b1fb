// Printing an invoice of 100 lines on the A4 template (fatura2.frf): what the user waits for
// between "Dizayn 2  A4" and the first page in the preview (the invoice with its lines,
// account, totals, notes and balance read, the template read, the pages laid out, the preview
// window drawn), against the floor of the same texts drawn straight into a PDF file.
#include "BenchSupport.h"

#include "documents/DocumentCalc.h"
#include "documents/InvoicePosting.h"
#include "documents/DocumentPrint.h"
#include "foundation/RowValues.h"
#include "reporting/Report.h"
#include "reporting/screens/ReportPreview.h"

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

namespace prg::bench {
namespace {

constexpr int kLines = 100;
const QString kCompany = QStringLiteral("SISTEM");

// An invoice as the line rules leave it, with its account, the account's movements of a year,
// its currency totals and a note.
qint64 storeInvoice(db::Database& database)
{
    db::UnitOfWork uow(database);
    uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, ADRES, ILCE, IL, V_DAIRESI, V_NO, TEL1) "
                               "values (?, ?, 'C1', 'ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ.', 'Gazi Bulvarı No:7', 'Konak', 'İzmir', "
                               "'Kordon', '1234567890', '0232 444 55 66')"),
                {uow.nextKey(QStringLiteral("AUTOINCFIRMALAR")), kCompany});
    // Even i gets BORC 1000 + i and ALACAK 0, and odd i gets BORC 0 and ALACAK 750, one day apart;
    // e.g. i = 3 gives 0 and 750.
    for (int i = 0; i < 300; ++i)
        uow.execute(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, BORC, ALACAK, PARABIRIMI, ISLEMTARIHI) "
                                   "values (?, ?, 'C1', ?, ?, 'TL', ?)"),
                    {uow.nextKey(QStringLiteral("AUTOINCCARIHAREKET")), kCompany, i % 2 ? 0.0 : 1000.0 + i, i % 2 ? 750.0 : 0.0,
                     QDate(2025, 1, 1).addDays(i).startOfDay()});
    // The header key is taken before the lines because each line stores it in FATURAKAYITNO.
    const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
    std::vector<RowValues> lines;
    documents::LineRules rules;
    for (int i = 0; i < kLines; ++i) {
        RowValues l;
        l.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCFATURAHAREKETI")));
        l.set(QStringLiteral("SIRKETKODU"), kCompany);
        l.set(QStringLiteral("FATURAKAYITNO"), key);
        l.set(QStringLiteral("STOKKODU"), QStringLiteral("ST-%1").arg(10000 + i));
        l.set(QStringLiteral("STOKADI"), QStringLiteral("Çelik vida ğüşıöç İĞÜŞÖÇ %1").arg(i));
        l.set(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
        // Quantity cycles from 1 to 40, discount through 0, 5, 10 and 15, and every third line
        // gets rate 10 (the others 20); i = 6 gives 7, 10 and 10.
        l.set(QStringLiteral("MIKTAR"), double(1 + i % 40));
        l.set(QStringLiteral("TUTAR"), 12.5 + i);
        l.set(QStringLiteral("KDVORANI"), i % 3 ? 20.0 : 10.0);
        l.set(QStringLiteral("ISKONTOORANI"), double(i % 4 * 5));
        l.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
        l.set(QStringLiteral("DOVIZKURU"), 1.0);
        l.set(QStringLiteral("BIRIMCARPANI"), 1.0);
        // computeLine fills the line's derived fields before the line is stored and kept for the
        // header and currency totals.
        documents::computeLine(l, rules);
        insertRow(uow, QStringLiteral("FATURAHAREKETI"), l);
        lines.push_back(l);
    }
    RowValues h;
    h.set(QStringLiteral("KAYITNO"), key);
    h.set(QStringLiteral("SIRKETKODU"), kCompany);
    h.set(QStringLiteral("FATURANO"), QStringLiteral("A-2026-0042"));
    h.set(QStringLiteral("FATURATARIHI"), QDate(2026, 3, 10).startOfDay());
    h.set(QStringLiteral("FATURATURU"), QStringLiteral("SATIŞ FATURASI"));
    h.set(QStringLiteral("CARIKOD"), QStringLiteral("C1"));
    h.set(QStringLiteral("CARIUNVAN"), QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."));
    h.set(QStringLiteral("CARIADRES"), QStringLiteral("Gazi Bulvarı No:7 Konak İzmir"));
    h.set(QStringLiteral("DOVIZPARABIRIMI"), QStringLiteral("TL"));
    h.set(QStringLiteral("KDVORANI"), 0.0);
    // The header totals come from the computed lines, so the header is stored only after all the
    // lines.
    documents::computeHeader(h, lines);
    insertRow(uow, QStringLiteral("FATURA"), h);
    ledger::Ledger ledger(uow, kCompany, ledger::Stamp{});
    // Each currency total of the lines is added under the invoice's link, and finish is called
    // before the note and the commit.
    for (const documents::CurrencyTotal& t : documents::currencyTotals(lines))
        ledger.add(documents::invoiceLink(key), t);
    ledger.finish();
    uow.execute(QStringLiteral("insert into ACIKLAMALAR (KAYITNO, EVRAKKAYITNO, EVRAKTURU, ACIKLAMA1) values (?, ?, 'Fatura', ?)"),
                {uow.nextKey(QStringLiteral("AUTOINCACIKLAMALAR")), key, QStringLiteral("Teslimat Salı günü öğleden sonra.")});
    uow.commit();
    return key;
}

void BM_PreviewInvoiceOf100LinesOnA4(benchmark::State& state)
{
    ScratchDatabase scratch;
    const qint64 key = storeInvoice(scratch.db());
    SignInContext context;
    context.companyCode = kCompany;
    context.companyTitle = QStringLiteral("PERGEL YAZILIM TİC. LTD. ŞTİ.");
    context.companyAddress = QStringLiteral("Cumhuriyet Bulvarı No:12 Alsancak İzmir");
    documents::DocumentPrintOptions options;
    options.withBalance = true;
    const QString folder = QStringLiteral(PRG_SOURCE_TEMPLATES_DIR);

    // Reads the print data in a read-only transaction of its own, loads fatura2.frf from the
    // source templates folder, fills it and lays it out.
    const auto layOut = [&] {
        db::UnitOfWork uow(scratch.db(), db::UnitOfWork::Mode::ReadOnly);
        const std::optional<documents::DocumentPrint> print =
            documents::DocumentPrint::read(uow, context, documents::DocumentPrintKind::invoice(), key, options);
        uow.commit();
        reporting::Report report = reporting::Report::load(folder, QStringLiteral("fatura2.frf"));
        print->fill(report);
        return report.layout();
    };
    // Laid out once, outside the loop, so the floor only draws and never reads or lays out.
    const reporting::ReportDocument laidOut = layOut();
    QTemporaryDir dir;
    const QString floorPdf = QDir(dir.path()).filePath(QStringLiteral("taban.pdf"));
    const int runs = measureAgainstFloor(
        state,
        [&] {
            // Every iteration reads, lays out and builds the preview anew, and grab renders the
            // widget, so drawing is part of the figure.
            reporting::ReportPreview preview(layOut());
            benchmark::DoNotOptimize(preview.grab().size());
        },
        [&] { drawTextsIntoPdf(laidOut, floorPdf); });
    // The page count of the single layout shows how many pages the 100 lines fill.
    state.counters["pages"] = laidOut.pageCount();
    state.SetItemsProcessed(int64_t(runs) * kLines);
}
BENCHMARK(BM_PreviewInvoiceOf100LinesOnA4)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace prg::bench
