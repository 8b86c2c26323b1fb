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
    std::vector<Row> query(const QString& sql, const QVariantList& params = {});
    std::optional<Row> first(const QString& sql, const QVariantList& params = {});
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    Cursor cursor(const QString& sql, const QVariantList& params = {});
    void forEach(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& visit);
    // Runs an insert, update, delete or definition statement; returns the rows it touched.
    quint64 execute(const QString& sql, const QVariantList& params = {});

    // The next value of a generator (gen_id(NAME, 1)).
    qint64 nextKey(const QString& generator);
    // Reserves `count` consecutive values of a generator at once (for writers of many rows);
    // returns the first of them.
    qint64 reserveKeys(const QString& generator, int count);

    struct Impl;

private:
    Database& m_db;
    std::unique_ptr<Impl> m_impl;
};

} // namespace prg::db
