// DataGrid, the look-up dialog and "Excele Aktar" offscreen, on a real database.
#include "reporting/SpreadsheetExport.h"
#include "support/ScriptedMessages.h"
#include "ui/DataGrid.h"
#include "ui/LookupDialog.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

// One part of an .xlsx file (a zip archive), read with the unzip tool.
QString zipEntry(const QString& file, const QString& entry, bool required = true)
{
    const QString unzip = QStandardPaths::findExecutable(u"unzip"_s);
    if (unzip.isEmpty()) {
        ADD_FAILURE() << "the unzip tool (Debian package unzip) is needed to read the workbook back";
        return {};
    }
    QProcess p;
    p.start(unzip, {u"-p"_s, file, entry});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        if (!required)
            return {};
        ADD_FAILURE() << "unzip -p " << file.toStdString() << " " << entry.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The cells of a sheet as "A2" -> (type, value): type "s" text (inline or shared), "n" number.
struct Cell {
    QString type;
    QString value;
    int style = 0;
};

std::map<QString, Cell> sheetCells(const QString& xml, const QStringList& sharedStrings)
{
    std::map<QString, Cell> cells;
    static const QRegularExpression cellRe(u"<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>(.*?)</c>)"_s,
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression typeRe(u"t=\"(\\w+)\""_s);
    static const QRegularExpression styleRe(u"s=\"(\\d+)\""_s);
    static const QRegularExpression valueRe(u"<v>(.*?)</v>"_s);
    static const QRegularExpression inlineRe(u"<t[^>]*>(.*?)</t>"_s, QRegularExpression::DotMatchesEverythingOption);
    for (auto it = cellRe.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        Cell c;
        const QString attributes = m.captured(2);
        const QString body = m.captured(3);
        const QString t = typeRe.match(attributes).captured(1);
        c.style = styleRe.match(attributes).captured(1).toInt();
        if (t == u"inlineStr"_s) {
            c.type = u"s"_s;
            c.value = inlineRe.match(body).captured(1);
        } else if (t == u"s"_s) {
            c.type = u"s"_s;
            c.value = sharedStrings.value(valueRe.match(body).captured(1).toInt());
        } else {
            c.type = u"n"_s;
            c.value = valueRe.match(body).captured(1);
        }
        cells[m.captured(1)] = c;
    }
    return cells;
}

QString unescape(QString s)
{
    return s.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s).replace(u"&amp;"_s, u"&"_s);
}

class Grid : public ScreenTest {
protected:
    void addCashRows(int n, const QString& company = kCompany)
    {
        db::UnitOfWork uow(db());
        for (int i = 1; i <= n; ++i)
            uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, ISLEMTURU, TUTAR, ISLEMTARIHI, CARIUNVAN, ACIKLAMA) "
                        "values (?, ?, ?, ?, ?, ?, ?)"_s,
                        {uow.nextKey(u"AUTOINCKASA"_s), company, i % 2 ? u"Gelir"_s : u"Gider"_s, i * 1.5,
                         QDateTime(QDate(2026, 1, 1).addDays(i % 28), QTime(0, 0)), u"ÜNVAN %1"_s.arg(i, 5, 10, QChar(u'0')),
                         i % 10 == 0 ? u"onluk"_s : u"satır"_s});
        uow.commit();
    }

    void addCashRow(const QString& turu, double amount, const QString& unvan, const QString& aciklama, const QDate& date)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, ISLEMTURU, TUTAR, ISLEMTARIHI, CARIUNVAN, ACIKLAMA) values (?, ?, ?, ?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCKASA"_s), kCompany, turu, amount, date.startOfDay(), unvan, aciklama});
        uow.commit();
    }

    std::unique_ptr<ui::DataGrid> cashGrid()
    {
        auto grid = std::make_unique<ui::DataGrid>(db());
        grid->setColumns({ui::GridColumn::number(u"KAYITNO"_s, u"KNO"_s, u"0"_s),
                          ui::GridColumn::date(u"ISLEMTARIHI"_s, u"İşlem Tarihi"_s),
                          ui::GridColumn::text(u"ISLEMTURU"_s, u"İşlem Türü"_s),
                          ui::GridColumn::text(u"CARIUNVAN"_s, u"Carı Ünvan"_s),
                          ui::GridColumn::number(u"TUTAR"_s, u"Tutar"_s).summed(),
                          ui::GridColumn::text(u"ACIKLAMA"_s, u"Acıklama"_s),
                          ui::GridColumn::text(u"SIRKETKODU"_s).hidden()});
        grid->setQuery(u"select * from KASA where SIRKETKODU = ?"_s, {kCompany}, u"KAYITNO"_s);
        return grid;
    }
};

} // namespace

TEST_F(Grid, ShowsFormatsSumsAndColours)
{
    addCashRow(u"Gelir"_s, 1234.56, u"ALİ"_s, u"=1+2"_s, QDate(2026, 3, 7));
    addCashRow(u"Gider"_s, 1000, u"VELİ"_s, u"-5"_s, QDate(2026, 3, 8));
    addCashRows(0, kOtherCompany);
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, TUTAR) values (999, ?, 77)"_s, {kOtherCompany});
        uow.commit();
    }
    auto grid = cashGrid();
    grid->colourWhen(u"ISLEMTURU"_s, u"Gelir"_s, QColor(Qt::green));
    grid->colourWhen(u"ISLEMTURU"_s, u"Gider"_s, QColor(Qt::red), true);
    ui::QueryModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), u"Tutar"_s);
    EXPECT_EQ(m->index(0, 4).data().toString(), u"1.234,56"_s);
    EXPECT_EQ(m->index(1, 4).data().toString(), u"1.000,00"_s);
    EXPECT_EQ(m->index(0, 1).data().toString(), u"07.03.2026"_s);
    EXPECT_EQ(m->index(0, 0).data().toString(), u"1"_s);
    EXPECT_EQ(m->index(0, 4).data(Qt::EditRole), QVariant(1234.56));
    EXPECT_EQ(m->index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    // Cell colour for "Gelir" in its cell only; "Gider" colours the whole row.
    EXPECT_EQ(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    EXPECT_FALSE(m->index(0, 3).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(m->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(grid->view()->isColumnHidden(6));
    EXPECT_EQ(grid->footerText(), u"Kayıt Sayısı : 2    Tutar : 2.234,56"_s);
}

TEST_F(Grid, ALargeResultOpensWithItsFirstPageAndSumsComeFromTheDatabase)
{
    addCashRows(1000);
    auto grid = cashGrid();
    ui::QueryModel* m = grid->model();
    EXPECT_EQ(m->rowCount(), m->pageSize()) << "only the first page";
    EXPECT_TRUE(m->canFetchMore({}));
    // 1.5 * (1 + ... + 1000) = 750750
    EXPECT_EQ(grid->footerText(), u"Kayıt Sayısı : 1000    Tutar : 750.750,00"_s);
    EXPECT_EQ(m->rowCount(), m->pageSize()) << "the footer did not read the rows";
    m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 2 * m->pageSize());
    m->fetchAll();
    EXPECT_EQ(m->rowCount(), 1000);
    EXPECT_FALSE(m->canFetchMore({}));
    EXPECT_EQ(grid->footerText(), u"Kayıt Sayısı : 1000    Tutar : 750.750,00"_s);

    // Scrolling to the end reads on, lazily, as the view asks.
    grid->refresh();
    grid->resize(600, 400);
    grid->show();
    grid->view()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(m->rowCount(), m->pageSize());
}

TEST_F(Grid, AListOrderedByItsKeyOpensAtARowOrAtItsEndWithoutReadingTheRest)
{
    addCashRows(1000);
    addCashRows(5, kOtherCompany);
    auto grid = cashGrid();
    ui::QueryModel* m = grid->model();
    const auto key = [&](int row) { return m->row(row).integer(u"KAYITNO"); };

    // At its end: the last page only, the last row current; the count still covers every row.
    grid->openAtEnd();
    ASSERT_EQ(m->rowCount(), m->pageSize());
    EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 1000);
    EXPECT_EQ(key(0), 801);
    EXPECT_FALSE(m->canFetchMore({}));
    EXPECT_TRUE(m->canFetchFront());
    EXPECT_EQ(m->rowsBefore(), 800);
    EXPECT_EQ(grid->footerText(), u"Kayıt Sayısı : 1000    Tutar : 750.750,00"_s);
    // Up from the first row read reads the page before it; the current row stays the same row.
    grid->setCurrentIndex(0);
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Up);
    EXPECT_EQ(m->rowCount(), 2 * m->pageSize());
    EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 800);
    EXPECT_EQ(m->rowsBefore(), 600);
    // Scrolling the view to its top reads the page before as well; the rows in view stay there.
    grid->resize(600, 400);
    grid->show();
    QApplication::processEvents();
    grid->view()->scrollToTop();
    QApplication::processEvents();
    EXPECT_EQ(m->rowCount(), 3 * m->pageSize());
    EXPECT_GT(grid->view()->rowAt(0), 0);
    grid->hide();

    // At a row: that row current, a page on each side, and the rows before counted on the server.
    struct Case {
        QString order;
        qint64 after;
        qint64 before; // rows of the list before the rows read
    };
    for (const Case& c : {Case{u"KAYITNO"_s, 501, 499 - 200}, Case{u"KAYITNO desc"_s, 499, 500 - 200}}) {
        const QString& order = c.order;
        grid->setQuery(u"select * from KASA where SIRKETKODU = ?"_s, {kCompany}, order);
        ASSERT_EQ(grid->openAt(500), m->pageSize()) << order.toStdString();
        EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 500);
        EXPECT_EQ(key(m->pageSize() + 1), c.after);
        EXPECT_EQ(m->rowCount(), 2 * m->pageSize());
        EXPECT_EQ(m->rowsBefore(), c.before);
        EXPECT_EQ(grid->footerText().left(19), u"Kayıt Sayısı : 1000"_s);
    }
    // A key that is not in the list: the nearest row after its place, and -1.
    grid->setQuery(u"select * from KASA where SIRKETKODU = ?"_s, {kCompany}, u"KAYITNO"_s);
    EXPECT_EQ(grid->openAt(5000), -1);
    EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 1000);

    // Finding a key outside the rows read opens the list there; a text is searched in the rows
    // before as well; refreshing keeps the current row.
    grid->openAt(900);
    EXPECT_EQ(grid->locateValue(u"KAYITNO"_s, 3), 2); // after the two rows before it
    EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 3);
    grid->openAt(900);
    EXPECT_GE(grid->locate(u"CARIUNVAN"_s, u"ünvan 00650"_s), 0);
    EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 650);
    grid->refresh();
    EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 650);
    m->fetchAll();
    EXPECT_EQ(m->rowCount(), 1000);
    EXPECT_EQ(key(0), 1);

    // A list ordered by more than one column cannot be opened at a row.
    grid->setQuery(u"select * from KASA where SIRKETKODU = ?"_s, {kCompany}, u"ISLEMTARIHI, KAYITNO"_s);
    EXPECT_THROW(grid->openAt(5), db::DbError);
    grid->clearRows();
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(grid->footerText(), u"Kayıt Sayısı : 0    Tutar : 0,00"_s);
}

TEST_F(Grid, FilterRowSelectionAndIncrementalSearch)
{
    addCashRows(300);
    auto grid = cashGrid();
    grid->setFilterRowVisible(true);
    ASSERT_NE(grid->filterEdit(u"ACIKLAMA"_s), nullptr);
    grid->setColumnFilter(u"ACIKLAMA"_s, u"ONLU"_s); // contained, case ignored
    EXPECT_EQ(grid->footerText(), u"Kayıt Sayısı : 30    Tutar : 6.975,00"_s);
    grid->setColumnFilter(u"TUTAR"_s, u"15"_s);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 10);
    grid->setColumnFilter(u"TUTAR"_s, QString());
    grid->setColumnFilter(u"ACIKLAMA"_s, QString());
    grid->setColumnFilter(u"ISLEMTARIHI"_s, u"05.01.2026"_s);
    EXPECT_EQ(grid->footerText().left(17), u"Kayıt Sayısı : 11"_s);
    grid->setColumnFilter(u"ISLEMTARIHI"_s, QString());

    // Several rows chosen at once.
    grid->view()->selectRow(2);
    grid->view()->selectionModel()->select(grid->model()->index(5, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::vector<db::Row> chosen = grid->selectedRows();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].integer(u"KAYITNO"), 3);
    EXPECT_EQ(chosen[1].integer(u"KAYITNO"), 6);

    // Typing in the grid searches the search column, reading further pages when needed.
    grid->setSearchColumn(u"CARIUNVAN"_s);
    grid->view()->setFocus();
    grid->view()->keyboardSearch(u"ü"_s); // what typing "ü" in the grid does
    QTest::keyClicks(grid->view(), u"nvan 0028"_s);
    EXPECT_EQ(grid->currentRow()->integer(u"KAYITNO"), 280);
    EXPECT_EQ(grid->locate(u"CARIUNVAN"_s, u"yok"_s), -1);
    EXPECT_EQ(grid->locateValue(u"KAYITNO"_s, 17), 16);
}

TEST_F(Grid, ExportWritesTheVisibleColumnsAndRowsAsAWorkbook)
{
    addCashRow(u"Gelir"_s, 1234.56, u"ALİ & <VELİ>"_s, u"=1+2"_s, QDate(2026, 3, 7));
    addCashRow(u"Gider"_s, -5, u"@SUM(A1)"_s, u"+90 555"_s, QDate(2026, 3, 8));
    auto grid = cashGrid();
    grid->view()->horizontalHeader()->moveSection(4, 0); // the user moved "Tutar" first
    const QString path = grid->exportToSpreadsheet();
    ASSERT_EQ(opener().opened, QStringList{path});
    const QString sheet = zipEntry(path, u"xl/worksheets/sheet1.xml"_s);
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_FALSE(sheet.contains(u"<f>"_s)) << "no formulas";
    QStringList shared;
    const QString sst = zipEntry(path, u"xl/sharedStrings.xml"_s, false); // texts may also be written inline
    static const QRegularExpression siRe(u"<si><t[^>]*>(.*?)</t></si>"_s);
    for (auto it = siRe.globalMatch(sst); it.hasNext();)
        shared << unescape(it.next().captured(1));
    auto cells = sheetCells(sheet, shared);
    for (auto& [ref, c] : cells)
        c.value = unescape(c.value);

    // Captions in the shown order, the hidden column left out.
    EXPECT_EQ(cells[u"A1"_s].value, u"Tutar"_s);
    EXPECT_EQ(cells[u"B1"_s].value, u"KNO"_s);
    EXPECT_EQ(cells[u"C1"_s].value, u"İşlem Tarihi"_s);
    EXPECT_EQ(cells[u"F1"_s].value, u"Acıklama"_s);
    EXPECT_EQ(cells.count(u"G1"_s), 0u);
    // Numbers as numbers, dates as date serials, texts as texts (never formulas).
    EXPECT_EQ(cells[u"A2"_s].type, u"n"_s);
    EXPECT_DOUBLE_EQ(cells[u"A2"_s].value.toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(cells[u"A3"_s].value.toDouble(), -5);
    EXPECT_EQ(cells[u"B2"_s].value, u"1"_s);
    EXPECT_EQ(cells[u"C2"_s].type, u"n"_s);
    EXPECT_DOUBLE_EQ(cells[u"C2"_s].value.toDouble(), 46088.0); // 07.03.2026
    EXPECT_GT(cells[u"C2"_s].style, 0) << "a date format";
    EXPECT_EQ(cells[u"E2"_s].value, u"ALİ & <VELİ>"_s);
    EXPECT_EQ(cells[u"F2"_s].type, u"s"_s);
    EXPECT_EQ(cells[u"F2"_s].value, u"=1+2"_s);
    EXPECT_EQ(cells[u"E3"_s].value, u"@SUM(A1)"_s);
    EXPECT_EQ(cells[u"F3"_s].value, u"+90 555"_s);
    EXPECT_EQ(cells[u"E3"_s].type, u"s"_s);
    EXPECT_TRUE(zipEntry(path, u"\\[Content_Types\\].xml"_s).contains(u"spreadsheetml"_s));
    QFile::remove(path);
}

TEST(SpreadsheetExport, WritesTextNumbersAndDatesCellByCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"liste.xlsx"_s);
    using X = reporting::SpreadsheetExport;
    X::write(path, {{u"Ad"_s, X::Kind::Text, {}}, {u"Tutar"_s, X::Kind::Number, u"#,###.00"_s}, {u"Tarih"_s, X::Kind::Date, {}}},
             std::vector<QVariantList>{{u"-1+1"_s, 10.5, QDateTime(QDate(1900, 3, 1), QTime(0, 0))},
                                       {QVariant(), u"metin"_s, QVariant()},
                                       {u"a"_s + QChar(1) + u"b"_s, 0.0, QDate(2026, 1, 1)}});
    const QString sheet = zipEntry(path, u"xl/worksheets/sheet1.xml"_s);
    auto cells = sheetCells(sheet, {});
    EXPECT_EQ(cells[u"A2"_s].value, u"-1+1"_s);
    EXPECT_EQ(cells[u"A2"_s].type, u"s"_s);
    EXPECT_EQ(cells[u"B2"_s].type, u"n"_s);
    EXPECT_EQ(cells[u"C2"_s].value.toDouble(), 61.0);
    EXPECT_EQ(cells.count(u"A3"_s), 0u) << "NULL leaves the cell empty";
    EXPECT_EQ(cells[u"B3"_s].type, u"s"_s) << "a text in a number column stays text";
    EXPECT_EQ(cells[u"A4"_s].value, u"ab"_s) << "characters XML cannot hold are left out";
    EXPECT_EQ(cells[u"B4"_s].value, u"0"_s);
    EXPECT_EQ(X::excelNumberFormat(u"#,###.00"_s), u"#,##0.00"_s);
    EXPECT_EQ(X::excelNumberFormat(u"#.000"_s), u"0.000"_s);
    EXPECT_EQ(X::excelNumberFormat(u"#,###.0000"_s), u"#,##0.0000"_s);
    EXPECT_THROW(X::write(dir.filePath(u"yok/yok/liste.xlsx"_s), {{u"Ad"_s, X::Kind::Text, {}}}, std::vector<QVariantList>{}), X::Error);
}

TEST_F(Grid, LookupDialogSearchesAsYouTypeAndReturnsTheKeyOrMinusOne)
{
    {
        db::UnitOfWork uow(db());
        int key = 100;
        for (const char* name : {"AHMET", "AKIN", "ALİ", "İSMAİL", "ISIK", "A_B", "AXB"})
            uow.execute(u"insert into ELEMANLAR (KAYIT_NO, KULLANICI_KODU, KULLANICI_ADI) values (?, ?, ?)"_s,
                        {key, key, QString::fromUtf8(name)}), ++key;
        uow.commit();
    }
    ui::LookupDialog dialog(session(), u"Kullanıcılar"_s);
    dialog.configure({u"ELEMANLAR"_s, u"select * from ELEMANLAR where 1=1"_s, {}, u"KULLANICI_ADI"_s, u"KULLANICI_ADI"_s,
                    u"KULLANICI_KODU"_s, false, LikePattern::Upper,
                    {ui::GridColumn::number(u"KULLANICI_KODU"_s, u"K.K"_s, u"0"_s), ui::GridColumn::text(u"KULLANICI_ADI"_s, u"Adı"_s)}});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.grid()->rowCount(), 8); // with the seeded PERGEL
    EXPECT_EQ(QApplication::focusWidget(), dialog.searchBox());

    QTest::keyClicks(dialog.searchBox(), u"ak"_s);
    EXPECT_EQ(dialog.grid()->rowCount(), 1) << "AK%, upper-cased";
    EXPECT_EQ(QApplication::focusWidget(), dialog.searchBox());
    dialog.searchBox()->clear();
    QTest::keyClicks(dialog.searchBox(), u"i"_s);
    EXPECT_EQ(dialog.grid()->rowCount(), 1) << "i is İ";
    EXPECT_EQ(dialog.grid()->currentRow()->text(u"KULLANICI_ADI"), u"İSMAİL"_s);
    dialog.searchBox()->clear();
    QTest::keyClicks(dialog.searchBox(), u"a_"_s);
    EXPECT_EQ(dialog.grid()->rowCount(), 1) << "_ matches itself";
    dialog.searchBox()->clear();
    QTest::keyClicks(dialog.searchBox(), u"zz"_s);
    EXPECT_EQ(dialog.grid()->rowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog.searchBox()) << "an empty list keeps the focus in the box";
    dialog.searchBox()->clear();
    QTest::keyClicks(dialog.searchBox(), u"ali"_s);
    EXPECT_EQ(QApplication::focusWidget(), dialog.grid()->view()) << "an exact match moves the focus to the list";

    dialog.yesButton()->click();
    EXPECT_EQ(dialog.result(), u"102"_s);
    EXPECT_EQ(dialog.chosenRow()->text(u"KULLANICI_ADI"), u"ALİ"_s);

    ui::LookupDialog cancelled(session(), u"Kullanıcılar"_s);
    cancelled.configure({u"ELEMANLAR"_s, u"select * from ELEMANLAR where 1=1"_s, {}, u"KULLANICI_ADI"_s, u"KULLANICI_ADI"_s,
                       u"KULLANICI_KODU"_s, false, LikePattern::Upper, {}});
    cancelled.show();
    cancelled.noButton()->click();
    EXPECT_EQ(cancelled.result(), u"-1"_s);

    // Double-click chooses.
    ui::LookupDialog picked(session(), u"Kullanıcılar"_s);
    picked.configure({u"ELEMANLAR"_s, u"select * from ELEMANLAR where 1=1"_s, {}, u"KULLANICI_ADI"_s, u"KULLANICI_ADI"_s,
                    u"KULLANICI_KODU"_s, false, LikePattern::Upper, {}});
    picked.show();
    emit picked.grid()->view()->doubleClicked(picked.grid()->model()->index(0, 0));
    EXPECT_EQ(picked.result(), u"100"_s);
    EXPECT_THROW(picked.setSearchColumn(u"YOK; delete from ELEMANLAR"_s), db::DbError);
}

TEST_F(Grid, ColumnsTakeTheWidthOfTheirContentAndNamesTheMost)
{
    const QString title = u"AKSOY NALBURİYE SAN. VE TİC. LTD. ŞTİ."_s;
    const QString note = QString(40, u'W'); // as long as the column holds
    addCashRow(u"Gelir"_s, 1234.5, title, note, QDate(2026, 3, 7));
    addCashRow(u"Gider"_s, 10, u"VELİ"_s, u"kısa"_s, QDate(2026, 3, 8));
    auto grid = std::make_unique<ui::DataGrid>(db());
    grid->setColumns({ui::GridColumn::number(u"KAYITNO"_s, u"KNO"_s, u"0"_s), ui::GridColumn::date(u"ISLEMTARIHI"_s, u"İşlem Tarihi"_s),
                      ui::GridColumn::text(u"ACIKLAMA"_s, u"Acıklama"_s), ui::GridColumn::text(u"CARIUNVAN"_s, u"Carı Ünvan"_s),
                      ui::GridColumn::number(u"TUTAR"_s, u"Tutar"_s).summed()});
    grid->setQuery(u"select * from KASA where SIRKETKODU = ?"_s, {kCompany}, u"KAYITNO"_s);
    grid->resize(1200, 400);
    grid->show();
    QTableView* view = grid->view();
    const QFontMetrics fm(view->font());
    const auto width = [&](const char* column) { return view->columnWidth(grid->model()->columnIndex(QString::fromLatin1(column))); };
    // The title reads whole; a long description is held back and still narrower than the name;
    // a short number column is no wider than its caption and values need.
    EXPECT_GE(width("CARIUNVAN"), fm.horizontalAdvance(title));
    EXPECT_LT(width("ACIKLAMA"), fm.horizontalAdvance(note));
    EXPECT_LE(width("ACIKLAMA"), width("CARIUNVAN"));
    EXPECT_LT(width("KAYITNO"), view->horizontalHeader()->defaultSectionSize());
    EXPECT_GE(width("ISLEMTARIHI"), fm.horizontalAdvance(u"07.03.2026"_s));
    // A later, shorter list does not narrow the columns under the user's eyes.
    const int titleWidth = width("CARIUNVAN");
    grid->setQuery(u"select * from KASA where SIRKETKODU = ? and TUTAR < 100"_s, {kCompany}, u"KAYITNO"_s);
    EXPECT_EQ(width("CARIUNVAN"), titleWidth);

    // Amounts without a declared mask show by the amount mask, counts as whole numbers.
    ui::DataGrid summary(db());
    summary.setQuery(u"select ISLEMTURU, count(*) ADET, sum(TUTAR) TOPLAMI from KASA where SIRKETKODU = ? group by ISLEMTURU"_s,
                     {kCompany}, u"ISLEMTURU"_s);
    ASSERT_EQ(summary.rowCount(), 2);
    EXPECT_EQ(summary.model()->index(0, 1).data().toString(), u"1"_s);
    EXPECT_EQ(summary.model()->index(0, 2).data().toString(), u"1.234,50"_s);
    EXPECT_EQ(summary.model()->index(1, 2).data().toString(), u"10,00"_s);

    // A footer longer than the list is wide wraps inside it instead of widening it.
    const QString footer = grid->footerText();
    EXPECT_LT(grid->minimumSizeHint().width(), fm.horizontalAdvance(footer));
    // It wraps between its parts only: a caption stays on the line of its value.
    const QString shown = grid->findChild<QLabel*>(u"footer"_s)->text();
    EXPECT_EQ(QString(shown).replace(QChar::Nbsp, u' '), footer);
    const QStringList parts = shown.split(u"    "_s);
    EXPECT_GT(parts.size(), 1);
    for (const QString& part : parts)
        EXPECT_FALSE(part.contains(u' ')) << part.toStdString();
}
