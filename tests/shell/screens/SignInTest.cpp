// Signing in: the rule against ELEMANLAR (hashes, the first password, a clear password of an
// earlier version), and the sign-in screen from start to the menu and back to the end.
#include "ShellTestSupport.h"

#include "foundation/Refusal.h"
#include "foundation/SecretHash.h"
#include "foundation/SignIn.h"
#include "shell/screens/TfrmLogin.h"
#include "shell/screens/Tfrm_menu.h"
#include "shell/screens/Tfrm_sirket_ara.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using prg::shell::TfrmLogin;
using namespace Qt::StringLiterals;

namespace {

const QString kWrong = u"Kullanıcı Adı veya Şifre Hatalı"_s;

class SignInTest : public ScreenTest {
protected:
    // The code goes in as a double, and the name fills both KULLANICI_ADI and USERNAME. Empty
    // QVariants store nulls, so a user can have a clear password, a hash, or neither.
    void addUser(int code, const QString& name, const QVariant& clear = {}, const QVariant& hash = {})
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into ELEMANLAR (KAYIT_NO, KULLANICI_KODU, KULLANICI_ADI, USERNAME, SIFRE, SIFREHASH) "
                    "values (?, ?, ?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCELEMANLAR"_s), double(code), name, name, clear, hash});
        uow.commit();
    }

    db::Row user(const QString& name)
    {
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        // Dereferences the first row without a check, so the named user must exist.
        return *uow.first(u"select SIFRE, SIFREHASH from ELEMANLAR where USERNAME = ?"_s, {name});
    }

    SignIn::Status status(const QString& name, const QString& password)
    {
        return SignIn::check(db(), name, password).status;
    }
};

} // namespace

TEST_F(SignInTest, FirstSignInSetsAPasswordThatIsCheckedFromThenOn)
{
    // The fixture database holds a user with code 3 and no password; an empty password for that
    // user reports PasswordToSet rather than a wrong password.
    const SignIn::Result first = SignIn::check(db(), u"pergel"_s, QString());
    ASSERT_EQ(first.status, SignIn::Status::PasswordToSet);
    EXPECT_EQ(first.user.userCode, u"3"_s);
    EXPECT_EQ(first.user.userName, u"PERGEL"_s);

    // The two entries must match exactly ("gizli" and "gizlı" differ in one letter), and empty
    // entries are refused. Either refusal leaves SIFREHASH empty.
    EXPECT_THROW(SignIn::setFirstPassword(db(), first.user, u"gizli"_s, u"gizlı"_s), Refusal);
    EXPECT_THROW(SignIn::setFirstPassword(db(), first.user, QString(), QString()), Refusal);
    EXPECT_EQ(user(u"PERGEL"_s).text(u"SIFREHASH"), QString());

    SignIn::setFirstPassword(db(), first.user, u"Gizli Söz 1"_s, u"Gizli Söz 1"_s);
    EXPECT_TRUE(looksLikeSecretHash(user(u"PERGEL"_s).text(u"SIFREHASH")));
    // Once set, a second "first" password is refused and changes nothing.
    EXPECT_THROW(SignIn::setFirstPassword(db(), first.user, u"başka"_s, u"başka"_s), Refusal);

    // The user name matches in any case, the password only exactly; an empty password and an
    // unknown user both give WrongCredentials.
    EXPECT_EQ(status(u"PERGEL"_s, u"Gizli Söz 1"_s), SignIn::Status::SignedIn);
    EXPECT_EQ(status(u"pergel"_s, u"Gizli Söz 1"_s), SignIn::Status::SignedIn);
    EXPECT_EQ(status(u"PERGEL"_s, u"gizli söz 1"_s), SignIn::Status::WrongCredentials);
    EXPECT_EQ(status(u"PERGEL"_s, QString()), SignIn::Status::WrongCredentials);
    EXPECT_EQ(status(u"KİMSE"_s, u"Gizli Söz 1"_s), SignIn::Status::WrongCredentials);
}

TEST_F(SignInTest, NamesCompareInTurkishUpperCase)
{
    // Names are upper-cased the Turkish way: "ilker" becomes "İLKER", which matches user 7, and
    // "ılgaz" becomes "ILGAZ".
    addUser(7, u"İLKER"_s, {}, hashSecret(u"p"_s));
    addUser(8, u"ILGAZ"_s, {}, hashSecret(u"p"_s));
    const SignIn::Result r = SignIn::check(db(), u"ilker"_s, u"p"_s);
    EXPECT_EQ(r.status, SignIn::Status::SignedIn);
    EXPECT_EQ(r.user.userCode, u"7"_s);
    EXPECT_EQ(r.user.userName, u"İLKER"_s);
    EXPECT_EQ(status(u"ılgaz"_s, u"p"_s), SignIn::Status::SignedIn);
    EXPECT_EQ(status(u"ilgaz"_s, u"p"_s), SignIn::Status::WrongCredentials); // i is İ, not I
}

TEST_F(SignInTest, AClearPasswordOfAnEarlierVersionIsAcceptedOnceThenHashed)
{
    addUser(5, u"AHMET"_s, u"ESKI99"_s);
    // The clear SIFRE value is still read as long as no hash exists.
    EXPECT_EQ(status(u"AHMET"_s, u"YANLIS"_s), SignIn::Status::WrongCredentials);
    EXPECT_EQ(user(u"AHMET"_s).text(u"SIFRE"), u"ESKI99"_s); // a wrong try changes nothing

    // The first right sign-in nulls SIFRE and stores a hash of the same password; the following
    // sign-in is checked against that hash.
    EXPECT_EQ(status(u"AHMET"_s, u"ESKI99"_s), SignIn::Status::SignedIn);
    const db::Row after = user(u"AHMET"_s);
    EXPECT_TRUE(after.isNull(u"SIFRE"));
    EXPECT_TRUE(verifySecret(after.text(u"SIFREHASH"), u"ESKI99"_s));
    EXPECT_EQ(status(u"AHMET"_s, u"ESKI99"_s), SignIn::Status::SignedIn);

    // The old upper-case field stored what was typed in upper case.
    addUser(6, u"AYSE"_s, u"ABC"_s);
    // The first call compares the upper-cased typing with the clear "ABC". The second call goes
    // through the hash written by the first and still accepts the same typing.
    EXPECT_EQ(status(u"AYSE"_s, u"abc"_s), SignIn::Status::SignedIn);
    EXPECT_EQ(status(u"AYSE"_s, u"abc"_s), SignIn::Status::SignedIn);
}

// ---------------------------------------------------------------- the screen

namespace {

class SignInScreen : public SignInTest {
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        // Every screen test starts with the fixture's first user holding the password "doğru".
        SignIn::setFirstPassword(db(), SignIn::check(db(), u"PERGEL"_s, {}).user, u"doğru"_s, u"doğru"_s);
    }

    std::unique_ptr<TfrmLogin> makeLogin()
    {
        auto login = std::make_unique<TfrmLogin>(Settings(folder().path()));
        EXPECT_TRUE(activate(login.get()));
        return login;
    }

    // Runs "Bağlan" by Enter on it (or in `enterIn`); `whileMenuOpen` sees the menu, then the
    // menu is closed ("Evet").
    void connectAndClose(TfrmLogin& login, const std::function<void(shell::Tfrm_menu&)>& whileMenuOpen, QWidget* enterIn = nullptr)
    {
        // Armed before Enter is pressed, because the menu runs modally and blocks until closed. If
        // the body leaves the menu open, it is closed with a queued "Yes" so the test never hangs.
        whenModal([&](QWidget* w) {
            auto* menu = qobject_cast<shell::Tfrm_menu*>(w);
            ASSERT_NE(menu, nullptr) << w->objectName().toStdString();
            menuSeen = true;
            whileMenuOpen(*menu);
            if (menu->isVisible()) {
                boxes().answerYes();
                menu->close();
            }
        });
        QTest::keyClick(enterIn ? enterIn : login.connectButton(), Qt::Key_Return); // Enter on "Bağlan" connects
    }

    // Set only inside the modal callback; each test checks it to prove the menu actually came up.
    bool menuSeen = false;
};

} // namespace

TEST_F(SignInScreen, ShowsItsFieldsAndConnectsWithTheRightPassword)
{
    auto login = makeLogin();
    EXPECT_EQ(login->companyField()->text(), u"ÖRNEK"_s);
    // The company field shows the fixture company but cannot be edited; it changes only through
    // the company choice (Ctrl+S).
    EXPECT_FALSE(login->companyField()->isEnabled());
    EXPECT_TRUE(login->userField()->isEnabled());
    EXPECT_TRUE(login->passwordField()->isEnabled());
    EXPECT_EQ(login->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login->titleLabel()->toolTip(), u"Firma Bilgilerini  Görmek İçin Çift Tıklayınız"_s);
    EXPECT_EQ(login->popupItem(u"Şirket Sec"_s)->shortcut(), QKeySequence(u"Ctrl+S"_s));
    EXPECT_EQ(login->popupItem(u"Kısa Ana Menu"_s)->shortcut(), QKeySequence(u"Ctrl+1"_s));
    ASSERT_NE(login->popupItem(u"Hakkımızda"_s), nullptr);
    EXPECT_TRUE(login->databaseLabel()->text().startsWith(u"Database : "_s));
    EXPECT_FALSE(login->databaseLabel()->isVisible());

    // A wrong password: the message, the screen stays, no menu.
    login->userField()->clear();
    QTest::keyClicks(login->userField(), u"pergel"_s);
    // The user field upper-cases what is typed.
    EXPECT_EQ(login->userField()->text(), u"PERGEL"_s);
    login->passwordField()->setText(u"yanlış"_s);
    login->connectButton()->click();
    EXPECT_EQ(boxes().texts(), QStringList{kWrong});
    EXPECT_TRUE(login->isVisible());
    // A failed attempt clears the password and leaves the screen up for another try.
    EXPECT_EQ(login->passwordField()->text(), QString());

    QSignalSpy ended(login.get(), &TfrmLogin::programEnded);
    login->passwordField()->setText(u"doğru"_s);
    connectAndClose(*login, [&](shell::Tfrm_menu& menu) {
        const SignInContext& c = menu.session().context();
        // The signed-in context carries the company code "SISTEM", whatever company the field
        // shows.
        EXPECT_EQ(c.companyCode, u"SISTEM"_s);
        EXPECT_EQ(c.userCode, u"3"_s);
        EXPECT_EQ(c.userName, u"PERGEL"_s);
        EXPECT_FALSE(login->isVisible()); // hidden while the menu runs
    });
    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(ended.count(), 1); // the menu closed: the program ends
}

TEST_F(SignInScreen, EnterInThePasswordFieldSignsIn)
{
    auto login = makeLogin();
    // Enter in the name only moves on to the password.
    login->userField()->setFocus();
    QTest::keyClick(login->userField(), Qt::Key_Return);
    // Enter in the name field only moves focus; Enter in the password field runs the sign-in, and
    // after a failure the focus stays there.
    EXPECT_TRUE(login->passwordField()->hasFocus());

    login->passwordField()->setText(u"yanlış"_s);
    QTest::keyClick(login->passwordField(), Qt::Key_Return);
    EXPECT_EQ(boxes().texts(), QStringList{kWrong});
    EXPECT_TRUE(login->passwordField()->hasFocus());

    login->passwordField()->setText(u"doğru"_s);
    connectAndClose(*login, [](shell::Tfrm_menu&) {}, login->passwordField());
    EXPECT_TRUE(menuSeen);
}

TEST_F(SignInScreen, FirstSignInAsksForTheNewPasswordTwice)
{
    {
        db::UnitOfWork uow(db());
        // Clearing both columns makes every user need a first password, so Connect prompts twice
        // for it.
        uow.execute(u"update ELEMANLAR set SIFREHASH = NULL, SIFRE = NULL"_s);
        uow.commit();
    }
    auto login = makeLogin();
    // Two different answers: the mismatch message is shown and nothing is stored.
    boxes().answerText(u"ilk şifre"_s).answerText(u"ilk sifre"_s); // two different entries
    login->connectButton()->click();
    EXPECT_EQ(boxes().last(), u"Girdiğiniz iki şifre aynı değil."_s);
    EXPECT_EQ(user(u"PERGEL"_s).text(u"SIFREHASH"), QString());

    boxes().answerText(u"ilk şifre"_s).answerText(u"ilk şifre"_s);
    connectAndClose(*login, [](shell::Tfrm_menu&) {});
    EXPECT_TRUE(menuSeen);
    EXPECT_TRUE(verifySecret(user(u"PERGEL"_s).text(u"SIFREHASH"), u"ilk şifre"_s));
    // Every password prompt of kind PromptSecret must mention the password, in any case.
    for (const auto& shown : boxes().shown()) {
        if (shown.kind == ScriptedMessages::Kind::PromptSecret) { // masked, both times
            EXPECT_TRUE(shown.text.contains(u"şifre"_s, Qt::CaseInsensitive));
        }
    }
}

TEST_F(SignInScreen, CompanyChoiceCancelledChangesNothingChosenKeepsItsDataButNotItsCode)
{
    auto login = makeLogin();
    whenModal([](QWidget* w) {
        auto* lookup = qobject_cast<shell::Tfrm_sirket_ara*>(w);
        ASSERT_NE(lookup, nullptr);
        // Cancelling the lookup leaves the context's company code and title empty and the field
        // unchanged.
        lookup->noButton()->click();
    });
    QTest::keySequence(login.get(), QKeySequence(u"Ctrl+S"_s));
    EXPECT_EQ(login->session()->context().companyCode, QString());
    EXPECT_EQ(login->session()->context().companyTitle, QString());
    EXPECT_EQ(login->companyField()->text(), u"ÖRNEK"_s);

    whenModal([](QWidget* w) {
        auto* lookup = qobject_cast<shell::Tfrm_sirket_ara*>(w);
        ASSERT_NE(lookup, nullptr);
        // Moves the grid to the row of company "DIGER" before confirming; ASSERT_GE fails if that
        // row is missing.
        ASSERT_GE(lookup->grid()->locateValue(u"SIRKETKODU"_s, u"DIGER"_s), 0);
        lookup->yesButton()->click();
    });
    login->popupItem(u"Şirket Sec"_s)->trigger();
    EXPECT_EQ(login->companyField()->text(), u"DIGER"_s);
    EXPECT_EQ(login->session()->context().companyTitle, u"İKİNCİ ŞİRKET"_s);

    login->passwordField()->setText(u"doğru"_s);
    connectAndClose(*login, [](shell::Tfrm_menu& menu) {
        // After connecting, the context's company code is "SISTEM" again while the chosen
        // company's title stays.
        EXPECT_EQ(menu.session().context().companyCode, u"SISTEM"_s);
        EXPECT_EQ(menu.session().context().companyTitle, u"İKİNCİ ŞİRKET"_s);
    });
    EXPECT_TRUE(menuSeen);
}

TEST_F(SignInScreen, ShortMenuOpensTheMenuAsAStrip)
{
    auto login = makeLogin();
    // Ctrl+1 on the login selects the short menu: the menu opens without the large picture, but
    // with its bar, quick list and buttons.
    QTest::keySequence(login.get(), QKeySequence(u"Ctrl+1"_s));
    login->passwordField()->setText(u"doğru"_s);
    connectAndClose(*login, [](shell::Tfrm_menu& menu) {
        EXPECT_TRUE(menu.isShortMenu());
        EXPECT_FALSE(menu.largePicture()->isVisible());
        EXPECT_TRUE(menu.menuBar()->isVisible());
        EXPECT_TRUE(menu.quickMenu()->isVisible());
        EXPECT_TRUE(menu.button(u"&Fatura"_s)->isVisible());
    });
    EXPECT_TRUE(menuSeen);
}

TEST_F(SignInScreen, CancelEndsTheProgramWithoutTheMenu)
{
    auto login = makeLogin();
    QSignalSpy ended(login.get(), &TfrmLogin::programEnded);
    // Cancel ends the program directly: no menu and no question.
    login->cancelButton()->click();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SignInScreen, ADatabaseThatCannotBeOpenedKeepsConnectDisabledUntilARetryWorks)
{
    QTemporaryDir home;
    QFile broken(QDir(home.path()).filePath(u"PRGVERI.GDB"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A file that is not a database, under the name the login opens in that folder, makes the
    // constructor fail at once and show its message.
    broken.write("bu bir veritabani degil");
    broken.close();

    TfrmLogin login{Settings(home.path())};
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_TRUE(boxes().last().startsWith(u"Veritabanı açılamadı:\n"_s));
    EXPECT_GT(boxes().last().size(), 30); // the server's own text follows
    EXPECT_FALSE(login.isConnected());
    EXPECT_FALSE(login.connectButton()->isEnabled());
    EXPECT_FALSE(login.retryButton()->isHidden());
    // The disabled button ignores the click, so the box count stays at one.
    login.connectButton()->click(); // disabled: nothing happens
    EXPECT_EQ(boxes().shown().size(), 1u);

    // Mended (the broken file taken away): a retry creates the database and connects.
    ASSERT_TRUE(QFile::remove(broken.fileName()));
    // After the file is removed, the retry creates a new database, connects, enables Connect and
    // hides itself.
    login.retryButton()->click();
    EXPECT_TRUE(login.isConnected());
    EXPECT_TRUE(login.connectButton()->isEnabled());
    EXPECT_TRUE(login.retryButton()->isHidden());
}

TEST_F(SignInScreen, WalkFromSignInToARefusedModuleAndToTheEnd)
{
    StandInScreens screens;
    screens.add(u"kasa"_s);
    {
        db::UnitOfWork uow(db());
        // Denies kasa for company SISTEM, the code the context carries after sign-in.
        uow.execute(u"update KULLANICILAR set FORMGIRISI = 'H' where MODULADI = 'kasa' and SIRKETKODU = 'SISTEM'"_s);
        uow.commit();
    }
    auto login = makeLogin();
    QSignalSpy ended(login.get(), &TfrmLogin::programEnded);
    login->passwordField()->setText(u"doğru"_s);
    whenModal([&](QWidget* w) {
        auto* menu = qobject_cast<shell::Tfrm_menu*>(w);
        ASSERT_NE(menu, nullptr);
        // The key goes straight to the menu widget: the refusal shows its message, and no screen
        // is created.
        QTest::keyClick(menu, Qt::Key_F7); // "Kasa": refused
        EXPECT_EQ(boxes().last(), u"Bu Ekrana Girmeye Yetkili Değilsiniz"_s);
        EXPECT_TRUE(screens.opened.empty());

        boxes().answerNo();
        QTest::keySequence(menu, QKeySequence(u"Ctrl+K"_s)); // "Kapat", then "Hayır": stays
        EXPECT_TRUE(menu->isVisible());
        boxes().answerYes();
        QTest::keySequence(menu, QKeySequence(u"Ctrl+K"_s));
        EXPECT_FALSE(menu->isVisible());
        if (menu->isVisible()) { // never leave the test waiting on the menu
            boxes().answerYes();
            menu->close();
        }
    });
    login->connectButton()->click();
    EXPECT_EQ(ended.count(), 1);
    // Two close questions: the "No" answer and the "Yes" that ended the program.
    EXPECT_EQ(boxes().texts().count(u"Programı Kapatmak mi İstiyorsunuz?"_s), 2);
}
