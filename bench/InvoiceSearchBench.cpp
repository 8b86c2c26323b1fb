// A keystroke in the invoice search "Fatura Arama" over the large demo books (197,000 invoices):
// the list re-read for the typed text on the chosen column, as the look-up reads it (its first
// page), against the floor of the opening list's first page read by a bare cursor (the
// company's invoices in key order). Typed texts are the starts of real values, so each
// keystroke finds rows somewhere in the books.
#include "BenchData.h"
#include "BenchSupport.h"

#include "documents/InvoiceSearch.h"
#include "ui/DataGrid.h"

#include <QRandomGenerator>

namespace prg::bench {
namespace {

struct Column {
    const char* entry;
    const char* column;
    int length; // how much of a real value is typed
};
constexpr Column kColumns[] = {
    {"Faturano", "FATURANO", 6}, {"Carikod", "CARIKOD", 5}, {"Cariunvan", "CARIUNVAN", 8}, {"Faturatarihi", "FATURATARIHI", 0},
    {"Faturaturu", "FATURATURU", 7}, {"faturadurumu", "FATURADURUMU", 3},
};

// The starts of the column's values of a sample of invoices.
QStringList typedTexts(db::Database& db, const Column& c)
{
    QStringList out;
    QRandomGenerator rng(21);
    for (int i = 0; i < 40; ++i) {
        const std::vector<db::Row> r = db.read(QStringLiteral("select first 1 %1 from FATURA where SIRKETKODU = ? and KAYITNO >= ? order by KAYITNO")
                                                   .arg(QString::fromLatin1(c.column)),
                                               {QStringLiteral("SISTEM"), qint64(rng.bounded(1, 197000))});
        if (r.empty())
            continue;
        out << (c.length == 0 ? r[0].at(0).toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")) : r[0].at(0).toString().left(c.length));
    }
    return out;
}

void BM_InvoiceSearchKeystroke(benchmark::State& state)
{
    LargeDatabase& data = LargeDatabase::shared();
    const Column& c = kColumns[state.range(0)];
    state.SetLabel(c.entry);
    const QStringList typed = typedTexts(data.db(), c);
    int keystroke = 0;
    LookupQuery q;
    const LookupQuery opening = documents::invoiceSearchQuery(QStringLiteral("SISTEM"), QString::fromLatin1(c.entry), QString(), false);
    measureAgainstFloor(
        state,
        [&] {
            ui::QueryModel model(data.db());
            model.setQuery(q.sql, q.params, q.orderBy);
            benchmark::DoNotOptimize(model.fetchedCount());
        },
        [&] { readFirstRows(data.db(), opening.sql + QStringLiteral(" order by ") + opening.orderBy, opening.params); },
        [&] {
            q = documents::invoiceSearchQuery(QStringLiteral("SISTEM"), QString::fromLatin1(c.entry), typed[keystroke++ % typed.size()],
                                              false);
        });
}
BENCHMARK(BM_InvoiceSearchKeystroke)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace prg::bench
