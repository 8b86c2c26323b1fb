#include "documents/InvoicePosting.h"

#include "documents/InvoiceTypes.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "stock/StockTotals.h"

#include <QSet>

namespace prg::documents {

namespace {

QString param(const QStringList& values, int position) { return values.value(position - 1).trimmed(); }

QDateTime dayStart(const QDate& d) { return d.isValid() ? d.startOfDay() : QDateTime(); }

} // namespace

InvoiceParameters InvoiceParameters::fromPositions(const QStringList& v)
{
    InvoiceParameters p;
    p.perCurrency = param(v, 11);
    p.postMovements = param(v, 26);
    p.purchasePriceToCard = param(v, 28);
    p.salesPriceToCard = param(v, 29);
    p.alwaysTl = param(v, 36);
    p.creditLimitCheck = param(v, 40);
    p.salesDueDates = param(v, 54);
    p.purchaseDueDates = param(v, 55);
    p.refuseNegativeStock = param(v, 8);
    p.zeroPriceAllowed = param(v, 39);
    p.changeDays = param(v, 50).isEmpty() ? QStringLiteral("365") : param(v, 50);
    p.lineRules.unitPriceWithMultiplier = param(v, 37);
    p.lineRules.secondQuantityRule = param(v, 38);
    p.lineRules.specialTotalOn = param(v, 74);
    p.lineRules.quantityFactorOn = param(v, 75);
    p.lineRules.quantityFactorRule = param(v, 76);
    p.lineRules.specialFirstRule = param(v, 77);
    p.lineRules.specialSecondRule = param(v, 78);
    return p;
}

InvoiceParameters InvoiceParameters::from(const ScreenParameters& parameters)
{
    QStringList values;
    for (int i = 1; i <= std::max(parameters.count(), 84); ++i)
        values << parameters.value(i);
    return fromPositions(values);
}

ScreenParameterLayout InvoiceParameters::screenLayout()
{
    ScreenParameterLayout layout;
    layout.screenName = QStringLiteral("fatura");
    layout.defaults = {{41, QStringLiteral("0")}, {50, QStringLiteral("365")}, {57, QStringLiteral("0")}};
    return layout;
}

void checkInvoiceLine(const RowValues& line, bool debitSide, const InvoiceParameters& parameters, std::optional<double> available)
{
    if (isBlank(line, QStringLiteral("MIKTAR")))
        throw Refusal(QStringLiteral("Miktarı Boş Gecemezsiniz."));
    if (parameters.zeroPriceAllowed == QLatin1String("H") && line.number(QStringLiteral("TUTAR")) == 0)
        throw Refusal(QStringLiteral("Birim Fiyatı Boş Gecemezsiniz."));
    if (debitSide && parameters.refuseNegativeStock == QLatin1String("1") && available &&
        *available - line.number(QStringLiteral("MIKTAR")) < 0)
        throw Refusal(QStringLiteral("Stok Miktarı Eksiye (-) Düşemez"));
    if (line.text(QStringLiteral("STOKKODU")).trimmed().isEmpty())
        throw Refusal(QStringLiteral("Stok Kodu Boş Olmaz"));
}

InvoicePosting::InvoicePosting(db::UnitOfWork& uow, QString company, QString userName, InvoiceParameters parameters,
                               QDate today)
    : m_uow(uow)
    , m_company(std::move(company))
    , m_user(std::move(userName))
    , m_params(std::move(parameters))
    , m_today(today)
{
    m_params.lineRules.today = m_today;
}

RowValues InvoicePosting::lockAndRead(qint64 key)
{
    // The first statement of every command on an invoice: a second user working on the same
    // invoice now gets a lock conflict at once.
    const quint64 locked = m_uow.executeCounted(
        QStringLiteral("update FATURA set FATURADURUMU = FATURADURUMU where KAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    if (locked == 0)
        throw Refusal(QStringLiteral("Fatura bulunamadı."));
    return RowValues(*m_uow.first(QStringLiteral("select * from FATURA where KAYITNO = ? and SIRKETKODU = ?"), {key, m_company}));
}

std::vector<RowValues> InvoicePosting::readLines(qint64 key)
{
    std::vector<RowValues> lines;
    m_uow.forEach(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? order by KAYITNO"),
                  {key, m_company}, [&](const db::Row& r) { lines.emplace_back(r); });
    return lines;
}

double InvoicePosting::availableStock(const QString& itemCode, qint64 invoiceKey)
{
    const std::optional<db::Row> card = m_uow.first(
        QStringLiteral("select STOKACILISMIKTARI from STOK where SIRKETKODU = ? and STOKNO = ?"), {m_company, itemCode});
    const std::optional<db::Row> all = m_uow.first(
        QStringLiteral("select sum(GIRISMIKTAR), sum(CIKISMIKTAR) from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ?"),
        {m_company, itemCode});
    const std::optional<db::Row> own = m_uow.first(
        QStringLiteral("select sum(GIRISMIKTAR), sum(CIKISMIKTAR) from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ? "
                       "and STOKHAREKETKODU = ? and ISLEMCINSI = ?"),
        {m_company, itemCode, QString::number(invoiceKey), stock::kKindInvoice});
    const double opening = card ? card->number(u"STOKACILISMIKTARI") : 0.0;
    const double remaining = opening + db::variantNumber(all->at(0)) - db::variantNumber(all->at(1));
    // Rows of this invoice are written again by the posting: they do not count against it.
    return remaining - db::variantNumber(own->at(0)) + db::variantNumber(own->at(1));
}

void InvoicePosting::checkLines(const RowValues& header, const std::vector<RowValues>& lines, qint64 key, bool movesStock)
{
    const bool debit = isDebitSide(header.text(QStringLiteral("FATURATURU")));
    // What each item may still give: its own current stock, less what the lines before this
    // one take of it.
    QHash<QString, double> available;
    for (const RowValues& line : lines) {
        const QString item = line.text(QStringLiteral("STOKKODU")).trimmed();
        std::optional<double> left;
        if (movesStock && debit && m_params.refuseNegativeStock == QLatin1String("1") && !item.isEmpty()) {
            if (!available.contains(item))
                available.insert(item, availableStock(item, key));
            left = available.value(item);
            available[item] -= line.number(QStringLiteral("MIKTAR"));
        }
        checkInvoiceLine(line, debit, m_params, left);
    }
}

QString InvoicePosting::accountCurrency(const RowValues& header) const
{
    const QString c = header.text(QStringLiteral("DOVIZPARABIRIMI")).trimmed();
    return c.isEmpty() ? QStringLiteral("TL") : c;
}

void InvoicePosting::checkCreditLimit(const RowValues& header, qint64 key, const PostingOptions& options)
{
    if (m_params.creditLimitCheck != QLatin1String("E") || options.managerCodeGiven)
        return;
    const QString account = header.text(QStringLiteral("CARIKOD"));
    const double limit = db::variantNumber(m_uow.scalar(
        QStringLiteral("select KREDITUTARI from FIRMALAR where CARIKOD = ? and SIRKETKODU = ?"), {account, m_company}));
    if (!(limit > 0))
        return;
    // The balance without this invoice's own rows, which its posting replaces.
    const std::optional<db::Row> r = m_uow.first(
        QStringLiteral("select sum(BORC), sum(ALACAK) from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ? and PARABIRIMI = ? "
                       "and (EVRAKKAYITNO is distinct from ? or EVRAKCINSI is distinct from ?)"),
        {m_company, account, accountCurrency(header), key, kInvoiceLink});
    const double balance = db::variantNumber(r->at(0)) - db::variantNumber(r->at(1));
    const double total = header.number(QStringLiteral("GENELTOPLAM"));
    if (balance > 0 && total + balance > limit)
        throw Refusal(QStringLiteral("Girmiş Olduğunuz Fatura Tutarı  (") + formatNumber(total, QStringLiteral("#,###.00")) +
                      QStringLiteral(")  ile Birlikte Toplam Kredi Tutarını  (") + formatNumber(limit, QStringLiteral("#,###.00")) +
                      QStringLiteral(")  Aşıyorsunuz"));
}

std::optional<BankAccount> InvoicePosting::previousBank(qint64 key)
{
    const std::optional<db::Row> r = m_uow.first(
        QStringLiteral("select BANKAKODU, BANKAADI, PARABIRIMI from BANKA where EVRAKKAYITNO = ? and SIRKETKODU = ? "
                       "and EVRAKCINSI = ? order by KAYITNO"),
        {key, m_company, kInvoiceLink});
    if (!r || r->text(u"BANKAKODU").trimmed().isEmpty())
        return std::nullopt;
    return BankAccount{r->text(u"BANKAKODU"), r->text(u"BANKAADI"), r->text(u"PARABIRIMI")};
}

QStringList InvoicePosting::removeDerivedRows(qint64 key)
{
    // Every kind of row an invoice ever writes, whatever its payment kind says now.
    QStringList items;
    m_uow.forEach(QStringLiteral("select distinct STOKNO from STOKHAREKETI where STOKHAREKETKODU = ? and SIRKETKODU = ? "
                                 "and ISLEMCINSI = ?"),
                  {QString::number(key), m_company, stock::kKindInvoice}, [&](const db::Row& r) { items << r.text(u"STOKNO"); });
    m_uow.execute(QStringLiteral("delete from STOKHAREKETI where STOKHAREKETKODU = ? and SIRKETKODU = ? and ISLEMCINSI = ?"),
                  {QString::number(key), m_company, stock::kKindInvoice});
    m_uow.execute(QStringLiteral("delete from CARI_HAREKET where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKCINSI = ?"),
                  {key, m_company, kInvoiceLink});
    m_uow.execute(QStringLiteral("delete from KASA where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKTURU = ?"),
                  {key, m_company, kInvoiceLink});
    m_uow.execute(QStringLiteral("delete from BANKA where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKCINSI = ?"),
                  {key, m_company, kInvoiceLink});
    m_uow.execute(QStringLiteral("delete from TTUTARLARI where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKCINSI = ?"),
                  {key, m_company, kInvoiceLink});
    m_uow.execute(QStringLiteral("delete from IRSALIYEHAREKETI where SIRKETKODU = ? and IRSALIYEKAYITNO in "
                                 "(select KAYITNO from IRSALIYE where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?)"),
                  {m_company, key, kInvoiceLink, m_company});
    m_uow.execute(QStringLiteral("delete from IRSALIYE where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
                  {key, kInvoiceLink, m_company});
    return items;
}

RowValues invoiceStockRow(const RowValues& h, const RowValues& line, const QString& company)
{
    const bool debit = isDebitSide(h.text(QStringLiteral("FATURATURU")));
    RowValues r;
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("STOKNO"), line.value(QStringLiteral("STOKKODU")));
    r.set(QStringLiteral("MALZEMEADI"), line.value(QStringLiteral("STOKADI")));
    r.set(QStringLiteral("MARKA"), line.value(QStringLiteral("MARKA")));
    r.set(QStringLiteral("CARIKODU"), h.value(QStringLiteral("CARIKOD")));
    r.set(QStringLiteral("FIRMAADI"), h.value(QStringLiteral("CARIUNVAN")));
    r.set(QStringLiteral("EVRAKNO"), h.value(QStringLiteral("FATURANO")));
    r.set(QStringLiteral("ISLEMTURU"), debit ? stock::kIssue : stock::kReceipt);
    const QString side = debit ? QStringLiteral("CIKIS") : QStringLiteral("GIRIS");
    r.set(side + QStringLiteral("MIKTAR"), line.number(QStringLiteral("MIKTAR")));
    r.set(debit ? QStringLiteral("CIKISBIRIMFIYAT") : QStringLiteral("GIRISIBIRIMFIYAT"), line.number(QStringLiteral("BIRIMFIYATI")));
    r.set(side + QStringLiteral("TUTAR"), line.number(QStringLiteral("TOPLAMTUTAR")));
    r.set(QStringLiteral("STOKHAREKETKODU"), h.text(QStringLiteral("KAYITNO")));
    r.set(QStringLiteral("ISKONTOORANI"), line.value(QStringLiteral("ISKONTOORANI")));
    r.set(QStringLiteral("ISKONTOTUTARI"), line.value(QStringLiteral("ISKONTOTUTARI")));
    r.set(QStringLiteral("KDVORANI"), line.value(QStringLiteral("KDVORANI")));
    r.set(QStringLiteral("KDVTUTARI"), line.value(QStringLiteral("KDVTUTARI")));
    r.set(QStringLiteral("ISLEMTARIHI"), h.value(QStringLiteral("FATURATARIHI")));
    r.set(QStringLiteral("ACIKLAMA"), h.value(QStringLiteral("FATURATURU")));
    r.set(QStringLiteral("ISLEMCINSI"), stock::kKindInvoice);
    for (const char* c : {"TUTAR", "DOVIZKURU", "MIKTAR2", "IKINCIBIRIM", "BIRIMCARPANI", "PARABIRIMI", "GRUPKODU", "URETICI",
                          "OZELALAN", "DEPOKODU", "OZELCARPAN1", "OZELCARPAN2", "OZELCARPAN3", "OZELTOPLAM"})
        r.set(QString::fromLatin1(c), line.value(QString::fromLatin1(c)));
    return r;
}

void InvoicePosting::writeStockRow(const RowValues& h, const RowValues& line)
{
    RowValues r = invoiceStockRow(h, line, m_company);
    r.set(QStringLiteral("KAYIT_NO"), m_uow.nextKey(QStringLiteral("AUTOINCSTOKHAREKETI")));
    insertRow(m_uow, QStringLiteral("STOKHAREKETI"), r);
}

RowValues invoiceAccountRow(const RowValues& h, const QString& kind, double amount, const QString& currency, bool debit,
                            const QString& note, const QString& company, const QString& user, const QDate& today)
{
    RowValues r;
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("EVRAKNO"), h.value(QStringLiteral("FATURANO")));
    r.set(QStringLiteral("ISLEMTARIHI"), h.value(QStringLiteral("FATURATARIHI")));
    r.set(QStringLiteral("CARIKOD"), h.value(QStringLiteral("CARIKOD")));
    r.set(QStringLiteral("CARIUNVAN"), h.value(QStringLiteral("CARIUNVAN")));
    r.set(QStringLiteral("ISLEMTURU"), kind);
    r.set(QStringLiteral("ACIKLAMA"), h.value(QStringLiteral("ACIKLAMA")));
    r.set(QStringLiteral("EKACIKLAMA"), note);
    r.set(QStringLiteral("BORC"), debit ? amount : 0.0);
    r.set(QStringLiteral("ALACAK"), debit ? 0.0 : amount);
    r.set(QStringLiteral("PARABIRIMI"), currency);
    // The due date the invoice shows, or its date when it shows none.
    const QDate due = dayOf(h, QStringLiteral("VADETARIHI"));
    r.set(QStringLiteral("VADETARIHI"), due.isValid() ? h.value(QStringLiteral("VADETARIHI")) : h.value(QStringLiteral("FATURATARIHI")));
    r.set(QStringLiteral("EVRAKKAYITNO"), h.value(QStringLiteral("KAYITNO")));
    r.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
    r.set(QStringLiteral("OZELKOD2"), h.value(QStringLiteral("OZELKOD")));
    r.set(QStringLiteral("KULLANICI"), user);
    r.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(today));
    r.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    return r;
}

void InvoicePosting::writeAccountRow(const RowValues& h, const QString& kind, double amount, const QString& currency,
                                     bool debit, const QString& note)
{
    RowValues r = invoiceAccountRow(h, kind, amount, currency, debit, note, m_company, m_user, m_today);
    r.set(QStringLiteral("KAYITNO"), m_uow.nextKey(QStringLiteral("AUTOINCCARIHAREKET")));
    insertRow(m_uow, QStringLiteral("CARI_HAREKET"), r);
}

void InvoicePosting::writeCashRow(const RowValues& h, double amount, const QString& currency, bool income)
{
    RowValues r;
    r.set(QStringLiteral("KAYITNO"), m_uow.nextKey(QStringLiteral("AUTOINCKASA")));
    r.set(QStringLiteral("KASAADI"), QStringLiteral("KASA"));
    r.set(QStringLiteral("EVRAKNO"), h.value(QStringLiteral("FATURANO")));
    r.set(QStringLiteral("CARIKOD"), h.value(QStringLiteral("CARIKOD")));
    r.set(QStringLiteral("CARIUNVAN"), h.value(QStringLiteral("CARIUNVAN")));
    r.set(QStringLiteral("ISLEMCINSI"), QStringLiteral("Nakit"));
    r.set(QStringLiteral("ISLEMTARIHI"), h.value(QStringLiteral("FATURATARIHI")));
    r.set(QStringLiteral("TUTAR"), amount);
    r.set(QStringLiteral("PARABIRIMI"), currency);
    r.set(QStringLiteral("ISLEMTURU"), income ? QStringLiteral("Gelir") : QStringLiteral("Gider"));
    r.set(QStringLiteral("ACIKLAMA"), h.value(QStringLiteral("ACIKLAMA")));
    r.set(QStringLiteral("SIRKETKODU"), m_company);
    r.set(QStringLiteral("EVRAKKAYITNO"), h.value(QStringLiteral("KAYITNO")));
    r.set(QStringLiteral("EVRAKTURU"), kInvoiceLink);
    r.set(QStringLiteral("OZELKOD1"), h.value(QStringLiteral("OZELKOD")));
    r.set(QStringLiteral("GELIR"), income ? amount : 0.0);
    r.set(QStringLiteral("GIDER"), income ? 0.0 : amount);
    r.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    r.set(QStringLiteral("KULLANICI"), m_user);
    r.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
    insertRow(m_uow, QStringLiteral("KASA"), r);
}

void InvoicePosting::writeBankRow(const RowValues& h, const BankAccount& bank, const QString& currency, bool debitSide)
{
    const double total = h.number(QStringLiteral("GENELTOPLAM"));
    RowValues r;
    r.set(QStringLiteral("KAYITNO"), m_uow.nextKey(QStringLiteral("AUTOINCBANKA")));
    r.set(QStringLiteral("SIRKETKODU"), m_company);
    r.set(QStringLiteral("EVRAKNO"), QStringLiteral("F-") + h.text(QStringLiteral("KAYITNO")));
    r.set(QStringLiteral("ISLEMTARIHI"), dayStart(dayOf(h, QStringLiteral("FATURATARIHI"))));
    r.set(QStringLiteral("BANKAKODU"), bank.code);
    r.set(QStringLiteral("BANKAADI"), bank.name);
    r.set(QStringLiteral("CARIKOD"), h.value(QStringLiteral("CARIKOD")));
    r.set(QStringLiteral("CARIUNVAN"), h.value(QStringLiteral("CARIUNVAN")));
    r.set(QStringLiteral("ISLEMTURU"), debitSide ? QStringLiteral("Giriş") : QStringLiteral("Çıkış"));
    r.set(QStringLiteral("ISLEMCINSI"), QStringLiteral("Nakit"));
    r.set(QStringLiteral("GIRIS"), debitSide ? total : 0.0);
    r.set(QStringLiteral("CIKIS"), debitSide ? 0.0 : total);
    r.set(QStringLiteral("TUTAR"), total);
    r.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
    r.set(QStringLiteral("KULLANICI"), m_user);
    r.set(QStringLiteral("ACIKLAMA"), h.value(QStringLiteral("ACIKLAMA")));
    r.set(QStringLiteral("EVRAKKAYITNO"), h.value(QStringLiteral("KAYITNO")));
    r.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
    r.set(QStringLiteral("VADETARIHI"), h.value(QStringLiteral("VADETARIHI")));
    r.set(QStringLiteral("OZELKOD1"), h.value(QStringLiteral("OZELKOD")));
    r.set(QStringLiteral("PARABIRIMI"), currency);
    r.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    insertRow(m_uow, QStringLiteral("BANKA"), r);
}

bool InvoicePosting::writeWaybill(const RowValues& h, const std::vector<RowValues>& lines)
{
    const QString type = waybillTypeFor(h.text(QStringLiteral("FATURATURU")));
    if (type.isEmpty()) // income and expense invoices move no goods that a waybill could carry
        return false;
    const qint64 waybillKey = m_uow.nextKey(QStringLiteral("AUTOINCIRSALIYE"));
    RowValues w;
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
    insertRow(m_uow, QStringLiteral("IRSALIYE"), w);
    for (const RowValues& line : lines) {
        RowValues l;
        l.set(QStringLiteral("KAYITNO"), m_uow.nextKey(QStringLiteral("AUTOINCIRSALIYEHAREKETI")));
        for (const char* c : {"STOKKODU", "MIKTAR", "BIRIM", "BIRIMFIYATI", "STOKADI", "MARKA", "KDVORANI", "KDVTUTARI",
                              "ISKONTOORANI", "ISKONTOTUTARI", "PARABIRIMI", "BURUTTUTAR", "TOPLAMTUTAR", "NETTUTAR", "TUTAR",
                              "DOVIZKURU", "MIKTAR2", "IKINCIBIRIM", "BIRIMCARPANI", "DOVIZLITUTAR", "GRUPKODU", "URETICI"})
            l.set(QString::fromLatin1(c), line.value(QString::fromLatin1(c)));
        l.set(QStringLiteral("IRSALIYENO"), h.value(QStringLiteral("IRSALIYEO")));
        l.set(QStringLiteral("IRSALIYETARIHI"), h.value(QStringLiteral("IRSALIYETARIHI")));
        l.set(QStringLiteral("CARIKOD"), h.value(QStringLiteral("CARIKOD")));
        l.set(QStringLiteral("IRSALIYEKAYITNO"), waybillKey);
        l.set(QStringLiteral("IRSALIYETURU"), type);
        l.set(QStringLiteral("SIRKETKODU"), m_company);
        l.set(QStringLiteral("KULLANICI"), m_user);
        l.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
        insertRow(m_uow, QStringLiteral("IRSALIYEHAREKETI"), l);
    }
    return true;
}

accounts::Balance InvoicePosting::storeBalance(const RowValues& header)
{
    // The invoice screen's form of the balance: the account's rows in the invoice's currency.
    const QString account = header.text(QStringLiteral("CARIKOD"));
    const accounts::Balance b = accounts::sumAccountMovements(m_uow, m_company, account, accountCurrency(header));
    accounts::storeCardBalance(m_uow, m_company, account, b);
    return b;
}

PostingResult InvoicePosting::post(qint64 key, const PostingOptions& options)
{
    RowValues header = lockAndRead(key);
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
    const bool moveStock = m_params.postMovements != QLatin1String("0") && !collective;

    std::optional<BankAccount> bank;
    if (kind == kCard) {
        bank = options.bank ? options.bank : previousBank(key);
        if (!bank)
            throw Refusal(QStringLiteral("Kredi kartı ile ödenen fatura için önce Banka Arama ile bir banka hesabı seçmelisiniz."));
    }

    std::vector<RowValues> lines = readLines(key);
    checkLines(header, lines, key, moveStock);

    // The lines as they will be stored, and the totals they give: every line is computed again,
    // so that the header, the currency totals and the due dates always agree with the lines.
    {
        for (RowValues& line : lines) {
            computeLine(line, m_params.lineRules);
            for (const char* c : {"FATURANO", "FATURATARIHI", "CARIKOD", "FATURATURU"})
                line.set(QString::fromLatin1(c), header.value(QString::fromLatin1(c)));
            line.set(QStringLiteral("FATURAKAYITNO"), key);
            if (!dayOf(line, QStringLiteral("VADETARIHI")).isValid())
                line.set(QStringLiteral("VADETARIHI"), header.value(QStringLiteral("IRSALIYETARIHI")));
            line.set(QStringLiteral("KULLANICI"), m_user);
            line.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
        }
    }
    computeHeader(header, lines);
    checkCreditLimit(header, key, options);

    // From here on the invoice is written; nothing below refuses.
    QStringList touched = removeDerivedRows(key);
    for (const RowValues& line : lines)
        updateRow(m_uow, QStringLiteral("FATURAHAREKETI"), line);

    const std::vector<CurrencyTotal> totals = currencyTotals(lines);
    rebuildCurrencyTotals(m_uow, m_company, key, kInvoiceLink, totals);

    header.set(QStringLiteral("FATURADURUMU"), kPostedInvoice);
    header.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
    header.set(QStringLiteral("EVRAKKAYITNO"), key);
    header.set(QStringLiteral("KULLANICI"), m_user);
    header.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));

    // Due dates: the amount-weighted average of the lines' own due dates, taken from the lines
    // themselves whether or not stock rows are written.
    {
        const bool salesAverage = !options.manualDueDate && (!debit || m_params.salesDueDates == QLatin1String("E"));
        const bool purchaseAverage = debit ? m_params.purchaseDueDates == QLatin1String("E") : !options.manualDueDate;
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
    updateRow(m_uow, QStringLiteral("FATURA"), header);

    PostingResult result;
    if (moveStock) {
        for (const RowValues& line : lines) {
            writeStockRow(header, line);
            ++result.stockRows;
            const QString item = line.text(QStringLiteral("STOKKODU"));
            stock::recomputeItemTotals(m_uow, m_company, item, stock::SumForm::Combined, m_today);
            if (m_params.purchasePriceToCard == QLatin1String("1") && type == kPurchaseInvoice)
                m_uow.execute(QStringLiteral("update STOK set ALISFIYATI3 = ? where SIRKETKODU = ? and STOKNO = ?"),
                              {line.number(QStringLiteral("BIRIMFIYATI")), m_company, item});
            if (m_params.salesPriceToCard == QLatin1String("1") && type == kSalesInvoice)
                m_uow.execute(QStringLiteral("update STOK set SATISFIYATI3 = ? where SIRKETKODU = ? and STOKNO = ?"),
                              {line.number(QStringLiteral("BIRIMFIYATI")), m_company, item});
            touched.removeAll(item);
        }
    }
    // Items an earlier posting moved that are no longer on the invoice.
    for (const QString& item : touched)
        stock::recomputeItemTotals(m_uow, m_company, item, stock::SumForm::ByDirection, m_today);

    // Account, cash and bank rows.
    const double grand = header.number(QStringLiteral("GENELTOPLAM"));
    const bool tl = m_params.alwaysTl == QLatin1String("1");
    const QString singleCurrency = (!tl && totals.size() == 1) ? totals.front().currency : QStringLiteral("TL");
    const bool perCurrency = m_params.perCurrency == QLatin1String("1") && !totals.empty() &&
                             roundMoney(totals.front().currencyTotal) == roundMoney(grand);
    const QString invoiceNote = type;
    const QString paidNote = type + QStringLiteral(" ve Kapalı Fatura");

    auto forEachAmount = [&](const std::function<void(double, const QString&)>& write) {
        if (perCurrency)
            for (const CurrencyTotal& t : totals)
                write(t.currencyTotal, t.currency);
        else
            write(grand, singleCurrency);
    };

    forEachAmount([&](double amount, const QString& currency) {
        writeAccountRow(header, QStringLiteral("Fatura"), amount, currency, debit, kind == kPaidCash ? paidNote : invoiceNote);
    });
    if (kind == kCard) {
        const QString currency = (debit && (tl || bank->currency.trimmed().isEmpty())) ? QStringLiteral("TL") : bank->currency;
        writeBankRow(header, *bank, currency, debit);
        writeAccountRow(header, QStringLiteral("Havale"), grand, currency, !debit, header.text(QStringLiteral("ACIKLAMA")));
    }
    if (kind == kPaidCash) {
        forEachAmount([&](double amount, const QString& currency) { writeCashRow(header, amount, currency, debit); });
        forEachAmount([&](double amount, const QString& currency) {
            writeAccountRow(header, QStringLiteral("Nakit"), amount, currency, !debit, paidNote);
        });
    }

    result.balance = storeBalance(header);
    if (header.text(QStringLiteral("IRSALIYEOLUSTUR")) == QLatin1String("E") && !collective)
        result.wroteWaybill = writeWaybill(header, lines);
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
    const int allowed = m_params.changeDays.toInt();
    if (changed.isValid() && changed.daysTo(m_today) > allowed)
        throw Refusal(QStringLiteral("Değişiklik Yapmanız İçin Tanınan Süre Dolmuştur."));

    ChangeStart start;
    const bool hasWaybillNumber = !isBlank(header, QStringLiteral("IRSALIYEO")) && dayOf(header, QStringLiteral("IRSALIYETARIHI")).isValid();
    if (hasWaybillNumber && header.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill) {
        start.rewriteWaybill = true;
        start.waybillExists = m_uow.first(QStringLiteral("select KAYITNO from IRSALIYE where EVRAKKAYITNO = ? and EVRAKCINSI = ? "
                                                         "and SIRKETKODU = ?"),
                                          {key, kInvoiceLink, m_company})
                                  .has_value();
    }
    return start;
}

void InvoicePosting::cancel(qint64 key)
{
    RowValues header = lockAndRead(key);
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
    QStringList items;
    m_uow.forEach(QStringLiteral("select distinct STOKNO from STOKHAREKETI where STOKHAREKETKODU = ? and SIRKETKODU = ? "
                                 "and ISLEMCINSI = ?"),
                  {QString::number(key), m_company, stock::kKindInvoice}, [&](const db::Row& r) { items << r.text(u"STOKNO"); });
    m_uow.execute(QStringLiteral("delete from STOKHAREKETI where STOKHAREKETKODU = ? and SIRKETKODU = ? and ISLEMCINSI = ?"),
                  {QString::number(key), m_company, stock::kKindInvoice});
    for (const QString& item : items)
        stock::recomputeItemTotals(m_uow, m_company, item, stock::SumForm::ByDirection, m_today);
    m_uow.execute(QStringLiteral("delete from CARI_HAREKET where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKCINSI = ?"),
                  {key, m_company, kInvoiceLink});
    m_uow.execute(QStringLiteral("delete from KASA where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKTURU = ?"),
                  {key, m_company, kInvoiceLink});
    m_uow.execute(QStringLiteral("delete from BANKA where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKCINSI = ?"),
                  {key, m_company, kInvoiceLink});
    m_uow.execute(QStringLiteral("update IRSALIYE set IRSALIYEDURUMU = ?, DEGISTIRMETARIHI = ?, KULLANICI = ? "
                                 "where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
                  {kCancelled, dayStart(m_today), m_user, key, kInvoiceLink, m_company});
    m_uow.execute(QStringLiteral("update FATURA set FATURADURUMU = ?, DEGISTIRMETARIHI = ?, KULLANICI = ? where KAYITNO = ?"),
                  {kCancelled, dayStart(m_today), m_user, key});
    storeBalance(header);
}

void InvoicePosting::abandonNew(qint64 key)
{
    const RowValues header = lockAndRead(key);
    if (header.text(QStringLiteral("FATURADURUMU")) != kNewInvoice)
        throw Refusal(QStringLiteral("Eski Faturayı İptal Etmek İçin İşlemler Bölümündeki Faturayı İptal Kısmını Kullanmanız Lazım "));
    const QStringList items = removeDerivedRows(key);
    for (const QString& item : items)
        stock::recomputeItemTotals(m_uow, m_company, item, stock::SumForm::ByDirection, m_today);
    m_uow.execute(QStringLiteral("delete from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    m_uow.execute(QStringLiteral("delete from FATURA where KAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    if (!header.text(QStringLiteral("CARIKOD")).trimmed().isEmpty())
        storeBalance(header);
}

} // namespace prg::documents
