// The screen kit offscreen: a composed module screen (TestCashScreen) locks and unlocks,
// moves the focus on Enter, guards its commands, closes through "Değiştir", hands the quick
// menu's choice to the launcher and fills its drop-downs from the pick lists.
#include "TestCashScreen.h"

#include "support/ScriptedMessages.h"
#include "ui/EnterMovesFocus.h"
#include "ui/FlowLayout.h"
#include "ui/ScreenLock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace prg;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

// Fixture for the module-screen tests. It uses ScreenTest's session(), db(), boxes(), folder(),
// opener() and count(), and adds helpers that seed KASA rows, bring a window to the front and
// withdraw a permission.
class Kit : public ScreenTest {
protected:
    // Inserts one KASA row in its own unit of work and commits it before returning, so a screen
    // created afterwards can load it. The key is drawn through nextKey on AUTOINCKASA rather than
    // fixed, and the date is stored as the start of that day.
    void addCashRow(const QString& turu, double amount, const QDate& date = QDate::currentDate(), const QString& company = kCompany)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, ISLEMTURU, TUTAR, ISLEMTARIHI, CARIUNVAN) values (?, ?, ?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCKASA"_s), company, turu, amount, date.startOfDay(), u"ALİ VELİ"_s});
        uow.commit();
    }

    // Keyboard checks need an active window, because key clicks go to its focused widget. Returns
    // false when the window never became active, so callers ASSERT on it and stop early instead of
    // sending keys nowhere.
    static bool activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }

    // Sets the given permission column to 'H' on the KULLANICILAR rows of the kasa module. The
    // column name is spliced into the SQL text, so pass only a column name. The test that uses it
    // builds a new screen after calling it.
    void restrict(const QString& column)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update KULLANICILAR set %1 = 'H' where MODULADI = 'kasa'"_s.arg(column));
        uow.commit();
    }
};

} // namespace

// Checks that the suffix is appended after the composed title. A new screen starts locked ("KAYIT
// KİLİTLİ", flag "hayır"), and unlocking switches both texts and gives the state label a style
// sheet.
TEST_F(Kit, CaptionStateLabelAndFlag)
{
    TestCashScreen screen(session());
    EXPECT_EQ(screen.windowTitle(), u"Kasa              P R G             ŞİRKET : SISTEM"_s);
    screen.setCaptionSuffix(u"         Carı Ünvan :ALİ"_s);
    EXPECT_EQ(screen.windowTitle(), u"Kasa              P R G             ŞİRKET : SISTEM         Carı Ünvan :ALİ"_s);
    EXPECT_TRUE(screen.isModal());
    EXPECT_EQ(screen.stateLabel()->text(), u"KAYIT KİLİTLİ"_s);
    EXPECT_EQ(screen.editFlag(), u"hayır"_s);
    screen.unlockScreen();
    EXPECT_EQ(screen.stateLabel()->text(), u"KAYIT DÜZENLE"_s);
    EXPECT_EQ(screen.editFlag(), u"evet"_s);
    EXPECT_NE(screen.stateLabel()->styleSheet(), QString());
    EXPECT_TRUE(boxes().empty());
}

// Checks that locking and unlocking reach every editor of the composed form, and the actions,
// menus and buttons, not just the screen widget.
TEST_F(Kit, LockAndUnlockWalkTheComposedScreen)
{
    TestCashScreen screen(session());
    auto* form = screen.form;
    const auto writable = [&](const char* column) { return ui::isInputWritable(form->editor(QString::fromLatin1(column))); };

    for (const char* column : {"KAYITNO", "KASAKODU", "KASAADI", "CARIKOD", "ISLEMTARIHI", "ISLEMTURU", "TUTAR", "DOVIZKURU",
                               "ACIKLAMA", "OZELKOD1", "KARSIHESAP", "EVRAKTURU"})
        EXPECT_FALSE(writable(column)) << column << " while locked";
    // Controls that only choose what to look at stay usable.
    EXPECT_TRUE(screen.presets->isEnabled());
    EXPECT_TRUE(screen.quickMenu()->isEnabled());
    EXPECT_TRUE(screen.grid->view()->isEnabled());
    EXPECT_TRUE(ui::isInputWritable(screen.grid->filterEdit(u"ACIKLAMA"_s)));
    EXPECT_TRUE(screen.action(u"Yeni"_s)->isEnabled());
    EXPECT_TRUE(screen.action(u"Sil"_s)->isEnabled());
    EXPECT_TRUE(screen.menuAt({u"Kasa"_s, u"İşlemler"_s})->menuAction()->isEnabled());
    EXPECT_TRUE(screen.command(u"Yeni"_s)->pushButton()->isEnabled());

    // Unlocking makes ten of the twelve columns writable; KAYITNO and CARIKOD stay read-only
    // because their fields are declared so, which unlocking does not override.
    screen.unlockScreen();
    for (const char* column : {"KASAKODU", "KASAADI", "ISLEMTARIHI", "ISLEMTURU", "TUTAR", "DOVIZKURU", "ACIKLAMA", "OZELKOD1",
                               "KARSIHESAP", "EVRAKTURU"})
        EXPECT_TRUE(writable(column)) << column << " while editing";
    EXPECT_FALSE(writable("KAYITNO")) << "declared read-only";
    EXPECT_FALSE(writable("CARIKOD")) << "declared read-only";
    EXPECT_TRUE(screen.presets->isEnabled());
    // While editing, the commands that would start another record or delete (Yeni, Sil, the
    // İşlemler menu, the Yeni button) are disabled, and Kaydet is enabled; locking again reverses
    // this.
    EXPECT_FALSE(screen.action(u"Yeni"_s)->isEnabled());
    EXPECT_FALSE(screen.action(u"Sil"_s)->isEnabled());
    EXPECT_FALSE(screen.command(u"Yeni"_s)->pushButton()->isEnabled());
    EXPECT_FALSE(screen.menuAt({u"Kasa"_s, u"İşlemler"_s})->menuAction()->isEnabled());
    EXPECT_TRUE(screen.action(u"Kaydet"_s)->isEnabled());

    screen.lockScreen();
    EXPECT_FALSE(writable("TUTAR"));
    EXPECT_TRUE(screen.action(u"Yeni"_s)->isEnabled());
}

TEST_F(Kit, EnterMovesTheFocusButNotInMemosAndButtonsStillAct)
{
    TestCashScreen screen(session());
    screen.unlockScreen();
    ASSERT_TRUE(activate(&screen));
    auto* code = screen.form->editor(u"KASAKODU"_s);
    auto* box = screen.form->editor(u"KASAADI"_s);
    code->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), code);
    // Return on KASAKODU must land on KASAADI, the next field in focus order, not stay put.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box) << "Enter moves on to the next field";
    // The keypad's Enter arrives as Key_Enter with KeypadModifier, a different key from Return, so
    // it is checked on its own.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(QApplication::focusWidget(), box) << "the keypad's Enter too";

    // From a date field and an editable drop-down too.
    auto* date = screen.form->editor(u"ISLEMTARIHI"_s);
    // A date edit and an editable drop-down both pass Enter on too: ISLEMTARIHI to ISLEMTURU, then
    // to TUTAR.
    date->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.form->editor(u"ISLEMTURU"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.form->editor(u"TUTAR"_s));

    // A multi-line memo keeps Return as a newline: the text becomes "a\nb" and the focus does not
    // move.
    auto* memo = qobject_cast<QPlainTextEdit*>(screen.form->editor(u"EVRAKTURU"_s));
    memo->setFocus();
    QTest::keyClicks(memo, u"a"_s);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, u"b"_s);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), u"a\nb"_s);

    // A focused button is pressed by Enter; a default button never takes Enter from a field.
    auto* plain = screen.findChild<QPushButton*>(u"plainButton"_s);
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(screen.plainClicks, 1);
    // Once plainButton is the default, Return in a line edit would normally press it; the click
    // count staying at 1 and the screen staying visible show that the field's Enter only moved the
    // focus.
    plain->setDefault(true);
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(screen.plainClicks, 1);
    EXPECT_TRUE(screen.isVisible());

    // Enter in the grid moves on too.
    screen.grid->view()->setFocus();
    QTest::keyClick(screen.grid->view(), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), screen.grid->view());
}

// Checks that commands run from their shortcuts, that a refusal writes nothing and keeps the
// screen editing, and that each permission flag either refuses with a message or does nothing
// silently.
TEST_F(Kit, CommandsRunByShortcutInOneUnitOfWorkAndObeyTheirFlags)
{
    TestCashScreen screen(session());
    ASSERT_TRUE(activate(&screen));
    // F2 starts a new record: the form is filled with the parameter's default ISLEMTURU and a
    // positive key, which is kept to find the saved row later.
    QTest::keyClick(&screen, Qt::Key_F2);
    ASSERT_TRUE(screen.isEditing()) << boxes().texts().join(u'|').toStdString();
    EXPECT_EQ(screen.form->text(u"ISLEMTURU"_s), u"Gelir"_s) << "the parameter's default";
    const qint64 key = screen.form->value(u"KAYITNO"_s).toLongLong();
    EXPECT_GT(key, 0);

    // A refusal: the message, nothing written, still editing.
    QTest::keyClick(&screen, Qt::Key_F5);
    // With TUTAR empty, F5 is refused with one message, no KASA row is written and editing goes
    // on; the boxes are cleared so later checks start from none.
    EXPECT_EQ(boxes().texts(), QStringList{u"Tutar Boş Olamaz"_s});
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(count(u"KASA"_s), 0);
    boxes().clear();

    screen.form->setValue(u"TUTAR"_s, 1234.5);
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();
    EXPECT_FALSE(screen.isEditing());
    // The saved row is found by its key and amount, together with the user and lock values the
    // save sets, and the grid now lists it.
    EXPECT_EQ(count(u"KASA"_s, u"KAYITNO = ? and TUTAR = 1234.5 and KULLANICI = 'PERGEL' and KILIT = 'H'"_s, {key}), 1);
    EXPECT_EQ(screen.grid->rowCount(), 1);

    // Flags: the guarded command refuses with the text; the silent one does nothing.
    restrict(u"SILME"_s);
    restrict(u"OZELYETKI2"_s);
    TestCashScreen restricted(session());
    restricted.action(u"Sil"_s)->trigger();
    EXPECT_FALSE(restricted.deleted);
    EXPECT_EQ(boxes().texts(), QStringList{u"Bu İşlem İçin Yetkili Değilsiniz"_s});
    boxes().clear();
    restricted.action(u"Kasa Raporları"_s)->trigger();
    EXPECT_FALSE(restricted.reported);
    EXPECT_TRUE(boxes().empty());
    // Yeni has no restriction, so it still opens a record on the restricted screen.
    restricted.action(u"Yeni"_s)->trigger();
    EXPECT_TRUE(restricted.isEditing());
    // A disabled command does nothing (Yeni while editing).
    EXPECT_EQ(restricted.command(u"Yeni"_s)->execute(), CommandResult::Refused);
    EXPECT_TRUE(boxes().empty());
}

// Checks that Değiştir refuses a row older than the allowed time, and that closing while editing
// saves through Değiştir, or stays open when the new row has not been saved.
TEST_F(Kit, ChangeChecksAndClosingWhileEditingPressesChangeFirst)
{
    // A row dated 400 days back is too old for Değiştir, which shows the expiry text and does not
    // start editing. The screen sits in its own scope, so it is destroyed before the next one is
    // created.
    addCashRow(u"Gelir"_s, 10, QDate::currentDate().addDays(-400));
    {
        TestCashScreen screen(session());
        screen.action(u"Değiştir"_s)->trigger();
        EXPECT_EQ(boxes().texts(), QStringList{u"Değişiklik Yapmanız İçin Tanınan Süre Dolmuştur."_s});
        EXPECT_FALSE(screen.isEditing());
    }
    boxes().clear();
    // A row dated today can be changed; the form is loaded from the grid's current row, which
    // exists because this row was just added.
    addCashRow(u"Gider"_s, 20);
    TestCashScreen screen(session());
    ASSERT_TRUE(activate(&screen));
    screen.action(u"Değiştir"_s)->trigger();
    ASSERT_TRUE(screen.isEditing());
    screen.form->load(*screen.grid->currentRow());
    screen.form->setValue(u"TUTAR"_s, 25.0);
    screen.close(); // presses "Değiştir": saves and closes
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(screen.isEditing());
    // Exactly one KASA row now holds 25, so the close really stored the edit.
    EXPECT_EQ(count(u"KASA"_s, u"TUTAR = 25"_s), 1);

    // A new row not saved yet: "Önce İşlemi Kaydetmelisiniz ! " and the screen stays open.
    TestCashScreen other(session());
    ASSERT_TRUE(activate(&other));
    // A new record that was never saved blocks reject(): the screen stays visible and editing,
    // with the "save first" message.
    other.action(u"Yeni"_s)->trigger();
    other.reject(); // Escape closes the same way
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(other.isEditing());
    EXPECT_EQ(boxes().texts(), QStringList{u"Önce İşlemi Kaydetmelisiniz ! "_s});
}

TEST_F(Kit, TheQuickMenuHandsItsChoiceToTheLauncher)
{
    QStringList launched;
    // The launcher is static and shared by every screen, and this lambda captures the local list.
    // That is why it is reset to nullptr at the end: otherwise a later test would call into a dead
    // stack frame.
    ui::ModuleScreen::setQuickMenuLauncher([&](QWidget* screen, const QString& choice) {
        EXPECT_NE(screen, nullptr);
        launched << choice;
    });
    TestCashScreen screen(session());
    ASSERT_EQ(screen.quickMenu()->count(), 3);
    // Choosing item 1 hands "cari" to the launcher and records it in the session context; the
    // combo then shows no choice (index -1).
    emit screen.quickMenu()->activated(1);
    EXPECT_EQ(launched, QStringList{u"cari"_s});
    EXPECT_EQ(session().context().quickMenuChoice, u"cari"_s);
    EXPECT_EQ(screen.quickMenu()->currentIndex(), -1);
    ui::ModuleScreen::setQuickMenuLauncher(nullptr);
}

TEST_F(Kit, PickListsAreLoadedAtCreationAndEditedThroughTheOpener)
{
    // KASA1.txt holds two lines. KASA2.txt is made a directory, so it exists but cannot be read as
    // a file.
    QFile f(folder().file(u"KASA1.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TAHSİLAT\nÖDEME\n");
    f.close();
    ASSERT_TRUE(QDir(folder().path()).mkdir(u"KASA2.txt"_s)); // exists, cannot be read

    TestCashScreen screen(session());
    auto* explanation = qobject_cast<QComboBox*>(screen.form->editor(u"ACIKLAMA"_s));
    // ACIKLAMA's list comes from KASA1.txt. The unreadable KASA2.txt gives exactly one message
    // naming it and leaves OZELKOD1 empty, yet the screen is still built.
    ASSERT_EQ(explanation->count(), 2);
    EXPECT_EQ(explanation->itemText(0), u"TAHSİLAT"_s);
    EXPECT_EQ(explanation->itemText(1), u"ÖDEME"_s);
    ASSERT_EQ(boxes().shown().size(), 1u) << "the read error is shown, the screen opens";
    EXPECT_TRUE(boxes().last().contains(u"KASA2.txt"_s));
    EXPECT_EQ(qobject_cast<QComboBox*>(screen.form->editor(u"OZELKOD1"_s))->count(), 0);

    // "Çoktan Secmeli Düzenle" > "Acıklama" opens the file; the open screen's list stays.
    QAction* edit = screen.menuAt({u"Kasa"_s, u"İşlemler"_s, u"Çoktan Secmeli Düzenle"_s})->actions().value(0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), u"Acıklama"_s);
    edit->trigger();
    EXPECT_EQ(opener().opened, QStringList{folder().file(u"KASA1.txt"_s)});
    EXPECT_EQ(explanation->count(), 2);
}

TEST_F(Kit, TheFormGivesValuesReadyToBindAndTracksChanges)
{
    TestCashScreen screen(session());
    auto* form = screen.form;
    // Maximum lengths follow the column widths, 15 for KASAKODU and 40 for the editable ACIKLAMA
    // combo.
    EXPECT_EQ(qobject_cast<QLineEdit*>(form->editor(u"KASAKODU"_s))->maxLength(), 15) << "the column's width";
    EXPECT_EQ(qobject_cast<QComboBox*>(form->editor(u"ACIKLAMA"_s))->lineEdit()->maxLength(), 40);
    EXPECT_EQ(form->label(u"TUTAR"_s)->text(), u"Tutar"_s);

    RowValues row;
    row.set(u"KAYITNO"_s, 7);
    row.set(u"KASAADI"_s, u"KASAUSD"_s);
    row.set(u"TUTAR"_s, 1234.56);
    row.set(u"ISLEMTARIHI"_s, QDateTime(QDate(2026, 3, 7), QTime(0, 0)));
    row.set(u"KARSIHESAP"_s, u"E"_s);
    row.set(u"ACIKLAMA"_s, u"elle yazılan"_s);
    // GELIR has no field on the form, but record() still keeps it with its loaded value, which is
    // why record() has 13 columns.
    row.set(u"GELIR"_s, 1234.56); // not on the form
    form->load(row);
    EXPECT_FALSE(form->isDirty());
    // Loading shows the amount with the Turkish grouping dot and decimal comma, and the check box
    // is checked for "E".
    EXPECT_EQ(qobject_cast<QLineEdit*>(form->editor(u"TUTAR"_s))->text(), u"1.234,56"_s);
    EXPECT_EQ(qobject_cast<QCheckBox*>(form->editor(u"KARSIHESAP"_s))->isChecked(), true);

    const RowValues v = form->values();
    // KAYITNO was set from the int 7 but comes back as qlonglong, so bound values have one fixed
    // type per field.
    EXPECT_EQ(v.value(u"KAYITNO"_s), QVariant(qlonglong(7)));
    EXPECT_EQ(v.value(u"TUTAR"_s), QVariant(1234.56));
    EXPECT_EQ(v.value(u"ISLEMTARIHI"_s), QVariant(QDateTime(QDate(2026, 3, 7), QTime(0, 0))));
    EXPECT_EQ(v.value(u"KARSIHESAP"_s), QVariant(u"E"_s));
    EXPECT_EQ(v.value(u"ACIKLAMA"_s), QVariant(u"elle yazılan"_s));
    EXPECT_TRUE(v.value(u"KASAKODU"_s).isNull()) << "empty text binds NULL";
    EXPECT_TRUE(v.value(u"DOVIZKURU"_s).isNull()) << "this number field declares NULL for empty";

    // After clear(), values() still gives a bindable value for each field: 0.0 for the empty
    // amount, NULL for the date, and "H" for the unchecked box.
    form->clear();
    EXPECT_EQ(form->values().value(u"TUTAR"_s), QVariant(0.0)) << "an empty number is 0";
    EXPECT_TRUE(form->values().value(u"ISLEMTARIHI"_s).isNull());
    EXPECT_EQ(form->values().value(u"KARSIHESAP"_s), QVariant(u"H"_s));

    form->load(row);
    screen.unlockScreen();
    auto* amount = qobject_cast<QLineEdit*>(form->editor(u"TUTAR"_s));
    amount->clear();
    // The typed "2.500,5" reads as 2500.5. Only TUTAR is dirty, and changedValues() adds the key
    // KAYITNO so the change can be written back to its row.
    QTest::keyClicks(amount, u"2.500,5"_s);
    EXPECT_TRUE(form->isDirty());
    EXPECT_EQ(form->dirtyColumns(), QStringList{u"TUTAR"_s});
    EXPECT_EQ(form->changedValues().columns(), (QStringList{u"KAYITNO"_s, u"TUTAR"_s})) << "the key and the change";
    EXPECT_EQ(form->record().columns().size(), 13) << "the loaded row with the form's fields";
    EXPECT_EQ(form->record().value(u"GELIR"_s), QVariant(1234.56));
    EXPECT_EQ(form->record().value(u"TUTAR"_s), QVariant(2500.5));
    EXPECT_EQ(form->changedValues().value(u"TUTAR"_s), QVariant(2500.5));
    // Text that cannot be read as a number makes values() throw Refusal rather than bind a guess.
    amount->setText(u"iki yüz"_s);
    EXPECT_THROW(form->values(), Refusal);
    form->markClean();
    EXPECT_FALSE(form->isDirty());
    // Constructing a form over a column the test expects KASA not to have throws db::DbError at
    // once.
    EXPECT_THROW(ui::RecordForm(u"KASA"_s, {ui::Field::text(u"x"_s, u"YOKKOLON"_s)}), db::DbError);
}

TEST_F(Kit, ALongTextInAOneLineFieldShowsItsBeginning)
{
    const QString title = u"AKSOY NALBURİYE SAN. VE TİC. LTD. ŞTİ. MERKEZ ŞUBESİ"_s;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* form = new ui::RecordForm(u"FATURA"_s,
                                    {ui::Field::text(u"Cari Ünvan"_s, u"CARIUNVAN"_s), ui::Field::text(u"Fatura No"_s, u"FATURANO"_s),
                                     ui::Field::choice(u"Acıklama"_s, u"ACIKLAMA"_s, {u"PEŞİN"_s})},
                                    nullptr, 1, &window);
    layout->addWidget(form);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* name = qobject_cast<QLineEdit*>(form->editor(u"CARIUNVAN"_s));
    // A fixed width of 120 pixels keeps the long title from fitting, so the cursor position
    // decides which part is shown.
    name->setFixedWidth(120);
    form->editor(u"FATURANO"_s)->setFocus(); // the user is elsewhere
    RowValues row;
    row.set(u"CARIUNVAN"_s, title);
    row.set(u"ACIKLAMA"_s, title);
    // load() leaves the cursor at 0 in both the line edit and the combo's line edit, so the
    // beginning of the title shows; setValue() does the same.
    form->load(row);
    EXPECT_EQ(name->cursorPosition(), 0);
    EXPECT_EQ(qobject_cast<QComboBox*>(form->editor(u"ACIKLAMA"_s))->lineEdit()->cursorPosition(), 0);
    form->setValue(u"CARIUNVAN"_s, title + u" 2"_s);
    EXPECT_EQ(name->cursorPosition(), 0);
    // Typed by the user: the end while typing, the beginning again once the field is left.
    name->setFocus();
    // While the user types, the cursor follows the end of the text; moving the focus to another
    // field puts it back at 0.
    name->end(false);
    QTest::keyClicks(name, u" X"_s);
    EXPECT_EQ(name->cursorPosition(), name->text().size());
    form->editor(u"FATURANO"_s)->setFocus();
    EXPECT_EQ(name->cursorPosition(), 0);
}

TEST_F(Kit, TheCommandRowWrapsInsteadOfWideningTheWindow)
{
    TestCashScreen screen(session());
    // A screen with many commands, some with long captions, as the cash and bank screens have.
    const QStringList extra{u"Yeni Kayıt"_s, u"Kapat"_s, u"Kayıt Bul "_s, u"Tahsilat/Tediye Makbuzu Yazdır  Ctrl+P"_s,
                            u"Makbuz Yazdır  Ctrl+P"_s, u"Banka Tanımlama (Banka Hesapları)"_s, u"Gelir-Gider Bölümünü Düzenle"_s,
                            u"Giriş-Çıkış Tutarını Düzenle"_s, u"Günlük Kasa Raporu"_s, u"Kasa Listesi"_s, u"Raporlama"_s,
                            u"Acıklama-Notlar"_s, u"Aktarma"_s, u"Cari Hareketi"_s};
    // Fourteen extra commands, each on a Diğer menu with a button and an empty action, so the row
    // is far wider than the window.
    for (const QString& caption : extra)
        screen.addCommand(caption).menu({u"Diğer"_s}).button().run([] {});
    std::vector<QPushButton*> buttons;
    for (const QString& caption : QStringList{u"Yeni"_s, u"Kaydet"_s, u"Değiştir"_s} + extra)
        buttons.push_back(screen.command(caption)->pushButton());
    // The preset caption has no pointer of its own on the screen, so it is found among the label
    // children by its text.
    const QLabel* presetCaption = nullptr;
    for (auto* label : screen.findChildren<QLabel*>())
        if (label->text() == u"KASA İŞLEM TÜRÜ "_s)
            presetCaption = label;
    ASSERT_NE(presetCaption, nullptr);
    const std::vector<const QWidget*> others{screen.presets, presetCaption, screen.quickMenu(), screen.stateLabel()};

    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // The window width that would hold the whole command row on one line: its size hint plus the
    // layout's left and right margins.
    const int oneLine = screen.commandRow()->sizeHint().width() + screen.layout()->contentsMargins().left() +
                        screen.layout()->contentsMargins().right();
    // Without this the 1000 and 700 widths might need no wrapping, and the later checks would
    // prove nothing.
    ASSERT_GT(oneLine, 1000) << "the row must not fit the narrow window for this test to mean anything";
    const auto inWindow = [&](const QWidget* w) {
        return QRect(w->mapTo(&screen, QPoint(0, 0)), w->size());
    };
    int oneLineHeight = 0;
    // The loop runs oneLine first, so oneLineHeight is set before the narrower widths are compared
    // with it.
    for (const int width : {oneLine, 1000, 700}) {
        SCOPED_TRACE(width);
        screen.resize(width, 700);
        // The layout is activated and events processed so the geometry is applied before it is
        // measured.
        screen.layout()->activate();
        QApplication::processEvents();
        EXPECT_EQ(screen.width(), width) << "the window keeps its width";
        // The minimum size hint never exceeds the width: the row does not force the window wider.
        EXPECT_LE(screen.minimumSizeHint().width(), width);

        std::vector<QRect> placed;
        for (const QWidget* w : buttons)
            placed.push_back(inWindow(w));
        for (const QWidget* w : others)
            placed.push_back(inWindow(w));
        // The 17 buttons and 4 other controls give 21 rectangles; each must lie inside the window
        // and no two may intersect.
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(screen.rect().contains(placed[i])) << "item " << i << " cut off at " << placed[i].x() << "," << placed[i].y();
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(placed[i].intersects(placed[j])) << "items " << i << " and " << j << " overlap";
        }
        for (const QWidget* w : buttons)
            EXPECT_TRUE(w->isVisible());
        // Read line by line, left to right, the buttons keep their order; the view control follows
        // them with its caption on the same line, the state flag ends the row at the right edge.
        const auto follows = [&](const QWidget* second, const QWidget* first) {
            const QRect a = inWindow(first);
            const QRect b = inWindow(second);
            // The second widget counts as after the first when it starts below the first one's
            // bottom, or when both share a centre line and it starts right of the first. For
            // example, a button at top 40 follows one whose bottom is 35.
            return b.top() > a.bottom() || (b.center().y() == a.center().y() && b.left() > a.right());
        };
        for (size_t i = 1; i < buttons.size(); ++i)
            EXPECT_TRUE(follows(buttons[i], buttons[i - 1])) << "button " << i;
        EXPECT_TRUE(follows(presetCaption, buttons.back()));
        EXPECT_TRUE(follows(screen.presets, presetCaption));
        EXPECT_EQ(inWindow(presetCaption).center().y(), inWindow(screen.presets).center().y());
        const QRect state = inWindow(screen.stateLabel());
        // The state label must end within 12 pixels of the window's right edge.
        EXPECT_GE(state.right(), width - 12);
        // The row's height runs from the first button's top to the state label's bottom; at
        // narrower widths it must exceed the one-line height, showing that the row wrapped.
        const int rowHeight = state.bottom() - inWindow(buttons.front()).top();
        if (width == oneLine)
            oneLineHeight = rowHeight;
        else
            EXPECT_GT(rowHeight, oneLineHeight) << "the row grows in height instead";
        // The body below starts under the whole row.
        EXPECT_GT(inWindow(screen.form).top(), state.bottom());
    }
    // One line where everything fits.
    screen.resize(oneLine, 700);
    screen.layout()->activate();
    for (const QWidget* w : buttons)
        EXPECT_EQ(inWindow(w).center().y(), inWindow(buttons.front()).center().y());
}
