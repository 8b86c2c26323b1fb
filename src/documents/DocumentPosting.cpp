/*
 * Reads, checks, recomputes and writes a document's header and lines in the caller's unit of work.
 * DocumentTables supplies the table, column and generator names, so the same code serves different
 * document kinds. lockDocument locks the header row, readDocumentLines loads the lines in key
 * order, and applyHeaderEdits merges screen edits while keeping the document's own identity
 * columns. checkDocumentLines runs checkInvoiceLine on each line with the stock that remains for
 * it. preparePostedLines returns the per-line changes that writePostedLines writes as batched
 * updates; in draft mode the stored lines are replaced instead. documentStockEntries and
 * applyAverageDueDates derive stock ledger entries and header due dates from the computed lines.
 */
#include "documents/DocumentPosting.h"

#include "documents/InvoicePosting.h"
#include "foundation/Refusal.h"
#include "foundation/RowBatch.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "ledger/Ledger.h"

#include <QSet>

namespace prg::documents {

namespace {

// An invalid date becomes a null QDateTime, so the column is stored empty.
QDateTime dayStart(const QDate& d) { return d.isValid() ? d.startOfDay() : QDateTime(); }

// Values the posting writes again compare equal to what is stored: a number read back from a
// DOUBLE PRECISION column is the double that was written.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Invalid and null both count as empty, and an empty value equals only another empty value.
    const bool aEmpty = !a.isValid() || a.isNull();
    const bool bEmpty = !b.isValid() || b.isNull();
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    const auto isNumber = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float;
    };
    // Int 5 and double 5.0 compare equal, so a number read back with another numeric type is not
    // reported as changed.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    // A QDate converts to midnight, which matches how dayStart writes DATE columns.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate ||
        b.typeId() == QMetaType::QDate)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

// The columns of `line` that differ from `stored`, with the key.
RowValues changedColumns(const QString& table, const RowValues& stored, const RowValues& line)
{
    // A column missing from the stored row counts as changed. The key is added only when something
    // differs, so an empty result means no update for that line.
    RowValues out(table);
    for (const auto& [column, value] : line.items())
        if (!stored.contains(column) || !sameValue(stored.value(column), value))
            out.set(column, value);
    if (!out.isEmpty())
        out.set(QStringLiteral("KAYITNO"), line.value(QStringLiteral("KAYITNO")));
    return out;
}

// The item's own stock from its movements, and what this document's own rows moved of it.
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

} // namespace

RowValues lockDocument(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables, qint64 key)
{
    // The row lock holds until the caller's unit of work ends. A key that belongs to another
    // company is refused just like a missing one.
    const std::optional<db::Row> row = uow.first(
        QStringLiteral("select * from %1 where KAYITNO = ? and SIRKETKODU = ? with lock").arg(tables.header), {key, company});
    if (!row)
        throw Refusal(tables.notFound);
    return RowValues(*row);
}

std::vector<RowValues> readDocumentLines(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables, qint64 key)
{
    std::vector<RowValues> lines;
    // The lines are matched on the document's link column and ordered by key, so stock checks
    // consume stock in entry order.
    uow.forEach(QStringLiteral("select * from %1 where %2 = ? and SIRKETKODU = ? order by KAYITNO").arg(tables.lines, tables.lineLink),
                {key, company}, [&](const db::Row& r) { lines.emplace_back(r); });
    return lines;
}

void applyHeaderEdits(RowValues& header, const RowValues& edits, const DocumentTables& tables)
{
    // These columns are never taken from the edits: key, company, state and the document kind and
    // link cannot be changed this way.
    const QStringList own{QStringLiteral("KAYITNO"), QStringLiteral("SIRKETKODU"), tables.state, QStringLiteral("EVRAKCINSI"),
                          QStringLiteral("EVRAKKAYITNO")};
    for (const auto& [column, value] : edits.items())
        if (!own.contains(column))
            header.set(column, value);
}

// Example: opening 10, in 5 and out 8 leave 7; if this document itself moved 3 out, the item
// counts 10 as available, because the posting rewrites those rows. Items missing from STOK and
// STOKHAREKETI come back with 0 opening stock.
std::map<QString, double> availableStock(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables,
                                         const QStringList& itemCodes, qint64 key)
{
    const QString stockKind = ledger::kindsOf(tables.source).stock;
    std::map<QString, double> out;
    for (const QString& chunk : ledger::codeChunks(itemCodes)) {
        // This document's own movements are found by STOKHAREKETKODU equal to the key as text and
        // ISLEMCINSI equal to the stock kind of tables.source.
        for (const db::Row& r :
             uow.query(kAvailableStock, {company, chunk, ledger::codeSeparator(), QString::number(key), stockKind})) {
            // Rows of this document are written again by the posting: they do not count against it.
            const double remaining = r.number(u"OPENING") + r.number(u"GIN") - r.number(u"GOUT");
            out[r.text(u"CODE")] = remaining - r.number(u"OWNIN") + r.number(u"OWNOUT");
        }
    }
    return out;
}

void checkDocumentLines(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables,
                        const DocumentSettings& settings, const RowValues& header, const std::vector<RowValues>& lines,
                        qint64 key, bool movesStock)
{
    const bool debit = ledger::isDebitSide(header.text(tables.type));
    // Stock is checked only for a document that moves stock, is on the debit side, and has
    // refuseNegativeStock set; otherwise each line gets no remaining amount.
    const bool checkStock = movesStock && debit && settings.refuseNegativeStock;
    // What each item may still give: its own current stock, less what the lines before this
    // one take of it.
    std::map<QString, double> available;
    if (checkStock) {
        QStringList items;
        for (const RowValues& line : lines)
            items << line.text(QStringLiteral("STOKKODU"));
        available = availableStock(uow, company, tables, items, key);
    }
    for (const RowValues& line : lines) {
        const QString item = line.text(QStringLiteral("STOKKODU")).trimmed();
        std::optional<double> left;
        if (checkStock && !item.isEmpty()) {
            left = available[item];
            available[item] -= line.number(QStringLiteral("MIKTAR"));
        }
        checkInvoiceLine(line, debit, settings, left);
    }
}

// Produces one entry per line; header values (account, number, date, type as explanation) repeat
// on each entry, and the debit side makes each entry an issue.
std::vector<ledger::StockEntry> documentStockEntries(const DocumentTables& tables, const RowValues& h,
                                                     const std::vector<RowValues>& lines)
{
    const bool debit = ledger::isDebitSide(h.text(tables.type));
    std::vector<ledger::StockEntry> out;
    out.reserve(lines.size());
    for (const RowValues& line : lines) {
        ledger::StockEntry e;
        e.item = line.text(QStringLiteral("STOKKODU"));
        e.itemName = line.text(QStringLiteral("STOKADI"));
        e.brand = line.text(QStringLiteral("MARKA"));
        e.account = h.text(QStringLiteral("CARIKOD"));
        e.accountTitle = h.text(QStringLiteral("CARIUNVAN"));
        e.documentNo = h.text(tables.number);
        e.date = h.value(tables.date);
        e.issue = debit;
        e.quantity = line.number(QStringLiteral("MIKTAR"));
        e.unitPrice = line.number(QStringLiteral("BIRIMFIYATI"));
        e.amount = line.number(QStringLiteral("TOPLAMTUTAR"));
        e.explanation = h.text(tables.type);
        // Only the columns listed in tables.stockColumns are carried over into the entry's line
        // record.
        for (const QString& c : tables.stockColumns)
            e.line.set(c, line.value(c));
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<RowValues> preparePostedLines(const DocumentTables& tables, const RowValues& header, std::vector<RowValues>& lines,
                                          qint64 key, const LineRules& rules, const QString& user, const QDate& today,
                                          bool draft)
{
    // A copy of each line is kept before computing so that the changed columns can be found
    // afterwards. In draft mode nothing is collected, because writePostedLines rewrites all the
    // lines.
    std::vector<RowValues> changed;
    for (RowValues& line : lines) {
        const RowValues stored = line;
        computeLine(line, rules);
        tables.copyHeaderToLine(header, line, key);
        // A line without its own due date takes the header's IRSALIYETARIHI.
        if (!dayOf(line, QStringLiteral("VADETARIHI")).isValid())
            line.set(QStringLiteral("VADETARIHI"), header.value(QStringLiteral("IRSALIYETARIHI")));
        line.set(QStringLiteral("KULLANICI"), user);
        line.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(today));
        if (!draft) {
            RowValues c = changedColumns(tables.lines, stored, line);
            if (!c.isEmpty())
                changed.push_back(std::move(c));
        }
    }
    return changed;
}

void writePostedLines(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables, qint64 key,
                      std::vector<RowValues>& lines, const std::vector<RowValues>& changed, bool draft)
{
    // Deleting first matters because every line is then inserted again; a stored line missing from
    // `lines` is gone after the insert.
    if (draft) {
        // The stored lines give way to the screen's: stored lines keep their keys, new ones take
        // keys reserved in one request, and all of them go in one batch.
        uow.execute(QStringLiteral("delete from %1 where %2 = ? and SIRKETKODU = ?").arg(tables.lines, tables.lineLink),
                    {key, company});
        int newLines = 0;
        for (const RowValues& line : lines)
            if (line.value(QStringLiteral("KAYITNO")).toLongLong() <= 0)
                ++newLines;
        // Example: three new lines with a first reserved key of 501 get keys 501, 502 and 503 from
        // next++.
        qint64 next = newLines > 0 ? uow.reserveKeys(tables.lineGenerator, newLines) : 0;
        const schema::TableDef* t = schema::findTable(tables.lines);
        QStringList columns;
        for (const schema::ColumnDef& c : t->columns)
            columns << schema::qstr(c.name);
        RowBatch batch(uow, tables.lines, columns);
        for (RowValues& line : lines) {
            if (line.value(QStringLiteral("KAYITNO")).toLongLong() <= 0)
                line.set(QStringLiteral("KAYITNO"), next++);
            line.set(QStringLiteral("SIRKETKODU"), company);
            RowValues row(tables.lines);
            for (const auto& [column, value] : line.items())
                if (schema::isColumnOf(tables.lines, column))
                    row.set(column, value);
            batch.add(row);
        }
        batch.flush();
        return;
    }
    // Nothing changed means no request is made at all.
    if (changed.empty())
        return;
    // The union of changed columns gives every update row the same column list, so one batch
    // statement serves all of them. KAYITNO is removed because it identifies the row being
    // updated.
    QSet<QString> columns;
    for (const RowValues& line : changed)
        for (const QString& c : line.columns())
            columns.insert(c);
    columns.remove(QStringLiteral("KAYITNO"));
    const QStringList list(columns.begin(), columns.end());
    RowBatch batch = RowBatch::updates(uow, tables.lines, list);
    for (const RowValues& line : changed) {
        // Every listed column of every changed line: its computed value, the others as stored.
        RowValues full(tables.lines);
        // The computed line with the same key is looked up; if none is found, the changed row's
        // own values are used.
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

void applyAverageDueDates(RowValues& header, const std::vector<RowValues>& lines, bool debit, bool manualDueDate,
                          bool salesDueDates, bool purchaseDueDates, const QDate& today)
{
    // The sales average applies unless the due date was entered by hand, and on the debit side
    // only when salesDueDates is set. The purchase average follows purchaseDueDates on the debit
    // side and the absence of a hand-entered date otherwise.
    const bool salesAverage = !manualDueDate && (!debit || salesDueDates);
    const bool purchaseAverage = debit ? purchaseDueDates : !manualDueDate;
    if (salesAverage) {
        // When the lines total 0, the sales due date keeps its value, while the purchase due date
        // below falls back to `today`.
        if (const std::optional<QDate> d = averageDueDate(lines, today, false))
            header.set(QStringLiteral("VADETARIHI"), dayStart(*d));
    }
    if (purchaseAverage)
        header.set(QStringLiteral("ALIMVADETARIHI"), dayStart(averageDueDate(lines, today, true).value_or(today)));
    if (salesAverage || purchaseAverage) {
        const QDate due = dayOf(header, QStringLiteral("VADETARIHI"));
        const QDate purchaseDue = dayOf(header, QStringLiteral("ALIMVADETARIHI"));
        // The day difference is recomputed as computeHeader does, from the purchase due date to
        // the sales due date, because either date may just have changed.
        header.set(QStringLiteral("VADEGUNFARKI"), (due.isValid() && purchaseDue.isValid()) ? double(purchaseDue.daysTo(due)) : 0.0);
    }
}

} // namespace prg::documents
