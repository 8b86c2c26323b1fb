#include "foundation/AmountInWords.h"

#include "foundation/Numbers.h"

#include <cmath>

namespace prg {

namespace {

const char* const kOnes[] = {"", "Bir", "Iki", "Üc", "Dört", "Bes", "Alti", "Yedi", "Sekiz", "Dokuz"};
const char* const kTens[] = {"", "On", "Yirmi", "Otuz", "Kirk", "Elli", "Altmis", "Yetmis", "Seksen", "Doksan"};
const char* const kGroups[] = {"", "Bin", "Milyon", "Milyar", "Trilyon", "Katrilyon"};

QString word(const char* const table[], int i) { return QString::fromUtf8(table[i]); }

// The whole number as decimal digits without separators.
QString wholeDigits(double n)
{
    const double r = roundDecimal(std::fabs(n), 0);
    return QString::number(r, 'f', 0);
}

QString integerWordsOfDigits(const QString& digits)
{
    if (digits.isEmpty() || digits == QLatin1String("0"))
        return QStringLiteral("Sifir");
    if (digits.size() <= 3)
        return AmountInWords::threeDigits(digits.toInt());
    QString out;
    const int groups = static_cast<int>((digits.size() + 2) / 3);
    const int firstLen = static_cast<int>(digits.size() - (groups - 1) * 3);
    int pos = 0;
    for (int i = 0; i < groups; ++i) {
        const int len = i == 0 ? firstLen : 3;
        const int value = digits.mid(pos, len).toInt();
        pos += len;
        const int g = groups - 1 - i;
        if (value == 1 && g == 1)
            out += word(kGroups, 1);
        else if (value != 0)
            out += AmountInWords::threeDigits(value) + (g < 6 ? word(kGroups, g) : QString());
    }
    return out;
}

} // namespace

QString AmountInWords::threeDigits(int n)
{
    if (n <= 0 || n > 999)
        return {};
    const int h = n / 100;
    const int t = (n / 10) % 10;
    const int o = n % 10;
    QString out;
    if (h == 1)
        out += QStringLiteral("Yüz");
    else if (h > 1)
        out += word(kOnes, h) + QStringLiteral("Yüz");
    out += word(kTens, t);
    out += word(kOnes, o);
    return out;
}

QString AmountInWords::integerWords(double n) { return integerWordsOfDigits(wholeDigits(n)); }

QString AmountInWords::text(double amount, const Units& units)
{
    // Two decimals on the decimal value (1234.565 is 1234.57), then lira and kuruş as digits.
    const QString fixed = QString::number(roundMoney(std::fabs(amount)), 'f', 2);
    const int dot = static_cast<int>(fixed.indexOf(QLatin1Char('.')));
    const QString lira = fixed.left(dot);
    const QString kurus = fixed.mid(dot + 1);
    if (kurus == QLatin1String("00"))
        return integerWordsOfDigits(lira) + units.main;
    return integerWordsOfDigits(lira) + units.main + integerWordsOfDigits(QString::number(kurus.toInt())) + units.sub;
}

} // namespace prg
