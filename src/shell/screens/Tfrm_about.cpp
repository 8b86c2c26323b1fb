#include "shell/screens/Tfrm_about.h"

#include "foundation/Command.h"
#include "foundation/Refusal.h"
#include "shell/ModuleAdmission.h"
#include "shell/WebLinks.h"
#include "ui/ModuleLauncher.h"
#include "ui/WidgetMessages.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace prg::shell {
namespace {

const QString kProgram = QStringLiteral("PRG Ön Muhasebe ve Ticari Program");

QString displayAddress(const QUrl& url)
{
    if (url.scheme() == QLatin1String("mailto"))
        return url.path();
    return url.toString();
}

QWidget* textPage(QWidget* parent, const QString& html)
{
    auto* page = new QTextBrowser(parent);
    page->setOpenLinks(false);
    page->setHtml(html);
    return page;
}

} // namespace

Tfrm_about::Tfrm_about(const Settings& settings, Session* session, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_session(session)
    , m_pages(new QTabWidget(this))
    , m_web(new QLabel(this))
    , m_mail(new QLabel(this))
    , m_code(new QLabel(QStringLiteral(" . "), this))
{
    setObjectName(QStringLiteral("Tfrm_about"));
    setWindowTitle(QStringLiteral("Hakkımızda"));
    setModal(true);
    resize(620, 460);

    const QUrl web = WebLinks::address(settings, WebPage::Home);
    const QUrl mail = WebLinks::address(settings, WebPage::Mail);
    const QString version = QStringLiteral(PRG_VERSION_TEXT);

    m_pages->addTab(textPage(this, QStringLiteral(
        "<h3>%1</h3><p>Pergel Yazılım</p><p>Sürüm %2</p>"
        "<p>Stok, cari hesap, fatura ve irsaliye, hızlı satış, kasa, banka, çek ve senet takibi; "
        "hatırlatmalar, notlar ve raporlar.</p>").arg(kProgram, version)), QStringLiteral("Firma Bilgileri"));
    m_pages->addTab(textPage(this, QStringLiteral(
        "<p>%1, küçük ve orta ölçekli işletmelerin günlük ticari işlerini tek bir programda toplamak için "
        "geliştirilmiştir. Stok kartlarından faturaya, kasadan çek ve senet portföyüne kadar her hareket "
        "aynı veritabanında tutulur; birden çok şirketin defterleri yan yana saklanabilir.</p>"
        "<p>Program, ağdaki birden çok bilgisayarda aynı veritabanı ile çalışabilir.</p>").arg(kProgram)),
        QStringLiteral("Hakkımızda"));
    m_pages->addTab(textPage(this, QStringLiteral(
        "<p>Lisans ve destek ödemelerine ilişkin banka hesap bilgilerimizi web sitemizden veya destek "
        "hattımızdan öğrenebilirsiniz.</p><p>%1</p>").arg(displayAddress(web).toHtmlEscaped())),
        QStringLiteral("Banka Bilgileri"));
    m_pages->addTab(textPage(this, QStringLiteral(
        "<p>Soru, öneri ve destek talepleriniz için bize e-posta ile ulaşabilirsiniz:</p><p>%1</p>")
        .arg(displayAddress(mail).toHtmlEscaped())), QStringLiteral("Email Bilgileri"));
    m_pages->addTab(textPage(this, QStringLiteral(
        "<h4>Lisans Sözleşmesi</h4>"
        "<p>1. Bu program, lisans sahibi işletmenin kendi ticari kayıtlarını tutması için kullanılır.</p>"
        "<p>2. Program ve belgeleri, lisans sahibinin işletmesi dışında çoğaltılamaz, satılamaz, kiralanamaz.</p>"
        "<p>3. Veritabanındaki kayıtların doğruluğu ve düzenli yedeklenmesi lisans sahibinin sorumluluğundadır.</p>"
        "<p>4. Program olduğu gibi sunulur; yanlış kullanımdan veya yedek alınmamasından doğan veri kayıplarından "
        "yazılımı geliştiren sorumlu tutulamaz.</p>"
        "<p>5. Programı kuran ve kullanan, bu sözleşmenin koşullarını kabul etmiş sayılır.</p>")),
        QStringLiteral("Lisans Sözleşmesi"));

    m_web->setText(QStringLiteral("Web : ") + displayAddress(web));
    m_web->setObjectName(QStringLiteral("webLine"));
    m_web->setToolTip(QStringLiteral("Web Sitemizi Açmak İçin Çift Tıklayınız"));
    m_mail->setText(QStringLiteral("E-Mail : ") + displayAddress(mail));
    m_mail->setObjectName(QStringLiteral("mailLine"));
    m_mail->setToolTip(QStringLiteral("E-Posta Göndermek İçin Çift Tıklayınız"));
    m_code->setObjectName(QStringLiteral("codeLabel"));

    auto* close = new QPushButton(QStringLiteral("Tamam"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_web);
    layout->addWidget(m_mail);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(m_code);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    for (QLabel* l : {m_web, m_mail, m_code})
        l->installEventFilter(this);
}

void Tfrm_about::askAdministratorCode()
{
    prg::runGuarded(ui::messages(), [this] {
        const std::optional<QString> typed = ui::messages().promptSecret(QStringLiteral("Yönetici Kodu Girin"), QStringLiteral("Prompt"));
        if (!typed)
            return;
        if (!m_settings.verifyCode(Settings::Code::Administrator, *typed))
            throw Refusal(QStringLiteral("Yönetici Kodunu Yanlış Girdiniz"));
        if (!m_session)
            throw Refusal(QStringLiteral("Veritabanı açılamadığı için veri kontrol işlemleri kullanılamıyor."));
        ui::openWithoutRightsCheck(*m_session, this, {modules::kDataControl, {}});
    });
}

bool Tfrm_about::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_web)
            WebLinks::open(m_settings, WebPage::Home);
        else if (watched == m_mail)
            WebLinks::open(m_settings, WebPage::Mail);
        else if (watched == m_code)
            askAdministratorCode();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace prg::shell
