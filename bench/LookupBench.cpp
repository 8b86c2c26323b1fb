// A keystroke in the stock look-ups over a catalogue of 20,000 items (and as many of another
// company): the list re-read for the typed prefix as the look-up's list does it, against the
// same first page read by a bare cursor over the same statement.
#include "BenchSupport.h"

#include "stock/ItemLookup.h"
#include "ui/DataGrid.h"

#include <QRandomGenerator>

namespace prg::bench {
namespace {

class Catalogue {
public:
    Catalogue()
    {
        static const char* const words[] = {"VIDA", "SOMUN", "KABLO", "PRIZ", "ANAHTAR", "BOYA", "FIRCA", "ÇEKİÇ", "MATKAP", "UÇ",
                                            "ZIMPARA", "SİLİKON", "BANT", "KİLİT", "MENTEŞE", "ŞERİT", "LAMBA", "DUY", "SİGORTA", "PENSE"};
        QRandomGenerator rng(7);
        for (const char* company : {"SISTEM", "DIGER"}) {
            db::UnitOfWork uow(m_db.db());
            const qint64 first = uow.reserveKeys(QStringLiteral("AUTOINCSTOK"), kItems);
            for (int i = 0; i < kItems; ++i) {
                const QString name = QStringLiteral("%1 %2 %3 MM")
                                         .arg(QString::fromUtf8(words[rng.bounded(20)]), QString::fromUtf8(words[rng.bounded(20)]))
                                         .arg(rng.bounded(1, 200));
                uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, KALANSTOKMIKTARI, SATISFIYATI1) "
                                           "values (?, ?, ?, ?, ?, ?)"),
                            {first + i, QString::fromLatin1(company), QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')), name,
                             double(rng.bounded(-5, 100)), double(rng.bounded(1, 1000))});
            }
            uow.commit();
        }
    }
    db::Database& db() { return m_db.db(); }
    static constexpr int kItems = 20000;

private:
    ScratchDatabase m_db;
};

Catalogue& catalogue()
{
    static Catalogue c;
    return c;
}

// Typing "ka", "kab", "kabl": each keystroke re-lists (state.range(0): 0 begins-with, 1 contains).
void BM_ItemLookupKeystroke(benchmark::State& state)
{
    Catalogue& data = catalogue();
    const bool contains = state.range(0) == 1;
    const QStringList typed{QStringLiteral("ka"), QStringLiteral("kab"), QStringLiteral("kabl"), QStringLiteral("s")};
    int keystroke = 0;
    stock::LookupQuery q;
    measureAgainstFloor(
        state,
        [&] {
            ui::QueryModel model(data.db());
            model.setQuery(q.sql, q.params, q.orderBy);
            benchmark::DoNotOptimize(model.fetchedCount());
        },
        [&] { readFirstRows(data.db(), q.sql + QStringLiteral(" order by ") + q.orderBy, q.params); },
        [&] {
            const QString text = typed[keystroke++ % typed.size()];
            q = stock::itemSearchQuery(QStringLiteral("SISTEM"), stock::kNameDialogDefaultColumn, text, contains);
        });
}
BENCHMARK(BM_ItemLookupKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
} // namespace prg::bench
