#include "shell/screens/Tfrm_menu.h"

#include "foundation/Command.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/schema/SchemaUpgrade.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "shell/ModuleAdmission.h"
#include "shell/SalesTarget.h"
#include "shell/WebLinks.h"
#include "admin/screens/Open.h"
#include "ui/ModuleLauncher.h"
#include "shell/screens/Tfrm_about.h"
#include "ui/WidgetMessages.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace prg::shell {
namespace {

using namespace modules;

const QString kTitle = QStringLiteral("PRG Ön Muhasebe ve Ticari Program");
const QString kEdition = QStringLiteral("Standart Sürüm");
const QString kCloseQuestion = QStringLiteral("Programı Kapatmak mi İstiyorsunuz?");
const QString kLocalPage = QStringLiteral("qrc:/shell/menu.html");

constexpr int kReminderInterval = 500;       // ms
constexpr int kWebViewLifetime = 280 * 1000; // ms

const char* const kSalesCaptions[] = {"Yıllık Satış :", "Bugünkü Satış :", "Bu Ayki Satış :", "Bu Haftaki Satış :"};

// The module buttons: caption, the bar item they click, hint.
struct ModuleButton {
    const char* caption;
    const char* item;
    const char* hint;
};
const ModuleButton kButtons[] = {
    {"&İrsaliye", "İrsaliye", "İrsaliye Modulu  F3"},
    {"&Fatura", "Fatura", "Fatura Modulu  F4"},
    {"&Stok", "Stok", "Stok Modulu  F5"},
    {"&Cari", "Cari", "Cari Hesap ve Hareketler Modulu  F6"},
    {"&Kasa", "Kasa", "Kasa Modulu  F7"},
    {"&Çek", "Çek", "Çek  Modulu  F8"},
    {"S&enet", "Senet", "Senet Modulu  F9"},
    {"&Banka", "Banka", "Banka Modulu  F10"},
};

// The shortcuts the local page lists: key, the page's word for it, the module it opens
// (empty: always there). Only those whose screen is part of the program are listed.
struct PageShortcut {
    QKeySequence key;
    const char* caption;
    QString module;
};

QString welcomePage()
{
    QFile file(kLocalPage.mid(3)); // ":/shell/menu.html"
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString page = QString::fromUtf8(file.readAll());
    const PageShortcut shortcuts[] = {
        {QKeySequence(Qt::Key_F3), "İrsaliye", kWaybill},        {QKeySequence(Qt::Key_F4), "Fatura", kInvoice},
        {QKeySequence(Qt::Key_F5), "Stok", kStock},              {QKeySequence(Qt::Key_F6), "Cari", kAccount},
        {QKeySequence(Qt::Key_F7), "Kasa", kCash},               {QKeySequence(Qt::Key_F8), "Çek", kCheque},
        {QKeySequence(Qt::Key_F9), "Senet", kPromissoryNote},    {QKeySequence(Qt::Key_F10), "Banka", kBank},
        {QKeySequence(Qt::Key_F12), "Hızlı Satış", kQuickSale},  {QKeySequence(Qt::CTRL | Qt::Key_K), "Kapat", {}},
    };
    QStringList cells;
    for (const PageShortcut& s : shortcuts)
        if (s.module.isEmpty() || ui::screenAvailable(s.module))
            cells << QStringLiteral("<td><b>%1</b></td><td>%2</td>")
                         .arg(s.key.toString(QKeySequence::NativeText).toHtmlEscaped(), QString::fromUtf8(s.caption));
    QString table = QStringLiteral("<table cellspacing=\"4\">");
    for (int i = 0; i < cells.size(); i += 2)
        table += QStringLiteral("<tr>") + cells.mid(i, 2).join(QString()) + QStringLiteral("</tr>");
    table += QStringLiteral("</table>");
    return page.replace(QStringLiteral("<!--KISAYOLLAR-->"), table);
}

// Captions on the large picture and the page a double-click on each opens.
const std::pair<const char*, WebPage> kCaptionLinks[] = {
    {"YARDIM", WebPage::Help},
    {"BİZ SİZİ ARAYALIM", WebPage::CallBack},
    {"ONLINE DESTEK", WebPage::Support},
    {"TANITIM VİDEOSU", WebPage::Video},
    {"İLETİŞİM KURUNUZ", WebPage::Contact},
};

// Links of the local page name the configured pages as "prg:<name>".
std::optional<WebPage> pageOfLink(const QString& name)
{
    static const std::pair<const char*, WebPage> pages[] = {
        {"home", WebPage::Home},       {"help", WebPage::Help},         {"call_back", WebPage::CallBack},
        {"support", WebPage::Support}, {"video", WebPage::Video},       {"contact", WebPage::Contact},
        {"help_book", WebPage::HelpBook}, {"report_problem", WebPage::ReportProblem}, {"mail", WebPage::Mail},
    };
    for (const auto& [n, page] : pages)
        if (name == QLatin1String(n))
            return page;
    return std::nullopt;
}

void run(const std::function<void()>& body) { prg::runGuarded(ui::messages(), body); }

// The menu whose launcher the module screens' quick menus run (the one created last).
Tfrm_menu* g_launcherOwner = nullptr;

QString plain(QString caption) { return caption.remove(QLatin1Char('&')); }

} // namespace

Tfrm_menu::Tfrm_menu(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_menuDb(std::make_unique<db::Database>(session.db().settings()))
    , m_reminderTimer(new QTimer(this))
    , m_webTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("Tfrm_menu"));
    setModal(true);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setWindowTitle(caption(session.context()));

    buildMenuBar();
    buildBody();

    m_reminderTimer->setInterval(kReminderInterval);
    connect(m_reminderTimer, &QTimer::timeout, this, &Tfrm_menu::reminderTick);
    m_webTimer->setInterval(kWebViewLifetime);
    m_webTimer->setSingleShot(true);
    connect(m_webTimer, &QTimer::timeout, this, &Tfrm_menu::endWebView);

    ui::QuickMenuLauncher::install(session, [this](QWidget* from) { endProgramFrom(from); });
    g_launcherOwner = this;
}

Tfrm_menu::~Tfrm_menu() { releaseLauncher(); }

void Tfrm_menu::releaseLauncher()
{
    if (g_launcherOwner != this)
        return;
    ui::QuickMenuLauncher::uninstall();
    g_launcherOwner = nullptr;
}

QString Tfrm_menu::caption(const SignInContext& context)
{
    return kTitle + QStringLiteral("   ") + kEdition + QStringLiteral("   Ver:") + QStringLiteral(PRG_VERSION_TEXT) +
           QStringLiteral("   Kullanıcı : ") + context.userName;
}

const QString& Tfrm_menu::closeQuestion() { return kCloseQuestion; }

bool Tfrm_menu::isShortMenu() const { return m_session.context().shortMenu == QLatin1String("MIN"); }

// ---------------------------------------------------------------- building

void Tfrm_menu::makeUnavailable(QAction* action)
{
    action->setEnabled(false);
    action->setToolTip(ui::kScreenNotReady);
}

QAction* Tfrm_menu::addItem(QMenu* menu, const QString& caption, const QKeySequence& key, std::function<void()> handler)
{
    auto* action = new QAction(caption, this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { run(handler); });
    menu->addAction(action);
    addAction(action); // its shortcut works wherever the focus is in the menu window
    return action;
}

QAction* Tfrm_menu::addModuleItem(QMenu* menu, const QString& caption, const QString& module, const QKeySequence& key)
{
    QAction* action = addItem(menu, caption, key, [this, module] { openModule(module); });
    if (!ui::screenAvailable(module))
        makeUnavailable(action);
    return action;
}

QAction* Tfrm_menu::addInertItem(QMenu* menu, const QString& caption, const QKeySequence& key)
{
    auto* action = new QAction(caption, this);
    action->setShortcut(key);
    action->setEnabled(false); // kept for its place in the menu; nothing to do in this program
    menu->addAction(action);
    return action;
}

QAction* Tfrm_menu::addBarItem(const QString& caption, const QKeySequence& key, std::function<void()> handler, const QString& module)
{
    auto* action = new QAction(caption, this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { run(handler); });
    m_menuBar->addAction(action);
    addAction(action);
    if (!module.isEmpty() && !ui::screenAvailable(module))
        makeUnavailable(action);
    return action;
}

void Tfrm_menu::buildMenuBar()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);

    addBarItem(QStringLiteral("İrsaliye"), Qt::Key_F3, [this] { openModule(kWaybill); }, kWaybill);
    addBarItem(QStringLiteral("Fatura"), Qt::Key_F4, [this] { openModule(kInvoice); }, kInvoice);
    addBarItem(QStringLiteral("Stok"), Qt::Key_F5, [this] { openModule(kStock); }, kStock);
    addBarItem(QStringLiteral("Cari"), Qt::Key_F6, [this] { openModule(kAccount); }, kAccount);
    addBarItem(QStringLiteral("Kasa"), Qt::Key_F7, [this] { openModule(kCash); }, kCash);
    addBarItem(QStringLiteral("Çek"), Qt::Key_F8, [this] { openModule(kCheque); }, kCheque);
    addBarItem(QStringLiteral("Senet"), Qt::Key_F9, [this] { openModule(kPromissoryNote); }, kPromissoryNote);
    addBarItem(QStringLiteral("Banka"), Qt::Key_F10, [this] { openModule(kBank); }, kBank);

    QMenu* other = m_menuBar->addMenu(QStringLiteral("Diğer"));
    QAction* reminder = addItem(other, QStringLiteral("Uyarı Sistemi"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { openReminderFromItem(); });
    if (!ui::screenAvailable(kReminder))
        makeUnavailable(reminder);
    // General notes open without a rights check, on the general note book's key and kind.
    QAction* notes = addItem(other, QStringLiteral("Acıklama-Not"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        ui::openWithoutRightsCheck(m_session, this, admin::OpenNotes{.key = 999999999, .kind = QStringLiteral("Genel")});
    });
    if (!ui::screenAvailable(kNotes))
        makeUnavailable(notes);

    QMenu* reports = m_menuBar->addMenu(QStringLiteral("Raporlar"));
    QMenu* waybills = reports->addMenu(QStringLiteral("İrsaliye"));
    addModuleItem(waybills, QStringLiteral("İrsaliye"), kWaybillReport);
    addModuleItem(waybills, QStringLiteral("İrsaliye Hareket"), kWaybillLineReport);
    QMenu* invoices = reports->addMenu(QStringLiteral("Fatura"));
    addModuleItem(invoices, QStringLiteral("Fatura"), kInvoiceReport);
    addModuleItem(invoices, QStringLiteral("Fatura Hareket"), kInvoiceLineReport);
    QMenu* stock = reports->addMenu(QStringLiteral("Stok"));
    addModuleItem(stock, QStringLiteral("Stok"), kStockReport);
    addModuleItem(stock, QStringLiteral("Stok Hareket"), kStockMovementReport);
    addModuleItem(stock, QStringLiteral("Stok Hızlı Girişi"), kQuickStockEntry);
    QMenu* accounts = reports->addMenu(QStringLiteral("Cari"));
    addModuleItem(accounts, QStringLiteral("Cari"), kAccountReport);
    addModuleItem(accounts, QStringLiteral("Cari Hareket"), kAccountMovementReport);
    addModuleItem(reports, QStringLiteral("Kasa"), kCashReport);
    addModuleItem(reports, QStringLiteral("Cek"), kChequeReport);
    addModuleItem(reports, QStringLiteral("Senet"), kNoteReport);
    addModuleItem(reports, QStringLiteral("Banka"), kBankReport);
    QMenu* frequent = reports->addMenu(QStringLiteral("Çok Kullanılan Raporlar"));
    const std::pair<DirectReportKind, QKeySequence> direct[] = {
        {DirectReportKind::DebitCredit, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)},
        {DirectReportKind::NegativeStock, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)},
        {DirectReportKind::PositiveStock, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)},
        {DirectReportKind::ChequesInPortfolio, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
        {DirectReportKind::NotesInPortfolio, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
    };
    for (const auto& [kind, key] : direct) {
        const DirectReportKind k = kind;
        addItem(frequent, DirectReports::of(k, {}).caption, key, [this, k] { runDirectReport(k); });
    }

    QMenu* system = m_menuBar->addMenu(QStringLiteral("Sistem"));
    for (const char* inert : {"Kullanıcılar", "Kullanıcı Yetkileri", "Şirket Oluştur", "Ekran Parametleri", "Devir İşlemleri", "Yedekleme"})
        addInertItem(system, QString::fromUtf8(inert));
    addItem(system, QStringLiteral("Güncelleme Yap"), {}, [this] { runUpgrade(); });
    for (const char* inert : {"Veri Tabanı Sec", "Kullanıcı Şifresi Değiştirme", "Kullanıcı Değiştir"})
        addInertItem(system, QString::fromUtf8(inert));
    system->addSeparator();
    addModuleItem(system, QStringLiteral("Veri Kontrol İşlemleri"), kDataControl);

    QMenu* maker = m_menuBar->addMenu(QStringLiteral("Pergel"));
    QMenu* about = maker->addMenu(QStringLiteral("Hakkımızda"));
    addItem(about, QStringLiteral("Pergel Yazılım"), {}, [this] { showAbout(); });
    addItem(about, QStringLiteral("Web Sitemiz"), {}, [this] { WebLinks::open(m_session.settings(), WebPage::Home); });
    QMenu* help = maker->addMenu(QStringLiteral("Yardım"));
    addItem(help, QStringLiteral("Online Destek"), {}, [this] { WebLinks::open(m_session.settings(), WebPage::Support); });
    addItem(help, QStringLiteral("Online Yardım Kitapçığı"), {}, [this] { WebLinks::open(m_session.settings(), WebPage::HelpBook); });
    addItem(help, QStringLiteral("Problem Bildir"), {}, [this] { WebLinks::open(m_session.settings(), WebPage::ReportProblem); });
    addInertItem(maker, QStringLiteral("Versiyon Öğren"));

    auto* changeCompany = new QAction(QStringLiteral("Şirket Değiştir"), this);
    changeCompany->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    changeCompany->setEnabled(false); // nothing to do in this program
    m_menuBar->addAction(changeCompany);
    // F12 opens the quick-sale screen directly, without a rights check.
    addBarItem(QStringLiteral("Hizli Menu"), Qt::Key_F12, [this] { ui::openWithoutRightsCheck(m_session, this, {kQuickSale, {}}); }, kQuickSale);
    addBarItem(QStringLiteral("Kapat"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] { close(); });

    for (QMenu* m : m_menuBar->findChildren<QMenu*>())
        m->setToolTipsVisible(true);
}

void Tfrm_menu::buildBody()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setMenuBar(m_menuBar);

    // Module buttons and the quick menu: all the short menu keeps.
    m_buttonRow = new QWidget(this);
    m_buttonRow->setObjectName(QStringLiteral("buttonRow"));
    auto* row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(6, 4, 6, 4);
    for (const ModuleButton& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), m_buttonRow);
        button->setObjectName(plain(QString::fromUtf8(b.caption)));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setAutoDefault(false);
        QAction* action = item({QString::fromUtf8(b.item)});
        button->setEnabled(action && action->isEnabled());
        if (action && !action->isEnabled())
            button->setToolTip(QString::fromUtf8(b.hint) + QStringLiteral("\n") + ui::kScreenNotReady);
        connect(button, &QPushButton::clicked, this, [action] {
            if (action)
                action->trigger();
        });
        row->addWidget(button);
    }
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Hızlı Menu"), m_buttonRow));
    m_quickMenu = new QComboBox(m_buttonRow);
    m_quickMenu->setObjectName(QStringLiteral("quickMenu"));
    m_quickMenu->setMinimumWidth(140);
    m_quickMenu->addItems(ModuleAdmission::mainQuickMenu());
    if (auto* model = qobject_cast<QStandardItemModel*>(m_quickMenu->model())) {
        for (int i = 0; i < model->rowCount(); ++i) {
            const QString choice = model->item(i)->text();
            if (choice != kClose && !ui::screenAvailable(choice)) {
                model->item(i)->setEnabled(false);
                model->item(i)->setToolTip(ui::kScreenNotReady);
            }
        }
    }
    m_quickMenu->setCurrentIndex(-1);
    connect(m_quickMenu, &QComboBox::activated, this, [this](int index) {
        const QString choice = m_quickMenu->itemText(index);
        m_quickMenu->setCurrentIndex(-1);
        run([&] { ui::QuickMenuLauncher::launch(m_session, this, choice); });
    });
    row->addWidget(m_quickMenu);
    row->addStretch(1);
    auto* closeButton = new QPushButton(QStringLiteral("Programı Kapat"), m_buttonRow);
    closeButton->setObjectName(QStringLiteral("Programı Kapat"));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(closeButton);
    outer->addWidget(m_buttonRow);

    // The large picture: title, pictures, captions, the sales-target panel and the local page.
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("largePicture"));
    m_background->setAutoFillBackground(true);
    m_background->setStyleSheet(QStringLiteral(
        "#largePicture { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0d3b66, stop:1 #3e7cb1); }"
        "#largePicture QLabel { color: white; }"
        "#salesPanel { background: rgba(255,255,255,40); border-radius: 6px; }"));
    auto* grid = new QGridLayout(m_background);
    grid->setContentsMargins(16, 12, 16, 12);

    m_titlePanel = new QLabel(kTitle, m_background);
    m_titlePanel->setObjectName(QStringLiteral("titlePanel"));
    m_titlePanel->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold;"));
    m_picture1 = new QLabel(QStringLiteral("P R G"), m_background);
    m_picture1->setObjectName(QStringLiteral("firstPicture"));
    m_picture1->setStyleSheet(QStringLiteral("font-size: 36pt; font-weight: bold; border: 2px solid white; padding: 8px;"));
    m_picture2 = new QLabel(QStringLiteral("Pergel Yazılım"), m_background);
    m_picture2->setObjectName(QStringLiteral("secondPicture"));
    m_picture2->setStyleSheet(QStringLiteral("font-size: 14pt; font-style: italic;"));
    grid->addWidget(m_picture1, 0, 0);
    grid->addWidget(m_titlePanel, 0, 1, 1, 2);
    grid->addWidget(m_picture2, 0, 3, Qt::AlignRight);

    auto* captions = new QVBoxLayout();
    for (const auto& [text, page] : kCaptionLinks) {
        auto* label = new QLabel(QString::fromUtf8(text), m_background);
        label->setObjectName(QString::fromUtf8(text));
        label->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        captions->addWidget(label);
    }
    captions->addStretch(1);
    grid->addLayout(captions, 1, 0);

    m_webView = new QTextBrowser(m_background);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setOpenLinks(false);
    m_webView->setOpenExternalLinks(false);
    connect(m_webView, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("prg")) {
            if (const std::optional<WebPage> page = pageOfLink(url.path()))
                WebLinks::open(m_session.settings(), *page);
        } else {
            WebLinks::openLink(url);
        }
    });
    grid->addWidget(m_webView, 1, 1, 1, 2);

    auto* sales = new QWidget(m_background);
    sales->setObjectName(QStringLiteral("salesPanel"));
    auto* salesGrid = new QGridLayout(sales);
    m_salesTitle = new QLabel(QStringLiteral("Hedef Durumu"), sales);
    m_salesTitle->setObjectName(QStringLiteral("salesTitle"));
    m_salesTitle->setToolTip(QStringLiteral("Güncellemesi İçin Tıklayın"));
    m_salesTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    m_salesTitle->installEventFilter(this);
    salesGrid->addWidget(m_salesTitle, 0, 0, 1, 2);
    int line = 1;
    for (const char* c : kSalesCaptions) {
        const QString caption = QString::fromUtf8(c);
        salesGrid->addWidget(new QLabel(caption, sales), line, 0);
        auto* figure = new QLabel(sales);
        figure->setObjectName(QStringLiteral("figure:") + caption);
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figure->setMinimumWidth(110);
        salesGrid->addWidget(figure, line++, 1);
    }
    grid->addWidget(sales, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    outer->addWidget(m_background, 1);

    // Pop-up of the large picture.
    const auto popup = [this](const QString& caption, std::function<void()> handler) {
        auto* action = new QAction(caption, m_background);
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { run(handler); });
        m_background->addAction(action);
    };
    popup(QStringLiteral("Firma Bilgilerimiz ve  Lisans Sözleşmesi"), [this] { showAbout(); });
    popup(QStringLiteral("Web Sitemiz"), [this] { WebLinks::open(m_session.settings(), WebPage::Home); });
    popup(QStringLiteral("Tc Kimlik No Bul"), [this] { WebLinks::open(m_session.settings(), WebPage::IdentityNumberFind); });
    popup(QStringLiteral("Tc Kimlik No Doğrula"), [this] { WebLinks::open(m_session.settings(), WebPage::IdentityNumberVerify); });
    popup(QStringLiteral("SGK"), [this] { WebLinks::open(m_session.settings(), WebPage::SocialSecurity); });
    popup(QStringLiteral("Araç Sorgulama"), [this] { WebLinks::open(m_session.settings(), WebPage::VehicleQuery); });
    popup(QStringLiteral("Programı Kapat"), [this] { close(); });
    m_background->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(m_statusBar);
        m_statusPanels[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        m_statusBar->addWidget(m_statusPanels[i], i == 2 ? 0 : 1);
    }
    m_statusPanels[0]->setText(QStringLiteral("Kullanıcı : ") + m_session.userName());
    m_statusPanels[1]->setText(QStringLiteral("Şirket : ") + m_session.companyCode());
    m_statusBar->installEventFilter(this);
    for (QLabel* panel : m_statusPanels)
        panel->installEventFilter(this);
    outer->addWidget(m_statusBar);

    for (QLabel* l : {m_titlePanel, m_picture1, m_picture2})
        l->installEventFilter(this);
}

// ---------------------------------------------------------------- look-ups of controls

QAction* Tfrm_menu::item(const QStringList& path) const
{
    QList<QAction*> actions = m_menuBar->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == caption) {
                found = a;
                break;
            }
        if (!found)
            return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

QPushButton* Tfrm_menu::button(const QString& caption) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

QAction* Tfrm_menu::popupItem(const QString& caption) const
{
    for (QAction* a : m_background->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

QLabel* Tfrm_menu::captionLabel(const QString& caption) const { return m_background->findChild<QLabel*>(caption); }

QLabel* Tfrm_menu::statusPanel(int index) const { return index >= 0 && index < 3 ? m_statusPanels[index] : nullptr; }

QLabel* Tfrm_menu::salesFigure(const QString& caption) const { return findChild<QLabel*>(QStringLiteral("figure:") + caption); }

// ---------------------------------------------------------------- commands

void Tfrm_menu::openModule(const QString& module) { ui::OpenModule(m_session, *m_menuDb, this, {module, {}}); }

void Tfrm_menu::openReminderFromItem()
{
    if (!ModuleAdmission::reminderItemAllowed(*m_menuDb, m_session.context()))
        throw Refusal(texts::kScreenNotAuthorised);
    ui::openWithoutRightsCheck(m_session, this, {kReminder, {}});
}

void Tfrm_menu::reminderTick()
{
    if (!ui::screenAvailable(kReminder)) {
        m_reminderTimer->stop(); // nothing to show in this program
        return;
    }
    bool allowed = false;
    if (prg::runGuarded(ui::messages(), [&] { allowed = ModuleAdmission::reminderTimerAllowed(*m_menuDb, m_session.context()); }) !=
        CommandResult::Done) {
        m_reminderTimer->stop(); // the error was shown once; no box every half second
        return;
    }
    if (!allowed)
        return; // asks again at the next tick
    m_reminderTimer->stop();
    run([this] { ui::openWithoutRightsCheck(m_session, this, {kReminder, {}}); });
}

void Tfrm_menu::endWebView()
{
    m_webTimer->stop();
    delete m_webView;
    m_webView = nullptr;
}

void Tfrm_menu::refreshSalesTarget()
{
    run([this] {
        const std::optional<SalesFigures> f = SalesTarget::compute(*m_menuDb, m_session.context(), QDate::currentDate());
        if (!f)
            return; // no right: the figures stay as they are
        salesFigure(QString::fromUtf8(kSalesCaptions[0]))->setText(f->year);
        salesFigure(QString::fromUtf8(kSalesCaptions[1]))->setText(f->today);
        salesFigure(QString::fromUtf8(kSalesCaptions[2]))->setText(f->month);
        salesFigure(QString::fromUtf8(kSalesCaptions[3]))->setText(f->week);
    });
}

void Tfrm_menu::runUpgrade()
{
    // Statements prepared before the upgrade may refer to the old layout of a table.
    m_menuDb->forgetPreparedStatements();
    m_session.db().forgetPreparedStatements();
    const schema::UpgradeReport report = schema::SchemaUpgrade::run(m_session.db());
    m_session.db().forgetPreparedStatements();
    m_menuDb->forgetPreparedStatements();
    ui::messages().inform(report.message());
}

void Tfrm_menu::showAbout()
{
    Tfrm_about about(m_session.settings(), &m_session, this);
    about.exec();
}

void Tfrm_menu::runDirectReport(DirectReportKind kind)
{
    run([&] {
        reporting::ReportDocument doc = DirectReports::layout(*m_menuDb, m_session.context(), m_session.programFolder(), kind);
        reporting::showReportPreview(this, std::move(doc));
    });
}

void Tfrm_menu::endProgramFrom(QWidget* from)
{
    if (m_closing)
        return;
    if (!ui::messages().ask(kCloseQuestion))
        return;
    // Close the screens between `from` and the menu, innermost first; each leaves its editing
    // state (saving) as it closes, and one that stays open keeps the program running.
    for (QWidget* w = from; w && w != this;) {
        QWidget* next = w->parentWidget();
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
            dialog->done(QDialog::Rejected);
            if (dialog->isVisible())
                return;
        }
        w = next;
    }
    m_closing = true;
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------- display and close

void Tfrm_menu::formShow()
{
    if (isShortMenu()) {
        // The short menu: a strip with the menu bar, the buttons and the list only.
        m_background->hide();
        m_statusBar->hide();
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setGeometry(screen.x(), screen.y(), screen.width(), m_menuBar->sizeHint().height() + m_buttonRow->sizeHint().height());
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    m_statusPanels[2]->setText(formatDate(QDateTime::currentDateTime(), QStringLiteral("DD.MM.YYYY hh:nn:ss")));
    setWindowTitle(caption(m_session.context()));
    if (m_webView)
        m_webView->setHtml(welcomePage());
    m_reminderTimer->start();
    m_webTimer->start();
}

void Tfrm_menu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        formShow();
    }
}

void Tfrm_menu::done(int result)
{
    if (!m_closing) {
        if (!ui::messages().ask(kCloseQuestion))
            return;
        m_closing = true;
    }
    m_reminderTimer->stop();
    m_webTimer->stop();
    releaseLauncher();
    QDialog::done(result);
}

bool Tfrm_menu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_titlePanel || watched == m_picture1) {
            run([this] { showAbout(); });
            return true;
        }
        if (watched == m_salesTitle) {
            refreshSalesTarget();
            return true;
        }
        if (watched == m_picture2 || watched == m_statusBar || (m_statusBar && m_statusBar->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
            WebLinks::open(m_session.settings(), WebPage::Home);
            return true;
        }
        for (const auto& [text, page] : kCaptionLinks)
            if (watched->objectName() == QString::fromUtf8(text) && watched->parent() == m_background) {
                WebLinks::open(m_session.settings(), page);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace prg::shell
