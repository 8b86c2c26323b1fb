#include "foundation/Settings.h"

#include "foundation/SecretHash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace prg {
namespace {

const QString kIniName = QStringLiteral("prg.ini");
const QString kDefaultDatabase = QStringLiteral("PRGVERI.GDB");

// The codes as the program has always had them, kept only as salted hashes.
QString defaultCodeHash(Settings::Code code)
{
    switch (code) {
    case Settings::Code::Administrator:
        return QStringLiteral("pbkdf2-sha256$60000$nwHFN/pS9Y8cXRkSXJ+GLA==$oPIjmllyv1Q6yJ0JSmoP8lJyJhuMOECye6aVK9xH1N8=");
    case Settings::Code::StockManager:
        return QStringLiteral("pbkdf2-sha256$60000$iA/8alyJNTCPFeqEXQYlhQ==$QqrXcEF8USX8hA0JNDqVxTPZ3UPVPDLL6XTkBATD+pc=");
    case Settings::Code::SerialManager:
        return QStringLiteral("pbkdf2-sha256$60000$qVPTkC0ttcF6qzNxsqtbQw==$SeOI2JOPrU5N1k1H9+P4ltKPOeZQIEiXKSxrgqcL1dQ=");
    case Settings::Code::InvoiceManager:
        return QStringLiteral("pbkdf2-sha256$60000$CGNTZyZu3U0Dizy4z7hUlg==$hCnms+f/b/xARVjE5iVA3V5Rjy4XbAQVRN8p92lhyqE=");
    }
    return {};
}

constexpr Settings::Code kAllCodes[] = {Settings::Code::Administrator, Settings::Code::StockManager,
                                        Settings::Code::SerialManager, Settings::Code::InvoiceManager};

} // namespace

QString programFolder()
{
    const QString home = qEnvironmentVariable("PRG_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

Settings::Settings(const QString& folder)
    : m_folder(QDir(folder).absolutePath())
{
}

QString Settings::iniPath() const { return QDir(m_folder).filePath(kIniName); }

QString Settings::codeKey(Code code)
{
    switch (code) {
    case Code::Administrator:
        return QStringLiteral("codes/administrator");
    case Code::StockManager:
        return QStringLiteral("codes/stock_manager");
    case Code::SerialManager:
        return QStringLiteral("codes/serial_manager");
    case Code::InvoiceManager:
        return QStringLiteral("codes/invoice_manager");
    }
    return {};
}

void Settings::ensureFile() const
{
    const QString path = iniPath();
    if (QFileInfo::exists(path) || !QFileInfo(m_folder).isDir())
        return;
    {
        // Create the file empty and owner-only before anything is written into it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("database/location"), kDefaultDatabase);
    ini.setValue(QStringLiteral("database/user"), QStringLiteral("SYSDBA"));
    ini.setValue(QStringLiteral("database/password"), QString());
    for (Code c : kAllCodes)
        ini.setValue(codeKey(c), defaultCodeHash(c));
    ini.sync();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString Settings::value(const QString& key, const QString& defaultValue) const
{
    ensureFile();
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(key, defaultValue).toString();
}

void Settings::setValue(const QString& key, const QString& value) const
{
    ensureFile();
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
    QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString Settings::databaseLocation() const
{
    const QString location = value(QStringLiteral("database/location"), kDefaultDatabase).trimmed();
    db::ConnectionSettings probe;
    probe.location = location.isEmpty() ? kDefaultDatabase : location;
    if (probe.isRemote() || QDir::isAbsolutePath(probe.location))
        return probe.location;
    return QDir(m_folder).absoluteFilePath(probe.location);
}

db::ConnectionSettings Settings::connection() const
{
    db::ConnectionSettings s;
    s.location = databaseLocation();
    s.user = value(QStringLiteral("database/user"), QStringLiteral("SYSDBA"));
    s.password = value(QStringLiteral("database/password"));
    if (qEnvironmentVariableIsSet("ISC_USER"))
        s.user = qEnvironmentVariable("ISC_USER");
    if (qEnvironmentVariableIsSet("ISC_PASSWORD"))
        s.password = qEnvironmentVariable("ISC_PASSWORD");
    if (s.user.isEmpty())
        s.user = QStringLiteral("SYSDBA");
    return s;
}

bool Settings::verifyCode(Code code, const QString& typed) const
{
    const QString stored = value(codeKey(code), defaultCodeHash(code));
    return verifySecret(looksLikeSecretHash(stored) ? stored : defaultCodeHash(code), typed);
}

void Settings::setCode(Code code, const QString& newCode) { setValue(codeKey(code), hashSecret(newCode)); }

} // namespace prg
