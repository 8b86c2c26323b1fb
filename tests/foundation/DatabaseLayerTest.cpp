#include "foundation/Command.h"
#include "foundation/Refusal.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>

using namespace prg;
using namespace prg::db;
using prg::test::DatabaseTest;

namespace {

const QString kTurkish = QStringLiteral("ı İ ş Ş ğ Ğ ü Ü ö Ö ç Ç");

class DatabaseLayer : public DatabaseTest {
protected:
    void insertNote(UnitOfWork& uow, int key, const QString& short1, const QString& longText)
    {
        uow.execute(QStringLiteral("insert into ACIKLAMALAR (KAYITNO, SIRKETKODU, ACIKLAMA1, ACIKLAMA2) values (?, ?, ?, ?)"),
                    {key, test::kCompany, short1, longText});
    }
};

} // namespace

TEST_F(DatabaseLayer, TurkishTextRoundTripsThroughVarcharAndTextBlob)
{
    QString longText;
    for (int i = 0; i < 3000; ++i)
        longText += kTurkish + QLatin1Char('\n');
    {
        UnitOfWork uow(db());
        insertNote(uow, 1, kTurkish, longText);
        uow.commit();
    }
    // A second attachment reads what the first wrote, through the same character set.
    auto other = secondAttachment();
    const std::vector<Row> rows = other->read(QStringLiteral("select ACIKLAMA1, ACIKLAMA2 from ACIKLAMALAR where KAYITNO = ?"), {1});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(u"ACIKLAMA1"), kTurkish);
    EXPECT_EQ(rows[0].text(u"aciklama2"), longText);
    // The server compares by the same letters: a condition with Turkish text finds the row.
    EXPECT_EQ(count(QStringLiteral("ACIKLAMALAR"), QStringLiteral("ACIKLAMA1 = ?"), {kTurkish}), 1);
}

TEST_F(DatabaseLayer, AColumnFilledToItsFullWidthKeepsEveryCharacter)
{
    const QString sixty = QString(QStringLiteral("ŞĞİÜÖÇşğıüöç")).repeated(5); // 60 letters
    ASSERT_EQ(sixty.size(), 60);
    UnitOfWork uow(db());
    uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) values (?, ?, ?, ?)"),
                {1, test::kCompany, QStringLiteral("Ç123456789"), sixty});
    EXPECT_EQ(uow.scalar(QStringLiteral("select FIRMA_ADI from FIRMALAR where FIRMA_KODU = 1")).toString(), sixty);
    EXPECT_EQ(uow.scalar(QStringLiteral("select CARIKOD from FIRMALAR where FIRMA_KODU = 1")).toString(), QStringLiteral("Ç123456789"));
    // One character more is refused by the server, not cut.
    EXPECT_THROW(uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, CARIKOD) values (?, ?)"), {2, QStringLiteral("ABCDEFGHIJK")}),
                 DbError);
}

TEST_F(DatabaseLayer, ACharacterOutsideTheCodePageIsRefusedAndNothingIsWritten)
{
    try {
        UnitOfWork uow(db());
        insertNote(uow, 1, QStringLiteral("ilk satır"), QString());
        insertNote(uow, 2, QStringLiteral("Fiyat 10 ₺"), QString());
        uow.commit();
        FAIL() << "expected a refusal";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Encoding);
        EXPECT_TRUE(e.message().contains(QStringLiteral("₺")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("kaydedilemez")));
    }
    EXPECT_EQ(count(QStringLiteral("ACIKLAMALAR")), 0);
}

TEST_F(DatabaseLayer, ValuesOfEveryKindRoundTrip)
{
    UnitOfWork uow(db());
    const QDateTime moment(QDate(2025, 12, 31), QTime(23, 59, 58));
    uow.execute(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, GIRISMIKTAR, CIKISMIKTAR, ISLEMTARIHI, VADETARIHI, ACIKLAMA) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {7, test::kCompany, QStringLiteral("A-1"), 12.345, QVariant(), QDate(2024, 2, 29), moment, QString()});
    const std::optional<Row> r = uow.first(QStringLiteral("select * from STOKHAREKETI where KAYIT_NO = ?"), {7});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(u"KAYIT_NO").toInt(), 7);
    EXPECT_DOUBLE_EQ(r->number(u"GIRISMIKTAR"), 12.345);
    EXPECT_TRUE(r->isNull(u"CIKISMIKTAR"));
    EXPECT_EQ(r->number(u"CIKISMIKTAR"), 0.0);
    EXPECT_EQ(r->dateTime(u"ISLEMTARIHI"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(r->dateTime(u"VADETARIHI"), moment);
    EXPECT_FALSE(r->isNull(u"ACIKLAMA")); // an empty text is stored as empty, not as NULL
    EXPECT_EQ(r->text(u"ACIKLAMA"), QString());
    EXPECT_THROW(r->value(u"NO_SUCH_COLUMN"), DbError);
    // Dialect 1: a double-quoted text is a string, as the program's older statements expect.
    EXPECT_EQ(uow.scalar(QStringLiteral("select count(*) from STOKHAREKETI where STOKNO = \"A-1\"")).toInt(), 1);
    // A number compared with a text parameter is converted by the server.
    EXPECT_EQ(uow.scalar(QStringLiteral("select count(*) from STOKHAREKETI where KAYIT_NO = ?"), {QStringLiteral("7")}).toInt(), 1);
}

TEST_F(DatabaseLayer, AUnitOfWorkThatStopsHalfWayLeavesNoRow)
{
    EXPECT_THROW(
        {
            UnitOfWork uow(db());
            insertNote(uow, 1, QStringLiteral("bir"), QString());
            insertNote(uow, 2, QStringLiteral("iki"), QString());
            uow.execute(QStringLiteral("update NO_SUCH_TABLE set X = 1"));
            uow.commit();
        },
        DbError);
    EXPECT_EQ(count(QStringLiteral("ACIKLAMALAR")), 0);
}

TEST_F(DatabaseLayer, OtherAttachmentsSeeOnlyCommittedWork)
{
    auto other = secondAttachment();
    UnitOfWork uow(db());
    insertNote(uow, 1, QStringLiteral("bekleyen"), QString());
    EXPECT_EQ(other->read(QStringLiteral("select count(*) from ACIKLAMALAR")).at(0).at(0).toInt(), 0);
    uow.commit();
    EXPECT_EQ(other->read(QStringLiteral("select count(*) from ACIKLAMALAR")).at(0).at(0).toInt(), 1);
}

TEST_F(DatabaseLayer, AWriteThatMeetsAnUncommittedChangeFailsAtOnceAsALockConflict)
{
    {
        UnitOfWork uow(db());
        insertNote(uow, 1, QStringLiteral("ortak"), QString());
        uow.commit();
    }
    auto other = secondAttachment();
    UnitOfWork first(db());
    first.execute(QStringLiteral("update ACIKLAMALAR set ACIKLAMA1 = ? where KAYITNO = 1"), {QStringLiteral("birinci")});

    UnitOfWork second(*other);
    QElapsedTimer clock;
    clock.start();
    try {
        second.execute(QStringLiteral("update ACIKLAMALAR set ACIKLAMA1 = ? where KAYITNO = 1"), {QStringLiteral("ikinci")});
        FAIL() << "expected a lock conflict";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_LT(clock.elapsed(), 2000); // no waiting
    second.rollback();
    first.commit();
    EXPECT_EQ(other->read(QStringLiteral("select ACIKLAMA1 from ACIKLAMALAR")).at(0).text(u"ACIKLAMA1"), QStringLiteral("birinci"));
}

TEST_F(DatabaseLayer, ServerErrorsCarryTheServersMessage)
{
    UnitOfWork uow(db());
    try {
        uow.query(QStringLiteral("select NO_SUCH_COLUMN from STOK"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Server);
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_COLUMN"))) << e.message().toStdString();
        EXPECT_FALSE(e.sqlState().isEmpty());
    }
    EXPECT_THROW(uow.execute(QStringLiteral("delete from STOK where KAYIT_NO = ?"), {}), DbError); // a value is missing
}

TEST_F(DatabaseLayer, GeneratorsHandOutNewKeysAndAClosedUnitRefusesWork)
{
    UnitOfWork uow(db());
    const qint64 a = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
    const qint64 b = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
    EXPECT_EQ(b, a + 1);
    EXPECT_THROW(uow.nextKey(QStringLiteral("AUTOINCFATURA; delete from STOK")), DbError);
    uow.commit();
    EXPECT_FALSE(uow.isActive());
    EXPECT_THROW(uow.execute(QStringLiteral("delete from STOK")), DbError);
}

TEST_F(DatabaseLayer, ACursorStreamsLargeResults)
{
    UnitOfWork uow(db());
    uow.execute(QStringLiteral("execute block as declare i integer = 0; begin while (i < 5000) do begin "
                               "insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO) values (:i, 'SISTEM', 'S' || :i); i = i + 1; end end"));
    Cursor c = uow.cursor(QStringLiteral("select KAYIT_NO, STOKNO from STOK where SIRKETKODU = ? order by KAYIT_NO"), {test::kCompany});
    EXPECT_EQ(c.columnNames(), (QStringList{QStringLiteral("KAYIT_NO"), QStringLiteral("STOKNO")}));
    int n = 0;
    while (std::optional<Row> r = c.next()) {
        ASSERT_EQ(r->text(u"STOKNO"), QStringLiteral("S%1").arg(n));
        ++n;
    }
    EXPECT_EQ(n, 5000);
}

TEST_F(DatabaseLayer, TheSameStatementReadsAgainWhileACursorOnItIsStillOpen)
{
    // A list keeps its cursor open while the user scrolls; a second list or a query with the
    // same text, in the same unit of work or another one, must read all its rows meanwhile.
    {
        UnitOfWork uow(db());
        uow.execute(QStringLiteral("execute block as declare i integer = 0; begin while (i < 300) do begin "
                                   "insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO) values (:i, 'SISTEM', 'S' || :i); i = i + 1; end end"));
        uow.commit();
    }
    const QString sql = QStringLiteral("select KAYIT_NO from STOK where SIRKETKODU = ? order by KAYIT_NO");
    UnitOfWork list(db(), UnitOfWork::Mode::ReadOnly);
    Cursor open = list.cursor(sql, {test::kCompany});
    ASSERT_TRUE(open.next());
    UnitOfWork other(db(), UnitOfWork::Mode::ReadOnly);
    EXPECT_EQ(other.query(sql, {test::kCompany}).size(), 300u);
    Cursor second = list.cursor(sql, {test::kCompany});
    int n = 0;
    while (second.next())
        ++n;
    EXPECT_EQ(n, 300);
    // The first cursor goes on where it stood.
    EXPECT_EQ(open.next()->integer(u"KAYIT_NO"), 1);
    EXPECT_EQ(db().read(sql, {test::kCompany}).size(), 300u);
}

TEST_F(DatabaseLayer, ASavepointRolledBackKeepsTheWritesBeforeItAndTheUnitCommitsThem)
{
    {
        UnitOfWork uow(db());
        insertNote(uow, 1, QStringLiteral("önce"), QString());
        {
            Savepoint outer(uow);
            insertNote(uow, 2, QStringLiteral("dış"), QString());
            {
                Savepoint inner(uow);
                insertNote(uow, 3, QStringLiteral("iç, tutulan"), QString());
                inner.release();
            }
            {
                Savepoint inner(uow); // takes the name the released one had
                insertNote(uow, 4, QStringLiteral("iç, geri alınan"), QString());
            } // left without release: undone
            EXPECT_EQ(uow.scalar(QStringLiteral("select count(*) from ACIKLAMALAR")).toInt(), 3);
            try {
                Savepoint failing(uow);
                uow.execute(QStringLiteral("update ACIKLAMALAR set ACIKLAMA1 = 'değişti'"));
                throw Refusal(QStringLiteral("vazgeçildi"));
            } catch (const Refusal&) {
            }
            outer.release();
        }
        {
            Savepoint last(uow);
            insertNote(uow, 5, QStringLiteral("sonra"), QString());
            last.rollback();
            EXPECT_FALSE(last.isOpen());
        }
        uow.commit();
    }
    const std::vector<Row> rows = db().read(QStringLiteral("select KAYITNO, ACIKLAMA1 from ACIKLAMALAR order by KAYITNO"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text(u"ACIKLAMA1"), QStringLiteral("önce"));
    EXPECT_EQ(rows[1].text(u"ACIKLAMA1"), QStringLiteral("dış"));
    EXPECT_EQ(rows[2].text(u"ACIKLAMA1"), QStringLiteral("iç, tutulan"));
}

TEST_F(DatabaseLayer, ExecuteCountedReturnsTheRowsTouched)
{
    UnitOfWork uow(db());
    for (int k = 1; k <= 3; ++k)
        insertNote(uow, k, QStringLiteral("not"), QString());
    EXPECT_EQ(uow.executeCounted(QStringLiteral("update ACIKLAMALAR set ACIKLAMA1 = ? where KAYITNO >= ?"), {QStringLiteral("x"), 2}), 2u);
    EXPECT_EQ(uow.executeCounted(QStringLiteral("delete from ACIKLAMALAR where KAYITNO = ?"), {99}), 0u);
}

TEST_F(DatabaseLayer, ATextLongerThanItsColumnMatchesNothingOrMatchesAsAPatternButIsNeverWritten)
{
    // STOKNO holds 25 characters.
    inUnit([](UnitOfWork& uow) {
        uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI) values (1, 'SISTEM', ?, '?')"),
                    {QStringLiteral("ÇİVİ-10")});
    });
    const QString fifty = QString(QStringLiteral("Ş")).repeated(50);
    struct Case {
        const char* what;
        QString sql;
        QVariantList params;
        int found;
    };
    const Case cases[] = {
        {"equal, 50 letters", QStringLiteral("select count(*) from STOK where STOKNO = ?"), {fifty}, 0},
        {"like, a longer pattern that matches", QStringLiteral("select count(*) from STOK where STOKNO like ?"),
         {QStringLiteral("ÇİVİ%") + QString(QLatin1Char('%')).repeated(40)}, 1},
        {"starting with", QStringLiteral("select count(*) from STOK where STOKNO starting with ?"), {fifty}, 0},
        {"a mark inside a text stays a text", QStringLiteral("select count(*) from STOK where MALZEMEADI = '?' and STOKNO <> ?"),
         {fifty}, 1},
        {"two long texts and a short one", QStringLiteral("select count(*) from STOK where STOKNO in (?, ?) or STOKNO = ?"),
         {fifty, fifty + fifty, QStringLiteral("ÇİVİ-10")}, 1},
        {"longer than a text field holds", QStringLiteral("select count(*) from STOK where STOKNO = ?"),
         {QString(QLatin1Char('X')).repeated(40000)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scalar(c.sql, c.params).toInt(), c.found);
    }
    // Writing the long text into the column is still refused, as a string truncation.
    UnitOfWork uow(db());
    try {
        uow.execute(QStringLiteral("update STOK set STOKNO = ? where KAYIT_NO = 1"), {fifty});
        FAIL() << "an over-long write must fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Truncation) << e.message().toStdString();
    }
}

TEST_F(DatabaseLayer, TextBlobsOfEverySizeAreWrittenWhole)
{
    // Up to 32,765 bytes a text travels in the message; longer ones in blob segments.
    const QString letters = QStringLiteral("aışğüöçİ\n");
    int key = 0;
    for (int size : {0, 1, 32765, 32766, 65535, 65536, 200001}) {
        SCOPED_TRACE(size);
        QString text = letters.repeated(size / letters.size() + 1).left(size);
        inUnit([&](UnitOfWork& uow) { insertNote(uow, ++key, QStringLiteral("boyut"), text); });
        EXPECT_EQ(scalar(QStringLiteral("select ACIKLAMA2 from ACIKLAMALAR where KAYITNO = ?"), {key}).toString(), text);
        EXPECT_EQ(scalar(QStringLiteral("select octet_length(ACIKLAMA2) from ACIKLAMALAR where KAYITNO = ?"), {key}).toInt(), size);
    }
}

TEST_F(DatabaseLayer, EveryServerErrorIsShownUnderALeadThatSaysWhatHappened)
{
    inUnit([](UnitOfWork& uow) {
        uow.execute(QStringLiteral("create table T_ANA (KOD integer not null primary key)"));
        uow.execute(QStringLiteral("create table T_BAGLI (KOD integer, ANA integer references T_ANA (KOD))"));
        uow.execute(QStringLiteral("create unique index UX_BANKALAR_KOD on BANKALAR (BANKAKODU)"));
    });
    db().forgetPreparedStatements();
    inUnit([](UnitOfWork& uow) {
        uow.execute(QStringLiteral("insert into T_ANA (KOD) values (1)"));
        uow.execute(QStringLiteral("insert into T_BAGLI (KOD, ANA) values (1, 1)"));
        uow.execute(QStringLiteral("insert into BANKALAR (KAYITNO, BANKAKODU) values (1, 'B1')"));
    });
    struct Case {
        const char* sql;
        DbError::Kind kind;
        QString lead;
    };
    const Case cases[] = {
        {"insert into T_ANA (KOD) values (1)", DbError::Kind::Duplicate, texts::kDuplicateLead},
        {"insert into BANKALAR (KAYITNO, BANKAKODU) values (2, 'B1')", DbError::Kind::Duplicate, texts::kDuplicateLead},
        {"insert into T_BAGLI (KOD, ANA) values (2, 7)", DbError::Kind::ForeignKey, texts::kForeignKeyLead},
        {"delete from T_ANA", DbError::Kind::ForeignKey, texts::kForeignKeyLead},
        {"update BANKALAR set BANKAKODU = 'ÇOK UZUN BİR BANKA KODU BURADA'", DbError::Kind::Truncation, texts::kTruncationLead},
        {"select NO_SUCH_COLUMN from STOK", DbError::Kind::Server, texts::kDatabaseErrorLead},
        {"insert into T_ANA (KOD) values (1 / 0)", DbError::Kind::Server, texts::kDatabaseErrorLead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        UnitOfWork uow(db());
        try {
            uow.execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "expected an error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
            const QString shown = databaseErrorText(e);
            EXPECT_TRUE(shown.startsWith(c.lead + QLatin1Char('\n') + e.message())) << shown.toStdString();
        }
    }
    // The lock conflict keeps its lead; the layer's own messages stand alone.
    EXPECT_EQ(databaseErrorText(DbError(DbError::Kind::LockConflict, QStringLiteral("sunucu metni"))),
              QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştiriliyor. Lütfen tekrar deneyin.\nsunucu metni"));
    EXPECT_EQ(databaseErrorText(DbError(DbError::Kind::Usage, QStringLiteral("Bilinmeyen kolon: X"))), QStringLiteral("Bilinmeyen kolon: X"));
}
