// Posting a waybill, and invoicing twenty waybills into one invoice, on the large demo books,
// each next to the floor of the same rows and sums written by bare SQL in one transaction.
#include "BenchData.h"
#include "BenchSupport.h"

#include "documents/CollectiveInvoice.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "documents/WaybillPosting.h"
#include "documents/WaybillTypes.h"
#include "foundation/ActionFlags.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "foundation/schema/SchemaCreate.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <QRandomGenerator>

namespace prg::bench {
namespace {

const QString kCompany = QStringLiteral("SISTEM");

// A saved new sales waybill of `lines` lines over random items for `account`, as the waybill
// screen stores it.
qint64 newWaybill(db::Database& db, int lines, QRandomGenerator& rng, const QString& account)
{
    db::UnitOfWork uow(db);
    const qint64 key = uow.nextKey(QStringLiteral("AUTOINCIRSALIYE"));
    RowValues h;
    h.set(QStringLiteral("KAYITNO"), key);
    h.set(QStringLiteral("SIRKETKODU"), kCompany);
    h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("BI%1").arg(key));
    h.set(QStringLiteral("IRSALIYETARIHI"), QDate::currentDate().startOfDay());
    h.set(QStringLiteral("IRSALIYETURU"), documents::kSalesWaybill);
    h.set(QStringLiteral("ACIKKAPALI"), documents::kOnAccount);
    h.set(QStringLiteral("IRSALIYEDURUMU"), documents::kNewWaybill);
    h.set(QStringLiteral("CARIKOD"), account);
    h.set(QStringLiteral("CARIUNVAN"), QStringLiteral("Müşteri"));
    h.set(QStringLiteral("KDVORANI"), 0.0);
    h.set(QStringLiteral("EVRAKCINSI"), documents::kWaybillLink);
    h.set(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("H"));
    insertRow(uow, QStringLiteral("IRSALIYE"), h);
    insertRandomLines(uow, QStringLiteral("IRSALIYEHAREKETI"), QStringLiteral("IRSALIYEKAYITNO"), key, lines, rng);
    uow.commit();
    return key;
}

// The index on the invoices' source link, as the program's upgrade adds it to books made before
// it (the large books may be older).
void addSourceLinkIndex(db::Database& db)
{
    db::UnitOfWork uow(db);
    for (const schema::IndexDef& ix : schema::indexes()) {
        const QString name = schema::qstr(ix.name);
        if (name == QLatin1String("IX_FATURA_EVRAK") &&
            !uow.first(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = ?"), {name}))
            uow.execute(schema::createIndexStatement(ix));
    }
    uow.commit();
}

QString randomCustomer(QRandomGenerator& rng) { return accountCode(int(rng.bounded(LargeDatabase::kCustomers))); }

void postWaybill(db::Database& db, qint64 key)
{
    db::UnitOfWork uow(db);
    documents::WaybillPosting(uow, kCompany, QStringLiteral("PERGEL"), {}).post(key);
    uow.commit();
}

// The floor of posting a waybill: its lines computed, one stock movement per line with the
// item's totals summed again, the currency total and the header, in bare SQL.
void floorWaybill(db::Database& db, qint64 key)
{
    db::UnitOfWork uow(db);
    const std::vector<db::Row> lines = uow.query(
        QStringLiteral("select KAYITNO, STOKKODU, MIKTAR, TUTAR from IRSALIYEHAREKETI where IRSALIYEKAYITNO = ? order by KAYITNO"), {key});
    double total = 0;
    for (const db::Row& l : lines) {
        const double amount = l.number(u"MIKTAR") * l.number(u"TUTAR") * 1.18;
        total += amount;
        uow.execute(QStringLiteral("update IRSALIYEHAREKETI set TOPLAMTUTAR = ? where KAYITNO = ?"), {amount, l.value(u"KAYITNO")});
        uow.execute(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMTURU, ISLEMCINSI, STOKHAREKETKODU, "
                                   "CIKISMIKTAR, CIKISTUTAR) values (gen_id(AUTOINCSTOKHAREKETI, 1), ?, ?, 'ÇIKIŞ', 'İRSALİYE', ?, ?, ?)"),
                    {kCompany, l.text(u"STOKKODU"), QString::number(key), l.number(u"MIKTAR"), amount});
        uow.execute(QStringLiteral("update STOK s set TOPLAMGIRISMIKTARI = (select sum(GIRISMIKTAR) from STOKHAREKETI h "
                                   "where h.SIRKETKODU = s.SIRKETKODU and h.STOKNO = s.STOKNO), TOPLAMCIKISMIKTARI = "
                                   "(select sum(CIKISMIKTAR) from STOKHAREKETI h where h.SIRKETKODU = s.SIRKETKODU and h.STOKNO = s.STOKNO) "
                                   "where SIRKETKODU = ? and STOKNO = ?"),
                    {kCompany, l.text(u"STOKKODU")});
    }
    uow.execute(QStringLiteral("insert into TTUTARLARI (KAYITNO, SIRKETKODU, PARABIRIMI, EVRAKKAYITNO, EVRAKCINSI, TTUTAR) "
                               "values (gen_id(AUTOINCTTUTARLARI, 1), ?, 'TL', ?, 'İRS', ?)"),
                {kCompany, key, total});
    uow.execute(QStringLiteral("update IRSALIYE set IRSALIYEDURUMU = 'ESKİ İRSALİYE', GENELTOPLAM = ? where KAYITNO = ?"), {total, key});
    uow.commit();
}

void BM_PostWaybill(benchmark::State& state)
{
    LargeDatabase data;
    addSourceLinkIndex(data.db());
    QRandomGenerator rng(45);
    const int lines = int(state.range(0));
    qint64 key = 0, floorKey = 0;
    measureCommandAgainstFloor(
        state, [&] { postWaybill(data.db(), key); }, [&] { floorWaybill(data.db(), floorKey); },
        [&] {
            key = newWaybill(data.db(), lines, rng, randomCustomer(rng));
            floorKey = newWaybill(data.db(), lines, rng, randomCustomer(rng));
        });
}
BENCHMARK(BM_PostWaybill)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(10);

// A new sales invoice on account, as the invoice screen stores it at "Yeni", that wants its
// waybills (IRSALIYEOLUSTUR "E").
qint64 newInvoice(db::Database& db, const QString& account)
{
    db::UnitOfWork uow(db);
    const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
    RowValues h;
    h.set(QStringLiteral("KAYITNO"), key);
    h.set(QStringLiteral("SIRKETKODU"), kCompany);
    h.set(QStringLiteral("FATURANO"), QStringLiteral("BT%1").arg(key));
    h.set(QStringLiteral("FATURATARIHI"), QDate::currentDate().startOfDay());
    h.set(QStringLiteral("FATURATURU"), documents::kSalesInvoice);
    h.set(QStringLiteral("ACIKKAPALI"), documents::kOnAccount);
    h.set(QStringLiteral("FATURADURUMU"), documents::kNewInvoice);
    h.set(QStringLiteral("CARIKOD"), account);
    h.set(QStringLiteral("CARIUNVAN"), QStringLiteral("Müşteri"));
    h.set(QStringLiteral("KDVORANI"), 0.0);
    h.set(QStringLiteral("EVRAKCINSI"), documents::kInvoiceLink);
    h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
    insertRow(uow, QStringLiteral("FATURA"), h);
    uow.commit();
    return key;
}

struct Batch {
    qint64 invoice = 0;
    QList<qint64> waybills;
};

// Twenty posted waybills of ten lines of one customer, and a new invoice for them.
Batch prepareBatch(db::Database& db, QRandomGenerator& rng)
{
    Batch b;
    const QString account = randomCustomer(rng);
    for (int i = 0; i < 20; ++i) {
        b.waybills << newWaybill(db, 10, rng, account);
        postWaybill(db, b.waybills.back());
    }
    b.invoice = newInvoice(db, account);
    return b;
}

// The floor of invoicing the waybills: each waybill's lines copied into the invoice, each
// waybill stamped with the invoice's number, the invoice's totals, one account row and the
// account's sums, in bare SQL.
void floorInvoicing(db::Database& db, const Batch& b)
{
    db::UnitOfWork uow(db);
    const db::Row invoice = *uow.first(QStringLiteral("select FATURANO, FATURATARIHI, CARIKOD from FATURA where KAYITNO = ?"), {b.invoice});
    for (const qint64 w : b.waybills) {
        uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, FATURANO, FATURATARIHI, CARIKOD, "
                                   "STOKKODU, STOKADI, MIKTAR, TUTAR, KDVORANI, PARABIRIMI, DOVIZKURU, BIRIMCARPANI, TOPLAMTUTAR) "
                                   "select gen_id(AUTOINCFATURAHAREKETI, 1), SIRKETKODU, ?, ?, ?, ?, STOKKODU, STOKADI, MIKTAR, TUTAR, "
                                   "KDVORANI, PARABIRIMI, DOVIZKURU, BIRIMCARPANI, TOPLAMTUTAR from IRSALIYEHAREKETI "
                                   "where IRSALIYEKAYITNO = ? order by KAYITNO"),
                    {b.invoice, invoice.value(u"FATURANO"), invoice.value(u"FATURATARIHI"), invoice.value(u"CARIKOD"), w});
        uow.execute(QStringLiteral("update IRSALIYE set FATURANO = ?, FATURATARIHI = ?, ACIKLAMA = 'TOPLU İRSALİYE' where KAYITNO = ?"),
                    {invoice.value(u"FATURANO"), invoice.value(u"FATURATARIHI"), w});
    }
    const double total =
        uow.scalar(QStringLiteral("select sum(TOPLAMTUTAR) from FATURAHAREKETI where FATURAKAYITNO = ?"), {b.invoice}).toDouble();
    uow.execute(QStringLiteral("update FATURA set FATURADURUMU = 'ESKİ FATURA', ACIKLAMA = 'TOPLU İRSALİYE', GENELTOPLAM = ? "
                               "where KAYITNO = ?"),
                {total, b.invoice});
    uow.execute(QStringLiteral("insert into TTUTARLARI (KAYITNO, SIRKETKODU, PARABIRIMI, EVRAKKAYITNO, EVRAKCINSI, TTUTAR) "
                               "values (gen_id(AUTOINCTTUTARLARI, 1), ?, 'TL', ?, 'FTR', ?)"),
                {kCompany, b.invoice, total});
    uow.execute(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, ISLEMTURU, BORC, EVRAKKAYITNO, EVRAKCINSI) "
                               "values (gen_id(AUTOINCCARIHAREKET, 1), ?, ?, 'Fatura', ?, ?, 'FTR')"),
                {kCompany, invoice.value(u"CARIKOD"), total, b.invoice});
    uow.execute(QStringLiteral("update FIRMALAR f set BORC = (select sum(BORC) from CARI_HAREKET h where h.SIRKETKODU = f.SIRKETKODU "
                               "and h.CARIKOD = f.CARIKOD), ALACAK = (select sum(ALACAK) from CARI_HAREKET h "
                               "where h.SIRKETKODU = f.SIRKETKODU and h.CARIKOD = f.CARIKOD) where SIRKETKODU = ? and CARIKOD = ?"),
                {kCompany, invoice.value(u"CARIKOD")});
    uow.commit();
}

// "Çoklu İrsaliye Faturalaştırma" of twenty waybills of ten lines, then the invoice's save: the
// collection and the posting, each in its own unit as the invoice screen runs them.
void BM_InvoiceTwentyWaybills(benchmark::State& state)
{
    LargeDatabase data;
    addSourceLinkIndex(data.db());
    QRandomGenerator rng(46);
    Batch work, floor;
    SignInContext context;
    context.companyCode = kCompany;
    context.userName = QStringLiteral("PERGEL");
    measureCommandAgainstFloor(
        state,
        [&] {
            {
                db::UnitOfWork uow(data.db());
                documents::collectWaybills(uow, context, ActionFlags::allGranted(), {}, work.invoice, work.waybills, QDate::currentDate());
                uow.commit();
            }
            db::UnitOfWork uow(data.db());
            documents::InvoicePosting(uow, kCompany, QStringLiteral("PERGEL"), {}).post(work.invoice);
            uow.commit();
        },
        [&] { floorInvoicing(data.db(), floor); }, [&] { work = prepareBatch(data.db(), rng); },
        [&] { floor = prepareBatch(data.db(), rng); });
}
BENCHMARK(BM_InvoiceTwentyWaybills)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace prg::bench
