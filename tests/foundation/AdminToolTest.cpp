#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using namespace prg;

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result admin(const QStringList& args)
{
    QProcess p;
    p.start(test::buildExecutable(QStringLiteral("prg-admin")), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(AdminTool, CreateThenVerifyIsCleanAndSqlPrintsRowsReadOnly)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("YENI.GDB"));
    Result r = admin({QStringLiteral("create"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(admin({QStringLiteral("create"), path}).exitCode, 1); // never over an existing file

    r = admin({QStringLiteral("verify"), path});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Veritabanı yapısı güncel.")));

    r = admin({QStringLiteral("sql"), path, QStringLiteral("--query"),
               QStringLiteral("select KULLANICI_KODU, USERNAME, KULLANICI_ADI from ELEMANLAR")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("KULLANICI_KODU\tUSERNAME\tKULLANICI_ADI\n3\tPERGEL\tPERGEL\n"));

    // Whatever the text asks for, the tool's transaction cannot write.
    r = admin({QStringLiteral("sql"), path, QStringLiteral("--query"),
               QStringLiteral("update ELEMANLAR set USERNAME = 'X' returning USERNAME")});
    EXPECT_NE(r.exitCode, 0);
    r = admin({QStringLiteral("sql"), path, QStringLiteral("--query"), QStringLiteral("select USERNAME from ELEMANLAR")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("PERGEL")));

    // Nor can it advance a key counter, which no transaction would take back.
    const auto counter = [&] {
        db::ConnectionSettings c;
        c.location = path;
        db::Database db(c);
        return db.read(QStringLiteral("select gen_id(AUTOINCFATURA, 0) from rdb$database")).front().at(0).toLongLong();
    };
    const qlonglong before = counter();
    for (const QStringList& args :
         {QStringList{QStringLiteral("sql"), path, QStringLiteral("--query"), QStringLiteral("select gen_id(AUTOINCFATURA, 1) from rdb$database")},
          QStringList{QStringLiteral("sql"), path, QStringLiteral("--query"), QStringLiteral("select next value for AUTOINCFATURA from rdb$database")},
          QStringList{QStringLiteral("report"), QStringLiteral("carihareket.frf"), path, QStringLiteral("--layout"), QStringLiteral("--query"),
                      QStringLiteral("select gen_id(AUTOINCFATURA, 1) X from rdb$database")}}) {
        r = admin(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("sayacı ilerletemez"))) << r.err.toStdString();
    }
    EXPECT_EQ(counter(), before);
    r = admin({QStringLiteral("sql"), path, QStringLiteral("--query"), QStringLiteral("select gen_id(AUTOINCFATURA, 0) from rdb$database")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    // A changed database is reported, with a non-zero exit code.
    {
        db::ConnectionSettings c;
        c.location = path;
        db::Database db(c);
        db::UnitOfWork uow(db);
        uow.execute(QStringLiteral("alter table KASA drop KASAKODU"));
        uow.commit();
    }
    r = admin({QStringLiteral("verify"), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Sütun yok: KASA.KASAKODU"))) << r.out.toStdString();
    r = admin({QStringLiteral("upgrade"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(admin({QStringLiteral("verify"), path}).exitCode, 0);
}

TEST(AdminTool, UnknownCommandsAndOptionsAreRefused)
{
    EXPECT_EQ(admin({}).exitCode, 2);
    EXPECT_EQ(admin({QStringLiteral("sil")}).exitCode, 2);
    EXPECT_EQ(admin({QStringLiteral("sql"), QStringLiteral("--nope"), QStringLiteral("x")}).exitCode, 2);
}

TEST(AdminTool, ACreationStoppedHalfWayLeavesNoDatabaseUnderItsName)
{
    // The tool is stopped the moment its first file shows in the folder (a user closing the
    // window, a power cut): whatever it made is not the database the program would open.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("YENI.GDB"));
    QProcess p;
    p.start(test::buildExecutable(QStringLiteral("prg-admin")), {QStringLiteral("create"), path});
    ASSERT_TRUE(p.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (QDir(dir.path()).isEmpty(QDir::Files) && waited.elapsed() < 60000)
        QThread::usleep(200);
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGKILL), 0);
    p.waitForFinished();
    EXPECT_FALSE(QFileInfo::exists(path));

    // A second try makes a whole database.
    Result r = admin({QStringLiteral("create"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(admin({QStringLiteral("verify"), path}).exitCode, 0);
    r = admin({QStringLiteral("sql"), path, QStringLiteral("--query"), QStringLiteral("select USERNAME from ELEMANLAR")});
    EXPECT_EQ(r.out, QStringLiteral("USERNAME\nPERGEL\n"));
}
