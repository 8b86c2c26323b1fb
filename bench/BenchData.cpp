/*
 * Builds the large demo books once as a master file and gives each LargeDatabase a private copy of
 * it. ensureMaster builds the master under a temporary name: it creates the schema, fills the
 * large seeded demo company, refreshes index statistics and then renames the file. The constructor
 * copies the master into a run folder of its own and attaches to the copy. shared() keeps one copy
 * for the whole process, and session() signs in on it at first use. The destructor closes the
 * session and the attachment before it deletes the folder.
 */
#include "BenchData.h"

#include "admin/DemoData.h"
#include "foundation/RowValues.h"
#include "foundation/schema/SchemaCreate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace prg::bench {

namespace {

// The large books are made once into the build's folder "bench-data", or into the folder named
// by PRG_BENCH_DATA_DIR (several checkouts of the program can share one set of books).
QString dataFolder()
{
    const QString dir = qEnvironmentVariableIsSet("PRG_BENCH_DATA_DIR")
                            ? qEnvironmentVariable("PRG_BENCH_DATA_DIR")
                            : QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../bench-data"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace

QString LargeDatabase::ensureMaster()
{
    const QString master = QDir(dataFolder()).filePath(QStringLiteral("demo-large-seed1.fdb"));
    // A file under this name is taken as complete because it gets the name only after the build
    // has finished; an interrupted build leaves only the .building file.
    if (QFile::exists(master))
        return master;
    QTextStream err(stderr);
    err << "Büyük örnek veriler hazırlanıyor (bir kez, birkaç dakika): " << master << Qt::endl;
    db::ConnectionSettings c;
    c.location = master + QStringLiteral(".building");
    // Leftovers of an interrupted build are removed so that the schema is created on a new file.
    QFile::remove(c.location);
    schema::createDatabase(c);
    {
        db::Database db(c);
        admin::DemoOptions o;
        o.size = admin::DemoSize::Large;
        o.seed = 1;
        admin::fillDemoCompany(db, o, [&](const QString& line) { err << line << Qt::endl; });
        schema::refreshIndexStatistics(db);
    } // detached before the file takes its final name
    QFile::rename(c.location, master);
    return master;
}

LargeDatabase::LargeDatabase()
{
    const QString master = ensureMaster();
    // Every copy has a folder of its own: a new copy must never empty the folder of one that is
    // still open.
    static int copies = 0;
    // The process id keeps concurrent benchmark processes apart, and the counter keeps copies
    // within one process apart, e.g. run-4711-1 then run-4711-2.
    m_folder = QDir(dataFolder()).filePath(QStringLiteral("run-%1-%2").arg(QCoreApplication::applicationPid()).arg(++copies));
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
    const QString copy = QDir(m_folder).filePath(QStringLiteral("PRGVERI.GDB"));
    QFile::copy(master, copy);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::ConnectionSettings c;
    c.location = copy;
    m_db = std::make_unique<db::Database>(c);
}

LargeDatabase::~LargeDatabase()
{
    // The session was built on *m_db, so it is dropped first, and the files are removed only after
    // both are closed.
    m_session.reset();
    m_db.reset();
    QDir(m_folder).removeRecursively();
}

LargeDatabase& LargeDatabase::shared()
{
    static LargeDatabase data;
    return data;
}

Session& LargeDatabase::session()
{
    if (!m_session) {
        SignInContext ctx;
        ctx.companyCode = QStringLiteral("SISTEM");
        ctx.userCode = QStringLiteral("3");
        ctx.userName = QStringLiteral("PERGEL");
        ctx.programFolder = m_folder;
        m_session = std::make_unique<Session>(*m_db, ctx, Settings(m_folder));
    }
    return *m_session;
}

// The codes are one-based and zero-padded: itemCode(0) is ST00001, and accountCode(41) is M0042.
QString itemCode(int i) { return QStringLiteral("ST%1").arg(i + 1, 5, 10, QLatin1Char('0')); }
QString accountCode(int i) { return QStringLiteral("M%1").arg(i + 1, 4, 10, QLatin1Char('0')); }

void insertRandomLines(db::UnitOfWork& uow, const QString& table, const QString& linkColumn, qint64 key, int count,
                       QRandomGenerator& rng)
{
    for (int i = 0; i < count; ++i) {
        RowValues l;
        l.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINC") + table));
        l.set(QStringLiteral("SIRKETKODU"), QStringLiteral("SISTEM"));
        l.set(linkColumn, key);
        l.set(QStringLiteral("STOKKODU"), itemCode(int(rng.bounded(LargeDatabase::kItems))));
        l.set(QStringLiteral("STOKADI"), QStringLiteral("Ürün"));
        // bounded(5) yields 0 to 4 and bounded(90) yields 0 to 89, so quantities run from 1 to 5
        // and amounts from 10 to 99.
        l.set(QStringLiteral("MIKTAR"), 1.0 + rng.bounded(5));
        l.set(QStringLiteral("TUTAR"), 10.0 + rng.bounded(90));
        l.set(QStringLiteral("KDVORANI"), 18.0);
        l.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
        l.set(QStringLiteral("DOVIZKURU"), 1.0);
        l.set(QStringLiteral("BIRIMCARPANI"), 1.0);
        insertRow(uow, table, l);
    }
}

} // namespace prg::bench
