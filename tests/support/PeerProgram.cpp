/*
 * Launches the test peer program against a connection, then reads from its standard output the key
 * it reports when it starts entering. Call startPeer first and pass the returned process to
 * peerEntering.
 */
#include "support/PeerProgram.h"

#include "support/TestDatabase.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace prg::test {

std::unique_ptr<QProcess> startPeer(const db::ConnectionSettings& connection, const QString& mode, const QString& argument)
{
    auto peer = std::make_unique<QProcess>();
    // The database user and password reach the peer through the ISC_USER and ISC_PASSWORD
    // environment variables. The rest of the caller's environment is kept.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), connection.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), connection.password);
    peer->setProcessEnvironment(env);
    peer->start(buildExecutable(QStringLiteral("prg_test_peer")), {mode, connection.location, argument});
    return peer;
}

qint64 peerEntering(QProcess& peer)
{
    // Waits at most two minutes in all, in steps of one second, and stops early once the peer has
    // exited.
    QDeadlineTimer deadline(120000);
    QByteArray output;
    while (!deadline.hasExpired() && peer.state() != QProcess::NotRunning) {
        if (peer.waitForReadyRead(1000))
            output += peer.readAllStandardOutput();
        const int at = output.indexOf("ENTERING ");
        // Only a complete line counts. For output "ENTERING 42\n", the marker is at 0 and the
        // newline at 11; skipping the marker's nine characters leaves "42", which gives the key
        // 42.
        if (at >= 0 && output.indexOf('\n', at) > at)
            return output.mid(at + 9, output.indexOf('\n', at) - at - 9).trimmed().toLongLong();
    }
    ADD_FAILURE() << "the peer did not start entering: " << output.toStdString() << peer.readAllStandardError().toStdString();
    return 0;
}

} // namespace prg::test
