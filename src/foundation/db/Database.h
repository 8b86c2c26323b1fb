#pragma once

#include "foundation/db/DbError.h"
#include "foundation/db/Row.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace prg::db {

// Where and as whom to attach. `location` is a file path (embedded engine) or a server
// address "host:path" / "host/port:path" (Firebird server for several users).
struct ConnectionSettings {
    QString location;
    QString user = QStringLiteral("SYSDBA");
    QString password;

    bool isRemote() const;
};

class UnitOfWork;

// One attachment to the program's database: SQL dialect 1, character set WIN1254.
// Prepared statements are kept per attachment and reused by the text of the statement.
class Database {
public:
    // Attaches; throws DbError with the server's message when the database cannot be opened.
    explicit Database(const ConnectionSettings& settings);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates an empty database file (dialect 1, default character set WIN1254) and detaches.
    static void createEmpty(const ConnectionSettings& settings, int pageSize = 8192);

    const ConnectionSettings& settings() const;

    // A query in a short read-only transaction of its own, for reads outside a command.
    std::vector<Row> read(const QString& sql, const QVariantList& params = {});

    // Writes a server-side backup (the same as "gbak -b") of this database to `backupPath`,
    // a path as the server sees it. The database stays in use meanwhile.
    void backupTo(const QString& backupPath);

    // Drops every prepared statement; needed after the structure of a table changed.
    void forgetPreparedStatements();

    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// A forward-only reader over the rows of a query; belongs to the unit of work that opened it.
class Cursor {
public:
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    ~Cursor();

    // The next row, or nothing at the end.
    std::optional<Row> next();
    const QStringList& columnNames() const;

    struct Impl;
    explicit Cursor(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
};

// One user command's transaction: read committed, record versions, no wait. Its writes become
// visible to others together at commit(); the destructor rolls back whatever was not committed,
// so a command that stops half-way (an exception, a refusal) leaves nothing behind.
//
// What each operation costs in round trips to a server (0.5-5 ms each on a shop's network; the
// tests count them on the wire). A statement is prepared once per attachment and then reused by
// its text: its first use costs one round trip more (type, parameters and columns come with the
// answer to the prepare).
//   - the transaction starts with the unit's first statement: 1; a unit that runs no statement
//     costs nothing, its commit or rollback included;
//   - execute: 1. A text of more than 32,765 bytes for a text blob: 1 more for the blob and 1 per
//     64 KB of the text (shorter texts travel inside the execute);
//   - executeCounted: 2 (the execute, then the question for the rows touched);
//   - query, first, scalar, nextKey, reserveKeys, cursor: 1 for the execute and the first rows
//     together; a long result 1 more per further batch of rows (2,000 short rows: 3 in all);
//     each text blob in the rows read: 1 to open it and 1 per 64 KB of it;
//   - closing a cursor, freeing a prepared statement: nothing (they travel with the next request);
//   - Savepoint: 1 to set, 1 to release, 2 to roll back to it;
//   - commit, rollback: 1;
//   - Database::read: 3 (start, the query, commit).
class UnitOfWork {
public:
    enum class Mode { Write, ReadOnly };

    explicit UnitOfWork(Database& db, Mode mode = Mode::Write);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void commit();
    void rollback();
    bool isActive() const;
    Database& database() const { return m_db; }

    // Statements take positional `?` parameters. A null QVariant binds NULL; QString,
    // int, qlonglong, double, bool, QDate, QDateTime and QByteArray bind their value.
    // A text is bound with its own length: compared with a narrower column (a look-up typed
    // longer than the column, a LIKE pattern) it simply matches nothing or matches as a pattern.
    // Written into a narrower column it is refused by the server (writers fit their texts first,
    // see fitToColumn); nothing is ever cut silently.
    std::vector<Row> query(const QString& sql, const QVariantList& params = {});
    std::optional<Row> first(const QString& sql, const QVariantList& params = {});
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    Cursor cursor(const QString& sql, const QVariantList& params = {});
    void forEach(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& visit);
    // Runs an insert, update, delete, definition or any other statement.
    void execute(const QString& sql, const QVariantList& params = {});
    // The same, and returns the rows it touched; asking costs a round trip of its own, so use it
    // only where the count decides something.
    quint64 executeCounted(const QString& sql, const QVariantList& params = {});

    // The next value of a generator (gen_id(NAME, 1)).
    qint64 nextKey(const QString& generator);
    // Reserves `count` consecutive values of a generator at once (for writers of many rows);
    // returns the first of them.
    qint64 reserveKeys(const QString& generator, int count);

    struct Impl;

private:
    friend class Savepoint;
    Database& m_db;
    std::unique_ptr<Impl> m_impl;
};

// A point inside a unit of work to which the unit's later writes can be undone, while the
// writes before it stay (and are committed with the unit):
//
//     db::Savepoint sp(uow);
//     ... writes ...
//     sp.release();   // keep them
//
// Leaving the scope without release() (a refusal, an exception) undoes the writes made since
// the savepoint. Savepoints nest; each has a name of its own within its unit.
class Savepoint {
public:
    explicit Savepoint(UnitOfWork& uow);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the writes made since the savepoint and forgets the savepoint.
    void release();
    // Undoes the writes made since the savepoint and forgets the savepoint.
    void rollback();
    bool isOpen() const { return m_open; }

private:
    UnitOfWork& m_uow;
    QString m_name;
    bool m_open = false;
};

} // namespace prg::db
