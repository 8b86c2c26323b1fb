#include "StockFixtures.h"

#include "foundation/Refusal.h"
#include "stock/ItemLookup.h"
#include "stock/screens/Tfrm_like_arama.h"
#include "stock/screens/Tfrm_resimgoster.h"
#include "stock/screens/Tfrm_stokadi_arama.h"
#include "stock/screens/Tfrm_stokhareketi2_arama.h"
#include "stock/screens/Tfrm_stokhareketi_arama.h"
#include "stock/screens/Tfrm_stokkodu_arama.h"
#include "support/ScriptedMessages.h"
#include "ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace prg;
using namespace prg::stock;
using namespace prg::test;

namespace {

RowValues values(std::initializer_list<std::pair<const char*, QVariant>> items)
{
    RowValues r;
    for (const auto& [c, v] : items)
        r.set(QString::fromLatin1(c), v);
    return r;
}

class ItemLookupTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        const RowValues priced = values({{"SATISFIYATI1", 12.5}, {"ALISFIYATI1", 8.0}, {"SATISISKONTOORANI", 3.0},
                                         {"ALISISKONTOORANI", 2.0}, {"SATISKARORANI", 20.0}, {"KDV", 18.0}, {"BIRIM", QStringLiteral("Adet")},
                                         {"PARABIRIMI", QStringLiteral("TL")}, {"KALANSTOKMIKTARI", 4.0}});
        addCard(db(), kCompany, QStringLiteral("K1"), QStringLiteral("ABAJUR"), priced);
        addCard(db(), kCompany, QStringLiteral("K2"), QStringLiteral("ABA"), priced);
        addCard(db(), kCompany, QStringLiteral("K3"), QStringLiteral("KABAK"), priced);
        addCard(db(), kCompany, QStringLiteral("K4"), QStringLiteral("İPEK \"ÖZEL\" 50%"), priced);
        addCard(db(), kOtherCompany, QStringLiteral("K9"), QStringLiteral("ABACUS"), priced);
    }

    QStringList names(const LookupQuery& q)
    {
        QStringList out;
        QString sql = q.sql;
        if (!q.orderBy.isEmpty())
            sql += QStringLiteral(" order by ") + q.orderBy;
        for (const db::Row& r : db().read(sql, q.params))
            out << r.text(u"MALZEMEADI");
        return out;
    }
};

} // namespace

TEST_F(ItemLookupTest, TypedTextSearchesTheChosenColumnInCapitals)
{
    EXPECT_EQ(names(itemSearchQuery(kCompany, kNameDialogDefaultColumn, QStringLiteral("ab"), false)),
              (QStringList{QStringLiteral("ABA"), QStringLiteral("ABAJUR")}));
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("Malzemeadi"), QStringLiteral("ab"), true)),
              (QStringList{QStringLiteral("ABA"), QStringLiteral("ABAJUR"), QStringLiteral("KABAK")}));
    // Turkish capitals: a typed "i" finds "İ"; quotes and "%" are plain characters.
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("malzemeadi"), QStringLiteral("ipek"), false)).size(), 1);
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("malzemeadi"), QStringLiteral("\"ÖZEL\""), true)).size(), 1);
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("malzemeadi"), QStringLiteral("\"'"), true)).size(), 0);
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("malzemeadi"), QStringLiteral("50%"), true)).size(), 1);
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("malzemeadi"), QStringLiteral("5_%"), true)).size(), 0);
    // Number columns match the typed number.
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("Kdv"), QStringLiteral("18"), false)).size(), 4);
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("Kdv"), QStringLiteral("x"), false)).size(), 0);
    // Nothing typed: every item of the company.
    EXPECT_EQ(names(itemSearchQuery(kCompany, QStringLiteral("Stokno"), QString(), false)).size(), 4);
    EXPECT_THROW(itemSearchQuery(kCompany, QStringLiteral("SIRKETKODU"), QStringLiteral("S"), false), Refusal);
    EXPECT_THROW(itemSearchQuery(kCompany, QStringLiteral("stokno; drop table STOK"), QStringLiteral("S"), false), Refusal);
}

TEST_F(ItemLookupTest, NumberColumnsMatchAsTheStartOfTheirText)
{
    // "1" finds 10 and 18, not 8; a typed decimal comma is the point of the stored number.
    addCard(db(), kCompany, QStringLiteral("K5"), QStringLiteral("ON"), values({{"KDV", 10.0}, {"SATISFIYATI1", 18.5}}));
    addCard(db(), kCompany, QStringLiteral("K6"), QStringLiteral("SEKIZ"), values({{"KDV", 8.0}, {"SATISFIYATI1", 8.0}}));
    struct NumberCase { const char* entry; const char* typed; bool contains; QStringList expected; };
    const NumberCase numbers[] = {
        {"Kdv", "1", false, {QStringLiteral("ON"), QStringLiteral("ABAJUR"), QStringLiteral("ABA"), QStringLiteral("KABAK"), QStringLiteral("İPEK \"ÖZEL\" 50%")}},
        {"Kdv", "8", false, {QStringLiteral("SEKIZ")}},
        {"Kdv", "8", true, {QStringLiteral("SEKIZ"), QStringLiteral("ABAJUR"), QStringLiteral("ABA"), QStringLiteral("KABAK"), QStringLiteral("İPEK \"ÖZEL\" 50%")}},
        {"Satisfiyati1", "18,5", false, {QStringLiteral("ON")}},
        {"Satisfiyati1", "12.", false, {QStringLiteral("ABAJUR"), QStringLiteral("ABA"), QStringLiteral("KABAK"), QStringLiteral("İPEK \"ÖZEL\" 50%")}},
    };
    for (const NumberCase& c : numbers) {
        QStringList found = names(itemSearchQuery(kCompany, QString::fromLatin1(c.entry), QString::fromLatin1(c.typed), c.contains));
        QStringList expected = c.expected;
        found.sort();
        expected.sort();
        EXPECT_EQ(found, expected) << c.entry << " " << c.typed;
    }
}

TEST_F(ItemLookupTest, MovementEntriesThatNameNoColumnGiveAClearMessage)
{
    addMovement(db(), kCompany, QStringLiteral("K1"), kReceipt, 1, values({{"MALZEMEADI", QStringLiteral("abajur")}, {"IKINCIBIRIM", QStringLiteral("Koli")}}));
    for (const char* dead : {"Miktar", "GirisBirimfiyat", "Birim", "Kayitno"}) {
        try {
            movementSearchQuery(kCompany, QString::fromLatin1(dead), QStringLiteral("a"), false);
            ADD_FAILURE() << dead;
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), QStringLiteral("\"%1\" Alanında Arama Yapılamaz. Lütfen Aranacak Alan Listesinden Başka Bir Alan Seçiniz.")
                                       .arg(QString::fromLatin1(dead)));
        }
    }
    // Not upper-cased; "İkincibirim" names IKINCIBIRIM.
    EXPECT_EQ(names(movementSearchQuery(kCompany, kMovementDialogDefaultColumn, QStringLiteral("aba"), false)).size(), 1);
    EXPECT_EQ(names(movementSearchQuery(kCompany, kMovementDialogDefaultColumn, QStringLiteral("ABA"), false)).size(), 0);
    EXPECT_EQ(names(movementSearchQuery(kCompany, QStringLiteral("İkincibirim"), QStringLiteral("Ko"), false)).size(), 1);

    // On the dialog: the message is shown and nothing fails.
    Tfrm_stokhareketi_arama dialog(session());
    dialog.columnBox()->setCurrentText(QStringLiteral("Miktar"));
    QTest::keyClicks(dialog.searchBox(), QStringLiteral("1"));
    EXPECT_TRUE(boxes().last().startsWith(QStringLiteral("\"Miktar\" Alanında Arama Yapılamaz.")));
}

TEST_F(ItemLookupTest, TheRemainingQuantityHighlightFollowsItsRulesInOrder)
{
    struct Case { QVariant remaining, minimum; RemainingHighlight expected; };
    const Case cases[] = {
        {-2.0, 5.0, RemainingHighlight::Olive},    {0.0, QVariant(), RemainingHighlight::DarkGrey},
        {3.0, 5.0, RemainingHighlight::Olive},     {7.0, 5.0, RemainingHighlight::Plain},
        {-2.0, QVariant(), RemainingHighlight::Red}, {4.0, 0.0, RemainingHighlight::Blue},
        {0.0, 0.0, RemainingHighlight::DarkGrey},  {5.0, 5.0, RemainingHighlight::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(remainingHighlight(c.remaining, c.minimum), c.expected) << c.remaining.toDouble() << " " << c.minimum.toDouble();
}

TEST_F(ItemLookupTest, SelectedItemsAreTransferredWithTheFieldsEachDialogFills)
{
    for (ItemDialog kind : {ItemDialog::ByName, ItemDialog::ByCode}) {
        RecordingDocument invoice;
        StockItemSearch::Options o;
        o.document = &invoice;
        StockItemSearch dialog(session(), kind, o);
        dialog.show();
        ASSERT_EQ(dialog.grid()->rowCount(), 4);
        QItemSelectionModel* selection = dialog.grid()->view()->selectionModel();
        for (int r : {0, 1, 2})
            selection->select(dialog.grid()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(dialog.transferButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()); // the dialog stays open
        ASSERT_EQ(invoice.lines.size(), 3u);
        for (const RowValues& line : invoice.lines) {
            EXPECT_EQ(line.number(QStringLiteral("MIKTAR")), 1);
            EXPECT_EQ(line.number(QStringLiteral("TUTAR")), 12.5);
            EXPECT_EQ(line.number(QStringLiteral("KDVORANI")), 18);
            EXPECT_EQ(line.text(QStringLiteral("BIRIM")), QStringLiteral("Adet"));
            const bool byName = kind == ItemDialog::ByName;
            EXPECT_EQ(line.contains(QStringLiteral("ALISBIRIMFIYATI")), byName);
            if (byName) {
                EXPECT_EQ(line.number(QStringLiteral("ALISBIRIMFIYATI")), 8);
                EXPECT_EQ(line.number(QStringLiteral("ISKONTOORANI")), 3);
                EXPECT_EQ(line.number(QStringLiteral("ALISISKONTOOARANI")), 2);
                EXPECT_EQ(line.number(QStringLiteral("KARORANI")), 20);
            } else {
                EXPECT_FALSE(line.contains(QStringLiteral("ISKONTOORANI")));
                EXPECT_FALSE(line.contains(QStringLiteral("KARORANI")));
            }
        }
        EXPECT_EQ(invoice.lines[0].text(QStringLiteral("STOKKODU")), QStringLiteral("K1"));
    }
    // From the quick sale, or without a document, nothing is transferred.
    RecordingDocument quickSale(DocumentLineSink::Kind::QuickSale);
    const std::vector<db::Row> rows = db().read(QStringLiteral("select * from STOK where SIRKETKODU = 'SISTEM'"));
    EXPECT_EQ(transferItems(&quickSale, rows, ItemDialog::ByName), 0);
    EXPECT_EQ(transferItems(nullptr, rows, ItemDialog::ByName), 0);
    EXPECT_TRUE(quickSale.lines.empty());
}

TEST_F(ItemLookupTest, TheNameDialogListsAsYouTypeAndReturnsTheKey)
{
    Tfrm_stokadi_arama dialog(session());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Malzeme Adı  Ara"));
    EXPECT_EQ(dialog.columnBox()->currentText(), QStringLiteral("Malzemeadi"));
    QTest::keyClicks(dialog.searchBox(), QStringLiteral("ab"));
    EXPECT_EQ(dialog.grid()->rowCount(), 2);
    dialog.containsBox()->setChecked(true);
    EXPECT_EQ(dialog.grid()->rowCount(), 3);
    dialog.searchBox()->clear();
    QTest::keyClicks(dialog.searchBox(), QStringLiteral("\"'%"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(dialog.grid()->rowCount(), 0);
    dialog.searchBox()->clear();
    QTest::keyClicks(dialog.searchBox(), QStringLiteral("aba"));
    dialog.containsBox()->setChecked(false);
    ASSERT_GE(dialog.grid()->rowCount(), 1);
    const qint64 key = dialog.grid()->currentRow()->integer(u"KAYIT_NO");
    QTest::mouseClick(dialog.yesButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QString::number(key));
    EXPECT_EQ(dialog.chosenRow()->text(u"MALZEMEADI"), QStringLiteral("ABA"));

    Tfrm_stokkodu_arama byCode(session());
    byCode.show();
    EXPECT_EQ(byCode.columnBox()->currentText(), QStringLiteral("Stokno"));
    QTest::mouseClick(byCode.noButton(), Qt::LeftButton);
    EXPECT_EQ(byCode.result(), QStringLiteral("-1"));
}

TEST_F(ItemLookupTest, TheDetailedSearchFillsTheCurrentLineAndNamesTheReplacedItem)
{
    addCard(db(), kCompany, QStringLiteral("U1"), QStringLiteral("USB KABLO"),
            values({{"PARABIRIMI", QStringLiteral("USD")}, {"SATISFIYATI2", 3.0}, {"KDV", 18.0}, {"KALANSTOKMIKTARI", 9.0}}));
    RecordingDocument invoice;
    invoice.price = QStringLiteral("SatisFiyati2");
    invoice.usd = 32.5;
    invoice.lineItem = QStringLiteral("K1");
    Tfrm_like_arama dialog(session());
    dialog.wordBox()->setText(QStringLiteral("kablo"));
    dialog.search();
    EXPECT_EQ(dialog.grid()->rowCount(), 0); // no case folding
    dialog.wordBox()->setText(QStringLiteral("KABLO"));
    dialog.search();
    ASSERT_EQ(dialog.grid()->rowCount(), 1);
    QTimer::singleShot(0, &dialog, [&] { dialog.confirm(); });
    EXPECT_TRUE(dialog.open(invoice));
    EXPECT_EQ(invoice.fills, 1);
    EXPECT_EQ(invoice.filled.text(QStringLiteral("STOKKODU")), QStringLiteral("U1"));
    EXPECT_EQ(invoice.filled.number(QStringLiteral("TUTAR")), 3);
    EXPECT_EQ(invoice.filled.number(QStringLiteral("DOVIZKURU")), 32.5);
    EXPECT_EQ(invoice.filled.number(QStringLiteral("KDVORANI")), 18);
    EXPECT_EQ(invoice.remainingStock, 9);
    EXPECT_EQ(invoice.replacedItem, QStringLiteral("K1"));

    // A waybill takes no foreign rate and replaces no serial numbers.
    RecordingDocument waybill(DocumentLineSink::Kind::Waybill);
    waybill.usd = 32.5;
    waybill.lineItem = QStringLiteral("K1");
    const db::Row item = db().read(QStringLiteral("select * from STOK where STOKNO = 'U1'")).at(0);
    applyDetailedPick(waybill, item);
    EXPECT_FALSE(waybill.filled.contains(QStringLiteral("DOVIZKURU")));
    EXPECT_EQ(waybill.replacedItem, QString());
    RecordingDocument badPrice;
    badPrice.price = QStringLiteral("MALZEMEADI");
    EXPECT_THROW(applyDetailedPick(badPrice, item), Refusal);
}

TEST_F(ItemLookupTest, OnlyTheReplacedItemsSerialsOfThatInvoiceAndDirectionAreRemoved)
{
    addSerial(db(), kCompany, QStringLiteral("OLD"), 77, kIssue);
    addSerial(db(), kCompany, QStringLiteral("OLD"), 77, kReceipt);
    addSerial(db(), kCompany, QStringLiteral("OTHER"), 77, kIssue);
    addSerial(db(), kCompany, QStringLiteral("OLD"), 78, kIssue);
    addSerial(db(), kCompany, QStringLiteral("OLD"), 77, kIssue, QStringLiteral("İRSALİYE"));
    addSerial(db(), kOtherCompany, QStringLiteral("OLD"), 77, kIssue);
    EXPECT_EQ(directionForInvoiceType(QStringLiteral("SATIŞ FATURASI")), kIssue);
    EXPECT_EQ(directionForInvoiceType(QStringLiteral("GİDER FATURASI")), kReceipt);
    EXPECT_EQ(directionForInvoiceType(QStringLiteral("BAŞKA")), QString());
    db::UnitOfWork uow(db());
    removeReplacedItemSerials(uow, kCompany, 77, QStringLiteral("SATIŞ FATURASI"), QStringLiteral("OLD"));
    removeReplacedItemSerials(uow, kCompany, 77, QStringLiteral("SATIŞ FATURASI"), QString());
    uow.commit();
    EXPECT_EQ(count(QStringLiteral("SERINOLAR")), 5);
    EXPECT_EQ(count(QStringLiteral("SERINOLAR"), QStringLiteral("SIRKETKODU = ? and STOKNO = 'OLD' and EVRAKKAYITNO = 77 and ISLEMTURU = ? and EVRAKTURU = ?"),
                    {kCompany, kIssue, kKindInvoice}),
              0);
}

TEST_F(ItemLookupTest, TheMovementDialogsReturnTheAccountOrTheDocument)
{
    addMovement(db(), kCompany, QStringLiteral("K1"), kIssue, 1,
                values({{"MALZEMEADI", QStringLiteral("ABAJUR")}, {"CARIKODU", QStringLiteral("C7")}, {"STOKHAREKETKODU", QStringLiteral("4411")}}));
    addMovement(db(), kOtherCompany, QStringLiteral("K1"), kIssue, 1, values({{"MALZEMEADI", QStringLiteral("ABAJUR")}}));
    Tfrm_stokhareketi_arama account(session());
    account.show();
    QTest::keyClicks(account.searchBox(), QStringLiteral("ABA"));
    ASSERT_EQ(account.grid()->rowCount(), 1);
    QTest::mouseClick(account.yesButton(), Qt::LeftButton);
    EXPECT_EQ(account.result(), QStringLiteral("C7"));
    Tfrm_stokhareketi2_arama document(session());
    document.show();
    QTest::keyClicks(document.searchBox(), QStringLiteral("ABA"));
    QTest::mouseClick(document.yesButton(), Qt::LeftButton);
    EXPECT_EQ(document.result(), QStringLiteral("4411"));
}

TEST_F(ItemLookupTest, AFailedPictureSaveIsReportedAndTheChooserStaysOpen)
{
    Tfrm_resimgoster chooser(session());
    chooser.setRecord(QStringLiteral("Stok"), QStringLiteral("K1"));
    chooser.show();
    chooser.setType(PictureType::Jpg);
    QTest::mouseClick(chooser.attachButton(), Qt::LeftButton); // nothing previewed
    EXPECT_EQ(boxes().last(), QStringLiteral("Önce Kaydedilecek Resmi Seçiniz."));
    EXPECT_TRUE(chooser.isVisible());
    chooser.setType(PictureType::Dwg);
    chooser.selectFile(folder().file(QStringLiteral("yok.dwg")));
    QTest::mouseClick(chooser.attachButton(), Qt::LeftButton);
    EXPECT_EQ(boxes().last(), QStringLiteral("Önce Kaydedilecek Dosyayı Seçiniz."));
    EXPECT_TRUE(chooser.isVisible());

    // A picture that can be read is saved as RESIMLER/Stok<code>.jpg and the chooser closes.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString source = folder().file(QStringLiteral("kirmizi.jpg"));
    ASSERT_TRUE(image.save(source, "JPG"));
    chooser.setType(PictureType::Jpg);
    chooser.selectFile(source);
    QTest::mouseClick(chooser.attachButton(), Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_TRUE(QFileInfo::exists(folder().file(QStringLiteral("RESIMLER/StokK1.jpg"))));
    EXPECT_TRUE(chooser.recordCode().isEmpty());
}

TEST_F(ItemLookupTest, PictureNamesKeepTheCodeAsFarAsAFileNameCanHoldIt)
{
    struct Case { const char* code; const char* part; };
    const Case cases[] = {
        {"AB.01", "AB.01"},      {"ÇAY 1 KG", "ÇAY 1 KG"}, {"..", "__"},      {"../../etc/passwd", "______etc_passwd"},
        {"A/B\\C", "A_B_C"},     {"C:x*y?", "C_x_y_"},      {"\"<|>\"", "_____"}, {"A...B", "A__.B"},
        {"  X-1_2 ", "X-1_2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeFileNamePart(QString::fromUtf8(c.code)), QString::fromUtf8(c.part)) << c.code;

    // The card's picture saved under its code is found again by the same code.
    const QString pictures = QDir::cleanPath(folder().path() + QStringLiteral("/RESIMLER"));
    QDir().mkpath(pictures);
    QFile f(pictures + QStringLiteral("/StokAB.01.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(stockPicturePath(folder().path(), QStringLiteral("AB.01")), pictures + QStringLiteral("/StokAB.01.jpg"));
}
