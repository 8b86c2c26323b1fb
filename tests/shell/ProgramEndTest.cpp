// The program as the system runs it: asked to end (SIGTERM at shutdown or from a service
// manager), it leaves its event loops and ends normally instead of being cut off.
#include "support/TestDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace prg;

namespace {

// Whether the process has a handler of its own for `signal` (the "SigCgt" mask of /proc).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

} // namespace

TEST(ProgramEnd, AskedToEndTheProgramEndsNormally)
{
    test::TestProgramFolder folder;
    QProcess prg;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PRG_HOME"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    prg.setProcessEnvironment(env);
    prg.start(test::buildExecutable(QStringLiteral("prg")), {});
    ASSERT_TRUE(prg.waitForStarted());

    QDeadlineTimer deadline(30000);
    while (!catches(prg.processId(), SIGTERM) && !deadline.hasExpired() && prg.state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_EQ(prg.state(), QProcess::Running) << prg.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(prg.processId()), SIGTERM);
    ASSERT_TRUE(prg.waitForFinished(90000)) << "still running after the signal";
    EXPECT_EQ(prg.exitStatus(), QProcess::NormalExit) << "cut off by the signal";
    EXPECT_EQ(prg.exitCode(), 0) << prg.readAllStandardError().toStdString();

    // The database it had open opens again as it was.
    EXPECT_EQ(folder.open()->read(QStringLiteral("select USERNAME from ELEMANLAR")).size(), 1u);
}
