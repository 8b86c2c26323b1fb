#include "foundation/SecretHash.h"
#include "foundation/Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace prg;

namespace {

// Sets or clears an environment variable for the length of a test.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value, bool set = true)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(Settings, TheCodesKeepTheirValuesButAreStoredOnlyAsSaltedHashes)
{
    QTemporaryDir dir;
    Settings s(dir.path());
    struct Case { Settings::Code code; const char* right; };
    for (const Case& c : {Case{Settings::Code::Administrator, "KORUGAN"}, Case{Settings::Code::StockManager, "MLP140627"},
                          Case{Settings::Code::SerialManager, "KT527190"}, Case{Settings::Code::InvoiceManager, "F740136"}}) {
        EXPECT_TRUE(s.verifyCode(c.code, QString::fromLatin1(c.right))) << c.right;
        EXPECT_FALSE(s.verifyCode(c.code, QString::fromLatin1(c.right).toLower())) << c.right;
        EXPECT_FALSE(s.verifyCode(c.code, QString()));
    }
    QFile ini(s.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    for (const char* clear : {"KORUGAN", "MLP140627", "KT527190", "F740136"})
        EXPECT_FALSE(text.contains(clear)) << clear;
    EXPECT_EQ(QFile::permissions(s.iniPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());

    s.setCode(Settings::Code::Administrator, QStringLiteral("YENİKOD"));
    EXPECT_TRUE(Settings(dir.path()).verifyCode(Settings::Code::Administrator, QStringLiteral("YENİKOD")));
    EXPECT_FALSE(Settings(dir.path()).verifyCode(Settings::Code::Administrator, QStringLiteral("KORUGAN")));
}

TEST(Settings, SecretHashesAreSaltedAndRefuseMalformedInput)
{
    const QString a = hashSecret(QStringLiteral("şifre"));
    const QString b = hashSecret(QStringLiteral("şifre"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifySecret(a, QStringLiteral("şifre")));
    EXPECT_TRUE(verifySecret(b, QStringLiteral("şifre")));
    EXPECT_FALSE(verifySecret(a, QStringLiteral("sifre")));
    EXPECT_FALSE(verifySecret(QStringLiteral("şifre"), QStringLiteral("şifre")));
    EXPECT_FALSE(verifySecret(QStringLiteral("pbkdf2-sha256$0$$"), QString()));
}

TEST(Settings, TheDatabaseLocationAndUserComeFromTheFileAndTheEnvironmentWins)
{
    QTemporaryDir dir;
    EnvGuard noUser("ISC_USER", {}, false);
    EnvGuard noPassword("ISC_PASSWORD", {}, false);
    Settings s(dir.path());
    EXPECT_EQ(s.databaseLocation(), dir.filePath(QStringLiteral("PRGVERI.GDB")));
    EXPECT_EQ(s.connection().user, QStringLiteral("SYSDBA"));

    s.setValue(QStringLiteral("database/location"), QStringLiteral("sunucu/3050:/veri/PRGVERI.GDB"));
    s.setValue(QStringLiteral("database/password"), QStringLiteral("dosyadaki"));
    EXPECT_EQ(s.databaseLocation(), QStringLiteral("sunucu/3050:/veri/PRGVERI.GDB"));
    EXPECT_TRUE(s.connection().isRemote());
    EXPECT_EQ(s.connection().password, QStringLiteral("dosyadaki"));
    {
        EnvGuard user("ISC_USER", "MUHASEBE");
        EnvGuard password("ISC_PASSWORD", "ortamdaki");
        EXPECT_EQ(s.connection().user, QStringLiteral("MUHASEBE"));
        EXPECT_EQ(s.connection().password, QStringLiteral("ortamdaki"));
    }
    s.setValue(QStringLiteral("database/location"), QStringLiteral("veri/PRG.GDB"));
    EXPECT_EQ(s.databaseLocation(), dir.filePath(QStringLiteral("veri/PRG.GDB")));
    db::ConnectionSettings windows;
    windows.location = QStringLiteral("C:\\PRG\\PRGVERI.GDB");
    EXPECT_FALSE(windows.isRemote());
}

TEST(Settings, TheProgramFolderIsNamedByPrgHome)
{
    QTemporaryDir dir;
    EnvGuard home("PRG_HOME", dir.path().toUtf8());
    EXPECT_EQ(programFolder(), dir.path());
}
