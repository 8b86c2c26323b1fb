#include "admin/BookCheck.h"

#include "accounts/AccountBalance.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Numbers.h"
#include "foundation/ScreenParameters.h"

#include <cmath>

namespace prg::admin {

namespace {

constexpr double kTolerance = 0.005;

bool differs(double a, double b) { return std::fabs(a - b) > kTolerance; }

QString num(double v) { return formatNumber(v, QStringLiteral("#,##0.00##")); }

} // namespace

std::vector<Finding> checkItemTotals(db::UnitOfWork& uow, const QString& company)
{
    std::vector<Finding> out;
    uow.forEach(QStringLiteral(
                    "select s.STOKNO, s.TOPLAMGIRISMIKTARI, s.TOPLAMCIKISMIKTARI, s.KALANSTOKMIKTARI, s.STOKACILISMIKTARI, "
                    "h.GIRIS, h.CIKIS from STOK s left join (select STOKNO, sum(GIRISMIKTAR) GIRIS, sum(CIKISMIKTAR) CIKIS "
                    "from STOKHAREKETI where SIRKETKODU = ? group by STOKNO) h on h.STOKNO = s.STOKNO "
                    "where s.SIRKETKODU = ? order by s.STOKNO"),
                {company, company}, [&](const db::Row& r) {
                    const double in = r.number(u"GIRIS");
                    const double outQty = r.number(u"CIKIS");
                    const double remaining = in - outQty + r.number(u"STOKACILISMIKTARI");
                    const QString item = r.text(u"STOKNO");
                    auto check = [&](const char* what, double stored, double expected) {
                        if (differs(stored, expected))
                            out.push_back({QStringLiteral("stok"), QStringLiteral("Stok %1: %2 kayıtlı %3, hareketlere göre %4")
                                                                       .arg(item, QString::fromUtf8(what), num(stored), num(expected))});
                    };
                    check("toplam giriş", r.number(u"TOPLAMGIRISMIKTARI"), in);
                    check("toplam çıkış", r.number(u"TOPLAMCIKISMIKTARI"), outQty);
                    check("kalan miktar", r.number(u"KALANSTOKMIKTARI"), remaining);
                });
    return out;
}

std::vector<Finding> checkAccountBalances(db::UnitOfWork& uow, const QString& company)
{
    std::vector<Finding> out;
    uow.forEach(QStringLiteral(
                    "select f.CARIKOD, f.BORC, f.ALACAK, f.BAKIYE, f.DURUM, coalesce(nullif(trim(f.HESAPPARABIRIMI), ''), 'TL') PB, "
                    "a.BORC ABORC, a.ALACAK AALACAK, o.BORC OBORC, o.ALACAK OALACAK from FIRMALAR f "
                    "left join (select CARIKOD, sum(BORC) BORC, sum(ALACAK) ALACAK from CARI_HAREKET where SIRKETKODU = ? "
                    "group by CARIKOD) a on a.CARIKOD = f.CARIKOD "
                    "left join (select CARIKOD, PARABIRIMI, sum(BORC) BORC, sum(ALACAK) ALACAK from CARI_HAREKET where SIRKETKODU = ? "
                    "group by CARIKOD, PARABIRIMI) o on o.CARIKOD = f.CARIKOD and o.PARABIRIMI = coalesce(nullif(trim(f.HESAPPARABIRIMI), ''), 'TL') "
                    "where f.SIRKETKODU = ? order by f.CARIKOD"),
                {company, company, company}, [&](const db::Row& r) {
                    const QString account = r.text(u"CARIKOD");
                    const double debit = r.number(u"BORC"), credit = r.number(u"ALACAK"), balance = r.number(u"BAKIYE");
                    const bool allCurrencies = !differs(debit, r.number(u"ABORC")) && !differs(credit, r.number(u"AALACAK"));
                    const bool ownCurrency = !differs(debit, r.number(u"OBORC")) && !differs(credit, r.number(u"OALACAK"));
                    if (!allCurrencies && !ownCurrency)
                        out.push_back({QStringLiteral("cari"),
                                       QStringLiteral("Cari %1: kayıtlı borç %2 alacak %3, hareketlere göre borç %4 alacak %5 "
                                                      "(%6 cinsinden borç %7 alacak %8)")
                                           .arg(account, num(debit), num(credit), num(r.number(u"ABORC")), num(r.number(u"AALACAK")),
                                                r.text(u"PB"), num(r.number(u"OBORC")), num(r.number(u"OALACAK")))});
                    if (differs(balance, debit - credit))
                        out.push_back({QStringLiteral("cari"), QStringLiteral("Cari %1: bakiye %2, borç - alacak %3")
                                                                   .arg(account, num(balance), num(debit - credit))});
                    const QString state = r.text(u"DURUM");
                    const QString expected = accounts::balanceState(roundMoney(balance));
                    if (!(state == expected || (state.isEmpty() && expected == QLatin1String("S"))))
                        out.push_back({QStringLiteral("cari"), QStringLiteral("Cari %1: durum \"%2\", bakiyeye göre \"%3\"")
                                                                   .arg(account, state, expected)});
                });
    return out;
}

std::vector<Finding> checkInvoices(db::UnitOfWork& uow, const QString& company)
{
    using namespace documents;
    const DocumentSettings p = invoiceSettingsMap().read(uow);
    const bool stockRowsOn = p.postMovements;

    std::vector<Finding> out;
    uow.forEach(QStringLiteral(
        "select f.KAYITNO, f.FATURANO, f.FATURATURU, f.ACIKKAPALI, f.FATURADURUMU, f.ACIKLAMA, f.IRSALIYEOLUSTUR, f.GENELTOPLAM, "
        "(select count(*) from FATURAHAREKETI l where l.FATURAKAYITNO = f.KAYITNO and l.SIRKETKODU = f.SIRKETKODU) LINES, "
        "(select sum(l.MIKTAR) from FATURAHAREKETI l where l.FATURAKAYITNO = f.KAYITNO and l.SIRKETKODU = f.SIRKETKODU) QTY, "
        "(select count(distinct l.PARABIRIMI) from FATURAHAREKETI l where l.FATURAKAYITNO = f.KAYITNO and l.SIRKETKODU = f.SIRKETKODU) CURRENCIES, "
        "(select count(*) from STOKHAREKETI h where h.STOKHAREKETKODU = cast(f.KAYITNO as varchar(25)) and h.ISLEMCINSI = 'FATURA' "
        " and h.SIRKETKODU = f.SIRKETKODU) STOCKROWS, "
        "(select sum(h.GIRISMIKTAR) from STOKHAREKETI h where h.STOKHAREKETKODU = cast(f.KAYITNO as varchar(25)) "
        " and h.ISLEMCINSI = 'FATURA' and h.SIRKETKODU = f.SIRKETKODU) STOCKIN, "
        "(select sum(h.CIKISMIKTAR) from STOKHAREKETI h where h.STOKHAREKETKODU = cast(f.KAYITNO as varchar(25)) "
        " and h.ISLEMCINSI = 'FATURA' and h.SIRKETKODU = f.SIRKETKODU) STOCKOUT, "
        "(select count(*) from CARI_HAREKET c where c.EVRAKKAYITNO = f.KAYITNO and c.EVRAKCINSI = 'FTR' and c.SIRKETKODU = f.SIRKETKODU) ACCROWS, "
        "(select count(*) from CARI_HAREKET c where c.EVRAKKAYITNO = f.KAYITNO and c.EVRAKCINSI = 'FTR' and c.SIRKETKODU = f.SIRKETKODU "
        " and c.ISLEMTURU = 'Fatura') INVROWS, "
        "(select sum(c.BORC) from CARI_HAREKET c where c.EVRAKKAYITNO = f.KAYITNO and c.EVRAKCINSI = 'FTR' and c.SIRKETKODU = f.SIRKETKODU "
        " and c.ISLEMTURU = 'Fatura') INVDEBIT, "
        "(select sum(c.ALACAK) from CARI_HAREKET c where c.EVRAKKAYITNO = f.KAYITNO and c.EVRAKCINSI = 'FTR' and c.SIRKETKODU = f.SIRKETKODU "
        " and c.ISLEMTURU = 'Fatura') INVCREDIT, "
        "(select count(*) from CARI_HAREKET c where c.EVRAKKAYITNO = f.KAYITNO and c.EVRAKCINSI = 'FTR' and c.SIRKETKODU = f.SIRKETKODU "
        " and c.ISLEMTURU = 'Nakit') CASHACC, "
        "(select count(*) from CARI_HAREKET c where c.EVRAKKAYITNO = f.KAYITNO and c.EVRAKCINSI = 'FTR' and c.SIRKETKODU = f.SIRKETKODU "
        " and c.ISLEMTURU = 'Havale') CARDACC, "
        "(select count(*) from KASA k where k.EVRAKKAYITNO = f.KAYITNO and k.EVRAKTURU = 'FTR' and k.SIRKETKODU = f.SIRKETKODU) CASHROWS, "
        "(select count(*) from BANKA b where b.EVRAKKAYITNO = f.KAYITNO and b.EVRAKCINSI = 'FTR' and b.SIRKETKODU = f.SIRKETKODU) BANKROWS, "
        "(select count(*) from TTUTARLARI t where t.EVRAKKAYITNO = f.KAYITNO and t.EVRAKCINSI = 'FTR' and t.SIRKETKODU = f.SIRKETKODU) TOTALROWS, "
        "(select sum(t.TDOVIZLITUTAR) from TTUTARLARI t where t.EVRAKKAYITNO = f.KAYITNO and t.EVRAKCINSI = 'FTR' and t.SIRKETKODU = f.SIRKETKODU) TOTALSUM, "
        "(select count(*) from IRSALIYE w where w.EVRAKKAYITNO = f.KAYITNO and w.EVRAKCINSI = 'FTR' and w.SIRKETKODU = f.SIRKETKODU) WAYBILLS, "
        "(select count(*) from IRSALIYE w where w.EVRAKKAYITNO = f.KAYITNO and w.EVRAKCINSI = 'FTR' and w.SIRKETKODU = f.SIRKETKODU "
        " and w.IRSALIYEDURUMU = 'İPTAL') CANCELLEDWAYBILLS "
        "from FATURA f where f.SIRKETKODU = ? and (f.EVRAKCINSI = 'FTR' or f.EVRAKCINSI is null) order by f.KAYITNO"),
        {company}, [&](const db::Row& r) {
            const QString label = QStringLiteral("Fatura %1 (kayıt %2)").arg(r.text(u"FATURANO"), r.text(u"KAYITNO"));
            auto finding = [&](const QString& text) { out.push_back({QStringLiteral("fatura"), label + QStringLiteral(": ") + text}); };
            auto expectCount = [&](const char* column, qint64 expected, const char* what) {
                const qint64 found = r.integer(QString::fromLatin1(column));
                if (found != expected)
                    finding(QStringLiteral("%1 %2 satır olmalı, %3 satır var").arg(QString::fromUtf8(what)).arg(expected).arg(found));
            };
            const QString state = r.text(u"FATURADURUMU");
            if (state != kPostedInvoice) {
                // A new or cancelled invoice moves nothing; a cancelled one keeps its totals and
                // its cancelled waybill.
                expectCount("STOCKROWS", 0, "stok hareketi");
                expectCount("ACCROWS", 0, "cari hareket");
                expectCount("CASHROWS", 0, "kasa");
                expectCount("BANKROWS", 0, "banka");
                if (state != kCancelled) {
                    expectCount("TOTALROWS", 0, "döviz toplamı");
                    expectCount("WAYBILLS", 0, "irsaliye");
                } else if (r.integer(u"WAYBILLS") != r.integer(u"CANCELLEDWAYBILLS")) {
                    finding(QStringLiteral("iptal edilmiş faturanın iptal edilmemiş irsaliyesi var"));
                }
                return;
            }
            const QString type = r.text(u"FATURATURU");
            const QString kind = r.text(u"ACIKKAPALI");
            const bool debit = isDebitSide(type);
            const bool collective = r.text(u"ACIKLAMA").trimmed() == kCollectiveWaybill;
            if (!invoiceTypes().contains(type) || !paymentKinds().contains(kind)) {
                finding(QStringLiteral("fatura türü \"%1\" ya da ödeme şekli \"%2\" geçersiz").arg(type, kind));
                return;
            }
            const qint64 lines = r.integer(u"LINES");
            expectCount("STOCKROWS", (stockRowsOn && !collective) ? lines : 0, "stok hareketi");
            if (r.integer(u"STOCKROWS") > 0) {
                const double moved = debit ? r.number(u"STOCKOUT") : r.number(u"STOCKIN");
                const double wrongWay = debit ? r.number(u"STOCKIN") : r.number(u"STOCKOUT");
                if (differs(moved, r.number(u"QTY")) || wrongWay != 0)
                    finding(QStringLiteral("stok hareketlerindeki miktar %1, satırlardaki %2").arg(num(moved + wrongWay), num(r.number(u"QTY"))));
            }
            expectCount("TOTALROWS", r.integer(u"CURRENCIES"), "döviz toplamı");
            const qint64 invoiceRows = r.integer(u"INVROWS");
            const bool perCurrency = invoiceRows > 1 && invoiceRows == r.integer(u"TOTALROWS");
            if (invoiceRows != 1 && !perCurrency)
                finding(QStringLiteral("\"Fatura\" cari hareketi 1 satır olmalı, %1 satır var").arg(invoiceRows));
            const double amount = debit ? r.number(u"INVDEBIT") : r.number(u"INVCREDIT");
            const double other = debit ? r.number(u"INVCREDIT") : r.number(u"INVDEBIT");
            const double expectedAmount = perCurrency ? r.number(u"TOTALSUM") : r.number(u"GENELTOPLAM");
            if (invoiceRows > 0 && (differs(amount, expectedAmount) || other != 0))
                finding(QStringLiteral("\"Fatura\" cari hareketi %1 %2, fatura toplamı %3")
                            .arg(debit ? QStringLiteral("borç") : QStringLiteral("alacak"), num(amount), num(expectedAmount)));
            const qint64 perKind = std::max<qint64>(invoiceRows, 1);
            expectCount("CASHACC", kind == kPaidCash ? perKind : 0, "\"Nakit\" cari hareketi");
            expectCount("CASHROWS", kind == kPaidCash ? perKind : 0, "kasa");
            expectCount("CARDACC", kind == kCard ? 1 : 0, "\"Havale\" cari hareketi");
            expectCount("BANKROWS", kind == kCard ? 1 : 0, "banka");
            const bool waybill = r.text(u"IRSALIYEOLUSTUR") == QLatin1String("E") && !collective && !waybillTypeFor(type).isEmpty();
            expectCount("WAYBILLS", waybill ? 1 : 0, "irsaliye");
        });
    return out;
}

std::vector<Finding> checkSources(db::UnitOfWork& uow, const QString& company)
{
    std::vector<Finding> out;
    struct Orphans {
        const char* what;
        const char* sql;
    };
    const Orphans checks[] = {
        {"stok hareketi", "select count(*) from STOKHAREKETI h where h.SIRKETKODU = ? and h.ISLEMCINSI = 'FATURA' and not exists "
                          "(select 1 from FATURA f where f.KAYITNO = h.STOKHAREKETKODU and f.SIRKETKODU = h.SIRKETKODU)"},
        {"cari hareket", "select count(*) from CARI_HAREKET c where c.SIRKETKODU = ? and c.EVRAKCINSI = 'FTR' and not exists "
                         "(select 1 from FATURA f where f.KAYITNO = c.EVRAKKAYITNO and f.SIRKETKODU = c.SIRKETKODU)"},
        {"kasa", "select count(*) from KASA k where k.SIRKETKODU = ? and k.EVRAKTURU = 'FTR' and not exists "
                 "(select 1 from FATURA f where f.KAYITNO = k.EVRAKKAYITNO and f.SIRKETKODU = k.SIRKETKODU)"},
        {"banka", "select count(*) from BANKA b where b.SIRKETKODU = ? and b.EVRAKCINSI = 'FTR' and not exists "
                  "(select 1 from FATURA f where f.KAYITNO = b.EVRAKKAYITNO and f.SIRKETKODU = b.SIRKETKODU)"},
        {"döviz toplamı", "select count(*) from TTUTARLARI t where t.SIRKETKODU = ? and t.EVRAKCINSI = 'FTR' and not exists "
                          "(select 1 from FATURA f where f.KAYITNO = t.EVRAKKAYITNO and f.SIRKETKODU = t.SIRKETKODU)"},
        {"irsaliye", "select count(*) from IRSALIYE w where w.SIRKETKODU = ? and w.EVRAKCINSI = 'FTR' and not exists "
                     "(select 1 from FATURA f where f.KAYITNO = w.EVRAKKAYITNO and f.SIRKETKODU = w.SIRKETKODU)"},
        {"fatura satırı", "select count(*) from FATURAHAREKETI l where l.SIRKETKODU = ? and not exists "
                          "(select 1 from FATURA f where f.KAYITNO = l.FATURAKAYITNO and f.SIRKETKODU = l.SIRKETKODU)"},
    };
    for (const Orphans& c : checks) {
        const qint64 n = uow.scalar(QString::fromLatin1(c.sql), {company}).toLongLong();
        if (n > 0)
            out.push_back({QStringLiteral("kaynak"),
                           QStringLiteral("Kaynak faturası olmayan %1 satırı var: %2").arg(QString::fromUtf8(c.what)).arg(n)});
    }
    return out;
}

std::vector<Finding> checkBooks(db::Database& db, const QString& company)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    std::vector<Finding> all;
    for (auto* check : {&checkItemTotals, &checkAccountBalances, &checkInvoices, &checkSources}) {
        std::vector<Finding> f = check(uow, company);
        all.insert(all.end(), f.begin(), f.end());
    }
    uow.commit();
    return all;
}

QStringList companies(db::Database& db)
{
    QStringList out;
    for (const db::Row& r : db.read(QStringLiteral("select distinct SIRKETKODU from SIRKETLER where SIRKETKODU is not null order by 1")))
        out << r.text(u"SIRKETKODU");
    return out;
}

} // namespace prg::admin
