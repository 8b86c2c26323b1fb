/*
 * Handles the lines of an invoice or a waybill; the DocumentTables argument supplies the table and
 * column names, so one body of code serves both. It builds a new line from the header and the
 * account, finds and prices the item, checks and stores a line, deletes lines, joins lines of the
 * same item, edits lines in bulk, and writes the header's total columns again. prepareLine does
 * the checks and computes the line and the header totals using reads only. storeLine then sends a
 * single Firebird execute block that locks the header, inserts or updates the line and writes the
 * totals; draftLine stops after the reads. The merge and edit commands and recomputeInvoiceTotals
 * work only on the invoice tables; everything runs inside the caller's unit of work.
 */
#include "documents/InvoiceLineEntry.h"

#include "documents/CollectiveInvoice.h"
#include "documents/DocumentPosting.h"
#include "documents/InvoiceTypes.h"
#include "documents/WaybillTypes.h"
#include "foundation/ActionFlags.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "stock/ItemLookup.h"
#include "stock/StockCard.h"
#include "stock/StockTotals.h"

#include <QHash>

#include <cmath>
#include <map>

namespace prg::documents {

namespace {

// The invoice line table used with updateRow by the merge and edit commands; the deletes in
// mergeSameItemLines and the sum in availableForLine spell the same name out in their SQL.
const QString kLines = QStringLiteral("FATURAHAREKETI");
// The fallback that previousPriceMessage uses when the settings give no price format.
const QString kDefaultPriceFormat = QStringLiteral("#,###.00");

// The header columns the header computation sets; nothing else of the header is written here.
const QStringList& headerTotalColumns()
{
    // This one list drives both the update in recomputeDocumentTotals and the h_ parameters of
    // storeLineBlock, and storeLine binds the values in the same order. A column added here is
    // therefore written by both statements.
    static const QStringList columns{
        QStringLiteral("ISKONTOTUTARI"), QStringLiteral("ISKONTO2"),   QStringLiteral("MALZEMETUTARI"),
        QStringLiteral("KDVTUTARI"),     QStringLiteral("ALISTOPLAMTUTARI"), QStringLiteral("KARTUTARI"),
        QStringLiteral("VADELITUTAR"),   QStringLiteral("KARORANI"),   QStringLiteral("GENELTOPLAM"),
        QStringLiteral("VADETUTARFARKI"), QStringLiteral("VADEGUNFARKI")};
    return columns;
}

// What lines of one item must share to be joined into one: everything that makes up the
// amount of a unit, and the warehouse the goods go to or come from.
const QStringList& mergeKeyNumbers()
{
    // mergeGroups formats these with 17 significant digits, so lines join only when the doubles
    // are exactly equal: 10.5 and 10.50 join, 10.5 and 10.4999 do not.
    static const QStringList columns{QStringLiteral("TUTAR"),        QStringLiteral("ISKONTOORANI"),
                                     QStringLiteral("ISKONTOORANI2"), QStringLiteral("KDVORANI"),
                                     QStringLiteral("DOVIZKURU"),    QStringLiteral("BIRIMCARPANI"),
                                     QStringLiteral("OZELCARPAN1"),  QStringLiteral("OZELCARPAN2"),
                                     QStringLiteral("OZELCARPAN3")};
    return columns;
}
const QStringList& mergeKeyTexts()
{
    // These are compared after trimming; a line with an empty STOKKODU is skipped and never joins
    // any group.
    static const QStringList columns{QStringLiteral("STOKKODU"), QStringLiteral("PARABIRIMI"), QStringLiteral("DEPOKODU")};
    return columns;
}

// Copies the settings' line rules and overrides the day and the VAT-on-gross flag, so that every
// line computed in one call sees the same day and the same flag.
LineRules lineRulesOf(const DocumentSettings& settings, const QDate& today, bool vatOnGross)
{
    LineRules rules = settings.lineRules;
    rules.today = today;
    rules.vatOnGrossWhenFullyDiscounted = vatOnGross;
    return rules;
}

// The modification time is the start of today's date, with no time of day.
void stamp(RowValues& line, const SignInContext& context, const QDate& today)
{
    line.set(QStringLiteral("KULLANICI"), context.userName);
    line.set(QStringLiteral("DEGISTIRMETARIHI"), today.startOfDay());
}

// A missing or null KAYITNO gives 0, which the callers take to mean a line not stored yet; other
// values are rounded to the nearest integer, so 41.9999 gives 42.
qint64 lineKeyOf(const RowValues& line)
{
    const QVariant key = line.value(QStringLiteral("KAYITNO"));
    return key.isNull() || !key.isValid() ? 0 : static_cast<qint64>(std::llround(db::variantNumber(key)));
}

// Refuses with the table set's notFound text when the company has no header with this key.
// mergeSameItemLines and editInvoiceLines call it only for this refusal, before they write
// anything.
RowValues readHeader(db::UnitOfWork& uow, const DocumentTables& tables, const QString& company, qint64 key)
{
    const std::optional<db::Row> row = uow.first(
        QStringLiteral("select * from %1 where KAYITNO = ? and SIRKETKODU = ?").arg(tables.header), {key, sqlQuote(company)});
    if (!row)
        throw Refusal(tables.notFound);
    return RowValues(*row);
}

// Ordered by KAYITNO, which is the entry order that mergeGroups uses to pick the first line of a
// group.
std::vector<RowValues> readLines(db::UnitOfWork& uow, const DocumentTables& tables, const QString& company, qint64 key)
{
    std::vector<RowValues> lines;
    uow.forEach(QStringLiteral("select * from %1 where %2 = ? and SIRKETKODU = ? order by KAYITNO").arg(tables.lines, tables.lineLink),
                {key, sqlQuote(company)}, [&](const db::Row& r) { lines.emplace_back(r); });
    return lines;
}

// The document's own texts for a line refused on a cancelled or vanished document.
QString cancelledText(const DocumentTables& tables)
{
    return tables.source == ledger::Source::Waybill ? waybilltexts::kCancelledNoChange
                                                    : QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız ");
}

// The schema's own definition of a STOK column named by a parameter (any letter case), or
// nothing when STOK has no such column; only the schema's spelling ever reaches SQL text.
const schema::ColumnDef* stockColumn(const QString& name)
{
    // A missing STOK definition, or a name that is empty after trimming, gives nullptr. A
    // parameter typed with the Turkish capital İ (U+0130) is changed to I, so it still matches the
    // schema's ASCII spelling.
    const schema::TableDef* table = schema::findTable("STOK");
    const QByteArray upper = name.trimmed().toUpper().replace(QChar(0x130), QLatin1Char('I')).toLatin1();
    if (!table || upper.isEmpty())
        return nullptr;
    // Returns null when STOK declares no column of that name.
    return table->column(std::string_view(upper.constData(), static_cast<size_t>(upper.size())));
}

// A match counts only when it is unique. The queries fetch "first 2" so that two hits can be told
// apart from one; zero rows or two rows both give nothing, so an ambiguous code finds no item.
std::optional<db::Row> onlyRow(std::vector<db::Row> rows)
{
    if (rows.size() != 1)
        return std::nullopt;
    return std::move(rows.front());
}

// After trimming, both "TL" and "YTL" count as the home currency, whose rate is 1.
bool isTl(const QString& currency)
{
    const QString c = currency.trimmed();
    return c == QLatin1String("TL") || c == QLatin1String("YTL");
}

} // namespace

// An empty or unknown level falls back to SATISFIYATI1, so the name returned is always one from
// priceColumns or that fallback. For example, "SatisFiyati1" upper-cases to "SATISFIYATI1" and is
// kept when priceColumns lists it.
QString priceColumnOf(const QString& priceLevel)
{
    const QString upper = priceLevel.trimmed().toUpper();
    return stock::priceColumns().contains(upper) ? upper : QStringLiteral("SATISFIYATI1");
}

// An unknown level counts as a sales level, because it resolves to SATISFIYATI1.
bool isPurchaseLevel(const QString& priceLevel) { return priceColumnOf(priceLevel).startsWith(QLatin1String("ALIS")); }

// ---- the header totals

HeaderTotals recomputeInvoiceTotals(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    return recomputeDocumentTotals(uow, invoiceTables(), company, key);
}

// Reads the header, refusing when it is gone. computeHeader then sets the totals on a copy of the
// header from all the stored lines, and only the headerTotalColumns are written back. The header
// that is returned carries the computed totals.
HeaderTotals recomputeDocumentTotals(db::UnitOfWork& uow, const DocumentTables& tables, const QString& company, qint64 key)
{
    HeaderTotals out;
    out.header = readHeader(uow, tables, company, key);
    out.summary = computeHeader(out.header, readLines(uow, tables, company, key));
    QStringList assignments;
    QVariantList params;
    for (const QString& column : headerTotalColumns()) {
        assignments << column + QStringLiteral(" = ?");
        params << out.header.value(column);
    }
    // The key and the company come after the column values, in the order of the where clause.
    params << key << sqlQuote(company);
    uow.execute(QStringLiteral("update %1 set ").arg(tables.header) + assignments.join(QStringLiteral(", ")) +
                    QStringLiteral(" where KAYITNO = ? and SIRKETKODU = ?"),
                params);
    return out;
}

// ---- a new line

void checkLineLimit(const DocumentSettings& settings, const QString& invoiceType, int existingLines, const DocumentTables& tables)
{
    // A limit of 0 or less means no limit. The refusal comes only once the existing lines reach
    // the limit: with a limit of 20, a document holding 19 lines still takes a 20th, and one
    // holding 20 refuses the 21st.
    const int limit = settings.maxLines;
    if (limit <= 0 || existingLines < limit)
        return;
    // Purchase waybills and purchase invoices are never limited; every other type is refused at
    // the limit with its own text.
    if (tables.source == ledger::Source::Waybill) {
        if (invoiceType == kPurchaseWaybill)
            return;
        throw Refusal(waybilltexts::kLineLimit.arg(limit));
    }
    if (invoiceType == kPurchaseInvoice)
        return;
    throw Refusal(QStringLiteral("Bu Faturaya ") + QString::number(limit) +
                  QStringLiteral(" Kalem Malzemeden Fazla Giriş Yapamazsınız"));
}

RowValues newLineValues(const RowValues& header, const AccountTerms& account, const DocumentSettings& settings,
                        const SignInContext& context, const QDate& today, const DocumentTables& tables)
{
    // Only invoices check this: an invoice whose explanation is the collective-waybill text takes
    // no typed lines, while a waybill header is not checked.
    if (tables.source == invoiceTables().source && header.text(QStringLiteral("ACIKLAMA")).trimmed() == kCollectiveWaybill)
        throw Refusal(collectivetexts::kNoTypedLines);
    RowValues line;
    // The line starts from the header's values under the table set's own column names (number,
    // date, link and type), so the same code fills either invoice or waybill lines.
    line.set(QStringLiteral("SIRKETKODU"), context.companyCode);
    line.set(tables.lineNumber, header.value(tables.number));
    line.set(tables.date, header.value(tables.date));
    line.set(QStringLiteral("CARIKOD"), header.value(QStringLiteral("CARIKOD")));
    line.set(tables.lineLink, header.value(QStringLiteral("KAYITNO")));
    line.set(tables.type, header.value(tables.type));
    stamp(line, context, today);
    // The header's discount and VAT rate are the starting values. The second discount and the
    // special factors are zero, and both currency rates are 1 until an item is picked.
    line.set(QStringLiteral("ISKONTOORANI"), header.number(QStringLiteral("ISKONTOORANI")));
    line.set(QStringLiteral("ISKONTOORANI2"), 0.0);
    line.set(QStringLiteral("ISKONTOTUTARI2"), 0.0);
    line.set(QStringLiteral("KDVORANI"), header.number(QStringLiteral("KDVORANI")));
    line.set(QStringLiteral("DOVIZKURU"), 1.0);
    line.set(QStringLiteral("ALISDOVIZKURU"), 1.0);
    for (const char* c : {"OZELCARPAN1", "OZELCARPAN2", "OZELCARPAN3", "OZELTOPLAM"})
        line.set(QString::fromLatin1(c), 0.0);
    // Both due dates start at today, and both day counts come from the account's due days.
    line.set(QStringLiteral("VADETARIHI"), today.startOfDay());
    line.set(QStringLiteral("ALIMVADETARIHI"), today.startOfDay());
    line.set(QStringLiteral("SATISVADEGUN"), double(account.dueDays));
    line.set(QStringLiteral("ALISVADEGUN"), double(account.dueDays));
    line.set(QStringLiteral("VADEGUNFARKI"), 0.0);
    line.set(QStringLiteral("VADELITUTAR"), 0.0);
    line.set(QStringLiteral("GUNVADEORANI"), settings.defaultDueRate);
    return line;
}

// ---- finding the item

std::optional<db::Row> findItemByCode(db::UnitOfWork& uow, const QString& company, const QString& code,
                                      const QString& barcodeColumn)
{
    // By default the code is looked for in STOKNO; a non-empty barcodeColumn parameter names
    // another STOK column to search instead.
    QString column = QStringLiteral("STOKNO");
    QVariant value = sqlQuote(code);
    if (!barcodeColumn.trimmed().isEmpty()) {
        const schema::ColumnDef* def = stockColumn(barcodeColumn);
        // A parameter that names no STOK column is refused with a message pointing at the invoice
        // parameters, instead of failing later inside SQL.
        if (!def)
            throw Refusal(QStringLiteral("Barkod Arama Alanı Olarak Tanımlanan \"") + barcodeColumn.trimmed() +
                          QStringLiteral("\" Stok Kartında Bulunan Bir Alan Değil. Fatura Parametrelerini Kontrol Ediniz."));
        // Only the schema's spelling of the column goes into the SQL text, never the parameter as
        // typed.
        column = schema::qstr(def->name);
        if (def->type == schema::ColumnType::Double || def->type == schema::ColumnType::Integer) {
            // A number column is compared with the code read as a number; a code that is no
            // number finds nothing.
            const std::optional<double> n = code.trimmed().isEmpty() ? std::nullopt : parseNumber(code);
            if (!n)
                return std::nullopt;
            value = *n;
        } else if (def->type == schema::ColumnType::Date) {
            // A date column is matched over the whole day, from the start of that day up to the
            // start of the next, so stored times of day still match. The code must be in
            // dd.MM.yyyy form.
            const QDate day = QDate::fromString(code.trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (!day.isValid())
                return std::nullopt;
            return onlyRow(uow.query(QStringLiteral("select first 2 * from STOK where SIRKETKODU = ? and %1 >= ? and %1 < ?")
                                         .arg(column),
                                     {sqlQuote(company), day.startOfDay(), day.addDays(1).startOfDay()}));
        }
    }
    // Text columns, and STOKNO, are compared with the quoted code; number columns with the parsed
    // value.
    return onlyRow(uow.query(QStringLiteral("select first 2 * from STOK where SIRKETKODU = ? and %1 = ?").arg(column),
                             {sqlQuote(company), value}));
}

std::optional<db::Row> findItemByBarcode(db::UnitOfWork& uow, const QString& company, const QString& barcode)
{
    return onlyRow(uow.query(QStringLiteral("select first 2 * from STOK where SIRKETKODU = ? and BARKODKODU = ?"),
                             {sqlQuote(company), sqlQuote(barcode)}));
}

void applyItemToLine(RowValues& line, const db::Row& item, const LinePricing& pricing)
{
    // The price is read from the item's column for the chosen price level, resolved through
    // priceColumnOf.
    line.set(QStringLiteral("STOKKODU"), item.value(u"STOKNO"));
    line.set(QStringLiteral("BIRIM"), item.value(u"BIRIM"));
    line.set(QStringLiteral("TUTAR"), item.number(priceColumnOf(pricing.priceLevel)));
    line.set(QStringLiteral("STOKADI"), item.value(u"MALZEMEADI"));
    line.set(QStringLiteral("MARKA"), item.value(u"MARKA"));
    // The VAT rate is chosen in three steps. It is the account's rate when accountVat is set, else
    // the item's KDV. A zero result then takes zeroVatItemRate when that is non-zero. Last, noVat
    // forces 0 over both. For example, an item with KDV 0 and zeroVatItemRate 8 gets 8, or 0 when
    // noVat is set.
    line.set(QStringLiteral("KDVORANI"), pricing.accountVat ? QVariant(pricing.accountVatRate) : item.value(u"KDV"));
    if (pricing.zeroVatItemRate != 0 && line.number(QStringLiteral("KDVORANI")) == 0)
        line.set(QStringLiteral("KDVORANI"), pricing.zeroVatItemRate);
    if (pricing.noVat)
        line.set(QStringLiteral("KDVORANI"), 0.0);
    for (const char* c : {"PARABIRIMI", "IKINCIBIRIM", "BIRIMCARPANI", "DEPOKODU", "GRUPKODU", "URETICI"})
        line.set(QString::fromLatin1(c), item.value(QString::fromLatin1(c)));
    line.set(QStringLiteral("ALISBIRIMFIYATI"), item.value(u"ALISFIYATI1"));
    // The item's discount is taken from the purchase or the sales side, following the price level,
    // and the account's discount is added: an item discount of 5 and an account discount of 10
    // give 15.
    const double itemDiscount =
        item.number(isPurchaseLevel(pricing.priceLevel) ? u"ALISISKONTOORANI" : u"SATISISKONTOORANI");
    line.set(QStringLiteral("ISKONTOORANI"), itemDiscount + pricing.accountDiscount);
    line.set(QStringLiteral("ALISISKONTOOARANI"), item.value(u"ALISISKONTOORANI"));
    line.set(QStringLiteral("KARORANI"), item.value(u"SATISKARORANI"));
    // Only TL, USD and EURO set the rate; any other currency leaves DOVIZKURU as the line already
    // had it, which is 1 on a line from newLineValues.
    const QString currency = item.text(u"PARABIRIMI").trimmed();
    if (isTl(currency))
        line.set(QStringLiteral("DOVIZKURU"), 1.0);
    else if (currency == QLatin1String("USD"))
        line.set(QStringLiteral("DOVIZKURU"), pricing.usdRate);
    else if (currency == QLatin1String("EURO"))
        line.set(QStringLiteral("DOVIZKURU"), pricing.euroRate);
}

// Gives six panels in a fixed order: stock balance, first sales price, first purchase price, last
// change, code and name. The fourth is an empty text when withLastChange is false, so the panels
// after it keep their positions. The stock balance is shown with up to 15 significant digits.
QStringList itemStatusPanels(const db::Row& item, bool withLastChange, const QString& priceFormat)
{
    QStringList panels;
    panels << QStringLiteral("Stk.Bakiyesi: ") + QString::number(item.number(u"KALANSTOKMIKTARI"), 'g', 15);
    panels << QStringLiteral("1.Satış Fiyatı: ") + formatNumber(item.number(u"SATISFIYATI1"), priceFormat);
    panels << QStringLiteral("1.Alış Fiyatı: ") + formatNumber(item.number(u"ALISFIYATI1"), priceFormat);
    panels << (withLastChange ? QStringLiteral("Son Hark.Tarihi: ") + formatDate(item.dateTime(u"GUNCELLEMETARIHI"))
                              : QString());
    panels << item.text(u"STOKNO") << item.text(u"MALZEMEADI");
    return panels;
}

db::Row createItemForCode(db::UnitOfWork& uow, const SignInContext& context, const QString& code, const QString& name)
{
    // Refuses, before anything is written, when the user lacks the new-record right on the "stok"
    // screen.
    ActionFlags::load(uow, context, QStringLiteral("stok")).require(Action::NewRecord);
    // Texts pass the program's quoting rule, so that the look-up run again finds the card.
    RowValues card;
    // The code and the name go through sqlQuote, as the look-ups' values do, so that a look-up run
    // again can match the card.
    card.set(QStringLiteral("STOKNO"), sqlQuote(code));
    card.set(QStringLiteral("MALZEMEADI"), sqlQuote(name));
    card.set(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
    // The defaults are unit "Adet" for both units, VAT 18, currency TL, multiplier 1 and all six
    // prices 0.
    card.set(QStringLiteral("KDV"), 18.0);
    card.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
    card.set(QStringLiteral("IKINCIBIRIM"), QStringLiteral("Adet"));
    card.set(QStringLiteral("BIRIMCARPANI"), 1.0);
    for (const char* c : {"SATISFIYATI1", "SATISFIYATI2", "SATISFIYATI3", "ALISFIYATI1", "ALISFIYATI2", "ALISFIYATI3"})
        card.set(QString::fromLatin1(c), 0.0);
    // The stock card's own save: its checks (code, name, a code not in use) and totals; the
    // invoice screen copies no card into another company.
    const stock::SaveOutcome saved = stock::saveCard(uow, context, ScreenParameters(), card, true);
    // Reads the stored card back by the key that saveCard returned, so the caller gets every
    // column, including those the save filled in.
    return *uow.first(QStringLiteral("select * from STOK where KAYIT_NO = ? and SIRKETKODU = ?"),
                      {saved.key, sqlQuote(context.companyCode)});
}

// ---- checks and storing

double availableForLine(db::UnitOfWork& uow, const QString& company, qint64 invoiceKey, const QString& item,
                        qint64 lineKey)
{
    // The posting object is built with an empty text argument and default settings; here it is
    // used only to read the item's available stock for this invoice.
    InvoicePosting posting(uow, company, QString(), DocumentSettings{});
    const double stock = posting.availableStock(item, invoiceKey);
    // The other lines of the same invoice that hold this item are subtracted, leaving out the line
    // itself by its key. For example, stock 50 with other lines of 12 and 8 leaves 30.
    const double others = db::variantNumber(
        uow.scalar(QStringLiteral("select sum(MIKTAR) from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? "
                                  "and STOKKODU = ? and KAYITNO <> ?"),
                   {invoiceKey, sqlQuote(company), item, lineKey}));
    return stock - others;
}

std::optional<QString> previousPriceMessage(db::UnitOfWork& uow, const QString& company, const QString& account,
                                            qint64 invoiceKey, const RowValues& line, PreviousPriceCheck check,
                                            const QString& priceFormat, const DocumentTables& tables)
{
    // When the check is off, or the line has no price, there is no message.
    if (check == PreviousPriceCheck::Off || isBlank(line, QStringLiteral("TUTAR")))
        return std::nullopt;
    // Finds the newest earlier issue movement of this item to this account, ordered by date and
    // then by key. The distinct-from pair drops only the movements that carry both this invoice's
    // key and the source's own stock kind; a null in either column still counts as different, so
    // such a movement is compared.
    const std::optional<db::Row> previous = uow.first(
        QStringLiteral("select first 1 TUTAR, ISLEMTARIHI from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ? "
                       "and CARIKODU = ? and ISLEMTURU = ? "
                       "and (STOKHAREKETKODU is distinct from ? or ISLEMCINSI is distinct from ?) "
                       "order by ISLEMTARIHI desc, KAYIT_NO desc"),
        {sqlQuote(company), sqlQuote(line.text(QStringLiteral("STOKKODU"))), sqlQuote(account), stock::kIssue,
         QString::number(invoiceKey), ledger::kindsOf(tables.source).stock});
    // Nothing sold to the account before: there is no earlier price to compare with.
    if (!previous)
        return std::nullopt;
    const double price = line.number(QStringLiteral("TUTAR"));
    const double before = previous->number(u"TUTAR");
    // Only the direction chosen in the settings warns, and an equal price never warns. For
    // example, with WarnWhenLower, a price of 90 against an earlier 100 gives the "Altında"
    // message.
    const bool lower = check == PreviousPriceCheck::WarnWhenLower && price < before;
    const bool higher = check == PreviousPriceCheck::WarnWhenHigher && price > before;
    if (!lower && !higher)
        return std::nullopt;
    const QString format = priceFormat.trimmed().isEmpty() ? kDefaultPriceFormat : priceFormat;
    return QStringLiteral("Birim Fiyatınız (") + formatNumber(price, format) +
           QStringLiteral(") Bu Müşteriye Daha Önceden (") + formatDate(previous->dateTime(u"ISLEMTARIHI")) +
           QStringLiteral(") verdiğiniz Fiyatın (") + formatNumber(before, format) +
           (lower ? QStringLiteral(") Altında") : QStringLiteral(") üstünde"));
}

namespace {

// The parameter declaration of a column in a block: its name with a prefix and its type.
QString blockParameter(const QString& table, const QString& prefix, const QString& column)
{
    // The declared type comes from the schema, so each block parameter has the same type as the
    // column it is written to.
    const schema::ColumnDef* c = schema::findTable(table)->column(column.toStdString());
    if (!c)
        requireColumn(table, column);
    return prefix + column + QLatin1Char(' ') + c->typeText() + QStringLiteral(" = ?");
}

// One request that locks the header, refuses a cancelled invoice or a line another user removed,
// writes the line (a new key from the generator) and the header's totals. The statement depends
// only on which line columns are written, so it is prepared once per kind of line.
QString storeLineBlock(const DocumentTables& tables, const QStringList& lineColumns)
{
    // k is the header key, co the company and lk the line key, which is null for a new line.
    // storeLine binds these three first, in this order.
    QStringList params{QStringLiteral("k integer = ?"), QStringLiteral("co varchar(10) = ?"), QStringLiteral("lk integer = ?")};
    QStringList sets;
    QStringList values;
    // Each written column adds a parameter, an update assignment and an insert value, all in
    // lineColumns order. storeLine binds the values from items() while this text follows
    // columns(), so the two must list the columns in the same order.
    for (const QString& c : lineColumns) {
        params << blockParameter(tables.lines, QStringLiteral("l_"), c);
        sets << c + QStringLiteral(" = :l_") + c;
        values << QStringLiteral(":l_") + c;
    }
    QStringList totals;
    for (const QString& c : headerTotalColumns()) {
        params << blockParameter(tables.header, QStringLiteral("h_"), c);
        totals << c + QStringLiteral(" = :h_") + c;
    }
    // The last parameter is the state value that counts as cancelled, compared with the header's
    // state column.
    params << QStringLiteral("cancelled varchar(20) = ?");
    // newkey carries the outcome: -2 when the header is missing, -3 when it is cancelled, -1 when
    // the line to update has gone, and otherwise the line's key. "with lock" takes a row lock on
    // the header, which Firebird keeps until the transaction ends.
    return QStringLiteral("execute block (") + params.join(QStringLiteral(", ")) +
           QStringLiteral(") returns (st varchar(20), newkey integer) as begin "
                          "  st = null; "
                          "  select %1 from %2 where KAYITNO = :k and SIRKETKODU = :co with lock into :st; "
                          "  if (row_count = 0) then begin newkey = -2; suspend; exit; end "
                          "  if (st = cancelled) then begin newkey = -3; suspend; exit; end "
                          "  if (lk is null) then begin "
                          "    newkey = gen_id(%3, 1); "
                          "    insert into %4 (KAYITNO, ").arg(tables.state, tables.header, tables.lineGenerator, tables.lines) +
           lineColumns.join(QStringLiteral(", ")) + QStringLiteral(") values (:newkey, ") + values.join(QStringLiteral(", ")) +
           QStringLiteral("); "
                          "  end else begin "
                          "    update %1 set ").arg(tables.lines) +
           sets.join(QStringLiteral(", ")) +
           QStringLiteral(" where KAYITNO = :lk and %1 = :k and SIRKETKODU = :co; "
                          "    if (row_count = 0) then begin newkey = -1; suspend; exit; end "
                          "    newkey = lk; "
                          "  end "
                          "  update %2 set ").arg(tables.lineLink, tables.header) +
           totals.join(QStringLiteral(", ")) +
           QStringLiteral(" where KAYITNO = :k and SIRKETKODU = :co; "
                          "  suspend; "
                          "end");
}

} // namespace

namespace {

// What storing a line and holding it in a change share: the checks in their order (a readable
// currency rate first), the warnings, the stamp, the line computation and the header's totals
// with the invoice's other lines. Reads only.
StoredLine prepareLine(db::UnitOfWork& uow, const SignInContext& context, const RowValues& header, RowValues line,
                       const DocumentSettings& settings, const QDate& today, bool vatOnGross,
                       const std::optional<std::vector<RowValues>>& otherLines, std::vector<RowValues>& others,
                       const DocumentTables& tables)
{
    const QString company = context.companyCode;
    const qint64 key = static_cast<qint64>(std::llround(header.number(QStringLiteral("KAYITNO"))));
    const QString type = header.text(tables.type);
    // Only debit-side types get the stock check and the earlier-price warning.
    const bool debit = isDebitSide(type);
    const qint64 lineKey = lineKeyOf(line);

    // The invoice's other lines: as the screen holds them, or as stored; and the quantity this
    // line had when it was stored (none for a new line).
    std::optional<double> storedQuantity;
    // When the screen supplies the lines, they are taken as given and only the stored quantity is
    // read from the database. Otherwise the stored lines are split into this line's stored
    // quantity and all the other lines.
    if (otherLines) {
        others = *otherLines;
        if (lineKey != 0)
            if (const std::optional<db::Row> stored = uow.first(
                    QStringLiteral("select MIKTAR from %1 where KAYITNO = ? and SIRKETKODU = ?").arg(tables.lines), {lineKey, company}))
                storedQuantity = db::variantNumber(stored->at(0));
    } else {
        for (RowValues& l : readLines(uow, tables, company, key)) {
            if (lineKey != 0 && lineKeyOf(l) == lineKey)
                storedQuantity = l.number(QStringLiteral("MIKTAR"));
            else
                others.push_back(std::move(l));
        }
    }

    // A rate of 0 or an emptied rate would price the line at nothing.
    if (!(line.number(QStringLiteral("DOVIZKURU")) > 0))
        throw Refusal(linetexts::kRateEmpty);

    // The checks, before anything is written.
    const QString item = line.text(QStringLiteral("STOKKODU")).trimmed();
    const bool warnNegative = settings.warnNegativeStock;
    std::optional<double> available;
    // Available stock is computed only for a debit-side line with an item and a quantity, and only
    // when a negative-stock setting is on. It is the stock left outside this invoice minus the
    // invoice's other lines of the item. For example, 40 left with another line taking 15 gives
    // 25, and a line of 30 then warns, since 25 - 30 < 0.
    if (debit && !item.isEmpty() && !isBlank(line, QStringLiteral("MIKTAR")) && (warnNegative || settings.refuseNegativeStock)) {
        double taken = 0;
        for (const RowValues& o : others)
            if (o.text(QStringLiteral("STOKKODU")).trimmed() == item)
                taken += o.number(QStringLiteral("MIKTAR"));
        const std::map<QString, double> stockLeft = availableStock(uow, company, tables, {item}, key);
        const auto it = stockLeft.find(item);
        available = (it == stockLeft.end() ? 0.0 : it->second) - taken;
    }
    // checkInvoiceLine gets no available figure when none was computed; any refusal it raises
    // comes before anything is written.
    checkInvoiceLine(line, debit, settings, available);

    StoredLine out;
    // The warning comes when the quantity is entered or changed, not each time a price or a
    // discount of the line is.
    const bool quantityChanged = !storedQuantity || std::fabs(*storedQuantity - line.number(QStringLiteral("MIKTAR"))) > 1e-9;
    if (available && warnNegative && quantityChanged && *available - line.number(QStringLiteral("MIKTAR")) < 0)
        out.warnings << linetexts::kStockGoesNegative;
    if (debit) {
        if (std::optional<QString> message = previousPriceMessage(uow, company, header.text(QStringLiteral("CARIKOD")), key,
                                                                  line, settings.previousPriceCheck, settings.priceFormat, tables))
            out.warnings << *message;
    }

    // The line as the invoice holds it, computed, and the header's totals with it.
    tables.copyHeaderToLine(header, line, key);
    line.set(QStringLiteral("SIRKETKODU"), company);
    stamp(line, context, today);
    computeLine(line, lineRulesOf(settings, today, vatOnGross));
    line.fitTexts(tables.lines);

    // The totals are computed on a copy of the header, using the other lines plus this one;
    // nothing is written here.
    std::vector<RowValues> all = others;
    all.push_back(line);
    out.totals.header = header;
    out.totals.summary = computeHeader(out.totals.header, all);
    out.line = std::move(line);
    return out;
}

} // namespace

StoredLine storeLine(db::UnitOfWork& uow, const SignInContext& context, const RowValues& header, RowValues line,
                     const DocumentSettings& settings, const QString& replacedItem, const QDate& today, bool vatOnGross,
                     const std::optional<std::vector<RowValues>>& otherLines, const DocumentTables& tables)
{
    const QString company = context.companyCode;
    const qint64 key = static_cast<qint64>(std::llround(header.number(QStringLiteral("KAYITNO"))));
    const QString type = header.text(tables.type);
    const qint64 lineKey = lineKeyOf(line);
    const QString item = line.text(QStringLiteral("STOKKODU")).trimmed();
    std::vector<RowValues> others;
    StoredLine out = prepareLine(uow, context, header, std::move(line), settings, today, vatOnGross, otherLines, others, tables);
    // KAYITNO is taken out of the written columns because the key travels as lk instead; the
    // stored key is put back afterwards.
    out.line.remove(QStringLiteral("KAYITNO"));

    // The values are bound in the block's declared order: k, co, lk (null makes the block insert),
    // the line values, the header totals and the cancelled state.
    QVariantList params{key, company, lineKey == 0 ? QVariant() : QVariant(lineKey)};
    for (const auto& [column, value] : out.line.items())
        params << value;
    for (const QString& c : headerTotalColumns())
        params << out.totals.header.value(c);
    params << kCancelled;
    // The statement text depends only on the set of columns written, so lines with the same
    // columns send the same text.
    const std::optional<db::Row> result = uow.first(storeLineBlock(tables, out.line.columns()), params);
    // A block that returns no row is treated the same as a missing header.
    const qint64 stored = result ? result->integer(u"NEWKEY") : -2;
    if (stored == -2)
        throw Refusal(tables.notFound);
    if (stored == -3)
        throw Refusal(cancelledText(tables));
    if (stored == -1)
        throw Refusal(QStringLiteral("Fatura satırı bulunamadı. Satır başka bir kullanıcı tarafından silinmiş olabilir."));
    out.line.set(QStringLiteral("KAYITNO"), stored);

    // Serial numbers recorded on the invoice for the item the line held before it was re-picked;
    // while another line of the invoice still holds that item they stay.
    const QString replaced = replacedItem.trimmed();
    // Serial numbers are removed only for invoices, only for a line that was already stored, only
    // when its item really changed, and only when no other line, as prepareLine gathered them,
    // still holds the old item.
    if (tables.source == ledger::Source::Invoice && lineKey != 0 && !replaced.isEmpty() && replaced != item &&
        std::none_of(others.begin(), others.end(),
                     [&](const RowValues& o) { return o.text(QStringLiteral("STOKKODU")).trimmed() == replaced; }))
        stock::removeReplacedItemSerials(uow, company, key, type, replaced);
    return out;
}

StoredLine draftLine(db::UnitOfWork& uow, const SignInContext& context, const RowValues& header, RowValues line,
                     const DocumentSettings& settings, const QDate& today, bool vatOnGross,
                     const std::vector<RowValues>& otherLines, const DocumentTables& tables)
{
    const qint64 key = static_cast<qint64>(std::llround(header.number(QStringLiteral("KAYITNO"))));
    // The state is read without a lock. An empty result is refused as not found, and the cancelled
    // state is refused with the document's own text.
    const QVariant state =
        uow.scalar(QStringLiteral("select %1 from %2 where KAYITNO = ? and SIRKETKODU = ?").arg(tables.state, tables.header),
                   {key, sqlQuote(context.companyCode)});
    if (state.isNull())
        throw Refusal(tables.notFound);
    if (db::variantText(state) == kCancelled)
        throw Refusal(cancelledText(tables));
    std::vector<RowValues> others;
    // The draft gets the same checks, warnings and totals as storeLine, but nothing is written.
    return prepareLine(uow, context, header, std::move(line), settings, today, vatOnGross, otherLines, others, tables);
}

HeaderTotals deleteLines(db::UnitOfWork& uow, const QString& company, qint64 invoiceKey, const QList<qint64>& lineKeys,
                         const DocumentTables& tables)
{
    // Each key is deleted only when it belongs to this document and company; a key from another
    // document deletes nothing. The totals are then written from the lines that remain.
    for (const qint64 lineKey : lineKeys)
        uow.execute(QStringLiteral("delete from %1 where KAYITNO = ? and %2 = ? and SIRKETKODU = ?").arg(tables.lines, tables.lineLink),
                    {lineKey, invoiceKey, sqlQuote(company)});
    return recomputeDocumentTotals(uow, tables, company, invoiceKey);
}

// ---- commands on the current line

bool repriceLine(db::UnitOfWork& uow, const QString& company, RowValues& line, const QString& priceLevel)
{
    // Returns false when the code finds no unique item. Only the code, unit and price are
    // replaced, and the rate only for TL; the line's discounts and VAT stay as they were.
    const std::optional<db::Row> item = findItemByCode(uow, company, line.text(QStringLiteral("STOKKODU")));
    if (!item)
        return false;
    line.set(QStringLiteral("STOKKODU"), item->value(u"STOKNO"));
    line.set(QStringLiteral("BIRIM"), item->value(u"BIRIM"));
    line.set(QStringLiteral("TUTAR"), item->number(priceColumnOf(priceLevel)));
    if (isTl(item->text(u"PARABIRIMI")))
        line.set(QStringLiteral("DOVIZKURU"), 1.0);
    return true;
}

std::optional<std::vector<double>> itemPrices(db::UnitOfWork& uow, const QString& company, const QString& code)
{
    // Unlike findItemByCode, duplicate codes are not refused here: the card with the lowest
    // KAYIT_NO is used. The prices come back in priceColumns order.
    const std::optional<db::Row> item =
        uow.first(QStringLiteral("select first 1 * from STOK where SIRKETKODU = ? and STOKNO = ? order by KAYIT_NO"),
                  {sqlQuote(company), sqlQuote(code)});
    if (!item)
        return std::nullopt;
    std::vector<double> prices;
    for (const QString& column : stock::priceColumns())
        prices.push_back(item->number(column));
    return prices;
}

void setLineDueDays(RowValues& line, const QString& days, const QDate& today)
{
    // The day count must be filled in and must be a whole number: "7.5" is refused, and 30 sets
    // the due date to today plus 30 days.
    if (days.trimmed().isEmpty())
        throw Refusal(linetexts::kDueDaysEmpty);
    const std::optional<double> n = parseNumber(days);
    if (!n || *n != std::floor(*n))
        throw Refusal(QStringLiteral("Gün Sayısı Tam Sayı Olmalıdır"));
    line.set(QStringLiteral("VADETARIHI"), today.addDays(static_cast<qint64>(*n)).startOfDay());
    line.set(QStringLiteral("SATISVADEGUN"), *n);
}

namespace {

// The lines that join: for each item whose lines agree on every value of the merge key, the
// first line by entry order and the others after it.
std::vector<std::vector<size_t>> mergeGroups(const std::vector<RowValues>& lines)
{
    // Groups are keyed on the trimmed texts and the exact numbers. order keeps the first
    // appearance of each key, so groups come out in entry order, and groups of a single line are
    // dropped. For example, three lines of item A with the same values and quantities 2, 3 and 5
    // form one group {0,1,2}.
    std::map<QStringList, std::vector<size_t>> groups;
    std::vector<QStringList> order;
    for (size_t i = 0; i < lines.size(); ++i) {
        const RowValues& l = lines[i];
        if (l.text(QStringLiteral("STOKKODU")).trimmed().isEmpty())
            continue;
        QStringList groupKey;
        for (const QString& column : mergeKeyTexts())
            groupKey << l.text(column).trimmed();
        for (const QString& column : mergeKeyNumbers())
            groupKey << QString::number(l.number(column), 'g', 17);
        auto& members = groups[groupKey];
        if (members.empty())
            order.push_back(groupKey);
        members.push_back(i);
    }
    std::vector<std::vector<size_t>> out;
    for (const QStringList& groupKey : order)
        if (groups[groupKey].size() > 1)
            out.push_back(groups[groupKey]);
    return out;
}

// The first line of a group takes the group's quantity and is computed again.
void joinGroup(std::vector<RowValues>& lines, const std::vector<size_t>& members, const SignInContext& context,
               const QDate& today, const LineRules& rules)
{
    // The first line takes the sum, 10 in the example above; the other members are not changed
    // here, and the callers remove them.
    RowValues& first = lines[members.front()];
    double quantity = 0;
    for (const size_t i : members)
        quantity += lines[i].number(QStringLiteral("MIKTAR"));
    first.set(QStringLiteral("MIKTAR"), quantity);
    stamp(first, context, today);
    computeLine(first, rules);
}

} // namespace

int mergeSameItemLines(db::UnitOfWork& uow, const SignInContext& context, qint64 invoiceKey,
                       const DocumentSettings& settings, const QDate& today, bool vatOnGross)
{
    const QString company = context.companyCode;
    // The header is read only so that a missing invoice is refused before anything is written.
    readHeader(uow, invoiceTables(), company, invoiceKey);
    std::vector<RowValues> lines = readLines(uow, invoiceTables(), company, invoiceKey);
    const LineRules rules = lineRulesOf(settings, today, vatOnGross);
    int removed = 0;
    for (const std::vector<size_t>& members : mergeGroups(lines)) {
        joinGroup(lines, members, context, today, rules);
        // The first line of each group is written, and the others are deleted by key within this
        // invoice; the totals are written again only when at least one line was removed.
        updateRow(uow, kLines, lines[members.front()]);
        for (size_t m = 1; m < members.size(); ++m) {
            uow.execute(QStringLiteral("delete from FATURAHAREKETI where KAYITNO = ? and FATURAKAYITNO = ? and SIRKETKODU = ?"),
                        {lineKeyOf(lines[members[m]]), invoiceKey, sqlQuote(company)});
            ++removed;
        }
    }
    if (removed > 0)
        recomputeInvoiceTotals(uow, company, invoiceKey);
    return removed;
}

int mergeSameItemLines(std::vector<RowValues>& lines, const SignInContext& context, const DocumentSettings& settings,
                       const QDate& today, bool vatOnGross)
{
    const LineRules rules = lineRulesOf(settings, today, vatOnGross);
    std::vector<size_t> gone;
    for (const std::vector<size_t>& members : mergeGroups(lines)) {
        joinGroup(lines, members, context, today, rules);
        gone.insert(gone.end(), members.begin() + 1, members.end());
    }
    // Erasing from the highest index down keeps the smaller indices valid: {1,4,2} is erased in
    // the order 4, 2, 1.
    std::sort(gone.begin(), gone.end(), std::greater<>());
    for (const size_t i : gone)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    return static_cast<int>(gone.size());
}

int editInvoiceLines(db::UnitOfWork& uow, const SignInContext& context, qint64 invoiceKey, const LineEdit& change,
                     const DocumentSettings& settings, const QDate& today, bool vatOnGross)
{
    const QString company = context.companyCode;
    readHeader(uow, invoiceTables(), company, invoiceKey);
    std::vector<RowValues> lines = readLines(uow, invoiceTables(), company, invoiceKey);
    // The choice is recorded before editLines runs, because an edit may change the values that
    // matches tests. Only the chosen lines are stamped and written, and the totals are always
    // written again.
    std::vector<bool> chosen;
    for (const RowValues& line : lines)
        chosen.push_back(change.matches(line));
    const int changed = editLines(lines, change, lineRulesOf(settings, today, vatOnGross));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!chosen[i])
            continue;
        stamp(lines[i], context, today);
        updateRow(uow, kLines, lines[i]);
    }
    recomputeInvoiceTotals(uow, company, invoiceKey);
    return changed;
}

int applyGroupDiscountToInvoice(db::UnitOfWork& uow, const SignInContext& context, qint64 invoiceKey,
                                const QString& group, double rate, const DocumentSettings& settings,
                                const QDate& today, bool vatOnGross)
{
    // groupDiscount builds the edit from the group and the rate; storing it and writing the totals
    // are left to editInvoiceLines.
    return editInvoiceLines(uow, context, invoiceKey, groupDiscount(group, rate), settings, today, vatOnGross);
}

} // namespace prg::documents
