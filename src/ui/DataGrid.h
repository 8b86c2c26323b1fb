#pragma once

#include "foundation/DesktopOpener.h"
#include "foundation/db/Database.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QTableView>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;

namespace prg::ui {

enum class ColumnKind { Auto, Text, Number, Date, DateTime };

// One column of a grid: the query's column, its caption and its display format.
//     GridColumn::number(u"TUTAR"_s, u"Tutar"_s).summed()
struct GridColumn {
    QString column;  // the result column's name (as the query names it)
    QString caption;
    ColumnKind kind = ColumnKind::Auto;
    QString format;  // number mask ("#,###.00") or date mask ("DD.MM.YYYY")
    bool sum = false;
    bool visible = true;
    int width = 0;   // pixels; 0: from the content

    static GridColumn text(const QString& column, const QString& caption = {});
    static GridColumn number(const QString& column, const QString& caption = {}, const QString& mask = QStringLiteral("#,###.00"));
    static GridColumn date(const QString& column, const QString& caption = {}, const QString& mask = QStringLiteral("DD.MM.YYYY"));
    static GridColumn auto_(const QString& column, const QString& caption = {});

    GridColumn& summed() { sum = true; return *this; }
    GridColumn& hidden() { visible = false; return *this; }
    GridColumn& withWidth(int w) { width = w; return *this; }
};

// A cell's colour: the background for `column` of `row`, or nothing.
using CellColourRule = std::function<std::optional<QColor>(const db::Row& row, const QString& column)>;

// The rows of a query, fetched lazily in pages through a cursor of a read-only unit of work
// that the model keeps open while the rows are shown: a list of hundreds of thousands of rows
// opens with its first page only and reads on as the user scrolls (canFetchMore/fetchMore).
// A list ordered by one column that is unique in it (a key: "KAYIT_NO", "FIRMA_KODU desc") can
// also be opened at one of its rows or at its end (openAt, openAtEnd): it reads a page on each
// side of that row, and the rows before it as the user scrolls up (canFetchFront/fetchFront), so
// showing the newest row of a long list or the row just saved never reads the whole list.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QueryModel(db::Database& db, QObject* parent = nullptr);
    ~QueryModel() override;

    // Columns to show; empty: every column of the result, captioned by its name.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }

    // The query without its ordering, and the ordering by result column names ("KAYITNO desc").
    // A filter wraps it: select * from (<sql>) q where <filter> order by <orderBy>. Without
    // `openNow` nothing is read until the list is opened (openAt, openAtEnd, refresh).
    void setQuery(const QString& sql, const QVariantList& params = {}, const QString& orderBy = {}, bool openNow = true);
    void setFilter(const QString& condition, const QVariantList& params);
    void refresh();
    void close();
    // No query and no rows (a list with nothing to show is not asked for anything).
    void clear();

    // The ordering column when the list is ordered by exactly one column, else empty.
    QString orderColumn() const;
    // The same for an ordering text ("KAYIT_NO desc" -> "KAYIT_NO"; "A, B" -> "").
    static QString singleOrderColumn(const QString& orderBy);
    // Opens the list with the row whose ordering column equals `value` (or the first row after
    // that place) first among the rows read after, and a page of the rows before it. Returns the
    // row number of that row (-1 when the list has no row from there on). The list must be
    // ordered by one column (DbError(Usage) otherwise).
    int openAt(const QVariant& value);
    // Opens the list at its end: its last page is read, the rows before it as the user scrolls up.
    void openAtEnd();
    bool canFetchFront() const { return !m_frontAtEnd; }
    // Reads up to a page of the rows before the first row read; returns how many came.
    int fetchFront();
    // The number of the query's rows before the first row read (a count on the server while the
    // rows before are not all read and the list's end is not read either).
    qint64 rowsBefore();

    int pageSize() const { return m_pageSize; }
    void setPageSize(int n) { m_pageSize = std::max(1, n); }
    bool allFetched() const { return m_atEnd && m_frontAtEnd; }
    // True when the rows after the last one read are all read (the list's end is here).
    bool endFetched() const { return m_atEnd; }
    void fetchAll();

    const db::Row& row(int r) const
    {
        const size_t front = m_front.size();
        const size_t i = static_cast<size_t>(r);
        return i < front ? m_front.at(front - 1 - i) : m_rows.at(i - front);
    }
    int fetchedCount() const { return static_cast<int>(m_front.size() + m_rows.size()); }
    const QStringList& resultColumns() const { return m_resultColumns; }
    int columnIndex(const QString& column) const; // among the shown columns; -1 when not shown
    ColumnKind kindOf(int column) const;          // Auto resolved from the values

    void addColourRule(CellColourRule rule) { m_colourRules.push_back(std::move(rule)); }

    // Count and sums of the summed columns over every row of the query and filter: from the
    // rows when all are fetched, otherwise by SQL aggregates.
    struct Totals {
        qint64 count = 0;
        std::vector<std::pair<QString, double>> sums; // column -> sum, in column order
    };
    Totals totals();
    QString displayText(int row, int column) const;
    // The SQL text actually run (for tests and diagnostics).
    QString currentSql() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void reopened();

private:
    struct Order {
        QString column;
        bool descending = false;
    };
    static std::optional<Order> singleOrder(const QString& orderBy);
    QString baseSql() const; // the query with its filter, without ordering
    void open();
    void openKeyed(const std::optional<QVariant>& anchor);
    void takeResultColumns(const QStringList& names);
    void readPage(int count);
    int readFront(int count);
    void cursorDone();
    int resultIndex(int shownColumn) const;

    db::Database& m_db;
    std::vector<GridColumn> m_columns;
    bool m_autoColumns = true;
    QString m_sql;
    QVariantList m_params;
    QString m_orderBy;
    QString m_filter;
    QVariantList m_filterParams;
    int m_pageSize = 200;

    std::unique_ptr<db::UnitOfWork> m_uow;
    std::optional<db::Cursor> m_cursor;     // the rows after: read as the user scrolls down
    std::optional<db::Cursor> m_backCursor; // the rows before (a list opened at a row or at its end)
    std::vector<db::Row> m_rows;
    std::vector<db::Row> m_front;           // the rows before m_rows, nearest first
    bool m_frontAtEnd = true;
    std::optional<Totals> m_totals;         // from the database while not every row is read
    std::optional<qint64> m_rowsBefore;
    QStringList m_resultColumns;
    std::vector<int> m_resultIndex; // shown column -> result column
    mutable std::vector<ColumnKind> m_kinds;
    bool m_atEnd = true;
    std::vector<CellColourRule> m_colourRules;
};

class GridView;

// DataGrid: a table view over a QueryModel with column captions and formats, a footer with
// the count and sums, per-cell colouring rules, a filter row, multi-row selection,
// incremental search in a column, and "Excele Aktar" (its context menu and exportToSpreadsheet).
// Columns without a declared width take the width of their caption and of the rows read
// (widening as longer values come, never narrowing under the user); a text column is held to
// a reasonable width, except the names of the records (a column whose name ends in "ADI" or
// holds "UNVAN": "Malzeme Adı", "Cari Ünvan"), which get the most room. The last column takes
// what is left of the view; a column the user has sized keeps its width.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(db::Database& db, QWidget* parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    void setQuery(const QString& sql, const QVariantList& params = {}, const QString& orderBy = {});
    void refresh();
    // Empties the list without asking the database (a new row has no movements yet, ...).
    void clearRows();

    // For a list ordered by one unique column (QueryModel::openAt): opens it at the row whose
    // ordering column holds `value` and makes that row current; returns its row number, or -1
    // when the list has no such row (the nearest row after that place is current then).
    int openAt(const QVariant& value);
    // Opens the list at its end with its last row current.
    void openAtEnd();
    // setQuery, opened at a row or at the end at once (nothing read twice).
    int setQueryAt(const QString& sql, const QVariantList& params, const QString& orderBy, const QVariant& value);
    void setQueryAtEnd(const QString& sql, const QVariantList& params, const QString& orderBy);

    QueryModel* model() const { return m_model; }
    QTableView* view() const;

    // The current row (nothing when the list is empty).
    std::optional<db::Row> currentRow() const;
    int currentIndex() const;
    void setCurrentIndex(int row);
    std::vector<db::Row> selectedRows() const;
    int rowCount() const { return m_model->fetchedCount(); }

    // Moves to the first row whose `column` starts with `prefix` (Turkish case ignored), reading
    // further pages when needed (unless `readFurther` is false). Returns the row or -1.
    int locate(const QString& column, const QString& prefix, bool readFurther = true);
    // Moves to the first row whose `column` equals `value` (e.g. a key). Returns the row or -1.
    int locateValue(const QString& column, const QVariant& value);

    // Typing letters in the grid searches this column incrementally.
    void setSearchColumn(const QString& column) { m_searchColumn = column; }

    void addColourRule(CellColourRule rule);
    // Colours `column`'s cell (or, with an empty `cellColumn`, the whole row) when `column` holds `text`.
    void colourWhen(const QString& column, const QString& text, const QColor& colour, bool wholeRow = false);

    void setFilterRowVisible(bool visible);
    // The filter of a shown column: texts contained (case ignored), numbers equal, dates the day.
    void setColumnFilter(const QString& column, const QString& text);
    QLineEdit* filterEdit(const QString& column) const;

    void setFooterVisible(bool visible);
    // The footer as shown: "Kayıt Sayısı : 12    Tutar : 1.234,56".
    QString footerText();

    // "Excele Aktar": visible columns in their shown order, every row in the grid's order.
    // Returns the written file's path (opened with the desktop's default application).
    QString exportToSpreadsheet(DesktopOpener& opener = DesktopOpener::instance());
    // The same into a given file, without opening it.
    void writeSpreadsheet(const QString& path);

signals:
    void currentRowChanged();
    // Double-click or Enter on a row.
    void rowActivated(int row);

private:
    friend class GridView;
    // The rows before the first one read, when the list was opened at a row or at its end:
    // read a page when the view reaches its top. Returns the rows read.
    int fetchFront();
    void applyFilters();
    void layoutFilterRow();
    void updateFooter();
    void incrementalSearch(const QString& typed);
    void buildFilterRow();
    void applyColumnLayout();
    void fitColumns(int firstRow, int lastRow);
    void fitColumnsToShownRows();

    QueryModel* m_model;
    GridView* m_view;
    QWidget* m_filterRow;
    std::vector<QLineEdit*> m_filterEdits;
    QLabel* m_footer;
    QTimer* m_filterTimer;
    QTimer* m_footerTimer;
    QTimer* m_widenTimer;
    QString m_searchColumn;
    std::vector<bool> m_sizedByUser; // per column, since the columns were set
    bool m_fitting = false;
    bool m_widthsFitted = false; // rows have sized the columns
    QString m_searchText;
    QElapsedTimer m_searchClock;
};

} // namespace prg::ui
