// The main menu offscreen: its items, keys, buttons and lists as the program shows them, the
// modules it opens and refuses, the busy flags, the reminder timer, the sales panel, the web
// links, the direct reports and the ways it ends.
#include "ShellTestSupport.h"

#include "foundation/Refusal.h"
#include "admin/screens/Open.h"
#include "ui/ModuleLauncher.h"
#include "shell/screens/Tfrm_menu.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using namespace prg::shell;
using namespace prg::ui;
using namespace Qt::StringLiterals;

namespace {

// The text the menu shows when a user's rights row denies entry to a module; the refusal tests
// compare the shown message boxes against it.
const QString kRefused = u"Bu Ekrana Girmeye Yetkili Değilsiniz"_s;
// The question asked before the program ends; the Kapat test counts how often it was shown to
// prove that one "Yes" ends both a module screen and the menu.
const QString kClose = u"Programı Kapatmak mi İstiyorsunuz?"_s;

class MenuTest : public ScreenTest {
protected:
    // The menu is destroyed before the base fixture's teardown runs, so it never outlives the
    // session it was built on.
    void TearDown() override
    {
        menu.reset();
        ScreenTest::TearDown();
    }

    Tfrm_menu& open()
    {
        // Each call replaces any earlier menu. In the Kapat test the first menu is destroyed here,
        // so the reference from the first block must not be used after the second call.
        menu = std::make_unique<Tfrm_menu>(session());
        // EXPECT rather than ASSERT, so a failed activation still returns the menu. Key shortcuts
        // only reach the menu while it is the active window.
        EXPECT_TRUE(activate(menu.get()));
        return *menu;
    }

    void setEntryRight(const QString& module, const QVariant& value)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update KULLANICILAR set FORMGIRISI = ? where MODULADI = ? and SIRKETKODU = ?"_s, {value, module, kCompany});
        uow.commit();
    }

    // A key on the menu as the user presses it: the menu is the active window again after a
    // screen opened over it has closed.
    void press(const QKeySequence& key)
    {
        // ASSERT in a void helper only returns from the helper; the calling test goes on after a
        // failed activation.
        ASSERT_TRUE(activate(menu.get()));
        QTest::keySequence(menu.get(), key);
    }

    void chooseInList(const QString& choice)
    {
        // findText needs the exact item text. The ASSERT stops the helper when the entry is
        // absent, instead of emitting with index -1.
        const int index = menu->quickMenu()->findText(choice);
        ASSERT_GE(index, 0) << choice.toStdString();
        // Emitting activated behaves like a user choosing the entry, without opening the combo's
        // popup.
        emit menu->quickMenu()->activated(index);
    }

    // Constructing the member clears the screen registry, so every test starts with no module
    // registered and adds only what it needs.
    StandInScreens screens;
    std::unique_ptr<Tfrm_menu> menu;
};

} // namespace

TEST_F(MenuTest, ItemsKeysButtonsAndListsAsTheProgramShowsThem)
{
    // Only "stok" is registered, which is why Stok is enabled further down while Kasa and the
    // report items are disabled.
    screens.add(u"stok"_s);
    Tfrm_menu& m = open();

    // Each entry pairs an item path from the menu bar down with the shortcut the item must carry;
    // a path that names no item fails on its own.
    const std::pair<QStringList, QString> keyed[] = {
        {{u"İrsaliye"_s}, u"F3"_s},
        {{u"Fatura"_s}, u"F4"_s},
        {{u"Stok"_s}, u"F5"_s},
        {{u"Cari"_s}, u"F6"_s},
        {{u"Kasa"_s}, u"F7"_s},
        {{u"Çek"_s}, u"F8"_s},
        {{u"Senet"_s}, u"F9"_s},
        {{u"Banka"_s}, u"F10"_s},
        {{u"Diğer"_s, u"Uyarı Sistemi"_s}, u"Ctrl+U"_s},
        {{u"Diğer"_s, u"Acıklama-Not"_s}, u"Ctrl+N"_s},
        {{u"Raporlar"_s, u"Çok Kullanılan Raporlar"_s, u"Borc Alacak Raporu"_s}, u"Ctrl+Alt+B"_s},
        {{u"Raporlar"_s, u"Çok Kullanılan Raporlar"_s, u"Eksi Stok Raporu"_s}, u"Ctrl+Alt+E"_s},
        {{u"Raporlar"_s, u"Çok Kullanılan Raporlar"_s, u"Artı Stok Raporu"_s}, u"Ctrl+Alt+A"_s},
        {{u"Raporlar"_s, u"Çok Kullanılan Raporlar"_s, u"Portföydeki Çekler Raporu"_s}, u"Ctrl+Alt+C"_s},
        {{u"Raporlar"_s, u"Çok Kullanılan Raporlar"_s, u"Portföydeki Senetler Raporu"_s}, u"Ctrl+Alt+S"_s},
        {{u"Şirket Değiştir"_s}, u"Ctrl+S"_s},
        {{u"Hizli Menu"_s}, u"F12"_s},
        {{u"Kapat"_s}, u"Ctrl+K"_s},
    };
    // item() walks the menu bar by captions and returns nullptr when any step is missing, hence
    // the ASSERT before the shortcut is read.
    for (const auto& [path, key] : keyed) {
        QAction* a = m.item(path);
        ASSERT_NE(a, nullptr) << path.join(u" > "_s).toStdString();
        EXPECT_EQ(a->shortcut(), QKeySequence(key)) << path.join(u" > "_s).toStdString();
    }

    // Report screens, by their module names, disabled with the reason while not in the program.
    const std::pair<QStringList, QString> reports[] = {
        {{u"Raporlar"_s, u"İrsaliye"_s, u"İrsaliye"_s}, u"irsaliye rapor"_s},
        {{u"Raporlar"_s, u"İrsaliye"_s, u"İrsaliye Hareket"_s}, u"irsaliye hareket raporu"_s},
        {{u"Raporlar"_s, u"Fatura"_s, u"Fatura"_s}, u"fatura rapor"_s},
        {{u"Raporlar"_s, u"Fatura"_s, u"Fatura Hareket"_s}, u"fatura hareket raporu"_s},
        {{u"Raporlar"_s, u"Stok"_s, u"Stok"_s}, u"stok rapor"_s},
        {{u"Raporlar"_s, u"Stok"_s, u"Stok Hareket"_s}, u"stok hareket raporu"_s},
        {{u"Raporlar"_s, u"Stok"_s, u"Stok Hızlı Girişi"_s}, u"stok hizli giris"_s},
        {{u"Raporlar"_s, u"Cari"_s, u"Cari"_s}, u"cari rapor"_s},
        {{u"Raporlar"_s, u"Cari"_s, u"Cari Hareket"_s}, u"cari hareket rapor"_s},
        {{u"Raporlar"_s, u"Kasa"_s}, u"kasa raporu"_s},
        {{u"Raporlar"_s, u"Cek"_s}, u"cek rapor"_s},
        {{u"Raporlar"_s, u"Senet"_s}, u"senet raporu"_s},
        {{u"Raporlar"_s, u"Banka"_s}, u"banka raporu"_s},
        {{u"Sistem"_s, u"Veri Kontrol İşlemleri"_s}, u"veri kontrol"_s},
    };
    // First pass over m, which was built with only "stok" registered: every report item is
    // disabled and carries the not-ready tooltip. Registering the module during the loop does not
    // change m.
    for (const auto& [path, module] : reports) {
        QAction* a = m.item(path);
        ASSERT_NE(a, nullptr) << path.join(u" > "_s).toStdString();
        EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(a->toolTip(), kScreenNotReady);
        // The item asks for exactly this module: registered, it opens.
        screens.add(module);
    }
    // A second menu built after every report module was registered. Triggering its items shows
    // which module each one asks the registry for.
    Tfrm_menu again(session());
    for (const auto& [path, module] : reports) {
        again.item(path)->trigger();
        // Each factory records its request, so the last recorded module name is the one the
        // triggered item asked for, e.g. "Raporlar > Kasa" must record "kasa raporu".
        EXPECT_EQ(screens.modules().last(), module) << path.join(u" > "_s).toStdString();
    }
    // m keeps the state it had when it was built: Stok enabled, and Kasa still disabled because
    // "kasa" itself was never registered (only "kasa raporu" was).
    EXPECT_TRUE(m.item({u"Stok"_s})->isEnabled());
    EXPECT_FALSE(m.item({u"Kasa"_s})->isEnabled());
    EXPECT_EQ(m.item({u"Kasa"_s})->toolTip(), kScreenNotReady);

    for (const char* inert : {"Kullanıcılar", "Kullanıcı Yetkileri", "Şirket Oluştur", "Ekran Parametleri", "Devir İşlemleri",
                              "Yedekleme", "Veri Tabanı Sec", "Kullanıcı Şifresi Değiştirme", "Kullanıcı Değiştir"}) {
        QAction* a = m.item({u"Sistem"_s, QString::fromUtf8(inert)});
        ASSERT_NE(a, nullptr) << inert;
        EXPECT_FALSE(a->isEnabled()) << inert;
    }
    EXPECT_TRUE(m.item({u"Sistem"_s, u"Güncelleme Yap"_s})->isEnabled());
    EXPECT_FALSE(m.item({u"Pergel"_s, u"Versiyon Öğren"_s})->isEnabled());
    EXPECT_FALSE(m.item({u"Şirket Değiştir"_s})->isEnabled());
    // The help and about items only have to exist; their links are exercised in the web-links
    // test.
    for (const QStringList& path : {QStringList{u"Pergel"_s, u"Hakkımızda"_s, u"Pergel Yazılım"_s},
                                    QStringList{u"Pergel"_s, u"Hakkımızda"_s, u"Web Sitemiz"_s},
                                    QStringList{u"Pergel"_s, u"Yardım"_s, u"Online Destek"_s},
                                    QStringList{u"Pergel"_s, u"Yardım"_s, u"Online Yardım Kitapçığı"_s},
                                    QStringList{u"Pergel"_s, u"Yardım"_s, u"Problem Bildir"_s}})
        EXPECT_NE(m.item(path), nullptr) << path.join(u" > "_s).toStdString();

    // Button captions keep their mnemonic ampersands, and tooltips only need to start with the
    // hint, so text after it is allowed.
    const std::pair<QString, QString> buttons[] = {
        {u"&İrsaliye"_s, u"İrsaliye Modulu  F3"_s}, {u"&Fatura"_s, u"Fatura Modulu  F4"_s},
        {u"&Stok"_s, u"Stok Modulu  F5"_s},         {u"&Cari"_s, u"Cari Hesap ve Hareketler Modulu  F6"_s},
        {u"&Kasa"_s, u"Kasa Modulu  F7"_s},         {u"&Çek"_s, u"Çek  Modulu  F8"_s},
        {u"S&enet"_s, u"Senet Modulu  F9"_s},       {u"&Banka"_s, u"Banka Modulu  F10"_s},
    };
    for (const auto& [caption, hint] : buttons) {
        QPushButton* b = m.button(caption);
        ASSERT_NE(b, nullptr) << caption.toStdString();
        EXPECT_TRUE(b->toolTip().startsWith(hint)) << caption.toStdString();
    }
    EXPECT_TRUE(m.button(u"&Stok"_s)->isEnabled());
    EXPECT_FALSE(m.button(u"&Kasa"_s)->isEnabled());
    ASSERT_NE(m.button(u"Programı Kapat"_s), nullptr);

    // Collects the quick list's texts in order. The list has a fixed 13 entries whatever is
    // registered, with Kapat last.
    QStringList list;
    for (int i = 0; i < m.quickMenu()->count(); ++i)
        list << m.quickMenu()->itemText(i);
    EXPECT_EQ(list, (QStringList{u"fatura"_s, u"irsaliye"_s, u"cari"_s, u"stok"_s, u"cek"_s, u"senet"_s, u"kasa"_s, u"banka"_s,
                                 u"fatura rapor"_s, u"cari rapor"_s, u"stok rapor"_s, u"irsaliye rapor"_s, u"Kapat"_s}));
    // Enabled state lives on the model's items, not on the combo. An entry whose screen is not
    // registered ("kasa") is disabled, while Kapat is always enabled.
    auto* model = qobject_cast<QStandardItemModel*>(m.quickMenu()->model());
    EXPECT_TRUE(model->item(list.indexOf(u"stok"_s))->isEnabled());
    EXPECT_FALSE(model->item(list.indexOf(u"kasa"_s))->isEnabled());
    EXPECT_TRUE(model->item(list.indexOf(u"Kapat"_s))->isEnabled());

    for (const char* p : {"Firma Bilgilerimiz ve  Lisans Sözleşmesi", "Web Sitemiz", "Tc Kimlik No Bul", "Tc Kimlik No Doğrula", "SGK",
                          "Araç Sorgulama", "Programı Kapat"})
        EXPECT_NE(m.popupItem(QString::fromUtf8(p)), nullptr) << p;
    for (const char* c : {"YARDIM", "BİZ SİZİ ARAYALIM", "ONLINE DESTEK", "TANITIM VİDEOSU", "İLETİŞİM KURUNUZ"})
        EXPECT_NE(m.captionLabel(QString::fromUtf8(c)), nullptr) << c;
    // The sales panel's title, whose double-click recomputes the figures, as the sales test shows.
    EXPECT_EQ(m.salesTitle()->text(), u"Hedef Durumu"_s);
    EXPECT_EQ(m.salesTitle()->toolTip(), u"Güncellemesi İçin Tıklayın"_s);
    for (const char* c : {"Yıllık Satış :", "Bugünkü Satış :", "Bu Ayki Satış :", "Bu Haftaki Satış :"})
        EXPECT_NE(m.salesFigure(QString::fromUtf8(c)), nullptr) << c;

    // Display: caption with the version and the user, today's date in the third panel, the page.
    EXPECT_TRUE(m.windowTitle().contains(u"Ver:04.30"_s));
    EXPECT_TRUE(m.windowTitle().endsWith(u"PERGEL"_s));
    // statusPanel(2) is the third panel. Only the start is compared with today's date in
    // dd.MM.yyyy form, so text may follow it.
    EXPECT_TRUE(m.statusPanel(2)->text().startsWith(QDate::currentDate().toString(u"dd.MM.yyyy"_s)));
    EXPECT_TRUE(m.webView()->toPlainText().contains(u"Hoş Geldiniz"_s));
    // The page's shortcuts are those whose screens are part of the program.
    const QString page = m.webView()->toPlainText();
    for (const char* shown : {"F5", "Stok", "Ctrl+K", "Kapat"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(shown))) << shown;
    for (const char* missing : {"F3", "İrsaliye", "F7", "Kasa", "F12", "Hızlı Satış"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(missing))) << missing;
    // Without the short-menu choice from the sign-in screen, the menu opens in full form with the
    // large picture visible.
    EXPECT_FALSE(m.isShortMenu());
    EXPECT_TRUE(m.largePicture()->isVisible());
}

TEST_F(MenuTest, ModulesOpenByKeyAndButtonAndARefusedOneOpensNothing)
{
    // Both modules are registered, so the key and the button reach a factory and the order of the
    // record shows which one fired first.
    screens.add({u"stok"_s, u"kasa"_s});
    Tfrm_menu& m = open();
    press(Qt::Key_F5);
    m.button(u"&Kasa"_s)->click();
    EXPECT_EQ(screens.modules(), (QStringList{u"stok"_s, u"kasa"_s}));
    // The menu is passed as the parent of the screens it opens.
    EXPECT_EQ(screens.opened.front().parent, &m);

    // Denying kasa after it already opened once shows that the right is read again on each
    // attempt. The refusal shows only the message, and no third screen is created.
    setEntryRight(u"kasa"_s, u"H"_s);
    press(Qt::Key_F7);
    EXPECT_EQ(boxes().texts(), QStringList{kRefused});
    EXPECT_EQ(screens.opened.size(), 2u);
}

TEST_F(MenuTest, InvoiceKeyHandsOverTheBusyFlagWhileTheQuickMenuRefuses)
{
    screens.add({u"fatura"_s, u"irsaliye"_s});
    {
        db::UnitOfWork uow(db());
        // A new-invoice row that the helper marks as being entered by another program; the menu
        // decides the busy case from it.
        const qint64 key = uow.nextKey(u"AUTOINCFATURA"_s);
        uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURADURUMU) values (?, ?, 'YENİ FATURA')"_s, {key, kCompany});
        uow.commit();
        enteredElsewhere(NewDocumentBusyGuard::Kind::Invoice, key); // another program is entering it
    }
    open();
    press(Qt::Key_F4);
    ASSERT_EQ(screens.opened.size(), 1u);
    // F4 still opens the invoice screen but sets the context's newInvoiceBusy to "E" first; the
    // factory captures the context at creation.
    EXPECT_EQ(screens.opened.front().newInvoiceBusy, u"E"_s);

    // The same module chosen from the quick list refuses instead, with the other-user message, and
    // creates no screen.
    chooseInList(u"fatura"_s);
    EXPECT_EQ(boxes().texts(), QStringList{u"Başka Bir Kullanıcı Tarafından Yeni Bir Fatura İşlemi Yapılmakta.Kaydetmesini Bekleyin"_s});
    EXPECT_EQ(screens.opened.size(), 1u);

    // The busy rule is per document kind: with no waybill rows no one is entering one, so irsaliye
    // opens normally.
    chooseInList(u"irsaliye"_s); // no waybill at all: nobody is busy, the screen opens
    EXPECT_EQ(screens.modules(), (QStringList{u"fatura"_s, u"irsaliye"_s}));
}

TEST_F(MenuTest, QuickSaleAndGeneralNotesOpenWithoutARightsRow)
{
    screens.add({u"hizlisatis"_s, u"notlar"_s});
    {
        db::UnitOfWork uow(db());
        // With every rights row deleted, the two screens still open: these two modules do not ask
        // for a rights row.
        uow.execute(u"delete from KULLANICILAR"_s);
        uow.commit();
    }
    open();
    press(Qt::Key_F12);
    press(QKeySequence(u"Ctrl+N"_s));
    ASSERT_EQ(screens.modules(), (QStringList{u"hizlisatis"_s, u"notlar"_s}));
    // The notes request carries a fixed key and the kind "Genel" as pinned here; as<>() yields
    // null for a different request type, hence the ASSERT.
    const auto* notes = screens.opened[1].request.as<admin::OpenNotes>();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->key, 999999999);
    EXPECT_EQ(notes->kind, u"Genel"_s);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MenuTest, ReminderOpensItselfOnceTheUserMayEnterIt)
{
    screens.add(u"uyari"_s);
    setEntryRight(u"uyari"_s, u"H"_s);
    Tfrm_menu& m = open();
    // 1200 ms covers several half-second timer ticks while the right is refused, and nothing may
    // open in that time.
    QTest::qWait(1200);
    EXPECT_TRUE(screens.opened.empty());
    EXPECT_TRUE(m.reminderTimer()->isActive()); // asks again every half second

    // The menu item refuses what the timer waits for.
    m.item({u"Diğer"_s, u"Uyarı Sistemi"_s})->trigger();
    EXPECT_EQ(boxes().texts(), QStringList{kRefused});

    // Granting the right while the timer runs lets the next tick open the reminder screen.
    setEntryRight(u"uyari"_s, QVariant()); // an empty right counts as granted here
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screens.opened.empty(); }, 3000));
    // A further 700 ms, longer than one tick, shows the reminder opened only once and the timer
    // stopped after it opened.
    QTest::qWait(700);
    EXPECT_EQ(screens.modules(), QStringList{u"uyari"_s});
    EXPECT_FALSE(m.reminderTimer()->isActive());
}

TEST_F(MenuTest, SalesPanelCountsOnDoubleClickWhileTheRightLasts)
{
    // Inserts one sales invoice dated now with the given grand total, so it counts for the year,
    // the day, the month and the week.
    const auto sale = [&](double total) {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURATURU, FATURADURUMU, FATURATARIHI, GENELTOPLAM) "
                    "values (?, ?, 'SATIŞ FATURASI', 'ESKİ FATURA', ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCFATURA"_s), kCompany, QDateTime::currentDateTime(), total});
        uow.commit();
    };
    sale(1234.5);
    Tfrm_menu& m = open();
    QTest::mouseDClick(m.salesTitle(), Qt::LeftButton);
    // A single sale of 1234.5 today gives the same figure in all four periods, written with a dot
    // for thousands and a comma for decimals: "1.234,50".
    for (const char* c : {"Yıllık Satış :", "Bugünkü Satış :", "Bu Ayki Satış :", "Bu Haftaki Satış :"})
        EXPECT_EQ(m.salesFigure(QString::fromUtf8(c))->text(), u"1.234,50"_s) << c;

    // Denying "fatura rapor" stops the recount. The new sale of 100 is not added, the old figures
    // stay, and no message is shown.
    setEntryRight(u"fatura rapor"_s, u"H"_s);
    sale(100);
    QTest::mouseDClick(m.salesTitle(), Qt::LeftButton);
    EXPECT_EQ(m.salesFigure(u"Bugünkü Satış :"_s)->text(), u"1.234,50"_s); // refused: as it was
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MenuTest, KapatEndsFromTheMenusListAndFromAModuleScreensList)
{
    {
        Tfrm_menu& m = open();
        // "No" keeps the menu open; the scripted answers are used in the order they were queued.
        boxes().answerNo();
        chooseInList(u"Kapat"_s);
        EXPECT_TRUE(m.isVisible());
        boxes().answerYes();
        chooseInList(u"Kapat"_s);
        EXPECT_FALSE(m.isVisible());
        // Ending through Kapat accepts the menu dialog rather than rejecting it.
        EXPECT_EQ(m.result(), QDialog::Accepted);
    }

    // From a module screen over the menu: the screen closes first, then the menu.
    screens.add(u"stok"_s);
    // This replaces the first block's menu; m here is the new one.
    Tfrm_menu& m = open();
    QDialog* moduleScreen = nullptr;
    // Runs inside the opened screen. Kapat is launched with that screen as parent, and a single
    // "Yes" closes the screen and then the menu.
    screens.whileOpen = [&](QDialog* d) {
        moduleScreen = d;
        boxes().answerYes();
        QuickMenuLauncher::launch(session(), d, u"Kapat"_s);
        EXPECT_FALSE(d->isVisible());
    };
    press(Qt::Key_F5);
    EXPECT_NE(moduleScreen, nullptr);
    EXPECT_FALSE(m.isVisible());
    // Three close questions in all: "No" and "Yes" in the first block, and one for the
    // screen-and-menu close.
    EXPECT_EQ(boxes().texts().count(kClose), 3);
}

TEST_F(MenuTest, WebLinksOpenInTheBrowserAndTheLocalPageEndsInTime)
{
    Tfrm_menu& m = open();
    m.popupItem(u"SGK"_s)->trigger();
    m.popupItem(u"Tc Kimlik No Doğrula"_s)->trigger();
    QTest::mouseDClick(m.captionLabel(u"YARDIM"_s), Qt::LeftButton);
    m.item({u"Pergel"_s, u"Yardım"_s, u"Problem Bildir"_s})->trigger();
    // The opener records addresses instead of opening them: two fixed public-service links, then
    // the help caption and the problem-report item, which lead to two different https addresses.
    ASSERT_EQ(opener().opened.size(), 4);
    EXPECT_EQ(opener().opened[0], u"https://www.sgk.gov.tr/"_s);
    EXPECT_EQ(opener().opened[1], u"https://tckimlik.nvi.gov.tr/Modul/TcKimlikNoDogrula"_s);
    EXPECT_TRUE(opener().opened[2].startsWith(u"https://"_s));
    EXPECT_NE(opener().opened[2], opener().opened[3]);

    // Addresses come from the settings; only web and mail addresses are ever opened.
    session().settings().setValue(u"web/help"_s, u"https://destek.ornek.example/yardim"_s);
    QTest::mouseDClick(m.captionLabel(u"YARDIM"_s), Qt::LeftButton);
    EXPECT_EQ(opener().opened.last(), u"https://destek.ornek.example/yardim"_s);
    // None of these is a web or mail address, so none is opened; the count stays at the five
    // recorded so far.
    for (const QString& bad : {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"/usr/bin/xterm"_s}) {
        session().settings().setValue(u"web/help"_s, bad);
        QTest::mouseDClick(m.captionLabel(u"YARDIM"_s), Qt::LeftButton);
    }
    EXPECT_EQ(opener().opened.size(), 5);

    ASSERT_NE(m.webView(), nullptr);
    // The local page is removed when the web timer fires, 280000 ms after start. Restarting it at
    // 1 ms makes it fire within the wait, and webView() then returns nullptr.
    EXPECT_EQ(m.webTimer()->interval(), 280000);
    m.webTimer()->start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.webView() == nullptr; }, 2000));
}

TEST_F(MenuTest, UpgradeReportsItsResult)
{
    Tfrm_menu& m = open();
    m.item({u"Sistem"_s, u"Güncelleme Yap"_s})->trigger();
    EXPECT_EQ(boxes().texts(),
              QStringList{u"Güncelleme başarıyla yapıldı.Programı komple kapatıp yeniden başlatmanızı öneririz."_s});
}

TEST_F(MenuTest, DirectReportsPreviewTheirTemplateOrSayWhyNot)
{
    // Only cekrapor1.frf is copied into the working folder, so Ctrl+Alt+C finds its template and
    // Ctrl+Alt+S does not.
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(PRG_BIN_DIR)).filePath(u"cekrapor1.frf"_s), folder().file(u"cekrapor1.frf"_s)));
    Tfrm_menu& m = open();
    QString shown;
    // Armed before the key, because the preview blocks until it closes. Passing the menu as the
    // excluded widget keeps the menu itself from being taken for the preview.
    whenModal(
        [&](QWidget* w) {
            shown = QString::fromLatin1(w->metaObject()->className());
            w->close();
        },
        &m);
    press(QKeySequence(u"Ctrl+Alt+C"_s));
    EXPECT_EQ(shown, u"prg::reporting::ReportPreview"_s);
    EXPECT_TRUE(boxes().empty());

    // senetrapor1.frf is not in the program folder: the file error, nothing else.
    press(QKeySequence(u"Ctrl+Alt+S"_s));
    // A missing template gives exactly one message, which names the file.
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_TRUE(boxes().last().contains(u"senetrapor1.frf"_s)) << boxes().last().toStdString();
}
