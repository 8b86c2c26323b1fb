#include "admin/BookCheck.h"

#include "accounts/AccountBalance.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "documents/WaybillPosting.h"
#include "documents/WaybillTypes.h"
#include "quicksale/QuickSale.h"
#include "foundation/Numbers.h"
#include "ledger/Links.h"
#include "treasury/BankPosting.h"
#include "treasury/CashPosting.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

namespace prg::admin {

namespace {

constexpr double kTolerance = 0.005;

bool differs(double a, double b) { return std::fabs(a - b) > kTolerance; }

QString num(double v) { return formatNumber(v, QStringLiteral("#,##0.00##")); }

qint64 keyOf(const QVariant& v) { return static_cast<qint64>(std::llround(db::variantNumber(v))); }

// What rows of one kind, side and currency a source has in one ledger: how many, and their sums.
struct Sums {
    qint64 rows = 0;
    double first = 0;  // debit, income or inflow
    double second = 0; // credit, expense or outflow
};
struct Group {
    QString kind;
    QString currency;
    Sums sums;
};
// The few groups of one source (usually one or two), by kind and currency.
using Groups = std::vector<Group>;
// By source key.
using Grouped = QHash<qint64, Groups>;

void add(Groups& g, const QString& kind, const QString& currency, qint64 rows, double first, double second)
{
    for (Group& x : g)
        if (x.kind == kind && x.currency == currency) {
            x.sums.rows += rows;
            x.sums.first += first;
            x.sums.second += second;
            return;
        }
    g.push_back({kind, currency, {rows, first, second}});
}

template <typename Map>
const typename Map::mapped_type& of(const Map& map, qint64 key)
{
    static const typename Map::mapped_type none{};
    const auto it = map.constFind(key);
    return it == map.cend() ? none : *it;
}

qint64 rowsOf(const Groups& g)
{
    qint64 n = 0;
    for (const Group& x : g)
        n += x.sums.rows;
    return n;
}

// Text with its trailing blanks dropped: how the server compares texts.
QString unpadded(const QVariant& v)
{
    QString t = db::variantText(v);
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    t.truncate(n);
    return t;
}

Grouped grouped(db::UnitOfWork& uow, const QString& sql, const QVariantList& params)
{
    Grouped out;
    uow.forEach(sql, params, [&](const db::Row& r) {
        add(out[keyOf(r.at(0))], db::variantText(r.at(1)).trimmed(), db::variantText(r.at(2)).trimmed(), r.at(3).toLongLong(),
            db::variantNumber(r.at(4)), db::variantNumber(r.at(5)));
    });
    return out;
}

QString describe(const Groups& rows)
{
    QStringList parts;
    for (const Group& g : rows)
        parts << QStringLiteral("%1 × %2|%3 (%4 / %5)").arg(g.sums.rows).arg(g.kind, g.currency, num(g.sums.first), num(g.sums.second));
    parts.sort();
    return parts.isEmpty() ? QStringLiteral("hiç satır yok") : parts.join(QStringLiteral(", "));
}

bool sameRows(const Groups& a, const Groups& b)
{
    if (a.size() != b.size())
        return false;
    for (const Group& x : a) {
        const auto other = std::find_if(b.begin(), b.end(), [&](const Group& y) { return y.kind == x.kind && y.currency == x.currency; });
        if (other == b.end() || other->sums.rows != x.sums.rows || differs(other->sums.first, x.sums.first) ||
            differs(other->sums.second, x.sums.second))
            return false;
    }
    return true;
}

// The rows an entry set calls for, grouped as the ledgers' rows are read below.
struct ExpectedRows {
    Groups account, cash, bank, voucher;
};

ExpectedRows expectedRows(const ledger::EntrySet& entries)
{
    ExpectedRows x;
    for (const ledger::AccountEntry& e : entries.account)
        add(x.account, e.kind, e.currency, 1, e.side == ledger::Side::Debit ? e.amount : 0, e.side == ledger::Side::Debit ? 0 : e.amount);
    for (const ledger::CashEntry& e : entries.cash)
        add(x.cash, e.income ? QStringLiteral("Gelir") : QStringLiteral("Gider"), e.currency, 1, e.income ? e.amount : 0, e.income ? 0 : e.amount);
    for (const ledger::BankEntry& e : entries.bank)
        add(x.bank, e.inflow ? QStringLiteral("Giriş") : QStringLiteral("Çıkış"), e.currency, 1, e.inflow ? e.amount : 0, e.inflow ? 0 : e.amount);
    for (const ledger::VoucherEntry& e : entries.voucher)
        add(x.voucher, e.accountCode, QString(), 1, e.side == ledger::Side::Debit ? e.amount : 0, e.side == ledger::Side::Debit ? 0 : e.amount);
    return x;
}

// What the ledgers hold for the sources of one kind, by source key.
struct FoundRows {
    Grouped account, cash, bank, voucher;
};

FoundRows foundRows(db::UnitOfWork& uow, const QString& company, const ledger::LinkKinds& k)
{
    FoundRows f;
    f.account = grouped(uow, QStringLiteral("select EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(BORC), sum(ALACAK) "
                                            "from CARI_HAREKET where SIRKETKODU = ? and EVRAKCINSI = ? "
                                            "group by EVRAKKAYITNO, ISLEMTURU, PARABIRIMI"),
                        {company, k.account});
    f.cash = grouped(uow, QStringLiteral("select EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(GELIR), sum(GIDER) "
                                         "from KASA where SIRKETKODU = ? and EVRAKTURU = ? and EVRAKKAYITNO is not null "
                                         "group by EVRAKKAYITNO, ISLEMTURU, PARABIRIMI"),
                     {company, k.cash});
    f.bank = grouped(uow, QStringLiteral("select EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(GIRIS), sum(CIKIS) "
                                         "from BANKA where SIRKETKODU = ? and EVRAKCINSI = ? and EVRAKKAYITNO is not null "
                                         "group by EVRAKKAYITNO, ISLEMTURU, PARABIRIMI"),
                     {company, k.bank});
    if (!k.voucher.isEmpty())
        f.voucher = grouped(uow, QStringLiteral("select EVRAKKAYTNO, HESAPKODU, '', count(*), sum(BORC), sum(ALACAK) "
                                                "from GMUHASEBE1 where SIRKETKODU = ? and EVRAKTURU = ? "
                                                "group by EVRAKKAYTNO, HESAPKODU"),
                            {company, k.voucher});
    return f;
}

// Compares each own row of a treasury source with its derived rows; `entries` gives the rows a
// row calls for, `withVoucher` whether a row's voucher lines (when it has any) are checked.
// `ownRows` is the condition (on the source table as "s") that makes a row the screen's own.
std::vector<Finding> checkTreasurySource(db::UnitOfWork& uow, const QString& company, ledger::Source source, const QString& area,
                                         const QString& ownRows, const std::function<ledger::EntrySet(const RowValues&, bool)>& entries)
{
    const ledger::LinkKinds& kinds = ledger::kindsOf(source);
    const QString table = ledger::sourceTable(source).table;
    const FoundRows found = foundRows(uow, company, kinds);
    std::vector<Finding> out;
    uow.forEach(QStringLiteral("select * from %1 s where s.SIRKETKODU = ? and %2").arg(table, ownRows), {company}, [&](const db::Row& r) {
        const RowValues row(r);
        const qint64 key = keyOf(r.value(u"KAYITNO"));
        const QString label = QStringLiteral("Kayıt %1").arg(key);
        const bool hasVoucher = found.voucher.contains(key);
        const ExpectedRows x = expectedRows(entries(row, hasVoucher));
        const auto compare = [&](const char* what, const Groups& expected, const Groups& actual) {
            if (!sameRows(expected, actual))
                out.push_back({area, QStringLiteral("%1: %2 beklenenden farklı: olması gereken %3; bulunan %4")
                                         .arg(label, QString::fromUtf8(what), describe(expected), describe(actual))});
        };
        compare("cari hareketler", x.account, found.account.value(key));
        compare("kasa satırları", x.cash, found.cash.value(key));
        compare("banka satırları", x.bank, found.bank.value(key));
        if (hasVoucher) {
            compare("muhasebe fişi satırları", x.voucher, found.voucher.value(key));
            double debit = 0, credit = 0;
            for (const Group& g : found.voucher.value(key)) {
                debit += g.sums.first;
                credit += g.sums.second;
            }
            if (differs(debit, credit))
                out.push_back({area, QStringLiteral("%1: muhasebe fişi dengesiz: borç %2, alacak %3").arg(label, num(debit), num(credit))});
        }
    });
    // Derived rows whose source row is there but is not an own row of this screen (a row another
    // screen wrote, or a derived row itself). Rows whose source is gone are the source check's.
    struct Derived {
        const char* table;
        const char* keyColumn;
        const char* kindColumn;
        QString kind;
    };
    const Derived derived[] = {{"CARI_HAREKET", "EVRAKKAYITNO", "EVRAKCINSI", kinds.account},
                               {"KASA", "EVRAKKAYITNO", "EVRAKTURU", kinds.cash},
                               {"BANKA", "EVRAKKAYITNO", "EVRAKCINSI", kinds.bank},
                               {"GMUHASEBE1", "EVRAKKAYTNO", "EVRAKTURU", kinds.voucher}};
    qint64 strays = 0;
    for (const Derived& d : derived) {
        if (d.kind.isEmpty())
            continue;
        strays += uow.scalar(QStringLiteral("select count(distinct d.%2) from %1 d join %4 s on s.KAYITNO = d.%2 and s.SIRKETKODU = d.SIRKETKODU "
                                            "where d.SIRKETKODU = ? and d.%3 = ? and not (%5)")
                                 .arg(QString::fromLatin1(d.table), QString::fromLatin1(d.keyColumn), QString::fromLatin1(d.kindColumn),
                                      table, ownRows),
                             {company, d.kind})
                      .toLongLong();
    }
    if (strays > 0)
        out.push_back({area, QStringLiteral("Bu ekranın kendi kaydına bağlı olmayan türetilmiş satır grubu var: %1").arg(strays)});
    return out;
}

} // namespace

std::vector<Finding> checkCash(db::UnitOfWork& uow, const QString& company)
{
    return checkTreasurySource(uow, company, ledger::Source::Cash, QStringLiteral("kasa"),
                               QStringLiteral("(s.EVRAKTURU = 'KASA' or s.EVRAKTURU is null) and s.EVRAKKAYITNO is null"),
                               [](const RowValues& row, bool) { return treasury::cashEntries(row); });
}

std::vector<Finding> checkBank(db::UnitOfWork& uow, const QString& company)
{
    return checkTreasurySource(uow, company, ledger::Source::Bank, QStringLiteral("banka"),
                               QStringLiteral("(s.EVRAKCINSI = 'BANKA' or s.EVRAKCINSI is null) and s.EVRAKKAYITNO is null"),
                               [](const RowValues& row, bool voucher) { return treasury::bankEntries(row, voucher); });
}

std::vector<Finding> checkItemTotals(db::UnitOfWork& uow, const QString& company)
{
    // The movements' sums per item in one pass over the movements (read in storage order and
    // sorted: walking the item index instead fetches the movements one by one), then the cards.
    struct Moved {
        double in = 0;
        double out = 0;
    };
    QHash<QString, Moved> moved;
    uow.forEach(QStringLiteral("select STOKNO, sum(GIRISMIKTAR), sum(CIKISMIKTAR) from STOKHAREKETI where SIRKETKODU = ? "
                               "group by STOKNO plan (STOKHAREKETI natural)"),
                {company}, [&](const db::Row& r) {
                    Moved& m = moved[unpadded(r.at(0))];
                    m.in += db::variantNumber(r.at(1));
                    m.out += db::variantNumber(r.at(2));
                });
    std::vector<Finding> out;
    uow.forEach(QStringLiteral("select STOKNO, TOPLAMGIRISMIKTARI, TOPLAMCIKISMIKTARI, KALANSTOKMIKTARI, STOKACILISMIKTARI "
                               "from STOK where SIRKETKODU = ? order by STOKNO"),
                {company}, [&](const db::Row& r) {
                    const Moved m = moved.value(unpadded(r.at(0)));
                    const double remaining = m.in - m.out + db::variantNumber(r.at(4));
                    const QString item = db::variantText(r.at(0));
                    auto check = [&](const char* what, double stored, double expected) {
                        if (differs(stored, expected))
                            out.push_back({QStringLiteral("stok"), QStringLiteral("Stok %1: %2 kayıtlı %3, hareketlere göre %4")
                                                                       .arg(item, QString::fromUtf8(what), num(stored), num(expected))});
                    };
                    check("toplam giriş", db::variantNumber(r.at(1)), m.in);
                    check("toplam çıkış", db::variantNumber(r.at(2)), m.out);
                    check("kalan miktar", db::variantNumber(r.at(3)), remaining);
                });
    return out;
}

std::vector<Finding> checkAccountBalances(db::UnitOfWork& uow, const QString& company)
{
    // The movements' sums per account and currency in one pass; the sums of all currencies
    // are added up here.
    struct Moved {
        double debit = 0;
        double credit = 0;
        std::vector<std::tuple<QString, double, double>> byCurrency;
    };
    QHash<QString, Moved> moved;
    uow.forEach(QStringLiteral("select CARIKOD, PARABIRIMI, sum(BORC), sum(ALACAK) from CARI_HAREKET where SIRKETKODU = ? "
                               "group by CARIKOD, PARABIRIMI plan (CARI_HAREKET natural)"),
                {company}, [&](const db::Row& r) {
                    Moved& m = moved[unpadded(r.at(0))];
                    const double debit = db::variantNumber(r.at(2)), credit = db::variantNumber(r.at(3));
                    m.debit += debit;
                    m.credit += credit;
                    if (!r.at(1).isNull())
                        m.byCurrency.emplace_back(unpadded(r.at(1)), debit, credit);
                });
    std::vector<Finding> out;
    uow.forEach(QStringLiteral(
                    "select CARIKOD, BORC, ALACAK, BAKIYE, DURUM, coalesce(nullif(trim(HESAPPARABIRIMI), ''), 'TL') PB from FIRMALAR "
                    "where SIRKETKODU = ? order by CARIKOD"),
                {company}, [&](const db::Row& r) {
                    const QString account = r.text(u"CARIKOD");
                    const double debit = r.number(u"BORC"), credit = r.number(u"ALACAK"), balance = r.number(u"BAKIYE");
                    const QString currency = unpadded(r.value(u"PB"));
                    const Moved m = moved.value(unpadded(r.value(u"CARIKOD")));
                    double ownDebit = 0, ownCredit = 0;
                    for (const auto& [c, d, cr] : m.byCurrency)
                        if (c == currency) {
                            ownDebit += d;
                            ownCredit += cr;
                        }
                    // Every writer stores the balance of all currencies; the card's own refresh
                    // stores that of the card's currency.
                    const bool allCurrencies = !differs(debit, m.debit) && !differs(credit, m.credit);
                    const bool ownCurrency = !differs(debit, ownDebit) && !differs(credit, ownCredit);
                    if (!allCurrencies && !ownCurrency)
                        out.push_back({QStringLiteral("cari"),
                                       QStringLiteral("Cari %1: kayıtlı borç %2 alacak %3, hareketlere göre borç %4 alacak %5 "
                                                      "(%6 cinsinden borç %7 alacak %8)")
                                           .arg(account, num(debit), num(credit), num(m.debit), num(m.credit), currency, num(ownDebit),
                                                num(ownCredit))});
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
    const DocumentSettings settings = invoiceSettingsMap().read(uow);
    // A counter sale ("HIZLI SATIŞ") is an invoice posted with the counter sale's own settings
    // and options.
    const DocumentSettings counterSettings = quickSaleSettingsMap().read(uow);
    const auto isCounterSale = [](const RowValues& header) { return header.text(QStringLiteral("ACIKLAMA")).trimmed() == quicksale::kQuickSaleMark; };
    const QString kind = ledger::kindsOf(ledger::Source::Invoice).account; // "FTR"

    // What the ledgers hold per invoice, read set-based: one pass over each ledger.
    struct LineSums {
        qint64 rows = 0;
        double quantity = 0;
        qint64 currencies = 0;
    };
    QHash<qint64, LineSums> lines;
    lines.reserve(uow.scalar(QStringLiteral("select count(*) from FATURA where SIRKETKODU = ?"), {company}).toLongLong());
    uow.forEach(QStringLiteral("select FATURAKAYITNO, count(*), sum(MIKTAR), count(distinct PARABIRIMI) from FATURAHAREKETI "
                               "where SIRKETKODU = ? group by FATURAKAYITNO"),
                {company}, [&](const db::Row& r) {
                    lines.insert(keyOf(r.at(0)), LineSums{r.at(1).toLongLong(), db::variantNumber(r.at(2)), r.at(3).toLongLong()});
                });
    QHash<qint64, Sums> stock;
    stock.reserve(lines.size());
    uow.forEach(QStringLiteral("select STOKHAREKETKODU, count(*), sum(GIRISMIKTAR), sum(CIKISMIKTAR) from STOKHAREKETI "
                               "where SIRKETKODU = ? and ISLEMCINSI = ? group by STOKHAREKETKODU"),
                {company, ledger::kStockKindInvoice}, [&](const db::Row& r) {
                    // Codes written differently that read as the same key add up.
                    Sums& s = stock[keyOf(r.at(0))];
                    s.rows += r.at(1).toLongLong();
                    s.first += db::variantNumber(r.at(2));
                    s.second += db::variantNumber(r.at(3));
                });
    const Grouped account = grouped(uow, QStringLiteral("select EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(BORC), sum(ALACAK) "
                                                        "from CARI_HAREKET where SIRKETKODU = ? and EVRAKCINSI = ? "
                                                        "group by EVRAKKAYITNO, ISLEMTURU, PARABIRIMI"),
                                    {company, kind});
    const Grouped cash = grouped(uow, QStringLiteral("select EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(GELIR), sum(GIDER) "
                                                     "from KASA where SIRKETKODU = ? and EVRAKTURU = ? "
                                                     "group by EVRAKKAYITNO, ISLEMTURU, PARABIRIMI"),
                                 {company, kind});
    const Grouped bank = grouped(uow, QStringLiteral("select EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(GIRIS), sum(CIKIS) "
                                                     "from BANKA where SIRKETKODU = ? and EVRAKCINSI = ? "
                                                     "group by EVRAKKAYITNO, ISLEMTURU, PARABIRIMI"),
                                 {company, kind});
    QHash<qint64, QString> bankCurrency;
    for (auto it = bank.begin(); it != bank.end(); ++it)
        if (!it->empty())
            bankCurrency.insert(it.key(), it->front().currency);
    const Grouped waybills = grouped(uow, QStringLiteral("select EVRAKKAYITNO, IRSALIYEDURUMU, '', count(*), 0, 0 from IRSALIYE "
                                                         "where SIRKETKODU = ? and EVRAKCINSI = ? group by EVRAKKAYITNO, IRSALIYEDURUMU"),
                                     {company, kind});
    QHash<qint64, std::vector<CurrencyTotal>> totals;
    totals.reserve(lines.size());
    uow.forEach(QStringLiteral("select EVRAKKAYITNO, PARABIRIMI, TDOVIZLITUTAR from TTUTARLARI where SIRKETKODU = ? and EVRAKCINSI = ? "
                               "order by EVRAKKAYITNO, KAYITNO"),
                {company, kind}, [&](const db::Row& r) {
                    CurrencyTotal t;
                    t.currency = db::variantText(r.at(1));
                    t.currencyTotal = db::variantNumber(r.at(2));
                    totals[keyOf(r.at(0))].push_back(t);
                });

    // Invoices that name a posted waybill of the waybill screen whose goods moved: their goods
    // moved with that waybill (the posting's linkedWaybillMovedGoods, for all invoices at once).
    QSet<qint64> linked;
    uow.forEach(QStringLiteral("select f.KAYITNO from FATURA f where f.SIRKETKODU = ? and f.IRSALIYEO is not null "
                               "and f.IRSALIYETARIHI is not null and exists (select 1 from IRSALIYE w where w.SIRKETKODU = f.SIRKETKODU "
                               "and w.IRSALIYEO = f.IRSALIYEO and w.CARIKOD = f.CARIKOD "
                               "and w.IRSALIYETARIHI >= cast(f.IRSALIYETARIHI as date) "
                               "and w.IRSALIYETARIHI < dateadd(1 day to cast(f.IRSALIYETARIHI as date)) "
                               "and w.EVRAKCINSI = ? and w.IRSALIYEDURUMU = ? and exists (select 1 from STOKHAREKETI s "
                               "where s.STOKHAREKETKODU = cast(w.KAYITNO as varchar(25)) and s.ISLEMCINSI = ? "
                               "and s.SIRKETKODU = w.SIRKETKODU))"),
                {company, kWaybillLink, kPostedWaybill, ledger::kStockKindWaybill},
                [&](const db::Row& r) { linked.insert(keyOf(r.at(0))); });
    // Invoices made from a waybill are checked with their waybill; their lines are not orphans.
    QSet<qint64> fromWaybills;
    uow.forEach(QStringLiteral("select KAYITNO from FATURA where SIRKETKODU = ? and EVRAKCINSI = ?"), {company, kWaybillLink},
                [&](const db::Row& r) { fromWaybills.insert(keyOf(r.at(0))); });

    // The rows each invoice calls for, from the posting's own entries.
    const auto expectedMoney = [&](const RowValues& header, qint64 key) {
        Groups acc, csh, bnk;
        std::optional<BankAccount> card;
        if (header.text(QStringLiteral("ACIKKAPALI")) == kCard)
            card = BankAccount{QString(), QString(), bankCurrency.value(key)};
        const bool counter = isCounterSale(header);
        const InvoiceMoneyEntries money =
            invoiceMoneyEntries(header, of(totals, key), counter ? counterSettings : settings, card, counter);
        for (const ledger::AccountEntry& e : money.account) {
            const bool debitSide = e.side == ledger::Side::Debit;
            add(acc, e.kind, e.currency, 1, debitSide ? e.amount : 0, debitSide ? 0 : e.amount);
        }
        for (const ledger::CashEntry& e : money.cash)
            add(csh, e.income ? QStringLiteral("Gelir") : QStringLiteral("Gider"), e.currency, 1, e.income ? e.amount : 0,
                e.income ? 0 : e.amount);
        for (const ledger::BankEntry& e : money.bank)
            add(bnk, e.inflow ? QStringLiteral("Giriş") : QStringLiteral("Çıkış"), e.currency, 1, e.inflow ? e.amount : 0,
                e.inflow ? 0 : e.amount);
        return std::make_tuple(acc, csh, bnk);
    };

    std::vector<Finding> out;
    QSet<qint64> invoices;
    invoices.reserve(lines.size());
    uow.forEach(
        // Only what decides the rows: the entries' account, title, dates and special code are
        // not compared, and the invoice's row leaves them empty.
        QStringLiteral("select KAYITNO, FATURANO, FATURATURU, ACIKKAPALI, FATURADURUMU, ACIKLAMA, IRSALIYEOLUSTUR, GENELTOPLAM "
                       "from FATURA where SIRKETKODU = ? and (EVRAKCINSI = ? or EVRAKCINSI is null) order by KAYITNO"),
        {company, kind}, [&](const db::Row& r) {
            RowValues header(QStringLiteral("FATURA"));
            for (int i = 0; i < r.columnCount(); ++i)
                header.set(r.columnName(i), r.at(i));
            const qint64 key = keyOf(r.at(0));
            invoices.insert(key);
            const QString label = QStringLiteral("Fatura %1 (kayıt %2)").arg(r.text(u"FATURANO"), r.text(u"KAYITNO"));
            auto finding = [&](const QString& text) { out.push_back({QStringLiteral("fatura"), label + QStringLiteral(": ") + text}); };
            const Sums& stockRows = of(stock, key);
            const Groups &accountRows = of(account, key), &cashRows = of(cash, key), &bankRows = of(bank, key),
                         &waybillRows = of(waybills, key);
            const std::vector<CurrencyTotal>& invoiceTotals = of(totals, key);
            const QString state = r.text(u"FATURADURUMU");
            if (state != kPostedInvoice) {
                // A new or cancelled invoice moves nothing; a cancelled one keeps its totals and
                // its cancelled waybill.
                for (const auto& [what, n] : {std::pair{"stok hareketi", stockRows.rows}, std::pair{"cari hareket", rowsOf(accountRows)},
                                              std::pair{"kasa", rowsOf(cashRows)}, std::pair{"banka", rowsOf(bankRows)}})
                    if (n != 0)
                        finding(QStringLiteral("%1 0 satır olmalı, %2 satır var").arg(QString::fromUtf8(what)).arg(n));
                if (state != kCancelled) {
                    if (!invoiceTotals.empty())
                        finding(QStringLiteral("döviz toplamı 0 satır olmalı, %1 satır var").arg(invoiceTotals.size()));
                    if (rowsOf(waybillRows) != 0)
                        finding(QStringLiteral("irsaliye 0 satır olmalı, %1 satır var").arg(rowsOf(waybillRows)));
                } else if (std::any_of(waybillRows.begin(), waybillRows.end(), [](const Group& g) { return g.kind != kCancelled; })) {
                    finding(QStringLiteral("iptal edilmiş faturanın iptal edilmemiş irsaliyesi var"));
                }
                return;
            }
            const QString type = r.text(u"FATURATURU");
            const QString paymentKind = r.text(u"ACIKKAPALI");
            if (!invoiceTypes().contains(type) || !paymentKinds().contains(paymentKind)) {
                finding(QStringLiteral("fatura türü \"%1\" ya da ödeme şekli \"%2\" geçersiz").arg(type, paymentKind));
                return;
            }
            const bool debit = isDebitSide(type);
            const LineSums& l = of(lines, key);

            // Stock: one movement per line, on the invoice's side, with the lines' quantity.
            // A counter sale always moves its goods.
            const bool movesStock = isCounterSale(header) || (invoiceMovesStock(header, settings) && !linked.contains(key));
            const qint64 expectedStock = movesStock ? l.rows : 0;
            if (stockRows.rows != expectedStock)
                finding(QStringLiteral("stok hareketi %1 satır olmalı, %2 satır var").arg(expectedStock).arg(stockRows.rows));
            if (expectedStock > 0) {
                const double moved = debit ? stockRows.second : stockRows.first;
                const double wrongWay = debit ? stockRows.first : stockRows.second;
                if (differs(moved, l.quantity) || wrongWay != 0)
                    finding(QStringLiteral("stok hareketlerindeki miktar %1, satırlardaki %2").arg(num(moved + wrongWay), num(l.quantity)));
            }
            if (qint64(invoiceTotals.size()) != l.currencies)
                finding(QStringLiteral("döviz toplamı %1 satır olmalı, %2 satır var").arg(l.currencies).arg(invoiceTotals.size()));

            // Account, cash and bank rows: as the posting's entries call for them.
            const auto [expectedAccount, expectedCash, expectedBank] = expectedMoney(header, key);
            qint64 expectedInvoiceRows = 0, foundInvoiceRows = 0;
            for (const Group& g : expectedAccount)
                if (g.kind == QLatin1String("Fatura"))
                    expectedInvoiceRows += g.sums.rows;
            for (const Group& g : accountRows)
                if (g.kind == QLatin1String("Fatura"))
                    foundInvoiceRows += g.sums.rows;
            if (foundInvoiceRows != expectedInvoiceRows)
                finding(QStringLiteral("\"Fatura\" cari hareketi %1 satır olmalı, %2 satır var").arg(expectedInvoiceRows).arg(foundInvoiceRows));
            if (!sameRows(expectedAccount, accountRows))
                finding(QStringLiteral("cari hareketler beklenenden farklı: olması gereken %1; bulunan %2")
                            .arg(describe(expectedAccount), describe(accountRows)));
            if (!sameRows(expectedCash, cashRows))
                finding(QStringLiteral("kasa satırları beklenenden farklı: olması gereken %1; bulunan %2")
                            .arg(describe(expectedCash), describe(cashRows)));
            if (!sameRows(expectedBank, bankRows))
                finding(QStringLiteral("banka satırları beklenenden farklı: olması gereken %1; bulunan %2")
                            .arg(describe(expectedBank), describe(bankRows)));

            const bool waybill = r.text(u"IRSALIYEOLUSTUR") == QLatin1String("E") &&
                                 r.text(u"ACIKLAMA").trimmed() != kCollectiveWaybill && !linked.contains(key) &&
                                 !isCounterSale(header) && !waybillTypeFor(type).isEmpty();
            if (rowsOf(waybillRows) != (waybill ? 1 : 0))
                finding(QStringLiteral("irsaliye %1 satır olmalı, %2 satır var").arg(waybill ? 1 : 0).arg(rowsOf(waybillRows)));
        });

    // Rows that name an invoice the company does not have.
    const auto orphans = [&](const char* what, const auto& keys) {
        qint64 n = 0;
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (!invoices.contains(it.key())) {
                if constexpr (std::is_same_v<std::decay_t<decltype(it.value())>, Sums>)
                    n += it->rows;
                else
                    n += rowsOf(it.value());
            }
        if (n > 0)
            out.push_back({QStringLiteral("kaynak"),
                           QStringLiteral("Kaynak faturası olmayan %1 satırı var: %2").arg(QString::fromUtf8(what)).arg(n)});
    };
    orphans("stok hareketi", stock);
    orphans("cari hareket", account);
    orphans("kasa", cash);
    orphans("banka", bank);
    orphans("irsaliye", waybills);
    qint64 orphanTotals = 0, orphanLines = 0;
    for (auto it = totals.begin(); it != totals.end(); ++it)
        if (!invoices.contains(it.key()))
            orphanTotals += qint64(it->size());
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (!invoices.contains(it.key()) && !fromWaybills.contains(it.key()))
            orphanLines += it->rows;
    if (orphanTotals > 0)
        out.push_back({QStringLiteral("kaynak"), QStringLiteral("Kaynak faturası olmayan döviz toplamı satırı var: %1").arg(orphanTotals)});
    if (orphanLines > 0)
        out.push_back({QStringLiteral("kaynak"), QStringLiteral("Kaynak faturası olmayan fatura satırı satırı var: %1").arg(orphanLines)});
    return out;
}

std::vector<Finding> checkWaybills(db::UnitOfWork& uow, const QString& company)
{
    using namespace documents;
    const DocumentSettings settings = waybillSettingsMap().read(uow);
    const QString kind = ledger::kindsOf(ledger::Source::Waybill).account; // "IRSLY"

    // What the ledgers hold per waybill, read set-based: one pass over each.
    struct LineSums {
        qint64 rows = 0;
        double quantity = 0;
        qint64 currencies = 0;
    };
    QHash<qint64, LineSums> lines;
    uow.forEach(QStringLiteral("select IRSALIYEKAYITNO, count(*), sum(MIKTAR), count(distinct PARABIRIMI) from IRSALIYEHAREKETI "
                               "where SIRKETKODU = ? group by IRSALIYEKAYITNO"),
                {company}, [&](const db::Row& r) {
                    lines.insert(keyOf(r.at(0)), LineSums{r.at(1).toLongLong(), db::variantNumber(r.at(2)), r.at(3).toLongLong()});
                });
    const Grouped stock = grouped(uow, QStringLiteral("select STOKHAREKETKODU, ISLEMTURU, '', count(*), sum(GIRISMIKTAR), "
                                                      "sum(CIKISMIKTAR) from STOKHAREKETI where SIRKETKODU = ? and ISLEMCINSI = ? "
                                                      "group by STOKHAREKETKODU, ISLEMTURU"),
                                  {company, ledger::kStockKindWaybill});
    const Grouped account = grouped(uow, QStringLiteral("select EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(BORC), sum(ALACAK) "
                                                        "from CARI_HAREKET where SIRKETKODU = ? and EVRAKCINSI = ? "
                                                        "group by EVRAKKAYITNO, ISLEMTURU, PARABIRIMI"),
                                    {company, kind});
    const Grouped cash = grouped(uow, QStringLiteral("select EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(GELIR), sum(GIDER) "
                                                     "from KASA where SIRKETKODU = ? and EVRAKTURU = ? "
                                                     "group by EVRAKKAYITNO, ISLEMTURU, PARABIRIMI"),
                                 {company, kind});
    QHash<qint64, std::vector<CurrencyTotal>> totals;
    uow.forEach(QStringLiteral("select EVRAKKAYITNO, PARABIRIMI, TDOVIZLITUTAR from TTUTARLARI where SIRKETKODU = ? and EVRAKCINSI = ? "
                               "order by EVRAKKAYITNO, KAYITNO"),
                {company, ledger::kindsOf(ledger::Source::Waybill).totals}, [&](const db::Row& r) {
                    CurrencyTotal t;
                    t.currency = db::variantText(r.at(1));
                    t.currencyTotal = db::variantNumber(r.at(2));
                    totals[keyOf(r.at(0))].push_back(t);
                });
    // The invoices made from waybills, by waybill.
    QHash<qint64, std::vector<RowValues>> invoices;
    uow.forEach(QStringLiteral("select KAYITNO, EVRAKKAYITNO, FATURANO, FATURATARIHI, FATURATURU, ACIKKAPALI, FATURADURUMU, GENELTOPLAM, "
                               "CARIKOD, CARIUNVAN, VADETARIHI, OZELKOD, ACIKLAMA from FATURA where SIRKETKODU = ? and EVRAKCINSI = ? "
                               "order by KAYITNO"),
                {company, kind}, [&](const db::Row& r) { invoices[keyOf(r.value(u"EVRAKKAYITNO"))].emplace_back(r); });

    std::vector<Finding> out;
    auto moneyOf = [](const InvoiceMoneyEntries& money) {
        ledger::EntrySet entries;
        entries.account = money.account;
        entries.cash = money.cash;
        const ExpectedRows x = expectedRows(entries);
        return std::make_pair(x.account, x.cash);
    };
    QSet<qint64> waybills;
    uow.forEach(
        QStringLiteral("select KAYITNO, IRSALIYEO, IRSALIYETURU, IRSALIYEDURUMU from IRSALIYE where SIRKETKODU = ? and EVRAKCINSI = ? "
                       "order by KAYITNO"),
        {company, kind}, [&](const db::Row& r) {
            const qint64 key = keyOf(r.at(0));
            waybills.insert(key);
            const QString label = QStringLiteral("İrsaliye %1 (kayıt %2)").arg(r.text(u"IRSALIYEO"), r.text(u"KAYITNO"));
            auto finding = [&](const QString& text) { out.push_back({QStringLiteral("irsaliye"), label + QStringLiteral(": ") + text}); };
            const Groups stockRows = stock.value(key), accountRows = account.value(key), cashRows = cash.value(key);
            const std::vector<RowValues> made = invoices.value(key);
            qint64 live = 0;
            for (const RowValues& f : made)
                if (f.text(QStringLiteral("FATURADURUMU")) != kCancelled)
                    ++live;
            const QString state = r.text(u"IRSALIYEDURUMU");
            if (state != kPostedWaybill) {
                // A new or cancelled waybill moves nothing, and an invoice made from a cancelled
                // one is cancelled too.
                for (const auto& [what, g] : {std::pair{"stok hareketi", &stockRows}, std::pair{"cari hareket", &accountRows},
                                              std::pair{"kasa", &cashRows}})
                    if (rowsOf(*g) != 0)
                        finding(QStringLiteral("%1 0 satır olmalı, %2 satır var").arg(QString::fromUtf8(what)).arg(rowsOf(*g)));
                if (live != 0)
                    finding(QStringLiteral("iptal edilmemiş faturası var"));
                return;
            }
            const QString type = r.text(u"IRSALIYETURU");
            if (!waybillTypes().contains(type)) {
                finding(QStringLiteral("irsaliye türü \"%1\" geçersiz").arg(type));
                return;
            }
            const bool debit = isDebitSide(type);
            const LineSums l = lines.value(key);

            // Stock: each line's goods moved once, on the waybill's side.
            const qint64 expectedStock = settings.postMovements ? l.rows : 0;
            if (rowsOf(stockRows) != expectedStock)
                finding(QStringLiteral("stok hareketi %1 satır olmalı, %2 satır var").arg(expectedStock).arg(rowsOf(stockRows)));
            if (expectedStock > 0) {
                double moved = 0, wrongWay = 0;
                for (const Group& g : stockRows) {
                    moved += debit ? g.sums.second : g.sums.first;
                    wrongWay += debit ? g.sums.first : g.sums.second;
                }
                if (differs(moved, l.quantity) || wrongWay != 0)
                    finding(QStringLiteral("stok hareketlerindeki miktar %1, satırlardaki %2").arg(num(moved + wrongWay), num(l.quantity)));
            }
            if (qint64(totals.value(key).size()) != l.currencies)
                finding(QStringLiteral("döviz toplamı %1 satır olmalı, %2 satır var").arg(l.currencies).arg(totals.value(key).size()));

            // The invoice made from it: at most one that stands, and the rows it calls for.
            if (live > 1)
                finding(QStringLiteral("fatura 1 satır olmalı, %1 satır var").arg(live));
            Groups expectedAccount, expectedCash;
            for (const RowValues& f : made)
                if (f.text(QStringLiteral("FATURADURUMU")) != kCancelled)
                    std::tie(expectedAccount, expectedCash) =
                        moneyOf(waybillInvoiceMoneyEntries(f, totals.value(key), settings.perCurrency));
            if (!sameRows(expectedAccount, accountRows))
                finding(QStringLiteral("cari hareketler beklenenden farklı: olması gereken %1; bulunan %2")
                            .arg(describe(expectedAccount), describe(accountRows)));
            if (!sameRows(expectedCash, cashRows))
                finding(QStringLiteral("kasa satırları beklenenden farklı: olması gereken %1; bulunan %2")
                            .arg(describe(expectedCash), describe(cashRows)));
        });

    // A waybill collected into an invoice of several waybills finds that invoice.
    const qint64 lost = uow.scalar(QStringLiteral("select count(*) from IRSALIYE w where w.SIRKETKODU = ? and w.ACIKLAMA = ? "
                                                  "and w.FATURANO is not null and not exists (select 1 from FATURA f "
                                                  "where f.SIRKETKODU = w.SIRKETKODU and f.FATURANO = w.FATURANO "
                                                  "and f.CARIKOD = w.CARIKOD and f.ACIKLAMA = w.ACIKLAMA "
                                                  "and f.FATURADURUMU is distinct from ?)"),
                                   {company, kCollectiveWaybill, kCancelled})
                           .toLongLong();
    if (lost > 0)
        out.push_back({QStringLiteral("irsaliye"),
                       QStringLiteral("Toplu irsaliye faturası bulunamayan faturalaşmış irsaliye var: %1").arg(lost)});

    // Invoices made from a waybill the company does not have.
    qint64 orphans = 0;
    for (auto it = invoices.begin(); it != invoices.end(); ++it)
        if (!waybills.contains(it.key()))
            orphans += qint64(it->size());
    if (orphans > 0)
        out.push_back({QStringLiteral("kaynak"), QStringLiteral("Kaynak irsaliyesi olmayan fatura var: %1").arg(orphans)});
    return out;
}

std::vector<Finding> checkSources(db::UnitOfWork& uow, const QString& company)
{
    // Derived rows of every other kind of source whose source row is gone (the invoices' own are
    // checked with the invoices). One conditioned count per ledger and kind.
    std::vector<Finding> out;
    struct LedgerLink {
        const char* what;
        const char* table;
        const char* keyColumn;
        const char* kindColumn;
        QString ledger::LinkKinds::*kind;
    };
    const LedgerLink links[] = {
        {"stok hareketi", "STOKHAREKETI", "STOKHAREKETKODU", "ISLEMCINSI", &ledger::LinkKinds::stock},
        {"cari hareket", "CARI_HAREKET", "EVRAKKAYITNO", "EVRAKCINSI", &ledger::LinkKinds::account},
        {"kasa", "KASA", "EVRAKKAYITNO", "EVRAKTURU", &ledger::LinkKinds::cash},
        {"banka", "BANKA", "EVRAKKAYITNO", "EVRAKCINSI", &ledger::LinkKinds::bank},
        {"döviz toplamı", "TTUTARLARI", "EVRAKKAYITNO", "EVRAKCINSI", &ledger::LinkKinds::totals},
        {"muhasebe fişi", "GMUHASEBE1", "EVRAKKAYTNO", "EVRAKTURU", &ledger::LinkKinds::voucher},
    };
    for (const ledger::Source source : ledger::kAllSources) {
        if (source == ledger::Source::Invoice)
            continue;
        const ledger::SourceTable& src = ledger::sourceTable(source);
        for (const LedgerLink& l : links) {
            const QString kindText = ledger::kindsOf(source).*(l.kind);
            if (kindText.isEmpty())
                continue;
            const QString sql = QStringLiteral("select count(*) from %1 d where d.SIRKETKODU = ? and d.%3 = ? and d.%2 is not null "
                                               "and not exists (select 1 from %4 s where s.%5 = d.%2 and s.SIRKETKODU = d.SIRKETKODU)")
                                    .arg(QString::fromLatin1(l.table), QString::fromLatin1(l.keyColumn),
                                         QString::fromLatin1(l.kindColumn), src.table, src.keyColumn);
            const qint64 n = uow.scalar(sql, {company, kindText}).toLongLong();
            if (n > 0)
                out.push_back({QStringLiteral("kaynak"), QStringLiteral("Kaynak %1 olmayan %2 satırı var: %3")
                                                             .arg(src.nameInFinding, QString::fromUtf8(l.what))
                                                             .arg(n)});
        }
    }
    return out;
}

std::vector<Finding> checkBooks(db::Database& db, const QString& company)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    std::vector<Finding> all;
    for (auto* check : {&checkItemTotals, &checkAccountBalances, &checkInvoices, &checkWaybills, &checkCash, &checkBank, &checkSources}) {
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
