/*
 * Tests SchemaUpgrade, which runs a fixed list of 44 statements against an older database and
 * reports each step as applied, skipped or failed. The fixture creates a database in a chosen
 * Layout in a temporary folder, optionally with the legacy order-lines table. Its helpers find a
 * step by number and list the .fbk backups beside the database. The tests cover the list's exact
 * text, a clean verify after upgrading with one backup taken, a second run that changes nothing,
 * steps on partly existing columns, a step that really fails, backup naming and permissions, and a
 * read-only database that stops before any step.
 */
#include "foundation/schema/SchemaCreate.h"
#include "foundation/schema/SchemaUpgrade.h"
#include "foundation/schema/SchemaVerify.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <firebird/Interface.h>
#include <ibase.h>

using namespace prg;
using namespace prg::schema;
using Outcome = UpgradeStep::Outcome;

namespace {

// A database in the layout earlier versions wrote: without the columns and tables that the
// upgrade list adds, with the old widths and without indexes.
class SchemaUpgradeTest : public ::testing::Test {
protected:
    // Creates PRGVERI.GDB in the temporary folder in the given layout and returns the settings
    // that open it; orderLines adds the old order-lines table that step 8 alters. Every call uses
    // the same path, so a test calls it once.
    db::ConnectionSettings make(Layout layout, bool orderLines = false)
    {
        db::ConnectionSettings c;
        c.location = QDir(m_dir.path()).filePath(QStringLiteral("PRGVERI.GDB"));
        CreateOptions o;
        o.layout = layout;
        o.legacyOrderLines = orderLines;
        createDatabase(c, o);
        return c;
    }

    // Same rendering of differences as in the schema tests, used for readable failure output.
    static QStringList texts(const std::vector<SchemaDifference>& diffs)
    {
        QStringList out;
        for (const SchemaDifference& d : diffs)
            out << d.text();
        return out;
    }

    // Finds a step by its number, which is one more than its index in fixedEntries (step 8 runs
    // entry 7). It throws when the report holds no such step, for instance after a run that
    // stopped before the first step.
    static const UpgradeStep& step(const UpgradeReport& r, int number)
    {
        for (const UpgradeStep& s : r.steps)
            if (s.number == number)
                return s;
        throw std::runtime_error("no such step");
    }

    // Backups are recognised only by the .fbk suffix in the database's folder.
    QStringList backups() const { return QDir(m_dir.path()).entryList({QStringLiteral("*.fbk")}); }

    // Removed with its contents when the fixture is destroyed, so each test starts in an empty
    // folder.
    QTemporaryDir m_dir;
};

} // namespace

// Pins chosen entries character for character, including the inner spacing, the trailing semicolon
// of the table statement and the empty last entry.
TEST(SchemaUpgradeList, HoldsTheFortyFourStatementsVerbatim)
{
    const QStringList& e = SchemaUpgrade::fixedEntries();
    ASSERT_EQ(e.size(), 44);
    EXPECT_EQ(e[7], QStringLiteral("ALTER TABLE SIPARISHAREKETI ADD DEPOKODU VARCHAR(10)"));
    EXPECT_EQ(e[11], QStringLiteral("ALTER TABLE STOK ADD DEPOKODU VARCHAR(10),ADD SONKULTARIHI    DATE"));
    EXPECT_TRUE(e[15].startsWith(QStringLiteral("CREATE TABLE DOKUMANLAR (KAYITNO DOUBLE PRECISION,ACIKLAMA1  VARCHAR(30)")));
    EXPECT_TRUE(e[15].endsWith(QStringLiteral("KILIT  VARCHAR(1));")));
    EXPECT_EQ(e[27], QStringLiteral("CREATE GENERATOR AUTOINCANALIZ1"));
    EXPECT_EQ(e[42], QStringLiteral("ALTER TABLE STOKHAREKETI ADD BARKODKODU VARCHAR(20)"));
    // This empty last entry is the one an upgrade reports as step 44, Skipped.
    EXPECT_TRUE(e[43].isEmpty());
}

TEST_F(SchemaUpgradeTest, AnOldDatabaseEndsInTheCurrentLayoutWithABackupTakenFirst)
{
    // The legacy layout with the order-lines table present, so that step 8 has a table to alter.
    const db::ConnectionSettings c = make(Layout::Legacy, true);
    db::Database db(c);
    ASSERT_FALSE(verifySchema(db).empty());
    db::UnitOfWork seed(db);
    seed.execute(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, EVRAKNO) values (1, 'SISTEM', 'F-0000001')"));
    seed.commit();

    // Default options take a backup first, which backups() finds afterwards.
    const UpgradeReport report = SchemaUpgrade::run(db);
    EXPECT_TRUE(report.ok()) << report.message().toStdString();
    EXPECT_EQ(report.message(), SchemaUpgrade::successMessage());
    EXPECT_TRUE(verifySchema(db).empty()) << texts(verifySchema(db)).join(QLatin1Char('\n')).toStdString();
    // The fixed list did the adding, the table statements with their trailing semicolons included.
    EXPECT_EQ(step(report, 8).outcome, Outcome::Applied);
    EXPECT_EQ(step(report, 16).outcome, Outcome::Applied);
    EXPECT_EQ(step(report, 27).outcome, Outcome::Applied);
    EXPECT_EQ(step(report, 44).outcome, Outcome::Skipped);
    ASSERT_EQ(backups().size(), 1);
    // backupPath names the single .fbk file in the folder.
    EXPECT_EQ(QFileInfo(report.backupPath).fileName(), backups().first());
    // Rows survive; the widened column now takes a full invoice number.
    db::UnitOfWork uow(db);
    // F-2026-0000001 has 14 characters, over the legacy width of 10 and within the current 15, so
    // this update only succeeds on the widened column.
    uow.execute(QStringLiteral("update STOKHAREKETI set EVRAKNO = ? where KAYIT_NO = 1"), {QStringLiteral("F-2026-0000001")});
    EXPECT_EQ(uow.scalar(QStringLiteral("select EVRAKNO from STOKHAREKETI")).toString(), QStringLiteral("F-2026-0000001"));
}

// On a database already in the current layout, nothing changes and no backup file is written.
TEST_F(SchemaUpgradeTest, ACurrentDatabaseIsLeftAsItIsAndASecondRunEqualsTheFirst)
{
    db::Database db(make(Layout::Current));
    const UpgradeReport report = SchemaUpgrade::run(db);
    EXPECT_TRUE(report.ok());
    EXPECT_FALSE(report.changedAnything());
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(report.message(), SchemaUpgrade::successMessage());
}

TEST_F(SchemaUpgradeTest, RunningTwiceOnAnOldDatabaseEqualsRunningOnce)
{
    // Legacy layout without the order-lines table, so step 8 has nothing to alter.
    db::Database db(make(Layout::Legacy));
    const UpgradeReport first = SchemaUpgrade::run(db);
    ASSERT_TRUE(first.ok()) << first.message().toStdString();
    // Without the order-lines table its entry is skipped and the rest still run.
    EXPECT_EQ(step(first, 8).outcome, Outcome::Skipped);
    EXPECT_EQ(step(first, 9).outcome, Outcome::Applied);
    // Snapshot of the live tables and columns after the first run, compared below with the one
    // after the second run.
    const LiveSchema after = readLiveSchema(db);
    const UpgradeReport second = SchemaUpgrade::run(db);
    EXPECT_TRUE(second.ok());
    EXPECT_FALSE(second.changedAnything());
    const LiveSchema again = readLiveSchema(db);
    EXPECT_EQ(after.tables.keys().size(), again.tables.keys().size());
    for (auto it = after.tables.cbegin(); it != after.tables.cend(); ++it) {
        const auto& cols = again.tables.value(it.key());
        ASSERT_EQ(cols.size(), it.value().size()) << it.key().toStdString();
        // Concatenating name and type compares both at once, column by column in the order
        // readLiveSchema lists them.
        for (size_t i = 0; i < cols.size(); ++i)
            EXPECT_EQ(cols[i].name + cols[i].typeText, it.value()[i].name + it.value()[i].typeText);
    }
    // Still one backup: the second run, changing nothing, writes none.
    EXPECT_EQ(backups().size(), 1);
}

// One column each of the multi-column statements at steps 12 and 22 is added beforehand. The run
// must still add the remaining columns and report both steps Applied. backup = false skips the
// backup this test does not examine.
TEST_F(SchemaUpgradeTest, AStatementWhoseColumnsPartlyExistStillAddsTheOthers)
{
    db::Database db(make(Layout::Legacy));
    db::UnitOfWork uow(db);
    uow.execute(QStringLiteral("ALTER TABLE STOK ADD DEPOKODU VARCHAR(10)"));
    uow.execute(QStringLiteral("ALTER TABLE FIRMALAR ADD KILIT VARCHAR(1)"));
    uow.commit();
    const UpgradeReport report = SchemaUpgrade::run(db, {.backup = false});
    EXPECT_TRUE(report.ok()) << report.message().toStdString();
    EXPECT_EQ(step(report, 12).outcome, Outcome::Applied);
    EXPECT_EQ(step(report, 22).outcome, Outcome::Applied);
    const LiveSchema live = readLiveSchema(db);
    EXPECT_TRUE(live.column(QStringLiteral("STOK"), QStringLiteral("SONKULTARIHI")));
    EXPECT_TRUE(live.column(QStringLiteral("FIRMALAR"), QStringLiteral("KARORANI")));
    // verifySchema also accepts the live schema already read, so no second read of the database is
    // needed.
    EXPECT_TRUE(verifySchema(live).empty());
}

// A view named ANALIZ1 occupies the name step 27 creates. Step 27 must end Failed with a detail,
// ok() must be false, and the message must not be the success text.
TEST_F(SchemaUpgradeTest, ARealFailureIsReportedInsteadOfSuccess)
{
    db::Database db(make(Layout::Legacy));
    {
        // Something else already carries the name of a table the upgrade creates.
        db::UnitOfWork uow(db);
        uow.execute(QStringLiteral("CREATE VIEW ANALIZ1 (KAYITNO) AS SELECT KAYITNO FROM SIRKETLER"));
        uow.commit();
    }
    const UpgradeReport report = SchemaUpgrade::run(db, {.backup = false});
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(step(report, 27).outcome, Outcome::Failed);
    EXPECT_FALSE(step(report, 27).detail.isEmpty());
    EXPECT_NE(report.message(), SchemaUpgrade::successMessage());
    // The message names the failing step by its number.
    EXPECT_TRUE(report.message().contains(QStringLiteral("27. adım başarısız"))) << report.message().toStdString();
    // The other entries still ran.
    EXPECT_EQ(step(report, 16).outcome, Outcome::Applied);
}

// Plants a file under every name a backup could take within the next 60 seconds,
// <database>.yyyyMMdd-HHmmss.fbk. The run must pick another name, leave all 60 files untouched,
// write a non-empty backup that only its owner may read and write, and leave no folder behind.
TEST_F(SchemaUpgradeTest, BackupsGetNamesOfTheirOwnAndOnlyTheOwnerReadsThem)
{
    const db::ConnectionSettings c = make(Layout::Legacy);
    // Earlier backups under every name a backup of the next minute could take.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList earlier;
    for (int s = 0; s < 60; ++s) {
        earlier << QStringLiteral("%1.%2.fbk").arg(c.location, now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")));
        QFile f(earlier.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("önceki yedek");
    }
    db::Database db(c);
    const UpgradeReport report = SchemaUpgrade::run(db);
    ASSERT_TRUE(report.ok()) << report.message().toStdString();
    EXPECT_FALSE(earlier.contains(report.backupPath)) << report.backupPath.toStdString();
    for (const QString& path : earlier) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("önceki yedek")) << path.toStdString();
    }
    EXPECT_GT(QFileInfo(report.backupPath).size(), 0);
    // Qt reports the current user's bits as ReadUser and WriteUser; masking them out leaves
    // exactly owner read and write, with no group or other bits.
    EXPECT_EQ(QFile::permissions(report.backupPath) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The 60 planted files plus the one new backup.
    EXPECT_EQ(backups().size(), 61);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList()); // no folder left behind
}

// Marks the database read-only directly through the Firebird API as SYSDBA. The run must then fail
// with no steps, no backup path, no backup file and one fixed message.
TEST_F(SchemaUpgradeTest, AReadOnlyDatabaseStopsBeforeTheFirstStepWithOneMessage)
{
    const db::ConnectionSettings c = make(Layout::Legacy);
    {
        // The database switched to read-only, as an administrator does for an archive.
        Firebird::IMaster* master = Firebird::fb_get_master_interface();
        // The throwing status wrapper turns any Firebird error here into an exception, so the test
        // cannot go on against a database that was never made read-only.
        Firebird::ThrowStatusWrapper st(master->getStatus());
        Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        // Setting isc_dpb_set_db_readonly to 1 at attach switches the database to read-only, and
        // the setting stays after detach.
        dpb->insertInt(&st, isc_dpb_set_db_readonly, 1);
        Firebird::IAttachment* a = master->getDispatcher()->attachDatabase(&st, c.location.toUtf8().constData(), dpb->getBufferLength(&st),
                                                                           dpb->getBuffer(&st));
        // The attachment is detached before db::Database opens the same file below, and the
        // builder and status are disposed.
        a->detach(&st);
        dpb->dispose();
        st.dispose();
    }
    db::Database db(c);
    const UpgradeReport report = SchemaUpgrade::run(db);
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.steps.empty());
    EXPECT_TRUE(report.backupPath.isEmpty());
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(report.message(), QStringLiteral("Güncelleme tamamlanamadı.\nVeritabanı salt okunur; hiçbir adım denenmedi. "
                                               "Veritabanını yazılabilir yapıp güncellemeyi yeniden çalıştırınız."));
}
