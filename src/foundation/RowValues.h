#pragma once

#include "foundation/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace prg {

// The column values of one row of a table as a screen writes it: the form builder hands them
// out, NewRowStamp fills them, insertRow/updateRow write them. Column names are kept in upper
// case and in the order they were first set; every name is checked against the schema
// declaration before it reaches SQL text.
class RowValues {
public:
    RowValues() = default;
    explicit RowValues(const db::Row& row); // every column of a fetched row

    void set(const QString& column, const QVariant& value);
    bool contains(const QString& column) const;
    QVariant value(const QString& column) const; // invalid when not set
    QString text(const QString& column) const;
    double number(const QString& column) const;
    void remove(const QString& column);
    // Sets every value of `other` here.
    void merge(const RowValues& other);

    QStringList columns() const;
    const std::vector<std::pair<QString, QVariant>>& items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }

private:
    std::vector<std::pair<QString, QVariant>> m_items;
};

// Inserts `values` as a new row of `table`. Throws DbError(Usage) for a table or column that
// the schema does not declare.
void insertRow(db::UnitOfWork& uow, const QString& table, const RowValues& values);

// Updates the row of `table` whose key column (KAYITNO, KAYIT_NO or FIRMA_KODU, from the schema)
// equals the key in `values`; the other values are written. Returns the rows touched.
quint64 updateRow(db::UnitOfWork& uow, const QString& table, const RowValues& values);

// Deletes the row of `table` with `key` in its key column.
quint64 deleteRow(db::UnitOfWork& uow, const QString& table, const QVariant& key);

// The table's key column from the schema declaration; throws DbError(Usage) for an unknown table.
QString keyColumnOf(const QString& table);

// Throws DbError(Usage) unless `column` is a column of `table` in the schema declaration; use it
// for identifiers that come from a parameter, a combo box or a caller (D2).
void requireColumn(const QString& table, const QString& column);

} // namespace prg
