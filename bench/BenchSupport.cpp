/*
 * Provides the databases the benchmarks run on and the loop that times each benchmark against its
 * floor. ScratchDatabase creates the schema in a temporary folder of its own. ServerDatabase
 * attaches through a delaying relay to one shared server database, which server() sets up once
 * under a mutex and stopServerForBenchmarks tears down. That server is either the one the
 * environment names or one started here on a free loopback port. measureAgainstFloor times the
 * work and the floor in turn within each iteration and reports the floor's mean and the ratio;
 * measureCommandAgainstFloor first runs both once untimed.
 */
#include "BenchSupport.h"

#include "foundation/schema/SchemaCreate.h"
#include "relay/RoundTripRelay.h"
#include "reporting/ReportRendering.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QUuid>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>

namespace prg::bench {

// m_dir is declared before m_db, so the folder exists when the database is created in it and
// outlives the attachment on destruction.
ScratchDatabase::ScratchDatabase()
{
    db::ConnectionSettings conn;
    conn.location = QDir(m_dir.path()).filePath(QStringLiteral("BENCH.GDB"));
    schema::createDatabase(conn);
    m_db = std::make_unique<db::Database>(conn);
}

namespace {

// The server of the benchmarks and the one database they share on it.
struct BenchServer {
    QString dir;
    quint16 port = 0;
    QString password;
    QString databasePath;
    std::unique_ptr<QTemporaryDir> ownDir; // set when the benchmarks started the server themselves

    db::ConnectionSettings connection(const QString& host) const
    {
        db::ConnectionSettings c;
        c.location = host + QLatin1Char(':') + databasePath;
        c.user = QStringLiteral("SYSDBA");
        c.password = password;
        return c;
    }
    QString directHost() const { return QStringLiteral("127.0.0.1/%1").arg(port); }
};

// Guards g_server so that concurrent first uses set up only one server and one database.
std::mutex g_serverMutex;
std::unique_ptr<BenchServer> g_server;

quint16 freePort()
{
    // Binding loopback port 0 lets the system pick an unused port, which getsockname reads back;
    // any failure returns 0.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    quint16 port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

bool runServerScript(const QString& command, const QString& dir, quint16 port)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(PRG_SOURCE_DIR "/scripts/test-firebird-server.sh"), {command, dir, QString::number(port)});
    // Success needs the script to finish within 120 seconds, exit normally and return 0; its
    // stderr goes to this process's stderr.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

BenchServer& server()
{
    std::lock_guard lock(g_serverMutex);
    if (g_server)
        return *g_server;
    auto s = std::make_unique<BenchServer>();
    if (qEnvironmentVariableIsSet("PRG_BENCH_SERVER_DIR")) {
        s->dir = qEnvironmentVariable("PRG_BENCH_SERVER_DIR");
        // An unset or non-numeric port reads as 0, and the check below rejects it.
        s->port = static_cast<quint16>(qEnvironmentVariableIntValue("PRG_BENCH_SERVER_PORT"));
    } else {
        s->ownDir = std::make_unique<QTemporaryDir>();
        s->dir = s->ownDir->filePath(QStringLiteral("server"));
        s->port = freePort();
        if (!s->ownDir->isValid() || s->port == 0 || !runServerScript(QStringLiteral("start"), s->dir, s->port))
            throw std::runtime_error("no Firebird server for the benchmarks could be started");
    }
    QFile pw(QDir(s->dir).filePath(QStringLiteral("password")));
    // In both cases the server folder must hold a password file, and its trimmed text becomes the
    // SYSDBA password.
    if (s->port == 0 || !pw.open(QIODevice::ReadOnly))
        throw std::runtime_error("the benchmarks' Firebird server is not running");
    s->password = QString::fromLatin1(pw.readAll()).trimmed();
    // A random UUID file name gives each run a database of its own on a server that other runs may
    // share.
    s->databasePath = QDir(s->dir + QStringLiteral("/data")).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
    try {
        schema::createDatabase(s->connection(s->directHost()));
    } catch (...) {
        // g_server is not yet set here, so a server that this run started has to be stopped before
        // the exception goes on.
        if (s->ownDir)
            runServerScript(QStringLiteral("stop"), s->dir, s->port);
        throw;
    }
    // g_server is set only after every step has succeeded, so after a failed call the next call
    // starts over.
    g_server = std::move(s);
    return *g_server;
}

} // namespace

ServerDatabase::ServerDatabase(std::chrono::microseconds delayPerRoundTrip)
{
    BenchServer& s = server();
    m_relay = std::make_unique<RoundTripRelay>(QStringLiteral("127.0.0.1"), s.port);
    m_relay->setDelay(delayPerRoundTrip);
    m_db = std::make_unique<db::Database>(s.connection(m_relay->address()));
}

ServerDatabase::~ServerDatabase()
{
    m_db.reset(); // detach before the relay goes
}

void ServerDatabase::clear(const QStringList& tables)
{
    const BenchServer& s = server();
    // A separate attachment on directHost that does not pass through the relay.
    db::Database direct(s.connection(s.directHost()));
    db::UnitOfWork uow(direct);
    for (const QString& table : tables)
        uow.execute(QStringLiteral("delete from %1").arg(table));
    uow.commit();
}

void stopServerForBenchmarks()
{
    std::lock_guard lock(g_serverMutex);
    // A server named by the environment is left running; only a server started here (ownDir set)
    // is stopped.
    if (g_server && g_server->ownDir)
        runServerScript(QStringLiteral("stop"), g_server->dir, g_server->port);
    g_server.reset();
}

std::uint64_t roundTripsOf(RoundTripRelay& relay, const std::function<void()>& work)
{
    // The counter is reset first, so the result covers only `work`.
    relay.reset();
    work();
    return relay.turns();
}

void reportRoundTrips(benchmark::State& state, std::uint64_t roundTrips, int iterations)
{
    // The total is averaged over the iterations, e.g. 120 round trips over 40 iterations report 3;
    // zero iterations report 0.
    state.counters["round_trips"] = iterations > 0 ? double(roundTrips) / iterations : 0.0;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportFloor(benchmark::State& state, double secondsPerIteration, double floorSeconds)
{
    state.counters["floor_ms"] = floorSeconds * 1000.0;
    // A zero floor reports ratio 0 instead of dividing by zero; 30 ms of work against a 10 ms
    // floor gives 3.
    state.counters["ratio"] = floorSeconds > 0 ? secondsPerIteration / floorSeconds : 0.0;
}

int measureAgainstFloor(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& floor,
                        const std::function<void()>& prepare, const std::function<void()>& prepareFloor)
{
    double total = 0, floorTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            prepare();
            state.ResumeTiming();
        }
        total += secondsOf(work);
        // secondsOf times the floor while the benchmark's clock is paused, so the floor never adds
        // to the benchmark's own figure.
        state.PauseTiming();
        if (prepareFloor)
            prepareFloor();
        floorTotal += secondsOf(floor);
        state.ResumeTiming();
        ++runs;
    }
    if (runs > 0)
        reportFloor(state, total / runs, floorTotal / runs);
    return runs;
}

int measureCommandAgainstFloor(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& floor,
                               const std::function<void()>& prepare, const std::function<void()>& prepareFloor)
{
    // The warm-up follows the order of one measured iteration, untimed.
    if (prepare)
        prepare();
    work();
    if (prepareFloor)
        prepareFloor();
    floor();
    return measureAgainstFloor(state, work, floor, prepare, prepareFloor);
}

void readFirstRows(db::Database& db, const QString& sql, const QVariantList& params, int rows)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    db::Cursor c = uow.cursor(sql, params);
    // Stops after `rows` rows or at the cursor's end, whichever comes first; the loop's empty body
    // only advances the cursor.
    for (int i = 0; i < rows && c.next(); ++i) {
    }
    uow.commit();
}

void drawTextsIntoPdf(const reporting::ReportDocument& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(reporting::pageLayout(doc));
    QPainter painter(&writer);
    // Dots per inch over 25.4 gives device units per millimetre for the item rectangles, e.g. 600
    // / 25.4 ≈ 23.6.
    const double scale = writer.logicalDpiX() / 25.4;
    // Keyed by the style's address, so items that share one TextStyle build and measure the font
    // once.
    QHash<const reporting::TextStyle*, std::pair<QFont, double>> fonts;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const reporting::PlacedItem& item : doc.pages[size_t(p)].items) {
            if (item.object->kind != reporting::ReportObject::Kind::Text || item.text.isEmpty())
                continue;
            const reporting::TextStyle& s = item.object->style;
            auto it = fonts.find(&s);
            if (it == fonts.end()) {
                QFont f(s.fontFamily);
                f.setPointSizeF(s.fontSize);
                f.setBold(s.bold);
                f.setStyleStrategy(QFont::PreferNoShaping);
                it = fonts.insert(&s, {f, QFontMetricsF(f, &writer).ascent()});
            }
            painter.setFont(it->first);
            // drawText places text by its baseline, so adding the cached ascent puts the top of
            // the text at the item's top edge.
            painter.drawText(QPointF(item.rect.left() * scale, item.rect.top() * scale + it->second), item.text);
        }
    }
}

} // namespace prg::bench
