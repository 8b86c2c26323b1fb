#include "BenchData.h"

#include "foundation/schema/SchemaCreate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace prg::bench {

namespace {

QString dataFolder()
{
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../bench-data"));
    QDir().mkpath(dir);
    return dir;
}

void build(const QString& path)
{
    QTextStream(stderr) << "Büyük deneme veritabanı hazırlanıyor (bir kez): " << path << Qt::endl;
    db::ConnectionSettings c;
    c.location = path + QStringLiteral(".building");
    QFile::remove(c.location);
    schema::createDatabase(c);
    {
    db::Database db(c);
    db::UnitOfWork uow(db);
    // Items with prices and an opening quantity; their movements are receipts and issues
    // spread over five years.
    uow.execute(QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < %1) do begin "
        "insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, BIRIM, KDV, PARABIRIMI, SATISFIYATI1, ALISFIYATI1, "
        "STOKACILISMIKTARI, BIRIMCARPANI) values (:i + 1, 'SISTEM', 'S' || lpad(:i, 6, '0'), 'Ürün ' || :i, 'Adet', 18, 'TL', "
        "10 + mod(:i, 90), 5 + mod(:i, 40), 100, 1); i = i + 1; end end").arg(LargeDatabase::kItems));
    uow.execute(QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < %1) do begin "
        "insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, KREDITUTARI, HESAPPARABIRIMI) "
        "values (:i + 1, 'SISTEM', 'C' || lpad(:i, 5, '0'), 'Müşteri ' || :i, 0, 'TL'); i = i + 1; end end")
                    .arg(LargeDatabase::kAccounts));
    uow.execute(QStringLiteral(
        "execute block as declare i integer = 0; declare item integer; begin "
        "while (i < 1000000) do begin item = mod(:i, %1); "
        "if (mod(:i, 2) = 0) then "
        "insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMTURU, ISLEMCINSI, STOKHAREKETKODU, GIRISMIKTAR, "
        "GIRISIBIRIMFIYAT, GIRISTUTAR, ISLEMTARIHI, CARIKODU, EVRAKNO) values (:i + 1, 'SISTEM', 'S' || lpad(:item, 6, '0'), "
        "'GİRİŞ', 'FATURA', -1 - :i, 3, 5, 15, cast('2021-01-01' as date) + mod(:i, 1800), 'C' || lpad(mod(:i, %2), 5, '0'), 'E' || :i); "
        "else "
        "insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMTURU, ISLEMCINSI, STOKHAREKETKODU, CIKISMIKTAR, "
        "CIKISBIRIMFIYAT, CIKISTUTAR, ISLEMTARIHI, CARIKODU, EVRAKNO) values (:i + 1, 'SISTEM', 'S' || lpad(:item, 6, '0'), "
        "'ÇIKIŞ', 'FATURA', -1 - :i, 2, 10, 20, cast('2021-01-01' as date) + mod(:i, 1800), 'C' || lpad(mod(:i, %2), 5, '0'), 'E' || :i); "
        "i = i + 1; end end").arg(LargeDatabase::kItems).arg(LargeDatabase::kAccounts));
    uow.execute(QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < 200000) do begin "
        "insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, ISLEMTURU, BORC, ALACAK, PARABIRIMI, ISLEMTARIHI, VADETARIHI, "
        "EVRAKKAYITNO, EVRAKCINSI) values (:i + 1, 'SISTEM', 'C' || lpad(mod(:i, %1), 5, '0'), 'Fatura', "
        "iif(mod(:i, 3) = 0, 0, 100 + mod(:i, 900)), iif(mod(:i, 3) = 0, 150 + mod(:i, 700), 0), 'TL', "
        "cast('2021-01-01' as date) + mod(:i, 1800), cast('2021-01-01' as date) + mod(:i, 1800) + 30, -1 - :i, 'FTR'); "
        "i = i + 1; end end").arg(LargeDatabase::kAccounts));
    for (const char* gen : {"AUTOINCSTOK", "AUTOINCFIRMALAR", "AUTOINCSTOKHAREKETI", "AUTOINCCARIHAREKET"})
        uow.execute(QStringLiteral("set generator %1 to 2000000").arg(QString::fromLatin1(gen)));
    uow.commit();
    } // detached before the file takes its final name
    QFile::rename(c.location, path);
}

} // namespace

LargeDatabase::LargeDatabase()
{
    const QString master = QDir(dataFolder()).filePath(QStringLiteral("large-v1.fdb"));
    if (!QFile::exists(master))
        build(master);
    m_path = QDir(dataFolder()).filePath(QStringLiteral("run-%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(m_path);
    QFile::copy(master, m_path);
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::ConnectionSettings c;
    c.location = m_path;
    m_db = std::make_unique<db::Database>(c);
}

LargeDatabase::~LargeDatabase()
{
    m_db.reset();
    QFile::remove(m_path);
}

QString itemCode(int i) { return QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')); }
QString accountCode(int i) { return QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')); }

} // namespace prg::bench
