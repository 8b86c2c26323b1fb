// The editable line grid offscreen: keyboard entry of lines with a screen-like handler,
// storing a line before another is entered, refusals, Esc, new lines, read-only, typed values
// and masks, Enter and function keys on a module screen, and the grid losing the focus.
#include "support/ScriptedMessages.h"
#include "ui/LineGrid.h"
#include "ui/ModuleScreen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace prg;
using namespace prg::test;
using namespace prg::ui;
using namespace Qt::StringLiterals;

namespace {

std::vector<LineColumn> invoiceLikeColumns()
{
    return {LineColumn::number(u"KAYITNO"_s, u"No"_s, u"0"_s).hidden(),
            LineColumn::text(u"STOKKODU"_s, u"Stok Kodu"_s),
            LineColumn::text(u"STOKADI"_s, u"Stok Adı"_s).readOnly(),
            LineColumn::number(u"MIKTAR"_s, u"Miktar"_s),
            LineColumn::number(u"TUTAR"_s, u"Fiyat"_s),
            LineColumn::date(u"VADETARIHI"_s, u"Vade Tarihi"_s),
            LineColumn::choice(u"PARABIRIMI"_s, u"P.B"_s, {u"YTL"_s, u"USD"_s, u"EURO"_s, u"TL"_s})};
}

RowValues stockLine(const QString& code, double quantity, qint64 key)
{
    RowValues r;
    r.set(u"KAYITNO"_s, key);
    r.set(u"STOKKODU"_s, code);
    r.set(u"STOKADI"_s, code + u" ADI"_s);
    r.set(u"MIKTAR"_s, quantity);
    r.set(u"TUTAR"_s, 10.0);
    return r;
}

bool activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Keys go where the user's keys go: to the focused widget.
QWidget* focused()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        ADD_FAILURE() << "nothing has the focus";
    return w;
}

void type(const QString& text)
{
    if (QWidget* w = focused())
        QTest::keyClicks(w, text);
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* w = focused())
        QTest::keyClick(w, key, modifiers);
}

// What an invoice screen does around its grid, in small: a look-up fills the item's name when
// a code is typed (an unknown code cancels the line), a store hook that refuses a line without
// a quantity and hands back the stored values with a key, and new lines with a default.
class Entry {
public:
    explicit Entry(LineGrid& grid)
        : m_grid(grid)
    {
        grid.setColumns(invoiceLikeColumns());
        grid.storeLine = [this](int row) {
            stores.push_back(m_grid.line(row));
            if (refuseStore || m_grid.line(row).text(u"MIKTAR"_s).isEmpty())
                return false;
            RowValues stored = m_grid.line(row);
            if (stored.value(u"KAYITNO"_s).isNull() || !stored.contains(u"KAYITNO"_s))
                stored.set(u"KAYITNO"_s, ++m_lastKey);
            m_grid.markStored(row, stored);
            return true;
        };
        grid.newLine = [this]() -> std::optional<RowValues> {
            ++newLineCalls;
            if (refuseNewLine)
                return std::nullopt;
            RowValues r;
            r.set(u"PARABIRIMI"_s, u"TL"_s);
            return r;
        };
        QObject::connect(&grid, &LineGrid::cellEdited, [this](int row, const QString& column) {
            edited << u"%1:%2"_s.arg(row).arg(column);
            if (column != u"STOKKODU"_s)
                return;
            RowValues line = m_grid.line(row);
            if (line.text(u"STOKKODU"_s) == u"YOK"_s) {
                m_grid.revertLine(row); // the look-up found nothing: the line is cancelled
                return;
            }
            line.set(u"STOKADI"_s, line.text(u"STOKKODU"_s) + u" ADI"_s);
            m_grid.setLine(row, line);
        });
        QObject::connect(&grid, &LineGrid::cellEntered, [this](int row, const QString& column) {
            entered << u"%1:%2"_s.arg(row).arg(column);
            if (!walk)
                return;
            if (column == u"STOKKODU"_s)
                m_grid.moveTo(row, u"MIKTAR"_s);
            else if (column == u"MIKTAR"_s)
                m_grid.appendNewLine();
        });
    }

    std::vector<RowValues> stores;
    QStringList edited;
    QStringList entered;
    int newLineCalls = 0;
    bool walk = false;
    bool refuseStore = false;
    bool refuseNewLine = false;

private:
    LineGrid& m_grid;
    qint64 m_lastKey = 100;
};

// A small window: a header field, the grid, a field after it.
class EntryDialog : public QDialog {
public:
    EntryDialog()
    {
        auto* layout = new QVBoxLayout(this);
        header = new QLineEdit(this);
        header->setObjectName(u"header"_s);
        grid = new LineGrid(this);
        after = new QLineEdit(this);
        after->setObjectName(u"after"_s);
        layout->addWidget(header);
        layout->addWidget(grid);
        layout->addWidget(after);
        entry = std::make_unique<Entry>(*grid);
    }

    QLineEdit* header;
    LineGrid* grid;
    QLineEdit* after;
    std::unique_ptr<Entry> entry;
};

class LineGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(activate(&dialog));
        grid = dialog.grid;
        entry = dialog.entry.get();
    }

    QString editorName() const { return grid->editor() ? grid->editor()->objectName() : QString(); }

    void clickRow(int row, int column = 1)
    {
        QTableView* v = grid->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, column)).center());
    }

    ScriptedMessages boxes; // the hooks' refusals would be shown here
    EntryDialog dialog;
    LineGrid* grid = nullptr;
    Entry* entry = nullptr;
};

} // namespace

TEST_F(LineGridTest, KeyboardAloneEntersLinesEachStoredBeforeTheNext)
{
    entry->walk = true;
    grid->setFocus();
    press(Qt::Key_Down); // an empty grid: the first new line, in edit on its first editable column
    ASSERT_EQ(grid->lineCount(), 1);
    ASSERT_EQ(editorName(), u"STOKKODU"_s);
    EXPECT_EQ(QApplication::focusWidget(), grid->editor());

    type(u"A1"_s);
    press(Qt::Key_Return); // the look-up fills the line, the screen moves to the quantity
    EXPECT_EQ(grid->line(0).text(u"STOKADI"_s), u"A1 ADI"_s);
    ASSERT_EQ(editorName(), u"MIKTAR"_s);
    type(u"2,5"_s);
    press(Qt::Key_Enter, Qt::KeypadModifier); // stored, and the next line opened
    ASSERT_EQ(entry->stores.size(), 1u);
    EXPECT_EQ(entry->stores[0].number(u"MIKTAR"_s), 2.5);
    EXPECT_FALSE(grid->isDirty(0));
    EXPECT_EQ(grid->line(0).value(u"KAYITNO"_s).toLongLong(), 101);
    ASSERT_EQ(grid->lineCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(editorName(), u"STOKKODU"_s);
    EXPECT_EQ(grid->line(1).text(u"PARABIRIMI"_s), u"TL"_s) << "the new line's defaults";

    type(u"B2"_s);
    press(Qt::Key_Return);
    type(u"3"_s);
    press(Qt::Key_Return);
    ASSERT_EQ(entry->stores.size(), 2u);
    EXPECT_EQ(grid->lineCount(), 3);

    // An unknown code cancels the line being entered; Enter reports no cell of a line that is gone.
    type(u"YOK"_s);
    entry->entered.clear();
    press(Qt::Key_Return);
    EXPECT_EQ(grid->lineCount(), 2);
    EXPECT_TRUE(entry->entered.isEmpty());
    EXPECT_FALSE(grid->hasDirtyLine());
    EXPECT_EQ(entry->edited, (QStringList{u"0:STOKKODU"_s, u"0:MIKTAR"_s, u"1:STOKKODU"_s, u"1:MIKTAR"_s, u"2:STOKKODU"_s}));
}

TEST_F(LineGridTest, ARefusedStoreKeepsTheLineCurrentAndDirty)
{
    grid->setLines({stockLine(u"A1"_s, 1, 1), stockLine(u"B2"_s, 2, 2), stockLine(u"C3"_s, 3, 3)});
    grid->setFocus();
    grid->moveTo(1, u"MIKTAR"_s);
    ASSERT_EQ(editorName(), u"MIKTAR"_s);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    ASSERT_TRUE(grid->isDirty(1));
    EXPECT_EQ(entry->entered, QStringList{u"1:MIKTAR"_s});

    // Every way of leaving the line asks the screen first; its refusal keeps the cursor there.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Down", [] { press(Qt::Key_Down); }},
        {"Up", [] { press(Qt::Key_Up); }},
        {"PageDown", [] { press(Qt::Key_PageDown); }},
        {"click", [this] { clickRow(2); }},
        {"moveTo", [this] { grid->moveTo(0, u"STOKKODU"_s); }},
        {"Insert", [] { press(Qt::Key_Insert); }},
    };
    for (const auto& [name, leave] : ways) {
        entry->stores.clear();
        leave();
        EXPECT_EQ(entry->stores.size(), 1u) << name;
        EXPECT_EQ(grid->currentRow(), 1) << name;
        EXPECT_TRUE(grid->isDirty(1)) << name;
        EXPECT_EQ(grid->lineCount(), 3) << name;
    }
    EXPECT_EQ(entry->newLineCalls, 0);

    // Typing a key on a cell opens its editor with the key typed over the old value.
    grid->moveTo(1, u"MIKTAR"_s, false);
    ASSERT_EQ(grid->editor(), nullptr);
    type(u"7"_s);
    ASSERT_EQ(editorName(), u"MIKTAR"_s);
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid->editor())->text(), u"7"_s);
    press(Qt::Key_Down); // written, stored, moved
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_FALSE(grid->hasDirtyLine());
    EXPECT_EQ(grid->line(1).number(u"MIKTAR"_s), 7);
}

TEST_F(LineGridTest, EscDropsANewLineAndRevertsAStoredOne)
{
    grid->setLines({stockLine(u"A1"_s, 1, 1)});
    grid->setFocus();

    // In the editor: the typed text and the line's other unstored edits go.
    grid->moveTo(0, u"STOKKODU"_s);
    type(u"ZZ"_s);
    press(Qt::Key_Return);
    ASSERT_TRUE(grid->isDirty(0));
    EXPECT_EQ(grid->line(0).text(u"STOKADI"_s), u"ZZ ADI"_s);
    grid->moveTo(0, u"MIKTAR"_s);
    type(u"9"_s);
    press(Qt::Key_Escape);
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_FALSE(grid->isDirty(0));
    EXPECT_EQ(grid->line(0).text(u"STOKKODU"_s), u"A1"_s);
    EXPECT_EQ(grid->line(0).text(u"STOKADI"_s), u"A1 ADI"_s);
    EXPECT_EQ(grid->line(0).number(u"MIKTAR"_s), 1);

    // On the grid itself, and for a new line: it disappears.
    press(Qt::Key_Down);
    ASSERT_EQ(grid->lineCount(), 2);
    type(u"X"_s);
    press(Qt::Key_Return);
    ASSERT_TRUE(grid->isModified(1));
    press(Qt::Key_Escape);
    EXPECT_EQ(grid->lineCount(), 1);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(entry->stores.empty());
    EXPECT_TRUE(dialog.isVisible()) << "Esc that dropped a line does not close the window";
}

TEST_F(LineGridTest, DownOnTheLastLineStoresItThenAppendsANewOne)
{
    grid->setLines({stockLine(u"A1"_s, 1, 1)});
    grid->setFocus();
    grid->moveTo(0, u"MIKTAR"_s);
    type(u"4"_s);
    press(Qt::Key_Down); // from the editor: written, stored, then a new line
    ASSERT_EQ(entry->stores.size(), 1u);
    EXPECT_EQ(entry->stores[0].number(u"MIKTAR"_s), 4);
    ASSERT_EQ(grid->lineCount(), 2);
    EXPECT_TRUE(grid->isNew(1));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(editorName(), u"STOKKODU"_s) << "the first editable shown column (KAYITNO is hidden)";

    // A new line nobody typed into: Down keeps it, Up drops it without asking the screen.
    press(Qt::Key_Down);
    EXPECT_EQ(grid->lineCount(), 2);
    EXPECT_EQ(entry->newLineCalls, 1);
    press(Qt::Key_Up);
    EXPECT_EQ(grid->lineCount(), 1);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(entry->stores.size(), 1u);

    // The screen refuses a new line: nothing appended (Insert asks the same way).
    entry->refuseNewLine = true;
    press(Qt::Key_Insert);
    EXPECT_EQ(entry->newLineCalls, 2);
    EXPECT_EQ(grid->lineCount(), 1);
    entry->refuseNewLine = false;
    press(Qt::Key_Insert);
    EXPECT_EQ(grid->lineCount(), 2);
}

TEST_F(LineGridTest, ReadOnlyOpensNoEditorsAndNoNewLinesButMovesAndReports)
{
    QList<int> activated;
    QObject::connect(grid, &LineGrid::lineActivated, [&](int row) { activated << row; });
    grid->setLines({stockLine(u"A1"_s, 1, 1), stockLine(u"B2"_s, 2, 2), stockLine(u"C3"_s, 3, 3)});
    grid->setFocus();

    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        grid->setReadOnly(readOnly);
        EXPECT_EQ(grid->isReadOnly(), readOnly);
        grid->moveTo(0, u"STOKKODU"_s, false);
        // A double click reports the line and opens no editor; neither does F2.
        activated.clear();
        QTableView* v = grid->view();
        const QPoint at = v->visualRect(v->model()->index(1, 1)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at); // a double click as the mouse makes it
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(activated, QList<int>{1});
        press(Qt::Key_F2);
        EXPECT_EQ(grid->editor(), nullptr);
        EXPECT_EQ(grid->currentRow(), 1);
        press(Qt::Key_Down);
        EXPECT_EQ(grid->currentRow(), 2);
    }
    // Read-only from here on.
    type(u"Q"_s);
    EXPECT_EQ(grid->editor(), nullptr);
    grid->moveTo(0, u"MIKTAR"_s, true);
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(grid->currentRow(), 0);
    grid->moveTo(2, u"MIKTAR"_s, true);
    press(Qt::Key_Down);
    press(Qt::Key_Insert);
    EXPECT_EQ(grid->lineCount(), 3);
    EXPECT_EQ(entry->newLineCalls, 0);
    EXPECT_FALSE(grid->hasDirtyLine());

    // Selecting several lines ("Secileneri Sil") still works.
    clickRow(0);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->view()->visualRect(grid->view()->model()->index(2, 1)).center());
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 1, 2}));
}

TEST_F(LineGridTest, TypedValuesAreReadTheTurkishWayAndShownByTheirMasks)
{
    grid->setLines({stockLine(u"A1"_s, 1, 1)});
    grid->setFocus();
    struct Case {
        const char* column;
        QString typed;
        QVariant stored; // invalid: refused, the editor stays open and nothing is written
        QString shown;
    };
    const QDateTime march5 = QDate(2024, 3, 5).startOfDay();
    const std::vector<Case> cases = {
        {"TUTAR", u"1.234,56"_s, 1234.56, u"1.234,56"_s},
        // A number cell takes digits, one decimal comma and a sign only, as they are typed.
        {"TUTAR", u"1234.56"_s, 123456.0, u"123.456,00"_s},
        {"MIKTAR", u"12"_s, 12.0, u"12,00"_s},
        {"MIKTAR", u"-3,5"_s, -3.5, u"-3,50"_s},
        {"MIKTAR", u""_s, QVariant(QMetaType::fromType<double>()), u""_s},
        {"TUTAR", u"12a"_s, 12.0, u"12,00"_s},
        {"TUTAR", u"1,2,3"_s, 1.23, u"1,23"_s},
        {"TUTAR", u"-"_s, {}, {}},
        {"VADETARIHI", u"05.03.2024"_s, march5, u"05.03.2024"_s},
        {"VADETARIHI", u"5.3.2024"_s, march5, u"05.03.2024"_s},
        {"VADETARIHI", u"31.02.2024"_s, {}, {}},
        {"STOKKODU", u" ab  cd "_s, u" ab  cd "_s, u" ab  cd "_s},
    };
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        SCOPED_TRACE((column + u" typed '"_s + c.typed + u"'"_s).toStdString());
        grid->revertLine(0);
        const QVariant before = grid->line(0).value(column);
        grid->moveTo(0, column);
        ASSERT_EQ(editorName(), column);
        qobject_cast<QLineEdit*>(grid->editor())->selectAll();
        if (c.typed.isEmpty())
            press(Qt::Key_Delete);
        else
            type(c.typed);
        press(Qt::Key_Return);
        const int col = static_cast<int>(std::find_if(grid->columns().begin(), grid->columns().end(),
                                                      [&](const LineColumn& l) { return l.column == column; })
                                         - grid->columns().begin());
        if (!c.stored.isValid()) {
            EXPECT_EQ(editorName(), column) << "the editor stays open";
            EXPECT_EQ(grid->line(0).value(column), before);
            EXPECT_FALSE(grid->isDirty(0));
            press(Qt::Key_Escape);
            continue;
        }
        EXPECT_EQ(grid->editor(), nullptr);
        const QVariant v = grid->line(0).value(column);
        if (c.stored.isNull())
            EXPECT_TRUE(v.isNull());
        else
            EXPECT_EQ(v, c.stored);
        EXPECT_EQ(grid->view()->model()->index(0, col).data().toString(), c.shown);
    }

    // A choice is made in its drop-down by typing its first letter.
    grid->revertLine(0);
    grid->moveTo(0, u"PARABIRIMI"_s, false);
    type(u"U"_s);
    ASSERT_TRUE(qobject_cast<QComboBox*>(grid->editor()));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->line(0).text(u"PARABIRIMI"_s), u"USD"_s);

    // An editor left as it opened writes nothing: no rounding by the mask, no dirty line.
    RowValues precise = stockLine(u"A1"_s, 1, 1);
    precise.set(u"TUTAR"_s, 1.23456);
    grid->setLines({precise});
    grid->moveTo(0, u"TUTAR"_s);
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid->editor())->text(), u"1,23456"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(grid->line(0).number(u"TUTAR"_s), 1.23456);
    EXPECT_FALSE(grid->isDirty(0));

    // Masks, captions and columns change at run time; colours follow the screen's rule.
    const QModelIndex price = grid->view()->model()->index(0, 4);
    EXPECT_EQ(price.data().toString(), u"1,23"_s);
    grid->setColumnFormat(u"TUTAR"_s, u"#,###.0000"_s);
    EXPECT_EQ(price.data().toString(), u"1,2346"_s);
    grid->setColumnCaption(u"TUTAR"_s, u"Birim Fiyat"_s);
    EXPECT_EQ(grid->view()->model()->headerData(4, Qt::Horizontal).toString(), u"Birim Fiyat"_s);
    grid->setColumnVisible(u"TUTAR"_s, false);
    EXPECT_TRUE(grid->view()->isColumnHidden(4));
    grid->setCellColour([](const RowValues& line, const QString& column) -> std::optional<QColor> {
        if (column == u"MIKTAR"_s && line.text(u"MIKTAR"_s).isEmpty())
            return QColor(Qt::red);
        return std::nullopt;
    });
    const QModelIndex quantity = grid->view()->model()->index(0, 3);
    EXPECT_FALSE(quantity.data(Qt::BackgroundRole).isValid());
    RowValues empty = grid->line(0);
    empty.set(u"MIKTAR"_s, QVariant());
    grid->setLine(0, empty);
    EXPECT_EQ(quantity.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_F(LineGridTest, LeavingTheGridForAFieldStoresTheLineADialogDoesNot)
{
    grid->setLines({stockLine(u"A1"_s, 1, 1)});
    grid->setFocus();
    grid->moveTo(0, u"MIKTAR"_s);
    type(u"5"_s);

    // A look-up opened over the window: the line stays as typed, nothing stored.
    {
        QDialog lookup(&dialog);
        lookup.setModal(true);
        auto* search = new QLineEdit(&lookup);
        (new QVBoxLayout(&lookup))->addWidget(search);
        ASSERT_TRUE(activate(&lookup));
        search->setFocus();
        EXPECT_TRUE(entry->stores.empty());
        lookup.close();
    }
    ASSERT_TRUE(activate(&dialog));
    EXPECT_TRUE(entry->stores.empty());
    EXPECT_EQ(grid->line(0).number(u"MIKTAR"_s), 5);
    EXPECT_TRUE(grid->isDirty(0));

    // A refused store on the way out brings the focus back to the line.
    entry->refuseStore = true;
    dialog.header->setFocus();
    ASSERT_EQ(entry->stores.size(), 1u);
    EXPECT_TRUE(grid->isDirty(0));
    EXPECT_EQ(QApplication::focusWidget(), grid->view());

    // Tab out of an editor writes it and stores the line.
    entry->refuseStore = false;
    grid->moveTo(0, u"MIKTAR"_s);
    type(u"6"_s);
    press(Qt::Key_Tab);
    ASSERT_EQ(entry->stores.size(), 2u);
    EXPECT_EQ(entry->stores[1].number(u"MIKTAR"_s), 6);
    EXPECT_FALSE(grid->hasDirtyLine());
    EXPECT_EQ(QApplication::focusWidget(), dialog.after);

    // A new line nobody typed into is dropped when the focus leaves.
    grid->setFocus();
    press(Qt::Key_Insert);
    ASSERT_EQ(grid->lineCount(), 2);
    dialog.header->setFocus();
    EXPECT_EQ(grid->lineCount(), 1);
    EXPECT_EQ(entry->stores.size(), 2u);
}

namespace {

class GridScreen : public ModuleScreen {
public:
    explicit GridScreen(Session& session)
        : ModuleScreen(session, ScreenInfo{u"Fatura"_s, {}, {}, {}, {}})
    {
        header = new QLineEdit(this);
        header->setObjectName(u"header"_s);
        grid = new LineGrid(this);
        after = new QLineEdit(this);
        after->setObjectName(u"after"_s);
        body()->addWidget(header);
        body()->addWidget(grid);
        body()->addWidget(after);
        entry = std::make_unique<Entry>(*grid);
        addCommand(u"Kaydet"_s, Qt::Key_F5).run([this] {
            grid->commitEditor();
            savedQuantity = grid->line(grid->currentRow()).value(u"MIKTAR"_s);
        });
        addCommand(u"Stok Ara"_s, Qt::Key_F10).run([this] { ++searches; });
    }

    QLineEdit* header;
    LineGrid* grid;
    QLineEdit* after;
    std::unique_ptr<Entry> entry;
    QVariant savedQuantity;
    int searches = 0;
};

class LineGridScreen : public ScreenTest {};

} // namespace

TEST_F(LineGridScreen, EnterStaysInTheGridAndFunctionKeysReachTheScreen)
{
    GridScreen screen(session());
    screen.grid->setLines({stockLine(u"A1"_s, 1, 1)});
    ASSERT_TRUE(activate(&screen));

    // Enter on a normal field still moves on; on the grid it is reported and the focus stays.
    screen.header->setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), screen.grid->view());
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.grid->view());
    EXPECT_EQ(screen.entry->entered, QStringList{u"0:STOKKODU"_s});

    // In a cell editor: written and reported, the focus still in the grid.
    screen.grid->moveTo(0, u"MIKTAR"_s);
    type(u"8"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(screen.grid->line(0).number(u"MIKTAR"_s), 8);
    EXPECT_EQ(screen.entry->entered.last(), u"0:MIKTAR"_s);
    EXPECT_EQ(QApplication::focusWidget(), screen.grid->view());

    // A function key reaches the window's command while an editor is open; the command
    // writes the editor before it reads the line.
    screen.grid->moveTo(0, u"MIKTAR"_s);
    type(u"12"_s);
    ASSERT_EQ(QApplication::focusWidget(), screen.grid->editor());
    press(Qt::Key_F5);
    EXPECT_EQ(screen.savedQuantity.toDouble(), 12);
    screen.grid->moveTo(0, u"STOKKODU"_s);
    press(Qt::Key_F10);
    EXPECT_EQ(screen.searches, 1);
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();

    // The screen's lock makes the grid read-only; unlocking gives the editors back.
    screen.grid->commitEditor();
    screen.grid->storeCurrentLine();
    screen.lockScreen();
    EXPECT_TRUE(screen.grid->isReadOnly());
    screen.grid->moveTo(0, u"MIKTAR"_s);
    EXPECT_EQ(screen.grid->editor(), nullptr);
    screen.unlockScreen();
    EXPECT_FALSE(screen.grid->isReadOnly());
    screen.grid->moveTo(0, u"MIKTAR"_s);
    EXPECT_NE(screen.grid->editor(), nullptr);
}
