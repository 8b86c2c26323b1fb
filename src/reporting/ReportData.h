#pragma once

#include "foundation/db/Database.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace prg::reporting {

// The rows a report prints, one after another. A report reads its data once, front to back,
// so a long list is streamed from the database and never held whole in memory.
class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;
    // The column names, or an empty list when they are not known (rows without any row).
    virtual QStringList columnNames() const = 0;
    virtual std::optional<db::Row> next() = 0;
};

// Rows the caller already holds (a screen's list). `columns` is needed only to check the
// template's fields when there may be no row at all.
std::unique_ptr<ReportDataSet> rowsDataSet(std::vector<db::Row> rows, QStringList columns = {});
// Rows given as values, one list per row in the order of `columns`.
std::unique_ptr<ReportDataSet> valuesDataSet(const QStringList& columns, const std::vector<QVariantList>& rows);
// The rows of an open cursor, read as the report is laid out.
std::unique_ptr<ReportDataSet> cursorDataSet(db::Cursor cursor);
// The rows of a query run in `uow` (a read-only unit of work is enough); `uow` must stay open
// until the report has been laid out.
std::unique_ptr<ReportDataSet> queryDataSet(db::UnitOfWork& uow, const QString& sql, const QVariantList& params = {});

} // namespace prg::reporting
