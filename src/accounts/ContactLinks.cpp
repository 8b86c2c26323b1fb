#include "accounts/ContactLinks.h"

#include <QRegularExpression>

namespace prg::accounts {

std::optional<QUrl> mailLink(const QString& address)
{
    QString text = address.trimmed();
    if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        text = text.mid(7);
    // One address: a local part and a domain with a dot, no blanks, no further parts.
    static const QRegularExpression shape(QStringLiteral(R"(^[^\s@?&/\\:]+@[^\s@?&/\\:]+\.[^\s@?&/\\:]+$)"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(text);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> webLink(const QString& address)
{
    QString text = address.trimmed();
    if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral(R"(\s)"))))
        return std::nullopt;
    // "name://..." names its scheme; "name:" followed by anything but a port number names one too
    // (a drive letter, "file:", "javascript:"), and is refused below; anything else is a host.
    static const QRegularExpression withScheme(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*://)"));
    static const QRegularExpression otherScheme(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*:(?!\d))"));
    if (otherScheme.match(text).hasMatch() && !withScheme.match(text).hasMatch())
        return std::nullopt;
    if (!withScheme.match(text).hasMatch())
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString s = url.scheme().toLower();
    if (s != QLatin1String("http") && s != QLatin1String("https"))
        return std::nullopt;
    return url;
}

} // namespace prg::accounts
