#include "foundation/schema/SchemaUpgrade.h"

#include "foundation/schema/SchemaCreate.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "foundation/schema/SchemaVerify.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <functional>

namespace prg::schema {

const QStringList& SchemaUpgrade::fixedEntries()
{
    static const QStringList entries = {
    // 1 .. 44, verbatim
    R"(ALTER TABLE ACIKLAMALAR ADD CARIKODU VARCHAR(15))",
    R"(ALTER TABLE ACIKLAMALAR ADD CARIUNVAN VARCHAR(60))",
    R"(ALTER TABLE ACIKLAMALAR ADD UYARSINMI VARCHAR(5))",
    R"(ALTER TABLE SIRKETLER ADD DATAYOLU VARCHAR(255))",
    R"(ALTER TABLE ACIKLAMALAR ADD SIRKETKODU VARCHAR(10))",
    R"(ALTER TABLE IRSALIYE ADD DEPOKODU VARCHAR(10))",
    R"(ALTER TABLE FATURA ADD DEPOKODU VARCHAR(10))",
    R"(ALTER TABLE SIPARISHAREKETI ADD DEPOKODU VARCHAR(10))",
    R"(ALTER TABLE IRSALIYEHAREKETI ADD DEPOKODU VARCHAR(10))",
    R"(ALTER TABLE FATURAHAREKETI ADD DEPOKODU VARCHAR(10))",
    R"(ALTER TABLE STOKHAREKETI ADD DEPOKODU VARCHAR(10))",
    R"(ALTER TABLE STOK ADD DEPOKODU VARCHAR(10),ADD SONKULTARIHI    DATE)",
    R"(ALTER TABLE cari_hareket ADD BAKIYE DOUBLE PRECISION,ADD D_BORC DOUBLE PRECISION,ADD D_ALACAK DOUBLE PRECISION,ADD D_BAKIYE DOUBLE PRECISION,ADD D_PARABIRIMI  VARCHAR(5),ADD EVRAKDURUMU   VARCHAR(15),ADD EKACIKLAMA    VARCHAR(40),ADD KILIT         VARCHAR(1))",
    R"(ALTER TABLE IRSALIYE ADD DOVIZLITURAR  DOUBLE PRECISION,ADD ISTENENKARORANI DOUBLE PRECISION,ADD ISTENENISKONTOORANI DOUBLE PRECISION,ADD DOVIZPARABIRIMI VARCHAR(5),ADD FATURAOLUSTUR       VARCHAR(1),ADD SATISTEMSILCISI VARCHAR(15),ADD IOZELGRUBU VARCHAR(20),ADD ODEMESEKLI VARCHAR(10),ADD KILIT  VARCHAR(1))",
    R"(ALTER TABLE FATURA ADD DOVIZLITURAR  DOUBLE PRECISION,ADD ISTENENKARORANI DOUBLE PRECISION,ADD ISTENENISKONTOORANI DOUBLE PRECISION,ADD DOVIZPARABIRIMI VARCHAR(5),ADD IRSALIYEOLUSTUR     VARCHAR(1),ADD SATISTEMSILCISI VARCHAR(15),ADD FOZELGRUBU VARCHAR(20),ADD ODEMESEKLI VARCHAR(10),ADD KILIT VARCHAR(1))",
    R"(CREATE TABLE DOKUMANLAR (KAYITNO DOUBLE PRECISION,ACIKLAMA1  VARCHAR(30),ACIKLAMA2  VARCHAR(30),KONUM VARCHAR(150),PCADI VARCHAR(15),EVRAKKAYITNO DOUBLE PRECISION,EVRAKTURU      VARCHAR(10),KAYITTARIHI    DATE,KULLANICI  VARCHAR(10),SIRKETKODU VARCHAR(10),CARIKOD  VARCHAR(10),CARIUNVAN      VARCHAR(40),KILIT  VARCHAR(1));)",
    R"(CREATE GENERATOR AUTOINCDOKUMANLAR)",
    R"(ALTER TABLE CEKLER ADD TCKIMLIKNO VARCHAR(20),ADD BIRONCEKICIRO VARCHAR(20),ADD BIRONCEKICEKDURUMU VARCHAR(25),ADD KULLANICI VARCHAR(10),ADD  DEGISTIRMETARIHI DATE,ADD KILIT VARCHAR(1),ADD CEPTEL VARCHAR(15),ADD CEKEVRAKNO VARCHAR(10),ADD CEKKAYITNO  DOUBLE PRECISION,ADD CEKEVRAKTURU VARCHAR(10))",
    R"(ALTER TABLE SENETLER ADD TCKIMLIKNO VARCHAR(20),ADD KEFILADI VARCHAR(20),ADD ESKISENETTUTARI DOUBLE PRECISION,ADD KALANSENETTUTARI DOUBLE PRECISION,ADD BIRONCEKISENETDURUMU   VARCHAR(25),ADD KULLANICI VARCHAR(10),ADD DEGISTIRMETARIHI DATE,ADD  KILIT VARCHAR(1),ADD CEPTEL  VARCHAR(15),ADD SENETEVRAKNO  VARCHAR(10),ADD SENETKAYITNO DOUBLE PRECISION,ADD  SENETEVRAKTURU  VARCHAR(10))",
    R"(ALTER TABLE BANKA ADD GIRIS DOUBLE PRECISION,ADD CIKIS DOUBLE PRECISION,ADD KULLANICI VARCHAR(10),ADD DEGISTIRMETARIHI DATE,ADD KILIT VARCHAR(1))",
    R"(ALTER TABLE KASA ADD GELIR DOUBLE PRECISION,ADD GIDER DOUBLE PRECISION,ADD KULLANICI VARCHAR(10),ADD DEGISTIRMETARIHI DATE,ADD KILIT VARCHAR(1),ADD KASAKODU VARCHAR(15))",
    R"(ALTER TABLE firmalar ADD TCKIMLIKNO VARCHAR(20),ADD FKAPALIACIK  VARCHAR(6),ADD KDVORANI DOUBLE PRECISION,ADD VADEGUNSAYISI DOUBLE PRECISION,ADD CHESAPTURU VARCHAR(6),ADD    HESAPPARABIRIMI VARCHAR(5),ADD SONFATURATARIHI DATE,ADD    SONODEMETARIHI        DATE,ADD    YETKILICEPNO          VARCHAR(15),ADD OTOSTOKKODU VARCHAR(20),ADD KILIT VARCHAR(1),ADD ALIMMUHASEBEKODU VARCHAR(15),ADD    ODENMEMISEVRAKTUTARI  DOUBLE PRECISION,ADD    SATISFIYATITURU  VARCHAR(15),ADD    ALISFIYATITURU VARCHAR(15),ADD    KARORANI  DOUBLE PRECISION)",
    R"(ALTER TABLE stok ADD SATISFIYATI4  DOUBLE PRECISION,ADD SATISFIYATI5  DOUBLE PRECISION,ADD ALISFIYATI4   DOUBLE PRECISION,ADD ALISFIYATI5   DOUBLE PRECISION,ADD ALISVADEGUN   DOUBLE PRECISION,ADD SATISVADEGUN  DOUBLE PRECISION)",
    R"(ALTER TABLE faturahareketi ADD ALISVADEGUN DOUBLE PRECISION,ADD SATISVADEGUN   DOUBLE PRECISION,ADD VADEGUNFARKI   DOUBLE PRECISION,ADD GUNVADEORANI   DOUBLE PRECISION,ADD ALIMVADETARIHI DATE,ADD VADELITUTAR    DOUBLE PRECISION,ADD OZELALAN       VARCHAR(10))",
    R"(ALTER TABLE irsaliyehareketi ADD ALISVADEGUN DOUBLE PRECISION,ADD SATISVADEGUN   DOUBLE PRECISION,ADD VADEGUNFARKI   DOUBLE PRECISION,ADD GUNVADEORANI   DOUBLE PRECISION,ADD ALIMVADETARIHI DATE,ADD VADELITUTAR    DOUBLE PRECISION,ADD OZELALAN       VARCHAR(10))",
    R"(ALTER TABLE stokhareketi ADD ALISVADEGUN DOUBLE PRECISION,ADD SATISVADEGUN   DOUBLE PRECISION,ADD VADEGUNFARKI   DOUBLE PRECISION,ADD GUNVADEORANI   DOUBLE PRECISION,ADD ALIMVADETARIHI DATE,ADD VADELITUTAR    DOUBLE PRECISION,ADD OZELALAN       VARCHAR(10))",
    R"(CREATE TABLE ANALIZ1 (KAYITNO DOUBLE PRECISION,ACIKLAMA1  VARCHAR(60),ACIKLAMA2  VARCHAR(30),OCAK DOUBLE PRECISION,SUBAT DOUBLE PRECISION,MART DOUBLE PRECISION,NISAN DOUBLE PRECISION,MAYIS DOUBLE PRECISION,HAZIRAN DOUBLE PRECISION,TEMMUZ     DOUBLE PRECISION,AGUSTOS DOUBLE PRECISION,EYLUL DOUBLE PRECISION,EKIM DOUBLE PRECISION,KASIM DOUBLE PRECISION,ARALIK DOUBLE PRECISION);)",
    R"(CREATE GENERATOR AUTOINCANALIZ1)",
    R"(ALTER TABLE FATURAHAREKETI ADD OZELCARPAN1 DOUBLE PRECISION)",
    R"(ALTER TABLE FATURAHAREKETI ADD OZELCARPAN2 DOUBLE PRECISION)",
    R"(ALTER TABLE FATURAHAREKETI ADD OZELCARPAN3 DOUBLE PRECISION)",
    R"(ALTER TABLE FATURAHAREKETI ADD OZELTOPLAM DOUBLE PRECISION)",
    R"(ALTER TABLE IRSALIYEHAREKETI ADD OZELCARPAN1 DOUBLE PRECISION)",
    R"(ALTER TABLE IRSALIYEHAREKETI ADD OZELCARPAN2 DOUBLE PRECISION)",
    R"(ALTER TABLE IRSALIYEHAREKETI ADD OZELCARPAN3 DOUBLE PRECISION)",
    R"(ALTER TABLE IRSALIYEHAREKETI ADD OZELTOPLAM DOUBLE PRECISION)",
    R"(ALTER TABLE STOKHAREKETI ADD OZELCARPAN1 DOUBLE PRECISION)",
    R"(ALTER TABLE STOKHAREKETI ADD OZELCARPAN2 DOUBLE PRECISION)",
    R"(ALTER TABLE STOKHAREKETI ADD OZELCARPAN3 DOUBLE PRECISION)",
    R"(ALTER TABLE STOKHAREKETI ADD OZELTOPLAM DOUBLE PRECISION)",
    R"(ALTER TABLE FATURAHAREKETI ADD BARKODKODU VARCHAR(20))",
    R"(ALTER TABLE IRSALIYEHAREKETI ADD BARKODKODU VARCHAR(20))",
    R"(ALTER TABLE STOKHAREKETI ADD BARKODKODU VARCHAR(20))",
    R"()",
    };
    return entries;
}

const QString& SchemaUpgrade::successMessage()
{
    static const QString text =
        QStringLiteral("Güncelleme başarıyla yapıldı.Programı komple kapatıp yeniden başlatmanızı öneririz.");
    return text;
}

namespace {

using Outcome = UpgradeStep::Outcome;

// A fixed entry understood well enough to tell whether it still has work to do.
struct ParsedEntry {
    enum class Kind { Empty, AddColumns, CreateTable, CreateGenerator, Other } kind = Kind::Other;
    QString table;                              // upper case
    QString name;                               // table or generator created
    std::vector<std::pair<QString, QString>> columns; // column, its clause text ("ADD X TYPE")
};

ParsedEntry parseEntry(const QString& text)
{
    ParsedEntry e;
    const QString s = text.trimmed();
    if (s.isEmpty()) {
        e.kind = ParsedEntry::Kind::Empty;
        return e;
    }
    static const QRegularExpression alter(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression create(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression generator(QStringLiteral("^CREATE\\s+GENERATOR\\s+(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addSplit(QStringLiteral(",\\s*ADD\\s+"), QRegularExpression::CaseInsensitiveOption);
    if (auto m = alter.match(s); m.hasMatch()) {
        e.kind = ParsedEntry::Kind::AddColumns;
        e.table = m.captured(1).toUpper();
        for (const QString& part : m.captured(2).split(addSplit)) {
            const QString clause = part.simplified();
            e.columns.emplace_back(clause.section(QLatin1Char(' '), 0, 0).toUpper(), QStringLiteral("ADD ") + clause);
        }
    } else if (auto m2 = create.match(s); m2.hasMatch()) {
        e.kind = ParsedEntry::Kind::CreateTable;
        e.name = m2.captured(1).toUpper();
    } else if (auto m3 = generator.match(s); m3.hasMatch()) {
        e.kind = ParsedEntry::Kind::CreateGenerator;
        e.name = m3.captured(1).toUpper();
    }
    return e;
}

// Runs the steps of one upgrade: each definition statement in a transaction of its own,
// committed at once; a backup before the first statement that changes anything.
class Runner {
public:
    Runner(db::Database& db, const UpgradeOptions& options, UpgradeReport& report)
        : m_db(db)
        , m_options(options)
        , m_report(report)
    {
    }

    bool stopped() const { return m_stopped; }

    // Executes statements; returns the server's message of the first failure, or empty.
    QString execute(const QStringList& statements)
    {
        if (!prepareForChange())
            return m_report.backupError;
        for (const QString& sql : statements) {
            try {
                db::UnitOfWork uow(m_db);
                uow.execute(sql);
                uow.commit();
            } catch (const db::DbError& e) {
                m_db.forgetPreparedStatements();
                return e.message();
            }
        }
        m_db.forgetPreparedStatements();
        return {};
    }

    void add(int number, const QString& statement, Outcome outcome, const QString& detail = {})
    {
        m_report.steps.push_back({number, statement, outcome, detail});
    }

    // Runs statements as one step and records the outcome.
    void step(int number, const QString& label, const QStringList& statements)
    {
        const QString error = execute(statements);
        add(number, label, error.isEmpty() ? Outcome::Applied : Outcome::Failed, error);
    }

private:
    bool prepareForChange()
    {
        if (m_stopped)
            return false;
        if (m_backupTaken || !m_options.backup)
            return true;
        try {
            m_report.backupPath = m_db.settings().isRemote() ? backupOnServer() : backupHere();
            m_backupTaken = true;
            return true;
        } catch (const db::DbError& e) {
            m_report.backupError = QStringLiteral("Güncelleme öncesi yedek alınamadı; veritabanında değişiklik yapılmadı.\n") +
                                   e.message();
            m_stopped = true;
            return false;
        }
    }

    // The backup's name: the database's own with the moment, "PRGVERI.GDB.20261213-201500.fbk".
    QString backupName(const QString& databasePath) const
    {
        return QStringLiteral("%1.%2").arg(databasePath, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    }

    // A local database's backup: written into a folder only this user may enter, made
    // owner-only there and then moved beside the database under a name no other file has, so
    // that it never replaces an earlier backup and nobody else reads the books from it.
    QString backupHere()
    {
        const QFileInfo database(m_db.settings().location);
        QTemporaryDir privateDir(database.dir().filePath(database.fileName() + QStringLiteral(".yedek-XXXXXX")));
        if (!privateDir.isValid())
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Yedek için klasör açılamadı: %1").arg(database.absolutePath()));
        const QString written = QDir(privateDir.path()).filePath(QStringLiteral("yedek.fbk"));
        m_db.backupTo(written);
        QFile::setPermissions(written, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString base = backupName(database.absoluteFilePath());
        for (int n = 1; n < 1000; ++n) {
            const QString path = n == 1 ? base + QStringLiteral(".fbk") : QStringLiteral("%1-%2.fbk").arg(base).arg(n);
            if (!QFileInfo::exists(path) && QFile::rename(written, path)) // rename never replaces a file
                return path;
        }
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Yedek için boş bir dosya adı bulunamadı: %1").arg(base));
    }

    // A server's database: the server writes the backup beside it; a random part keeps two
    // backups of the same second apart.
    QString backupOnServer()
    {
        const QString location = m_db.settings().location;
        const QString path = QStringLiteral("%1-%2.fbk")
                                 .arg(backupName(location.mid(location.indexOf(QLatin1Char(':')) + 1)))
                                 .arg(QRandomGenerator::system()->bounded(0x1000000), 6, 16, QLatin1Char('0'));
        m_db.backupTo(path);
        return path;
    }

    db::Database& m_db;
    const UpgradeOptions& m_options;
    UpgradeReport& m_report;
    bool m_backupTaken = false;
    bool m_stopped = false;
};

void runFixedEntries(db::Database& db, Runner& runner)
{
    const QStringList& entries = SchemaUpgrade::fixedEntries();
    for (int i = 0; i < entries.size() && !runner.stopped(); ++i) {
        const int number = i + 1;
        const QString& text = entries[i];
        const ParsedEntry e = parseEntry(text);
        const LiveSchema live = readLiveSchema(db);
        switch (e.kind) {
        case ParsedEntry::Kind::Empty:
            runner.add(number, text, Outcome::Skipped, QStringLiteral("boş adım"));
            break;
        case ParsedEntry::Kind::CreateTable:
            if (live.hasTable(e.name))
                runner.add(number, text, Outcome::AlreadyPresent);
            else
                runner.step(number, text, {text});
            break;
        case ParsedEntry::Kind::CreateGenerator:
            if (live.generators.contains(e.name))
                runner.add(number, text, Outcome::AlreadyPresent);
            else
                runner.step(number, text, {text});
            break;
        case ParsedEntry::Kind::AddColumns: {
            if (!live.hasTable(e.table)) {
                // The old order-lines table is not used by this version; a table of this
                // version that is missing altogether is created whole by the steps below.
                runner.add(number, text, Outcome::Skipped,
                           findTable(e.table) ? QStringLiteral("tablo yok; aşağıdaki adımlarda tam olarak oluşturulur")
                                              : QStringLiteral("tablo yok; bu sürümde kullanılmıyor"));
                break;
            }
            QStringList missing;
            for (const auto& [column, clause] : e.columns)
                if (!live.column(e.table, column))
                    missing << QStringLiteral("ALTER TABLE %1 %2").arg(e.table, clause);
            if (missing.isEmpty())
                runner.add(number, text, Outcome::AlreadyPresent);
            else if (missing.size() == static_cast<int>(e.columns.size()))
                runner.step(number, text, {text});
            else // some of its columns exist already: add the others one by one
                runner.step(number, text, missing);
            break;
        }
        case ParsedEntry::Kind::Other:
            runner.step(number, text, {text});
            break;
        }
    }
}

// The program's own steps: whatever the declaration has and the database still lacks.
void runOwnSteps(db::Database& db, Runner& runner)
{
    int number = SchemaUpgrade::fixedEntries().size();
    auto next = [&] { return ++number; };
    if (runner.stopped())
        return;

    LiveSchema live = readLiveSchema(db);
    for (const TableDef& t : tables()) {
        const QString table = t.qname();
        if (!live.hasTable(table)) {
            runner.step(next(), createTableStatement(t), {createTableStatement(t)});
            continue;
        }
        for (const ColumnDef& c : t.columns) {
            const QString col = qstr(c.name);
            const LiveColumn* lc = live.column(table, col);
            if (!lc) {
                const QString sql = QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, col, c.typeText());
                runner.step(next(), sql, {sql});
            } else if (c.type == ColumnType::Varchar && lc->typeText.startsWith(QLatin1String("VARCHAR")) &&
                       lc->length < c.length) {
                const QString sql = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, col, c.typeText());
                runner.step(next(), sql, {sql});
            }
        }
    }
    if (runner.stopped())
        return;

    live = readLiveSchema(db);
    for (const TableDef& t : tables()) {
        const QString gen = qstr(t.generator);
        if (!live.generators.contains(gen)) {
            const QString sql = QStringLiteral("CREATE GENERATOR %1").arg(gen);
            runner.step(next(), sql, {sql});
        }
    }

    // Declared columns in declared order; columns the declaration does not know stay after them.
    for (const TableDef& t : tables()) {
        const QString table = t.qname();
        auto it = live.tables.constFind(table);
        if (it == live.tables.cend())
            continue;
        QStringList current;
        for (const LiveColumn& lc : *it)
            current << lc.name;
        QStringList wanted;
        for (const ColumnDef& c : t.columns)
            if (current.contains(qstr(c.name)))
                wanted << qstr(c.name);
        if (current.mid(0, wanted.size()) == wanted)
            continue;
        QStringList statements;
        for (int i = 0; i < wanted.size(); ++i)
            statements << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(table, wanted[i]).arg(i + 1);
        runner.step(next(), QStringLiteral("%1 tablosunun sütun sırası").arg(table), statements);
    }

    for (const IndexDef& ix : indexes()) {
        if (!live.indexes.contains(qstr(ix.name)) && live.hasTable(qstr(ix.table))) {
            const QString sql = createIndexStatement(ix);
            runner.step(next(), sql, {sql});
        }
    }
}

} // namespace

bool UpgradeReport::ok() const { return notStarted.isEmpty() && backupError.isEmpty() && failures().empty(); }

bool UpgradeReport::changedAnything() const
{
    return std::any_of(steps.begin(), steps.end(), [](const UpgradeStep& s) { return s.outcome == Outcome::Applied; });
}

std::vector<UpgradeStep> UpgradeReport::failures() const
{
    std::vector<UpgradeStep> out;
    for (const UpgradeStep& s : steps)
        if (s.outcome == Outcome::Failed)
            out.push_back(s);
    return out;
}

QString UpgradeReport::message() const
{
    if (ok())
        return SchemaUpgrade::successMessage();
    QString text = QStringLiteral("Güncelleme tamamlanamadı.");
    if (!notStarted.isEmpty())
        return text + QLatin1Char('\n') + notStarted;
    if (!backupError.isEmpty())
        text += QLatin1Char('\n') + backupError;
    for (const UpgradeStep& s : failures())
        text += QStringLiteral("\n%1. adım başarısız: %2\n%3").arg(s.number).arg(s.statement, s.detail);
    if (!backupPath.isEmpty())
        text += QStringLiteral("\nGüncelleme öncesi yedek: %1").arg(backupPath);
    return text;
}

UpgradeReport SchemaUpgrade::run(db::Database& db, const UpgradeOptions& options)
{
    UpgradeReport report;
    // A database opened read-only would refuse every step one by one, after a backup.
    if (db.read(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).front().at(0).toInt() != 0) {
        report.notStarted = QStringLiteral("Veritabanı salt okunur; hiçbir adım denenmedi. Veritabanını yazılabilir yapıp "
                                           "güncellemeyi yeniden çalıştırınız.");
        return report;
    }
    Runner runner(db, options, report);
    runFixedEntries(db, runner);
    runOwnSteps(db, runner);
    if (report.ok()) {
        try {
            refreshIndexStatistics(db);
        } catch (const db::DbError&) {
            // Statistics only steer the server's plans; a failure here changes no data.
        }
    }
    return report;
}

} // namespace prg::schema
