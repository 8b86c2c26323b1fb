/*
 * Builds the print requests of the invoice and waybill commands from the screen settings, finds
 * template paths inside the program folder, and reads one document with everything its template
 * prints. DocumentPrint::read runs a fixed set of queries in the caller's unit of work: header,
 * lines, account card, currency totals and notes. It then derives the VAT summary and the seller
 * set in memory and fills the named values from the header, the totals and the options. The result
 * holds only rows and values; fill later hands them to a report, giving the lines as its main rows
 * and each named set only when the template reads it.
 */
#include "documents/DocumentPrint.h"

#include "accounts/AccountBalance.h"
#include "documents/DocumentCalc.h"
#include "documents/InvoiceEntry.h"
#include "foundation/Numbers.h"
#include "foundation/RowValues.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "reporting/Report.h"
#include "reporting/ReportData.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace prg::documents {

// These table and column names are put into SQL text by read, and the last two are compared with
// EVRAKCINSI and EVRAKTURU. The static is built on the first call and shared by reference after
// that.
const DocumentPrintKind& DocumentPrintKind::invoice()
{
    static const DocumentPrintKind k{QStringLiteral("FATURA"), QStringLiteral("FATURAHAREKETI"), QStringLiteral("FATURAKAYITNO"),
                                     QStringLiteral("FTR"), QStringLiteral("Fatura")};
    return k;
}

const DocumentPrintKind& DocumentPrintKind::waybill()
{
    static const DocumentPrintKind k{QStringLiteral("IRSALIYE"), QStringLiteral("IRSALIYEHAREKETI"),
                                     QStringLiteral("IRSALIYEKAYITNO"), QStringLiteral("İRS"), QStringLiteral("İrsaliye")};
    return k;
}

// Every invoice command carries the words, balance and price-mask options. Only Default takes its
// template from the settings and adds the VAT rates; the three designs each name a fixed file. An
// empty printTemplate therefore gives Default an empty template name.
PrintRequest invoicePrintRequest(InvoicePrintCommand command, const DocumentSettings& settings)
{
    PrintRequest r;
    r.options.alwaysTlWords = settings.alwaysTl;
    r.options.withBalance = settings.balanceBeforePrint;
    r.options.priceFormat = settings.priceFormat;
    switch (command) {
    case InvoicePrintCommand::Default:
        r.templateName = settings.printTemplate;
        r.options.withVatRates = settings.vatBreakdownOnPrint;
        break;
    case InvoicePrintCommand::DesignA5:
        r.templateName = QStringLiteral("fatura3.frf");
        break;
    case InvoicePrintCommand::DesignA4:
        r.templateName = QStringLiteral("fatura2.frf");
        break;
    case InvoicePrintCommand::SecondDesign:
        r.templateName = QStringLiteral("fatura4.frf");
        break;
    }
    return r;
}

// Only the second print carries the balance. Default's template is whatever settings.printTemplate
// holds, which may be empty.
PrintRequest waybillPrintRequest(WaybillPrintCommand command, const DocumentSettings& settings)
{
    PrintRequest r;
    r.options.priceFormat = settings.priceFormat;
    if (command == WaybillPrintCommand::Default) {
        r.templateName = settings.printTemplate;
    } else {
        r.templateName = QStringLiteral("irsaliye2.frf");
        r.options.withBalance = settings.balanceBeforePrint;
    }
    return r;
}

// For folder /opt/prg, the name "rep\fatura.frf" gives /opt/prg/rep/fatura.frf. The name
// "..\x.frf" cleans to /opt/x.frf and is refused.
std::optional<QString> templatePathInFolder(const QString& programFolder, const QString& name)
{
    QString n = name.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty())
        return std::nullopt;
    const QString base = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QString path = QDir::cleanPath(QDir(base).absoluteFilePath(n));
    // Comparing with base plus "/" refuses a sibling such as /opt/prg2/x.frf that only shares the
    // prefix. It also refuses the folder itself, reached by the name ".".
    if (!path.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    return path;
}

namespace {

using Rows = DocumentPrint::Rows;

// The columns of a table as the schema declares them: what a query of it gives, also when it
// finds no row, so that a template's fields are checked against them all the same.
QStringList tableColumns(const QString& table)
{
    QStringList columns;
    if (const schema::TableDef* t = schema::findTable(table)) {
        for (const schema::ColumnDef& c : t->columns)
            columns << schema::qstr(c.name);
    }
    return columns;
}

// A negative limit reads the cursor to its end. A limit of 1 stops after the first row, which is
// how the card query keeps only the lowest FIRMA_KODU. The schema's columns are used only when the
// cursor reported none.
Rows readRows(db::UnitOfWork& uow, const QString& table, const QString& sql, const QVariantList& params, int limit = -1)
{
    Rows out;
    db::Cursor cursor = uow.cursor(sql, params);
    out.columns = cursor.columnNames();
    while (limit < 0 || int(out.rows.size()) < limit) {
        std::optional<db::Row> r = cursor.next();
        if (!r)
            break;
        out.rows.push_back(std::move(*r));
    }
    if (out.columns.isEmpty())
        out.columns = tableColumns(table);
    return out;
}

Rows valueRows(const QStringList& columns, const std::vector<std::vector<QVariant>>& values)
{
    Rows out;
    out.columns = columns;
    // All rows are built over the same shared column object, so the names are held once for the
    // whole set.
    const auto shared = std::make_shared<const db::RowColumns>(columns);
    for (const std::vector<QVariant>& v : values)
        out.rows.emplace_back(shared, v);
    return out;
}

// The VAT the printout sums up, one row per rate, so that its rows add up to the document's
// VAT: a document rate other than 0 applies to the goods total as a whole (one row; an empty
// rate gives no VAT); rate 0 takes the lines' own rates, with their net amounts as the base.
Rows vatSummary(const db::Row& header, const Rows& lines)
{
    const QStringList columns{QStringLiteral("KDVORANI"), QStringLiteral("MATRAH"), QStringLiteral("KDVTUTARI")};
    const QVariant rate = header.value(u"KDVORANI");
    // A null rate or a non-zero rate takes the header's goods total and VAT as a single row. Only
    // an explicit 0 groups the lines by their own rates.
    if (rate.isNull() || db::variantNumber(rate) != 0) {
        return valueRows(columns, {{db::variantNumber(rate), header.number(u"MALZEMETUTARI"), header.number(u"KDVTUTARI")}});
    }
    // std::map merges lines of equal rate and keeps rates ascending. Lines at 18 (100, 18), 8 (50,
    // 4) and 18 (200, 36) give the rows 8/50/4, then 18/300/54.
    std::map<double, std::pair<double, double>> byRate;
    for (const db::Row& l : lines.rows) {
        auto& [base, vat] = byRate[l.number(u"KDVORANI")];
        base += l.number(u"NETTUTAR");
        vat += l.number(u"KDVTUTARI");
    }
    std::vector<std::vector<QVariant>> values;
    for (const auto& [r, sums] : byRate)
        values.push_back({r, sums.first, sums.second});
    return valueRows(columns, values);
}

} // namespace

std::optional<DocumentPrint> DocumentPrint::read(db::UnitOfWork& uow, const SignInContext& context, const DocumentPrintKind& kind,
                                                 qint64 key, const DocumentPrintOptions& options)
{
    // The kind's names reach SQL text: each must be the schema's own.
    keyColumnOf(kind.headerTable);
    // The result of keyColumnOf is not used. The call is made for its check on the header table,
    // before that name is put into SQL.
    requireColumn(kind.lineTable, kind.lineLink);
    const QString& company = context.companyCode;

    // Filtering on SIRKETKODU as well as KAYITNO makes another company's key read as no document
    // at all.
    const std::optional<db::Row> header =
        uow.first(QStringLiteral("select * from %1 where KAYITNO = ? and SIRKETKODU = ?").arg(kind.headerTable), {key, company});
    if (!header)
        return std::nullopt;

    DocumentPrint p;
    p.m_header = *header;
    p.m_lines = readRows(uow, kind.lineTable,
                         QStringLiteral("select * from %1 where %2 = ? and SIRKETKODU = ? order by KAYITNO").arg(kind.lineTable, kind.lineLink),
                         {key, company});

    // Without an account code no FIRMALAR query runs. The empty card still carries the table's
    // columns, so the template's fields resolve against it.
    const QString account = header->text(u"CARIKOD").trimmed();
    Rows card;
    if (account.isEmpty())
        card.columns = tableColumns(QStringLiteral("FIRMALAR"));
    else
        card = readRows(uow, QStringLiteral("FIRMALAR"),
                        QStringLiteral("select * from FIRMALAR where CARIKOD = ? and SIRKETKODU = ? order by FIRMA_KODU"),
                        {account, company}, 1);
    const Rows totals = readRows(
        uow, QStringLiteral("TTUTARLARI"),
        QStringLiteral("select * from TTUTARLARI where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ? order by KAYITNO"),
        {key, kind.totalsKind, company});
    // A document's notes belong to its key, which no other company's document has.
    const Rows notes =
        readRows(uow, QStringLiteral("ACIKLAMALAR"),
                 QStringLiteral("select * from ACIKLAMALAR where EVRAKKAYITNO = ? and EVRAKTURU = ? order by KAYITNO"),
                 {key, kind.notesKind});

    Rows document;
    document.columns = header->columnNames();
    document.rows.push_back(*header);
    // The header is held twice: as m_header for header(), and as the single row of the document
    // set for the template.
    p.m_data.emplace_back(printdata::kDocument, std::move(document));
    p.m_data.emplace_back(printdata::kAccount, card);
    p.m_data.emplace_back(printdata::kTotals, totals);
    p.m_data.emplace_back(printdata::kNotes, notes);
    p.m_data.emplace_back(printdata::kVat, vatSummary(*header, p.m_lines));
    p.m_data.emplace_back(printdata::kSeller,
                          valueRows({QStringLiteral("SIRKETKODU"), QStringLiteral("SIRKETUNVANI"), QStringLiteral("SIRKETADRESI"),
                                     QStringLiteral("VDAIRESI"), QStringLiteral("VNO")},
                                    {{company, context.companyTitle, context.companyAddress, context.taxOffice, context.taxNumber}}));

    // The amount in words, in the currency of the only currency total.
    reporting::ReportValues& v = p.m_values;
    // Each totals row adds its currency to the list. invoiceAmountInWords decides the currency of
    // the words from that list and alwaysTlWords. The same text goes to every words field a
    // template may use.
    if (!header->isNull(u"GENELTOPLAM")) {
        std::vector<CurrencyTotal> currencies;
        for (const db::Row& t : totals.rows)
            currencies.push_back(CurrencyTotal{t.text(u"PARABIRIMI")});
        p.m_words = invoiceAmountInWords(header->number(u"GENELTOPLAM"), currencies, options.alwaysTlWords);
        v.set(QStringLiteral("Memo24"), p.m_words);
        for (int i = 1; i <= 4; ++i)
            v.set(QStringLiteral("Mtutaryazisi%1").arg(i), p.m_words);
    }

    // The balance as the screen's status bar shows it (panels 3 and 4), read without writing.
    if (options.withBalance && !account.isEmpty()) {
        const QString currency = header->contains(u"DOVIZPARABIRIMI") ? header->text(u"DOVIZPARABIRIMI") : QString();
        // Panels 3 and 4 are joined with one space into the single value the template shows.
        const QStringList panels = invoiceAccountBalance(uow, company, account, currency).panels();
        v.set(QStringLiteral("mbakiye"), panels.at(3) + QLatin1Char(' ') + panels.at(4));
    }

    // The rates are computed from the stored lines, turned into RowValues. Only the first three
    // pairs fill slots, and any further ones are dropped. Slots left unfilled get empty text, so a
    // template's placeholders print blank.
    if (options.withVatRates && !account.isEmpty()) {
        std::vector<RowValues> lineValues;
        lineValues.reserve(p.m_lines.rows.size());
        for (const db::Row& l : p.m_lines.rows)
            lineValues.emplace_back(l);
        const std::vector<std::pair<double, double>> rates = vatBreakdown(lineValues);
        for (int i = 0; i < 3; ++i) {
            const bool has = size_t(i) < rates.size();
            v.set(QStringLiteral("Mkdvorani%1").arg(i + 1), has ? formatNumber(rates[size_t(i)].first, QStringLiteral("0.##")) : QString());
            v.set(QStringLiteral("Mkdvtutari%1").arg(i + 1), has ? formatNumber(rates[size_t(i)].second, QStringLiteral("#.00")) : QString());
        }
    }

    // A blank mask sets no format and leaves the template's own.
    if (!options.priceFormat.trimmed().isEmpty())
        v.setFormat(QStringLiteral("Memo7"), options.priceFormat.trimmed());
    v.append(QStringLiteral("SIRKETUNVANI"), context.companyTitle);
    return p;
}

const DocumentPrint::Rows& DocumentPrint::data(const QString& name) const
{
    // The function-local static lets an unknown name return a reference that stays valid after the
    // call.
    static const Rows kNone;
    for (const auto& [n, rows] : m_data) {
        // Names match without regard to case, so a template asking for "Belge" finds kDocument.
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return rows;
    }
    return kNone;
}

void DocumentPrint::fill(reporting::Report& report) const
{
    // The lines are always given as the report's main rows. A named set is given only when the
    // template declares it, so sets the template does not read are not handed over.
    report.setData(reporting::rowsDataSet(m_lines.rows, m_lines.columns));
    for (const auto& [name, rows] : m_data) {
        if (report.readsData(name))
            report.setData(name, reporting::rowsDataSet(rows.rows, rows.columns));
    }
    report.setValues(m_values);
}

} // namespace prg::documents
