#include "shell/WebLinks.h"

#include "foundation/DesktopOpener.h"

namespace prg::shell {
namespace {

// The maker's own pages live under a reserved example domain until the installation names
// its real site in prg.ini; the public pages are the institutions' own addresses.
const QString kMaker = QStringLiteral("https://www.pergel-yazilim.example/");

} // namespace

QString WebLinks::settingKey(WebPage page)
{
    switch (page) {
    case WebPage::Home: return QStringLiteral("web/home");
    case WebPage::Help: return QStringLiteral("web/help");
    case WebPage::CallBack: return QStringLiteral("web/call_back");
    case WebPage::Support: return QStringLiteral("web/support");
    case WebPage::Video: return QStringLiteral("web/video");
    case WebPage::Contact: return QStringLiteral("web/contact");
    case WebPage::HelpBook: return QStringLiteral("web/help_book");
    case WebPage::ReportProblem: return QStringLiteral("web/report_problem");
    case WebPage::IdentityNumberFind: return QStringLiteral("web/identity_number_find");
    case WebPage::IdentityNumberVerify: return QStringLiteral("web/identity_number_verify");
    case WebPage::SocialSecurity: return QStringLiteral("web/social_security");
    case WebPage::VehicleQuery: return QStringLiteral("web/vehicle_query");
    case WebPage::Mail: return QStringLiteral("web/mail");
    }
    return {};
}

QString WebLinks::defaultAddress(WebPage page)
{
    switch (page) {
    case WebPage::Home: return kMaker;
    case WebPage::Help: return kMaker + QStringLiteral("yardim");
    case WebPage::CallBack: return kMaker + QStringLiteral("biz-sizi-arayalim");
    case WebPage::Support: return kMaker + QStringLiteral("destek");
    case WebPage::Video: return kMaker + QStringLiteral("tanitim");
    case WebPage::Contact: return kMaker + QStringLiteral("iletisim");
    case WebPage::HelpBook: return kMaker + QStringLiteral("yardim/kitapcik");
    case WebPage::ReportProblem: return kMaker + QStringLiteral("problem-bildir");
    case WebPage::IdentityNumberFind: return QStringLiteral("https://tckimlik.nvi.gov.tr/");
    case WebPage::IdentityNumberVerify: return QStringLiteral("https://tckimlik.nvi.gov.tr/Modul/TcKimlikNoDogrula");
    case WebPage::SocialSecurity: return QStringLiteral("https://www.sgk.gov.tr/");
    case WebPage::VehicleQuery: return QStringLiteral("https://www.trafik.gov.tr/");
    case WebPage::Mail: return QStringLiteral("mailto:destek@pergel-yazilim.example");
    }
    return {};
}

bool WebLinks::isAllowed(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

QUrl WebLinks::address(const Settings& settings, WebPage page)
{
    const QUrl url(settings.value(settingKey(page), defaultAddress(page)).trimmed(), QUrl::StrictMode);
    return isAllowed(url) ? url : QUrl();
}

bool WebLinks::open(const Settings& settings, WebPage page)
{
    const QUrl url = address(settings, page);
    return url.isValid() && DesktopOpener::instance().openUrl(url);
}

bool WebLinks::openLink(const QUrl& url) { return isAllowed(url) && DesktopOpener::instance().openUrl(url); }

} // namespace prg::shell
