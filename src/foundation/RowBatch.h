#pragma once

#include "foundation/RowValues.h"
#include "foundation/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace prg {

// Writes many rows of one table in one request per chunk of rows, instead of one request per
// row: a shop's server is a few milliseconds away, and a document's lines must not cost a
// round trip each.
//
//     RowBatch batch(uow, "STOKHAREKETI", {"SIRKETKODU", "STOKNO", "GIRISMIKTAR"});
//     for (...) batch.add(row);
//     batch.flush();
//
// The rows travel as the parameters of one EXECUTE BLOCK. A full chunk is the largest row count
// whose input message stays well under the server's limits (at most 64 rows); the rows left at a
// flush go in the smallest of the blocks of 1, 4 or 16 rows that holds them, the remaining
// places marked absent. So a few prepared statements per table and column list serve every
// flush.
//
// When the column list lacks the table's key column, each row's key is taken inside the block
// from the table's generator (no round trip for keys). Every text is cut to its column's width
// before it is sent (see fitToColumn). add() sends each chunk as soon as it is full; flush()
// sends the rest and must be called before the unit of work commits: rows still held when the
// batch ends are not written.
class RowBatch {
public:
    // Inserts into `table`. Throws DbError(Usage) for a table or column the schema does not declare.
    RowBatch(db::UnitOfWork& uow, const QString& table, const QStringList& columns);
    // Updates rows of `table` by key: `columns` are written into the row whose key column holds
    // the row's key (a RowValues row carries the key in its key column; a list of values has
    // the key after the column values).
    static RowBatch updates(db::UnitOfWork& uow, const QString& table, const QStringList& columns);

    ~RowBatch();
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

    // A row by column name: columns of the list that the row lacks are written as NULL; a value
    // for a column outside the list throws DbError(Usage).
    void add(const RowValues& row);
    // A row as values in the order of the column list (for updates: then the key).
    void add(const QVariantList& values);
    // Writes the rows held so far.
    void flush();

    // Rows sent in one request.
    int rowsPerRequest() const;
    // Rows added but not yet sent.
    int pendingRows() const { return m_pending; }

    struct Plan;

private:
    enum class Kind { Insert, Update };
    RowBatch(db::UnitOfWork& uow, const QString& table, const QStringList& columns, Kind kind);
    void send();

    db::UnitOfWork& m_uow;
    std::shared_ptr<const Plan> m_plan; // the full chunk
    QString m_table;
    QStringList m_columns;
    bool m_update = false;
    QVariantList m_params; // the parameters of the rows held, row after row
    int m_pending = 0;
};

} // namespace prg
