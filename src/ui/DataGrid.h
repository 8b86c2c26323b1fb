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
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QueryModel(db::Database& db, QObject* parent = nullptr);
    ~QueryModel() override;

    // Columns to show; empty: every column of the result, captioned by its name.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }

    // The query without its ordering, and the ordering by result column names ("KAYITNO desc").
    // A filter wraps it: select * from (<sql>) q where <filter> order by <orderBy>.
    void setQuery(const QString& sql, const QVariantList& params = {}, const QString& orderBy = {});
    void setFilter(const QString& condition, const QVariantList& params);
    void refresh();
    void close();

    int pageSize() const { return m_pageSize; }
    void setPageSize(int n) { m_pageSize = std::max(1, n); }
    bool allFetched() const { return m_atEnd; }
    void fetchAll();

    const db::Row& row(int r) const { return m_rows.at(static_cast<size_t>(r)); }
    int fetchedCount() const { return static_cast<int>(m_rows.size()); }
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
    void open();
    void readPage(int count);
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
    std::optional<db::Cursor> m_cursor;
    std::vector<db::Row> m_rows;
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
