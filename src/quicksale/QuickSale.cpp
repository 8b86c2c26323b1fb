/*
 * Holds the counter sale's rules on top of the invoice's. They cover the screen's settings and
 * default parameter rows, a new sale's header (inserted at once), line pricing and scanned lines,
 * print requests, and bulk line edits given as a line filter paired with a change. QuickSaleSave
 * keeps the sign-in context, settings, rights and messages, and builds an InvoicePosting on
 * whichever unit of work a command passes. ask runs with no unit of work open and must come before
 * post, which runs in the command's one. post and cancel lock and read the stored header, then
 * refuse a row whose trimmed ACIKLAMA is not the counter-sale mark.
 */
#include "quicksale/QuickSale.h"

#include "documents/DocumentCalc.h"
#include "documents/InvoiceSave.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"

namespace prg::quicksale {

using namespace documents;

namespace {

const QString kHeaderTable = QStringLiteral("FATURA");
// Parameter rows are read and written under this company code rather than the signed-in one.
const QString kSystemCompany = QStringLiteral("SISTEM");
// SERINOLAR.EVRAKTURU of serial numbers recorded on an invoice.
const QString kSerialsOfInvoice = QStringLiteral("FATURA");

// Midnight at the start of the day in local time; date columns are stored with that time.
QDateTime dayStart(const QDate& d) { return d.startOfDay(); }

qint64 keyOf(const RowValues& header) { return header.value(QStringLiteral("KAYITNO")).toLongLong(); }

// The default parameter rows: name, value, and the ACIKLAMA of the product buttons.
struct DefaultParameter {
    // Plain UTF-8 literals keep the table constexpr; writeDefaultQuickSaleParameters converts each
    // with QString::fromUtf8.
    const char* name;
    const char* value;
    const char* description;
};
// There are 28 rows, numbered 01 to 28 as their names show. Rows 18 to 27 are the product buttons;
// their description is the caption productButtons reads back.
constexpr DefaultParameter kDefaults[] = {
    {"01-Max iskonto orani", "100", ""},
    {"02-Kdv Oranı", "18", ""},
    {"03-iskonto orani", "0", ""},
    {"04-Acik-kapali", "Kapalı", ""},
    {"05-fatura türü", "SATIŞ FATURASI", ""},
    {"06-Kdvsız satiş durumu", "H", ""},
    {"07-Otomatik Cari Kod", "", ""},
    {"08-Fatura Aramayı Göster", "E", ""},
    {"09-farura dizaynı", "fatura.frf", ""},
    {"10-kaydet ve otomatik yeni kay", "E", ""},
    {"11-Cari kod aramayı göster", "E", ""},
    {"12-Stok Kodu Boş Uyarısı", "E", ""},
    {"13-ParaÜstü Hesapla", "E", ""},
    {"14-Aynı Üründe Miktar Artır", "H", ""},
    {"15-Kdvlı satışta Oto.Kdv %", "18", ""},
    {"16-Fiyat Değiştiremesin", "H", ""},
    {"17-Hızlı Ürün Girme Ac", "H", ""},
    {"18-Hızlı Stok1", "", "Stok1"},
    {"19-Hızlı Stok2", "", "Stok2"},
    {"20-Hızlı Stok3", "", "Stok3"},
    {"21-Hızlı Stok4", "", "Stok4"},
    {"22-Hızlı Stok5", "", "Stok5"},
    {"23-Hızlı Stok6", "", "Stok6"},
    {"24-Hızlı Stok7", "", "Stok7"},
    {"25-Hızlı Stok8", "", "Stok8"},
    {"26-Hızlı Stok9", "", "Stok9"},
    {"27-Hızlı Stok10", "", "Stok10"},
    {"28-Tutar Formatı", "#,##0.00", ""},
};
// The first product button is parameter 18; with kButtons at 10, the buttons run from 18 to 27.
constexpr int kFirstButton = 18;
constexpr int kButtons = 10;

} // namespace

// ---------------------------------------------------------------- settings

DocumentSettings quickSaleSettings(const ScreenParameters& parameters) { return quickSaleSettingsMap().read(parameters); }

std::vector<ProductButton> productButtons(const ScreenParameters& parameters)
{
    std::vector<ProductButton> out;
    // Always yields ten entries, one per position, including those with an empty code.
    for (int i = 0; i < kButtons; ++i) {
        const int position = kFirstButton + i;
        const QString code = parameters.rawValue(position).trimmed();
        QString caption = parameters.description(position).trimmed();
        // A blank caption becomes "Stok" plus the button's 1-based number, so i = 2 gives "Stok3".
        if (caption.isEmpty())
            caption = QStringLiteral("Stok%1").arg(i + 1);
        out.push_back({code, caption});
    }
    return out;
}

bool quickSaleParametersExist(db::UnitOfWork& uow)
{
    // A single row for the shared company and this screen name counts as existing.
    return uow.first(QStringLiteral("select first 1 KAYITNO from FORMPAREMETRELERI where SIRKETKODU = ? and FORMADI = ?"),
                     {kSystemCompany, quickSaleSettingsMap().layout.screenName})
        .has_value();
}

void writeDefaultQuickSaleParameters(db::UnitOfWork& uow, const ActionFlags& flags)
{
    // The rows are the whole installation's (company "SISTEM"): only special right 2 replaces them.
    flags.require(Action::Special2);
    const QString screen = quickSaleSettingsMap().layout.screenName;
    // Deleting first makes the write a replacement, so the screen never holds two rows per
    // parameter.
    uow.execute(QStringLiteral("delete from FORMPAREMETRELERI where SIRKETKODU = ? and FORMADI = ?"), {kSystemCompany, screen});
    // Keys in the rows' order: the n-th row by key is parameter n.
    const qint64 first = uow.reserveKeys(QStringLiteral("AUTOINCFORMPARAMETRELERI"), int(std::size(kDefaults)));
    qint64 key = first;
    for (const DefaultParameter& d : kDefaults) {
        RowValues row(QStringLiteral("FORMPAREMETRELERI"));
        row.set(QStringLiteral("KAYITNO"), key++);
        row.set(QStringLiteral("SIRKETKODU"), kSystemCompany);
        row.set(QStringLiteral("FORMADI"), screen);
        row.set(QStringLiteral("PARAMETREADI"), QString::fromUtf8(d.name));
        row.set(QStringLiteral("PARAMETREDEGERI"), QString::fromUtf8(d.value));
        row.set(QStringLiteral("ACIKLAMA"), QString::fromUtf8(d.description));
        insertRow(uow, QStringLiteral("FORMPAREMETRELERI"), row);
    }
}

// ---------------------------------------------------------------- a new sale

void applyCustomer(RowValues& h, const AccountTerms& c, bool noVat, const QDate& today)
{
    h.set(QStringLiteral("CARIUNVAN"), c.title);
    h.set(QStringLiteral("CARIKOD"), c.code.trimmed());
    h.set(QStringLiteral("CARIADRES"), c.address);
    h.set(QStringLiteral("VDAIRESI"), c.taxOffice);
    h.set(QStringLiteral("VNO"), c.taxNumber);
    h.set(QStringLiteral("SATISTEMSILCISI"), c.contact);
    h.set(QStringLiteral("ODEMESEKLI"), c.paymentForm);
    h.set(QStringLiteral("MUHASEBEKODU"), c.ledgerCode);
    // A blank currency on the card becomes "TL".
    h.set(QStringLiteral("DOVIZPARABIRIMI"), c.currency.trimmed().isEmpty() ? QStringLiteral("TL") : c.currency);
    // With noVat the rate is 0, whatever the card says.
    h.set(QStringLiteral("KDVORANI"), noVat ? 0.0 : c.vatRate);
    // Zero profit or discount rates leave whatever the header already holds.
    if (c.profitRate != 0)
        h.set(QStringLiteral("ISTENENKARORANI"), c.profitRate);
    if (c.discount != 0)
        h.set(QStringLiteral("ISTENENISKONTOORANI"), c.discount);
    // The comparison is trimmed and upper-cased, so " acik " matches "ACIK". Any other text leaves
    // ACIKKAPALI as it was; on a new sale that is the cash value startQuickSale set.
    const QString cardKind = c.paymentKindText.trimmed().toUpper();
    if (cardKind == QLatin1String("KAPALI"))
        h.set(QStringLiteral("ACIKKAPALI"), kPaidCash);
    else if (cardKind == QLatin1String("ACIK"))
        h.set(QStringLiteral("ACIKKAPALI"), kOnAccount);
    h.set(QStringLiteral("FATURATURU"), kSalesInvoice);
    // The due date is today plus the card's dueDays, at midnight; dueDays 30 gives thirty days
    // after today.
    h.set(QStringLiteral("VADETARIHI"), dayStart(today.addDays(c.dueDays)));
    h.fitTexts(kHeaderTable);
}

RowValues startQuickSale(db::UnitOfWork& uow, const SignInContext& context, const DocumentSettings& settings,
                         const std::optional<AccountTerms>& customer, bool noVat, const QDate& today, qint64 key)
{
    RowValues h;
    h.set(QStringLiteral("KAYITNO"), key);
    // The stamp runs first, so the sets below win over anything it writes for the same columns.
    NewRowStamp::apply(h, kHeaderTable, context,
                       {QStringLiteral("ISTENENKARORANI"), QStringLiteral("ISTENENISKONTOORANI"), QStringLiteral("ISKONTO1"),
                        QStringLiteral("ISKONTO2"), QStringLiteral("ISKONTOTUTARI"), QStringLiteral("MALZEMETUTARI"),
                        QStringLiteral("GENELTOPLAM"), QStringLiteral("DOVIZLITURAR")});
    h.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(today));
    h.set(QStringLiteral("FATURATARIHI"), dayStart(today));
    h.set(QStringLiteral("FATURADURUMU"), kNewInvoice);
    h.set(QStringLiteral("FATURATURU"), kSalesInvoice);
    h.set(QStringLiteral("FATURANO"), proposeInvoiceNumber(uow, context.companyCode, kSalesInvoice, 0));
    h.set(QStringLiteral("ACIKLAMA"), kQuickSaleMark);
    h.set(QStringLiteral("ACIKKAPALI"), kPaidCash);
    h.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
    h.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
    h.set(QStringLiteral("ISKONTOORANI"), settings.defaultDiscountRate);
    h.set(QStringLiteral("DOVIZPARABIRIMI"), QStringLiteral("TL"));
    // Either the caller's noVat or the setting's noVat forces a rate of 0; otherwise parameter 2's
    // rate is used.
    h.set(QStringLiteral("KDVORANI"), noVat || settings.noVat ? 0.0 : settings.defaultVatRate);
    // The customer is applied only with a non-blank code. It may overwrite the currency, VAT rate
    // and ACIKKAPALI set above.
    if (customer && !customer->code.trimmed().isEmpty()) {
        applyCustomer(h, *customer, noVat || settings.noVat, today);
        // A new sale is a cash sale unless the customer's card says otherwise; its type and
        // explanation are the counter sale's own.
        h.set(QStringLiteral("FATURATURU"), kSalesInvoice);
    }
    h.fitTexts(kHeaderTable);
    // The header is stored at once, so a sale that is never saved has to be removed through
    // QuickSaleSave::abandon.
    insertRow(uow, kHeaderTable, h);
    return h;
}

// ---------------------------------------------------------------- lines

LinePricing counterPricing(const DocumentSettings& settings, double customerDiscount, bool noVat, double usdRate, double euroRate)
{
    LinePricing p;
    // The counter always uses the sales price level; noVat is the OR of the argument and the
    // setting.
    p.priceLevel = kSalesPriceLevel;
    p.accountDiscount = customerDiscount;
    p.zeroVatItemRate = settings.zeroVatItemRate;
    p.noVat = noVat || settings.noVat;
    p.usdRate = usdRate;
    p.euroRate = euroRate;
    return p;
}

RowValues scannedLine(const db::Row& item, double quantity, const LinePricing& pricing)
{
    RowValues line;
    applyItemToLine(line, item, pricing);
    line.set(QStringLiteral("BARKODKODU"), item.value(u"BARKODKODU"));
    // A quantity of 0 or below becomes 1.
    line.set(QStringLiteral("MIKTAR"), quantity > 0 ? quantity : 1.0);
    return line;
}

std::optional<db::Row> findTypedItem(db::UnitOfWork& uow, const QString& company, const QString& code)
{
    // A match by item code wins; the barcode search runs only when the code finds nothing.
    if (std::optional<db::Row> item = findItemByCode(uow, company, code))
        return item;
    return findItemByBarcode(uow, company, code);
}

double scanQuantity(const QString& text)
{
    const std::optional<double> n = parseNumber(text.trimmed());
    // Text that does not parse, is 0 or is negative gives 1.
    return n && *n > 0 ? *n : 1.0;
}

// A paid amount of exactly 0 means nothing has been typed yet. Otherwise the change is rounded and
// may be negative: paid 100 on 87.35 gives 12.65, paid 50 gives -37.35.
double changeDue(double paid, double grandTotal) { return paid == 0 ? 0.0 : roundMoney(paid - grandTotal); }

PrintRequest quickSalePrintRequest(QuickSalePrint command, const DocumentSettings& settings)
{
    PrintRequest r;
    // Balance and VAT rates are on for every command; only the template differs.
    r.options.withBalance = true;
    r.options.withVatRates = true;
    r.options.priceFormat = settings.priceFormat;
    switch (command) {
    case QuickSalePrint::Receipt:
        // A blank parameter 9 falls back to "fatura.frf".
        r.templateName = settings.printTemplate.trimmed().isEmpty() ? QStringLiteral("fatura.frf") : settings.printTemplate;
        break;
    case QuickSalePrint::DesignA5:
        r.templateName = QStringLiteral("fatura3.frf");
        break;
    case QuickSalePrint::DesignA4:
        r.templateName = QStringLiteral("fatura2.frf");
        break;
    case QuickSalePrint::SecondDesign:
        r.templateName = QStringLiteral("fatura4.frf");
        break;
    }
    return r;
}

// ---------------------------------------------------------------- bulk line edits

QString bulkEditCaption(BulkEdit edit)
{
    switch (edit) {
    case BulkEdit::RaisePrices:
        return QStringLiteral("Fiyatları % Olarak Artır");
    case BulkEdit::Discount:
        return QStringLiteral("İskonto Uygula");
    case BulkEdit::DiscountByBrand:
        return QStringLiteral("Markaya Göre İskonto Uygula");
    case BulkEdit::DiscountByGroup:
        return QStringLiteral("Grup Koduna Göre İskonto Uygula");
    case BulkEdit::DiscountByBrandAndGroup:
        return QStringLiteral("Marka ve Grup Koduna Göre İskonto Uygula");
    case BulkEdit::UsdRate:
        return QStringLiteral("USD Kuru Uygula");
    case BulkEdit::EuroRate:
        return QStringLiteral("Euro Kuru Uygula");
    case BulkEdit::Vat:
        return QStringLiteral("Kdv Uygula");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

namespace {

const QString kBrand = QStringLiteral("MARKA");
const QString kGroup = QStringLiteral("GRUPKODU");
const QString kRateTitle = QStringLiteral(" O R A N  ");

} // namespace

BulkEditQuestion bulkEditQuestion(BulkEdit edit, const RowValues& current)
{
    // Brand and group come from the current line as stored, untrimmed, and only the prompt uses
    // them.
    const QString brand = current.text(kBrand);
    const QString group = current.text(kGroup);
    const QString discount = QStringLiteral(" Hareketlerde Uygulanacak İskonto Oranını Giriniz");
    switch (edit) {
    case BulkEdit::RaisePrices:
        return {QStringLiteral("Tüm Hareketlerde Uygulanacak Kar Oranını Giriniz"), kRateTitle, QStringLiteral("0")};
    case BulkEdit::Discount:
        return {QStringLiteral("Tüm") + discount, kRateTitle, QStringLiteral("0")};
    case BulkEdit::DiscountByBrand:
        return {brand + QStringLiteral(" Markalı") + discount, kRateTitle, QStringLiteral("0")};
    case BulkEdit::DiscountByGroup:
        return {group + QStringLiteral(" Grup Kodlu") + discount, kRateTitle, QStringLiteral("0")};
    case BulkEdit::DiscountByBrandAndGroup:
        return {brand + QStringLiteral(" Marka ile ") + group + QStringLiteral(" Grup Kodlu") + discount, kRateTitle, QStringLiteral("0")};
    case BulkEdit::UsdRate:
        // Rate questions default to "1" because bulkLineEdit refuses a rate of 0 or below.
        return {QStringLiteral("Tüm Hareketlerde Uygulanacak Dolar Kuru Giriniz"), QStringLiteral(" K U R  "), QStringLiteral("1")};
    case BulkEdit::EuroRate:
        return {QStringLiteral("Tüm Hareketlerde Uygulanacak Euro Kuru Giriniz"), QStringLiteral(" K U R  "), QStringLiteral("1")};
    case BulkEdit::Vat:
        return {QStringLiteral("Tüm Hareketlerde Uygulanacak KDV Oranı Giriniz"), QStringLiteral(" K D V  "), QStringLiteral("0")};
    }
    return {};
}

std::optional<LineEdit> bulkLineEdit(BulkEdit edit, const QString& answer, const RowValues& current, const DocumentSettings& settings)
{
    // An empty answer is 0; text that is no number changes nothing.
    const std::optional<double> typed = answer.trimmed().isEmpty() ? std::optional<double>(0.0) : parseNumber(answer);
    if (!typed)
        return std::nullopt;
    const double value = *typed;
    const auto all = [](const RowValues&) { return true; };
    const auto sameText = [](const QString& column, const RowValues& current) {
        // The current line's value is captured once, trimmed, so later changes to that line don't
        // move the filter. Both sides are trimmed before comparing.
        return [column, text = current.text(column).trimmed()](const RowValues& l) { return l.text(column).trimmed() == text; };
    };
    const auto setValue = [](const QString& column, double v) { return [column, v](RowValues& l) { l.set(column, v); }; };
    const bool discount = edit == BulkEdit::Discount || edit == BulkEdit::DiscountByBrand || edit == BulkEdit::DiscountByGroup
                          || edit == BulkEdit::DiscountByBrandAndGroup;
    // Only the four discount edits are capped, and only when the setting is present. The check is
    // strict: with a maximum of 20, an answer of 25 is refused and 20 is allowed.
    if (discount && settings.maxDiscountRate && value > *settings.maxDiscountRate)
        throw Refusal(QStringLiteral("Tanımlanan Max. İskonto Oranından Fazla İsk. Yapamazsınız"));
    // Both checks throw before any LineEdit exists, so a refusal changes no line.
    if ((edit == BulkEdit::UsdRate || edit == BulkEdit::EuroRate) && value <= 0)
        throw Refusal(linetexts::kRateEmpty);
    const QString discountColumn = QStringLiteral("ISKONTOORANI");
    switch (edit) {
    case BulkEdit::RaisePrices:
        return LineEdit{all, [value](RowValues& l) {
                            // The amount is multiplied by (value + 100) / 100: 10 on 50 gives 55,
                            // and -10 on 50 gives 45. The raise has no cap.
                            l.set(QStringLiteral("TUTAR"), (value + 100) / 100 * l.number(QStringLiteral("TUTAR")));
                        }};
    case BulkEdit::Discount:
        return LineEdit{all, setValue(discountColumn, value)};
    case BulkEdit::DiscountByBrand:
        return LineEdit{sameText(kBrand, current), setValue(discountColumn, value)};
    case BulkEdit::DiscountByGroup:
        return LineEdit{sameText(kGroup, current), setValue(discountColumn, value)};
    case BulkEdit::DiscountByBrandAndGroup: {
        const auto brand = sameText(kBrand, current);
        const auto group = sameText(kGroup, current);
        return LineEdit{[brand, group](const RowValues& l) { return brand(l) && group(l); }, setValue(discountColumn, value)};
    }
    case BulkEdit::UsdRate:
    case BulkEdit::EuroRate: {
        // Lines are matched on the trimmed PARABIRIMI text "USD" or "EURO", so a line with any
        // other currency text keeps its rate.
        const QString currency = edit == BulkEdit::UsdRate ? QStringLiteral("USD") : QStringLiteral("EURO");
        return LineEdit{[currency](const RowValues& l) { return l.text(QStringLiteral("PARABIRIMI")).trimmed() == currency; },
                        setValue(QStringLiteral("DOVIZKURU"), value)};
    }
    case BulkEdit::Vat:
        return LineEdit{all, setValue(QStringLiteral("KDVORANI"), value)};
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

// ---------------------------------------------------------------- cancelling

bool confirmCancel(const ActionFlags& flags, Messages& messages)
{
    // The right is checked before the question, so the question comes only after the right has
    // been checked.
    flags.require(Action::Special2);
    return messages.ask(invoicetexts::kCancelQuestion);
}

std::optional<QString> lineOrderColumn(const QString& clicked, const QStringList& gridColumns)
{
    // The clicked title is trimmed and upper-cased, then matched case-sensitively, so gridColumns
    // must hold upper-case names.
    const QString c = clicked.trimmed().toUpper();
    if (c.isEmpty() || !gridColumns.contains(c))
        return std::nullopt;
    return c;
}

// ---------------------------------------------------------------- save, change, abandon

QuickSaleSave::QuickSaleSave(db::Database& db, const SignInContext& context, const DocumentSettings& settings,
                             const ActionFlags& flags, Messages& messages, QDate today)
    : m_db(db)
    , m_context(context)
    , m_settings(settings)
    , m_flags(flags)
    , m_messages(messages)
    , m_today(today)
{
}

InvoicePosting QuickSaleSave::posting(db::UnitOfWork& uow) const
{
    // Each call builds a posting bound to the given unit of work; none is kept between commands.
    return InvoicePosting(uow, m_context.companyCode, m_context.userName, m_settings, m_today);
}

bool QuickSaleSave::hasEarlierBank(qint64 key) const
{
    // ask runs with no unit of work open, so this look-up opens its own read-only one.
    db::UnitOfWork uow(m_db, db::UnitOfWork::Mode::ReadOnly);
    const std::optional<db::Row> r = uow.first(
        QStringLiteral("select first 1 BANKAKODU from BANKA where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
        {key, kInvoiceLink, m_context.companyCode});
    // Only a BANKA row for this sale's key, the invoice link kind and this company, with a
    // non-blank bank code, counts.
    return r && !r->text(u"BANKAKODU").trimmed().isEmpty();
}

bool QuickSaleSave::ask(const RowValues& header, const QuickSaleState& state)
{
    // Finishing a change needs the change right; any other save needs the save right.
    m_flags.require(state.finishingChange ? Action::Change : Action::Save);
    const QString kind = header.text(QStringLiteral("ACIKKAPALI"));
    if (!paymentKinds().contains(kind))
        throw Refusal(savetexts::kInvalidPaymentKind);
    if (!state.editing)
        throw Refusal(savetexts::kLocked);
    // A card sale needs the bank account the money goes into.
    if (kind == kCard && !state.bank && !hasEarlierBank(keyOf(header)))
        throw Refusal(texts::kCardNeedsBank);
    // Finishing a change asks nothing further; the first "Değiştir" already started it.
    if (state.finishingChange)
        return true;
    return m_messages.ask(savetexts::kSaveQuestion);
}

PostingResult QuickSaleSave::post(db::UnitOfWork& uow, const RowValues& header, const QuickSaleState& state)
{
    const QString& company = m_context.companyCode;
    const qint64 key = keyOf(header);
    m_flags.require(state.finishingChange ? Action::Change : Action::Save);
    InvoicePosting p = posting(uow);
    // The header is locked before any check, and a row without the counter-sale mark is refused,
    // even when the key names an ordinary invoice.
    const RowValues stored = p.lockAndRead(key);
    if (stored.text(QStringLiteral("ACIKLAMA")).trimmed() != kQuickSaleMark)
        throw Refusal(QStringLiteral("Fatura bulunamadı."));

    if (isBlank(header, QStringLiteral("FATURANO")))
        throw MissingField(savetexts::kNumberEmpty, QStringLiteral("FATURANO"));
    if (isBlank(header, QStringLiteral("CARIKOD")))
        throw MissingField(savetexts::kAccountEmpty, QStringLiteral("CARIKOD"));
    // Lines without an item are no part of the sale; a sale needs at least one line with one.
    std::optional<std::vector<RowValues>> lines = state.lines;
    const auto noItem = [](const RowValues& l) { return l.text(QStringLiteral("STOKKODU")).trimmed().isEmpty(); };
    // The state's lines are copied, so dropping itemless lines leaves the caller's state
    // untouched.
    if (lines)
        std::erase_if(*lines, noItem);
    // Lines held on the screen are judged as given. Otherwise the stored lines are asked for one
    // with a non-blank STOKKODU.
    const bool hasLines = lines ? !lines->empty()
                                : uow.first(QStringLiteral("select first 1 KAYITNO from FATURAHAREKETI where FATURAKAYITNO = ? "
                                                           "and SIRKETKODU = ? and STOKKODU is not null and trim(STOKKODU) <> ''"),
                                            {key, company})
                                      .has_value();
    if (!hasLines)
        throw Refusal(texts::kNoLines);
    // The unused-number check applies only while the stored sale is still new and the setting is
    // on.
    if (stored.text(QStringLiteral("FATURADURUMU")) == kNewInvoice && m_settings.checkDuplicateNumber)
        requireNumberUnused(uow, company, header);

    // Checked: from here on the sale is written (the posting refuses before it writes, too).
    if (!lines)
        uow.execute(QStringLiteral("delete from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? "
                                   "and (STOKKODU is null or trim(STOKKODU) = '')"),
                    {key, company});

    PostingOptions options;
    options.counterSale = true;
    options.bank = state.bank;
    // The screen's header is passed as a whole; the three sets below then override it, whatever
    // the screen holds.
    options.headerEdits = header;
    // The mark and the type are the counter sale's own, whatever the screen holds.
    options.headerEdits.set(QStringLiteral("ACIKLAMA"), kQuickSaleMark);
    options.headerEdits.set(QStringLiteral("FATURATURU"), kSalesInvoice);
    options.headerEdits.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
    options.lines = std::move(lines);
    return p.post(key, options);
}

void QuickSaleSave::beginChange(db::UnitOfWork& uow, qint64 key)
{
    m_flags.require(Action::Change);
    posting(uow).beginChange(key);
}

void QuickSaleSave::abandon(db::UnitOfWork& uow, qint64 key)
{
    InvoicePosting p = posting(uow);
    const RowValues header = p.lockAndRead(key);
    // Only a still-new sale may be abandoned; a saved one goes through cancel instead.
    if (header.text(QStringLiteral("FATURADURUMU")) != kNewInvoice)
        throw Refusal(invoicetexts::kOldInvoiceCancelHint);
    // The serial numbers recorded on the sale go with it.
    uow.execute(QStringLiteral("delete from SERINOLAR where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKTURU = ?"),
                {static_cast<double>(key), sqlQuote(m_context.companyCode), kSerialsOfInvoice});
    // The serial numbers are deleted before the posting removes the lines, derived rows and
    // header.
    p.abandonNew(key);
}

void QuickSaleSave::cancel(db::UnitOfWork& uow, qint64 key)
{
    m_flags.require(Action::Special2);
    InvoicePosting p = posting(uow);
    const RowValues header = p.lockAndRead(key);
    if (header.text(QStringLiteral("ACIKLAMA")).trimmed() != kQuickSaleMark)
        throw Refusal(QStringLiteral("Fatura bulunamadı."));
    // A new sale goes whole, its serial numbers with it.
    if (header.text(QStringLiteral("FATURADURUMU")) == kNewInvoice && header.text(QStringLiteral("EVRAKCINSI")) == kInvoiceLink) {
        abandon(uow, key);
        return;
    }
    p.cancel(key);
}

std::pair<QString, QVariantList> quickSaleListQuery(const QString& company)
{
    // The parameters are bound in order: company, then the exact mark text.
    return {QStringLiteral("select * from FATURA where SIRKETKODU = ? and ACIKLAMA = ?"), {company, kQuickSaleMark}};
}

} // namespace prg::quicksale
