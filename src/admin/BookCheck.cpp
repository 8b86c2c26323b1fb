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
#include <future>
#include <memory>
#include <optional>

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

// The rows and sums of all the groups together.
Sums total(const Groups& g)
{
    Sums s;
    for (const Group& x : g) {
        s.rows += x.sums.rows;
        s.first += x.sums.first;
        s.second += x.sums.second;
    }
    return s;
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

// The derived rows of one ledger, every source kind at once, grouped by kind, source key, row kind
// and currency.
struct LedgerGroups {
    QHash<QString, Grouped> keyed;             // by kind: rows that name a source key
    QHash<QString, Groups> unkeyed;            // by kind: rows whose source key is empty
    QHash<QString, QHash<qint64, qint64>> odd; // by kind and key: rows whose key is no whole number

    const Grouped& of(const QString& kind) const
    {
        static const Grouped none;
        const auto it = keyed.constFind(kind);
        return it == keyed.cend() ? none : *it;
    }
    // The rows of one kind as a query of that kind alone reads them: a row without a key counts
    // under key 0.
    Grouped withUnkeyed(const QString& kind) const
    {
        Grouped out = of(kind);
        const auto it = unkeyed.constFind(kind);
        if (it != unkeyed.cend())
            for (const Group& g : *it)
                add(out[0], g.kind, g.currency, g.sums.rows, g.sums.first, g.sums.second);
        return out;
    }
    // The rows of one kind under `key` that can name a record with that key (a key that is no
    // whole number names none).
    qint64 matchingRows(const QString& kind, qint64 key) const
    {
        return rowsOf(of(kind).value(key)) - odd.value(kind).value(key);
    }
    // Rows of one kind that name a key none of `sources` has.
    qint64 orphans(const QString& kind, const QSet<qint64>& sources) const
    {
        qint64 n = 0;
        const QHash<qint64, qint64> oddRows = odd.value(kind);
        const Grouped& rows = of(kind);
        for (auto it = rows.begin(); it != rows.end(); ++it)
            n += sources.contains(it.key()) ? oddRows.value(it.key()) : rowsOf(*it);
        return n;
    }
};

// A source key as a ledger stores it (a number, or a text in the stock ledger): the key it reads
// as, and whether it is a whole number that can match a record's key.
std::pair<qint64, bool> sourceKey(const QVariant& v)
{
    bool ok = true;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : db::variantNumber(v);
    ok = ok && std::isfinite(d);
    const qint64 key = ok ? static_cast<qint64>(std::llround(d)) : 0;
    return {key, ok && double(key) == d};
}

// Reads a ledger grouped as LedgerGroups holds it. `sql` returns kind, key, row kind, currency,
// rows, first sum, second sum.
LedgerGroups ledgerGroups(db::UnitOfWork& uow, const QString& sql, const QString& company)
{
    LedgerGroups out;
    QString lastKind;
    Grouped* keyed = nullptr;
    uow.forEach(sql, {company}, [&](const db::Row& r) {
        if (r.at(0).isNull())
            return;
        const QString kind = unpadded(r.at(0));
        const qint64 rows = r.at(4).toLongLong();
        const double first = db::variantNumber(r.at(5)), second = db::variantNumber(r.at(6));
        const QString rowKind = db::variantText(r.at(2)).trimmed(), currency = db::variantText(r.at(3)).trimmed();
        if (r.at(1).isNull()) {
            add(out.unkeyed[kind], rowKind, currency, rows, first, second);
            return;
        }
        if (!keyed || kind != lastKind) {
            keyed = &out.keyed[kind];
            lastKind = kind;
        }
        const auto [key, whole] = sourceKey(r.at(1));
        add((*keyed)[key], rowKind, currency, rows, first, second);
        if (!whole)
            out.odd[kind][key] += rows;
    });
    return out;
}

using TotalsByKey = QHash<qint64, std::vector<ledger::CurrencyTotal>>;

// What the ledgers hold, each read once for all the checks of one run: a ledger is grouped in
// one pass for every kind of source, since grouping a ledger of a million rows costs seconds,
// the same for one kind as for all.
class Ledgers {
public:
    Ledgers(db::UnitOfWork& uow, QString company)
        : m_uow(uow)
        , m_company(std::move(company))
    {
    }
    db::UnitOfWork& uow() { return m_uow; }
    const QString& company() const { return m_company; }

    // STOKHAREKETI by ISLEMCINSI: one group per source, its received and issued quantities.
    static QString stockSql()
    {
        return QStringLiteral("select ISLEMCINSI, STOKHAREKETKODU, '', '', count(*), sum(GIRISMIKTAR), sum(CIKISMIKTAR) "
                              "from STOKHAREKETI where SIRKETKODU = ? group by STOKHAREKETKODU, ISLEMCINSI");
    }
    const LedgerGroups& stock()
    {
        if (!m_stock && m_stockComing.valid())
            m_stock = m_stockComing.get();
        return once(m_stock, stockSql());
    }
    // The stock ledger's groups will come from `coming` (read on another attachment meanwhile).
    void expectStock(std::future<LedgerGroups> coming) { m_stockComing = std::move(coming); }
    // CARI_HAREKET by EVRAKCINSI: debit and credit.
    const LedgerGroups& account()
    {
        return once(m_account, QStringLiteral("select EVRAKCINSI, EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(BORC), sum(ALACAK) "
                                              "from CARI_HAREKET where SIRKETKODU = ? group by 1, 2, 3, 4"));
    }
    // KASA by EVRAKTURU: income and expense.
    const LedgerGroups& cash()
    {
        return once(m_cash, QStringLiteral("select EVRAKTURU, EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(GELIR), sum(GIDER) "
                                           "from KASA where SIRKETKODU = ? group by 1, 2, 3, 4"));
    }
    // BANKA by EVRAKCINSI: inflow and outflow.
    const LedgerGroups& bank()
    {
        return once(m_bank, QStringLiteral("select EVRAKCINSI, EVRAKKAYITNO, ISLEMTURU, PARABIRIMI, count(*), sum(GIRIS), sum(CIKIS) "
                                           "from BANKA where SIRKETKODU = ? group by 1, 2, 3, 4"));
    }
    // GMUHASEBE1 by EVRAKTURU: each voucher's lines by ledger account, debit and credit.
    const LedgerGroups& voucher()
    {
        return once(m_voucher, QStringLiteral("select EVRAKTURU, EVRAKKAYTNO, HESAPKODU, '', count(*), sum(BORC), sum(ALACAK) "
                                              "from GMUHASEBE1 where SIRKETKODU = ? group by 1, 2, 3"));
    }
    // TTUTARLARI of one kind: each source's currency totals in the order they were written
    // (every kind read in one pass).
    const TotalsByKey& currencyTotals(const QString& kind)
    {
        if (!m_currencyTotals) {
            m_currencyTotals.emplace();
            QString lastKind;
            TotalsByKey* byKey = nullptr;
            m_uow.forEach(QStringLiteral("select EVRAKCINSI, EVRAKKAYITNO, PARABIRIMI, TDOVIZLITUTAR from TTUTARLARI where SIRKETKODU = ? "
                                         "and EVRAKCINSI is not null order by EVRAKCINSI, EVRAKKAYITNO, KAYITNO"),
                          {m_company}, [&](const db::Row& r) {
                              const QString kind = unpadded(r.at(0));
                              if (!byKey || kind != lastKind) {
                                  byKey = &(*m_currencyTotals)[kind];
                                  lastKind = kind;
                              }
                              ledger::CurrencyTotal t;
                              t.currency = db::variantText(r.at(2));
                              t.currencyTotal = db::variantNumber(r.at(3));
                              (*byKey)[keyOf(r.at(1))].push_back(t);
                          });
        }
        static const TotalsByKey none;
        const auto it = m_currencyTotals->constFind(kind);
        return it == m_currencyTotals->cend() ? none : *it;
    }
    // The record keys of a source's own table in the company.
    const QSet<qint64>& sourceKeys(ledger::Source source)
    {
        auto it = m_sourceKeys.find(int(source));
        if (it == m_sourceKeys.end()) {
            QSet<qint64> keys;
            const ledger::SourceTable& t = ledger::sourceTable(source);
            m_uow.forEach(QStringLiteral("select %1 from %2 where SIRKETKODU = ? and %1 is not null").arg(t.keyColumn, t.table),
                          {m_company}, [&](const db::Row& r) { keys.insert(keyOf(r.at(0))); });
            it = m_sourceKeys.insert(int(source), keys);
        }
        return *it;
    }

private:
    const LedgerGroups& once(std::optional<LedgerGroups>& slot, const QString& sql)
    {
        if (!slot)
            slot = ledgerGroups(m_uow, sql, m_company);
        return *slot;
    }

    db::UnitOfWork& m_uow;
    QString m_company;
    std::optional<LedgerGroups> m_stock, m_account, m_cash, m_bank, m_voucher;
    std::future<LedgerGroups> m_stockComing;
    std::optional<QHash<QString, TotalsByKey>> m_currencyTotals;
    QHash<int, QSet<qint64>> m_sourceKeys;
};

// What the ledgers hold for the sources of one kind, by source key.
struct FoundRows {
    Grouped account, cash, bank, voucher;
};

FoundRows foundRows(Ledgers& ledgers, const ledger::LinkKinds& k)
{
    FoundRows f;
    f.account = ledgers.account().withUnkeyed(k.account);
    f.cash = ledgers.cash().of(k.cash);
    f.bank = ledgers.bank().of(k.bank);
    if (!k.voucher.isEmpty())
        f.voucher = ledgers.voucher().withUnkeyed(k.voucher);
    return f;
}

// Compares each own row of a treasury source with its derived rows; `entries` gives the rows a
// row calls for, `withVoucher` whether a row's voucher lines (when it has any) are checked.
// `ownRows` is the condition (on the source table as "s") that makes a row the screen's own.
std::vector<Finding> checkTreasurySource(Ledgers& ledgers, ledger::Source source, const QString& area, const QString& ownRows,
                                         const std::function<ledger::EntrySet(const RowValues&, bool)>& entries)
{
    db::UnitOfWork& uow = ledgers.uow();
    const QString& company = ledgers.company();
    const ledger::LinkKinds& kinds = ledger::kindsOf(source);
    const QString table = ledger::sourceTable(source).table;
    const FoundRows found = foundRows(ledgers, kinds);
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
    QSet<qint64> others;
    uow.forEach(QStringLiteral("select s.KAYITNO from %1 s where s.SIRKETKODU = ? and not (%2)").arg(table, ownRows), {company},
                [&](const db::Row& r) { others.insert(keyOf(r.at(0))); });
    const std::pair<const LedgerGroups*, QString> derived[] = {{&ledgers.account(), kinds.account},
                                                               {&ledgers.cash(), kinds.cash},
                                                               {&ledgers.bank(), kinds.bank},
                                                               {&ledgers.voucher(), kinds.voucher}};
    qint64 strays = 0;
    for (const auto& [rows, kind] : derived) {
        if (kind.isEmpty())
            continue;
        const Grouped& byKey = rows->of(kind);
        for (auto it = byKey.begin(); it != byKey.end(); ++it)
            if (others.contains(it.key()) && rows->matchingRows(kind, it.key()) > 0)
                ++strays;
    }
    if (strays > 0)
        out.push_back({area, QStringLiteral("Bu ekranın kendi kaydına bağlı olmayan türetilmiş satır grubu var: %1").arg(strays)});
    return out;
}

std::vector<Finding> checkCash(Ledgers& ledgers)
{
    return checkTreasurySource(ledgers, ledger::Source::Cash, QStringLiteral("kasa"),
                               QStringLiteral("(s.EVRAKTURU = 'KASA' or s.EVRAKTURU is null) and s.EVRAKKAYITNO is null"),
                               [](const RowValues& row, bool) { return treasury::cashEntries(row); });
}

std::vector<Finding> checkBank(Ledgers& ledgers)
{
    return checkTreasurySource(ledgers, ledger::Source::Bank, QStringLiteral("banka"),
                               QStringLiteral("(s.EVRAKCINSI = 'BANKA' or s.EVRAKCINSI is null) and s.EVRAKKAYITNO is null"),
                               [](const RowValues& row, bool voucher) { return treasury::bankEntries(row, voucher); });
}

std::vector<Finding> itemTotalFindings(db::UnitOfWork& uow, const QString& company)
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

std::vector<Finding> accountBalanceFindings(db::UnitOfWork& uow, const QString& company)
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

std::vector<Finding> checkInvoices(Ledgers& ledgers)
{
    using namespace documents;
    db::UnitOfWork& uow = ledgers.uow();
    const QString& company = ledgers.company();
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
    uow.forEach(QStringLiteral("select FATURAKAYITNO, count(*), sum(MIKTAR), count(distinct PARABIRIMI) from FATURAHAREKETI "
                               "where SIRKETKODU = ? group by FATURAKAYITNO"),
                {company}, [&](const db::Row& r) {
                    lines.insert(keyOf(r.at(0)), LineSums{r.at(1).toLongLong(), db::variantNumber(r.at(2)), r.at(3).toLongLong()});
                });
    // Stock movements whose codes are written differently but read as the same key add up.
    const Grouped stock = ledgers.stock().withUnkeyed(ledger::kStockKindInvoice);
    const Grouped account = ledgers.account().withUnkeyed(kind);
    const Grouped cash = ledgers.cash().withUnkeyed(kind);
    const Grouped bank = ledgers.bank().withUnkeyed(kind);
    QHash<qint64, QString> bankCurrency;
    for (auto it = bank.begin(); it != bank.end(); ++it)
        if (!it->empty())
            bankCurrency.insert(it.key(), it->front().currency);
    const Grouped waybills = grouped(uow, QStringLiteral("select EVRAKKAYITNO, IRSALIYEDURUMU, '', count(*), 0, 0 from IRSALIYE "
                                                         "where SIRKETKODU = ? and EVRAKCINSI = ? group by EVRAKKAYITNO, IRSALIYEDURUMU"),
                                     {company, kind});
    const TotalsByKey& totals = ledgers.currencyTotals(kind);

    // Invoices that name a posted waybill of the waybill screen whose goods moved: their goods
    // moved with that waybill (the posting's linkedWaybillMovedGoods, for all invoices at once,
    // as a column of the invoices' one read below).
    const QString linkedColumn = QStringLiteral(
        "case when f.IRSALIYEO is not null and f.IRSALIYETARIHI is not null and exists (select 1 from IRSALIYE w "
        "where w.SIRKETKODU = f.SIRKETKODU and w.IRSALIYEO = f.IRSALIYEO and w.CARIKOD = f.CARIKOD "
        "and w.IRSALIYETARIHI >= cast(f.IRSALIYETARIHI as date) and w.IRSALIYETARIHI < dateadd(1 day to cast(f.IRSALIYETARIHI as date)) "
        "and w.EVRAKCINSI = ? and w.IRSALIYEDURUMU = ? and exists (select 1 from STOKHAREKETI s "
        "where s.STOKHAREKETKODU = cast(w.KAYITNO as varchar(25)) and s.ISLEMCINSI = ? and s.SIRKETKODU = w.SIRKETKODU)) "
        "then 1 else 0 end");
    // Invoices made from a waybill are checked with their waybill; their lines are not orphans.
    QSet<qint64> fromWaybills;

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
    RowValues header(QStringLiteral("FATURA"));
    // Every invoice of the company in one read: those of the invoice screen (kind "FTR" or none)
    // are checked here, those made from a waybill are only noted.
    constexpr int kHeaderColumns = 8;
    uow.forEach(
        // Only what decides the rows: the entries' account, title, dates and special code are
        // not compared, and the invoice's row leaves them empty.
        QStringLiteral("select KAYITNO, FATURANO, FATURATURU, ACIKKAPALI, FATURADURUMU, ACIKLAMA, IRSALIYEOLUSTUR, GENELTOPLAM, "
                       "EVRAKCINSI, %1 from FATURA f where f.SIRKETKODU = ? order by KAYITNO")
            .arg(linkedColumn),
        {kWaybillLink, kPostedWaybill, ledger::kStockKindWaybill, company}, [&](const db::Row& r) {
            const qint64 key = keyOf(r.at(0));
            if (!r.at(kHeaderColumns).isNull()) {
                const QString link = unpadded(r.at(kHeaderColumns));
                if (link == kWaybillLink)
                    fromWaybills.insert(key);
                if (link != kind)
                    return;
            }
            const bool linkedWaybill = r.at(kHeaderColumns + 1).toInt() == 1;
            // One header for every invoice, its values replaced row by row: the entry builders
            // read it by column name, and the other columns read as empty.
            for (int i = 0; i < kHeaderColumns; ++i)
                header.set(r.columnName(i), r.at(i));
            invoices.insert(key);
            auto finding = [&](const QString& text) {
                out.push_back({QStringLiteral("fatura"), QStringLiteral("Fatura %1 (kayıt %2): ").arg(r.text(u"FATURANO"), r.text(u"KAYITNO")) + text});
            };
            const Sums stockRows = total(of(stock, key));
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
            const bool movesStock = isCounterSale(header) || (invoiceMovesStock(header, settings) && !linkedWaybill);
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
                                 r.text(u"ACIKLAMA").trimmed() != kCollectiveWaybill && !linkedWaybill &&
                                 !isCounterSale(header) && !waybillTypeFor(type).isEmpty();
            if (rowsOf(waybillRows) != (waybill ? 1 : 0))
                finding(QStringLiteral("irsaliye %1 satır olmalı, %2 satır var").arg(waybill ? 1 : 0).arg(rowsOf(waybillRows)));
        });

    // Rows that name an invoice the company does not have.
    const auto orphans = [&](const char* what, const auto& keys) {
        qint64 n = 0;
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (!invoices.contains(it.key())) {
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

std::vector<Finding> checkWaybills(Ledgers& ledgers)
{
    using namespace documents;
    db::UnitOfWork& uow = ledgers.uow();
    const QString& company = ledgers.company();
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
    const Grouped stock = ledgers.stock().withUnkeyed(ledger::kStockKindWaybill);
    const Grouped account = ledgers.account().withUnkeyed(kind);
    const Grouped cash = ledgers.cash().withUnkeyed(kind);
    const TotalsByKey& totals = ledgers.currencyTotals(ledger::kindsOf(ledger::Source::Waybill).totals);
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

std::vector<Finding> checkSources(Ledgers& ledgers)
{
    // Derived rows of every other kind of source whose source row is gone (the invoices' own are
    // checked with the invoices), from each ledger's one grouping of all its kinds.
    std::vector<Finding> out;
    struct LedgerLink {
        const char* what;
        const LedgerGroups* (*rows)(Ledgers&); // null: counted by a query of its own
        QString ledger::LinkKinds::*kind;
    };
    const LedgerLink links[] = {
        {"stok hareketi", [](Ledgers& l) { return &l.stock(); }, &ledger::LinkKinds::stock},
        {"cari hareket", [](Ledgers& l) { return &l.account(); }, &ledger::LinkKinds::account},
        {"kasa", [](Ledgers& l) { return &l.cash(); }, &ledger::LinkKinds::cash},
        {"banka", [](Ledgers& l) { return &l.bank(); }, &ledger::LinkKinds::bank},
        {"döviz toplamı", nullptr, &ledger::LinkKinds::totals},
        {"muhasebe fişi", [](Ledgers& l) { return &l.voucher(); }, &ledger::LinkKinds::voucher},
    };
    for (const ledger::Source source : ledger::kAllSources) {
        if (source == ledger::Source::Invoice)
            continue;
        const ledger::SourceTable& src = ledger::sourceTable(source);
        for (const LedgerLink& l : links) {
            const QString kindText = ledger::kindsOf(source).*(l.kind);
            if (kindText.isEmpty())
                continue;
            qint64 n = 0;
            if (l.rows)
                n = l.rows(ledgers)->orphans(kindText, ledgers.sourceKeys(source));
            else
                n = ledgers.uow()
                        .scalar(QStringLiteral("select count(*) from TTUTARLARI d where d.SIRKETKODU = ? and d.EVRAKCINSI = ? "
                                               "and d.EVRAKKAYITNO is not null and not exists (select 1 from %1 s "
                                               "where s.%2 = d.EVRAKKAYITNO and s.SIRKETKODU = d.SIRKETKODU)")
                                    .arg(src.table, src.keyColumn),
                                {ledgers.company(), kindText})
                        .toLongLong();
            if (n > 0)
                out.push_back({QStringLiteral("kaynak"), QStringLiteral("Kaynak %1 olmayan %2 satırı var: %3")
                                                             .arg(src.nameInFinding, QString::fromUtf8(l.what))
                                                             .arg(n)});
        }
    }
    return out;
}

} // namespace

std::vector<Finding> checkItemTotals(db::UnitOfWork& uow, const QString& company) { return itemTotalFindings(uow, company); }
std::vector<Finding> checkAccountBalances(db::UnitOfWork& uow, const QString& company) { return accountBalanceFindings(uow, company); }

std::vector<Finding> checkInvoices(db::UnitOfWork& uow, const QString& company)
{
    Ledgers ledgers(uow, company);
    return checkInvoices(ledgers);
}

std::vector<Finding> checkWaybills(db::UnitOfWork& uow, const QString& company)
{
    Ledgers ledgers(uow, company);
    return checkWaybills(ledgers);
}

std::vector<Finding> checkCash(db::UnitOfWork& uow, const QString& company)
{
    Ledgers ledgers(uow, company);
    return checkCash(ledgers);
}

std::vector<Finding> checkBank(db::UnitOfWork& uow, const QString& company)
{
    Ledgers ledgers(uow, company);
    return checkBank(ledgers);
}

std::vector<Finding> checkSources(db::UnitOfWork& uow, const QString& company)
{
    Ledgers ledgers(uow, company);
    return checkSources(ledgers);
}

std::vector<Finding> checkBooks(db::Database& db, const QString& company)
{
    // The reads that need nothing of the others (the stock ledger's grouping, the item totals
    // and the account balances) run on a second attachment alongside the rest, which shortens the
    // wait on a machine of several cores; without a second attachment all run on this one.
    std::unique_ptr<db::Database> second;
    try {
        second = std::make_unique<db::Database>(db.settings());
    } catch (const db::DbError&) {
    }
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    Ledgers ledgers(uow, company);
    struct Alongside {
        std::vector<Finding> items, accounts;
    };
    std::promise<LedgerGroups> stock;
    std::future<Alongside> alongside;
    if (second) {
        ledgers.expectStock(stock.get_future());
        alongside = std::async(std::launch::async, [&] {
            db::UnitOfWork other(*second, db::UnitOfWork::Mode::ReadOnly);
            try {
                stock.set_value(ledgerGroups(other, Ledgers::stockSql(), company));
            } catch (...) {
                stock.set_exception(std::current_exception());
                throw;
            }
            Alongside a;
            a.items = itemTotalFindings(other, company);
            a.accounts = accountBalanceFindings(other, company);
            other.commit();
            return a;
        });
    }
    Alongside first;
    if (!second) {
        first.items = itemTotalFindings(uow, company);
        first.accounts = accountBalanceFindings(uow, company);
    }
    std::vector<Finding> rest;
    for (const auto& check : std::initializer_list<std::function<std::vector<Finding>()>>{
             [&] { return checkInvoices(ledgers); }, [&] { return checkWaybills(ledgers); }, [&] { return checkCash(ledgers); },
             [&] { return checkBank(ledgers); }, [&] { return checkSources(ledgers); }}) {
        std::vector<Finding> f = check();
        rest.insert(rest.end(), f.begin(), f.end());
    }
    uow.commit();
    if (alongside.valid())
        first = alongside.get();
    std::vector<Finding> all = std::move(first.items);
    all.insert(all.end(), first.accounts.begin(), first.accounts.end());
    all.insert(all.end(), rest.begin(), rest.end());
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
