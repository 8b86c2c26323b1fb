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

const QString kAmountMask = QStringLiteral("#,###.00");

bool isSafeName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

GridColumn makeColumn(const QString& column, const QString& caption, ColumnKind kind, const QString& format)
{
    GridColumn c;
    c.column = column.toUpper();
    c.caption = caption.isEmpty() ? c.column : caption;
    c.kind = kind;
    c.format = format;
    return c;
}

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

constexpr int kRowsMeasured = 100; // the first rows read tell a column's width
constexpr int kTextColumnCap = 220;
constexpr int kNameColumnCap = 360;

} // namespace

// ---------------------------------------------------------------- QueryModel

QueryModel::QueryModel(db::Database& db, QObject* parent)
    : QAbstractTableModel(parent)
    , m_db(db)
{
}

QueryModel::~QueryModel() { close(); }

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

void QueryModel::setQuery(const QString& sql, const QVariantList& params, const QString& orderBy)
{
    m_sql = sql;
    m_params = params;
    m_orderBy = orderBy;
    m_filter.clear();
    m_filterParams.clear();
    open();
}

void QueryModel::setFilter(const QString& condition, const QVariantList& params)
{
    m_filter = condition;
    m_filterParams = params;
    open();
}

void QueryModel::refresh() { open(); }

void QueryModel::close()
{
    m_cursor.reset();
    if (m_uow) {
        try {
            m_uow->commit();
        } catch (const db::DbError&) {
        }
        m_uow.reset();
    }
}

QString QueryModel::currentSql() const
{
    QString sql = m_filter.isEmpty() ? m_sql : QStringLiteral("select * from (%1) q where %2").arg(m_sql, m_filter);
    if (!m_orderBy.isEmpty())
        sql += QStringLiteral(" order by ") + m_orderBy;
    return sql;
}

void QueryModel::open()
{
    beginResetModel();
    close();
    m_rows.clear();
    m_kinds.clear();
    m_atEnd = true;
    try {
        if (!m_sql.isEmpty()) {
            m_uow = std::make_unique<db::UnitOfWork>(m_db, db::UnitOfWork::Mode::ReadOnly);
            m_cursor.emplace(m_uow->cursor(currentSql(), m_params + m_filterParams));
            m_atEnd = false;
            m_resultColumns = m_cursor->columnNames();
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

void QueryModel::readPage(int count)
{
    if (!m_cursor)
        return;
    for (int i = 0; i < count; ++i) {
        std::optional<db::Row> r = m_cursor->next();
        if (!r) {
            m_atEnd = true;
            close(); // every row is here: the transaction is not needed any more
            return;
        }
        m_rows.push_back(std::move(*r));
    }
}

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(m_rows.size()); }

int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(m_columns.size()); }

bool QueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !m_atEnd; }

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
            close();
            break;
        }
        page.push_back(std::move(*r));
    }
    if (page.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    std::move(page.begin(), page.end(), std::back_inserter(m_rows));
    endInsertRows();
}

void QueryModel::fetchAll()
{
    while (!m_atEnd)
        fetchMore({});
}

int QueryModel::columnIndex(const QString& column) const
{
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        if (m_columns[static_cast<size_t>(i)].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int QueryModel::resultIndex(int shownColumn) const { return m_resultIndex.at(static_cast<size_t>(shownColumn)); }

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
    for (const db::Row& r : m_rows) {
        const QVariant& v = r.at(ri);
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
    return ColumnKind::Text; // nothing seen yet: decide again when rows come
}

QString QueryModel::displayText(int row, int column) const
{
    const GridColumn& c = m_columns.at(static_cast<size_t>(column));
    const QVariant& v = m_rows.at(static_cast<size_t>(row)).at(resultIndex(column));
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

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return m_rows[static_cast<size_t>(index.row())].at(resultIndex(index.column()));
    case Qt::TextAlignmentRole:
        return kindOf(index.column()) == ColumnKind::Number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                            : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole: {
        const QString& column = m_columns[static_cast<size_t>(index.column())].column;
        for (const CellColourRule& rule : m_colourRules)
            if (const std::optional<QColor> c = rule(m_rows[static_cast<size_t>(index.row())], column))
                return *c;
        return {};
    }
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < static_cast<int>(m_columns.size()))
        return m_columns[static_cast<size_t>(section)].caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

QueryModel::Totals QueryModel::totals()
{
    Totals t;
    std::vector<int> summed;
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        if (m_columns[static_cast<size_t>(i)].sum)
            summed.push_back(i);
    if (m_atEnd) {
        t.count = static_cast<qint64>(m_rows.size());
        for (int i : summed) {
            double s = 0;
            for (const db::Row& r : m_rows)
                s += db::variantNumber(r.at(resultIndex(i)));
            t.sums.emplace_back(m_columns[static_cast<size_t>(i)].column, roundDecimal(s, 6));
        }
        return t;
    }
    // Not every row is here: the database adds them up.
    QString select = QStringLiteral("count(*)");
    for (int i : summed) {
        const QString name = m_resultColumns.at(resultIndex(i));
        if (!isSafeName(name))
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Toplanamayan kolon adı: %1").arg(name));
        select += QStringLiteral(", sum(q.%1)").arg(name);
    }
    QString sql = QStringLiteral("select %1 from (%2) q").arg(select, m_sql);
    if (!m_filter.isEmpty())
        sql += QStringLiteral(" where ") + m_filter;
    db::UnitOfWork uow(m_db, db::UnitOfWork::Mode::ReadOnly);
    const std::optional<db::Row> row = uow.first(sql, m_params + m_filterParams);
    uow.commit();
    if (row) {
        t.count = db::variantNumber(row->at(0)) > 0 ? static_cast<qint64>(db::variantNumber(row->at(0))) : 0;
        for (size_t k = 0; k < summed.size(); ++k)
            t.sums.emplace_back(m_columns[static_cast<size_t>(summed[k])].column, db::variantNumber(row->at(static_cast<int>(k) + 1)));
    }
    return t;
}

// ---------------------------------------------------------------- GridView

class GridView : public QTableView {
public:
    GridView(DataGrid* grid)
        : QTableView(grid)
        , m_grid(grid)
    {
    }

    void keyboardSearch(const QString& search) override
    {
        if (m_grid->m_searchColumn.isEmpty())
            QTableView::keyboardSearch(search);
        else
            m_grid->incrementalSearch(search);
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
    m_footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->setWordWrap(false);
    markViewControl(m_view); // choosing a row only chooses what to look at

    auto* exportAction = new QAction(QStringLiteral("Excele Aktar"), m_view);
    connect(exportAction, &QAction::triggered, this,
            [this] { prg::runGuarded(messages(), [this] { exportToSpreadsheet(); }); });
    m_view->addAction(exportAction);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit currentRowChanged(); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });

    m_filterTimer->setSingleShot(true);
    m_filterTimer->setInterval(300);
    connect(m_filterTimer, &QTimer::timeout, this, [this] { prg::runGuarded(messages(), [this] { applyFilters(); }); });
    m_footerTimer->setSingleShot(true);
    m_footerTimer->setInterval(0);
    connect(m_footerTimer, &QTimer::timeout, this, &DataGrid::updateFooter);
    connect(m_model, &QueryModel::reopened, this, [this] {
        if (m_filterEdits.size() != m_model->columns().size())
            buildFilterRow();
        applyColumnLayout();
        fitColumns(0, kRowsMeasured - 1);
        m_footerTimer->start();
        if (m_model->fetchedCount() > 0 && !m_view->currentIndex().isValid())
            m_view->setCurrentIndex(m_model->index(0, 0));
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_model->allFetched())
            m_footerTimer->start();
    });

    QHeaderView* header = m_view->horizontalHeader();
    header->setStretchLastSection(true);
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
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_widenTimer, qOverload<>(&QTimer::start));
}

QTableView* DataGrid::view() const { return m_view; }

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    m_sizedByUser.clear();
    m_widthsFitted = false;
    m_model->setColumns(std::move(columns));
    buildFilterRow();
    applyColumnLayout();
}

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
        int w = caption.horizontalAdvance(c.caption) + padding + 8;
        for (int r = firstRow; r <= lastRow; ++r)
            w = std::max(w, cell.horizontalAdvance(m_model->displayText(r, i)) + padding);
        const bool text = m_model->kindOf(i) == ColumnKind::Text || m_model->kindOf(i) == ColumnKind::Auto;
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
        m_view->setColumnWidth(i, m_widthsFitted ? std::max(w, now) : w);
    }
    m_fitting = false;
    if (rows)
        m_widthsFitted = true;
}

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

void DataGrid::setQuery(const QString& sql, const QVariantList& params, const QString& orderBy)
{
    for (QLineEdit* e : m_filterEdits)
    {
        const QSignalBlocker block(e);
        e->clear();
    }
    m_model->setQuery(sql, params, orderBy);
}

void DataGrid::refresh()
{
    const int current = currentIndex();
    m_model->refresh();
    if (current >= 0 && m_model->fetchedCount() > 0)
        setCurrentIndex(std::min(current, m_model->fetchedCount() - 1));
}

std::optional<db::Row> DataGrid::currentRow() const
{
    const int r = currentIndex();
    if (r < 0)
        return std::nullopt;
    return m_model->row(r);
}

int DataGrid::currentIndex() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() && i.row() < m_model->fetchedCount() ? i.row() : -1;
}

void DataGrid::setCurrentIndex(int row)
{
    if (row < 0 || row >= m_model->fetchedCount())
        return;
    const int column = std::max(0, m_view->currentIndex().column());
    m_view->setCurrentIndex(m_model->index(row, column));
    m_view->scrollTo(m_model->index(row, column));
}

std::vector<db::Row> DataGrid::selectedRows() const
{
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<db::Row> out;
    for (const QModelIndex& i : rows)
        out.push_back(m_model->row(i.row()));
    return out;
}

int DataGrid::locate(const QString& column, const QString& prefix, bool readFurther)
{
    const QString wanted = turkishUpper(prefix);
    int from = 0;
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

int DataGrid::locateValue(const QString& column, const QVariant& value)
{
    const QString wanted = db::variantText(value);
    int from = 0;
    for (;;) {
        const int n = m_model->fetchedCount();
        for (int r = from; r < n; ++r) {
            const QVariant& v = m_model->row(r).value(column);
            const bool equal = db::isNumberValue(v) && db::isNumberValue(value) ? v.toDouble() == value.toDouble() : db::variantText(v) == wanted;
            if (equal) {
                setCurrentIndex(r);
                return r;
            }
        }
        if (m_model->allFetched())
            return -1;
        from = n;
        m_model->fetchMore({});
    }
}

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

void DataGrid::addColourRule(CellColourRule rule)
{
    m_model->addColourRule(std::move(rule));
    m_view->viewport()->update();
}

void DataGrid::colourWhen(const QString& column, const QString& text, const QColor& colour, bool wholeRow)
{
    const QString col = column.toUpper();
    addColourRule([col, text, colour, wholeRow](const db::Row& row, const QString& shown) -> std::optional<QColor> {
        if ((wholeRow || shown.compare(col, Qt::CaseInsensitive) == 0) && row.contains(col) && row.text(col) == text)
            return colour;
        return std::nullopt;
    });
}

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

QLineEdit* DataGrid::filterEdit(const QString& column) const
{
    const int i = m_model->columnIndex(column);
    return i >= 0 && i < static_cast<int>(m_filterEdits.size()) ? m_filterEdits[static_cast<size_t>(i)] : nullptr;
}

void DataGrid::setColumnFilter(const QString& column, const QString& text)
{
    if (QLineEdit* e = filterEdit(column)) {
        e->blockSignals(true);
        e->setText(text);
        e->blockSignals(false);
    }
    applyFilters();
}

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
            if (const std::optional<double> v = parseNumber(text)) {
                conditions << QStringLiteral("q.%1 between ? and ?").arg(name);
                params << *v - 0.005 << *v + 0.005;
            }
            break;
        case ColumnKind::Date:
        case ColumnKind::DateTime:
            if (const QDate d = parseDay(text); d.isValid()) {
                conditions << QStringLiteral("q.%1 >= ? and q.%1 < ?").arg(name);
                params << d.startOfDay() << d.addDays(1).startOfDay();
            }
            break;
        default:
            conditions << QStringLiteral("q.%1 containing ?").arg(name);
            params << text;
            break;
        }
    }
    m_model->setFilter(conditions.join(QStringLiteral(" and ")), params);
}

void DataGrid::setFooterVisible(bool visible) { m_footer->setVisible(visible); }

QString DataGrid::footerText()
{
    const QueryModel::Totals t = m_model->totals();
    QString text = QStringLiteral("Kayıt Sayısı : %1").arg(t.count);
    for (const auto& [column, sum] : t.sums) {
        const int i = m_model->columnIndex(column);
        const GridColumn& c = m_model->columns().at(static_cast<size_t>(i));
        text += QStringLiteral("    %1 : %2").arg(c.caption, formatNumber(sum, c.format.isEmpty() ? QStringLiteral("#,###.00") : c.format));
    }
    m_footer->setText(text);
    return text;
}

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

struct ExportPlan {
    std::vector<int> shown; // model columns in the order the user sees them
    std::vector<reporting::SpreadsheetExport::Column> columns;
};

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

void DataGrid::writeSpreadsheet(const QString& path)
{
    m_model->fetchAll();
    const ExportPlan plan = exportPlan(m_model, m_view->horizontalHeader());
    reporting::SpreadsheetExport::write(path, plan.columns, m_model->fetchedCount(), [this, &plan](int r, int c) {
        return m_model->data(m_model->index(r, plan.shown[static_cast<size_t>(c)]), Qt::EditRole);
    });
}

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
