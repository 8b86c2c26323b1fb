/*
 * Tests the declared schema and the database built from it: the names, widths and totals of the
 * declaration, what verifySchema reports for a fresh database and for one altered by hand,
 * per-company codes in STOK, the weekly refresh of index statistics driven by a date kept in
 * Settings, and where openProgramDatabase may create a missing database file. The fixture tests
 * run on DatabaseTest, whose db(), scalar(), count() and folder() helpers give the connection and
 * quick queries. The declaration tests need no database. Each SchemaDifference renders through
 * text(), and that text is what the expectations match.
 */
#include "foundation/ProgramDatabase.h"
#include "foundation/Settings.h"
#include "foundation/schema/SchemaCreate.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "foundation/schema/SchemaVerify.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace prg;
using namespace prg::schema;
using prg::test::DatabaseTest;

namespace {

// Renders each difference as its display text, in the order verifySchema returned them, so tests
// can look for exact messages and print them on failure; an empty vector gives an empty list.
QStringList texts(const std::vector<SchemaDifference>& diffs)
{
    QStringList out;
    for (const SchemaDifference& d : diffs)
        out << d.text();
    return out;
}

} // namespace

// Each generator name is compared in full, so a one-letter change in the declaration fails here
// even where the name differs from its table's.
TEST(SchemaDeclaration, KeepsTheProgramsNamesAndItsOwnAdditions)
{
    // Names used letter for letter, misspellings included.
    EXPECT_EQ(findTable("FORMPAREMETRELERI")->generator, "AUTOINCFORMPARAMETRELERI");
    EXPECT_EQ(findTable("KESIFBILGILERI")->generator, "AUTOINCKEFISBILGILERI");
    EXPECT_EQ(findTable("CARI_HAREKET")->generator, "AUTOINCCARIHAREKET");
    EXPECT_EQ(findTable("VADE")->generator, "AUTOINCVADE");
    EXPECT_EQ(findTable("VADEHAREKET")->generator, "AUTOINCVADEHAREKETI");
    EXPECT_EQ(findTable("ANALIZ2")->generator, "AUTOINCAANALIZ2");
    EXPECT_EQ(findTable("PARAMETRELER")->generator, "AUTOINCPARAMETRELER");
    EXPECT_TRUE(findTable("FATURA")->column("DOVIZLITURAR"));
    EXPECT_TRUE(findTable("FATURAHAREKETI")->column("ALISISKONTOOARANI"));
    EXPECT_TRUE(findTable("GMUHASEBE1")->column("EVRAKKAYTNO"));
    // typeText renders the declared type together with its length, VARCHAR(20) for this column.
    EXPECT_EQ(findTable("FIRMALAR")->column("SEKTOR")->typeText(), QStringLiteral("VARCHAR(20)"));
    // SIFREHASH must carry Origin::Ours, unlike the columns checked above, which are only looked
    // up by name.
    EXPECT_EQ(findTable("ELEMANLAR")->column("SIFREHASH")->origin, Origin::Ours);
    // Widened where a longer value is copied into the column; the old width is remembered.
    struct Wide { const char* table; const char* column; int length; int legacy; };
    // Each entry pairs the current declared length with legacyLength, the width the older layout
    // had. For example STOKHAREKETI.EVRAKNO is 15 now and was 10.
    for (const Wide& w : {Wide{"STOKHAREKETI", "EVRAKNO", 15, 10}, Wide{"KASA", "EVRAKNO", 15, 10}, Wide{"BANKA", "EVRAKNO", 15, 10},
                          Wide{"SERINOLAR", "EVRAKNO", 15, 10}, Wide{"FATURAHAREKETI", "MARKA", 25, 20},
                          Wide{"IRSALIYEHAREKETI", "MARKA", 25, 20}, Wide{"FATURA", "ODEMESEKLI", 15, 10},
                          Wide{"IRSALIYE", "ODEMESEKLI", 15, 10}}) {
        const ColumnDef* c = findTable(w.table)->column(w.column);
        // ASSERT_TRUE returns from the whole test when a column is missing, so the null pointer is
        // never dereferenced; the streamed table name tells which entry failed.
        ASSERT_TRUE(c) << w.table;
        EXPECT_EQ(c->length, w.length) << w.table;
        EXPECT_EQ(c->legacyLength, w.legacy) << w.table;
    }
    size_t columns = 0;
    for (const TableDef& t : tables())
        columns += t.columns.size();
    // The totals pin the declaration's size. Adding or dropping any table or column changes 34 or
    // 1046 and needs the matching change here.
    EXPECT_EQ(tables().size(), 34u);
    EXPECT_EQ(columns, 1046u);
    // Identifiers from outside are checked against the declaration.
    EXPECT_TRUE(isColumnOf(QStringLiteral("stok"), QStringLiteral("malzemeadi")));
    EXPECT_FALSE(isColumnOf(QStringLiteral("STOK"), QStringLiteral("MALZEMEADI; drop table STOK")));
    EXPECT_FALSE(isColumnOf(QStringLiteral("RDB$RELATIONS"), QStringLiteral("RDB$RELATION_NAME")));
}

// Fixture that runs each test on a freshly created database supplied by DatabaseTest.
class Schema : public DatabaseTest {};

// A new database must show no differences, use SQL dialect 1 and the WIN1254 character set, and
// hold the seeded SISTEM company, user 3 named PERGEL with no password hash, and fully granted
// rights rows.
TEST_F(Schema, ANewDatabaseMatchesTheDeclarationAndIsSeeded)
{
    // verifySchema is called a second time only to print the differences when the first result was
    // not empty.
    EXPECT_TRUE(verifySchema(db()).empty()) << texts(verifySchema(db())).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select mon$sql_dialect from mon$database")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select trim(rdb$character_set_name) from rdb$database")).toString(), QStringLiteral("WIN1254"));
    EXPECT_EQ(count(QStringLiteral("SIRKETLER"), QStringLiteral("SIRKETKODU = 'SISTEM'")), 1);
    EXPECT_EQ(count(QStringLiteral("ELEMANLAR"), QStringLiteral("KULLANICI_KODU = 3 and USERNAME = 'PERGEL' and SIFREHASH is null")), 1);
    // There must be as many fully granted KULLANICILAR rows for user 3 under SISTEM as there are
    // module names, with every flag E.
    const qint64 modules = moduleNames().size();
    EXPECT_EQ(count(QStringLiteral("KULLANICILAR"),
                    QStringLiteral("KULLANICI_KODU = 3 and SIRKETKODU = 'SISTEM' and KAYIT = 'E' and YENIKAYIT = 'E' and "
                                   "DEGISTIRME = 'E' and SILME = 'E' and FORMGIRISI = 'E' and RAPOR = 'E' and "
                                   "OZELYETKI1 = 'E' and OZELYETKI2 = 'E'")),
              modules);
    // Spot-checks that these module names, including those with spaces, are in moduleNames().
    for (const char* m : {"fatura", "irsaliye", "cari", "cari hareket", "stok", "kasa", "cek", "senet", "banka", "uyari",
                          "veri kontrol", "serino", "vade", "fatura rapor", "cari hareket rapor", "stok hizli giris"})
        EXPECT_TRUE(moduleNames().contains(QString::fromUtf8(m))) << m;
}

// Damages a fresh database in five ways inside one committed unit of work. It then expects exactly
// those five messages, each with its expected type beside the one found.
TEST_F(Schema, VerifyReportsAMissingOrRetypedColumnAMissingGeneratorAndIndex)
{
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("alter table STOK drop MARKA"));
        uow.execute(QStringLiteral("alter table FATURA alter column FATURANO type VARCHAR(30)"));
        uow.execute(QStringLiteral("alter table CARI_HAREKET alter column KAYITNO type VARCHAR(20)"));
        uow.execute(QStringLiteral("drop generator AUTOINCKASA"));
        uow.execute(QStringLiteral("drop index IX_CARIHAR_CARIKOD"));
        uow.commit();
    }
    const QStringList found = texts(verifySchema(db()));
    // The missing-column message quotes the declared type, VARCHAR(25) for STOK.MARKA.
    EXPECT_TRUE(found.contains(QStringLiteral("Sütun yok: STOK.MARKA (VARCHAR(25))"))) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("Sütun türü farklı: FATURA.FATURANO beklenen VARCHAR(15), bulunan VARCHAR(30)")));
    EXPECT_TRUE(found.contains(QStringLiteral("Sütun türü farklı: CARI_HAREKET.KAYITNO beklenen INTEGER, bulunan VARCHAR(20)")));
    // The missing-generator message names the table whose key it feeds.
    EXPECT_TRUE(found.contains(QStringLiteral("Sayaç yok: AUTOINCKASA (KASA tablosunun anahtarı)")));
    // The missing-index message lists the table and the indexed columns in declared order.
    EXPECT_TRUE(found.contains(QStringLiteral("Dizin yok: IX_CARIHAR_CARIKOD (CARI_HAREKET: CARIKOD,SIRKETKODU)")));
    // The count of five rules out any further difference reported on top of these changes.
    EXPECT_EQ(found.size(), 5);
}

// The same STOKNO A100 is inserted for two companies and both rows must coexist, so no uniqueness
// on STOKNO alone may exist in the declared schema. MALZEMEADI holds the company code, so the
// read-back shows which row came back.
TEST_F(Schema, TwoCompaniesKeepEqualCodesSideBySide)
{
    db::UnitOfWork uow(db());
    for (const QString& company : {test::kCompany, test::kOtherCompany})
        uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI) values (?, ?, ?, ?)"),
                    {uow.nextKey(QStringLiteral("AUTOINCSTOK")), company, QStringLiteral("A100"), company});
    uow.commit();
    EXPECT_EQ(count(QStringLiteral("STOK"), QStringLiteral("STOKNO = 'A100'")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select MALZEMEADI from STOK where SIRKETKODU = ? and STOKNO = 'A100'"), {test::kOtherCompany}).toString(),
              test::kOtherCompany);
}

TEST_F(Schema, IndexStatisticsAreRefreshedOnceAWeek)
{
    {
        db::UnitOfWork uow(db());
        // Inserts 2000 rows with keys 0 to 1999 and STOKNO S0 to S1999 in one execute block, so
        // the index on STOKNO has many distinct values but stale statistics.
        uow.execute(QStringLiteral("execute block as declare i integer = 0; begin while (i < 2000) do begin "
                                   "insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO) values (:i, 'SISTEM', 'S' || :i); i = i + 1; end end"));
        uow.commit();
    }
    // Reads the stored selectivity of IX_STOK_STOKNO from rdb$indices; it stays 0.0 until
    // statistics are recomputed.
    auto selectivity = [&] {
        return scalar(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = 'IX_STOK_STOKNO'")).toDouble();
    };
    EXPECT_EQ(selectivity(), 0.0); // made on an empty table and never updated by the server
    const Settings settings(folder().path());
    // The refresh runs and reports true, after which the index has a nonzero selectivity.
    EXPECT_TRUE(refreshStatisticsWhenDue(db(), settings));
    EXPECT_GT(selectivity(), 0.0);
    EXPECT_FALSE(refreshStatisticsWhenDue(db(), settings)); // done this week already
    // Moving the stored ISO date under database/statistics_refreshed back 8 days, more than a
    // week, makes the refresh due again.
    settings.setValue(QStringLiteral("database/statistics_refreshed"), QDate::currentDate().addDays(-8).toString(Qt::ISODate));
    EXPECT_TRUE(refreshStatisticsWhenDue(db(), settings));
}

// Checks that a missing database is refused both at a relative veri/PRG.GDB and at an absolute
// BASKA.GDB inside the temporary folder. Each refusal is a DbError naming the resolved path, and
// no file appears, while ./PRGVERI.GDB is created on first open.
TEST(ProgramDatabase, MakesAMissingDatabaseOnlyAtItsDefaultPlace)
{
    // prg.ini names a place of its own (a share, another disk) and nothing is there: a typo or
    // a share that is not mounted. The program says where it looked and makes nothing.
    QTemporaryDir folder;
    const Settings settings(folder.path());
    for (const QString& location : {QStringLiteral("veri/PRG.GDB"), QDir(folder.path()).filePath(QStringLiteral("BASKA.GDB"))}) {
        settings.setValue(QStringLiteral("database/location"), location);
        // databaseLocation resolves the stored value to the path that both the error message and
        // the existence check must use.
        const QString path = settings.databaseLocation();
        try {
            openProgramDatabase(settings);
            ADD_FAILURE() << "opened a missing database at " << path.toStdString();
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Veritabanı bulunamadı: ") + path)) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // Neither failed attempt left any file behind; only the prg.ini written by setValue is
    // present.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("prg.ini")});

    // PRGVERI.GDB in the program folder, written out or left as it is, is made on first start.
    settings.setValue(QStringLiteral("database/location"), QStringLiteral("./PRGVERI.GDB"));
    // The relative ./PRGVERI.GDB counts as the default place: it is created, opened.created is set
    // and the seeded user is readable.
    const OpenedDatabase opened = openProgramDatabase(settings);
    EXPECT_TRUE(opened.created);
    EXPECT_EQ(opened.database->read(QStringLiteral("select USERNAME from ELEMANLAR")).size(), 1u);
    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    // sort() is case-sensitive and puts PRGVERI.GDB before prg.ini, matching the expected list
    // whatever order entryList used.
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("PRGVERI.GDB"), QStringLiteral("prg.ini")}));
}
