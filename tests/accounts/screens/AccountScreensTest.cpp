// The account card and the movement screen offscreen, driven as a user does: keys, fields and
// the scripted message boxes; and the walk from the registry to a balance on the card.
#include "AccountFixture.h"

#include "accounts/AccountCard.h"
#include "accounts/AccountMovements.h"
#include "foundation/Refusal.h"
#include "accounts/screens/Tfrm_cari_hareket.h"
#include "accounts/screens/Tfrm_firma_girisi.h"
#include "app/AllScreens.h"
#include "accounts/screens/Open.h"
#include "admin/screens/Open.h"
#include "ui/ScreenOpener.h"
#include "shell/screens/Tfrm_eleman_ara.h"
#include "shell/screens/Tfrm_farkliolan.h"
#include "shell/screens/Tfrm_menu.h"
#include "ui/ScreenLock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::accounts;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class AccountScreensTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
    }
    void TearDown() override
    {
        ui::ScreenOpener::instance().clear();
        AccountFixture::TearDown();
    }

    static bool activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }

    static void type(QWidget* editor, const QString& text)
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(text);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
    }

    static QString shown(QWidget* editor)
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->currentText();
        return qobject_cast<QLineEdit*>(editor)->text();
    }

    // The card's part of the walk: a new card, a manual movement through "C.H", its balance.
    void walkTheCard(Tfrm_firma_girisi* screen);

    // Runs `drive` on the next modal window that opens (a screen opened by a command).
    static void onNextModal(std::function<void(QWidget*)> drive)
    {
        QTimer::singleShot(0, [drive] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            QApplication::setActiveWindow(w);
            const QPointer<QWidget> guard(w);
            if (QTest::qWaitForWindowActive(w))
                drive(w);
            // Whatever the drive left open is closed, so that a failing step never hangs the test.
            if (guard && guard->isVisible())
                guard->close();
        });
    }
};

} // namespace

TEST_F(AccountScreensTest, WalkFromTheMenuToABalanceOnTheCard)
{
    shell::Tfrm_menu menu(session());
    ASSERT_TRUE(activate(&menu));
    bool walked = false;
    onNextModal([&](QWidget* w) {
        auto* screen = qobject_cast<Tfrm_firma_girisi*>(w);
        ASSERT_TRUE(screen);
        walkTheCard(screen);
        walked = true;
        screen->close();
    });
    QTest::keyClick(&menu, Qt::Key_F6); // "Cari"
    EXPECT_TRUE(walked);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}

void AccountScreensTest::walkTheCard(Tfrm_firma_girisi* screen)
{
    EXPECT_EQ(screen->windowTitle(), u"CARI HESAPLAR              P R G             ŞİRKET : SISTEM"_s);
    QTest::keyClick(screen, Qt::Key_F2); // "Yeni"
    ASSERT_TRUE(screen->isEditing());
    EXPECT_EQ(shown(screen->editor(u"KAYITTURU"_s)), u"CARI KART"_s);
    type(screen->editor(u"CARIKOD"_s), u"M001"_s);
    type(screen->editor(u"FIRMA_ADI"_s), u"MAVİ DENİZ LTD"_s);
    QTest::keyClick(screen, Qt::Key_F5); // "Kaydet"
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(count(u"FIRMALAR"_s, u"CARIKOD = 'M001' and SIRKETKODU = ?"_s, {kCompany}), 1);
    EXPECT_EQ(screen->windowTitle(), u"CARI HESAPLAR              P R G             ŞİRKET : SISTEM         CARI UNVAN : MAVİ DENİZ LTD"_s);
    EXPECT_EQ(screen->positionLabel()->text(), u"1 / 1"_s);

    // "C.H" opens the movement screen for the card: a manual movement of 150 debit.
    bool drove = false;
    onNextModal([&](QWidget* w) {
        auto* movements = qobject_cast<Tfrm_cari_hareket*>(w);
        ASSERT_TRUE(movements);
        EXPECT_TRUE(movements->windowTitle().endsWith(u"Carı Ünvan :MAVİ DENİZ LTD"_s));
        QTest::keyClick(movements, Qt::Key_F2);
        EXPECT_EQ(movements->form()->text(u"CARIKOD"_s), u"M001"_s);
        EXPECT_EQ(movements->form()->text(u"ISLEMTURU"_s), u"C.Hareket"_s);
        movements->form()->setValue(u"BORC"_s, 150.0);
        movements->form()->setValue(u"EVRAKNO"_s, u"E-1"_s);
        QTest::keyClick(movements, Qt::Key_F5);
        EXPECT_EQ(movements->debitLabel()->text(), u"150,00"_s);
        EXPECT_EQ(movements->sideLabel()->text(), u"Borc"_s);
        drove = true;
        movements->close();
    });
    screen->findChild<QPushButton*>(u"movementsButton"_s)->click();
    EXPECT_TRUE(drove);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIKOD = 'M001' and BORC = 150 and ISLEMTURU = 'C.Hareket'"_s), 1);

    // Back on the card the balance page shows what the movement left.
    screen->pages()->setCurrentIndex(4);
    EXPECT_EQ(shown(screen->editor(u"BAKIYE"_s)), u"150,00"_s);
    EXPECT_EQ(shown(screen->editor(u"DURUM"_s)), u"B"_s);
}

TEST_F(AccountScreensTest, CardSaveRefusalsAndClosingFromThePopUp)
{
    addCard(u"D1"_s, u"DOLU AŞ"_s);
    Tfrm_firma_girisi screen(session());
    ASSERT_TRUE(activate(&screen));

    // A locked screen refuses to save.
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().last(), cardtexts::kLocked);

    QTest::keyClick(&screen, Qt::Key_F2);
    type(screen.editor(u"FIRMA_ADI"_s), u"İKİNCİ"_s);
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().last(), cardtexts::kCodeEmpty);
    EXPECT_TRUE(screen.editor(u"CARIKOD"_s)->hasFocus());
    type(screen.editor(u"CARIKOD"_s), u"D1"_s);
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().last(), cardtexts::kNewCodeTaken);
    EXPECT_TRUE(screen.isEditing()); // left open for correction
    // "Değiştir" on a new unsaved card.
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_EQ(boxes().last(), texts::kSaveFirst);
    // Ctrl+A proposes the next code from the typed one.
    QTest::keyClick(&screen, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shown(screen.editor(u"CARIKOD"_s)), u"D12"_s);
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(count(u"FIRMALAR"_s, u"CARIKOD = 'D12'"_s), 1);

    // A creditor closed in cash from the list's pop-up: a positive expense and a settled card.
    addMovement(u"D12"_s, 0, 80);
    screen.list()->refresh();
    ASSERT_TRUE(screen.showCode(u"D12"_s));
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set BAKIYE = -80, DURUM = 'A' where CARIKOD = 'D12'"_s);
        uow.commit();
    }
    screen.list()->refresh();
    ASSERT_TRUE(screen.showCode(u"D12"_s));
    boxes().clear();
    QAction* closeCash = nullptr;
    for (QAction* a : screen.listMenu()->actions())
        if (a->text() == u"Bakiyeyi Nakit Olarak Kapat"_s)
            closeCash = a;
    ASSERT_TRUE(closeCash);
    closeCash->trigger();
    EXPECT_EQ(boxes().last(), cardtexts::kClosed);
    EXPECT_EQ(count(u"KASA"_s, u"CARIKOD = 'D12' and ISLEMTURU = 'Gider' and TUTAR = 80 and GIDER = 80"_s), 1);
    EXPECT_EQ(card(u"D12"_s).text(u"DURUM"), u"S"_s);
    EXPECT_EQ(shown(screen.editor(u"DURUM"_s)), u"S"_s);

    // The e-mail and web fields open checked addresses only.
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set E_MAIL = 'satis@dolu.com.tr', WEB_ADRESI = 'C:\\Windows\\calc.exe' where CARIKOD = 'D1'"_s);
        uow.commit();
    }
    screen.list()->refresh();
    ASSERT_TRUE(screen.showCode(u"D1"_s));
    QTest::mouseDClick(screen.editor(u"E_MAIL"_s), Qt::LeftButton);
    QTest::mouseDClick(screen.editor(u"WEB_ADRESI"_s), Qt::LeftButton);
    EXPECT_EQ(opener().opened, QStringList{u"mailto:satis@dolu.com.tr"_s});
}

TEST_F(AccountScreensTest, DoubleClickPicksAValueAlreadyEntered)
{
    addCard(u"K1"_s);
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set IL = 'İZMİR' where CARIKOD = 'K1'"_s);
        uow.commit();
    }
    Tfrm_firma_girisi screen(session());
    ASSERT_TRUE(activate(&screen));
    QTest::keyClick(&screen, Qt::Key_F2);
    QStringList listed;
    onNextModal([&](QWidget* w) {
        auto* picker = qobject_cast<shell::Tfrm_farkliolan*>(w);
        ASSERT_TRUE(picker);
        for (int r = 0; r < picker->grid()->rowCount(); ++r)
            listed << picker->grid()->model()->row(r).text(u"IL");
        picker->grid()->setCurrentIndex(0);
        picker->yesButton()->click();
    });
    QTest::mouseDClick(screen.editor(u"IL"_s), Qt::LeftButton);
    EXPECT_EQ(listed, QStringList{u"İZMİR"_s});
    EXPECT_EQ(shown(screen.editor(u"IL"_s)), u"İZMİR"_s);

    // "..." beside the contact person: a user's name and surname.
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into ELEMANLAR (KAYIT_NO, KULLANICI_KODU, KULLANICI_ADI, KULLANICI_SOYADI) values (?, 77, 'AYŞE', 'YILDIZ')"_s,
                    {uow.nextKey(u"AUTOINCELEMANLAR"_s)});
        uow.commit();
    }
    onNextModal([](QWidget* w) {
        auto* users = qobject_cast<shell::Tfrm_eleman_ara*>(w);
        ASSERT_TRUE(users);
        users->searchBox()->setText(u"ayş"_s);
        ASSERT_EQ(users->grid()->rowCount(), 1);
        users->yesButton()->click();
    });
    screen.findChild<QPushButton*>(u"contactPicker"_s)->click();
    EXPECT_EQ(shown(screen.editor(u"ILGILI"_s)), u"AYŞE YILDIZ"_s);
}

TEST_F(AccountScreensTest, OpeningBalanceAfterSavingANewCard)
{
    Tfrm_firma_girisi screen(session());
    ASSERT_TRUE(activate(&screen));
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_FALSE(screen.openingBox()->isHidden());
    type(screen.editor(u"CARIKOD"_s), u"Y1"_s);
    type(screen.editor(u"FIRMA_ADI"_s), u"YENİ MÜŞTERİ"_s);
    screen.openingBox()->setChecked(true);
    screen.openingAmount()->setText(u"1.250,50"_s);
    screen.openingNumber()->setText(u"A-1"_s);
    screen.openingButton()->click();
    EXPECT_EQ(boxes().last(), texts::kSaveFirst); // the card is not saved yet
    EXPECT_EQ(count(u"CARI_HAREKET"_s), 0);

    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing());
    EXPECT_FALSE(screen.openingGroup()->isHidden());
    screen.openingButton()->click();
    EXPECT_EQ(boxes().last(), cardtexts::kOpeningDone);
    EXPECT_TRUE(screen.openingGroup()->isHidden());
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIKOD = 'Y1' and ISLEMTURU = 'DEVİR' and BORC = 1250.5 and EVRAKNO = 'A-1'"_s), 1);
    EXPECT_EQ(card(u"Y1"_s).number(u"BAKIYE"), 1250.5);
}

TEST_F(AccountScreensTest, PickModeCreatesOneCard)
{
    std::optional<AccountChoice> made;
    onNextModal([](QWidget* w) {
        auto* screen = qobject_cast<Tfrm_firma_girisi*>(w);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isPickMode());
        EXPECT_TRUE(screen->isEditing());
        EXPECT_TRUE(screen->quickEntryBox()->isHidden());
        type(screen->editor(u"CARIKOD"_s), u"P9"_s);
        type(screen->editor(u"FIRMA_ADI"_s), u"HIZLI KART"_s);
        QTest::keyClick(screen, Qt::Key_F5);
    });
    made = createAccount(session(), nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->code, u"P9"_s);
    EXPECT_EQ(made->title, u"HIZLI KART"_s);

    onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_F3); }); // "İptal" closes it
    EXPECT_FALSE(createAccount(session(), nullptr));
    EXPECT_EQ(count(u"FIRMALAR"_s), 1);
}

TEST_F(AccountScreensTest, MovementScreenRefusesOtherKindsAndTransfers)
{
    addCard(u"A"_s, u"KAYNAK"_s);
    addCard(u"B"_s, u"HEDEF"_s);
    addMovement(u"A"_s, 0, 40, u"Fatura"_s, u"TL"_s, QDate(2026, 1, 1), kCompany, u"FTR"_s);
    addMovement(u"A"_s, 300, 0, u"C.Hareket"_s, u"TL"_s, QDate(2026, 1, 2));
    addMovement(u"A"_s, 5, 0, u"C.Hareket"_s, u"USD"_s, QDate(2026, 1, 3));

    std::unique_ptr<QDialog> created =
        ui::ScreenOpener::instance().create(session(), nullptr, OpenAccountMovements{u"A"_s});
    auto* screen = qobject_cast<Tfrm_cari_hareket*>(created.get());
    ASSERT_TRUE(screen);
    // The invoice row names no invoice of the company: the account check reports it after the
    // currency warning.
    EXPECT_EQ(boxes().texts(),
              (QStringList{movementtexts::kManyCurrencies,
                           u"FATURA NO= FATURA TARIHI=01.01.2026 CARI ÜNVAN =ALİ VELİ  Cari Hareketteki FATURA İşlem Adeti [ 1 ]  İle "
                           "FATURA Modülündeki İşlem Adeti [ 0 ] Aynı Değil\nFATURA NO= FATURA TARIHI=01.01.2026  CARI ÜNVAN =ALİ VELİ  "
                           "Cari Hareketteki Toplam FATURA Tutarı [ 40,00 ]  İle FATURA Modülündeki Toplam Tutar [ 0,00 ] Aynı Değil"_s}));
    ASSERT_TRUE(activate(screen));
    EXPECT_EQ(screen->grid()->rowCount(), 3);

    // The invoice row: change and delete refused with their texts.
    screen->grid()->setCurrentIndex(0);
    QTest::keyClick(screen, Qt::Key_F4);
    EXPECT_EQ(boxes().last(), movementtexts::kChangeTypeNotHere);
    QTest::keyClick(screen, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxes().last(), movementtexts::kDeleteTypeNotHere);
    EXPECT_FALSE(screen->isEditing());

    // The manual row: deleted after the question.
    screen->grid()->setCurrentIndex(1);
    boxes().answerYes();
    QTest::keyClick(screen, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxes().last(), movementtexts::kDeleted);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIKOD = 'A' and BORC = 300"_s), 0);

    // Collecting a note waits for the notes: shown with its key, never enabled.
    QAction* collect = screen->action(u"Senet Tahsil Et"_s);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_FALSE(collect->isEnabled());

    // Transfer 250 from A to B through the panel.
    screen->action(u"Virman Yap"_s)->trigger();
    ASSERT_FALSE(screen->transferPanel()->isHidden());
    screen->chooseTransferTarget(u"B"_s);
    screen->transferForm()->setValue(u"BORC"_s, 250.0);
    screen->transferPanel()->findChild<QPushButton*>(u"transferGo"_s)->click();
    EXPECT_EQ(boxes().last(), movementtexts::kTransferDone);
    EXPECT_TRUE(screen->transferPanel()->isHidden());
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIKOD = 'B' and BORC = 250 and EVRAKCINSI = 'VRMN' and OZELKOD1 = 'A'"_s), 1);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"CARIKOD = 'A' and ALACAK = 250 and EVRAKCINSI = 'VRMN' and OZELKOD1 = 'B'"_s), 1);
    EXPECT_EQ(card(u"B"_s).number(u"BAKIYE"), 250.0);
}

TEST_F(AccountScreensTest, MovementPanelRunningBalanceAndDateRange)
{
    addCard(u"R"_s, u"YÜRÜYEN"_s);
    addMovement(u"R"_s, 100, 0, u"DEVİR"_s, u"TL"_s, QDate(2026, 1, 1));
    addMovement(u"R"_s, 0, 30, u"C.Hareket"_s, u"TL"_s, QDate(2026, 2, 1));
    addMovement(u"R"_s, 0, 50, u"C.Hareket"_s, u"TL"_s, QDate(2026, 3, 1));
    {
        db::UnitOfWork uow(db());
        for (const QString& v : {QString(), QString(), QString(), QString(), u"E"_s}) // position 5: running balance
            uow.execute(u"insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI) values (?, 'cari hareket', 'SISTEM', ?)"_s,
                        {uow.nextKey(u"AUTOINCFORMPARAMETRELERI"_s), v.isEmpty() ? QVariant() : QVariant(v)});
        uow.commit();
    }
    const QString storedBefore = db::variantText(card(u"R"_s).value(u"BAKIYE"));
    Tfrm_cari_hareket screen(session(), u"R"_s, u"YÜRÜYEN"_s);
    QStringList balances;
    for (int r = 0; r < screen.grid()->rowCount(); ++r)
        balances << screen.grid()->model()->displayText(r, screen.grid()->model()->columnIndex(u"BAKIYE"_s));
    EXPECT_EQ(balances, (QStringList{u"100,00"_s, u"70,00"_s, u"20,00"_s}));
    EXPECT_EQ(screen.balanceLabel()->text(), u"20,00"_s);
    EXPECT_EQ(screen.sideLabel()->text(), u"Borc"_s);
    // Looking at the panel writes nothing on the card.
    EXPECT_EQ(db::variantText(card(u"R"_s).value(u"BAKIYE")), storedBefore);

    screen.fromEdit()->setText(u"01.02.2026"_s);
    screen.toEdit()->setText(u"01.02.2026"_s);
    screen.findChild<QPushButton*>(u"sortButton"_s)->click();
    ASSERT_EQ(screen.grid()->rowCount(), 1);
    EXPECT_EQ(screen.grid()->model()->displayText(0, screen.grid()->model()->columnIndex(u"BAKIYE"_s)), u"-30,00"_s);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}

TEST_F(AccountScreensTest, BalanceWritesNeedSaveAndNewRecordRights)
{
    addCard(u"A"_s, u"KAYNAK"_s);
    addCard(u"B"_s, u"HEDEF"_s);
    addMovement(u"A"_s, 90, 0);
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set BAKIYE = 90, DURUM = 'B' where CARIKOD = 'A'"_s);
        uow.execute(u"update KULLANICILAR set YENIKAYIT = 'H' where MODULADI in ('cari', 'cari hareket')"_s);
        uow.commit();
    }
    Tfrm_firma_girisi card(session(), nullptr, {u"A"_s, false});
    ASSERT_TRUE(card.showCode(u"A"_s));
    for (QAction* a : card.listMenu()->actions())
        if (a->text().startsWith(u"Bakiyeyi"_s))
            a->trigger();
    card.openingBox()->setChecked(true);
    card.openingAmount()->setText(u"10"_s);
    card.openingButton()->click();
    EXPECT_EQ(boxes().texts(), QStringList(3, texts::kNotAuthorised));

    Tfrm_cari_hareket movements(session(), u"A"_s, u"KAYNAK"_s);
    movements.action(u"Virman Yap"_s)->trigger();
    EXPECT_TRUE(movements.transferPanel()->isHidden());
    EXPECT_EQ(boxes().last(), texts::kNotAuthorised);
    EXPECT_EQ(count(u"CARI_HAREKET"_s), 1);
    EXPECT_EQ(count(u"KASA"_s), 0);
}

TEST_F(AccountScreensTest, CardAndMovementsSaveThroughF4AndClosingOnlyWithTheSaveRight)
{
    addCard(u"K1"_s, u"ESKİ ÜNVAN"_s);
    const qint64 movement = addMovement(u"K1"_s, 50, 0);
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update KULLANICILAR set KAYIT = 'H' where MODULADI in ('cari', 'cari hareket')"_s);
        uow.commit();
    }
    {
        Tfrm_firma_girisi screen(session(), nullptr, {u"K1"_s, false});
        ASSERT_TRUE(activate(&screen));
        QTest::keyClick(&screen, Qt::Key_F4);
        ASSERT_TRUE(screen.isEditing());
        type(screen.editor(u"FIRMA_ADI"_s), u"YENİ ÜNVAN"_s);
        QTest::keyClick(&screen, Qt::Key_F4);
        EXPECT_TRUE(screen.isEditing());
        QTest::keyClick(&screen, Qt::Key_K, Qt::ControlModifier); // the card drops an edit on closing
        EXPECT_FALSE(screen.isVisible());
    }
    EXPECT_EQ(card(u"K1"_s).text(u"FIRMA_ADI"), u"ESKİ ÜNVAN"_s);
    {
        Tfrm_cari_hareket screen(session(), u"K1"_s, u"ESKİ ÜNVAN"_s);
        ASSERT_TRUE(activate(&screen));
        QTest::keyClick(&screen, Qt::Key_F4);
        ASSERT_TRUE(screen.isEditing());
        screen.form()->setValue(u"BORC"_s, 75.0);
        QTest::keyClick(&screen, Qt::Key_F4);
        EXPECT_TRUE(screen.isEditing());
        QTest::keyClick(&screen, Qt::Key_K, Qt::ControlModifier); // closing saves first: refused, it stays
        EXPECT_TRUE(screen.isVisible());
        QTest::keyClick(&screen, Qt::Key_F3);
        screen.close();
        EXPECT_FALSE(screen.isVisible());
    }
    EXPECT_EQ(scalar(u"select BORC from CARI_HAREKET where KAYITNO = ?"_s, {movement}).toDouble(), 50);
    EXPECT_EQ(boxes().texts(), QStringList(3, texts::kNotAuthorised));
}

TEST_F(AccountScreensTest, ALockedCardTakesNoTypingAndARefusedFieldIsFocusedOnItsPage)
{
    addCard(u"K1"_s, u"KİLİTLİ AŞ"_s);
    Tfrm_firma_girisi screen(session());
    ASSERT_TRUE(activate(&screen));
    EXPECT_EQ(screen.stateLabel()->text(), u"KAYIT KİLİTLİ"_s);
    auto* title = qobject_cast<QLineEdit*>(screen.editor(u"FIRMA_ADI"_s));
    screen.pages()->setCurrentIndex(1);
    title->setFocus();
    QTest::keyClicks(title, u"XYZ"_s);
    EXPECT_EQ(title->text(), u"KİLİTLİ AŞ"_s);
    EXPECT_FALSE(screen.editor(u"KAYITTURU"_s)->isEnabled());
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_EQ(screen.stateLabel()->text(), u"KAYIT DÜZENLE"_s);
    EXPECT_TRUE(ui::isInputWritable(title));
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_EQ(card(u"K1"_s).text(u"FIRMA_ADI"), u"KİLİTLİ AŞ"_s);

    // A new card without a record type: the refusal brings its page to front and focuses it.
    QTest::keyClick(&screen, Qt::Key_F2);
    type(screen.editor(u"KAYITTURU"_s), QString());
    type(screen.editor(u"CARIKOD"_s), u"N1"_s);
    type(screen.editor(u"FIRMA_ADI"_s), u"YENİ KART"_s);
    screen.pages()->setCurrentIndex(3);
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().texts(), QStringList{cardtexts::kRecordKindEmpty});
    EXPECT_EQ(screen.pages()->currentIndex(), 1);
    EXPECT_TRUE(screen.editor(u"KAYITTURU"_s)->hasFocus());
    EXPECT_EQ(count(u"FIRMALAR"_s, u"CARIKOD = 'N1'"_s), 0);
}

TEST_F(AccountScreensTest, TheCardListOpensAtItsNewestCardWithoutReadingEveryCard)
{
    {
        db::UnitOfWork uow(db());
        for (int i = 1; i <= 450; ++i)
            uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, KAYITTURU) values (?, ?, ?, ?, 'CARI KART')"_s,
                        {uow.nextKey(u"AUTOINCFIRMALAR"_s), kCompany, u"C%1"_s.arg(i, 4, 10, QChar(u'0')), u"KART %1"_s.arg(i)});
        uow.commit();
    }
    Tfrm_firma_girisi screen(session());
    ASSERT_TRUE(activate(&screen));
    ui::QueryModel* m = screen.list()->model();
    EXPECT_LT(m->rowCount(), 450) << "the list was read whole";
    ASSERT_TRUE(screen.currentCard());
    EXPECT_EQ(screen.currentCard()->text(u"CARIKOD"), u"C0450"_s);
    EXPECT_EQ(screen.positionLabel()->text(), u"450 / 450"_s);

    QTest::keyClick(&screen, Qt::Key_F2);
    type(screen.editor(u"CARIKOD"_s), u"Y1"_s);
    type(screen.editor(u"FIRMA_ADI"_s), u"YENİ KART"_s);
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing());
    EXPECT_EQ(screen.currentCard()->text(u"CARIKOD"), u"Y1"_s);
    EXPECT_EQ(screen.positionLabel()->text(), u"451 / 451"_s);
    ASSERT_TRUE(screen.showCode(u"C0001"_s));
    EXPECT_EQ(screen.positionLabel()->text(), u"1 / 451"_s);
    ASSERT_TRUE(screen.showCode(u"C0300"_s));
    EXPECT_EQ(screen.positionLabel()->text(), u"300 / 451"_s);
    EXPECT_LT(m->rowCount(), 451) << "the list was read whole";
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}

TEST_F(AccountScreensTest, TheNotesCommandsOpenTheNotesScreenOfTheCardAndTheMovement)
{
    const qint64 key = addCard(u"K1"_s);
    const qint64 movement = addMovement(u"K1"_s, 10, 0);
    std::vector<admin::OpenNotes> opened;
    ui::ScreenOpener::instance().add<admin::OpenNotes>([&](Session&, QWidget*, const admin::OpenNotes& request) {
        opened.push_back(request);
        return std::make_unique<QDialog>();
    });
    Tfrm_firma_girisi cardScreen(session(), nullptr, {u"K1"_s, false});
    Tfrm_cari_hareket movements(session(), u"K1"_s, u"ALİ VELİ"_s);
    for (QAction* notes : {cardScreen.action(u"Aciklama-Notlar"_s), movements.action(u"Acıklama-Notlar"_s)}) {
        ASSERT_TRUE(notes);
        EXPECT_TRUE(notes->isEnabled());
        onNextModal([](QWidget*) {});
        notes->trigger();
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].key, key);
    EXPECT_EQ(opened[0].kind, u"Cari"_s);
    EXPECT_EQ(opened[1].key, movement);
    EXPECT_EQ(opened[1].kind, u"C.Hareket"_s);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}
