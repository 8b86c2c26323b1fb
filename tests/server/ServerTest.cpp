// Two programs on one database through a Firebird server on 127.0.0.1 (started by the test
// run), as shops with several machines use the program.
#include "admin/BookCheck.h"
#include "foundation/schema/SchemaCreate.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

using namespace prg;

namespace {

class FirebirdServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile pw(QDir(QStringLiteral(PRG_TEST_SERVER_DIR)).filePath(QStringLiteral("password")));
        ASSERT_TRUE(pw.open(QIODevice::ReadOnly)) << "the test server is not running";
        m_password = QString::fromLatin1(pw.readAll()).trimmed();
        m_conn.location = QStringLiteral(PRG_TEST_SERVER_ADDRESS ":") +
                          QDir(QStringLiteral(PRG_TEST_SERVER_DIR "/data")).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
        m_conn.user = QStringLiteral("SYSDBA");
        m_conn.password = m_password;
        schema::createDatabase(m_conn);
    }

    QProcess* peer(const QString& mode, const QString& sql)
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.insert(QStringLiteral("ISC_PASSWORD"), m_password);
        p->setProcessEnvironment(env);
        p->start(test::buildExecutable(QStringLiteral("prg_test_peer")), {mode, m_conn.location, sql});
        return p;
    }

    QString peerScalar(const QString& sql)
    {
        std::unique_ptr<QProcess> p(peer(QStringLiteral("scalar"), sql));
        p->waitForFinished(60000);
        return QString::fromUtf8(p->readAllStandardOutput()).trimmed();
    }

    db::ConnectionSettings m_conn;
    QString m_password;
};

} // namespace

TEST_F(FirebirdServer, TwoProgramsSeeEachOthersCommittedWorkAndConflictAtOnce)
{
    db::Database db(m_conn);
    {
        db::UnitOfWork uow(db);
        uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, BORC) values (1, 'SISTEM', 'C1', 'ŞAHİN', 0)"));
        uow.commit();
    }
    EXPECT_EQ(peerScalar(QStringLiteral("select FIRMA_ADI from FIRMALAR where FIRMA_KODU = 1")), QStringLiteral("ŞAHİN"));

    // The other program changes the account and waits before committing.
    std::unique_ptr<QProcess> holder(peer(QStringLiteral("hold"), QStringLiteral("update FIRMALAR set BORC = 100 where FIRMA_KODU = 1")));
    ASSERT_TRUE(holder->waitForReadyRead(60000));
    ASSERT_EQ(QString::fromUtf8(holder->readLine()).trimmed(), QStringLiteral("HOLDING"));

    db::UnitOfWork mine(db);
    try {
        mine.execute(QStringLiteral("update FIRMALAR set BORC = 5 where FIRMA_KODU = 1"));
        FAIL() << "expected a lock conflict";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    mine.rollback();
    // Until it commits, its change is invisible here.
    EXPECT_EQ(db.read(QStringLiteral("select BORC from FIRMALAR where FIRMA_KODU = 1")).at(0).number(u"BORC"), 0.0);

    holder->write("commit\n");
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(60000));
    EXPECT_EQ(holder->exitCode(), 0) << holder->readAll().toStdString();
    EXPECT_EQ(db.read(QStringLiteral("select BORC from FIRMALAR where FIRMA_KODU = 1")).at(0).number(u"BORC"), 100.0);
}

TEST_F(FirebirdServer, AWrongPasswordIsRefusedWithTheServersMessage)
{
    db::ConnectionSettings wrong = m_conn;
    wrong.password = QStringLiteral("yanlis");
    try {
        db::Database db(wrong);
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

// Two shop computers save invoices for the same customer and the same item at the same time:
// each posting locks the shared cards only for a moment, and a save that meets the other one's
// lock runs again by itself; no user is shown a conflict, and the books agree.
TEST_F(FirebirdServer, TwoUsersPostingInvoicesForOneItemAndOneAccountSeeNoConflict)
{
    {
        db::Database db(m_conn);
        db::UnitOfWork uow(db);
        uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, STOKACILISMIKTARI) "
                                   "values (1, 'SISTEM', 'ORTAK', 'ORTAK ÜRÜN', 1000)"));
        uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) "
                                   "values (1, 'SISTEM', 'C1', 'ORTAK MÜŞTERİ')"));
        uow.commit();
    }
    constexpr int kEach = 200;
    std::unique_ptr<QProcess> a(peer(QStringLiteral("post"), QStringLiteral("%1 ORTAK C1 A").arg(kEach)));
    std::unique_ptr<QProcess> b(peer(QStringLiteral("post"), QStringLiteral("%1 ORTAK C1 B").arg(kEach)));
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const QString output = QString::fromUtf8(p->readAll()).trimmed();
        EXPECT_EQ(p->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.startsWith(QStringLiteral("POSTED %1 SHOWN 0").arg(kEach))) << output.toStdString();
    }
    db::Database db(m_conn);
    const std::vector<admin::Finding> findings = admin::checkBooks(db, QStringLiteral("SISTEM"));
    for (const admin::Finding& f : findings)
        ADD_FAILURE() << f.text.toStdString();
    const db::Row item = db.read(QStringLiteral("select TOPLAMCIKISMIKTARI, KALANSTOKMIKTARI from STOK where STOKNO = 'ORTAK'")).at(0);
    EXPECT_EQ(item.number(u"TOPLAMCIKISMIKTARI"), 2.0 * kEach);
    EXPECT_EQ(item.number(u"KALANSTOKMIKTARI"), 1000.0 - 2 * kEach);
}
