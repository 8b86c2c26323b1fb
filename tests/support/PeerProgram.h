#pragma once

#include "foundation/db/Database.h"

#include <QProcess>
#include <QString>

#include <memory>

namespace prg::test {

// The second program of the tests (tests/peer) on a database of a connection: started with a
// mode and its argument, the database user and password passed as the program gets them.
std::unique_ptr<QProcess> startPeer(const db::ConnectionSettings& connection, const QString& mode, const QString& argument);

// Starts the peer entering invoices ("enter"): `saved` invoices of one line of `item` to
// `account` are saved, then one more is started and entered until the program is killed.
// Returns the key of that last invoice (0 and a test failure when the peer did not get there).
qint64 peerEntering(QProcess& peer);

} // namespace prg::test
