/*
 * Shows the result of a SQL query as a list. QueryModel reads rows a page at a time through
 * cursors on a read-only unit of work, and keeps that transaction open only while a cursor still
 * has rows. It can also open at a value of its single order column: a forward cursor reads the
 * rows from that value on, and a backward cursor reads the rows before it, nearest first, into the
 * top of the model. DataGrid puts the model in a GridView and adds a row of filter edits that
 * become SQL conditions, a footer with the count and the sums, column widths fitted to the rows
 * read, incremental search and spreadsheet export. After every opening the model emits reopened,
 * and the grid then rebuilds its filter row, widths and footer.
 */
#include "ui/DataGrid.h"

#include "foundation/Command.h"
#include "foundation/Numbers.h"
#include "foundation/SqlValue.h"
#include "reporting/SpreadsheetExport.h"
#include "ui/ScreenLock.h"
#include "ui/WidgetMessages.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace prg::ui {

namespace {

// The mask for a Number column without its own format when the value is a double; other numbers
// are shown with "0".
const QString kAmountMask = QStringLiteral("#,###.00");

// Column names are pasted into SQL text, so only plain identifiers pass: openKeyed and totals
// throw on any other name, and applyFilters skips its column.
bool isSafeName(const QString& name)
{
    // A function-local static, so the pattern is compiled once and shared by all calls.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

// The column name is upper-cased, and an empty caption falls back to it: ("tutar", "") gives
// column "TUTAR" with caption "TUTAR".
GridColumn makeColumn(const QString& column, const QString& caption, ColumnKind kind, const QString& format)
{
    GridColumn c;
    c.column = column.toUpper();
    c.caption = caption.isEmpty() ? c.column : caption;
    c.kind = kind;
    c.format = format;
    return c;
}

// Tries the three day formats in order on the trimmed text and returns the first valid date, or an
// invalid QDate when none matches; applyFilters then drops the condition.
QDate parseDay(const QString& text)
{
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

// Each factory differs only in the kind and mask it passes; auto_ leaves the kind to be read from
// the values by QueryModel::kindOf.
GridColumn GridColumn::text(const QString& column, const QString& caption) { return makeColumn(column, caption, ColumnKind::Text, {}); }
GridColumn GridColumn::number(const QString& column, const QString& caption, const QString& mask)
{
    return makeColumn(column, caption, ColumnKind::Number, mask);
}
GridColumn GridColumn::date(const QString& column, const QString& caption, const QString& mask)
{
    return makeColumn(column, caption, ColumnKind::Date, mask);
}
GridColumn GridColumn::auto_(const QString& column, const QString& caption) { return makeColumn(column, caption, ColumnKind::Auto, {}); }

namespace {

// A column that names its record ("MALZEMEADI", "FIRMA_ADI", "CARIUNVAN", ...).
bool isNameColumn(const QString& column) { return column.endsWith(QLatin1String("ADI")) || column.contains(QLatin1String("UNVAN")); }

// Only this many rows are measured after an opening; rows scrolled to later are measured by
// fitColumnsToShownRows.
constexpr int kRowsMeasured = 100; // the first rows read tell a column's width
// The widest a text column may be fitted, unless it is a name column.
constexpr int kTextColumnCap = 220;
// The least cap for name columns; fitColumns raises it to two fifths of the viewport when that is
// wider.
constexpr int kNameColumnCap = 360;

} // namespace

// ---------------------------------------------------------------- QueryModel

QueryModel::QueryModel(db::Database& db, QObject* parent)
    : QAbstractTableModel(parent)
    , m_db(db)
{
}

// Closing here ends any unit of work still open, so a model destroyed with unread rows does not
// leave its transaction behind.
QueryModel::~QueryModel() { close(); }

// An empty list means the columns come from the query result (see takeResultColumns). With a query
// set, open() does its own model reset and re-reads, so the explicit reset below only runs when
// there is nothing to read.
void QueryModel::setColumns(std::vector<GridColumn> columns)
{
    m_autoColumns = columns.empty();
    if (!m_sql.isEmpty()) {
        m_columns = std::move(columns);
        open();
        return;
    }
    beginResetModel();
    m_columns = std::move(columns);
    m_kinds.clear();
    endResetModel();
}

// The filter belongs to the old query and is dropped. openNow is false when the caller opens the
// model itself at a key (DataGrid::setQueryAt, setQueryAtEnd).
void QueryModel::setQuery(const QString& sql, const QVariantList& params, const QString& orderBy, bool openNow)
{
    m_sql = sql;
    m_params = params;
    m_orderBy = orderBy;
    m_filter.clear();
    m_filterParams.clear();
    if (openNow)
        open();
}

// The filter is applied at once by reading the list again from its start.
void QueryModel::setFilter(const QString& condition, const QVariantList& params)
{
    m_filter = condition;
    m_filterParams = params;
    open();
}

void QueryModel::refresh() { open(); }

// Drops the query as well as the rows, and still emits reopened so the grid rebuilds its filter
// row, widths and footer for the empty list.
void QueryModel::clear()
{
    beginResetModel();
    close();
    m_sql.clear();
    m_params.clear();
    m_filter.clear();
    m_filterParams.clear();
    m_rows.clear();
    m_front.clear();
    m_kinds.clear();
    m_atEnd = true;
    m_frontAtEnd = true;
    m_totals.reset();
    m_rowsBefore.reset();
    endResetModel();
    emit reopened();
}

// The cursors are dropped before the unit of work they were opened on is committed. A failing
// commit of this read-only work is ignored, because the rows it read are already held.
void QueryModel::close()
{
    m_cursor.reset();
    m_backCursor.reset();
    if (m_uow) {
        try {
            m_uow->commit();
        } catch (const db::DbError&) {
        }
        m_uow.reset();
    }
}

// The query is wrapped as the subquery q so that filter conditions such as "q.TUTAR between ? and
// ?" can name its result columns.
QString QueryModel::baseSql() const
{
    return m_filter.isEmpty() ? m_sql : QStringLiteral("select * from (%1) q where %2").arg(m_sql, m_filter);
}

// The order is applied outside the wrapper, so it also orders the filtered rows.
QString QueryModel::currentSql() const
{
    QString sql = baseSql();
    if (!m_orderBy.isEmpty())
        sql += QStringLiteral(" order by ") + m_orderBy;
    return sql;
}

// Accepts only one identifier with an optional asc/desc: "kayitno desc" gives {KAYITNO,
// descending}, "KAYITNO" gives ascending, and "TARIH, KAYITNO" gives nullopt. An empty second
// capture is not "desc", so a missing direction means ascending.
std::optional<QueryModel::Order> QueryModel::singleOrder(const QString& orderBy)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$]*)(?:\\s+(asc|desc))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(orderBy);
    if (!m.hasMatch())
        return std::nullopt;
    return Order{m.captured(1).toUpper(), m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0};
}

// Empty when the order is not a single column; DataGrid uses that to decide whether a list can be
// opened at a value.
QString QueryModel::singleOrderColumn(const QString& orderBy)
{
    const std::optional<Order> o = singleOrder(orderBy);
    return o ? o->column : QString();
}

QString QueryModel::orderColumn() const { return singleOrderColumn(m_orderBy); }

// Maps each shown column to its position in the result by a case-insensitive name match. In auto
// mode the shown columns are the result's own, in order. A declared column the result does not
// have throws a Usage error, which open() and openKeyed turn into an empty model.
void QueryModel::takeResultColumns(const QStringList& names)
{
    m_resultColumns = names;
    if (m_autoColumns) {
        m_columns.clear();
        for (const QString& name : m_resultColumns)
            m_columns.push_back(GridColumn::auto_(name));
    }
    m_resultIndex.clear();
    for (const GridColumn& c : m_columns) {
        const auto it = std::find_if(m_resultColumns.begin(), m_resultColumns.end(),
                                     [&c](const QString& n) { return n.compare(c.column, Qt::CaseInsensitive) == 0; });
        if (it == m_resultColumns.end())
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Sorguda olmayan kolon: %1").arg(c.column));
        m_resultIndex.push_back(static_cast<int>(it - m_resultColumns.begin()));
    }
}

// Reads the list from its start: one page of forward rows, no rows before. Everything happens
// inside one model reset, so the views see a single change.
void QueryModel::open()
{
    beginResetModel();
    close();
    m_rows.clear();
    m_front.clear();
    m_kinds.clear();
    m_atEnd = true;
    m_frontAtEnd = true;
    m_totals.reset();
    m_rowsBefore.reset();
    // On any failure the model is left empty with no transaction, the reset is still ended and
    // reopened still emitted so the views stay consistent, and the error goes on to the caller.
    try {
        if (!m_sql.isEmpty()) {
            m_uow = std::make_unique<db::UnitOfWork>(m_db, db::UnitOfWork::Mode::ReadOnly);
            // The query's parameters come before the filter's, matching the order of the ? marks
            // in baseSql.
            m_cursor.emplace(m_uow->cursor(currentSql(), m_params + m_filterParams));
            m_atEnd = false;
            takeResultColumns(m_cursor->columnNames());
            readPage(m_pageSize);
        }
    } catch (...) {
        close();
        m_rows.clear();
        m_atEnd = true;
        endResetModel();
        emit reopened();
        throw;
    }
    endResetModel();
    emit reopened();
}

// Returns the model row of the first row at or after the anchor in list order. The rows before it
// take the first indices, so that row is at m_front.size(). Returns -1 when no row is at or after
// the anchor, even if rows before it were read.
int QueryModel::openAt(const QVariant& value)
{
    openKeyed(value);
    return m_rows.empty() ? -1 : static_cast<int>(m_front.size());
}

void QueryModel::openAtEnd() { openKeyed(std::nullopt); }

// The order must be one safe column, because it is pasted into the comparisons below; otherwise
// the call throws before the model is touched.
void QueryModel::openKeyed(const std::optional<QVariant>& anchor)
{
    const std::optional<Order> order = singleOrder(m_orderBy);
    if (!order || !isSafeName(order->column))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Liste tek bir kolona göre sıralı değil: %1").arg(m_orderBy));
    beginResetModel();
    close();
    m_rows.clear();
    m_front.clear();
    m_kinds.clear();
    m_atEnd = true;
    m_frontAtEnd = true;
    m_totals.reset();
    m_rowsBefore.reset();
    try {
        if (!m_sql.isEmpty()) {
            // The rows from the anchor on in the list's order, and the rows before it in the
            // opposite order (nearest first). At the end there is nothing after.
            const QString& c = order->column;
            // For an ascending KAYITNO list at anchor 50, the forward cursor reads "KAYITNO >= 50
            // order by KAYITNO" and the backward one reads "KAYITNO < 50 order by KAYITNO desc",
            // giving 49, 48, and so on. A descending list flips both the comparisons and the
            // directions.
            const QString forward = order->descending ? QStringLiteral(" desc") : QString();
            const QString backward = order->descending ? QString() : QStringLiteral(" desc");
            const QVariantList params = m_params + m_filterParams;
            m_uow = std::make_unique<db::UnitOfWork>(m_db, db::UnitOfWork::Mode::ReadOnly);
            if (anchor) {
                const QString from = order->descending ? QStringLiteral("<=") : QStringLiteral(">=");
                const QString before = order->descending ? QStringLiteral(">") : QStringLiteral("<");
                m_cursor.emplace(m_uow->cursor(
                    QStringLiteral("select * from (%1) a where a.%2 %3 ? order by a.%2%4").arg(baseSql(), c, from, forward),
                    QVariantList(params) << *anchor));
                m_atEnd = false;
                m_backCursor.emplace(m_uow->cursor(
                    QStringLiteral("select * from (%1) a where a.%2 %3 ? order by a.%2%4").arg(baseSql(), c, before, backward),
                    QVariantList(params) << *anchor));
            } else {
                // At the end there is no forward cursor, so m_atEnd stays true, and the whole list
                // is read backwards from its last row.
                m_backCursor.emplace(
                    m_uow->cursor(QStringLiteral("select * from (%1) a order by a.%2%3").arg(baseSql(), c, backward), params));
            }
            m_frontAtEnd = false;
            // The back cursor exists in both branches, so the result columns are taken from it.
            takeResultColumns(m_backCursor->columnNames());
            readPage(m_pageSize);
            // Both first pages are read inside the reset; readFront's decrement of m_rowsBefore
            // does nothing here because the count was just cleared.
            readFront(m_pageSize);
        }
    } catch (...) {
        close();
        m_rows.clear();
        m_front.clear();
        m_atEnd = true;
        m_frontAtEnd = true;
        endResetModel();
        emit reopened();
        throw;
    }
    endResetModel();
    emit reopened();
}

// Each cursor is dropped as soon as it is exhausted; when both ends are reached, close() ends the
// transaction too.
void QueryModel::cursorDone()
{
    // Every row is here: the transaction is not needed any more.
    if (m_atEnd)
        m_cursor.reset();
    if (m_frontAtEnd)
        m_backCursor.reset();
    if (m_atEnd && m_frontAtEnd)
        close();
}

// Reads without model signals, so it may only be called inside a reset (open, openKeyed).
void QueryModel::readPage(int count)
{
    if (!m_cursor)
        return;
    for (int i = 0; i < count; ++i) {
        std::optional<db::Row> r = m_cursor->next();
        if (!r) {
            m_atEnd = true;
            cursorDone();
            return;
        }
        m_rows.push_back(std::move(*r));
    }
}

// Like readPage, but for the backward cursor. It lowers the cached rowsBefore count by the rows
// just read so that the count stays right without another query; the count never goes below 0.
int QueryModel::readFront(int count)
{
    if (!m_backCursor)
        return 0;
    int read = 0;
    for (; read < count; ++read) {
        std::optional<db::Row> r = m_backCursor->next();
        if (!r) {
            m_frontAtEnd = true;
            cursorDone();
            break;
        }
        m_front.push_back(std::move(*r));
    }
    if (m_rowsBefore)
        *m_rowsBefore = std::max<qint64>(0, *m_rowsBefore - read);
    return read;
}

// The page is read into the tail of m_front, then moved out again so that the views are told of
// the insertion while the old count still holds. The new rows appear as model rows 0 to read-1,
// and the rows already shown move down by read.
int QueryModel::fetchFront()
{
    if (m_frontAtEnd || !m_backCursor)
        return 0;
    // Read first, then tell the views: rows come in at the top, nearest first.
    std::vector<db::Row> page;
    const size_t before = m_front.size();
    const int read = readFront(m_pageSize);
    if (read == 0)
        return 0;
    page.assign(std::make_move_iterator(m_front.begin() + static_cast<std::ptrdiff_t>(before)), std::make_move_iterator(m_front.end()));
    m_front.resize(before);
    beginInsertRows({}, 0, read - 1);
    std::move(page.begin(), page.end(), std::back_inserter(m_front));
    endInsertRows();
    return read;
}

// How many rows lie before the first row read. It is 0 once the backward cursor is done. When the
// forward end is reached it is the total count minus the rows read. Otherwise one count query with
// a strict comparison against row 0's order value is run and cached; readFront lowers the cached
// value as rows arrive.
qint64 QueryModel::rowsBefore()
{
    if (m_frontAtEnd)
        return 0;
    if (m_atEnd)
        return std::max<qint64>(0, totals().count - fetchedCount());
    if (!m_rowsBefore) {
        const std::optional<Order> order = singleOrder(m_orderBy);
        if (!order || fetchedCount() == 0)
            return 0;
        const QString c = order->column;
        db::UnitOfWork uow(m_db, db::UnitOfWork::Mode::ReadOnly);
        m_rowsBefore = uow.scalar(QStringLiteral("select count(*) from (%1) a where a.%2 %3 ?")
                                      .arg(baseSql(), c, order->descending ? QStringLiteral(">") : QStringLiteral("<")),
                                  m_params + m_filterParams << row(0).value(c))
                           .toLongLong();
        uow.commit();
    }
    return *m_rowsBefore;
}

// Only the rows read so far exist for the views; more come through fetchMore and fetchFront.
int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fetchedCount(); }

int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(m_columns.size()); }

// Qt's own lazy loading only reads forward; rows before the anchor come through fetchFront, driven
// by GridView and DataGrid.
bool QueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !m_atEnd; }

// Reads a page before telling the views, then inserts the rows after the last row, with one
// insertion for the whole page. A page that comes back empty only closes the cursor.
void QueryModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_atEnd || !m_cursor)
        return;
    std::vector<db::Row> page;
    page.reserve(static_cast<size_t>(m_pageSize));
    for (int i = 0; i < m_pageSize; ++i) {
        std::optional<db::Row> r = m_cursor->next();
        if (!r) {
            m_atEnd = true;
            cursorDone();
            break;
        }
        page.push_back(std::move(*r));
    }
    if (page.empty())
        return;
    const int first = fetchedCount();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    std::move(page.begin(), page.end(), std::back_inserter(m_rows));
    endInsertRows();
}

// Reads the rows before first, then the rest, so every row of the query is in the model; the
// export relies on this.
void QueryModel::fetchAll()
{
    while (!m_frontAtEnd)
        fetchFront();
    while (!m_atEnd)
        fetchMore({});
}

// Case-insensitive; -1 when the model has no such column.
int QueryModel::columnIndex(const QString& column) const
{
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        if (m_columns[static_cast<size_t>(i)].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// at() makes a column outside the shown columns throw instead of reading past the vector.
int QueryModel::resultIndex(int shownColumn) const { return m_resultIndex.at(static_cast<size_t>(shownColumn)); }

// A declared kind always wins. An Auto column takes its kind from the first non-null value among
// the rows read: a value db::isNumberValue accepts gives Number, a date-time at midnight gives
// Date, and any other date-time gives DateTime. The result is cached in m_kinds until the next
// opening.
ColumnKind QueryModel::kindOf(int column) const
{
    const GridColumn& c = m_columns.at(static_cast<size_t>(column));
    if (c.kind != ColumnKind::Auto)
        return c.kind;
    if (m_kinds.size() != m_columns.size())
        m_kinds.assign(m_columns.size(), ColumnKind::Auto);
    ColumnKind& k = m_kinds[static_cast<size_t>(column)];
    if (k != ColumnKind::Auto)
        return k;
    const int ri = resultIndex(column);
    for (int i = 0; i < fetchedCount(); ++i) {
        const QVariant& v = row(i).at(ri);
        if (v.isNull())
            continue;
        if (db::isNumberValue(v))
            k = ColumnKind::Number;
        else if (v.typeId() == QMetaType::QDateTime)
            k = v.toDateTime().time() == QTime(0, 0) ? ColumnKind::Date : ColumnKind::DateTime;
        else if (v.typeId() == QMetaType::QDate)
            k = ColumnKind::Date;
        else
            k = ColumnKind::Text;
        return k;
    }
    // A column that is still all null is reported as Text without caching, so it is decided again
    // once rows with values arrive.
    return ColumnKind::Text; // nothing seen yet: decide again when rows come
}

// Null shows as empty. A Number column shows a non-number value as plain text, uses its declared
// mask when it has one, and otherwise uses the amount mask for doubles and "0" for other numbers,
// so an integer 7 gets "0" while a double 1234.5 gets "#,###.00".
QString QueryModel::displayText(int row, int column) const
{
    const GridColumn& c = m_columns.at(static_cast<size_t>(column));
    const QVariant& v = this->row(row).at(resultIndex(column));
    if (v.isNull())
        return {};
    switch (kindOf(column)) {
    case ColumnKind::Number:
        if (!db::isNumberValue(v))
            return db::variantText(v);
        if (!c.format.isEmpty())
            return formatNumber(v.toDouble(), c.format);
        // Without a declared mask: amounts by the program's amount mask, counts as whole numbers.
        return formatNumber(v.toDouble(), v.typeId() == QMetaType::Double ? kAmountMask : QStringLiteral("0"));
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        // A plain date is shown as its start of day; an invalid value falls back to its plain
        // text.
        const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!dt.isValid())
            return db::variantText(v);
        const QString mask = !c.format.isEmpty()                     ? c.format
                             : kindOf(column) == ColumnKind::Date     ? QStringLiteral("DD.MM.YYYY")
                                                                      : QStringLiteral("DD.MM.YYYY hh:nn");
        return formatDate(dt, mask);
    }
    default:
        return db::variantText(v);
    }
}

// The display role is formatted text, while the edit role is the raw value; the spreadsheet export
// reads the edit role.
QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= fetchedCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return row(index.row()).at(resultIndex(index.column()));
    case Qt::TextAlignmentRole:
        return kindOf(index.column()) == ColumnKind::Number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                            : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    // The colour rules are asked in the order they were added, and the first one that returns a
    // colour decides the cell.
    case Qt::BackgroundRole: {
        const QString& column = m_columns[static_cast<size_t>(index.column())].column;
        for (const CellColourRule& rule : m_colourRules)
            if (const std::optional<QColor> c = rule(row(index.row()), column))
                return *c;
        return {};
    }
    default:
        return {};
    }
}

// Rows are numbered from 1, although DataGrid hides the vertical header.
QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < static_cast<int>(m_columns.size()))
        return m_columns[static_cast<size_t>(section)].caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

// Count and sums of the whole filtered list. When every row has been read they are computed from
// the rows in memory, with each sum rounded to 6 decimals.
QueryModel::Totals QueryModel::totals()
{
    Totals t;
    std::vector<int> summed;
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        if (m_columns[static_cast<size_t>(i)].sum)
            summed.push_back(i);
    if (allFetched()) {
        t.count = fetchedCount();
        for (int i : summed) {
            double s = 0;
            for (int r = 0; r < fetchedCount(); ++r)
                s += db::variantNumber(row(r).at(resultIndex(i)));
            t.sums.emplace_back(m_columns[static_cast<size_t>(i)].column, roundDecimal(s, 6));
        }
        return t;
    }
    // The rows shown do not change until the list is opened again: one count per opening.
    if (m_totals)
        return *m_totals;
    // Not every row is here: the database adds them up.
    QString select = QStringLiteral("count(*)");
    // Sums are taken over the result column names, which are pasted into SQL and so must pass
    // isSafeName.
    for (int i : summed) {
        const QString name = m_resultColumns.at(resultIndex(i));
        if (!isSafeName(name))
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Toplanamayan kolon adı: %1").arg(name));
        select += QStringLiteral(", sum(q.%1)").arg(name);
    }
    // The query and the filter are wrapped the same way as in baseSql, so the count covers exactly
    // the rows the list would read.
    QString sql = QStringLiteral("select %1 from (%2) q").arg(select, m_sql);
    if (!m_filter.isEmpty())
        sql += QStringLiteral(" where ") + m_filter;
    db::UnitOfWork uow(m_db, db::UnitOfWork::Mode::ReadOnly);
    const std::optional<db::Row> row = uow.first(sql, m_params + m_filterParams);
    uow.commit();
    if (row) {
        // A null or non-positive count becomes 0; the database sums are stored as returned,
        // without rounding.
        t.count = db::variantNumber(row->at(0)) > 0 ? static_cast<qint64>(db::variantNumber(row->at(0))) : 0;
        for (size_t k = 0; k < summed.size(); ++k)
            t.sums.emplace_back(m_columns[static_cast<size_t>(summed[k])].column, db::variantNumber(row->at(static_cast<int>(k) + 1)));
    }
    m_totals = t;
    return t;
}

// ---------------------------------------------------------------- GridView

class GridView : public QTableView {
public:
    // The view keeps its grid so that key presses and cursor moves can reach the grid's search and
    // its reading of earlier rows.
    GridView(DataGrid* grid)
        : QTableView(grid)
        , m_grid(grid)
    {
    }

    // With a search column set, typed letters go to the grid's incremental search over that
    // column, which can read further rows; otherwise Qt's own search over the visible text is
    // used.
    void keyboardSearch(const QString& search) override
    {
        if (m_grid->m_searchColumn.isEmpty())
            QTableView::keyboardSearch(search);
        else
            m_grid->incrementalSearch(search);
    }

protected:
    // The earlier rows are read before Qt moves the cursor, so that the move can land on them.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Moving up past the rows read reads the rows before them first (a list opened at a row
        // or at its end); Ctrl+Home reads them all.
        QueryModel* model = m_grid->m_model;
        if (model->canFetchFront()) {
            const int at = currentIndex().isValid() ? currentIndex().row() : 0;
            if (action == MoveHome && (modifiers & Qt::ControlModifier)) {
                while (model->canFetchFront())
                    m_grid->fetchFront();
            } else if ((action == MoveUp && at == 0) || (action == MovePageUp && at < pageRows())) {
                m_grid->fetchFront();
            }
        }
        return QTableView::moveCursor(action, modifiers);
    }

private:
    // The number of rows that fit in the viewport, at least 1.
    int pageRows() const
    {
        const int h = std::max(1, verticalHeader()->defaultSectionSize());
        return std::max(1, viewport()->height() / h);
    }

private:
    DataGrid* m_grid;
};

// ---------------------------------------------------------------- DataGrid

DataGrid::DataGrid(db::Database& db, QWidget* parent)
    : QWidget(parent)
    , m_model(new QueryModel(db, this))
    , m_view(new GridView(this))
    , m_filterRow(new QWidget(this))
    , m_footer(new QLabel(this))
    , m_filterTimer(new QTimer(this))
    , m_footerTimer(new QTimer(this))
    , m_widenTimer(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_filterRow);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    m_filterRow->setObjectName(QStringLiteral("filterRow"));
    m_filterRow->hide();
    markViewControl(m_filterRow);
    m_footer->setObjectName(QStringLiteral("footer"));
    // A long footer wraps inside the list's own width instead of widening it over its neighbours.
    m_footer->setWordWrap(true);
    // An ignored horizontal size hint keeps long footer text from setting the grid's minimum
    // width.
    m_footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    // Row height is the font height plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->setWordWrap(false);
    markViewControl(m_view); // choosing a row only chooses what to look at

    auto* exportAction = new QAction(QStringLiteral("Excele Aktar"), m_view);
    // The export runs through prg::runGuarded with the grid's messages(), so a failure there does
    // not escape the slot.
    connect(exportAction, &QAction::triggered, this,
            [this] { prg::runGuarded(messages(), [this] { exportToSpreadsheet(); }); });
    m_view->addAction(exportAction);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The view's selection signal is passed on as the grid's own, without its indexes.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit currentRowChanged(); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });

    m_filterTimer->setSingleShot(true);
    // Each key typed in a filter edit restarts this timer, so the filter is applied once, 300 ms
    // after the last change.
    m_filterTimer->setInterval(300);
    connect(m_filterTimer, &QTimer::timeout, this, [this] { prg::runGuarded(messages(), [this] { applyFilters(); }); });
    m_footerTimer->setSingleShot(true);
    // A zero-interval single shot runs after the current events, so several starts in a row
    // compute the totals once.
    m_footerTimer->setInterval(0);
    connect(m_footerTimer, &QTimer::timeout, this, &DataGrid::updateFooter);
    // Runs after every opening. The filter row is rebuilt only when the number of columns has
    // changed, so filter text survives a refresh. Widths are fitted from the first 100 rows, and
    // the first row becomes current when none is.
    connect(m_model, &QueryModel::reopened, this, [this] {
        if (m_filterEdits.size() != m_model->columns().size())
            buildFilterRow();
        applyColumnLayout();
        fitColumns(0, kRowsMeasured - 1);
        m_footerTimer->start();
        if (m_model->fetchedCount() > 0 && !m_view->currentIndex().isValid())
            m_view->setCurrentIndex(m_model->index(0, 0));
    });
    // While rows are still unread, the footer's totals come from the cached database answer and do
    // not change; it is only worth updating once the last row has been read.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_model->allFetched())
            m_footerTimer->start();
    });
    // A list opened at a row or at its end reads the rows before it when the view reaches its top.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == m_view->verticalScrollBar()->minimum() && m_model->canFetchFront())
            QTimer::singleShot(0, this, [this] {
                if (m_view->isVisible() && m_model->canFetchFront()
                    && m_view->verticalScrollBar()->value() == m_view->verticalScrollBar()->minimum())
                    prg::runGuarded(messages(), [this] { fetchFront(); });
            });
    });

    QHeaderView* header = m_view->horizontalHeader();
    header->setStretchLastSection(true);
    // Only a resize during a mouse press, and outside the grid's own fitting (m_fitting), counts
    // as the user's, so fitColumns leaves that column alone afterwards.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        // A section dragged by the user keeps its width from then on.
        if (!m_fitting && QApplication::mouseButtons() != Qt::NoButton && column >= 0 && column < static_cast<int>(m_sizedByUser.size()))
            m_sizedByUser[static_cast<size_t>(column)] = true;
    });
    connect(header, &QHeaderView::sectionResized, this, &DataGrid::layoutFilterRow);
    connect(header, &QHeaderView::sectionMoved, this, &DataGrid::layoutFilterRow);
    connect(header, &QHeaderView::geometriesChanged, this, &DataGrid::layoutFilterRow);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::layoutFilterRow);
    // The rows the user scrolls to widen the columns they need.
    m_widenTimer->setSingleShot(true);
    m_widenTimer->setInterval(0);
    connect(m_widenTimer, &QTimer::timeout, this, &DataGrid::fitColumnsToShownRows);
    // Every scroll restarts the zero-interval timer, so a burst of scrolling measures the rows
    // shown once.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_widenTimer, qOverload<>(&QTimer::start));
}

QTableView* DataGrid::view() const { return m_view; }

// New columns forget the user's widths and the fitted state, so the next rows fit the widths from
// scratch.
void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    m_sizedByUser.clear();
    m_widthsFitted = false;
    m_model->setColumns(std::move(columns));
    buildFilterRow();
    applyColumnLayout();
}

// A column list of a new size resets the per-column flags. Hidden columns and fixed widths are
// applied with m_fitting set, so these resizes are not taken as the user's.
void DataGrid::applyColumnLayout()
{
    const auto& cols = m_model->columns();
    if (m_sizedByUser.size() != cols.size()) {
        m_sizedByUser.assign(cols.size(), false);
        m_widthsFitted = false;
    }
    m_fitting = true;
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        m_view->setColumnHidden(i, !cols[static_cast<size_t>(i)].visible);
        if (cols[static_cast<size_t>(i)].width > 0)
            m_view->setColumnWidth(i, cols[static_cast<size_t>(i)].width);
    }
    m_fitting = false;
}


// Measures rows firstRow to lastRow, clamped to the rows read. Without rows, only the first call
// sets the widths from the captions. Columns that are hidden, have a fixed width or were sized by
// the user are skipped.
void DataGrid::fitColumns(int firstRow, int lastRow)
{
    const auto& cols = m_model->columns();
    const int n = static_cast<int>(cols.size());
    if (m_sizedByUser.size() != cols.size())
        m_sizedByUser.assign(cols.size(), false);
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_model->fetchedCount() - 1);
    const bool rows = lastRow >= firstRow;
    if (!rows && m_widthsFitted)
        return;
    const QFontMetrics cell(m_view->font());
    const QFontMetrics caption(m_view->horizontalHeader()->font());
    const int padding = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 12;
    std::vector<int> wanted(static_cast<size_t>(n), 0);
    int widestText = 0;
    for (int i = 0; i < n; ++i) {
        const GridColumn& c = cols[static_cast<size_t>(i)];
        if (!c.visible || c.width > 0 || m_sizedByUser[static_cast<size_t>(i)])
            continue;
        // The caption needs 8 pixels more than cell text, on top of the focus-frame padding.
        int w = caption.horizontalAdvance(c.caption) + padding + 8;
        for (int r = firstRow; r <= lastRow; ++r)
            w = std::max(w, cell.horizontalAdvance(m_model->displayText(r, i)) + padding);
        const bool text = m_model->kindOf(i) == ColumnKind::Text || m_model->kindOf(i) == ColumnKind::Auto;
        // Non-name text columns are capped at 220 px, and the widest of them, counting its current
        // width once fitted, is remembered for the name columns.
        if (text && !isNameColumn(c.column)) {
            w = std::min(w, kTextColumnCap);
            widestText = std::max(widestText, std::max(w, m_widthsFitted ? m_view->columnWidth(i) : 0));
        }
        wanted[static_cast<size_t>(i)] = w;
    }
    // Names get the most room: up to their own cap, and never less than another text column.
    const int nameCap = std::max(kNameColumnCap, m_view->viewport()->width() * 2 / 5);
    for (int i = 0; i < n; ++i)
        if (int& w = wanted[static_cast<size_t>(i)]; w > 0 && isNameColumn(cols[static_cast<size_t>(i)].column))
            w = std::max(std::min(w, nameCap), std::min(widestText, nameCap));
    m_fitting = true;
    for (int i = 0; i < n; ++i) {
        const int w = wanted[static_cast<size_t>(i)];
        if (w <= 0)
            continue;
        // Rows read later widen a column; they never narrow it while the same columns are shown.
        // Without rows the captions give the widths until rows come.
        const int now = m_view->columnWidth(i);
        // Once rows have been fitted a column only grows, so widths do not jump as the user
        // scrolls.
        m_view->setColumnWidth(i, m_widthsFitted ? std::max(w, now) : w);
    }
    m_fitting = false;
    if (rows)
        m_widthsFitted = true;
}

// rowAt gives -1 below the last row when the rows end above the viewport's bottom, and then every
// row read from the first shown row is measured.
void DataGrid::fitColumnsToShownRows()
{
    const int first = m_view->rowAt(0);
    if (first < 0)
        return;
    int last = m_view->rowAt(m_view->viewport()->height() - 1);
    if (last < 0)
        last = m_model->fetchedCount() - 1;
    fitColumns(first, last);
}

// The filter edits are cleared with their signals blocked, so the debounce timer does not start
// and apply an empty filter to the new query; the model's own filter is cleared by setQuery.
void DataGrid::setQuery(const QString& sql, const QVariantList& params, const QString& orderBy)
{
    for (QLineEdit* e : m_filterEdits)
    {
        const QSignalBlocker block(e);
        e->clear();
    }
    m_model->setQuery(sql, params, orderBy);
}

int DataGrid::setQueryAt(const QString& sql, const QVariantList& params, const QString& orderBy, const QVariant& value)
{
    for (QLineEdit* e : m_filterEdits) {
        const QSignalBlocker block(e);
        e->clear();
    }
    // The query is stored without opening, because openAt opens it keyed at the value.
    m_model->setQuery(sql, params, orderBy, false);
    return openAt(value);
}

void DataGrid::setQueryAtEnd(const QString& sql, const QVariantList& params, const QString& orderBy)
{
    for (QLineEdit* e : m_filterEdits) {
        const QSignalBlocker block(e);
        e->clear();
    }
    m_model->setQuery(sql, params, orderBy, false);
    openAtEnd();
}

// A list that still has earlier rows to read is reopened at its current row's order value, since a
// row number would not survive the reopening. Other lists reopen from the start and keep the row
// number, clamped to the rows now read: row 40 with only 30 rows becomes 29.
void DataGrid::refresh()
{
    // A list opened at a row is opened again at its current row; others keep the row number.
    const QString key = m_model->orderColumn();
    if (m_model->canFetchFront() && !key.isEmpty()) {
        if (const std::optional<db::Row> row = currentRow()) {
            openAt(row->value(key));
            return;
        }
    }
    const int current = currentIndex();
    m_model->refresh();
    if (current >= 0 && m_model->fetchedCount() > 0)
        setCurrentIndex(std::min(current, m_model->fetchedCount() - 1));
}

void DataGrid::clearRows()
{
    for (QLineEdit* e : m_filterEdits) {
        const QSignalBlocker block(e);
        e->clear();
    }
    m_model->clear();
}

// Positions on the first row at or after the value and centres it, but returns its row only when
// that row holds the value itself, so a missing key reads as -1. Numbers are compared as doubles
// and other values as text.
int DataGrid::openAt(const QVariant& value)
{
    const int at = m_model->openAt(value);
    if (at >= 0) {
        setCurrentIndex(at);
        m_view->scrollTo(m_model->index(at, 0), QAbstractItemView::PositionAtCenter);
        const QVariant& found = m_model->row(at).value(m_model->orderColumn());
        const bool equal = db::isNumberValue(found) && db::isNumberValue(value) ? found.toDouble() == value.toDouble()
                                                                                 : db::variantText(found) == db::variantText(value);
        return equal ? at : -1;
    }
    // When no row is at or after the value, the last row read becomes current.
    if (m_model->fetchedCount() > 0)
        setCurrentIndex(m_model->fetchedCount() - 1);
    return -1;
}

void DataGrid::openAtEnd()
{
    m_model->openAtEnd();
    if (m_model->fetchedCount() > 0)
        setCurrentIndex(m_model->fetchedCount() - 1);
}

// The rows shown before the read sit read rows lower afterwards, so scrolling to topRow + read
// keeps the same rows at the top.
int DataGrid::fetchFront()
{
    const int topRow = m_view->rowAt(0);
    const int read = m_model->fetchFront();
    // The rows shown stay where they were; the new ones are above them.
    if (read > 0 && topRow >= 0)
        m_view->scrollTo(m_model->index(topRow + read, 0), QAbstractItemView::PositionAtTop);
    return read;
}

std::optional<db::Row> DataGrid::currentRow() const
{
    const int r = currentIndex();
    if (r < 0)
        return std::nullopt;
    return m_model->row(r);
}

// -1 when nothing is current or the current index lies past the rows read.
int DataGrid::currentIndex() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() && i.row() < m_model->fetchedCount() ? i.row() : -1;
}

// Keeps the current column, or column 0 when there is none; a row outside the rows read is
// ignored.
void DataGrid::setCurrentIndex(int row)
{
    if (row < 0 || row >= m_model->fetchedCount())
        return;
    const int column = std::max(0, m_view->currentIndex().column());
    m_view->setCurrentIndex(m_model->index(row, column));
    m_view->scrollTo(m_model->index(row, column));
}

// The selection model lists rows in the order they were selected, so they are sorted into list
// order.
std::vector<db::Row> DataGrid::selectedRows() const
{
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<db::Row> out;
    for (const QModelIndex& i : rows)
        out.push_back(m_model->row(i.row()));
    return out;
}

// Finds the first row whose column text starts with prefix, compared after turkishUpper. It looks
// at the rows read, then reads every earlier page, looking only at the new rows at the top, then
// reads forward. With readFurther false, only one more forward page is read.
int DataGrid::locate(const QString& column, const QString& prefix, bool readFurther)
{
    const QString wanted = turkishUpper(prefix);
    // The rows read first; then, for a list opened at a row, the rows before them.
    for (int r = 0; r < m_model->fetchedCount(); ++r) {
        if (turkishUpper(m_model->row(r).text(column)).startsWith(wanted)) {
            setCurrentIndex(r);
            return r;
        }
    }
    while (m_model->canFetchFront()) {
        const int read = m_model->fetchFront();
        for (int r = 0; r < read; ++r) {
            if (turkishUpper(m_model->row(r).text(column)).startsWith(wanted)) {
                setCurrentIndex(r);
                return r;
            }
        }
    }
    int from = m_model->fetchedCount();
    if (m_model->allFetched())
        return -1;
    m_model->fetchMore({});
    for (;;) {
        const int n = m_model->fetchedCount();
        for (int r = from; r < n; ++r) {
            if (turkishUpper(m_model->row(r).text(column)).startsWith(wanted)) {
                setCurrentIndex(r);
                return r;
            }
        }
        if (m_model->allFetched() || !readFurther)
            return -1;
        from = n;
        m_model->fetchMore({});
    }
}

// The same search for an equal value, with numbers compared as doubles and other values as text,
// reading the whole list if needed.
int DataGrid::locateValue(const QString& column, const QVariant& value)
{
    const QString wanted = db::variantText(value);
    const auto equal = [&](int r) {
        const QVariant& v = m_model->row(r).value(column);
        return db::isNumberValue(v) && db::isNumberValue(value) ? v.toDouble() == value.toDouble() : db::variantText(v) == wanted;
    };
    for (int r = 0; r < m_model->fetchedCount(); ++r) {
        if (equal(r)) {
            setCurrentIndex(r);
            return r;
        }
    }
    // A value of the column the list is ordered by: the list opens there, whatever its length.
    if (!m_model->allFetched() && column.compare(m_model->orderColumn(), Qt::CaseInsensitive) == 0)
        return openAt(value);
    while (m_model->canFetchFront()) {
        const int read = m_model->fetchFront();
        for (int r = 0; r < read; ++r) {
            if (equal(r)) {
                setCurrentIndex(r);
                return r;
            }
        }
    }
    int from = m_model->fetchedCount();
    while (!m_model->allFetched()) {
        m_model->fetchMore({});
        const int n = m_model->fetchedCount();
        for (int r = from; r < n; ++r) {
            if (equal(r)) {
                setCurrentIndex(r);
                return r;
            }
        }
        from = n;
    }
    return -1;
}

// Keys typed within the platform's keyboard input interval build one search text: "A" then "K"
// quickly looks for "AK", while a longer pause starts again from "K".
void DataGrid::incrementalSearch(const QString& typed)
{
    if (typed.isEmpty())
        return;
    if (!m_searchClock.isValid() || m_searchClock.elapsed() > QApplication::keyboardInputInterval())
        m_searchText.clear();
    m_searchClock.restart();
    m_searchText += typed;
    locate(m_searchColumn, m_searchText);
}

// The view is repainted so that rows already shown take the new colours.
void DataGrid::addColourRule(CellColourRule rule)
{
    m_model->addColourRule(std::move(rule));
    m_view->viewport()->update();
}

// Colours the cells of column whose row text equals text exactly, or every cell of such a row when
// wholeRow is set; rows without the column are never coloured.
void DataGrid::colourWhen(const QString& column, const QString& text, const QColor& colour, bool wholeRow)
{
    const QString col = column.toUpper();
    addColourRule([col, text, colour, wholeRow](const db::Row& row, const QString& shown) -> std::optional<QColor> {
        if ((wholeRow || shown.compare(col, Qt::CaseInsensitive) == 0) && row.contains(col) && row.text(col) == text)
            return colour;
        return std::nullopt;
    });
}

// One edit per model column, named "filter_" plus the column name; each change only restarts the
// debounce timer. The row's height is that of its first edit, or 0 with no columns.
void DataGrid::buildFilterRow()
{
    for (QLineEdit* e : m_filterEdits)
        delete e;
    m_filterEdits.clear();
    for (const GridColumn& c : m_model->columns()) {
        auto* edit = new QLineEdit(m_filterRow);
        edit->setObjectName(QStringLiteral("filter_") + c.column);
        edit->setPlaceholderText(QStringLiteral("Süz"));
        edit->setClearButtonEnabled(true);
        connect(edit, &QLineEdit::textChanged, m_filterTimer, qOverload<>(&QTimer::start));
        m_filterEdits.push_back(edit);
    }
    m_filterRow->setFixedHeight(m_filterEdits.empty() ? 0 : m_filterEdits.front()->sizeHint().height());
    layoutFilterRow();
}

// Places each edit under its header section, following the user's moves, resizes and horizontal
// scrolling; the offset turns viewport positions into positions in the filter row. Nothing is laid
// out while the row is hidden, so showing it lays it out again.
void DataGrid::layoutFilterRow()
{
    if (!m_filterRow->isVisible())
        return;
    QHeaderView* header = m_view->horizontalHeader();
    const int offset = m_view->viewport()->geometry().x() + m_view->geometry().x() - m_filterRow->geometry().x();
    for (int i = 0; i < static_cast<int>(m_filterEdits.size()); ++i) {
        QLineEdit* e = m_filterEdits[static_cast<size_t>(i)];
        if (header->isSectionHidden(i)) {
            e->hide();
            continue;
        }
        e->setGeometry(offset + header->sectionViewportPosition(i), 0, header->sectionSize(i), m_filterRow->height());
        e->show();
    }
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_filterRow->setVisible(visible);
    layoutFilterRow();
}

// nullptr for a column the grid does not have.
QLineEdit* DataGrid::filterEdit(const QString& column) const
{
    const int i = m_model->columnIndex(column);
    return i >= 0 && i < static_cast<int>(m_filterEdits.size()) ? m_filterEdits[static_cast<size_t>(i)] : nullptr;
}

// The text is set silently and the filters are applied at once instead of after the delay; an
// unknown column still reapplies the filters already typed.
void DataGrid::setColumnFilter(const QString& column, const QString& text)
{
    if (QLineEdit* e = filterEdit(column)) {
        e->blockSignals(true);
        e->setText(text);
        e->blockSignals(false);
    }
    applyFilters();
}

// Builds one condition per non-empty edit, joined with "and"; no conditions give an empty filter,
// which reopens the whole list. The timer is stopped so that a direct call is not followed by a
// second, delayed one.
void DataGrid::applyFilters()
{
    m_filterTimer->stop();
    QStringList conditions;
    QVariantList params;
    const auto& cols = m_model->columns();
    for (int i = 0; i < static_cast<int>(m_filterEdits.size()) && i < static_cast<int>(cols.size()); ++i) {
        const QString text = m_filterEdits[static_cast<size_t>(i)]->text().trimmed();
        if (text.isEmpty())
            continue;
        const QString name = cols[static_cast<size_t>(i)].column;
        if (!isSafeName(name))
            continue;
        switch (m_model->kindOf(i)) {
        case ColumnKind::Number:
            // A number matches within half a cent: 12.5 becomes "between 12.495 and 12.505". Text
            // that parseNumber rejects adds no condition.
            if (const std::optional<double> v = parseNumber(text)) {
                conditions << QStringLiteral("q.%1 between ? and ?").arg(name);
                params << *v - 0.005 << *v + 0.005;
            }
            break;
        case ColumnKind::Date:
        case ColumnKind::DateTime:
            // A day matches the whole day, from its start up to the next day's start; unreadable
            // text adds no condition.
            if (const QDate d = parseDay(text); d.isValid()) {
                conditions << QStringLiteral("q.%1 >= ? and q.%1 < ?").arg(name);
                params << d.startOfDay() << d.addDays(1).startOfDay();
            }
            break;
        default:
            // Text matches anywhere in the value through the SQL "containing" operator.
            conditions << QStringLiteral("q.%1 containing ?").arg(name);
            params << text;
            break;
        }
    }
    m_model->setFilter(conditions.join(QStringLiteral(" and ")), params);
}

void DataGrid::setFooterVisible(bool visible) { m_footer->setVisible(visible); }

// Sums without their own mask use the amount mask. The footer shows the parts with non-breaking
// spaces so it wraps only between them, and the returned text keeps plain spaces.
QString DataGrid::footerText()
{
    const QueryModel::Totals t = m_model->totals();
    QStringList parts{QStringLiteral("Kayıt Sayısı : %1").arg(t.count)};
    for (const auto& [column, sum] : t.sums) {
        const int i = m_model->columnIndex(column);
        const GridColumn& c = m_model->columns().at(static_cast<size_t>(i));
        parts << QStringLiteral("%1 : %2").arg(c.caption, formatNumber(sum, c.format.isEmpty() ? QStringLiteral("#,###.00") : c.format));
    }
    // A narrow list wraps its footer between the sums, never between a caption and its value.
    QStringList shown;
    for (const QString& part : parts)
        shown << QString(part).replace(u' ', QChar::Nbsp);
    m_footer->setText(shown.join(QStringLiteral("    ")));
    return parts.join(QStringLiteral("    "));
}

// A hidden footer does not run the totals query. A database error is shown in the footer in place
// of the totals.
void DataGrid::updateFooter()
{
    if (m_footer->isHidden())
        return;
    try {
        footerText();
    } catch (const db::DbError& e) {
        m_footer->setText(e.message());
    }
}

namespace {

// The export's columns, with shown[i] being the model column behind export column i.
struct ExportPlan {
    std::vector<int> shown; // model columns in the order the user sees them
    std::vector<reporting::SpreadsheetExport::Column> columns;
};

// Takes the columns in the order the user has dragged them into, skipping hidden ones, and maps
// each column's kind; only numbers carry their mask to the spreadsheet.
ExportPlan exportPlan(const QueryModel* model, const QHeaderView* header)
{
    ExportPlan plan;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            plan.shown.push_back(logical);
    }
    using X = reporting::SpreadsheetExport;
    for (int c : plan.shown) {
        const GridColumn& g = model->columns().at(static_cast<size_t>(c));
        X::Column x;
        x.caption = g.caption;
        switch (model->kindOf(c)) {
        case ColumnKind::Number:
            x.kind = X::Kind::Number;
            x.numberMask = g.format;
            break;
        case ColumnKind::Date:
            x.kind = X::Kind::Date;
            break;
        case ColumnKind::DateTime:
            x.kind = X::Kind::DateTime;
            break;
        default:
            x.kind = X::Kind::Text;
            break;
        }
        plan.columns.push_back(x);
    }
    return plan;
}

} // namespace

// Reads every row first, so the file holds the whole list rather than the rows scrolled to. Cells
// are written from the raw edit-role values, not the display text.
void DataGrid::writeSpreadsheet(const QString& path)
{
    m_model->fetchAll();
    const ExportPlan plan = exportPlan(m_model, m_view->horizontalHeader());
    reporting::SpreadsheetExport::write(path, plan.columns, m_model->fetchedCount(), [this, &plan](int r, int c) {
        return m_model->data(m_model->index(r, plan.shown[static_cast<size_t>(c)]), Qt::EditRole);
    });
}

// The same rows and columns as writeSpreadsheet, handed to SpreadsheetExport::exportAndOpen with
// opener; its result is returned unchanged.
QString DataGrid::exportToSpreadsheet(DesktopOpener& opener)
{
    m_model->fetchAll();
    const ExportPlan plan = exportPlan(m_model, m_view->horizontalHeader());
    return reporting::SpreadsheetExport::exportAndOpen(
        plan.columns, m_model->fetchedCount(),
        [this, &plan](int r, int c) { return m_model->data(m_model->index(r, plan.shown[static_cast<size_t>(c)]), Qt::EditRole); },
        opener);
}

} // namespace prg::ui
