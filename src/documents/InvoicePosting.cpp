#include "documents/InvoicePosting.h"

#include "documents/InvoiceTypes.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/RowBatch.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <QSet>

#include <functional>

namespace prg::documents {

namespace {

const QString kHeaderTable = QStringLiteral("FATURA");
const QString kLineTable = QStringLiteral("FATURAHAREKETI");

QDateTime dayStart(const QDate& d) { return d.isValid() ? d.startOfDay() : QDateTime(); }

// Values the posting writes again compare equal to what is stored: a number read back from a
// DOUBLE PRECISION column is the double that was written.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool aEmpty = !a.isValid() || a.isNull();
    const bool bEmpty = !b.isValid() || b.isNull();
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    const auto isNumber = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float;
    };
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate ||
        b.typeId() == QMetaType::QDate)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

// The columns of `line` that differ from `stored`, with the key.
RowValues changedColumns(const RowValues& stored, const RowValues& line)
{
    RowValues out(kLineTable);
    for (const auto& [column, value] : line.items())
        if (!stored.contains(column) || !sameValue(stored.value(column), value))
            out.set(column, value);
    if (!out.isEmpty())
        out.set(QStringLiteral("KAYITNO"), line.value(QStringLiteral("KAYITNO")));
    return out;
}

// The item's own stock from its movements, and what this invoice's own rows moved of it.
const QString kAvailableStock = QStringLiteral(
    "execute block (co varchar(10) = ?, items varchar(8000) = ?, sep char(1) = ?, ks varchar(25) = ?, sk varchar(15) = ?) "
    "returns (code varchar(25), opening double precision, gin double precision, gout double precision, "
    "ownin double precision, ownout double precision) "
    "as declare p integer; "
    "begin "
    "  while (char_length(items) > 0) do begin "
    "    p = position(sep in items); "
    "    code = substring(items from 1 for p - 1); "
    "    items = substring(items from p + 1); "
    "    opening = 0; "
    "    select first 1 coalesce(STOKACILISMIKTARI, 0) from STOK where STOKNO = :code and SIRKETKODU = :co into :opening; "
    "    select coalesce(sum(GIRISMIKTAR), 0), coalesce(sum(CIKISMIKTAR), 0) from STOKHAREKETI "
    "      where STOKNO = :code and SIRKETKODU = :co into :gin, :gout; "
    "    select coalesce(sum(GIRISMIKTAR), 0), coalesce(sum(CIKISMIKTAR), 0) from STOKHAREKETI "
    "      where STOKNO = :code and SIRKETKODU = :co and STOKHAREKETKODU = :ks and ISLEMCINSI = :sk into :ownin, :ownout; "
    "    suspend; "
    "  end "
    "end");

// Each line's TL unit price into its item's third purchase (1) or sale (2) price, in line order.
const QString kPricesToCards = QStringLiteral(
    "execute block (k integer = ?, co varchar(10) = ?, col smallint = ?) "
    "as declare code varchar(25); declare price double precision; "
    "begin "
    "  for select STOKKODU, BIRIMFIYATI from FATURAHAREKETI where FATURAKAYITNO = :k and SIRKETKODU = :co order by KAYITNO "
    "    into :code, :price do begin "
    "    if (col = 1) then update STOK set ALISFIYATI3 = :price where STOKNO = :code and SIRKETKODU = :co; "
    "    else update STOK set SATISFIYATI3 = :price where STOKNO = :code and SIRKETKODU = :co; "
    "  end "
    "end");

} // namespace

void checkInvoiceLine(const RowValues& line, bool debitSide, const DocumentSettings& settings, std::optional<double> available)
{
    if (isBlank(line, QStringLiteral("MIKTAR")))
        throw Refusal(QStringLiteral("Miktarı Boş Gecemezsiniz."));
    if (settings.refuseZeroPrice && line.number(QStringLiteral("TUTAR")) == 0)
        throw Refusal(QStringLiteral("Birim Fiyatı Boş Gecemezsiniz."));
    if (debitSide && settings.refuseNegativeStock && available && *available - line.number(QStringLiteral("MIKTAR")) < 0)
        throw Refusal(QStringLiteral("Stok Miktarı Eksiye (-) Düşemez"));
    if (line.text(QStringLiteral("STOKKODU")).trimmed().isEmpty())
        throw Refusal(QStringLiteral("Stok Kodu Boş Olmaz"));
}

// ---------------------------------------------------------------- entries

std::vector<ledger::StockEntry> invoiceStockEntries(const RowValues& h, const std::vector<RowValues>& lines)
{
    const bool debit = isDebitSide(h.text(QStringLiteral("FATURATURU")));
    std::vector<ledger::StockEntry> out;
    out.reserve(lines.size());
    for (const RowValues& line : lines) {
        ledger::StockEntry e;
        e.item = line.text(QStringLiteral("STOKKODU"));
        e.itemName = line.text(QStringLiteral("STOKADI"));
        e.brand = line.text(QStringLiteral("MARKA"));
        e.account = h.text(QStringLiteral("CARIKOD"));
        e.accountTitle = h.text(QStringLiteral("CARIUNVAN"));
        e.documentNo = h.text(QStringLiteral("FATURANO"));
        e.date = h.value(QStringLiteral("FATURATARIHI"));
        e.issue = debit;
        e.quantity = line.number(QStringLiteral("MIKTAR"));
        e.unitPrice = line.number(QStringLiteral("BIRIMFIYATI"));
        e.amount = line.number(QStringLiteral("TOPLAMTUTAR"));
        e.explanation = h.text(QStringLiteral("FATURATURU"));
        for (const char* c : {"ISKONTOORANI", "ISKONTOTUTARI", "KDVORANI", "KDVTUTARI", "TUTAR", "DOVIZKURU", "MIKTAR2",
                              "IKINCIBIRIM", "BIRIMCARPANI", "PARABIRIMI", "GRUPKODU", "URETICI", "OZELALAN", "DEPOKODU",
                              "OZELCARPAN1", "OZELCARPAN2", "OZELCARPAN3", "OZELTOPLAM"})
            e.line.set(QString::fromLatin1(c), line.value(QString::fromLatin1(c)));
        out.push_back(std::move(e));
    }
    return out;
}

InvoiceMoneyEntries invoiceMoneyEntries(const RowValues& h, const std::vector<CurrencyTotal>& totals,
                                        const DocumentSettings& settings, const std::optional<BankAccount>& bank)
{
    const QString type = h.text(QStringLiteral("FATURATURU"));
    const QString kind = h.text(QStringLiteral("ACIKKAPALI"));
    const bool debit = isDebitSide(type);
    const ledger::Side side = debit ? ledger::Side::Debit : ledger::Side::Credit;
    const double grand = h.number(QStringLiteral("GENELTOPLAM"));
    const bool tl = settings.alwaysTl;
    const QString singleCurrency = (!tl && totals.size() == 1) ? totals.front().currency : QStringLiteral("TL");
    const bool perCurrency =
        settings.perCurrency && !totals.empty() && roundMoney(totals.front().currencyTotal) == roundMoney(grand);
    const QString paidNote = type + QStringLiteral(" ve Kapalı Fatura");

    // Each row kind once per currency total in per-currency mode, otherwise once.
    const auto forEachAmount = [&](const std::function<void(double, const QString&)>& write) {
        if (perCurrency)
            for (const CurrencyTotal& t : totals)
                write(t.currencyTotal, t.currency);
        else
            write(grand, singleCurrency);
    };

    ledger::AccountEntry base;
    base.account = h.text(QStringLiteral("CARIKOD"));
    base.title = h.text(QStringLiteral("CARIUNVAN"));
    base.documentNo = h.text(QStringLiteral("FATURANO"));
    base.date = h.value(QStringLiteral("FATURATARIHI"));
    // The due date the invoice shows, or its date when it shows none.
    base.due = dayOf(h, QStringLiteral("VADETARIHI")).isValid() ? h.value(QStringLiteral("VADETARIHI")) : base.date;
    base.explanation = h.text(QStringLiteral("ACIKLAMA"));
    base.special2 = h.text(QStringLiteral("OZELKOD"));

    InvoiceMoneyEntries out;
    forEachAmount([&](double amount, const QString& currency) {
        ledger::AccountEntry e = base;
        e.kind = QStringLiteral("Fatura");
        e.note = kind == kPaidCash ? paidNote : type;
        e.side = side;
        e.amount = amount;
        e.currency = currency;
        out.account.push_back(e);
    });
    if (kind == kCard && bank) {
        const QString currency = (debit && (tl || bank->currency.trimmed().isEmpty())) ? QStringLiteral("TL") : bank->currency;
        ledger::BankEntry b;
        b.documentNo = QStringLiteral("F-") + h.text(QStringLiteral("KAYITNO"));
        b.date = dayStart(dayOf(h, QStringLiteral("FATURATARIHI")));
        b.due = h.value(QStringLiteral("VADETARIHI"));
        b.bankCode = bank->code;
        b.bankName = bank->name;
        b.account = base.account;
        b.title = base.title;
        b.inflow = debit;
        b.amount = grand;
        b.currency = currency;
        b.explanation = base.explanation;
        b.special1 = h.text(QStringLiteral("OZELKOD"));
        out.bank.push_back(b);
        ledger::AccountEntry e = base;
        e.kind = QStringLiteral("Havale");
        e.note = base.explanation;
        e.side = ledger::opposite(side);
        e.amount = grand;
        e.currency = currency;
        out.account.push_back(e);
    }
    if (kind == kPaidCash) {
        forEachAmount([&](double amount, const QString& currency) {
            ledger::CashEntry c;
            c.documentNo = base.documentNo;
            c.account = base.account;
            c.title = base.title;
            c.date = base.date;
            c.income = debit;
            c.amount = amount;
            c.currency = currency;
            c.explanation = base.explanation;
            c.special1 = h.text(QStringLiteral("OZELKOD"));
            out.cash.push_back(c);
        });
        forEachAmount([&](double amount, const QString& currency) {
            ledger::AccountEntry e = base;
            e.kind = QStringLiteral("Nakit");
            e.note = paidNote;
            e.side = ledger::opposite(side);
            e.amount = amount;
            e.currency = currency;
            out.account.push_back(e);
        });
    }
    return out;
}

bool invoiceMovesStock(const RowValues& header, const DocumentSettings& settings)
{
    return settings.postMovements && header.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill;
}

// ---------------------------------------------------------------- posting

InvoicePosting::InvoicePosting(db::UnitOfWork& uow, QString company, QString userName, DocumentSettings settings, QDate today)
    : m_uow(uow)
    , m_company(std::move(company))
    , m_user(std::move(userName))
    , m_settings(std::move(settings))
    , m_today(today)
{
    m_settings.lineRules.today = m_today;
}

RowValues InvoicePosting::lockAndRead(qint64 key)
{
    // The first statement of every command on an invoice: a second user working on the same
    // invoice now gets a lock conflict at once, and what is read is what this unit will change.
    const std::optional<db::Row> row =
        m_uow.first(QStringLiteral("select * from FATURA where KAYITNO = ? and SIRKETKODU = ? with lock"), {key, m_company});
    if (!row)
        throw Refusal(QStringLiteral("Fatura bulunamadı."));
    return RowValues(*row);
}

std::vector<RowValues> InvoicePosting::readLines(qint64 key)
{
    std::vector<RowValues> lines;
    m_uow.forEach(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? order by KAYITNO"),
                  {key, m_company}, [&](const db::Row& r) { lines.emplace_back(r); });
    return lines;
}

std::map<QString, double> InvoicePosting::availableStock(const QStringList& itemCodes, qint64 invoiceKey)
{
    std::map<QString, double> out;
    for (const QString& chunk : ledger::codeChunks(itemCodes)) {
        for (const db::Row& r : m_uow.query(kAvailableStock, {m_company, chunk, ledger::codeSeparator(), QString::number(invoiceKey),
                                                              ledger::kStockKindInvoice})) {
            // Rows of this invoice are written again by the posting: they do not count against it.
            const double remaining = r.number(u"OPENING") + r.number(u"GIN") - r.number(u"GOUT");
            out[r.text(u"CODE")] = remaining - r.number(u"OWNIN") + r.number(u"OWNOUT");
        }
    }
    return out;
}

double InvoicePosting::availableStock(const QString& itemCode, qint64 invoiceKey)
{
    const std::map<QString, double> all = availableStock(QStringList{itemCode}, invoiceKey);
    const auto found = all.find(itemCode.trimmed());
    return found == all.end() ? 0.0 : found->second;
}

void InvoicePosting::checkLines(const RowValues& header, const std::vector<RowValues>& lines, qint64 key, bool movesStock)
{
    const bool debit = isDebitSide(header.text(QStringLiteral("FATURATURU")));
    const bool checkStock = movesStock && debit && m_settings.refuseNegativeStock;
    // What each item may still give: its own current stock, less what the lines before this
    // one take of it.
    std::map<QString, double> available;
    if (checkStock) {
        QStringList items;
        for (const RowValues& line : lines)
            items << line.text(QStringLiteral("STOKKODU"));
        available = availableStock(items, key);
    }
    for (const RowValues& line : lines) {
        const QString item = line.text(QStringLiteral("STOKKODU")).trimmed();
        std::optional<double> left;
        if (checkStock && !item.isEmpty()) {
            left = available[item];
            available[item] -= line.number(QStringLiteral("MIKTAR"));
        }
        checkInvoiceLine(line, debit, m_settings, left);
    }
}

void InvoicePosting::checkCreditLimit(const RowValues& header, qint64 key, const PostingOptions& options)
{
    if (!m_settings.creditLimitCheck || options.managerCodeGiven)
        return;
    const QString account = header.text(QStringLiteral("CARIKOD"));
    const QString currency = header.text(QStringLiteral("DOVIZPARABIRIMI")).trimmed();
    // The balance without this invoice's own rows, which its posting replaces.
    const std::optional<db::Row> r = m_uow.first(
        QStringLiteral("select (select first 1 KREDITUTARI from FIRMALAR where CARIKOD = ? and SIRKETKODU = ?), sum(BORC), sum(ALACAK) "
                       "from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ? and PARABIRIMI = ? "
                       "and (EVRAKKAYITNO is distinct from ? or EVRAKCINSI is distinct from ?)"),
        {account, m_company, m_company, account, currency.isEmpty() ? QStringLiteral("TL") : currency, key, kInvoiceLink});
    const double limit = db::variantNumber(r->at(0));
    if (!(limit > 0))
        return;
    const double balance = db::variantNumber(r->at(1)) - db::variantNumber(r->at(2));
    const double total = header.number(QStringLiteral("GENELTOPLAM"));
    if (balance > 0 && total + balance > limit)
        throw Refusal(QStringLiteral("Girmiş Olduğunuz Fatura Tutarı  (") + formatNumber(total, QStringLiteral("#,###.00")) +
                      QStringLiteral(")  ile Birlikte Toplam Kredi Tutarını  (") + formatNumber(limit, QStringLiteral("#,###.00")) +
                      QStringLiteral(")  Aşıyorsunuz"));
}

std::optional<BankAccount> InvoicePosting::previousBank(qint64 key)
{
    const std::optional<db::Row> r = m_uow.first(
        QStringLiteral("select first 1 BANKAKODU, BANKAADI, PARABIRIMI from BANKA where EVRAKKAYITNO = ? and EVRAKCINSI = ? "
                       "and SIRKETKODU = ? order by KAYITNO"),
        {key, kInvoiceLink, m_company});
    if (!r || r->text(u"BANKAKODU").trimmed().isEmpty())
        return std::nullopt;
    return BankAccount{r->text(u"BANKAKODU"), r->text(u"BANKAADI"), r->text(u"PARABIRIMI")};
}

void InvoicePosting::replaceLines(qint64 key, std::vector<RowValues>& lines)
{
    // The stored lines give way to the screen's: stored lines keep their keys, new ones take keys
    // reserved in one request, and all of them go in one batch.
    m_uow.execute(QStringLiteral("delete from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    int newLines = 0;
    for (const RowValues& line : lines)
        if (line.value(QStringLiteral("KAYITNO")).toLongLong() <= 0)
            ++newLines;
    qint64 next = newLines > 0 ? m_uow.reserveKeys(QStringLiteral("AUTOINCFATURAHAREKETI"), newLines) : 0;
    const schema::TableDef* t = schema::findTable(kLineTable);
    QStringList columns;
    for (const schema::ColumnDef& c : t->columns)
        columns << schema::qstr(c.name);
    RowBatch batch(m_uow, kLineTable, columns);
    for (RowValues& line : lines) {
        if (line.value(QStringLiteral("KAYITNO")).toLongLong() <= 0)
            line.set(QStringLiteral("KAYITNO"), next++);
        line.set(QStringLiteral("SIRKETKODU"), m_company);
        RowValues row(kLineTable);
        for (const auto& [column, value] : line.items())
            if (schema::isColumnOf(kLineTable, column))
                row.set(column, value);
        batch.add(row);
    }
    batch.flush();
}

void InvoicePosting::writePricesToCards(qint64 key, const QString& type)
{
    if (m_settings.purchasePriceToCard && type == kPurchaseInvoice)
        m_uow.execute(kPricesToCards, {key, m_company, 1});
    if (m_settings.salesPriceToCard && type == kSalesInvoice)
        m_uow.execute(kPricesToCards, {key, m_company, 2});
}

bool InvoicePosting::writeWaybill(const RowValues& h, const std::vector<RowValues>& lines)
{
    const QString type = waybillTypeFor(h.text(QStringLiteral("FATURATURU")));
    if (type.isEmpty()) // income and expense invoices move no goods that a waybill could carry
        return false;
    const qint64 waybillKey = m_uow.nextKey(QStringLiteral("AUTOINCIRSALIYE"));
    RowValues w(QStringLiteral("IRSALIYE"));
    w.set(QStringLiteral("KAYITNO"), waybillKey);
    w.set(QStringLiteral("SIRKETKODU"), m_company);
    for (const char* c : {"FATURANO", "FATURATARIHI", "CARIKOD", "IRSALIYEO", "IRSALIYETARIHI", "ACIKLAMA", "OZELKOD", "CARIUNVAN",
                          "CARIADRES", "ACIKKAPALI", "ISKONTOORANI", "ISKONTOTUTARI", "KDVORANI", "KDVTUTARI", "MALZEMETUTARI",
                          "GENELTOPLAM", "VDAIRESI", "VNO", "ISKONTO1", "ISKONTO2"})
        w.set(QString::fromLatin1(c), h.value(QString::fromLatin1(c)));
    w.set(QStringLiteral("EVRAKKAYITNO"), h.value(QStringLiteral("KAYITNO")));
    w.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
    w.set(QStringLiteral("IRSALIYEDURUMU"), QStringLiteral("ESKİ İRSALİYE"));
    w.set(QStringLiteral("IRSALIYETURU"), type);
    w.set(QStringLiteral("KULLANICI"), m_user);
    w.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
    w.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    w.fitTexts(QStringLiteral("IRSALIYE"));
    insertRow(m_uow, QStringLiteral("IRSALIYE"), w);
    static const QStringList copied{QStringLiteral("STOKKODU"), QStringLiteral("MIKTAR"), QStringLiteral("BIRIM"),
                                    QStringLiteral("BIRIMFIYATI"), QStringLiteral("STOKADI"), QStringLiteral("MARKA"),
                                    QStringLiteral("KDVORANI"), QStringLiteral("KDVTUTARI"), QStringLiteral("ISKONTOORANI"),
                                    QStringLiteral("ISKONTOTUTARI"), QStringLiteral("PARABIRIMI"), QStringLiteral("BURUTTUTAR"),
                                    QStringLiteral("TOPLAMTUTAR"), QStringLiteral("NETTUTAR"), QStringLiteral("TUTAR"),
                                    QStringLiteral("DOVIZKURU"), QStringLiteral("MIKTAR2"), QStringLiteral("IKINCIBIRIM"),
                                    QStringLiteral("BIRIMCARPANI"), QStringLiteral("DOVIZLITUTAR"), QStringLiteral("GRUPKODU"),
                                    QStringLiteral("URETICI")};
    QStringList columns = copied;
    columns << QStringLiteral("IRSALIYENO") << QStringLiteral("IRSALIYETARIHI") << QStringLiteral("CARIKOD")
            << QStringLiteral("IRSALIYEKAYITNO") << QStringLiteral("IRSALIYETURU") << QStringLiteral("SIRKETKODU")
            << QStringLiteral("KULLANICI") << QStringLiteral("DEGISTIRMETARIHI");
    RowBatch batch(m_uow, QStringLiteral("IRSALIYEHAREKETI"), columns);
    for (const RowValues& line : lines) {
        RowValues l(QStringLiteral("IRSALIYEHAREKETI"));
        for (const QString& c : copied)
            l.set(c, line.value(c));
        l.set(QStringLiteral("IRSALIYENO"), h.value(QStringLiteral("IRSALIYEO")));
        l.set(QStringLiteral("IRSALIYETARIHI"), h.value(QStringLiteral("IRSALIYETARIHI")));
        l.set(QStringLiteral("CARIKOD"), h.value(QStringLiteral("CARIKOD")));
        l.set(QStringLiteral("IRSALIYEKAYITNO"), waybillKey);
        l.set(QStringLiteral("IRSALIYETURU"), type);
        l.set(QStringLiteral("SIRKETKODU"), m_company);
        l.set(QStringLiteral("KULLANICI"), m_user);
        l.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
        batch.add(l);
    }
    batch.flush();
    return true;
}

PostingResult InvoicePosting::post(qint64 key, const PostingOptions& options)
{
    RowValues header = lockAndRead(key);
    if (options.headerEdits.contains(QStringLiteral("ACIKLAMA")))
        checkExplanationChange(header.text(QStringLiteral("ACIKLAMA")), options.headerEdits.text(QStringLiteral("ACIKLAMA")));
    for (const auto& [column, value] : options.headerEdits.items()) {
        static const QStringList own{QStringLiteral("KAYITNO"), QStringLiteral("SIRKETKODU"), QStringLiteral("FATURADURUMU"),
                                     QStringLiteral("EVRAKCINSI"), QStringLiteral("EVRAKKAYITNO")};
        if (!own.contains(column))
            header.set(column, value);
    }
    const QString type = header.text(QStringLiteral("FATURATURU"));
    const QString kind = header.text(QStringLiteral("ACIKKAPALI"));
    if (!invoiceTypes().contains(type))
        throw Refusal(QStringLiteral(" UYARI .... Farklı Fatura Türü Yazamassınız "));
    if (!paymentKinds().contains(kind))
        throw Refusal(QStringLiteral(" UYARI .... Farklı Fatura Ödeme Türü Yazamassınız "));
    if (header.text(QStringLiteral("FATURADURUMU")) == kCancelled)
        throw Refusal(QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız "));
    if (header.text(QStringLiteral("CARIKOD")).trimmed().isEmpty())
        throw Refusal(QStringLiteral("Carı Kod Boş Olamaz.Lütfen Carı Kart Seciniz"));
    const bool debit = isDebitSide(type);
    const bool collective = header.text(QStringLiteral("ACIKLAMA")).trimmed() == kCollectiveWaybill;
    const bool moveStock = invoiceMovesStock(header, m_settings);

    std::optional<BankAccount> bank;
    if (kind == kCard) {
        bank = options.bank ? options.bank : previousBank(key);
        if (!bank)
            throw Refusal(QStringLiteral("Kredi kartı ile ödenen fatura için önce Banka Arama ile bir banka hesabı seçmelisiniz."));
    }

    const bool draft = options.lines.has_value();
    std::vector<RowValues> lines = draft ? *options.lines : readLines(key);
    checkLines(header, lines, key, moveStock);

    // The lines as they will be stored, and the totals they give: every line is computed again,
    // so that the header, the currency totals and the due dates always agree with the lines.
    std::vector<RowValues> changedLines;
    for (RowValues& line : lines) {
        const RowValues stored = line;
        computeLine(line, m_settings.lineRules);
        for (const char* c : {"FATURANO", "FATURATARIHI", "CARIKOD", "FATURATURU"})
            line.set(QString::fromLatin1(c), header.value(QString::fromLatin1(c)));
        line.set(QStringLiteral("FATURAKAYITNO"), key);
        if (!dayOf(line, QStringLiteral("VADETARIHI")).isValid())
            line.set(QStringLiteral("VADETARIHI"), header.value(QStringLiteral("IRSALIYETARIHI")));
        line.set(QStringLiteral("KULLANICI"), m_user);
        line.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
        if (!draft) {
            RowValues changed = changedColumns(stored, line);
            if (!changed.isEmpty())
                changedLines.push_back(std::move(changed));
        }
    }
    computeHeader(header, lines);
    checkCreditLimit(header, key, options);

    // From here on the invoice is written; nothing below refuses.
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    const ledger::Link link = invoiceLink(key);
    ledger.removeDocumentRows(link);
    if (draft)
        replaceLines(key, lines);
    else if (!changedLines.empty()) {
        QSet<QString> columns;
        for (const RowValues& line : changedLines)
            for (const QString& c : line.columns())
                columns.insert(c);
        columns.remove(QStringLiteral("KAYITNO"));
        const QStringList list(columns.begin(), columns.end());
        RowBatch batch = RowBatch::updates(m_uow, kLineTable, list);
        for (const RowValues& line : changedLines) {
            // Every listed column of every changed line: its computed value, the others as stored.
            RowValues full(kLineTable);
            const RowValues* computed = nullptr;
            for (const RowValues& l : lines)
                if (l.value(QStringLiteral("KAYITNO")) == line.value(QStringLiteral("KAYITNO")))
                    computed = &l;
            for (const QString& c : list)
                full.set(c, computed ? computed->value(c) : line.value(c));
            full.set(QStringLiteral("KAYITNO"), line.value(QStringLiteral("KAYITNO")));
            batch.add(full);
        }
        batch.flush();
    }

    const std::vector<CurrencyTotal> totals = currencyTotals(lines);
    for (const CurrencyTotal& t : totals)
        ledger.add(link, t);

    header.set(QStringLiteral("FATURADURUMU"), kPostedInvoice);
    header.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
    header.set(QStringLiteral("EVRAKKAYITNO"), key);
    header.set(QStringLiteral("KULLANICI"), m_user);
    header.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));

    // Due dates: the amount-weighted average of the lines' own due dates, taken from the lines
    // themselves whether or not stock rows are written.
    {
        const bool salesAverage = !options.manualDueDate && (!debit || m_settings.salesDueDates);
        const bool purchaseAverage = debit ? m_settings.purchaseDueDates : !options.manualDueDate;
        if (salesAverage) {
            if (const std::optional<QDate> d = averageDueDate(lines, m_today, false))
                header.set(QStringLiteral("VADETARIHI"), dayStart(*d));
        }
        if (purchaseAverage)
            header.set(QStringLiteral("ALIMVADETARIHI"), dayStart(averageDueDate(lines, m_today, true).value_or(m_today)));
        if (salesAverage || purchaseAverage) {
            const QDate due = dayOf(header, QStringLiteral("VADETARIHI"));
            const QDate purchaseDue = dayOf(header, QStringLiteral("ALIMVADETARIHI"));
            header.set(QStringLiteral("VADEGUNFARKI"), (due.isValid() && purchaseDue.isValid()) ? double(purchaseDue.daysTo(due)) : 0.0);
        }
    }
    updateRow(m_uow, kHeaderTable, header);

    PostingResult result;
    if (moveStock) {
        for (const ledger::StockEntry& e : invoiceStockEntries(header, lines))
            ledger.add(link, e);
        result.stockRows = int(lines.size());
        writePricesToCards(key, type);
    }
    const InvoiceMoneyEntries money = invoiceMoneyEntries(header, totals, m_settings, bank);
    for (const ledger::AccountEntry& e : money.account)
        ledger.add(link, e);
    for (const ledger::CashEntry& e : money.cash)
        ledger.add(link, e);
    for (const ledger::BankEntry& e : money.bank)
        ledger.add(link, e);

    const std::map<QString, ledger::CardBalance> balances = ledger.finish();
    if (const auto found = balances.find(header.text(QStringLiteral("CARIKOD")).trimmed()); found != balances.end())
        result.balance = found->second;
    if (header.text(QStringLiteral("IRSALIYEOLUSTUR")) == QLatin1String("E") && !collective)
        result.wroteWaybill = writeWaybill(header, lines);
    result.header = std::move(header);
    return result;
}

ChangeStart InvoicePosting::beginChange(qint64 key)
{
    const RowValues header = lockAndRead(key);
    if (!invoiceTypes().contains(header.text(QStringLiteral("FATURATURU"))))
        throw Refusal(QStringLiteral(" UYARI .... Farklı Fatura Türü Yazamassınız "));
    if (!paymentKinds().contains(header.text(QStringLiteral("ACIKKAPALI"))))
        throw Refusal(QStringLiteral(" UYARI .... Farklı Fatura Ödeme Türü Yazamassınız "));
    const QString state = header.text(QStringLiteral("FATURADURUMU"));
    if (state == kNewInvoice)
        throw Refusal(QStringLiteral("Önce Faturayı Kaydetmelisiniz ! "));
    if (header.text(QStringLiteral("EVRAKCINSI")) != kInvoiceLink)
        throw Refusal(QStringLiteral("Bu Ekranda Yanlızca Fatura (FTR) Kaynaklı Kayıtlarda Değişiklik Yapabilirsiniz. "
                                     "Değişiklik İçin Dosyanının İşlendiği Kaynak Ekrana Gitmelisiniz "));
    if (state == kCancelled)
        throw Refusal(QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız "));
    const QDate changed = dayOf(header, QStringLiteral("DEGISTIRMETARIHI"));
    if (changed.isValid() && changed.daysTo(m_today) > m_settings.changeDays)
        throw Refusal(QStringLiteral("Değişiklik Yapmanız İçin Tanınan Süre Dolmuştur."));

    ChangeStart start;
    const bool hasWaybillNumber = !isBlank(header, QStringLiteral("IRSALIYEO")) && dayOf(header, QStringLiteral("IRSALIYETARIHI")).isValid();
    if (hasWaybillNumber && header.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill) {
        start.rewriteWaybill = true;
        start.waybillExists = m_uow.first(QStringLiteral("select first 1 KAYITNO from IRSALIYE where EVRAKKAYITNO = ? "
                                                         "and EVRAKCINSI = ? and SIRKETKODU = ?"),
                                          {key, kInvoiceLink, m_company})
                                  .has_value();
    }
    return start;
}

void InvoicePosting::cancel(qint64 key)
{
    const RowValues header = lockAndRead(key);
    if (header.text(QStringLiteral("EVRAKCINSI")) != kInvoiceLink)
        throw Refusal(QStringLiteral("Bu Ekranda Yanlızca Fatura (FTR) Kaynaklı Kayıtları İptal Edebilirsiniz. "
                                     "İptal İçin Dosyanının İşlendiği Kaynak Ekrana Gitmelisiniz "));
    const QString state = header.text(QStringLiteral("FATURADURUMU"));
    if (state == kCancelled)
        throw Refusal(QStringLiteral("Bu Fatura Zaten İPTAL Edilmiş. Yeniden İptal Edemessiniz "));
    if (state == kNewInvoice) {
        abandonNew(key);
        return;
    }
    // The stock, account, cash and bank rows go; the lines and currency totals stay with the
    // cancelled invoice, and its waybill is marked cancelled too.
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    ledger.removeDocumentRows(invoiceLink(key), ledger::Keep{true, true});
    m_uow.execute(QStringLiteral("update IRSALIYE set IRSALIYEDURUMU = ?, DEGISTIRMETARIHI = ?, KULLANICI = ? "
                                 "where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
                  {kCancelled, dayStart(m_today), m_user, key, kInvoiceLink, m_company});
    m_uow.execute(QStringLiteral("update FATURA set FATURADURUMU = ?, DEGISTIRMETARIHI = ?, KULLANICI = ? "
                                 "where KAYITNO = ? and SIRKETKODU = ?"),
                  {kCancelled, dayStart(m_today), m_user, key, m_company});
    ledger.touchAccount(header.text(QStringLiteral("CARIKOD")));
    ledger.finish();
}

void InvoicePosting::abandonNew(qint64 key)
{
    const RowValues header = lockAndRead(key);
    if (header.text(QStringLiteral("FATURADURUMU")) != kNewInvoice)
        throw Refusal(QStringLiteral("Eski Faturayı İptal Etmek İçin İşlemler Bölümündeki Faturayı İptal Kısmını Kullanmanız Lazım "));
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    ledger.removeDocumentRows(invoiceLink(key));
    m_uow.execute(QStringLiteral("delete from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    m_uow.execute(QStringLiteral("delete from FATURA where KAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    ledger.touchAccount(header.text(QStringLiteral("CARIKOD")));
    ledger.finish();
}

} // namespace prg::documents
