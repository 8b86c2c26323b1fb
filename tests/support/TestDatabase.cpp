/*
 * Builds one template database per schema fingerprint, holding the whole schema and a second
 * company, and gives each test a temporary folder with its own copy of it. DatabaseTest creates
 * that folder in SetUp, points PRG_HOME at it and attaches to the copy. TearDown releases entries
 * held elsewhere and every attachment before it restores PRG_HOME and deletes the folder. The
 * scalar and count helpers each read in a read-only unit of work of their own.
 */
#include "support/TestDatabase.h"

#include "foundation/schema/SchemaCreate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace prg::test {

namespace {

// Hashes every table statement and generator, every index statement, the module names and a fixed
// company tag. Any change to these gives a new template file name. Only the first 16 hex digits
// are kept.
QString schemaFingerprint()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const schema::TableDef& t : schema::tables()) {
        h.addData(schema::createTableStatement(t).toUtf8());
        h.addData(QByteArrayView(t.generator.data(), static_cast<qsizetype>(t.generator.size())));
    }
    for (const schema::IndexDef& ix : schema::indexes())
        h.addData(schema::createIndexStatement(ix).toUtf8());
    h.addData(schema::moduleNames().join(QLatin1Char(',')).toUtf8());
    h.addData("companies:SISTEM,DIGER;v1");
    return QString::fromLatin1(h.result().toHex().left(16));
}

} // namespace

QString templateDatabasePath()
{
    const QString dir = QStringLiteral(PRG_TEST_TEMPLATE_DIR);
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("template-%1.fdb").arg(schemaFingerprint()));
    // An existing template with the same fingerprint is reused as it is.
    if (QFile::exists(path))
        return path;
    // Build under a private name and rename, so that test programs running side by side
    // never see a half-made template.
    const QString work = QDir(dir).filePath(
        QStringLiteral("building-%1-%2.fdb").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate()));
    db::ConnectionSettings conn;
    conn.location = work;
    schema::createDatabase(conn);
    {
        db::Database db(conn);
        db::UnitOfWork uow(db);
        schema::addCompany(uow, kOtherCompany, QStringLiteral("İKİNCİ ŞİRKET"));
        uow.commit();
    }
    // The template is made under a work name and renamed at the end. In both branches `path` then
    // names a finished template.
    if (!QFile::rename(work, path))
        QFile::remove(work); // another program finished first; its template is the same
    return path;
}

TestProgramFolder::TestProgramFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("temporary folder");
    // Every folder gets a fresh copy of the template. A failure throws, so the test's SetUp does
    // not finish.
    if (!QFile::copy(templateDatabasePath(), databasePath()))
        throw std::runtime_error("copy of the template database");
    // Gives the copy owner read and write permissions only, whatever permissions the template file
    // had.
    QFile::setPermissions(databasePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString TestProgramFolder::databasePath() const { return file(QStringLiteral("PRGVERI.GDB")); }
QString TestProgramFolder::file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

// Only the location is set; the user and password keep the defaults of ConnectionSettings.
db::ConnectionSettings TestProgramFolder::connection() const
{
    db::ConnectionSettings c;
    c.location = databasePath();
    return c;
}

void DatabaseTest::SetUp()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // The old value is saved for TearDown. An empty saved value is treated as unset, so a variable
    // that was set to empty before the test is removed afterwards.
    m_oldHome = qgetenv("PRG_HOME");
    qputenv("PRG_HOME", m_folder->path().toUtf8());
    m_db = m_folder->open();
}

void DatabaseTest::TearDown()
{
    // Entries are released before the attachment they were taken on. Both go, with m_db, before
    // the folder is reset, because resetting the folder deletes the database file.
    m_entriesElsewhere.clear();
    m_elsewhere.reset();
    m_db.reset();
    if (m_oldHome.isEmpty())
        qunsetenv("PRG_HOME");
    else
        qputenv("PRG_HOME", m_oldHome);
    m_folder.reset();
}

void DatabaseTest::enteredElsewhere(NewDocumentBusyGuard::Kind kind, qint64 key, const QString& company)
{
    // One extra attachment, opened on first use, carries every takeover of the test.
    if (!m_elsewhere)
        m_elsewhere = m_folder->open();
    std::unique_ptr<NewDocumentEntry> entry = NewDocumentEntry::takeOver(*m_elsewhere, kind, company, key, QStringLiteral("BAŞKA"));
    // ASSERT_TRUE returns from this function when it fails, so a failed takeover is not stored.
    ASSERT_TRUE(entry) << "the document is not a new one, or another program holds it";
    m_entriesElsewhere.push_back(std::move(entry));
}

QVariant DatabaseTest::scalar(const QString& sql, const QVariantList& params)
{
    // Even this read-only unit is committed, which ends its transaction.
    db::UnitOfWork uow(*m_db, db::UnitOfWork::Mode::ReadOnly);
    QVariant v = uow.scalar(sql, params);
    uow.commit();
    return v;
}

qint64 DatabaseTest::count(const QString& table, const QString& where, const QVariantList& params)
{
    // The table and the condition are pasted into the SQL text; only `params` are bound. For
    // example, count("T", "A = ?", {1}) runs "select count(*) from T where A = ?" with 1 bound.
    QString sql = QStringLiteral("select count(*) from %1").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return scalar(sql, params).toLongLong();
}

QString buildExecutable(const QString& name) { return QDir(QStringLiteral(PRG_BIN_DIR)).filePath(name); }

} // namespace prg::test
