#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace prg::db {

// An error of the database or of its use. message() is the full text to show the user:
// for a server error it is the server's own message, line for line.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Server,         // the server refused a statement or a connection (none of the kinds below)
        LockConflict,   // a row is being changed by another user (read committed, no wait)
        ConnectionLost, // the connection to the server broke off
        Duplicate,      // a unique index or key already holds the value
        ForeignKey,     // a reference between tables would be broken
        Truncation,     // a text is longer than the column it is written into
        Encoding,       // a text holds a character that the Turkish code page cannot store
        Usage           // the program used the layer wrongly (unknown column, closed unit of work)
    };

    DbError(Kind kind, QString message, QString sqlState = {}, std::vector<long> codes = {});

    Kind kind() const { return m_kind; }
    bool isLockConflict() const { return m_kind == Kind::LockConflict; }
    const QString& message() const { return m_message; }
    const QString& sqlState() const { return m_sqlState; }
    // The server's error codes in the order it gave them.
    const std::vector<long>& codes() const { return m_codes; }
    bool hasCode(long code) const;

    // A conflict on a row that many commands share (an item's or an account's card): the
    // command changed nothing another user relies on and may simply run again a moment later.
    bool isRetryable() const { return m_retryable; }
    void setRetryable(bool retryable) { m_retryable = retryable; }

private:
    Kind m_kind;
    QString m_message;
    QString m_sqlState;
    std::vector<long> m_codes;
    bool m_retryable = false;
};

} // namespace prg::db
