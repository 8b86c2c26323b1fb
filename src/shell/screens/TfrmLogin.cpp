#include "shell/screens/TfrmLogin.h"

#include "foundation/Command.h"
#include "foundation/ProgramDatabase.h"
#include "foundation/Refusal.h"
#include "foundation/SignIn.h"
#include "foundation/SqlValue.h"
#include "shell/screens/Tfrm_about.h"
#include "shell/screens/Tfrm_menu.h"
#include "shell/screens/Tfrm_sirket_ara.h"
#include "ui/EnterMovesFocus.h"
#include "ui/WidgetMessages.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace prg::shell {
namespace {

const QString kTitle = QStringLiteral("PRG Ön Muhasebe ve Ticari Program");
const QString kNotOpen = QStringLiteral("Veritabanı açılamadı:\n");
const QString kNewPasswordCaption = QStringLiteral("Yeni Şifre");

void run(const std::function<void()>& body) { prg::runGuarded(ui::messages(), body); }

} // namespace

TfrmLogin::TfrmLogin(Settings settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_background(new QLabel(this))
    , m_title(new QLabel(kTitle, this))
    , m_company(new QLineEdit(QStringLiteral("ÖRNEK"), this))
    , m_user(new QLineEdit(QStringLiteral("PERGEL"), this))
    , m_password(new QLineEdit(this))
    , m_connect(new QPushButton(QStringLiteral("Bağlan"), this))
    , m_cancel(new QPushButton(QStringLiteral("İptal"), this))
    , m_retry(new QPushButton(QStringLiteral("Tekrar Dene"), this))
    , m_databaseLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("TfrmLogin"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_QuitOnClose, false); // the program ends through programEnded
    resize(560, 360);

    m_background->setObjectName(QStringLiteral("background"));
    m_background->setStyleSheet(QStringLiteral(
        "#background { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0d3b66, stop:1 #3e7cb1); }"));
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setToolTip(QStringLiteral("Firma Bilgilerini  Görmek İçin Çift Tıklayınız"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 16pt; font-weight: bold;"));
    m_title->setAlignment(Qt::AlignCenter);

    m_company->setObjectName(QStringLiteral("company"));
    m_company->setToolTip(QStringLiteral("Şirketi Büyüteçten Secin"));
    m_company->setEnabled(false);
    m_user->setObjectName(QStringLiteral("user"));
    m_user->setToolTip(QStringLiteral("Kullanıcı Adını Yazınız"));
    m_user->setMaxLength(10); // ELEMANLAR.USERNAME
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString& text) {
        // An upper-case field: what is typed is shown and compared in Turkish upper case.
        const int cursor = m_user->cursorPosition();
        m_user->setText(turkishUpper(text));
        m_user->setCursorPosition(cursor);
    });
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setToolTip(QStringLiteral("Şifrenizi Giriniz"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(64);
    for (QPushButton* b : {m_connect, m_cancel, m_retry}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_connect->setObjectName(QStringLiteral("btn_baglan"));
    m_cancel->setObjectName(QStringLiteral("btn_iptal"));
    m_retry->setObjectName(QStringLiteral("btn_tekrar"));
    m_retry->setVisible(false);
    m_databaseLabel->setObjectName(QStringLiteral("databaseLabel"));
    m_databaseLabel->setVisible(false); // kept for diagnosis, not shown

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_background);
    auto* layout = new QVBoxLayout(m_background);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(m_title);
    layout->addStretch(1);
    auto* fields = new QGridLayout();
    const std::pair<const char*, QLineEdit*> rows[] = {{"Şirket ", m_company}, {"Kullanici ", m_user}, {"Sifre ", m_password}};
    int line = 0;
    for (const auto& [caption, field] : rows) {
        auto* label = new QLabel(QString::fromUtf8(caption), m_background);
        label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        label->setBuddy(field);
        fields->addWidget(label, line, 0);
        fields->addWidget(field, line++, 1);
    }
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    layout->addWidget(m_databaseLabel);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_connect);
    setTabOrder(m_connect, m_cancel);

    // The pop-up of the background picture; its shortcuts work anywhere in the window.
    const auto popup = [this](const QString& caption, const QKeySequence& key, std::function<void()> handler) {
        auto* action = new QAction(caption, this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { run(handler); });
        m_background->addAction(action);
        addAction(action);
    };
    popup(QStringLiteral("Şirket Sec"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { chooseCompany(); });
    popup(QStringLiteral("Kısa Ana Menu"), QKeySequence(Qt::CTRL | Qt::Key_1), [this] { askShortMenu(); });
    popup(QStringLiteral("Hakkımızda"), {}, [this] { showAbout(); });
    m_background->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_connect, &QPushButton::clicked, this, &TfrmLogin::connectToProgram);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_retry, &QPushButton::clicked, this, &TfrmLogin::openDatabase);
    m_title->installEventFilter(this);
    // Enter moves to the next field; on a focused button ("Bağlan") it presses it. Enter in
    // "Sifre " signs in: the password is the last thing a user types.
    new ui::EnterMovesFocus(this, [this] {
        if (m_password->hasFocus() && m_connect->isEnabled())
            connectToProgram();
        else
            focusNextChild();
    });

    openDatabase();
}

TfrmLogin::~TfrmLogin()
{
    m_session.reset();
    m_db.reset();
}

SignInContext& TfrmLogin::context() { return m_session ? m_session->context() : m_pendingContext; }

QAction* TfrmLogin::popupItem(const QString& caption) const
{
    for (QAction* a : m_background->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

bool TfrmLogin::openDatabase()
{
    const db::ConnectionSettings connection = m_settings.connection();
    m_databaseLabel->setText(QStringLiteral("Database : ") + connection.location);
    m_session.reset();
    m_db.reset();
    try {
        m_db = openProgramDatabase(m_settings).database;
    } catch (const db::DbError& e) {
        m_connect->setEnabled(false);
        m_retry->setVisible(true);
        ui::messages().warn(kNotOpen + e.message());
        return false;
    } catch (const std::exception& e) {
        m_connect->setEnabled(false);
        m_retry->setVisible(true);
        ui::messages().warn(kNotOpen + QString::fromUtf8(e.what()));
        return false;
    }
    SignInContext c = m_pendingContext;
    c.programFolder = m_settings.folder();
    c.databasePath = connection.location;
    m_session = std::make_unique<Session>(*m_db, c, m_settings);
    m_connect->setEnabled(true);
    m_retry->setVisible(false);
    return true;
}

void TfrmLogin::connectToProgram()
{
    if (!m_session)
        return; // "Bağlan" is disabled while the database is not open
    run([this] {
        const SignIn::Result result = SignIn::check(m_session->db(), m_user->text(), m_password->text());
        if (result.status == SignIn::Status::WrongCredentials) {
            m_password->clear();
            m_password->setFocus();
            throw Refusal(SignIn::wrongCredentialsText());
        }
        if (result.status == SignIn::Status::PasswordToSet) {
            // The first sign-in of a user without a password: the new one, typed twice.
            const std::optional<QString> first =
                ui::messages().promptSecret(kNewPasswordCaption, QStringLiteral("İlk girişiniz için yeni şifrenizi giriniz:"));
            if (!first)
                return;
            const std::optional<QString> second =
                ui::messages().promptSecret(kNewPasswordCaption, QStringLiteral("Yeni şifrenizi tekrar giriniz:"));
            if (!second)
                return;
            SignIn::setFirstPassword(m_session->db(), result.user, *first, *second);
        }

        const SignInContext before = m_session->context();
        SignIn::applyIdentity(m_session->context(), result.user);
        std::unique_ptr<Tfrm_menu> menu;
        try {
            menu = std::make_unique<Tfrm_menu>(*m_session, this); // its own connection
        } catch (...) {
            m_session->context() = before; // no menu, no signed-in run
            throw;
        }
        m_password->clear();
        hide();
        menu->exec();
        menu.reset();
        close(); // the menu closed: so does the program
    });
}

void TfrmLogin::chooseCompany()
{
    if (!m_session)
        throw Refusal(QStringLiteral("Veritabanı açılamadığı için şirket seçilemiyor."));
    Tfrm_sirket_ara lookup(*m_session, this);
    if (lookup.choose() == QLatin1String("-1") || !lookup.chosenRow())
        return; // a cancelled pick changes nothing
    SignIn::applyCompanySelection(m_session->context(), *lookup.chosenRow());
    m_company->setText(m_session->context().companyCode);
}

void TfrmLogin::askShortMenu() { context().shortMenu = QStringLiteral("MIN"); }

void TfrmLogin::showAbout()
{
    Tfrm_about about(m_settings, m_session.get(), this);
    about.exec();
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The name is usually there already: the password is what is typed next.
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus();
}

void TfrmLogin::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_ended) {
        m_ended = true;
        emit programEnded();
    }
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonDblClick) {
        run([this] { showAbout(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace prg::shell
