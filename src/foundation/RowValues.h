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
//
// Reading a column that cannot be there is an error (DbError of kind Usage), as it is for a
// fetched db::Row, so that a misspelt name fails at once instead of reading as empty:
//  - values of a fetched row hold every column the query gave: any other name is refused;
//  - values bound to a table refuse a name that is not a column of that table, read or set;
//  - other values refuse a name that is no column of any table.
// A known column that was simply not set reads as an invalid (empty) value.
class RowValues {
public:
    RowValues() = default;
    explicit RowValues(const QString& table); // values of a row of `table`
    explicit RowValues(const db::Row& row);   // every column of a fetched row

    void set(const QString& column, const QVariant& value);
    bool contains(const QString& column) const;
    QVariant value(const QString& column) const; // invalid when not set
    QString text(const QString& column) const;
    double number(const QString& column) const;
    void remove(const QString& column);
    // Sets every value of `other` here.
    void merge(const RowValues& other);
    // Cuts every text value to the width of its column of `table` (see fitToColumn).
    void fitTexts(const QString& table);

    QStringList columns() const;
    const std::vector<std::pair<QString, QVariant>>& items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }


private:
    const std::pair<QString, QVariant>* find(const QString& upperName) const;
    void requireReadable(const QString& upperName) const;

    std::vector<std::pair<QString, QVariant>> m_items;
    QString m_table;        // bound to a table's columns
    bool m_complete = false; // holds every column a query gave
};


// Inserts `values` as a new row of `table`. Throws DbError(Usage) for a table or column that
// the schema does not declare.
void insertRow(db::UnitOfWork& uow, const QString& table, const RowValues& values);

// Updates the row of `table` whose key column (KAYITNO, KAYIT_NO or FIRMA_KODU, from the schema)
// equals the key in `values`; the other values are written.
void updateRow(db::UnitOfWork& uow, const QString& table, const RowValues& values);
// The same, and returns the rows touched (asking costs a round trip; only where it decides).
quint64 updateRowCounted(db::UnitOfWork& uow, const QString& table, const RowValues& values);

// Deletes the row of `table` with `key` in its key column.
void deleteRow(db::UnitOfWork& uow, const QString& table, const QVariant& key);

// The table's key column from the schema declaration; throws DbError(Usage) for an unknown table.
QString keyColumnOf(const QString& table);

// `text` as it fits into `column` of `table`: cut to the column's declared width, so that a text
// a writer builds (a description joined from several values) never fails a write half-way.
// Texts for columns without a width (numbers, dates, text blobs) come back unchanged. Throws
// DbError(Usage) for a table or column that the schema does not declare.
QString fitToColumn(const QString& table, const QString& column, const QString& text);

// Throws DbError(Usage) unless `column` is a column of `table` in the schema declaration; use it
// for identifiers that come from a parameter, a combo box or a caller (D2).
void requireColumn(const QString& table, const QString& column);

} // namespace prg
