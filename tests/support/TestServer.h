#pragma once

#include "foundation/db/Database.h"

#include <QString>

namespace prg {
class RoundTripRelay;
}

namespace prg::test {

// A fresh database with the whole schema on the private Firebird server that the test run
// starts on 127.0.0.1 (the tests under tests/server).
class ServerDatabase {
public:
    // Creates the database; fails the calling test (and throws) when the server is not running.
    ServerDatabase();

    const QString& password() const { return m_password; }
    // The database's file as the server sees it.
    const QString& path() const { return m_path; }
    // Straight to the server.
    db::ConnectionSettings connection() const;
    // Through `relay`, which forwards to the server.
    db::ConnectionSettings connection(const RoundTripRelay& relay) const;

private:
    QString m_password;
    QString m_path;
};

// The port of the private server.
quint16 testServerPort();

} // namespace prg::test
