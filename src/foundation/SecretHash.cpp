#include "foundation/SecretHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace prg {
namespace {

constexpr int kIterations = 60000;
constexpr int kKeyLength = 32;

QByteArray derive(const QString& secret, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt, iterations,
                                              kKeyLength);
}

} // namespace

QString hashSecret(const QString& secret)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(secret, salt, kIterations).toBase64()));
}

bool looksLikeSecretHash(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == QLatin1String("pbkdf2-sha256") && parts[1].toInt() > 0;
}

bool verifySecret(const QString& storedHash, const QString& typed)
{
    if (!looksLikeSecretHash(storedHash))
        return false;
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    const int iterations = parts[1].toInt();
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (iterations > 10'000'000 || salt.isEmpty() || expected.size() != kKeyLength)
        return false;
    const QByteArray actual = derive(typed, salt, iterations);
    unsigned char diff = 0;
    for (int i = 0; i < kKeyLength; ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

} // namespace prg
