/*
 * Posts, changes, cancels and abandons invoices kept in the FATURA header table and the
 * FATURAHAREKETI line table, and turns each posted invoice into stock, account, cash and bank
 * ledger rows. InvoicePosting holds one unit of work, the company code, the user, the settings and
 * today's date, and every method starts by locking and reading the header through lockAndRead.
 * post() works in a fixed order. It applies edits, checks the invoice and refuses if anything
 * fails, then recomputes the lines and the header. Only then does it remove the invoice's old
 * ledger rows, add the new ones under the same link, and finish the ledger. The free functions are
 * pure builders: documentMoneyEntries turns a header and its currency totals into account, cash
 * and bank rows, shaped by a MoneyRules that ofInvoice or ofCounterSale fills from the settings.
 */
#include "documents/InvoicePosting.h"

#include "documents/CollectiveInvoice.h"
#include "documents/DocumentPosting.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/RowBatch.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <QSet>

#include <functional>

namespace prg::documents {

namespace {

// The table name updateRow uses when post() stores the recomputed header.
const QString kHeaderTable = QStringLiteral("FATURA");

// An invalid or null date gives a default QDateTime rather than a start-of-day stamp, so a missing
// date is stored as such.
QDateTime dayStart(const QDate& d) { return d.isValid() ? d.startOfDay() : QDateTime(); }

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

// Checks one line in a fixed order, and the first failing check decides which refusal the user
// sees. The zero-price test reads TUTAR, not BIRIMFIYATI, and applies only when refuseZeroPrice is
// set.
void checkInvoiceLine(const RowValues& line, bool debitSide, const DocumentSettings& settings, std::optional<double> available)
{
    if (isBlank(line, QStringLiteral("MIKTAR")))
        throw Refusal(QStringLiteral("Miktarı Boş Gecemezsiniz."));
    if (settings.refuseZeroPrice && line.number(QStringLiteral("TUTAR")) == 0)
        throw Refusal(QStringLiteral("Birim Fiyatı Boş Gecemezsiniz."));
    // Applies only to debit-side types, with the setting on and a known available amount; an empty
    // optional skips it. For example, available 5 and MIKTAR 7 gives -2 and refuses, while MIKTAR
    // 5 gives 0 and passes.
    if (debitSide && settings.refuseNegativeStock && available && *available - line.number(QStringLiteral("MIKTAR")) < 0)
        throw Refusal(QStringLiteral("Stok Miktarı Eksiye (-) Düşemez"));
    if (line.text(QStringLiteral("STOKKODU")).trimmed().isEmpty())
        throw Refusal(QStringLiteral("Stok Kodu Boş Olmaz"));
    // The limit is optional, and the test is strictly greater: with a maximum of 10, a rate of 10
    // passes and 10.5 refuses.
    if (settings.maxDiscountRate && line.number(QStringLiteral("ISKONTOORANI")) > *settings.maxDiscountRate)
        throw Refusal(QStringLiteral("Tanımlanan Max. İskonto Oranından Fazla İsk. Yapamazsınız"));
}

// ---------------------------------------------------------------- entries

std::vector<ledger::StockEntry> invoiceStockEntries(const RowValues& h, const std::vector<RowValues>& lines)
{
    // Stock rows come from the shared document helper, given the invoice's own table set.
    return documentStockEntries(invoiceTables(), h, lines);
}

// Copies only the two currency flags from the settings; every other rule keeps the value a
// default-constructed MoneyRules holds.
MoneyRules MoneyRules::ofInvoice(const DocumentSettings& settings)
{
    MoneyRules r;
    r.alwaysTl = settings.alwaysTl;
    r.perCurrency = settings.perCurrency;
    return r;
}

// A counter sale uses the invoice rules and adds four things: the type text becomes the
// explanation, the due date is the document date, the bank currency is used as it is, and the bank
// row is numbered with FATURANO.
MoneyRules MoneyRules::ofCounterSale(const DocumentSettings& settings)
{
    MoneyRules r = ofInvoice(settings);
    r.typeAsExplanation = true;
    r.dueOnDocumentDate = true;
    r.bankCurrencyAsIs = true;
    r.bankNumberIsDocumentNo = true;
    return r;
}

InvoiceMoneyEntries invoiceMoneyEntries(const RowValues& h, const std::vector<CurrencyTotal>& totals,
                                        const DocumentSettings& settings, const std::optional<BankAccount>& bank,
                                        bool counterSale)
{
    return documentMoneyEntries(h, totals, counterSale ? MoneyRules::ofCounterSale(settings) : MoneyRules::ofInvoice(settings),
                                bank);
}

// The side (debit or credit) follows the invoice type. The account rows always include the invoice
// row or rows, and the bank and cash branches each add opposite-side rows, so that a paid invoice
// settles the account.
InvoiceMoneyEntries documentMoneyEntries(const RowValues& h, const std::vector<CurrencyTotal>& totals, const MoneyRules& rules,
                                         const std::optional<BankAccount>& bank)
{
    const QString type = h.text(QStringLiteral("FATURATURU"));
    const QString kind = h.text(QStringLiteral("ACIKKAPALI"));
    const bool debit = isDebitSide(type);
    const ledger::Side side = debit ? ledger::Side::Debit : ledger::Side::Credit;
    const double grand = h.number(QStringLiteral("GENELTOPLAM"));
    const bool tl = rules.alwaysTl;
    // Used only outside per-currency mode. With alwaysTl off and exactly one total, for example
    // [USD], the rows carry USD. With two totals, with none, or with alwaysTl on, they carry TL.
    const QString singleCurrency = (!tl && totals.size() == 1) ? totals.front().currency : QStringLiteral("TL");
    // Per-currency mode needs the rule and at least one total. When
    // perCurrencyOnlyWhenFirstIsGrand is set, it also needs the first total to equal GENELTOPLAM
    // after roundMoney on both; otherwise the code falls back to one row for the grand total.
    const bool perCurrency = rules.perCurrency && !totals.empty() &&
                             (!rules.perCurrencyOnlyWhenFirstIsGrand ||
                              roundMoney(totals.front().currencyTotal) == roundMoney(grand));
    // The note used on a paid-cash invoice's account rows, both the invoice row and the Nakit row.
    const QString paidNote = type + QStringLiteral(" ve Kapalı Fatura");

    // Each row kind once per currency total in per-currency mode, otherwise once.
    const auto forEachAmount = [&](const std::function<void(double, const QString&)>& write) {
        // In per-currency mode each total is written in its own currency and amount. Otherwise a
        // single write carries GENELTOPLAM in singleCurrency.
        if (perCurrency)
            for (const CurrencyTotal& t : totals)
                write(t.currencyTotal, t.currency);
        else
            write(grand, singleCurrency);
    };

    // Holds the fields every account row shares; each row starts as a copy of it, and the cash
    // rows also read their number, account, title and date from it.
    ledger::AccountEntry base;
    base.account = h.text(QStringLiteral("CARIKOD"));
    base.title = h.text(QStringLiteral("CARIUNVAN"));
    base.documentNo = h.text(QStringLiteral("FATURANO"));
    base.date = h.value(QStringLiteral("FATURATARIHI"));
    // The due date the invoice shows, or its date when it shows none (a counter sale: its date).
    base.due = !rules.dueOnDocumentDate && dayOf(h, QStringLiteral("VADETARIHI")).isValid() ? h.value(QStringLiteral("VADETARIHI")) : base.date;
    base.explanation = h.text(QStringLiteral("ACIKLAMA"));
    base.special2 = h.text(QStringLiteral("OZELKOD"));

    InvoiceMoneyEntries out;
    // The invoice's type goes beside its explanation, or in its place.
    const auto describe = [&](ledger::AccountEntry& e, const QString& typeText) {
        // With typeAsExplanation, the header's ACIKLAMA moves to the note and the type text takes
        // its place; without it, ACIKLAMA stays and the type text fills the note.
        if (rules.typeAsExplanation) {
            e.explanation = typeText;
            e.note = base.explanation;
        } else {
            e.note = typeText;
        }
    };
    // The invoice row or rows themselves, always on the invoice's own side.
    forEachAmount([&](double amount, const QString& currency) {
        ledger::AccountEntry e = base;
        e.kind = QStringLiteral("Fatura");
        describe(e, kind == kPaidCash ? paidNote : type);
        e.side = side;
        e.amount = amount;
        e.currency = currency;
        out.account.push_back(e);
    });
    // A card payment adds one bank row and one opposite-side Havale account row. Both carry the
    // whole GENELTOPLAM in a single currency, even when the invoice rows are split by currency.
    if (kind == kCard && bank) {
        // The result is TL only when the rules do not take the bank currency as it is, the side is
        // debit, and either alwaysTl is on or the bank's currency is blank. Otherwise it is the
        // bank's own currency, blank included, which is always the case for a counter sale.
        const QString currency = !rules.bankCurrencyAsIs && debit && (tl || bank->currency.trimmed().isEmpty()) ? QStringLiteral("TL")
                                                                                                      : bank->currency;
        ledger::BankEntry b;
        // A counter sale uses the invoice number; an ordinary invoice uses "F-" followed by its
        // record key.
        b.documentNo = rules.bankNumberIsDocumentNo ? h.text(QStringLiteral("FATURANO")) : QStringLiteral("F-") + h.text(QStringLiteral("KAYITNO"));
        // The bank date is cut to the start of the day, while the due date is copied raw from
        // VADETARIHI and so ignores dueOnDocumentDate.
        b.date = dayStart(dayOf(h, QStringLiteral("FATURATARIHI")));
        b.due = h.value(QStringLiteral("VADETARIHI"));
        b.bankCode = bank->code;
        b.bankName = bank->name;
        b.account = base.account;
        b.title = base.title;
        // Money flows in when the invoice is on the debit side.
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
    // A paid-cash invoice adds one cash row and one opposite-side Nakit account row per amount.
    // For example, a single TL debit invoice of 500 gives a Fatura debit of 500, a cash income of
    // 500 and a Nakit credit of 500, which leaves the account balance unchanged.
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
            describe(e, paidNote);
            e.side = ledger::opposite(side);
            e.amount = amount;
            e.currency = currency;
            out.account.push_back(e);
        });
    }
    return out;
}

// Goods move only when postMovements is set and the header is not a collective-waybill invoice,
// whose goods were moved by its waybills.
bool invoiceMovesStock(const RowValues& header, const DocumentSettings& settings)
{
    return settings.postMovements && header.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill;
}

// Without a waybill number and a valid waybill date there is nothing to match, so the answer is
// false.
bool linkedWaybillMovedGoods(db::UnitOfWork& uow, const QString& company, const RowValues& header)
{
    const QDate date = dayOf(header, QStringLiteral("IRSALIYETARIHI"));
    if (isBlank(header, QStringLiteral("IRSALIYEO")) || !date.isValid())
        return false;
    // Matches a waybill of the same company, number and account dated on that calendar day, from
    // its start to the start of the next day. It must be of kind IRSLY in the given state and have
    // at least one waybill-kind stock row keyed by its KAYITNO as text.
    return uow
        .first(QStringLiteral("select first 1 1 from IRSALIYE w where w.SIRKETKODU = ? and w.IRSALIYEO = ? and w.CARIKOD = ? "
                              "and w.IRSALIYETARIHI >= ? and w.IRSALIYETARIHI < ? and w.EVRAKCINSI = ? and w.IRSALIYEDURUMU = ? "
                              "and exists (select 1 from STOKHAREKETI s where s.STOKHAREKETKODU = cast(w.KAYITNO as varchar(25)) "
                              "and s.ISLEMCINSI = ? and s.SIRKETKODU = w.SIRKETKODU)"),
               {company, header.text(QStringLiteral("IRSALIYEO")), header.text(QStringLiteral("CARIKOD")), date.startOfDay(),
                date.addDays(1).startOfDay(), QStringLiteral("IRSLY"), QStringLiteral("ESKİ İRSALİYE"), ledger::kStockKindWaybill})
        .has_value();
}

// ---------------------------------------------------------------- posting

InvoicePosting::InvoicePosting(db::UnitOfWork& uow, QString company, QString userName, DocumentSettings settings, QDate today)
    : m_uow(uow)
    , m_company(std::move(company))
    , m_user(std::move(userName))
    , m_settings(std::move(settings))
    , m_today(today)
{
    // The line rules get the same date as the stamps, so that recomputed lines and written rows
    // agree on "today".
    m_settings.lineRules.today = m_today;
}

// Every entry point goes through this lock-and-read before it decides anything.
RowValues InvoicePosting::lockAndRead(qint64 key) { return lockDocument(m_uow, m_company, invoiceTables(), key); }

std::map<QString, double> InvoicePosting::availableStock(const QStringList& itemCodes, qint64 invoiceKey)
{
    return documents::availableStock(m_uow, m_company, invoiceTables(), itemCodes, invoiceKey);
}

// The lookup uses the trimmed code, so padded input still finds its entry. A code missing from the
// result gives 0.0, which looks the same as an item with zero stock.
double InvoicePosting::availableStock(const QString& itemCode, qint64 invoiceKey)
{
    const std::map<QString, double> all = availableStock(QStringList{itemCode}, invoiceKey);
    const auto found = all.find(itemCode.trimmed());
    return found == all.end() ? 0.0 : found->second;
}

void InvoicePosting::checkCreditLimit(const RowValues& header, qint64 key, const PostingOptions& options)
{
    // The check is skipped when it is disabled or when a manager code was given for this posting.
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
    // A zero, negative or non-numeric limit means the account has no limit.
    if (!(limit > 0))
        return;
    const double balance = db::variantNumber(r->at(1)) - db::variantNumber(r->at(2));
    const double total = header.number(QStringLiteral("GENELTOPLAM"));
    // Only an existing debt counts. With a limit of 10000 and a balance of 8000, a total of 2500
    // gives 10500 and refuses. A balance of -500 never refuses, however large the invoice.
    if (balance > 0 && total + balance > limit)
        throw Refusal(QStringLiteral("Girmiş Olduğunuz Fatura Tutarı  (") + formatNumber(total, QStringLiteral("#,###.00")) +
                      QStringLiteral(")  ile Birlikte Toplam Kredi Tutarını  (") + formatNumber(limit, QStringLiteral("#,###.00")) +
                      QStringLiteral(")  Aşıyorsunuz"));
}

// Takes the bank of the invoice's earliest bank row (lowest KAYITNO), so a card invoice can be
// posted again without picking a bank. A row with a blank bank code counts as no bank.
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

// The third argument selects the card column, 1 for the purchase price and 2 for the sales price.
// Any other type writes no prices.
void InvoicePosting::writePricesToCards(qint64 key, const QString& type)
{
    if (m_settings.purchasePriceToCard && type == kPurchaseInvoice)
        m_uow.execute(kPricesToCards, {key, m_company, 1});
    if (m_settings.salesPriceToCard && type == kSalesInvoice)
        m_uow.execute(kPricesToCards, {key, m_company, 2});
}

// Writes a new waybill header and its lines from the invoice and links the header back to the
// invoice. It returns false only when the type has no waybill type, and true even when there are
// no lines.
bool InvoicePosting::writeWaybill(const RowValues& h, const std::vector<RowValues>& lines)
{
    const QString type = waybillTypeFor(h.text(QStringLiteral("FATURATURU")));
    if (type.isEmpty()) // income and expense invoices move no goods that a waybill could carry
        return false;
    const qint64 waybillKey = m_uow.nextKey(QStringLiteral("AUTOINCIRSALIYE"));
    RowValues w(QStringLiteral("IRSALIYE"));
    w.set(QStringLiteral("KAYITNO"), waybillKey);
    w.set(QStringLiteral("SIRKETKODU"), m_company);
    // These header columns have the same names in both tables and are copied as they stand.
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
    // The batch columns are the copied line columns plus the eight that each line sets below, so
    // every value a line carries has a matching column.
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

// Every refusal comes before the first write. That way a refused posting leaves the old ledger
// rows, lines and header as they were in the unit of work.
PostingResult InvoicePosting::post(qint64 key, const PostingOptions& options)
{
    RowValues header = lockAndRead(key);
    // The stored explanation is compared with the edited one before applyHeaderEdits overwrites
    // it.
    if (options.headerEdits.contains(QStringLiteral("ACIKLAMA")))
        checkExplanationChange(header.text(QStringLiteral("ACIKLAMA")), options.headerEdits.text(QStringLiteral("ACIKLAMA")));
    checkCollectiveLink(header, options.headerEdits);
    applyHeaderEdits(header, options.headerEdits, invoiceTables());
    const QString type = header.text(QStringLiteral("FATURATURU"));
    const QString kind = header.text(QStringLiteral("ACIKKAPALI"));
    // A counter sale must be a sales invoice, and every invoice must be of a known type.
    if (!invoiceTypes().contains(type) || (options.counterSale && type != kSalesInvoice))
        throw Refusal(QStringLiteral(" UYARI .... Farklı Fatura Türü Yazamassınız "));
    if (!paymentKinds().contains(kind))
        throw Refusal(QStringLiteral(" UYARI .... Farklı Fatura Ödeme Türü Yazamassınız "));
    if (header.text(QStringLiteral("FATURADURUMU")) == kCancelled)
        throw Refusal(QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız "));
    if (header.text(QStringLiteral("CARIKOD")).trimmed().isEmpty())
        throw Refusal(QStringLiteral("Carı Kod Boş Olamaz.Lütfen Carı Kart Seciniz"));
    const bool debit = isDebitSide(type);
    const bool collective = header.text(QStringLiteral("ACIKLAMA")).trimmed() == kCollectiveWaybill;
    // Goods a waybill of the waybill screen already moved do not move again with the invoice; a
    // counter sale names no waybill and always moves its goods.
    const bool linked = !options.counterSale && !collective && linkedWaybillMovedGoods(m_uow, m_company, header);
    const bool moveStock = options.counterSale || (invoiceMovesStock(header, m_settings) && !linked);

    std::optional<BankAccount> bank;
    if (kind == kCard) {
        // A bank chosen in this posting wins; otherwise the one from the earlier posting is used.
        // A card invoice with neither is refused before anything is written.
        bank = options.bank ? options.bank : previousBank(key);
        if (!bank)
            throw Refusal(QStringLiteral("Kredi kartı ile ödenen fatura için önce Banka Arama ile bir banka hesabı seçmelisiniz."));
    }

    // Draft lines come from the caller, and the rest are read from the database. The same flag
    // tells preparePostedLines and writePostedLines which case applies.
    const bool draft = options.lines.has_value();
    std::vector<RowValues> lines = draft ? *options.lines : readDocumentLines(m_uow, m_company, invoiceTables(), key);
    checkDocumentLines(m_uow, m_company, invoiceTables(), m_settings, header, lines, key, moveStock);

    // The lines as they will be stored, and the totals they give: every line is computed again,
    // so that the header, the currency totals and the due dates always agree with the lines.
    const std::vector<RowValues> changedLines =
        preparePostedLines(invoiceTables(), header, lines, key, m_settings.lineRules, m_user, m_today, draft);
    // The header totals are recomputed from the lines before the credit check, so the limit test
    // uses the new GENELTOPLAM.
    computeHeader(header, lines);
    checkCreditLimit(header, key, options);

    // From here on the invoice is written; nothing below refuses.
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    const ledger::Link link = invoiceLink(key);
    // The old rows under this link are removed before any are added, so posting again replaces
    // them instead of doubling them.
    ledger.removeDocumentRows(link);
    writePostedLines(m_uow, m_company, invoiceTables(), key, lines, changedLines, draft);

    // The same totals are stored as currency rows and drive the per-currency money rows below.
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
    applyAverageDueDates(header, lines, debit, options.manualDueDate, m_settings.salesDueDates, m_settings.purchaseDueDates,
                         m_today);
    // The header is written once, after its state, link, stamps and due dates are all set.
    updateRow(m_uow, kHeaderTable, header);

    PostingResult result;
    if (moveStock) {
        for (const ledger::StockEntry& e : invoiceStockEntries(header, lines))
            ledger.add(link, e);
        // The count is the number of lines, whatever invoiceStockEntries returns for them.
        result.stockRows = int(lines.size());
        if (!options.counterSale)
            writePricesToCards(key, type);
    }
    const InvoiceMoneyEntries money = invoiceMoneyEntries(header, totals, m_settings, bank, options.counterSale);
    for (const ledger::AccountEntry& e : money.account)
        ledger.add(link, e);
    for (const ledger::CashEntry& e : money.cash)
        ledger.add(link, e);
    for (const ledger::BankEntry& e : money.bank)
        ledger.add(link, e);

    // The result carries a balance only when the invoice's trimmed account code is among those the
    // ledger reports.
    const std::map<QString, ledger::CardBalance> balances = ledger.finish();
    if (const auto found = balances.find(header.text(QStringLiteral("CARIKOD")).trimmed()); found != balances.end())
        result.balance = found->second;
    // A waybill is written only on request ("E"), and never for a collective invoice, one whose
    // linked waybill already moved goods, or a counter sale. It is written after the ledger has
    // finished.
    if (header.text(QStringLiteral("IRSALIYEOLUSTUR")) == QLatin1String("E") && !collective && !linked && !options.counterSale)
        result.wroteWaybill = writeWaybill(header, lines);
    result.header = std::move(header);
    return result;
}

// Refuses in a fixed order: type, payment kind, unsaved state, source other than an invoice,
// cancelled state, then an expired change window.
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
    // With changeDays at 7, an invoice last changed 8 days ago refuses and one changed 7 days ago
    // passes. An invalid change date skips the test.
    if (changed.isValid() && changed.daysTo(m_today) > m_settings.changeDays)
        throw Refusal(QStringLiteral("Değişiklik Yapmanız İçin Tanınan Süre Dolmuştur."));

    ChangeStart start;
    // Only an invoice with a waybill number and a valid waybill date, and not a collective one,
    // asks for its waybill to be rewritten. waybillExists reports whether a waybill linked to this
    // invoice is already stored.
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
    // An invoice cannot be cancelled twice, and one never posted is deleted through abandonNew
    // rather than marked.
    if (state == kCancelled)
        throw Refusal(QStringLiteral("Bu Fatura Zaten İPTAL Edilmiş. Yeniden İptal Edemessiniz "));
    if (state == kNewInvoice) {
        abandonNew(key);
        return;
    }
    // The stock, account, cash and bank rows go; the lines and currency totals stay with the
    // cancelled invoice, and its waybill is marked cancelled too.
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    // Unlike abandonNew, which removes all rows and deletes the invoice, this keeps the invoice
    // rows and marks both the waybill and the header cancelled.
    ledger.removeDocumentRows(invoiceLink(key), ledger::Keep{true, true});
    m_uow.execute(QStringLiteral("update IRSALIYE set IRSALIYEDURUMU = ?, DEGISTIRMETARIHI = ?, KULLANICI = ? "
                                 "where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
                  {kCancelled, dayStart(m_today), m_user, key, kInvoiceLink, m_company});
    m_uow.execute(QStringLiteral("update FATURA set FATURADURUMU = ?, DEGISTIRMETARIHI = ?, KULLANICI = ? "
                                 "where KAYITNO = ? and SIRKETKODU = ?"),
                  {kCancelled, dayStart(m_today), m_user, key, m_company});
    // Waybills collected into a cancelled invoice are not invoiced any more.
    releaseCollectedWaybills(m_uow, m_company, header, m_user, m_today);
    // Nothing is added after the removal; the invoice's account is named to the ledger before
    // finish, in the same way as in abandonNew.
    ledger.touchAccount(header.text(QStringLiteral("CARIKOD")));
    ledger.finish();
}

// Deletes an invoice that was never posted: its ledger rows, its lines and its header. Any other
// state is refused and pointed to cancel().
void InvoicePosting::abandonNew(qint64 key)
{
    const RowValues header = lockAndRead(key);
    if (header.text(QStringLiteral("FATURADURUMU")) != kNewInvoice)
        throw Refusal(QStringLiteral("Eski Faturayı İptal Etmek İçin İşlemler Bölümündeki Faturayı İptal Kısmını Kullanmanız Lazım "));
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    ledger.removeDocumentRows(invoiceLink(key));
    m_uow.execute(QStringLiteral("delete from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    m_uow.execute(QStringLiteral("delete from FATURA where KAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    // Waybills collected into it are free to be invoiced again; its collection note goes with it.
    if (header.text(QStringLiteral("ACIKLAMA")).trimmed() == kCollectiveWaybill) {
        releaseCollectedWaybills(m_uow, m_company, header, m_user, m_today);
        // The collection note is matched by the invoice key together with the fixed note kind and
        // note user that collective invoices are written with.
        m_uow.execute(QStringLiteral("delete from ACIKLAMALAR where EVRAKKAYITNO = ? and EVRAKTURU = ? and KULLANICI = ?"),
                      {key, collectivetexts::kNoteKind, collectivetexts::kNoteUser});
    }
    ledger.touchAccount(header.text(QStringLiteral("CARIKOD")));
    ledger.finish();
}

} // namespace prg::documents
