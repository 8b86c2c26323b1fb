#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace prg::db {

// The column names of a result, shared by all its rows.
class RowColumns {
public:
    explicit RowColumns(QStringList names);
    const QStringList& names() const { return m_names; }
    // Position of a column by name, ignoring case; -1 when the result has no such column.
    int indexOf(QStringView name) const;

private:
    QStringList m_names;
    QHash<QString, int> m_index; // upper-case name -> first position
};

// One fetched row. Values are QString, int, qlonglong, double, QDateTime (DATE columns),
// QDate, QTime, QByteArray, bool, or a null QVariant for NULL.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const RowColumns> columns, std::vector<QVariant> values);

    int columnCount() const { return static_cast<int>(m_values.size()); }
    QString columnName(int index) const;
    const QStringList& columnNames() const;
    bool contains(QStringView column) const;

    const QVariant& at(int index) const { return m_values.at(static_cast<size_t>(index)); }
    const std::vector<QVariant>& values() const { return m_values; }

    // By column name, ignoring case. An unknown column is a programming error and throws
    // DbError(Usage), so that a misspelt name never silently reads as empty.
    const QVariant& value(QStringView column) const;
    bool isNull(QStringView column) const;
    QString text(QStringView column) const;     // NULL reads as ""
    double number(QStringView column) const;    // NULL and empty read as 0
    qint64 integer(QStringView column) const;   // rounded; NULL reads as 0
    QDateTime dateTime(QStringView column) const;
    QDate date(QStringView column) const;

private:
    std::shared_ptr<const RowColumns> m_columns;
    std::vector<QVariant> m_values;
};

// Text, number and date of a single value by the same rules as Row's accessors.
QString variantText(const QVariant& v);
double variantNumber(const QVariant& v);
// Whether a value holds a number (an integer or a floating type), not text that reads as one.
bool isNumberValue(const QVariant& v);

} // namespace prg::db
