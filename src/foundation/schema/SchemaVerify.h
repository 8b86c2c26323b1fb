#pragma once

#include "foundation/db/Database.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace prg::schema {

struct LiveColumn {
    QString name;
    QString typeText; // "VARCHAR(10)", "INTEGER", ... as in the declaration; other types by name
    int length = 0;   // characters of a VARCHAR
};

// The structure of an open database as its system tables describe it.
struct LiveSchema {
    QHash<QString, std::vector<LiveColumn>> tables; // in column order
    QSet<QString> generators;
    QSet<QString> indexes;

    bool hasTable(const QString& t) const { return tables.contains(t); }
    const LiveColumn* column(const QString& table, const QString& column) const;
};

LiveSchema readLiveSchema(db::Database& db);

struct SchemaDifference {
    enum class Kind { MissingTable, MissingColumn, ColumnType, ColumnOrder, MissingGenerator, MissingIndex };
    Kind kind;
    QString table;
    QString object; // column, generator or index
    QString expected;
    QString found;

    QString text() const; // one line for the user
};

// Compares the database with the declaration: every missing or different table, column
// (type, width, order), generator and index. Columns and tables the declaration does not
// know are left alone.
std::vector<SchemaDifference> verifySchema(db::Database& db);
std::vector<SchemaDifference> verifySchema(const LiveSchema& live);

} // namespace prg::schema
