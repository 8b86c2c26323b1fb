#include "foundation/SmsGateway.h"

#include "foundation/PickLists.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace prg {

SmsAccount SmsAccount::read(const QString& folder)
{
    SmsAccount a;
    QFile file(QDir(folder).filePath(fileName()));
    if (!file.exists())
        return a;
    // Owner-only, as every file holding a secret of the program; a file of another owner is
    // left as it is.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!file.open(QIODevice::ReadOnly))
        return a;
    const QStringList lines = PickLists::decodeLines(file.readAll());
    const QString first = lines.value(0).trimmed();
    const QString third = lines.value(2).trimmed();
    a.userName = third + QLatin1Char('-') + first;
    a.password = lines.value(1);
    a.provider = lines.value(3).trimmed();
    return a;
}

namespace {

QString providerKey(const QString& provider)
{
    if (provider == QLatin1String("Mobildev"))
        return QStringLiteral("sms/mobildev");
    if (provider == QLatin1String("Ekomesaj"))
        return QStringLiteral("sms/ekomesaj");
    return {};
}

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

std::optional<SmsGateway> SmsGateway::forProvider(const Settings& settings, const QString& provider, QString* whyNot)
{
    const auto refuse = [whyNot](const QString& why) -> std::optional<SmsGateway> {
        if (whyNot)
            *whyNot = why;
        return std::nullopt;
    };
    const QString key = providerKey(provider);
    if (key.isEmpty())
        return refuse(QStringLiteral("%1 dosyasında bir SMS sağlayıcısı (Mobildev ya da Ekomesaj) yazılı değil.")
                          .arg(SmsAccount::fileName()));
    const QString text = settings.value(key).trimmed();
    if (text.isEmpty())
        return refuse(QStringLiteral("%1 için SMS sunucusunun adresi prg.ini dosyasında ([sms] %2) ayarlanmamış.")
                          .arg(provider, key.section(QLatin1Char('/'), 1)));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QLatin1String("https");
    const bool local = scheme == QLatin1String("http") && isLoopback(url.host());
    if (!url.isValid() || url.host().isEmpty() || (!secure && !local))
        return refuse(QStringLiteral("%1 için prg.ini dosyasındaki SMS sunucusu adresi geçerli bir https adresi değil.").arg(provider));
    SmsGateway g;
    g.address = url;
    bool ok = false;
    const int seconds = settings.value(QStringLiteral("sms/timeout_seconds")).trimmed().toInt(&ok);
    if (ok && seconds > 0)
        g.timeout = std::chrono::seconds(seconds);
    return g;
}

QString xmlEscaped(const QString& value)
{
    QString out;
    out.reserve(value.size() + 16);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray smsRequestBody(const SmsAccount& account, const QString& message, const QString& number)
{
    const QString body = QStringLiteral("<MainmsgBody><UserName>") + xmlEscaped(account.userName) + QStringLiteral("</UserName>") +
                         QStringLiteral("<PassWord>") + xmlEscaped(account.password) + QStringLiteral("</PassWord>") +
                         QStringLiteral("<Action>0</Action>") + QStringLiteral("<Mesgbody>") + xmlEscaped(message) +
                         QStringLiteral("</Mesgbody>") + QStringLiteral("<Numbers>") + xmlEscaped(number) + QStringLiteral("</Numbers>") +
                         QStringLiteral("<Originator></Originator>") + QStringLiteral("<SDate></SDate>") + QStringLiteral("</MainmsgBody>");
    return body.toUtf8();
}

SmsSender::SmsSender(QUrl endpoint, std::chrono::milliseconds timeout)
    : m_endpoint(std::move(endpoint))
    , m_timeout(timeout)
{
}

SmsSender::Result SmsSender::send(const QByteArray& body) const
{
    Result result;
    QNetworkAccessManager manager;
    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    // A redirect could carry the password elsewhere: it is a failure, not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(m_timeout.count()));

    QNetworkReply* reply = manager.post(request, body);
    QEventLoop loop;
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeout);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (timedOut || reply->error() == QNetworkReply::TimeoutError || reply->error() == QNetworkReply::OperationCanceledError) {
        result.error = QStringLiteral("SMS sunucusu %1 saniye içinde yanıt vermedi.").arg(double(m_timeout.count()) / 1000.0);
    } else if (status >= 200 && status < 300 && reply->error() == QNetworkReply::NoError) {
        result.sent = true;
        result.response = QString::fromUtf8(reply->readAll()).trimmed();
    } else if (status != 0) {
        result.error = QStringLiteral("SMS sunucusu isteği kabul etmedi (HTTP %1%2).")
                           .arg(status)
                           .arg(reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
    } else {
        result.error = QStringLiteral("SMS sunucusuna ulaşılamadı: %1").arg(reply->errorString());
    }
    delete reply;
    return result;
}

} // namespace prg
