#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace prg {

class Settings;

// The SMS account of the installation, from SMSINFO.DAT in the program folder: four lines, the
// user name being line 3 + "-" + line 1, the password line 2 and the provider line 4
// ("Mobildev" or "Ekomesaj"). Without the file every value is empty. The password is only ever
// put into a request body; it is never logged or shown.
struct SmsAccount {
    QString userName;
    QString password;
    QString provider;

    // Reads the file and makes it readable by its owner only (it holds the password).
    static SmsAccount read(const QString& folder);
    static QString fileName() { return QStringLiteral("SMSINFO.DAT"); }
};

// Where a provider's gateway is: prg.ini, section [sms], keys "mobildev" and "ekomesaj" (the
// gateway's address) and "timeout_seconds" (how long a request may take, 20 by default). Only
// https addresses are used (plain http only to this machine's own loopback address, for a
// local relay); nothing is configured by default.
struct SmsGateway {
    QUrl address;
    std::chrono::milliseconds timeout{20000};

    // The gateway of `provider`, or nothing with the reason in `whyNot` (a Turkish sentence).
    static std::optional<SmsGateway> forProvider(const Settings& settings, const QString& provider, QString* whyNot);
};

// "&", "<", ">", '"' and "'" of a value written into an XML request.
QString xmlEscaped(const QString& value);

// The request the gateways take: user name, password, message and number, each XML-escaped.
QByteArray smsRequestBody(const SmsAccount& account, const QString& message, const QString& number);

// Posts one request body to a gateway and waits for its answer (user input waits meanwhile),
// at most `timeout`. A reply other than 2xx, a redirect, a network or TLS error and a timeout
// are failures with a Turkish reason; the body is never part of a reason.
class SmsSender {
public:
    struct Result {
        bool sent = false;
        QString response; // the gateway's answer when sent
        QString error;    // the reason when not
    };

    SmsSender(QUrl endpoint, std::chrono::milliseconds timeout);
    Result send(const QByteArray& body) const;

private:
    QUrl m_endpoint;
    std::chrono::milliseconds m_timeout;
};

} // namespace prg
