#include "ledger/Ledger.h"

#include "foundation/RowBatch.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace prg::ledger {

namespace {

const QString kStockTable = QStringLiteral("STOKHAREKETI");
const QString kAccountTable = QStringLiteral("CARI_HAREKET");
const QString kCashTable = QStringLiteral("KASA");
const QString kBankTable = QStringLiteral("BANKA");
const QString kTotalsTable = QStringLiteral("TTUTARLARI");
const QString kVoucherTable = QStringLiteral("GMUHASEBE1");

// Codes travel to the server as one text, separated by the unit separator (a character no code
// typed on a screen holds), so that one prepared statement serves any number of cards.
const QChar kSeparator(0x1F);
// Codes per request: 25-character codes and their separators stay inside the 8000 characters of
// the parameter.
constexpr int kCodesPerRequest = 250;

QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QStringList sortedUnique(QStringList codes)
{
    for (QString& c : codes)
        c = c.trimmed();
    codes.removeAll(QString());
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// A card another user's posting holds is held only for the moment between its recompute and its
// commit. The recompute statement locks its cards first; when one is held, the statement fails
// as a whole (its own locks go with it) and is run again a moment later, for a few seconds at
// most, before the conflict is reported as a shared-card conflict the command may run again.
template<typename F>
auto withSharedCards(F&& f)
{
    constexpr int kAttempts = 30;
    for (int attempt = 1;; ++attempt) {
        try {
            return f();
        } catch (const db::DbError& e) {
            if (!e.isLockConflict())
                throw;
            if (attempt >= kAttempts)
                throw SharedCardConflict(e);
            QThread::msleep(quint32(5 + QRandomGenerator::global()->bounded(10 * std::min(attempt, 10))));
        }
    }
}

const QString kRemoveRows = QStringLiteral(
    "execute block (co varchar(10) = ?, k double precision = ?, ks varchar(25) = ?, "
    "sk varchar(15) = ?, ak varchar(5) = ?, ck varchar(10) = ?, bk varchar(5) = ?, tk varchar(10) = ?, "
    "wk varchar(5) = ?, vk varchar(10) = ?, selfcash integer = ?, selfbank integer = ?, "
    "droptotals smallint = ?, dropwaybill smallint = ?) "
    "returns (what char(1), code varchar(25)) "
    "as declare w integer; "
    "begin "
    "  if (sk is not null) then begin "
    "    for select distinct STOKNO from STOKHAREKETI where STOKHAREKETKODU = :ks and ISLEMCINSI = :sk and SIRKETKODU = :co "
    "      into :code do begin what = 'S'; suspend; end "
    "    delete from STOKHAREKETI where STOKHAREKETKODU = :ks and ISLEMCINSI = :sk and SIRKETKODU = :co; "
    "  end "
    "  if (ak is not null) then begin "
    "    for select distinct CARIKOD from CARI_HAREKET where EVRAKKAYITNO = :k and EVRAKCINSI = :ak and SIRKETKODU = :co "
    "      into :code do begin what = 'A'; suspend; end "
    "    delete from CARI_HAREKET where EVRAKKAYITNO = :k and EVRAKCINSI = :ak and SIRKETKODU = :co; "
    "  end "
    "  if (ck is not null) then "
    "    delete from KASA where EVRAKKAYITNO = :k and EVRAKTURU = :ck and SIRKETKODU = :co and KAYITNO is distinct from :selfcash; "
    "  if (bk is not null) then "
    "    delete from BANKA where EVRAKKAYITNO = :k and EVRAKCINSI = :bk and SIRKETKODU = :co and KAYITNO is distinct from :selfbank; "
    "  if (tk is not null and droptotals = 1) then "
    "    delete from TTUTARLARI where EVRAKKAYITNO = :k and EVRAKCINSI = :tk and SIRKETKODU = :co; "
    "  if (wk is not null and dropwaybill = 1) then begin "
    "    for select KAYITNO from IRSALIYE where EVRAKKAYITNO = :k and EVRAKCINSI = :wk and SIRKETKODU = :co into :w do "
    "      delete from IRSALIYEHAREKETI where IRSALIYEKAYITNO = :w and SIRKETKODU = :co; "
    "    delete from IRSALIYE where EVRAKKAYITNO = :k and EVRAKCINSI = :wk and SIRKETKODU = :co; "
    "  end "
    "  if (vk is not null) then "
    "    delete from GMUHASEBE1 where EVRAKKAYTNO = :k and EVRAKTURU = :vk and SIRKETKODU = :co; "
    "end");

// Each item in code order: its card locked, its movements summed, its totals written.
const QString kRecomputeItems = QStringLiteral(
    "execute block (co varchar(10) = ?, items varchar(8000) = ?, sep char(1) = ?, upd date = ?) "
    "returns (code varchar(25), gin double precision, gout double precision, opening double precision) "
    "as declare p integer; "
    "begin "
    "  while (char_length(items) > 0) do begin "
    "    p = position(sep in items); "
    "    code = substring(items from 1 for p - 1); "
    "    items = substring(items from p + 1); "
    "    update STOK set STOKNO = STOKNO where STOKNO = :code and SIRKETKODU = :co; "
    "    if (row_count > 0) then begin "
    "      select coalesce(sum(GIRISMIKTAR), 0), coalesce(sum(CIKISMIKTAR), 0) from STOKHAREKETI "
    "        where STOKNO = :code and SIRKETKODU = :co into :gin, :gout; "
    "      update STOK set GUNCELLEMETARIHI = :upd, TOPLAMGIRISMIKTARI = :gin, TOPLAMCIKISMIKTARI = :gout, "
    "        KALANSTOKMIKTARI = :gin - :gout + coalesce(STOKACILISMIKTARI, 0) where STOKNO = :code and SIRKETKODU = :co; "
    "      select first 1 coalesce(STOKACILISMIKTARI, 0) from STOK where STOKNO = :code and SIRKETKODU = :co into :opening; "
    "      suspend; "
    "    end "
    "  end "
    "end");

// Each account in code order: its card locked, all its movements summed, the balance rounded to
// the kuruş (half away from zero) and written with its state.
const QString kRecomputeAccounts = QStringLiteral(
    "execute block (co varchar(10) = ?, accounts varchar(8000) = ?, sep char(1) = ?) "
    "returns (code varchar(25), d double precision, c double precision, b double precision, st char(1)) "
    "as declare p integer; "
    "begin "
    "  while (char_length(accounts) > 0) do begin "
    "    p = position(sep in accounts); "
    "    code = substring(accounts from 1 for p - 1); "
    "    accounts = substring(accounts from p + 1); "
    "    update FIRMALAR set CARIKOD = CARIKOD where CARIKOD = :code and SIRKETKODU = :co; "
    "    select coalesce(sum(BORC), 0), coalesce(sum(ALACAK), 0) from CARI_HAREKET "
    "      where CARIKOD = :code and SIRKETKODU = :co into :d, :c; "
    "    d = round(cast(d as numeric(18, 6)), 2); "
    "    c = round(cast(c as numeric(18, 6)), 2); "
    "    b = round(cast(d - c as numeric(18, 6)), 2); "
    "    st = case when b > 0 then 'B' when b < 0 then 'A' else 'S' end; "
    "    update FIRMALAR set BORC = :d, ALACAK = :c, BAKIYE = :b, DURUM = :st where CARIKOD = :code and SIRKETKODU = :co; "
    "    suspend; "
    "  end "
    "end");

} // namespace

std::vector<QString> codeChunks(const QStringList& unsorted)
{
    const QStringList codes = sortedUnique(unsorted);
    std::vector<QString> out;
    for (int i = 0; i < codes.size(); i += kCodesPerRequest) {
        QString joined;
        for (int j = i; j < std::min<int>(i + kCodesPerRequest, codes.size()); ++j)
            joined += codes[j] + kSeparator;
        out.push_back(joined);
    }
    return out;
}

QString codeSeparator() { return QString(kSeparator); }

SharedCardConflict::SharedCardConflict(const db::DbError& cause)
    : db::DbError(cause)
{
    setRetryable(true);
}

Ledger::Ledger(db::UnitOfWork& uow, QString company, Stamp stamp)
    : m_uow(uow)
    , m_company(std::move(company))
    , m_stamp(std::move(stamp))
{
}

void Ledger::removeDocumentRows(const Link& link, Keep keep)
{
    const LinkKinds& k = kindsOf(link.source);
    const QVariant self = link.key;
    const std::vector<db::Row> touched = m_uow.query(
        kRemoveRows,
        {m_company, double(link.key), QString::number(link.key), textOrNull(k.stock), textOrNull(k.account), textOrNull(k.cash),
         textOrNull(k.bank), textOrNull(k.totals), textOrNull(k.waybill), textOrNull(k.voucher),
         link.source == Source::Cash ? self : QVariant(), link.source == Source::Bank ? self : QVariant(), keep.totals ? 0 : 1,
         keep.waybill ? 0 : 1});
    for (const db::Row& r : touched) {
        if (r.text(u"WHAT") == QLatin1String("S"))
            touchItem(r.text(u"CODE"));
        else
            touchAccount(r.text(u"CODE"));
    }
}

void Ledger::add(const Link& link, const StockEntry& e)
{
    m_rows[kStockTable].push_back(stockRow(e, link, m_company));
    touchItem(e.item);
}

void Ledger::add(const Link& link, const AccountEntry& e)
{
    m_rows[kAccountTable].push_back(accountRow(e, link, m_company, m_stamp));
    touchAccount(e.account);
}

void Ledger::add(const Link& link, const CashEntry& e) { m_rows[kCashTable].push_back(cashRow(e, link, m_company, m_stamp)); }

void Ledger::add(const Link& link, const BankEntry& e) { m_rows[kBankTable].push_back(bankRow(e, link, m_company, m_stamp)); }

void Ledger::add(const Link& link, const CurrencyTotal& t) { m_rows[kTotalsTable].push_back(totalRow(t, link, m_company)); }

void Ledger::add(const Link& link, const VoucherEntry& e)
{
    m_rows[kVoucherTable].push_back(voucherRow(e, link, m_company, m_stamp));
}

void Ledger::add(const Link& link, const EntrySet& entries)
{
    for (const AccountEntry& e : entries.account)
        add(link, e);
    for (const CashEntry& e : entries.cash)
        add(link, e);
    for (const BankEntry& e : entries.bank)
        add(link, e);
    for (const VoucherEntry& e : entries.voucher)
        add(link, e);
}

void Ledger::touchItem(const QString& item)
{
    if (!item.trimmed().isEmpty())
        m_items << item.trimmed();
}

void Ledger::touchAccount(const QString& account)
{
    if (!account.trimmed().isEmpty())
        m_accounts << account.trimmed();
}

QStringList Ledger::touchedItems() const { return sortedUnique(m_items); }
QStringList Ledger::touchedAccounts() const { return sortedUnique(m_accounts); }

void Ledger::flushRows()
{
    // Every row of a ledger goes with every column of its table but the key (a column an entry
    // does not set is written empty, as an insert of the entry's own columns would leave it), so
    // that one prepared statement per ledger serves every source; keys come from the generators
    // inside the request.
    for (auto& [table, rows] : m_rows) {
        const schema::TableDef* t = schema::findTable(table);
        QStringList columns;
        for (const schema::ColumnDef& c : t->columns)
            if (c.name != t->keyColumn)
                columns << schema::qstr(c.name);
        RowBatch batch(m_uow, table, columns);
        for (const RowValues& r : rows)
            batch.add(r);
        batch.flush();
    }
    m_rows.clear();
}

std::map<QString, CardBalance> Ledger::finish()
{
    flushRows();
    recomputeItems(m_uow, m_company, m_items, m_stamp.today);
    std::map<QString, CardBalance> balances = recomputeAccounts(m_uow, m_company, m_accounts);
    m_items.clear();
    m_accounts.clear();
    return balances;
}

std::map<QString, ItemTotals> recomputeItems(db::UnitOfWork& uow, const QString& company, QStringList items, const QDate& day)
{
    std::map<QString, ItemTotals> out;
    for (const QString& chunk : codeChunks(items)) {
        const std::vector<db::Row> rows = withSharedCards(
            [&] { return uow.query(kRecomputeItems, {company, chunk, QString(kSeparator), dayValue(day)}); });
        for (const db::Row& r : rows) {
            ItemTotals t;
            t.received = r.number(u"GIN");
            t.issued = r.number(u"GOUT");
            t.opening = r.number(u"OPENING");
            t.remaining = t.received - t.issued + t.opening;
            out.emplace(r.text(u"CODE"), t);
        }
    }
    return out;
}

std::map<QString, CardBalance> recomputeAccounts(db::UnitOfWork& uow, const QString& company, QStringList accounts)
{
    std::map<QString, CardBalance> out;
    for (const QString& chunk : codeChunks(accounts)) {
        const std::vector<db::Row> rows =
            withSharedCards([&] { return uow.query(kRecomputeAccounts, {company, chunk, QString(kSeparator)}); });
        for (const db::Row& r : rows)
            out.emplace(r.text(u"CODE"), CardBalance{r.number(u"D"), r.number(u"C"), r.number(u"B"), r.text(u"ST")});
    }
    return out;
}

} // namespace prg::ledger
