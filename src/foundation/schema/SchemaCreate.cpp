#include "foundation/schema/SchemaCreate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace prg::schema {

namespace {

bool inLayout(Origin origin, Layout layout) { return layout == Layout::Current || origin == Origin::Base; }

const char* kRightColumns = "KAYIT, YENIKAYIT, DEGISTIRME, SILME, FORMGIRISI, RAPOR, OZELYETKI1, OZELYETKI2";

} // namespace

const QStringList& moduleNames()
{
    static const QStringList names = {
        QStringLiteral("fatura"),
        QStringLiteral("irsaliye"),
        QStringLiteral("cari"),
        QStringLiteral("cari hareket"),
        QStringLiteral("stok"),
        QStringLiteral("kasa"),
        QStringLiteral("banka"),
        QStringLiteral("cek"),
        QStringLiteral("senet"),
        QStringLiteral("vade"),
        QStringLiteral("uyari"),
        QStringLiteral("veri kontrol"),
        QStringLiteral("serino"),
        QStringLiteral("hizlisatis"),
        QStringLiteral("stok hizli giris"),
        QStringLiteral("fatura rapor"),
        QStringLiteral("fatura hareket raporu"),
        QStringLiteral("irsaliye rapor"),
        QStringLiteral("irsaliye hareket raporu"),
        QStringLiteral("stok rapor"),
        QStringLiteral("stok hareket raporu"),
        QStringLiteral("cari rapor"),
        QStringLiteral("cari hareket rapor"),
        QStringLiteral("kasa raporu"),
        QStringLiteral("banka raporu"),
        QStringLiteral("cek rapor"),
        QStringLiteral("senet raporu"),
    };
    return names;
}

QString createTableStatement(const TableDef& table, Layout layout)
{
    QStringList cols;
    for (const ColumnDef& c : table.columns) {
        if (!inLayout(c.origin, layout))
            continue;
        cols << qstr(c.name) + QLatin1Char(' ') + (layout == Layout::Legacy ? c.legacyTypeText() : c.typeText());
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.qname(), cols.join(QStringLiteral(", ")));
}

QString createIndexStatement(const IndexDef& index)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.descending ? QStringLiteral("DESCENDING ") : QString(), qstr(index.name), qstr(index.table), qstr(index.columns));
}

void addCompany(db::UnitOfWork& uow, const QString& companyCode, const QString& name, int userCode)
{
    uow.execute(QStringLiteral("insert into SIRKETLER (KAYITNO, SIRKETADI, SIRKETKODU, SIRKETUNVANI) values (?, ?, ?, ?)"),
                {uow.nextKey(QStringLiteral("AUTOINCSIRKETLER")), name, companyCode, name});
    const QString sql = QStringLiteral("insert into KULLANICILAR (KAYITNO, KULLANICI_KODU, MODULADI, SIRKETKODU, %1) "
                                       "values (?, ?, ?, ?, 'E', 'E', 'E', 'E', 'E', 'E', 'E', 'E')")
                            .arg(QLatin1String(kRightColumns));
    for (const QString& module : moduleNames())
        uow.execute(sql, {uow.nextKey(QStringLiteral("AUTOINCKULLANICILAR")), userCode, module, companyCode});
}

void refreshIndexStatistics(db::Database& db)
{
    QStringList names;
    for (const db::Row& r : db.read(QStringLiteral("select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0")))
        names << r.at(0).toString();
    db::UnitOfWork uow(db);
    for (const QString& name : names)
        uow.execute(QStringLiteral("SET STATISTICS INDEX %1").arg(name)); // names come from the system tables
    uow.commit();
}

namespace {

// The empty file with every table, generator and index and, when asked, the first company.
void fill(const db::ConnectionSettings& settings, const CreateOptions& options)
{
    db::Database::createEmpty(settings);
    db::Database db(settings);

    {
        db::UnitOfWork uow(db);
        for (const TableDef& t : tables()) {
            if (!inLayout(t.origin, options.layout))
                continue;
            uow.execute(createTableStatement(t, options.layout));
            uow.execute(QStringLiteral("CREATE GENERATOR %1").arg(qstr(t.generator)));
        }
        if (options.layout == Layout::Legacy && options.legacyOrderLines)
            uow.execute(QStringLiteral("CREATE TABLE SIPARISHAREKETI (KAYITNO INTEGER, SIRKETKODU VARCHAR(10), "
                                       "STOKKODU VARCHAR(25), MIKTAR DOUBLE PRECISION)"));
        uow.commit();
    }
    if (options.layout == Layout::Current) {
        db::UnitOfWork uow(db);
        for (const IndexDef& ix : indexes())
            uow.execute(createIndexStatement(ix));
        uow.commit();
    }
    if (options.seed) {
        db::UnitOfWork uow(db);
        addCompany(uow, QStringLiteral("SISTEM"), QStringLiteral("ÖRNEK"));
        uow.execute(QStringLiteral("insert into ELEMANLAR (KAYIT_NO, KULLANICI_KODU, KULLANICI_ADI, USERNAME) "
                                   "values (?, ?, ?, ?)"),
                    {uow.nextKey(QStringLiteral("AUTOINCELEMANLAR")), 3, QStringLiteral("PERGEL"), QStringLiteral("PERGEL")});
        uow.commit();
    }
}

} // namespace

void createDatabase(const db::ConnectionSettings& settings, const CreateOptions& options)
{
    if (settings.isRemote()) {
        fill(settings, options); // the server's file: it cannot be renamed from here
        return;
    }
    const QFileInfo target(settings.location);
    if (target.exists())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bu dosya zaten var: %1").arg(target.absoluteFilePath()));
    // Made under a name of its own beside the target and renamed once complete: a creation
    // that stops half-way (the program ended, the disk full) never leaves a database without
    // its tables or its first user under the name the program opens.
    db::ConnectionSettings partial = settings;
    partial.location = target.dir().filePath(QStringLiteral("%1.olusturuluyor-%2")
                                                 .arg(target.fileName())
                                                 .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')));
    try {
        fill(partial, options);
    } catch (...) {
        QFile::remove(partial.location);
        throw;
    }
    if (!QFile::rename(partial.location, target.absoluteFilePath())) {
        QFile::remove(partial.location);
        throw db::DbError(db::DbError::Kind::Usage,
                          QStringLiteral("Yeni veritabanı %1 adına taşınamadı (aynı adla bir dosya oluşmuş olabilir).")
                              .arg(target.absoluteFilePath()));
    }
}

} // namespace prg::schema
