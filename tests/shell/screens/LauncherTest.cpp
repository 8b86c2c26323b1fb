// Opening module screens: the entry right, the busy flags of invoices and waybills, the
// "Hızlı Menu" launcher shared by every module screen, and the reminder rights.
#include "ShellTestSupport.h"

#include "foundation/Command.h"
#include "shell/ModuleAdmission.h"
#include "ui/ModuleLauncher.h"
#include "ui/ModuleScreen.h"
#include "ui/WidgetMessages.h"

#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using namespace prg::shell;
using namespace prg::ui;
using namespace Qt::StringLiterals;

namespace {

const QString kRefused = u"Bu Ekrana Girmeye Yetkili Değilsiniz"_s;
const QString kInvoiceWait = u"Başka Bir Kullanıcı Tarafından Yeni Bir Fatura İşlemi Yapılmakta.Kaydetmesini Bekleyin"_s;
const QString kWaybillWait =
    u"Başka Bir Kullanıcı Tarafından Yeni Bir İRSALİYE İşlemi Yapılmakta.İrsaliyeyi Kaydetmesini Bekleyin"_s;

class LauncherTest : public ScreenTest {
protected:
    void TearDown() override
    {
        QuickMenuLauncher::uninstall();
        ScreenTest::TearDown();
    }

    // The user's only row for `module` in company SISTEM with this FORMGIRISI (NULL for an
    // empty text); nothing: no row at all.
    void setEntryRight(const QString& module, const std::optional<QString>& value)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"delete from KULLANICILAR where MODULADI = ? and SIRKETKODU = ?"_s, {module, kCompany});
        if (value)
            uow.execute(u"insert into KULLANICILAR (KAYITNO, KULLANICI_KODU, MODULADI, SIRKETKODU, FORMGIRISI) "
                        "values (?, 3, ?, ?, ?)"_s,
                        {uow.nextKey(u"AUTOINCKULLANICILAR"_s), module, kCompany, value->isEmpty() ? QVariant() : QVariant(*value)});
        uow.commit();
    }

    void addDocument(const QString& table, const QString& state, const QString& company = kCompany)
    {
        const QString column = table == u"FATURA"_s ? u"FATURADURUMU"_s : u"IRSALIYEDURUMU"_s;
        db::UnitOfWork uow(db());
        const qint64 key = uow.nextKey(u"AUTOINC"_s + table);
        uow.execute(u"insert into %1 (KAYITNO, SIRKETKODU, %2) values (?, ?, ?)"_s.arg(table, column), {key, company, state});
        uow.commit();
        // A new document: another program is entering it.
        if (state.startsWith(u"YENİ"_s))
            enteredElsewhere(table == u"FATURA"_s ? NewDocumentBusyGuard::Kind::Invoice : NewDocumentBusyGuard::Kind::Waybill,
                             key, company);
    }

    // Runs `body` as a command does; the message shown, if any.
    QString run(const std::function<void()>& body)
    {
        boxes().clear();
        prg::runGuarded(ui::messages(), body);
        return boxes().last();
    }

    StandInScreens screens;
};

} // namespace

TEST_F(LauncherTest, EntryRightDecidesWhetherTheScreenOpens)
{
    screens.add(u"kasa"_s);
    struct Case {
        std::optional<QString> right;
        bool opens;
    };
    const Case cases[] = {{std::nullopt, false}, {u"H"_s, false}, {u""_s, false}, {u"E"_s, true}};
    for (const Case& c : cases) {
        setEntryRight(u"kasa"_s, c.right);
        screens.opened.clear();
        const QString shown = run([&] { OpenModule(session(), db(), nullptr, {u"kasa"_s, {}}); });
        EXPECT_EQ(screens.opened.size(), c.opens ? 1u : 0u) << (c.right ? c.right->toStdString() : "no row");
        EXPECT_EQ(shown, c.opens ? QString() : kRefused);
    }
}

// Requests as a subsystem's screens/Open.h declares them.
struct OpenCashSample {
    static QString module() { return u"kasa"_s; }
    QString account;
    bool accountRows = false;
};
struct OpenChequeSample {
    static QString module() { return u"cek"_s; }
};
struct PickSample {
    static QString module() { return u"ornek arama"_s; }
    using Result = std::optional<QString>;
    QString preset;
};

TEST_F(LauncherTest, TypedRequestsReachTheirScreenAfterTheRightTheCallerAsks)
{
    std::vector<OpenCashSample> opened;
    ui::ScreenOpener::instance().add<OpenCashSample>([&](Session&, QWidget*, const OpenCashSample& r) {
        opened.push_back(r);
        auto d = std::make_unique<QDialog>();
        QTimer::singleShot(0, d.get(), &QDialog::reject);
        return d;
    });
    struct Case {
        QString right;
        EntryRight entry;
        bool opens;
    };
    for (const Case& c : {Case{u"E"_s, EntryRight::Checked, true}, Case{u"H"_s, EntryRight::Checked, false},
                          Case{u"H"_s, EntryRight::Unchecked, true}}) {
        setEntryRight(u"kasa"_s, c.right);
        opened.clear();
        const QString shown = run([&] { openScreen(session(), nullptr, OpenCashSample{u"C1"_s, true}, c.entry); });
        EXPECT_EQ(shown, c.opens ? QString() : kRefused);
        ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_TRUE(opened.front().account == u"C1"_s && opened.front().accountRows);
        }
    }

    // By name alone (the menus): the screen gets its request's defaults.
    setEntryRight(u"kasa"_s, u"E"_s);
    opened.clear();
    EXPECT_EQ(run([&] { OpenModule(session(), db(), nullptr, {u"kasa"_s, {}}); }), QString());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.front().account.isEmpty() && !opened.front().accountRows);

    // A module without a screen opens nothing and asks for no right; its command is disabled.
    setEntryRight(u"cek"_s, std::nullopt);
    EXPECT_EQ(run([&] { EXPECT_FALSE(openScreen(session(), nullptr, OpenChequeSample{}, EntryRight::Checked)); }), QString());

    // A request of another type for a registered module is the caller's fault, never a screen.
    EXPECT_THROW(ui::ScreenOpener::instance().create(session(), nullptr, ui::ScreenRequest{u"kasa"_s, PickSample{}}),
                 std::invalid_argument);
}

TEST_F(LauncherTest, ALookUpGivesBackItsResultAndSaysSoWhenItIsMissing)
{
    EXPECT_EQ(run([&] { ui::pick(session(), nullptr, PickSample{}); }), kScreenNotReady);
    ui::ScreenOpener::instance().addPicker<PickSample>([](Session&, QWidget*, const PickSample& r) {
        return r.preset.isEmpty() ? std::nullopt : std::optional<QString>(r.preset + u"!"_s);
    });
    EXPECT_EQ(ui::pick(session(), nullptr, PickSample{u"A"_s}), std::optional<QString>(u"A!"_s));
    EXPECT_EQ(ui::pick(session(), nullptr, PickSample{}), std::nullopt);
}

TEST_F(LauncherTest, MenuItemSetsTheBusyFlagFromTheNewestDocumentOfTheCompany)
{
    screens.add({u"fatura"_s, u"irsaliye"_s});
    const auto openInvoice = [&] {
        screens.opened.clear();
        EXPECT_EQ(run([&] { OpenModule(session(), db(), nullptr, {u"fatura"_s, {}}); }), QString());
        EXPECT_EQ(screens.opened.size(), 1u); // the menu never refuses for a busy document
        return screens.opened.empty() ? QString() : screens.opened.front().newInvoiceBusy;
    };
    EXPECT_EQ(openInvoice(), u"H"_s); // no invoice at all
    addDocument(u"FATURA"_s, u"YENİ FATURA"_s);
    addDocument(u"FATURA"_s, u"ESKİ FATURA"_s);
    EXPECT_EQ(openInvoice(), u"H"_s); // an older new invoice does not count
    addDocument(u"FATURA"_s, u"YENİ FATURA"_s, kOtherCompany);
    EXPECT_EQ(openInvoice(), u"H"_s); // nor one of the other company
    addDocument(u"FATURA"_s, u"YENİ FATURA"_s);
    EXPECT_EQ(openInvoice(), u"E"_s);

    addDocument(u"IRSALIYE"_s, u"YENİ İRSALİYE"_s);
    screens.opened.clear();
    run([&] { OpenModule(session(), db(), nullptr, {u"irsaliye"_s, {}}); });
    ASSERT_EQ(screens.opened.size(), 1u);
    EXPECT_EQ(screens.opened.front().newWaybillBusy, u"E"_s);
}

TEST_F(LauncherTest, QuickMenuRefusesABusyDocumentAndOpensOnAnEmptyBook)
{
    screens.add({u"fatura"_s, u"irsaliye"_s});
    struct Case {
        QString choice, table, busyState, waitText;
    };
    const Case cases[] = {{u"fatura"_s, u"FATURA"_s, u"YENİ FATURA"_s, kInvoiceWait},
                          {u"irsaliye"_s, u"IRSALIYE"_s, u"YENİ İRSALİYE"_s, kWaybillWait}};
    for (const Case& c : cases) {
        screens.opened.clear();
        // No document yet: nobody can be busy, the screen opens.
        EXPECT_EQ(run([&] { QuickMenuLauncher::launch(session(), nullptr, c.choice); }), QString());
        EXPECT_EQ(screens.modules(), QStringList{c.choice});
        EXPECT_EQ(session().context().quickMenuChoice, c.choice);

        addDocument(c.table, c.busyState, kOtherCompany);
        screens.opened.clear();
        run([&] { QuickMenuLauncher::launch(session(), nullptr, c.choice); });
        EXPECT_EQ(screens.opened.size(), 1u) << "a busy document of the other company does not count";

        addDocument(c.table, c.busyState);
        screens.opened.clear();
        EXPECT_EQ(run([&] { QuickMenuLauncher::launch(session(), nullptr, c.choice); }), c.waitText);
        EXPECT_TRUE(screens.opened.empty());
    }
}

TEST_F(LauncherTest, QuickMenuChoiceWithoutAScreenOpensNothingAfterAdmission)
{
    screens.add(u"vade"_s); // even a registered screen: "vade" is not a quick-menu screen
    EXPECT_EQ(run([&] { QuickMenuLauncher::launch(session(), nullptr, u"vade"_s); }), QString());
    EXPECT_TRUE(screens.opened.empty());

    setEntryRight(u"vade"_s, std::nullopt);
    EXPECT_EQ(run([&] { QuickMenuLauncher::launch(session(), nullptr, u"vade"_s); }), kRefused);

    // An admitted quick-menu screen that is not part of the program yet says so.
    EXPECT_EQ(run([&] { QuickMenuLauncher::launch(session(), nullptr, u"stok"_s); }), kScreenNotReady);
}

TEST_F(LauncherTest, EveryModuleScreensQuickMenuRunsTheInstalledLauncher)
{
    screens.add(u"stok"_s);
    std::vector<QWidget*> ended;
    QuickMenuLauncher::install(session(), [&](QWidget* from) { ended.push_back(from); });
    ASSERT_TRUE(QuickMenuLauncher::isInstalled());

    ui::ModuleScreen screen(session(), {u"Kasa"_s, u"kasa"_s, {u"kasa"_s, {}, {}}, {}, {u"stok"_s, u"kasa"_s, u"Kapat"_s}});
    QComboBox* list = screen.quickMenu();
    ASSERT_NE(list, nullptr);
    emit list->activated(0); // "stok"
    ASSERT_EQ(screens.opened.size(), 1u);
    EXPECT_EQ(screens.opened.front().request.module, u"stok"_s);
    EXPECT_EQ(screens.opened.front().parent, &screen);

    emit list->activated(2); // "Kapat": no rights needed, the program's end is asked for
    EXPECT_EQ(ended, std::vector<QWidget*>{&screen});
    EXPECT_TRUE(boxes().empty());

    QuickMenuLauncher::uninstall();
    emit list->activated(0);
    EXPECT_EQ(screens.opened.size(), 1u);
}

TEST_F(LauncherTest, ReminderRightsOfTheItemAndOfTheTimer)
{
    struct Case {
        std::optional<QString> right;
        bool item, timer;
    };
    const Case cases[] = {{u"E"_s, true, true}, {u""_s, true, true}, {u"H"_s, false, false}, {std::nullopt, false, true}};
    for (const Case& c : cases) {
        setEntryRight(u"uyari"_s, c.right);
        const QString label = c.right ? u"'%1'"_s.arg(*c.right) : u"no row"_s;
        EXPECT_EQ(ModuleAdmission::reminderItemAllowed(db(), session().context()), c.item) << label.toStdString();
        EXPECT_EQ(ModuleAdmission::reminderTimerAllowed(db(), session().context()), c.timer) << label.toStdString();
    }
}
