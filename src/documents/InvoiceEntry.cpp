/*
 * Holds the rules of the invoice screen's header: starting a new FATURA row, filling it from an
 * account card, the account balance shown beside it, the checks before saving (duplicate number,
 * overdue balance, the waybill the invoice writes, the reserved collective text), the header's own
 * updates and moving through the filtered invoice list. Every query written here filters on the
 * company code, and texts taken from cards or presets go through fit, which cuts them to their
 * FATURA column's declared width. startNewInvoice writes a new invoice to FATURA at once. Later
 * changes go through storeHeaderChanges and markAsPosted, which re-read the stored row and refuse
 * a missing one. The list functions share one WHERE builder, so navigation, counting and the list
 * query see the same invoices.
 */
#include "documents/InvoiceEntry.h"

#include "accounts/AccountBalance.h"
#include "documents/CollectiveInvoice.h"
#include "documents/DocumentCalc.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <algorithm>

namespace prg::documents {

namespace {

// Both the table written to and the table whose schema fit consults for column widths.
const QString kInvoiceTable = QStringLiteral("FATURA");
const QString kNotFound = QStringLiteral("Fatura bulunamadı.");



// An invalid date becomes a null QDateTime, so the column gets a null value instead of a made-up
// timestamp.
QDateTime dayStart(const QDate& d) { return d.isValid() ? d.startOfDay() : QDateTime(); }

// A text taken from an account card, a preset or a parameter, cut to the width of the FATURA
// column it goes into: the card's columns are wider than some of the invoice's, and the address
// is joined from three of them.
QString fit(const QString& column, const QString& text)
{
    // The widths come from the declared schema; a column missing from it, or one that is not
    // VARCHAR, throws a usage error instead of writing uncut text. For example, an 80-character
    // address going into a 60-wide column keeps its first 60 characters.
    const schema::TableDef* table = schema::findTable(kInvoiceTable);
    const QByteArray name = column.toLatin1();
    const schema::ColumnDef* c = table ? table->column(std::string_view(name.constData(), size_t(name.size()))) : nullptr;
    if (!c || c->type != schema::ColumnType::Varchar)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("FATURA tablosunda metin sütunu yok: %1").arg(column));
    return text.left(c->length);
}

void setText(RowValues& header, const QString& column, const QString& text) { header.set(column, fit(column, text)); }

// "KAPALI" / "ACIK" of an account card as the invoice's payment kind; nothing for other texts.
std::optional<QString> paymentKindFromCard(const QString& cardText)
{
    // The text is trimmed and upper-cased first, so " kapali" on a card also counts; any other
    // text, empty included, gives nothing and leaves the caller's default in place.
    const QString t = cardText.trimmed().toUpper();
    if (t == QLatin1String("KAPALI"))
        return kPaidCash;
    if (t == QLatin1String("ACIK"))
        return kOnAccount;
    return std::nullopt;
}

qint64 keyOf(const RowValues& header)
{
    // A header without a KAYITNO yet counts as key 0, so the "KAYITNO <> ?" conditions below then
    // compare against 0.
    const QVariant v = header.value(QStringLiteral("KAYITNO"));
    return v.isNull() ? 0 : v.toLongLong();
}

// The bounds of one day for a condition on a DATE column (which may hold a time).
QVariantList dayRange(const QDate& day) { return {day.startOfDay(), day.addDays(1).startOfDay()}; }

// The WHERE clause of the invoice list and its bound values.
std::pair<QString, QVariantList> listWhere(const InvoiceListFilter& f)
{
    // The company condition always comes first and every later term starts with "and", so callers
    // can append further "and" terms after the result.
    QString sql = QStringLiteral(" where SIRKETKODU = ?");
    QVariantList params{f.company};
    if (f.onlyWithVat) {
        sql += QStringLiteral(" and KDVTUTARI > ?");
        params << 0.0;
    }
    if (f.busyMode) {
        // Busy mode with no keys of its own must list nothing; an always-false term stands in,
        // because an empty IN list is not valid SQL.
        if (f.ownKeys.isEmpty()) {
            sql += QStringLiteral(" and 1 = 0");
        } else {
            // The server takes at most 1500 values in one IN list.
            QStringList parts;
            // Keys go in chunks of 1000 joined by OR, their values bound in the same order as the
            // marks: 2500 keys give three lists of 1000, 1000 and 500.
            for (qsizetype i = 0; i < f.ownKeys.size(); i += 1000) {
                const qsizetype n = std::min<qsizetype>(1000, f.ownKeys.size() - i);
                QStringList marks;
                for (qsizetype j = 0; j < n; ++j) {
                    marks << QStringLiteral("?");
                    params << f.ownKeys.at(i + j);
                }
                parts << QStringLiteral("KAYITNO in (%1)").arg(marks.join(QStringLiteral(", ")));
            }
            sql += QStringLiteral(" and (%1)").arg(parts.join(QStringLiteral(" or ")));
        }
    }
    return {sql, params};
}

} // namespace

// ---- the price level

QString priceLevelForType(const QString& invoiceType)
{
    // Purchase, purchase-return, income and expense invoices take purchase prices; any other type,
    // empty or unknown included, takes sales prices.
    if (invoiceType == kPurchaseInvoice || invoiceType == kPurchaseReturnInvoice || invoiceType == kIncomeInvoice ||
        invoiceType == kExpenseInvoice)
        return kPurchasePriceLevel;
    return kSalesPriceLevel;
}

// ---- a new invoice

QString proposeInvoiceNumber(db::UnitOfWork& uow, const QString& company, const QString& invoiceType, int offset)
{
    // With a nonzero offset, a sales invoice is numbered from the count of sales invoices only: 40
    // of them with offset 100 give "141". Every other case counts all of the company's invoices,
    // so 57 invoices give "58".
    if (invoiceType == kSalesInvoice && offset != 0) {
        const qint64 sales = uow.scalar(QStringLiteral("select count(*) from FATURA where SIRKETKODU = ? and FATURATURU = ?"),
                                        {company, kSalesInvoice})
                                 .toLongLong();
        return QString::number(sales + offset + 1);
    }
    const qint64 all = uow.scalar(QStringLiteral("select count(*) from FATURA where SIRKETKODU = ?"), {company}).toLongLong();
    return QString::number(all + 1);
}

NewInvoice startNewInvoice(db::UnitOfWork& uow, const SignInContext& context, const DocumentSettings& settings,
                           const InvoicePreset& preset, const QDate& today, std::optional<qint64> key)
{
    NewInvoice out;
    // The header's amount columns, passed to the stamp by both ways of starting the row.
    const QStringList amounts{QStringLiteral("ISKONTO1"),      QStringLiteral("ISKONTO2"),    QStringLiteral("ISKONTOTUTARI"),
                              QStringLiteral("MALZEMETUTARI"), QStringLiteral("GENELTOPLAM"), QStringLiteral("DOVIZLITURAR")};
    RowValues h;
    // With a caller-given key, the row is stamped on that key; otherwise NewRowStamp::startRow
    // builds the starting row.
    if (key) {
        h.set(QStringLiteral("KAYITNO"), *key);
        NewRowStamp::apply(h, kInvoiceTable, context, amounts);
    } else {
        h = NewRowStamp::startRow(uow, kInvoiceTable, context, amounts);
    }
    h.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(today));
    h.set(QStringLiteral("FATURATARIHI"), dayStart(today));
    h.set(QStringLiteral("FATURADURUMU"), kNewInvoice);
    h.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);

    // An empty default type falls back to a sales invoice; a preset kind may still override it
    // below.
    QString type = settings.defaultType;
    if (type.isEmpty())
        type = kSalesInvoice;

    h.set(QStringLiteral("ISTENENKARORANI"), preset.profitRate);
    h.set(QStringLiteral("ISTENENISKONTOORANI"), preset.discount);
    // Account columns are filled only when the preset names an account, and the due date only when
    // the preset also has a day count: 30 days from 1 March gives 31 March.
    if (preset.hasAccount()) {
        setText(h, QStringLiteral("CARIKOD"), preset.account.trimmed());
        setText(h, QStringLiteral("CARIUNVAN"), preset.title);
        setText(h, QStringLiteral("CARIADRES"), preset.address);
        setText(h, QStringLiteral("VDAIRESI"), preset.taxOffice);
        setText(h, QStringLiteral("VNO"), preset.taxNumber);
        setText(h, QStringLiteral("SATISTEMSILCISI"), preset.representative);
        setText(h, QStringLiteral("ODEMESEKLI"), preset.paymentForm);
        if (preset.dueDays)
            h.set(QStringLiteral("VADETARIHI"), dayStart(today.addDays(*preset.dueDays)));
    }
    // Stored as the single letter "E" or "H".
    h.set(QStringLiteral("IRSALIYEOLUSTUR"), settings.waybillByDefault ? QStringLiteral("E") : QStringLiteral("H"));
    out.manualDueDate = settings.manualDueDate;
    if (!settings.defaultGroup.isEmpty())
        setText(h, QStringLiteral("FOZELGRUBU"), settings.defaultGroup);
    if (!settings.defaultSpecialCode.isEmpty())
        setText(h, QStringLiteral("OZELKOD"), settings.defaultSpecialCode);
    h.set(QStringLiteral("KDVORANI"), settings.defaultVatRate);
    h.set(QStringLiteral("ISKONTOORANI"), settings.defaultDiscountRate);
    // A recognised payment text on the preset's card wins over the screen's default kind. With no
    // account or an unrecognised text the default applies, and an empty result leaves ACIKKAPALI
    // unset.
    const std::optional<QString> cardKind = preset.hasAccount() ? paymentKindFromCard(preset.paymentKindText) : std::nullopt;
    const QString kind = cardKind ? *cardKind : settings.defaultPaymentKind;
    if (!kind.isEmpty())
        setText(h, QStringLiteral("ACIKKAPALI"), kind);

    // The preset kind of the account card decides the type and the price level; otherwise the
    // level follows the default type, so that a purchase type never starts at sales prices.
    switch (preset.kind) {
    case PresetKind::Sales:
        type = kSalesInvoice;
        out.priceLevel = kSalesPriceLevel;
        break;
    case PresetKind::Purchase:
        type = kPurchaseInvoice;
        out.priceLevel = kPurchasePriceLevel;
        break;
    // An expense preset keeps sales prices, whereas an expense type reached through
    // priceLevelForType under PresetKind::None gets purchase prices.
    case PresetKind::Expense:
        type = kExpenseInvoice;
        out.priceLevel = kSalesPriceLevel;
        break;
    case PresetKind::None:
        out.priceLevel = priceLevelForType(type);
        break;
    }
    // The type is final only after the switch, and the proposed number depends on it, so the
    // number is computed here.
    setText(h, QStringLiteral("FATURATURU"), type);
    h.set(QStringLiteral("FATURANO"), proposeInvoiceNumber(uow, context.companyCode, type, settings.numberOffset));

    // The header is written immediately, so a new invoice exists in FATURA before any line is
    // entered.
    insertRow(uow, kInvoiceTable, h);
    out.header = h;
    return out;
}

// ---- the account

AccountTerms AccountTerms::fromCard(const db::Row& card, const DocumentSettings& settings)
{
    AccountTerms t;
    t.code = card.text(u"CARIKOD");
    t.title = card.text(u"FIRMA_ADI");
    // The three address parts are joined with single spaces even when some are empty; fit later
    // cuts the result to the width of CARIADRES.
    t.address = card.text(u"ADRES") + QLatin1Char(' ') + card.text(u"ILCE") + QLatin1Char(' ') + card.text(u"IL");
    t.taxOffice = card.text(u"V_DAIRESI");
    t.taxNumber = card.text(u"V_NO");
    t.contact = card.text(u"ILGILI");
    t.customerType = card.text(u"MUSTERITIPI");
    t.creditLimit = card.number(u"KREDITUTARI");
    t.profitRate = card.number(u"KARORANI");
    t.ledgerCode = card.text(u"MUHASEBEKODU");
    t.paymentKindText = card.text(u"FKAPALIACIK");
    t.paymentForm = card.text(u"CHESAPTURU");
    t.currency = card.text(u"HESAPPARABIRIMI");
    t.salesPriceLevel = card.text(u"SATISFIYATITURU");
    t.purchasePriceLevel = card.text(u"ALISFIYATITURU");
    t.mobile = card.text(u"CEP_TEL");
    // A null VAT rate on the card means the screen's default rate, whereas a stored 0 stays 0.
    t.vatRate = card.isNull(u"KDVORANI") ? settings.defaultVatRate : card.number(u"KDVORANI");
    // Day counts are rounded to the nearest whole day, so 14.6 gives 15.
    t.dueDays = qRound(card.number(u"VADEGUNSAYISI"));
    t.discount = card.number(u"ISKONTOORANI");
    t.autoItem = card.text(u"OTOSTOKKODU");
    return t;
}

AccountTerms AccountTerms::forAccount(db::UnitOfWork& uow, const QString& company, const QString& code,
                                      const DocumentSettings& settings)
{
    // When several cards share the code within the company, the one with the lowest FIRMA_KODU is
    // used.
    if (const std::optional<db::Row> card = uow.first(
            QStringLiteral("select first 1 * from FIRMALAR where CARIKOD = ? and SIRKETKODU = ? order by FIRMA_KODU"),
            {code, company}))
        return fromCard(*card, settings);
    AccountTerms t;
    t.code = code;
    // Without a card the account has no VAT rate of its own: the invoice's default applies.
    t.vatRate = settings.defaultVatRate;
    return t;
}

void applyAccountColumns(RowValues& header, const AccountTerms& account, bool starting, const DocumentSettings& settings)
{
    // These columns are overwritten on every choice of account, even with empty card values; the
    // block below runs only while the invoice is starting.
    setText(header, QStringLiteral("CARIUNVAN"), account.title);
    setText(header, QStringLiteral("CARIKOD"), account.code);
    setText(header, QStringLiteral("CARIADRES"), account.address);
    setText(header, QStringLiteral("VDAIRESI"), account.taxOffice);
    setText(header, QStringLiteral("VNO"), account.taxNumber);
    // The card's contact fills both OZELKOD and SATISTEMSILCISI.
    setText(header, QStringLiteral("OZELKOD"), account.contact);
    setText(header, QStringLiteral("SATISTEMSILCISI"), account.contact);
    setText(header, QStringLiteral("ODEMESEKLI"), account.paymentForm);
    setText(header, QStringLiteral("MUHASEBEKODU"), account.ledgerCode);
    setText(header, QStringLiteral("DOVIZPARABIRIMI"), account.currency);
    if (starting) {
        // The column holds one letter: anything but "E" in the parameter means no waybill.
        header.set(QStringLiteral("IRSALIYEOLUSTUR"),
                   settings.waybillOnAccountChoice == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("H"));
        header.set(QStringLiteral("KDVORANI"), account.vatRate);
        header.set(QStringLiteral("ISTENENKARORANI"), account.profitRate);
        header.set(QStringLiteral("ISTENENISKONTOORANI"), account.discount);
        // An unrecognised payment text leaves the current ACIKKAPALI untouched.
        if (const std::optional<QString> kind = paymentKindFromCard(account.paymentKindText))
            header.set(QStringLiteral("ACIKKAPALI"), *kind);
    }
}

AccountApplied applyAccountToHeader(RowValues& header, const AccountTerms& account, bool starting, PresetKind presetKind,
                                    const DocumentSettings& settings, const QString& currentPriceLevel, const QDate& today)
{
    applyAccountColumns(header, account, starting, settings);
    AccountApplied applied;
    applied.priceLevel = currentPriceLevel;
    // Type, price level and due date follow the account only on a new invoice whose preset kind
    // has not fixed them; otherwise the caller's price level comes back unchanged.
    if (header.text(QStringLiteral("FATURADURUMU")) != kNewInvoice || presetKind != PresetKind::None)
        return applied;

    const QString customerType = account.customerType.trimmed();
    QString type;
    if (customerType == QLatin1String("ALICI")) {
        type = kSalesInvoice;
        // An empty level on the card falls back to the kind's standard level; a filled one is used
        // trimmed.
        applied.priceLevel = account.salesPriceLevel.trimmed().isEmpty() ? kSalesPriceLevel : account.salesPriceLevel.trimmed();
    } else if (customerType == QStringLiteral("SATICI")) {
        type = kPurchaseInvoice;
        applied.priceLevel =
            account.purchasePriceLevel.trimmed().isEmpty() ? kPurchasePriceLevel : account.purchasePriceLevel.trimmed();
    } else if (customerType == QStringLiteral("GİDER")) {
        type = kExpenseInvoice;
        applied.priceLevel = priceLevelForType(kExpenseInvoice);
    }
    if (!type.isEmpty()) {
        // typeChanged tells the caller that the type moved, for example from a sales to a purchase
        // invoice when a supplier card is chosen.
        applied.typeChanged = header.text(QStringLiteral("FATURATURU")) != type;
        header.set(QStringLiteral("FATURATURU"), type);
    }
    // Set even when the card has no day count: dueDays is then 0 and the due date is today.
    header.set(QStringLiteral("VADETARIHI"), dayStart(today.addDays(account.dueDays)));
    return applied;
}

// ---- the account's balance

QString ScreenBalance::side() const { return accounts::balanceSideWord(balance); }

QStringList ScreenBalance::panels() const
{
    // The balance is shown without its sign; the side word carries the direction.
    const QString mask = QStringLiteral("#,###.00");
    return {QStringLiteral("C.Kodu: ") + account,
            QStringLiteral("T.Borc: ") + formatSum(debit, mask),
            QStringLiteral("T.Alacak: ") + formatSum(credit, mask),
            QStringLiteral("Bakiye: ") + formatSum(std::abs(balance), mask),
            side(),
            QStringLiteral("K.Sayısı: ") + QString::number(rows)};
}

ScreenBalance invoiceAccountBalance(db::UnitOfWork& uow, const QString& company, const QString& account,
                                           const QString& currency)
{
    ScreenBalance b;
    b.account = account;
    // A blank account returns zero totals without running a query.
    if (account.trimmed().isEmpty())
        return b;
    // An empty currency is read as "TL", so only that currency's movements are summed.
    const QString cur = currency.trimmed().isEmpty() ? QStringLiteral("TL") : currency.trimmed();
    const std::optional<db::Row> r = uow.first(
        QStringLiteral("select sum(BORC), sum(ALACAK), count(*) from CARI_HAREKET where CARIKOD = ? and SIRKETKODU = ? "
                       "and PARABIRIMI = ?"),
        {account, company, cur});
    // An aggregate query without GROUP BY returns exactly one row, so r holds a value here.
    b.debit = db::variantNumber(r->at(0));
    b.credit = db::variantNumber(r->at(1));
    // Rounded to the kuruş, so that a sum's binary residue never reads as a debt.
    b.balance = roundMoney(b.debit - b.credit);
    b.rows = r->at(2).toLongLong();
    return b;
}

// ---- duplicate checks

bool enteredBefore(db::UnitOfWork& uow, const QString& company, const RowValues& header)
{
    // Number, date and account must all be filled before the check can run; if any is missing, the
    // check is refused.
    const QDate date = dayOf(header, QStringLiteral("FATURATARIHI"));
    if (isBlank(header, QStringLiteral("FATURANO")) || !date.isValid() || isBlank(header, QStringLiteral("CARIKOD")))
        throw Refusal(invoicetexts::kNumberDateAccountFirst);
    QVariantList params{header.text(QStringLiteral("FATURANO")), company, header.text(QStringLiteral("CARIKOD"))};
    // The query looks for the same number, company and account on the same calendar day, excluding
    // this invoice by its key.
    params << dayRange(date) << keyOf(header);
    return uow.first(QStringLiteral("select first 1 1 from FATURA where FATURANO = ? and SIRKETKODU = ? and CARIKOD = ? "
                                    "and FATURATARIHI >= ? and FATURATARIHI < ? and KAYITNO <> ?"),
                     params)
        .has_value();
}

void requireNumberUnused(db::UnitOfWork& uow, const QString& company, const RowValues& header)
{
    // A blank number is not checked. Only sales invoices are searched, whatever this invoice's own
    // type.
    if (isBlank(header, QStringLiteral("FATURANO")))
        return;
    if (uow.first(QStringLiteral("select first 1 1 from FATURA where FATURANO = ? and SIRKETKODU = ? and FATURATURU = ? "
                                 "and KAYITNO <> ?"),
                  {header.text(QStringLiteral("FATURANO")), company, kSalesInvoice, keyOf(header)}))
        throw Refusal(invoicetexts::kNumberUsed);
}

// ---- the overdue-balance block

std::optional<QString> checkOverdueBalance(db::UnitOfWork& uow, const QString& company, const RowValues& header,
                                           const DocumentSettings& settings, const ScreenBalance& balance,
                                           const QDate& today)
{
    // Skipped unless the block is on, the invoice is new and the balance is above zero.
    if (!settings.overdueBlock || header.text(QStringLiteral("FATURADURUMU")) != kNewInvoice ||
        !(balance.balance > 0))
        return std::nullopt;
    const QString account = header.text(QStringLiteral("CARIKOD"));
    const QDate own = dayOf(header, QStringLiteral("FATURATARIHI"));

    // The account's invoice dates, the new invoice's own date (as the screen shows it) among
    // them; D is the one before the newest.
    std::vector<QDate> dates;
    // At most the two latest other invoices are fetched, because only the second-newest date
    // overall is needed.
    uow.forEach(QStringLiteral("select first 2 FATURATARIHI from FATURA where CARIKOD = ? and SIRKETKODU = ? and KAYITNO <> ? "
                               "and FATURATARIHI is not null order by FATURATARIHI desc"),
                {account, company, keyOf(header)}, [&](const db::Row& r) { dates.push_back(r.date(u"FATURATARIHI")); });
    if (own.isValid())
        dates.push_back(own);
    if (dates.empty())
        return std::nullopt;
    std::sort(dates.begin(), dates.end(), std::greater<>());
    // Other invoices dated 10 and 1 March plus this one dated 15 March sort to 15, 10, 1, so d is
    // 10 March. With a single date, that one is used.
    const QDate d = dates.size() > 1 ? dates[1] : dates[0];

    const int allowedDays = settings.overdueDays;
    // With 30 allowed days and d on 10 March, the limit is 9 April, so a today of 10 April or
    // later goes on to the block.
    if (!(today > d.addDays(allowedDays)))
        return std::nullopt; // the earlier invoice is not overdue yet

    const QString message = QStringLiteral("En Son ") + formatDate(d) + QStringLiteral(" Tarihinde Kesilen Faturadan Dolayı Bakiye (") +
                            formatNumber(balance.balance, QStringLiteral("#,###.00")) +
                            QStringLiteral(" ) Göründüğünden Çıkış İşlemi Yapamazsınız");
    // In warn-only mode the message goes back for the caller to show; otherwise the same text
    // refuses the action.
    if (settings.overdueWarnOnly)
        return message;
    throw Refusal(message);
}

// ---- the waybill choice and the reserved explanation

void checkWaybillChoice(db::UnitOfWork& uow, const QString& company, const RowValues& header)
{
    // The invoice's own waybill number and date must be filled before the search.
    const QDate date = dayOf(header, QStringLiteral("IRSALIYETARIHI"));
    if (isBlank(header, QStringLiteral("IRSALIYEO")) || !date.isValid())
        throw Refusal(invoicetexts::kWaybillNumberFirst);
    QVariantList params{header.text(QStringLiteral("IRSALIYEO")), company, header.text(QStringLiteral("CARIKOD"))};
    // A waybill matching number, company, account and day is refused unless it is linked to this
    // invoice by both key and link kind; "is distinct from" makes a null link count as a different
    // one.
    params << dayRange(date) << keyOf(header) << kInvoiceLink;
    // The waybill this invoice wrote at an earlier posting is replaced by the next one.
    if (uow.first(QStringLiteral("select first 1 1 from IRSALIYE where IRSALIYEO = ? and SIRKETKODU = ? and CARIKOD = ? "
                                 "and IRSALIYETARIHI >= ? and IRSALIYETARIHI < ? "
                                 "and (EVRAKKAYITNO is distinct from ? or EVRAKCINSI is distinct from ?)"),
                  params))
        throw Refusal(invoicetexts::kWaybillExists);
}

void checkExplanationChange(const QString& stored, const QString& typed)
{
    // Both texts are trimmed. Typing the reserved text in or removing it is refused, while edits
    // between other texts pass.
    const bool wasCollective = stored.trimmed() == kCollectiveWaybill;
    const bool isCollective = typed.trimmed() == kCollectiveWaybill;
    if (wasCollective != isCollective)
        throw Refusal(invoicetexts::kCollectiveTextReserved);
}

// ---- the header's own writes

void storeHeaderChanges(db::UnitOfWork& uow, const SignInContext& context, RowValues changed, const QDate& today)
{
    // changed comes by value, so removing SIRKETKODU and stamping the user do not alter the
    // caller's copy.
    const qint64 key = keyOf(changed);
    const std::optional<db::Row> stored =
        uow.first(QStringLiteral("select ACIKLAMA, FATURANO, FATURATARIHI, CARIKOD from FATURA where KAYITNO = ? and SIRKETKODU = ?"),
                  {key, context.companyCode});
    if (!stored)
        throw Refusal(kNotFound);
    // The explanation is checked only when the change carries it; the collective link check always
    // runs against the stored number, date and account.
    if (changed.contains(QStringLiteral("ACIKLAMA")))
        checkExplanationChange(stored->text(u"ACIKLAMA"), changed.text(QStringLiteral("ACIKLAMA")));
    checkCollectiveLink(RowValues(*stored), changed);
    changed.remove(QStringLiteral("SIRKETKODU")); // an invoice never moves to another company
    changed.set(QStringLiteral("KULLANICI"), context.userName);
    changed.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(today));
    updateRow(uow, kInvoiceTable, changed);
}

void markAsPosted(db::UnitOfWork& uow, const SignInContext& context, const ActionFlags& flags, qint64 key, const QDate& today)
{
    // Both the save right and the Special2 right are needed.
    flags.requireAll({Action::Save, Action::Special2});
    const std::optional<db::Row> stored = uow.first(
        QStringLiteral("select FATURADURUMU from FATURA where KAYITNO = ? and SIRKETKODU = ?"), {key, context.companyCode});
    if (!stored)
        throw Refusal(kNotFound);
    if (stored->text(u"FATURADURUMU") == kCancelled)
        throw Refusal(QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız "));
    // Only the state, the user and the change date are written; no other column of the header is
    // touched.
    uow.execute(QStringLiteral("update FATURA set FATURADURUMU = ?, KULLANICI = ?, DEGISTIRMETARIHI = ? "
                               "where KAYITNO = ? and SIRKETKODU = ?"),
                {kPostedInvoice, context.userName, dayStart(today), key, context.companyCode});
}

// ---- moving through the invoices

std::optional<qint64> invoiceKeyAt(db::UnitOfWork& uow, const InvoiceListFilter& filter, Move move, qint64 current)
{
    // where ends in conditions, so Next and Previous can append "and KAYITNO ..." after it.
    auto [where, params] = listWhere(filter);
    QString sql = QStringLiteral("select first 1 KAYITNO from FATURA") + where;
    // Ordering is by key, not by date or number, so moving follows key order within the filter.
    switch (move) {
    case Move::First:
        sql += QStringLiteral(" order by KAYITNO");
        break;
    case Move::Last:
        sql += QStringLiteral(" order by KAYITNO desc");
        break;
    case Move::Next:
        sql += QStringLiteral(" and KAYITNO > ? order by KAYITNO");
        params << current;
        break;
    case Move::Previous:
        sql += QStringLiteral(" and KAYITNO < ? order by KAYITNO desc");
        params << current;
        break;
    }
    const QVariant key = uow.scalar(sql, params);
    // A null scalar means there is no row in that direction, for example Next from the last
    // invoice.
    if (key.isNull())
        return std::nullopt;
    return key.toLongLong();
}

qint64 invoiceCount(db::UnitOfWork& uow, const InvoiceListFilter& filter)
{
    const auto [where, params] = listWhere(filter);
    return uow.scalar(QStringLiteral("select count(*) from FATURA") + where, params).toLongLong();
}

// Exposed so that other lists filter the same way as navigation and counting.
std::pair<QString, QVariantList> documentListWhere(const InvoiceListFilter& filter) { return listWhere(filter); }

std::pair<QString, QVariantList> invoiceListQuery(const InvoiceListFilter& filter)
{
    const auto [where, params] = listWhere(filter);
    return {QStringLiteral("select * from FATURA") + where, params};
}

std::optional<RowValues> readInvoiceHeader(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    if (const std::optional<db::Row> r =
            uow.first(QStringLiteral("select * from FATURA where KAYITNO = ? and SIRKETKODU = ?"), {key, company}))
        return RowValues(*r);
    return std::nullopt;
}

std::vector<RowValues> readInvoiceLines(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    std::vector<RowValues> lines;
    // Lines come back in key order.
    uow.forEach(QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? order by KAYITNO"),
                {key, company}, [&](const db::Row& r) { lines.emplace_back(r); });
    return lines;
}

} // namespace prg::documents
