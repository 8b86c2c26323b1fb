/*
 * Creates a database under a unique file name on the test server whose folder, address and port
 * are fixed at build time. Connection settings reach it either directly or through a
 * RoundTripRelay. The constructor needs the server's password file, so it throws when the server
 * is not running.
 */
#include "support/TestServer.h"

#include "foundation/schema/SchemaCreate.h"
#include "relay/RoundTripRelay.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <stdexcept>

namespace prg::test {

ServerDatabase::ServerDatabase()
{
    QFile pw(QDir(QStringLiteral(PRG_TEST_SERVER_DIR)).filePath(QStringLiteral("password")));
    // A password file that cannot be opened is taken to mean that the server is not running.
    if (!pw.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test server is not running");
    m_password = QString::fromLatin1(pw.readAll()).trimmed();
    m_path = QDir(QStringLiteral(PRG_TEST_SERVER_DIR "/data")).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
    schema::createDatabase(connection());
}

db::ConnectionSettings ServerDatabase::connection() const
{
    db::ConnectionSettings c;
    c.location = QStringLiteral(PRG_TEST_SERVER_ADDRESS ":") + m_path;
    c.user = QStringLiteral("SYSDBA");
    c.password = m_password;
    return c;
}

db::ConnectionSettings ServerDatabase::connection(const RoundTripRelay& relay) const
{
    db::ConnectionSettings c = connection();
    c.location = relay.address() + QLatin1Char(':') + m_path;
    return c;
}

quint16 testServerPort() { return PRG_TEST_SERVER_PORT_NUMBER; }

} // namespace prg::test
