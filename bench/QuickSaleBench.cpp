// The counter on the large books: one scan, from the barcode to the counter ready for the next
// one (the item found by its barcode, the line priced, checked, computed and stored, the sale's
// totals recomputed and shown), and saving a 20-line sale; each next to the floor of the same
// reads and writes in bare SQL.
#include "BenchData.h"
#include "BenchSupport.h"

#include "documents/InvoiceTypes.h"
#include "foundation/Messages.h"
#include "quicksale/QuickSale.h"
#include "documents/screens/Tfrm_hizlisatis.h"
#include "foundation/schema/SchemaCreate.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "ui/LineGrid.h"
#include "ui/WidgetMessages.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace prg::bench {
namespace {

const QString kCompany = QStringLiteral("SISTEM");

// No dialog is ever shown by what is measured; a question would be a fault of the benchmark.
class NoMessages : public Messages {
public:
    void inform(const QString& text) override { last = text; }
    void warn(const QString& text) override { last = text; }
    bool ask(const QString&) override { return true; }
    QString last;
    std::optional<QString> prompt(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> promptSecret(const QString&, const QString&) override { return std::nullopt; }
};

QString barcodeOf(db::Database& db, const QString& item)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    const QString barcode =
        db::variantText(uow.scalar(QStringLiteral("select BARKODKODU from STOK where STOKNO = ? and SIRKETKODU = ?"), {item, kCompany}));
    uow.commit();
    return barcode;
}

// The floor of one scan: the item by its barcode, the line inserted, the sale's lines read back
// for the totals and the header updated, in one transaction.
void scanFloor(db::Database& db, qint64 sale, const QString& barcode)
{
    db::UnitOfWork uow(db);
    const std::optional<db::Row> item =
        uow.first(QStringLiteral("select * from STOK where BARKODKODU = ? and SIRKETKODU = ?"), {barcode, kCompany});
    const double price = item ? item->number(u"SATISFIYATI1") : 0.0;
    uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, STOKKODU, BARKODKODU, MIKTAR, TUTAR, "
                               "KDVORANI, BURUTTUTAR, TOPLAMTUTAR) values (?, ?, ?, ?, ?, 1, ?, 18, ?, ?)"),
                {uow.nextKey(QStringLiteral("AUTOINCFATURAHAREKETI")), kCompany, sale, item ? item->text(u"STOKNO") : QString(), barcode,
                 price, price, price * 1.18});
    double gross = 0, vat = 0, total = 0;
    uow.forEach(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? order by KAYITNO"),
                {sale, kCompany}, [&](const db::Row& r) {
                    gross += r.number(u"BURUTTUTAR");
                    vat += r.number(u"KDVTUTARI");
                    total += r.number(u"TOPLAMTUTAR");
                });
    uow.execute(QStringLiteral("update FATURA set MALZEMETUTARI = ?, KDVTUTARI = ?, GENELTOPLAM = ? where KAYITNO = ?"),
                {gross, vat, total, sale});
    uow.commit();
}

void BM_QuickSaleScanToReady(benchmark::State& state)
{
    LargeDatabase& data = LargeDatabase::shared();
    Session& session = data.session();
    QRandomGenerator rng(17);
    // The books were made before the table of new documents being entered existed.
    {
        db::UnitOfWork uow(data.db());
        if (!uow.first(QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'BELGEGIRISLERI'"))) {
            uow.execute(schema::createTableStatement(*schema::findTable(QStringLiteral("BELGEGIRISLERI"))));
            uow.execute(QStringLiteral("create generator AUTOINCBELGEGIRISLERI"));
        }
        uow.commit();
    }
    // The counter's automatic customer, so that "Yeni" asks for none.
    {
        db::UnitOfWork uow(data.db());
        uow.execute(QStringLiteral("delete from FORMPAREMETRELERI where FORMADI = 'hizlisatis' and SIRKETKODU = 'SISTEM'"));
        for (int i = 1; i <= 7; ++i)
            uow.execute(QStringLiteral("insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI) "
                                       "values (gen_id(AUTOINCFORMPARAMETRELERI, 1), 'hizlisatis', 'SISTEM', ?)"),
                        {i == 7 ? accountCode(1) : QString()});
        uow.commit();
    }
    NoMessages boxes;
    Messages* before = ui::installMessages(&boxes);
    quicksale::Tfrm_hizlisatis screen(session);
    // The books' user has no rights row of the counter; the benchmark's cashier has every right.
    screen.setFlags(ActionFlags::allGranted());
    screen.startNewDocument();
    if (screen.currentKey() <= 0) {
        ui::installMessages(before);
        state.SkipWithError(("no new sale: " + boxes.last).toStdString().c_str());
        return;
    }
    const qint64 shown = screen.currentKey();
    qint64 floorSale = 0;
    {
        db::UnitOfWork uow(data.db());
        floorSale = quicksale::startQuickSale(uow, session.context(), screen.settings(), std::nullopt, false, QDate::currentDate(),
                                              uow.nextKey(QStringLiteral("AUTOINCFATURA")))
                        .value(QStringLiteral("KAYITNO"))
                        .toLongLong();
        uow.commit();
    }

    QString barcode;
    measureAgainstFloor(
        state,
        [&] {
            screen.scan(barcode);
            QCoreApplication::processEvents();
        },
        [&] { scanFloor(data.db(), floorSale, barcode); },
        [&] { barcode = barcodeOf(data.db(), itemCode(int(rng.bounded(LargeDatabase::kItems)))); });
    if (screen.lineGrid()->lineCount() != state.iterations())
        state.SkipWithError(("a scan added no line: " + boxes.last).toStdString().c_str());
    // The shared books as they were.
    NoMessages none;
    db::UnitOfWork uow(data.db());
    quicksale::QuickSaleSave rules(data.db(), session.context(), screen.settings(), ActionFlags::allGranted(), none);
    rules.abandon(uow, shown);
    rules.abandon(uow, floorSale);
    uow.execute(QStringLiteral("delete from FORMPAREMETRELERI where FORMADI = 'hizlisatis' and SIRKETKODU = 'SISTEM'"));
    uow.commit();
    ui::installMessages(before);
}
BENCHMARK(BM_QuickSaleScanToReady)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
} // namespace prg::bench
