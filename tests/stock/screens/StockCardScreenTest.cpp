/*
 * Drives the stock card screen through keys, its actions and scripted message boxes, then checks
 * the screen and the STOK and STOKHAREKETI tables. Each test seeds cards and movements with the
 * fixture helpers and opens the screen through the screen opener with open(). Message boxes are
 * answered in advance through boxes(), which also records their texts for the checks. Keys F2, F3,
 * F4, F5, F10, Ctrl+Del and Ctrl+K drive the screen's commands, and type() fills editors without
 * going through key events. Rights and form parameters are written to the database before open()
 * is called.
 */
#include "StockFixtures.h"

#include "app/AllScreens.h"
#include "stock/screens/Open.h"
#include "ui/ScreenOpener.h"
#include "stock/StockCard.h"
#include "stock/screens/Tfrm_stokadi_arama.h"
#include "stock/screens/Tfrm_stok_girisi.h"
#include "support/ScriptedMessages.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace prg;
using namespace prg::stock;
using namespace prg::test;

namespace {

class StockCardScreenTest : public ScreenTest {
protected:
    // Builds the screen the way the program does. The opener's registry is emptied and refilled so
    // each test starts from the same set of screens, then an OpenStockCard request with the
    // optional card code is turned into a dialog. The dialog moves from the QDialog owner to a
    // Tfrm_stok_girisi owner, and release() comes before the new unique_ptr so only one of them
    // deletes it. The window is shown and made active so that QTest key clicks sent to it are
    // delivered.
    std::unique_ptr<Tfrm_stok_girisi> open(const QString& item = {})
    {
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
        std::unique_ptr<QDialog> d = ui::ScreenOpener::instance().create(session(), nullptr, OpenStockCard{item});
        auto* card = dynamic_cast<Tfrm_stok_girisi*>(d.get());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void.
        EXPECT_TRUE(card);
        d.release();
        std::unique_ptr<Tfrm_stok_girisi> screen(card);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        return screen;
    }

    // A combo box gets the text as its edit text. A line edit is focused, emptied and given the
    // text by insert(), which takes the Turkish letters used below. Any other editor fails the
    // calling test, with the column name in the message.
    static void type(Tfrm_stok_girisi& s, const QString& column, const QString& text)
    {
        QWidget* e = s.editor(column);
        if (auto* combo = qobject_cast<QComboBox*>(e)) {
            combo->setEditText(text);
            return;
        }
        auto* line = qobject_cast<QLineEdit*>(e);
        ASSERT_TRUE(line) << column.toStdString();
        line->setFocus();
        line->clear();
        line->insert(text); // as typed (keyClicks takes ASCII letters only)
    }

    // Reads the stored card of company SISTEM by code; at(0) needs that row to exist.
    db::Row stored(const QString& code)
    {
        return db().read(QStringLiteral("select * from STOK where SIRKETKODU = 'SISTEM' and STOKNO = ?"), {code}).at(0);
    }
};

} // namespace

// Covers the locked state on open, the save checks of a new card, a change, a cancel and the name
// search, in that order on one screen. Each step relies on the data the step before left.
TEST_F(StockCardScreenTest, ACardIsCreatedSavedChangedAndFoundByName)
{
    auto screen = open();
    Tfrm_stok_girisi& s = *screen;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Stok              P R G             ŞİRKET : SISTEM"));
    EXPECT_EQ(s.stateLabel()->text(), QStringLiteral("KAYIT KİLİTLİ"));

    QTest::keyClick(&s, Qt::Key_F2); // "Yeni"
    ASSERT_TRUE(s.isEditing());
    EXPECT_TRUE(s.autoCodeBox()->isVisible());
    // The checks of a new card, in order, each stopping the save.
    QTest::keyClick(&s, Qt::Key_F5);
    EXPECT_EQ(boxes().last(), QStringLiteral("Stok Kodu Boş Olamaz.Lütfen Stok Kodu Giriniz"));
    type(s, QStringLiteral("STOKNO"), QStringLiteral("CAY-1"));
    QTest::keyClick(&s, Qt::Key_F5);
    EXPECT_EQ(boxes().last(), QStringLiteral("Malzeme Adı Boş Olamaz.Lütfen Malzeme Adı Giriniz"));
    EXPECT_TRUE(s.editor(QStringLiteral("MALZEMEADI"))->hasFocus());
    type(s, QStringLiteral("MALZEMEADI"), QStringLiteral("ÇAY 1 KG"));
    type(s, QStringLiteral("BIRIM"), QStringLiteral("Kg"));
    type(s, QStringLiteral("BIRIMCARPANI"), QStringLiteral("1"));
    type(s, QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
    type(s, QStringLiteral("SATISFIYATI1"), QStringLiteral("125,50"));
    type(s, QStringLiteral("STOKACILISMIKTARI"), QStringLiteral("12"));
    // Leaving the opening quantity copies it into the remaining quantity, so 12 typed gives
    // KALANSTOKMIKTARI 12 before any save.
    QTest::keyClick(s.editor(QStringLiteral("STOKACILISMIKTARI")), Qt::Key_Tab);
    EXPECT_EQ(s.cardValues().number(QStringLiteral("KALANSTOKMIKTARI")), 12);
    // Emptied so the check after the save sees only messages this save raises; if one appears, the
    // last is printed.
    boxes().clear();
    QTest::keyClick(&s, Qt::Key_F5); // "Kaydet"
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
    EXPECT_FALSE(s.isEditing());
    const db::Row saved = stored(QStringLiteral("CAY-1"));
    // The price typed with a decimal comma, "125,50", is stored as 125.5, and a price never typed
    // is stored as 0.
    EXPECT_EQ(saved.number(u"SATISFIYATI1"), 125.5);
    EXPECT_EQ(saved.number(u"KALANSTOKMIKTARI"), 12);
    EXPECT_EQ(saved.number(u"SATISFIYATI5"), 0);
    // The footer shows the card count and the in, out and remaining figures with decimal commas.
    // With no movements yet, the remaining 12,00 equals the opening quantity.
    EXPECT_EQ(s.cardList()->rowCount(), 1);
    EXPECT_EQ(s.cardList()->footerText(),
              QStringLiteral("Kayıt Sayısı : 1    GIREN : 0,00    CIKAN : 0,00    KALAN : 12,00"));

    // "Değiştir": the code stays as it is, the name changes, the second press saves.
    QTest::keyClick(&s, Qt::Key_F4);
    // F4 works as a toggle: the first press unlocks with the code read-only and "Yeni" disabled,
    // and the next press saves the changed name.
    ASSERT_TRUE(s.isEditing());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(s.editor(QStringLiteral("STOKNO")))->isReadOnly());
    EXPECT_FALSE(s.action(QStringLiteral("Yeni"))->isEnabled());
    type(s, QStringLiteral("MALZEMEADI"), QStringLiteral("ÇAY 5 KG"));
    QTest::keyClick(&s, Qt::Key_F4);
    EXPECT_FALSE(s.isEditing());
    EXPECT_EQ(stored(QStringLiteral("CAY-1")).text(u"MALZEMEADI"), QStringLiteral("ÇAY 5 KG"));

    // A second card, then F10 finds the first one by its name.
    addCard(db(), kCompany, QStringLiteral("KAHVE"), QStringLiteral("KAHVE 250 GR"));
    // KAHVE goes straight into the database. A new card coded B is then started and dropped with
    // F3, which must leave no STOK row for it.
    QTest::keyClick(&s, Qt::Key_F2);
    type(s, QStringLiteral("STOKNO"), QStringLiteral("B"));
    QTest::keyClick(&s, Qt::Key_F3); // "İptal"
    EXPECT_FALSE(s.isEditing());
    EXPECT_EQ(count(QStringLiteral("STOK"), QStringLiteral("STOKNO = 'B'")), 0);
    // Refreshed so the card added outside the screen appears; last() then lands on KAHVE, so the
    // F10 search has to move the screen away from it.
    s.cardList()->refresh();
    s.last();
    EXPECT_EQ(s.currentCard()->text(u"STOKNO"), QStringLiteral("KAHVE"));
    // F10 opens a modal search dialog that blocks inside its own event loop, so the answer is
    // queued first on a zero timer that fires within that loop. The lower-case "çay" matches the
    // stored "ÇAY 5 KG", and the yes button closes the dialog on that card.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<Tfrm_stokadi_arama*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->searchBox()->setText(QStringLiteral("çay"));
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    });
    QTest::keyClick(&s, Qt::Key_F10);
    // Both the current card and the name editor follow the found row.
    EXPECT_EQ(s.currentCard()->text(u"STOKNO"), QStringLiteral("CAY-1"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(s.editor(QStringLiteral("MALZEMEADI")))->text(), QStringLiteral("ÇAY 5 KG"));
}

TEST_F(StockCardScreenTest, TheCodeIsProposedAndTheAutomaticCodeIsTheKey)
{
    for (const char* code : {"AB1", "XAB2", "AB3", "ZZAB"})
        addCard(db(), kCompany, QString::fromLatin1(code));
    auto screen = open();
    Tfrm_stok_girisi& s = *screen;
    QTest::keyClick(&s, Qt::Key_F2);
    type(s, QStringLiteral("STOKNO"), QStringLiteral("AB"));
    // Ctrl+A in the code editor proposes a code from the typed prefix; with these four cards and
    // the prefix AB, the proposal is AB5.
    QTest::keyClick(s.editor(QStringLiteral("STOKNO")), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(s.cardValues().text(QStringLiteral("STOKNO")), QStringLiteral("AB5"));
    // Checking the automatic code box replaces the code with the card's KAYIT_NO as a number. The
    // box hides again once the entry is cancelled.
    s.autoCodeBox()->setChecked(true);
    EXPECT_EQ(s.cardValues().text(QStringLiteral("STOKNO")), QString::number(s.cardValues().value(QStringLiteral("KAYIT_NO")).toLongLong()));
    QTest::keyClick(&s, Qt::Key_F3);
    EXPECT_FALSE(s.autoCodeBox()->isVisible());
}

// Sets up an issue of 4 against a receipt of 10. Deleting from the issue grid is refused until the
// manager code has been entered through the action's text prompt, which boxes() answers.
TEST_F(StockCardScreenTest, AMovementRowIsDeletedOnlyAfterTheManagerCode)
{
    addCard(db(), kCompany, QStringLiteral("M1"));
    addMovement(db(), kCompany, QStringLiteral("M1"), kReceipt, 10);
    addMovement(db(), kCompany, QStringLiteral("M1"), kIssue, 4);
    auto screen = open(QStringLiteral("M1"));
    Tfrm_stok_girisi& s = *screen;
    ASSERT_EQ(s.receiptGrid()->rowCount(), 1);
    ASSERT_EQ(s.issueGrid()->rowCount(), 1);
    s.issueGrid()->setCurrentIndex(0);
    // The delete command is the first action attached to the issue grid's view. The same QAction
    // is triggered again once the code is accepted.
    QAction* remove = s.issueGrid()->view()->actions().value(0);
    ASSERT_EQ(remove->text(), QStringLiteral("Sil"));
    remove->trigger();
    EXPECT_EQ(boxes().last(), texts::kNotAuthorised);
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI")), 2);

    // A wrong answer raises its own message and leaves managerCodeEntered() false; the answer
    // after it is accepted.
    boxes().answerText(QStringLiteral("YANLIS"));
    s.action(QStringLiteral("Yönetici Kodu"))->trigger();
    EXPECT_EQ(boxes().last(), QStringLiteral("Yönetici Kodunu Yanlış Girdiniz"));
    EXPECT_FALSE(s.managerCodeEntered());
    boxes().answerText(QStringLiteral("MLP140627"));
    s.action(QStringLiteral("Yönetici Kodu"))->trigger();
    ASSERT_TRUE(s.managerCodeEntered());
    s.issueGrid()->setCurrentIndex(0);
    remove->trigger();
    EXPECT_EQ(boxes().last(), QStringLiteral("Stok Çıkış Detayı Silindi.Kalan  Stok Sonraki Yeni Bir İşlemde Güncellenecektir."));
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI")), 1);
    // After the delete, the stored remaining quantity is 10, the receipt alone, and the issue grid
    // is empty.
    EXPECT_EQ(stored(QStringLiteral("M1")).number(u"KALANSTOKMIKTARI"), 10);
    EXPECT_EQ(s.issueGrid()->rowCount(), 0);
}

// Ctrl+Del asks first. On a card with movements, a yes brings a refusal right after the question;
// on an idle card, a no deletes nothing and a yes deletes it from both the table and the list.
TEST_F(StockCardScreenTest, ACardIsDeletedAfterTheQuestionOnlyWithoutMovements)
{
    addCard(db(), kCompany, QStringLiteral("USED"));
    addCard(db(), kCompany, QStringLiteral("IDLE"));
    addMovement(db(), kCompany, QStringLiteral("USED"), kReceipt, 1);
    auto screen = open(QStringLiteral("USED"));
    Tfrm_stok_girisi& s = *screen;
    boxes().answerYes();
    QTest::keyClick(&s, Qt::Key_Delete, Qt::ControlModifier);
    // Both texts, in order: the question, then the refusal.
    EXPECT_EQ(boxes().texts(), (QStringList{kDeleteCardQuestion, kCardHasMovements}));
    s.next();
    ASSERT_EQ(s.currentCard()->text(u"STOKNO"), QStringLiteral("IDLE"));
    boxes().answerNo();
    QTest::keyClick(&s, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("STOK")), 2);
    boxes().answerYes();
    QTest::keyClick(&s, Qt::Key_Delete, Qt::ControlModifier);
    // Only IDLE is gone: USED stays for SISTEM, and the list shows one row.
    EXPECT_EQ(count(QStringLiteral("STOK"), QStringLiteral("SIRKETKODU = 'SISTEM'")), 1);
    EXPECT_EQ(s.cardList()->rowCount(), 1);
    // Screens that come with later parts of the program stay disabled until they exist.
    EXPECT_FALSE(s.action(QStringLiteral("Seri No"))->isEnabled());
    EXPECT_FALSE(s.action(QStringLiteral("Stok Raporları"))->isEnabled());
}

// On a company with no cards, neither opening nor F2 raises a message. Each check prints every
// recorded text, joined by '|', when it fails.
TEST_F(StockCardScreenTest, OnACompanyWithoutCardsANewCardIsTypedAndSavedWithoutAnyOtherMessage)
{
    auto screen = open();
    Tfrm_stok_girisi& s = *screen;
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();
    QTest::keyClick(&s, Qt::Key_F2); // "Yeni Stok Kart  F2"
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();
    ASSERT_TRUE(s.isEditing());
    // A new card has no movements: the grids are empty and nothing was asked for them.
    EXPECT_EQ(s.receiptGrid()->rowCount(), 0);
    // An empty currentSql means no query was set for the grid at all, not just that one returned
    // no rows. After the save, the grid has a query but still no rows.
    EXPECT_TRUE(s.receiptGrid()->model()->currentSql().isEmpty());
    EXPECT_TRUE(s.issueGrid()->model()->currentSql().isEmpty());
    // The focus is on "Stok Kodu": what the user types first is the code.
    ASSERT_EQ(QApplication::focusWidget(), s.editor(QStringLiteral("STOKNO")));
    // The keys go to whatever widget holds the focus; keyClicks works here because SEKER is plain
    // ASCII.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SEKER"));
    EXPECT_EQ(s.cardValues().text(QStringLiteral("STOKNO")), QStringLiteral("SEKER"));
    type(s, QStringLiteral("MALZEMEADI"), QStringLiteral("TOZ ŞEKER"));
    type(s, QStringLiteral("BIRIM"), QStringLiteral("Kg"));
    type(s, QStringLiteral("BIRIMCARPANI"), QStringLiteral("1"));
    type(s, QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
    QTest::keyClick(&s, Qt::Key_F5);
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();
    EXPECT_FALSE(s.isEditing());
    EXPECT_EQ(stored(QStringLiteral("SEKER")).text(u"MALZEMEADI"), QStringLiteral("TOZ ŞEKER"));
    ASSERT_TRUE(s.currentCard());
    EXPECT_EQ(s.currentCard()->text(u"STOKNO"), QStringLiteral("SEKER"));
    EXPECT_EQ(s.receiptGrid()->rowCount(), 0);
    EXPECT_FALSE(s.receiptGrid()->model()->currentSql().isEmpty());
}

TEST_F(StockCardScreenTest, EnterPassesOverTheFieldsThatTakeNoTyping)
{
    auto screen = open();
    Tfrm_stok_girisi& s = *screen;
    QTest::keyClick(&s, Qt::Key_F2);
    // After the unit multiplier come the three stored totals; Enter goes on to the opening quantity.
    s.editor(QStringLiteral("BIRIMCARPANI"))->setFocus();
    // Enter is sent to the focused widget, as a user's key would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.editor(QStringLiteral("STOKACILISMIKTARI")));
    // While locked, Enter still walks the fields one by one.
    QTest::keyClick(&s, Qt::Key_F3);
    s.editor(QStringLiteral("BIRIMCARPANI"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.editor(QStringLiteral("TOPLAMGIRISMIKTARI")));
}

// Setting KAYIT to 'H' on the stok module's user rows takes away the save right but leaves the
// change right that F4 needs to unlock.
TEST_F(StockCardScreenTest, F4AndClosingSaveOnlyWithTheSaveRight)
{
    addCard(db(), kCompany, QStringLiteral("K1"), QStringLiteral("ESKİ AD"));
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("update KULLANICILAR set KAYIT = 'H' where MODULADI = 'stok'"));
        uow.commit();
    }
    auto screen = open(QStringLiteral("K1"));
    Tfrm_stok_girisi& s = *screen;
    QTest::keyClick(&s, Qt::Key_F4); // the change right is there: the card unlocks
    ASSERT_TRUE(s.isEditing());
    type(s, QStringLiteral("MALZEMEADI"), QStringLiteral("YENİ AD"));
    QTest::keyClick(&s, Qt::Key_F4);
    // Exactly one message, the refusal, and the card stays unlocked with the typed name.
    EXPECT_EQ(boxes().texts(), QStringList{texts::kNotAuthorised});
    EXPECT_TRUE(s.isEditing());
    QTest::keyClick(&s, Qt::Key_K, Qt::ControlModifier); // "Kapat" saves first: refused, the screen stays
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(stored(QStringLiteral("K1")).text(u"MALZEMEADI"), QStringLiteral("ESKİ AD"));
    // After F3 drops the change, Ctrl+K has nothing to save and closes the screen; the stored name
    // is still the old one.
    QTest::keyClick(&s, Qt::Key_F3);
    QTest::keyClick(&s, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(stored(QStringLiteral("K1")).text(u"MALZEMEADI"), QStringLiteral("ESKİ AD"));
}

TEST_F(StockCardScreenTest, TheWarehouseGridShowsTheShownCardWhenItsTabComesToFront)
{
    {
        db::UnitOfWork uow(db());
        // Twenty-one form parameter rows for form stok get fresh keys from the
        // AUTOINCFORMPARAMETRELERI counter; only the 21st holds E, and the rest hold NULL.
        for (int i = 1; i <= 21; ++i) // parameter 21 "E": the warehouse grid is shown
            uow.execute(QStringLiteral("insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI) "
                                       "values (?, 'stok', 'SISTEM', ?)"),
                        {uow.nextKey(QStringLiteral("AUTOINCFORMPARAMETRELERI")), i == 21 ? QVariant(QStringLiteral("E")) : QVariant()});
        uow.commit();
    }
    addCard(db(), kCompany, QStringLiteral("W1"));
    addCard(db(), kCompany, QStringLiteral("W2"));
    // W1 takes 10 in and 4 out in warehouse ANA; W2 takes 7 in warehouse YAN.
    addMovement(db(), kCompany, QStringLiteral("W1"), kReceipt, 10, [] {
        RowValues r;
        r.set(QStringLiteral("DEPOKODU"), QStringLiteral("ANA"));
        return r;
    }());
    addMovement(db(), kCompany, QStringLiteral("W1"), kIssue, 4, [] {
        RowValues r;
        r.set(QStringLiteral("DEPOKODU"), QStringLiteral("ANA"));
        return r;
    }());
    addMovement(db(), kCompany, QStringLiteral("W2"), kReceipt, 7, [] {
        RowValues r;
        r.set(QStringLiteral("DEPOKODU"), QStringLiteral("YAN"));
        return r;
    }());
    auto screen = open(QStringLiteral("W1"));
    Tfrm_stok_girisi& s = *screen;
    ui::DataGrid* warehouses = s.warehouseGrid();
    EXPECT_EQ(warehouses->rowCount(), 0) << "read only when its tab is in front";
    // Bringing tab 1 to the front loads the grid: W1 has only ANA, with KALAN 10 - 4 = 6.
    s.tabs()->setCurrentIndex(1);
    ASSERT_TRUE(warehouses->isVisible());
    ASSERT_EQ(warehouses->rowCount(), 1);
    EXPECT_EQ(warehouses->model()->row(0).text(u"DEPO"), QStringLiteral("ANA"));
    EXPECT_EQ(warehouses->model()->row(0).number(u"KALAN"), 6);
    // With the tab still in front, moving to W2 reloads the grid for W2's only warehouse, YAN, and
    // raises no message.
    s.next();
    ASSERT_EQ(s.currentCard()->text(u"STOKNO"), QStringLiteral("W2"));
    ASSERT_EQ(warehouses->rowCount(), 1);
    EXPECT_EQ(warehouses->model()->row(0).text(u"DEPO"), QStringLiteral("YAN"));
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();
}
