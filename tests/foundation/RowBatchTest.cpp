#include "foundation/RowBatch.h"
#include "support/TestDatabase.h"

using namespace prg;
using namespace prg::db;
using prg::test::DatabaseTest;

namespace {

const QStringList kColumns = {QStringLiteral("SIRKETKODU"),  QStringLiteral("STOKNO"),      QStringLiteral("MALZEMEADI"),
                              QStringLiteral("GIRISMIKTAR"), QStringLiteral("CIKISMIKTAR"), QStringLiteral("ISLEMTARIHI"),
                              QStringLiteral("VADETARIHI"),  QStringLiteral("ACIKLAMA"),    QStringLiteral("STOKHAREKETKODU")};

// Row `i` of a batch tagged `tag`: Turkish text, NULLs, dates with and without a time, doubles.
RowValues movement(int tag, int i)
{
    RowValues r;
    r.set(QStringLiteral("SIRKETKODU"), test::kCompany);
    r.set(QStringLiteral("STOKNO"), QStringLiteral("Ş-%1").arg(i));
    r.set(QStringLiteral("MALZEMEADI"), i % 7 == 3 ? QVariant() : QVariant(QStringLiteral("Çığ ürün İŞĞÜÖ %1").arg(i)));
    r.set(QStringLiteral("GIRISMIKTAR"), i * 1.25 + 0.001);
    r.set(QStringLiteral("CIKISMIKTAR"), i % 2 == 0 ? QVariant() : QVariant(i / 3.0));
    r.set(QStringLiteral("ISLEMTARIHI"), QDate(2024, 2, 28).addDays(i));
    r.set(QStringLiteral("VADETARIHI"), i % 5 == 0 ? QVariant() : QVariant(QDateTime(QDate(2025, 1, 1), QTime(13, 45, 7)).addSecs(i)));
    r.set(QStringLiteral("ACIKLAMA"), QStringLiteral("açıklama %1").arg(i));
    r.set(QStringLiteral("STOKHAREKETKODU"), QString::number(tag));
    return r;
}

void expectStored(const Row& got, const RowValues& want)
{
    for (const QString& column : want.columns()) {
        SCOPED_TRACE(column.toStdString());
        const QVariant w = want.value(column);
        const QVariant g = got.value(column);
        if (w.isNull()) {
            EXPECT_TRUE(g.isNull());
        } else if (w.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(g.toDouble(), w.toDouble());
        } else if (w.typeId() == QMetaType::QDate) {
            EXPECT_EQ(g.toDateTime(), w.toDate().startOfDay());
        } else {
            EXPECT_EQ(g, w);
        }
    }
}

class RowBatchTest : public DatabaseTest {};

} // namespace

TEST_F(RowBatchTest, EveryRowLandsWithItsValuesAndAKeyFromTheGenerator)
{
    for (int rows : {1, 63, 64, 65, 150}) {
        SCOPED_TRACE(rows);
        const qint64 firstKey = scalar(QStringLiteral("select gen_id(AUTOINCSTOKHAREKETI, 0) from rdb$database")).toLongLong() + 1;
        inUnit([&](UnitOfWork& uow) {
            RowBatch batch(uow, QStringLiteral("STOKHAREKETI"), kColumns);
            ASSERT_EQ(batch.rowsPerRequest(), 64);
            for (int i = 0; i < rows; ++i)
                batch.add(movement(rows, i));
            EXPECT_EQ(batch.pendingRows(), rows % 64); // every full chunk went as soon as it was full
            batch.flush();
            EXPECT_EQ(batch.pendingRows(), 0);
        });
        const std::vector<Row> stored = db().read(
            QStringLiteral("select * from STOKHAREKETI where STOKHAREKETKODU = ? order by KAYIT_NO"), {QString::number(rows)});
        ASSERT_EQ(stored.size(), size_t(rows));
        for (int i = 0; i < rows; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stored[size_t(i)].integer(u"KAYIT_NO"), firstKey + i);
            expectStored(stored[size_t(i)], movement(rows, i));
        }
    }
}

TEST_F(RowBatchTest, TextsAreCutToTheirColumnsWidth)
{
    // ACIKLAMA holds 30 characters, STOKNO 25.
    const QString longText = QStringLiteral("ŞĞÜİÖÇ").repeated(10);
    inUnit([&](UnitOfWork& uow) {
        RowBatch batch(uow, QStringLiteral("STOKHAREKETI"), {QStringLiteral("KAYIT_NO"), QStringLiteral("STOKNO"), QStringLiteral("ACIKLAMA")});
        batch.add(QVariantList{7, longText, longText});
        batch.flush();
    });
    const Row r = db().read(QStringLiteral("select * from STOKHAREKETI where KAYIT_NO = 7")).at(0);
    EXPECT_EQ(r.text(u"STOKNO"), longText.left(25));
    EXPECT_EQ(r.text(u"ACIKLAMA"), longText.left(30));

    struct Case {
        const char* table;
        const char* column;
        QString text;
        QString fitted;
    };
    const Case cases[] = {
        {"STOKHAREKETI", "ACIKLAMA", longText, longText.left(30)},
        {"stokhareketi", "aciklama", longText.left(30), longText.left(30)},
        {"STOKHAREKETI", "ACIKLAMA", QString(), QString()},
        {"STOKHAREKETI", "GIRISMIKTAR", QStringLiteral("12345678901234567890123456789012"), QStringLiteral("12345678901234567890123456789012")},
        {"ACIKLAMALAR", "ACIKLAMA2", longText.repeated(100), longText.repeated(100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitToColumn(QString::fromLatin1(c.table), QString::fromLatin1(c.column), c.text), c.fitted) << c.table << "." << c.column;
    EXPECT_THROW(fitToColumn(QStringLiteral("STOKHAREKETI"), QStringLiteral("YOK"), longText), DbError);

    RowValues values;
    values.set(QStringLiteral("ACIKLAMA"), longText);
    values.set(QStringLiteral("GIRISMIKTAR"), 2.5);
    values.fitTexts(QStringLiteral("STOKHAREKETI"));
    EXPECT_EQ(values.text(QStringLiteral("ACIKLAMA")), longText.left(30));
    EXPECT_EQ(values.value(QStringLiteral("GIRISMIKTAR")), QVariant(2.5));
}

TEST_F(RowBatchTest, UpdatesRewriteRowsByKeyAndLeaveTheOthers)
{
    inUnit([&](UnitOfWork& uow) {
        RowBatch insert(uow, QStringLiteral("FATURAHAREKETI"),
                        {QStringLiteral("KAYITNO"), QStringLiteral("SIRKETKODU"), QStringLiteral("STOKKODU"), QStringLiteral("MIKTAR")});
        for (int k = 1; k <= 70; ++k)
            insert.add(QVariantList{k, test::kCompany, QStringLiteral("S%1").arg(k), double(k)});
        insert.flush();
    });
    inUnit([&](UnitOfWork& uow) {
        RowBatch update = RowBatch::updates(uow, QStringLiteral("FATURAHAREKETI"), {QStringLiteral("STOKKODU"), QStringLiteral("MIKTAR")});
        for (int k = 2; k <= 70; k += 2) {
            RowValues line;
            line.set(QStringLiteral("KAYITNO"), k);
            line.set(QStringLiteral("STOKKODU"), QStringLiteral("Ğ%1").arg(k));
            line.set(QStringLiteral("MIKTAR"), k % 4 == 0 ? QVariant() : QVariant(k * 10.5));
            update.add(line);
        }
        update.add(QVariantList{QStringLiteral("YOK"), 1.0, 999}); // no such key: nothing changes
        update.flush();
    });
    const std::vector<Row> rows = db().read(QStringLiteral("select KAYITNO, STOKKODU, MIKTAR from FATURAHAREKETI order by KAYITNO"));
    ASSERT_EQ(rows.size(), 70u);
    for (const Row& r : rows) {
        const int k = static_cast<int>(r.integer(u"KAYITNO"));
        SCOPED_TRACE(k);
        if (k % 2 == 1) {
            EXPECT_EQ(r.text(u"STOKKODU"), QStringLiteral("S%1").arg(k));
            EXPECT_EQ(r.number(u"MIKTAR"), double(k));
        } else {
            EXPECT_EQ(r.text(u"STOKKODU"), QStringLiteral("Ğ%1").arg(k));
            EXPECT_EQ(r.value(u"MIKTAR"), k % 4 == 0 ? QVariant() : QVariant(k * 10.5));
        }
    }
}

TEST_F(RowBatchTest, AWrongUseIsRefusedBeforeAnythingIsSent)
{
    UnitOfWork uow(db());
    EXPECT_THROW(RowBatch(uow, QStringLiteral("YOK"), {QStringLiteral("A")}), DbError);
    EXPECT_THROW(RowBatch(uow, QStringLiteral("STOK"), {QStringLiteral("STOKNO; drop table STOK")}), DbError);
    EXPECT_THROW(RowBatch(uow, QStringLiteral("STOK"), {}), DbError);
    EXPECT_THROW(RowBatch::updates(uow, QStringLiteral("STOK"), {QStringLiteral("KAYIT_NO")}), DbError);

    RowBatch batch(uow, QStringLiteral("STOK"), {QStringLiteral("STOKNO"), QStringLiteral("MALZEMEADI")});
    EXPECT_THROW(batch.add(QVariantList{QStringLiteral("A")}), DbError);
    RowValues outside;
    outside.set(QStringLiteral("BARKODKODU"), QStringLiteral("123"));
    EXPECT_THROW(batch.add(outside), DbError);
    RowBatch update = RowBatch::updates(uow, QStringLiteral("STOK"), {QStringLiteral("MALZEMEADI")});
    RowValues keyless;
    keyless.set(QStringLiteral("MALZEMEADI"), QStringLiteral("ad"));
    EXPECT_THROW(update.add(keyless), DbError);
    EXPECT_EQ(batch.pendingRows(), 0);
    EXPECT_EQ(update.pendingRows(), 0);
    uow.commit();
    EXPECT_EQ(count(QStringLiteral("STOK")), 0);
}
