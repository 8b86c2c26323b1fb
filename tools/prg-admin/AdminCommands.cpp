#include "AdminCommands.h"

#include "admin/BookCheck.h"
#include "admin/DemoData.h"
#include "admin/ReadOnlyQuery.h"
#include "foundation/Settings.h"
#include "foundation/db/Database.h"
#include "foundation/schema/SchemaCreate.h"
#include "foundation/schema/SchemaUpgrade.h"
#include "foundation/schema/SchemaVerify.h"
#include "reporting/Report.h"
#include "reporting/ReportError.h"
#include "reporting/ReportRendering.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>

#include <functional>
#include <QMultiMap>

#include <algorithm>
#include <vector>

namespace prg::admin {
namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

const char* kUsage =
    "Kullanım:\n"
    "  prg-admin create  [VERITABANI]\n"
    "  prg-admin upgrade [VERITABANI]\n"
    "  prg-admin verify  [VERITABANI]\n"
    "  prg-admin sql     [VERITABANI] --query \"select ...\"\n"
    "  prg-admin demo    [VERITABANI] --size small|medium|large [--seed N]\n"
    "  prg-admin check   [VERITABANI] [--company KOD]\n"
    "  prg-admin stats   [VERITABANI]\n"
    "  prg-admin report  SABLON [VERITABANI] --query \"select ...\" [--set AD=DEGER ...] [--pdf CIKTI.pdf] [--layout]\n"
    "VERITABANI bir dosya yolu ya da sunucu için \"sunucu:yol\"; verilmezse prg.ini'deki veritabanı kullanılır.\n";

// Splits "--name value" options from the positional arguments.
struct Args {
    QStringList positional;
    QMultiMap<QString, QString> options; // an option given twice keeps both values
    QString error;

    QString option(const QString& name) const { return options.value(name); }
};

Args parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flags = {})
{
    Args a;
    for (int i = 0; i < args.size(); ++i) {
        const QString& s = args[i];
        if (flags.contains(s)) {
            a.options.insert(s, QString());
        } else if (s.startsWith(QLatin1String("--"))) {
            if (!valueOptions.contains(s)) {
                a.error = QStringLiteral("Bilinmeyen seçenek: %1").arg(s);
                return a;
            }
            if (i + 1 >= args.size()) {
                a.error = QStringLiteral("%1 için bir değer gerekli.").arg(s);
                return a;
            }
            a.options.insert(s, args[++i]);
        } else {
            a.positional << s;
        }
    }
    return a;
}

db::ConnectionSettings connectionFor(const QStringList& positional)
{
    db::ConnectionSettings conn = Settings(programFolder()).connection();
    if (!positional.isEmpty()) {
        conn.location = positional.first();
        if (!conn.isRemote())
            conn.location = QFileInfo(conn.location).absoluteFilePath();
    }
    return conn;
}

QString cellText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    default: {
        // Tabs and line breaks inside a value would break the columns of the output.
        QString s = v.toString();
        s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return s;
    }
    }
}

int create(const Args& a)
{
    const db::ConnectionSettings conn = connectionFor(a.positional);
    if (!conn.isRemote() && QFileInfo::exists(conn.location)) {
        err() << QStringLiteral("Bu dosya zaten var: %1").arg(conn.location) << Qt::endl;
        return 1;
    }
    schema::createDatabase(conn);
    out() << QStringLiteral("Veritabanı oluşturuldu: %1").arg(conn.location) << Qt::endl;
    return 0;
}

int upgrade(const Args& a)
{
    db::Database db(connectionFor(a.positional));
    const schema::UpgradeReport report = schema::SchemaUpgrade::run(db);
    for (const schema::UpgradeStep& s : report.steps) {
        if (s.outcome == schema::UpgradeStep::Outcome::Applied)
            out() << QStringLiteral("Yapıldı  %1. %2").arg(s.number).arg(s.statement) << Qt::endl;
    }
    if (!report.backupPath.isEmpty())
        out() << QStringLiteral("Yedek: %1").arg(report.backupPath) << Qt::endl;
    (report.ok() ? out() : err()) << report.message() << Qt::endl;
    return report.ok() ? 0 : 1;
}

int verify(const Args& a)
{
    db::Database db(connectionFor(a.positional));
    const std::vector<schema::SchemaDifference> diffs = schema::verifySchema(db);
    for (const schema::SchemaDifference& d : diffs)
        out() << d.text() << Qt::endl;
    if (diffs.empty())
        out() << QStringLiteral("Veritabanı yapısı güncel.") << Qt::endl;
    else
        out() << QStringLiteral("%1 fark bulundu.").arg(diffs.size()) << Qt::endl;
    return diffs.empty() ? 0 : 1;
}

int sql(const Args& a)
{
    const QString query = a.option(QStringLiteral("--query"));
    if (query.trimmed().isEmpty()) {
        err() << QStringLiteral("--query ile bir SELECT verilmeli.") << Qt::endl;
        return 2;
    }
    if (const std::optional<QString> refusal = admin::readOnlyQueryRefusal(query)) {
        err() << *refusal << Qt::endl;
        return 2;
    }
    db::Database db(connectionFor(a.positional));
    // A read-only transaction: whatever the text says, nothing can be written through it.
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    db::Cursor c = uow.cursor(query);
    out() << c.columnNames().join(QLatin1Char('\t')) << '\n';
    while (std::optional<db::Row> r = c.next()) {
        QStringList cells;
        for (const QVariant& v : r->values())
            cells << cellText(v);
        out() << cells.join(QLatin1Char('\t')) << '\n';
    }
    out().flush();
    uow.commit();
    return 0;
}

int demo(const Args& a)
{
    bool ok = false;
    admin::DemoOptions options;
    options.size = admin::demoSizeFromText(a.option(QStringLiteral("--size")).isEmpty() ? QStringLiteral("small")
                                                                                         : a.option(QStringLiteral("--size")), &ok);
    if (!ok) {
        err() << QStringLiteral("--size small, medium ya da large olmalı.") << Qt::endl;
        return 2;
    }
    if (!a.option(QStringLiteral("--seed")).isEmpty()) {
        options.seed = a.option(QStringLiteral("--seed")).toUInt(&ok);
        if (!ok) {
            err() << QStringLiteral("--seed bir sayı olmalı.") << Qt::endl;
            return 2;
        }
    }
    const db::ConnectionSettings conn = connectionFor(a.positional);
    // A new database gets the demo books in its own company; an existing one gets a company
    // "DEMO" beside its real books.
    if (!conn.isRemote() && !QFileInfo::exists(conn.location)) {
        schema::createDatabase(conn);
        out() << QStringLiteral("Veritabanı oluşturuldu: %1").arg(conn.location) << Qt::endl;
    } else {
        options.company = QStringLiteral("DEMO");
    }
    db::Database db(conn);
    if (options.company != QLatin1String("SISTEM")) {
        db::UnitOfWork uow(db);
        if (uow.scalar(QStringLiteral("select count(*) from SIRKETLER where SIRKETKODU = ?"), {options.company}).toInt() == 0)
            schema::addCompany(uow, options.company, QStringLiteral("ÖRNEK VERİLER"));
        uow.commit();
    }
    const admin::DemoReport report = admin::fillDemoCompany(db, options, [](const QString& line) { out() << line << Qt::endl; });
    schema::refreshIndexStatistics(db);
    out() << QStringLiteral("Örnek veriler %1 şirketine yazıldı:").arg(options.company) << Qt::endl;
    for (const QString& line : report.lines())
        out() << QStringLiteral("  ") << line << Qt::endl;
    return 0;
}

int stats(const Args& a)
{
    db::Database db(connectionFor(a.positional));
    schema::refreshIndexStatistics(db);
    out() << QStringLiteral("Dizin istatistikleri güncellendi.") << Qt::endl;
    return 0;
}

int check(const Args& a)
{
    db::Database db(connectionFor(a.positional));
    const QString only = a.option(QStringLiteral("--company"));
    const QStringList list = only.isEmpty() ? admin::companies(db) : QStringList{only};
    int findings = 0;
    for (const QString& company : list) {
        for (const admin::Finding& f : admin::checkBooks(db, company)) {
            out() << company << QStringLiteral(": ") << f.text << Qt::endl;
            ++findings;
        }
    }
    out() << QStringLiteral("%1 şirket denetlendi, %2 bulgu.").arg(list.size()).arg(findings) << Qt::endl;
    return findings == 0 ? 0 : 1;
}

// Renders a template over the rows of one read-only SELECT: to a PDF file, or as the layout
// dump (one line per placed object) on the standard output.
int report(const Args& a)
{
    if (a.positional.isEmpty()) {
        err() << QStringLiteral("Şablon adı gerekli (örneğin carihareket.frf).") << Qt::endl;
        return 2;
    }
    const QString query = a.option(QStringLiteral("--query"));
    if (query.trimmed().isEmpty()) {
        err() << QStringLiteral("--query ile bir SELECT verilmeli.") << Qt::endl;
        return 2;
    }
    if (const std::optional<QString> refusal = admin::readOnlyQueryRefusal(query)) {
        err() << *refusal << Qt::endl;
        return 2;
    }
    const QString pdf = a.option(QStringLiteral("--pdf"));
    const bool layout = a.options.contains(QStringLiteral("--layout"));
    if (pdf.isEmpty() && !layout) {
        err() << QStringLiteral("--pdf ya da --layout verilmeli.") << Qt::endl;
        return 2;
    }
    reporting::ReportValues values;
    QStringList sets = a.options.values(QStringLiteral("--set"));
    std::reverse(sets.begin(), sets.end()); // QMultiMap gives the last one first
    for (const QString& s : sets) {
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            err() << QStringLiteral("--set AD=DEGER biçiminde olmalı: %1").arg(s) << Qt::endl;
            return 2;
        }
        values.append(s.left(eq), s.mid(eq + 1));
    }
    // A bare name is read from the program folder, like the program does; a name with a
    // folder (templates/carihareket.frf) lets a template be checked before it is installed.
    const QString templateArg = a.positional.first();
    const QFileInfo templateFile(templateArg);
    const bool bare = !templateArg.contains(QLatin1Char('/')) && !templateArg.contains(QLatin1Char('\\'));
    try {
        reporting::Report r = reporting::Report::load(bare ? programFolder() : templateFile.absolutePath(), templateFile.fileName());
        r.setValues(values);
        db::Database db(connectionFor(a.positional.mid(1)));
        // A read-only transaction: whatever the text says, nothing can be written through it.
        db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
        r.setData(reporting::queryDataSet(uow, query));
        const reporting::ReportDocument doc = r.layout();
        uow.commit();
        if (!pdf.isEmpty()) {
            reporting::writePdf(doc, pdf);
            out() << QStringLiteral("%1 yazıldı: %2 sayfa.").arg(QFileInfo(pdf).absoluteFilePath()).arg(doc.pageCount()) << Qt::endl;
        }
        if (layout)
            out() << doc.layoutText() << Qt::flush;
    } catch (const reporting::ReportError& e) {
        err() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

struct Command {
    QString name;
    QStringList valueOptions;
    std::function<int(const Args&)> run;
    QStringList flags = {};
};

} // namespace

int run(const QStringList& args)
{
    if (args.isEmpty()) {
        err() << kUsage;
        return 2;
    }
    const std::vector<Command> commands = {
        {QStringLiteral("create"), {}, create},
        {QStringLiteral("upgrade"), {}, upgrade},
        {QStringLiteral("verify"), {}, verify},
        {QStringLiteral("sql"), {QStringLiteral("--query")}, sql},
        {QStringLiteral("demo"), {QStringLiteral("--size"), QStringLiteral("--seed")}, demo},
        {QStringLiteral("check"), {QStringLiteral("--company")}, check},
        {QStringLiteral("stats"), {}, stats},
        {QStringLiteral("report"), {QStringLiteral("--query"), QStringLiteral("--set"), QStringLiteral("--pdf")}, report,
         {QStringLiteral("--layout")}},
    };
    auto it = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.name == args.first(); });
    if (it == commands.end()) {
        err() << QStringLiteral("Bilinmeyen komut: %1\n").arg(args.first()) << kUsage;
        return 2;
    }
    const Args a = parse(args.mid(1), it->valueOptions, it->flags);
    if (!a.error.isEmpty()) {
        err() << a.error << '\n' << kUsage;
        return 2;
    }
    try {
        return it->run(a);
    } catch (const db::DbError& e) {
        err() << e.message() << Qt::endl;
        return 1;
    }
}

} // namespace prg::admin
