#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace prg {

// Rounds half away from zero at `decimals` places, on the decimal value the double stands
// for (1234.565 is 1234.565, not 1234.5649999...), so that amounts agree to the kuruş.
double roundDecimal(double value, int decimals);
inline double roundMoney(double value) { return roundDecimal(value, 2); }

// A / b, or 0 when b is 0 (and never inf or NaN).
double safeDivide(double a, double b);

// Formats a number by a display mask as the program's screens and reports use them, with
// Turkish separators: "#,###.00" gives "1.234,56", "#.000" gives "1234,560", "0" gives "1235".
// In the mask "," asks for thousands separators and "." marks the decimals; "0" is a digit
// always shown, "#" a digit shown when needed. The whole part shows at least one digit.
// "0,00" and "0,##" are read the Turkish way, the comma before the decimals ("12,50", "12,5").
// Text before and after the digits is kept ("#,###.00 TL"). A mask with ";" has sections
// for positive;negative;zero values.
QString formatNumber(double value, const QString& mask);

// A sum as the screens show it where their Part says "an empty sum or a sum of 0 shows 0":
// NULL, an empty text or a value that rounds to 0 at the mask's decimals gives "0"; any other
// value is formatNumber(value, mask). (A SUM() over no rows is NULL.)
QString formatSum(const QVariant& sum, const QString& mask = QStringLiteral("#,###.00"));

// Reads a number typed by a user: "1.234,56", "1234,56", "1234.56" and "-5" are understood;
// an empty text is 0. Returns nothing for text that is not a number.
std::optional<double> parseNumber(const QString& text);

// Reads a number a field shows by its display mask, or one typed into it: as parseNumber,
// except that under a mask that groups thousands, dots that group digits by three are
// thousands signs ("1.234" is a thousand by "#,###", where parseNumber would read one point
// two three four; "1.5" stays one and a half).
std::optional<double> parseShownNumber(const QString& text, const QString& mask);

// Formats a date or date-time by a mask such as "DD.MM.YYYY" or "DD.MM.YYYY hh:nn"
// (D day, M month, Y year, h hour, n minute, s second); an invalid date gives "".
QString formatDate(const QDateTime& value, const QString& mask = QStringLiteral("DD.MM.YYYY"));
QString formatDate(const QDate& value, const QString& mask = QStringLiteral("DD.MM.YYYY"));

// Today at midnight: what writers store in DATE columns unless a time is asked for.
QDateTime today();

} // namespace prg
