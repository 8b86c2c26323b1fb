// Report rendering: a list of 1,000 rows laid out from its template and written to a PDF
// file, against the floor of the same texts drawn straight with QPainter into a QPdfWriter.
#include "BenchSupport.h"

#include "reporting/Report.h"
#include "reporting/ReportRendering.h"

#include <QDir>
#include <QTemporaryDir>

namespace prg::bench {
namespace {

// Used both as the number of generated rows and as the items counted per run, so the items rate
// reads as rows per second.
constexpr int kRows = 1000;

// A list as the program's own templates write them: styles, masks, rules, a running
// balance, totals, and "page n / m" in the footer.
const char* kTemplate = R"(<report>
  <page size="A4" margins="15 12 15 12"/>
  <style name="default" font="DejaVu Sans" size="8.5"/>
  <style name="head" bold="true" background="#e6e6e6" frame="top bottom"/>
  <style name="money" align="right" format="#,###.00"/>
  <band type="title" height="20">
    <text name="SIRKETUNVANI" x="0" y="0" width="130" height="6" bold="true"/>
    <text x="130" y="0" width="50" height="6" align="right">Tarih: [DATE]</text>
    <text x="0" y="8" width="180" height="9" size="15" bold="true" align="center">CARİ HAREKET RAPORU</text>
  </band>
  <band type="columnHeader" height="7" style="head">
    <text x="0" y="0" width="20" height="7">Tarih</text>
    <text x="20" y="0" width="22" height="7">Evrak No</text>
    <text x="42" y="0" width="56" height="7">Açıklama</text>
    <text x="98" y="0" width="27" height="7" align="right">Borç</text>
    <text x="125" y="0" width="27" height="7" align="right">Alacak</text>
    <text x="152" y="0" width="28" height="7" align="right">Bakiye</text>
  </band>
  <band type="detail" height="5.5">
    <text x="0" y="0" width="20" height="5.5">[ISLEMTARIHI]</text>
    <text x="20" y="0" width="22" height="5.5">[EVRAKNO]</text>
    <text x="42" y="0" width="56" height="5.5">[ACIKLAMA]</text>
    <text x="98" y="0" width="27" height="5.5" style="money">[BORC]</text>
    <text x="125" y="0" width="27" height="5.5" style="money">[ALACAK]</text>
    <text x="152" y="0" width="28" height="5.5" style="money">[SUM(BORC - ALACAK)]</text>
    <line x1="0" y1="5.5" x2="180" y2="5.5" thickness="0.25" color="#c8c8c8"/>
  </band>
  <band type="summary" height="8">
    <text x="0" y="1" width="98" height="6" bold="true" frame="top">Toplam ([COUNT()] hareket)</text>
    <text x="98" y="1" width="27" height="6" style="money" bold="true" frame="top">[SUM(BORC)]</text>
    <text x="125" y="1" width="27" height="6" style="money" bold="true" frame="top">[SUM(ALACAK)]</text>
    <text x="152" y="1" width="28" height="6" style="money" bold="true" frame="top">[SUM(BORC - ALACAK)]</text>
  </band>
  <band type="pageFooter" height="7">
    <text x="0" y="2" width="90" height="5" size="7.5">Devreden bakiye: [SUM(BORC - ALACAK, RUNNING)]</text>
    <text x="90" y="2" width="90" height="5" size="7.5" align="right">Sayfa [PAGE] / [PAGES]</text>
  </band>
</report>)";

// Each row holds five values in the order of the five column names below. Dates cycle through 365
// days from 1 January 2026, so row 400 gets 1 January plus 35 days. Document numbers run from
// F-100000 to F-100999. BORC is (i % 100) * 12.5 and ALACAK is (i % 7) * 3.25, so row 103 gives
// 37.5 and 16.25.
std::unique_ptr<reporting::ReportDataSet> movementRows()
{
    // Reserving kRows up front keeps the loop from reallocating the vector as it grows.
    std::vector<QVariantList> rows;
    rows.reserve(kRows);
    const QDateTime day(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < kRows; ++i)
        rows.push_back({day.addDays(i % 365), QStringLiteral("F-%1").arg(100000 + i),
                        QStringLiteral("Satış faturası ğüşıöç İĞÜŞÖÇ %1").arg(i), double(i % 100) * 12.5, double(i % 7) * 3.25});
    // These column names are the bracketed field names the detail band and the SUM and COUNT
    // expressions refer to.
    return reporting::valuesDataSet({QStringLiteral("ISLEMTARIHI"), QStringLiteral("EVRAKNO"), QStringLiteral("ACIKLAMA"),
                                     QStringLiteral("BORC"), QStringLiteral("ALACAK")},
                                    rows);
}

// A new Report and a fresh data set are built on every call, so each timed run also pays for
// generating the 1,000 rows.
reporting::ReportDocument layOut(const std::shared_ptr<const reporting::ReportTemplate>& tmpl)
{
    reporting::Report r(tmpl);
    r.setData(movementRows());
    // Appended under the same name the title band's first text element carries.
    r.values().append(QStringLiteral("SIRKETUNVANI"), QStringLiteral("PERGEL YAZILIM TİC. LTD. ŞTİ."));
    return r.layout();
}

// Each timed run lays the report out again and writes the PDF. The floor only draws the texts of a
// layout made once, before measuring.
void BM_RenderListOf1000Rows(benchmark::State& state)
{
    // The directory and the PDFs written into it are removed when `dir` goes out of scope at the
    // end of the benchmark.
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("rapor.pdf"));
    const QString floorPdf = QDir(dir.path()).filePath(QStringLiteral("taban.pdf"));
    // Parsed once, outside the measurement. Every layOut call shares the same template through the
    // shared_ptr.
    const auto tmpl = reporting::ReportTemplate::parse(kTemplate, QStringLiteral("bench.frf"));
    // Used by the floor and for the page counter. It comes from the same template and data as
    // every timed layout.
    const reporting::ReportDocument laidOut = layOut(tmpl);
    const int runs = measureAgainstFloor(
        state, [&] { reporting::writePdf(layOut(tmpl), pdf); }, [&] { drawTextsIntoPdf(laidOut, floorPdf); });
    // Taken from the single untimed layout rather than from a timed run.
    state.counters["pages"] = laidOut.pageCount();
    // The cast forms runs × kRows in 64 bits. For example, 10 runs give 10,000 items.
    state.SetItemsProcessed(int64_t(runs) * kRows);
}
// Ten fixed iterations, with times reported in milliseconds.
BENCHMARK(BM_RenderListOf1000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

// Laying out alone (what the preview waits for before its first page), against the same floor.
void BM_LayOutListOf1000Rows(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString floorPdf = QDir(dir.path()).filePath(QStringLiteral("taban.pdf"));
    const auto tmpl = reporting::ReportTemplate::parse(kTemplate, QStringLiteral("bench.frf"));
    const reporting::ReportDocument laidOut = layOut(tmpl);
    const int runs = measureAgainstFloor(
        state, [&] { benchmark::DoNotOptimize(layOut(tmpl).pageCount()); }, [&] { drawTextsIntoPdf(laidOut, floorPdf); });
    // The number of items matches the render benchmark, so the two rates compare directly.
    state.SetItemsProcessed(int64_t(runs) * kRows);
}
BENCHMARK(BM_LayOutListOf1000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace prg::bench
