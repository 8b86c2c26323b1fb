#include "reporting/ReportData.h"

namespace prg::reporting {
namespace {

class RowsDataSet : public ReportDataSet {
public:
    RowsDataSet(std::vector<db::Row> rows, QStringList columns)
        : m_rows(std::move(rows))
        , m_columns(std::move(columns))
    {
        if (m_columns.isEmpty() && !m_rows.empty())
            m_columns = m_rows.front().columnNames();
    }
    QStringList columnNames() const override { return m_columns; }
    std::optional<db::Row> next() override
    {
        if (m_next >= m_rows.size())
            return std::nullopt;
        return std::move(m_rows[m_next++]);
    }

private:
    std::vector<db::Row> m_rows;
    QStringList m_columns;
    size_t m_next = 0;
};

class CursorDataSet : public ReportDataSet {
public:
    explicit CursorDataSet(db::Cursor cursor) : m_cursor(std::move(cursor)) {}
    QStringList columnNames() const override { return m_cursor.columnNames(); }
    std::optional<db::Row> next() override { return m_cursor.next(); }

private:
    db::Cursor m_cursor;
};

} // namespace

std::unique_ptr<ReportDataSet> rowsDataSet(std::vector<db::Row> rows, QStringList columns)
{
    return std::make_unique<RowsDataSet>(std::move(rows), std::move(columns));
}

std::unique_ptr<ReportDataSet> valuesDataSet(const QStringList& columns, const std::vector<QVariantList>& rows)
{
    auto shared = std::make_shared<const db::RowColumns>(columns);
    std::vector<db::Row> out;
    out.reserve(rows.size());
    for (const QVariantList& r : rows) {
        std::vector<QVariant> values(r.begin(), r.end());
        values.resize(size_t(columns.size()));
        out.emplace_back(shared, std::move(values));
    }
    return rowsDataSet(std::move(out), columns);
}

std::unique_ptr<ReportDataSet> cursorDataSet(db::Cursor cursor)
{
    return std::make_unique<CursorDataSet>(std::move(cursor));
}

std::unique_ptr<ReportDataSet> queryDataSet(db::UnitOfWork& uow, const QString& sql, const QVariantList& params)
{
    return cursorDataSet(uow.cursor(sql, params));
}

} // namespace prg::reporting
