#include "foundation/Numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace prg {

namespace {

// The shortest decimal digits of |value| that read back as the same double, with the
// position of the decimal point: digits "123456", pointPos 4 means 1234.56.
struct Decimal {
    QString digits;
    int pointPos = 0;
    bool negative = false;
};

Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = value < 0;
    // 'e' with 15 significant digits: the precision a double keeps for every value.
    const QString s = QString::number(std::fabs(value), 'e', 14);
    const int e = s.indexOf(QLatin1Char('e'));
    QString mantissa = s.left(e);
    mantissa.remove(QLatin1Char('.'));
    const int exponent = s.mid(e + 1).toInt();
    d.digits = mantissa;
    d.pointPos = exponent + 1;
    return d;
}

// Digits rounded half away from zero to `decimals` places after the point.
Decimal roundDigits(Decimal d, int decimals)
{
    const int keep = d.pointPos + decimals;
    if (keep < 0) {
        d.digits = QStringLiteral("0");
        d.pointPos = 1;
        return d;
    }
    if (keep >= d.digits.size()) {
        d.digits += QString(keep - d.digits.size(), QLatin1Char('0'));
        return d;
    }
    const bool up = d.digits.at(keep) >= QLatin1Char('5');
    QString kept = d.digits.left(keep);
    if (up) {
        int i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++d.pointPos;
        }
    }
    d.digits = kept;
    return d;
}

// Whole and fraction parts as digit strings.
void split(const Decimal& d, QString& whole, QString& fraction)
{
    if (d.pointPos <= 0) {
        whole = QString();
        fraction = QString(-d.pointPos, QLatin1Char('0')) + d.digits;
    } else if (d.pointPos >= d.digits.size()) {
        whole = d.digits + QString(d.pointPos - d.digits.size(), QLatin1Char('0'));
        fraction = QString();
    } else {
        whole = d.digits.left(d.pointPos);
        fraction = d.digits.mid(d.pointPos);
    }
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
}

} // namespace

double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0.0;
    if (value == 0.0)
        return 0.0;
    const Decimal r = roundDigits(toDecimal(value), decimals);
    QString whole, fraction;
    split(r, whole, fraction);
    const QString text = (r.negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                         QLatin1Char('.') + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    const double out = text.toDouble();
    return out == 0.0 ? 0.0 : out; // no negative zero
}

double safeDivide(double a, double b)
{
    if (b == 0.0 || !std::isfinite(a) || !std::isfinite(b))
        return 0.0;
    const double q = a / b;
    return std::isfinite(q) ? q : 0.0;
}

QString formatNumber(double value, const QString& mask)
{
    if (!std::isfinite(value))
        value = 0.0;
    QString section = mask;
    bool signInMask = false;
    if (mask.contains(QLatin1Char(';'))) {
        const QStringList parts = mask.split(QLatin1Char(';'));
        if (value < 0 && parts.size() > 1 && !parts[1].isEmpty()) {
            section = parts[1];
            signInMask = true;
        } else if (value == 0 && parts.size() > 2 && !parts[2].isEmpty()) {
            section = parts[2];
        } else {
            section = parts[0];
        }
    }
    // The digit part of the mask: from the first to the last of "#0,.".
    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return section; // a mask without digits is shown as it is
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    QString digits = section.mid(first, last - first + 1);
    // "0,00" and "0,##" are decimals written the Turkish way, with a comma before the
    // decimal places; "#,##" and "#,##0" keep the comma as the thousands sign.
    if (digits.size() > 2 && digits.size() < 5 && digits.startsWith(QLatin1String("0,")) && digits.count(QLatin1Char(',')) == 1 &&
        !digits.contains(QLatin1Char('.')))
        digits[1] = QLatin1Char('.');
    const int point = digits.indexOf(QLatin1Char('.'));
    const QString intMask = point < 0 ? digits : digits.left(point);
    const QString fracMask = point < 0 ? QString() : digits.mid(point + 1);
    const bool thousands = intMask.contains(QLatin1Char(','));
    const int minInt = std::max<int>(1, static_cast<int>(intMask.count(QLatin1Char('0'))));
    const int maxFrac = static_cast<int>(fracMask.count(QLatin1Char('0')) + fracMask.count(QLatin1Char('#')));
    const int minFrac = fracMask.lastIndexOf(QLatin1Char('0')) + 1;

    const Decimal r = roundDigits(toDecimal(value), maxFrac);
    QString whole, fraction;
    split(r, whole, fraction);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    fraction = fraction.left(maxFrac);
    while (fraction.size() < maxFrac)
        fraction += QLatin1Char('0');
    while (fraction.size() > minFrac && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (thousands) {
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    }
    QString out = whole;
    if (!fraction.isEmpty())
        out += QLatin1Char(',') + fraction;
    const bool isZero = std::none_of(out.cbegin(), out.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (r.negative && !signInMask && !isZero)
        out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

std::optional<double> parseNumber(const QString& text)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    if (s.isEmpty())
        return 0.0;
    const int comma = s.lastIndexOf(QLatin1Char(','));
    const int dot = s.lastIndexOf(QLatin1Char('.'));
    if (comma >= 0 && dot >= 0) {
        // Both: the last one is the decimal mark, the other groups thousands.
        if (comma > dot) {
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            s.remove(QLatin1Char(','));
        }
    } else if (comma >= 0) {
        if (s.count(QLatin1Char(',')) > 1)
            return std::nullopt;
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (dot >= 0 && s.count(QLatin1Char('.')) > 1) {
        // "1.234.567": dots that group thousands.
        s.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> parseShownNumber(const QString& text, const QString& mask)
{
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
    const QString trimmed = text.trimmed();
    if (grouped.match(trimmed).hasMatch() && formatNumber(1234567.0, mask).contains(QLatin1Char('.'))) {
        QString plain = trimmed;
        plain.remove(QLatin1Char('.'));
        return parseNumber(plain);
    }
    return parseNumber(text);
}

QString formatDate(const QDateTime& value, const QString& mask)
{
    if (!value.isValid())
        return {};
    QString qt;
    for (int i = 0; i < mask.size();) {
        const QChar c = mask[i];
        int n = 1;
        while (i + n < mask.size() && mask[i + n].toUpper() == c.toUpper())
            ++n;
        const QChar u = c.toUpper();
        if (u == QLatin1Char('D'))
            qt += QString(n, QLatin1Char('d'));
        else if (u == QLatin1Char('M'))
            qt += QString(n, QLatin1Char('M'));
        else if (u == QLatin1Char('Y'))
            qt += QString(n, QLatin1Char('y'));
        else if (u == QLatin1Char('H'))
            qt += QString(n, QLatin1Char('H'));
        else if (u == QLatin1Char('N'))
            qt += QString(n, QLatin1Char('m'));
        else if (u == QLatin1Char('S'))
            qt += QString(n, QLatin1Char('s'));
        else
            qt += QLatin1Char('\'') + QString(n, c) + QLatin1Char('\'');
        i += n;
    }
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(value, qt);
}

QString formatDate(const QDate& value, const QString& mask)
{
    return formatDate(value.isValid() ? value.startOfDay() : QDateTime(), mask);
}

QDateTime today() { return QDate::currentDate().startOfDay(); }

QString formatSum(const QVariant& sum, const QString& mask)
{
    if (sum.isNull() || !sum.isValid())
        return QStringLiteral("0");
    bool ok = false;
    const double v = sum.typeId() == QMetaType::QString ? parseNumber(sum.toString()).value_or(0.0) : sum.toDouble(&ok);
    if (sum.typeId() == QMetaType::QString)
        ok = true;
    if (!ok || !std::isfinite(v))
        return QStringLiteral("0");
    const QString text = formatNumber(v, mask);
    for (const QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            return text;
    return QStringLiteral("0");
}

} // namespace prg
