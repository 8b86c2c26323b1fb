#include "foundation/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace prg;

TEST(Numbers, MoneyRoundsHalfAwayFromZeroOnTheDecimalValue)
{
    struct Case { double in; double out; };
    for (const Case& c : {Case{1234.565, 1234.57}, Case{-1234.565, -1234.57}, Case{0.125, 0.13}, Case{2.675, 2.68},
                          Case{1.005, 1.01}, Case{0.1 + 0.2, 0.3}, Case{99.995, 100.0}, Case{-0.004, 0.0},
                          Case{1e12 + 0.005, 1e12 + 0.01}, Case{0, 0}}) {
        EXPECT_DOUBLE_EQ(roundMoney(c.in), c.out) << c.in;
    }
    EXPECT_FALSE(std::signbit(roundMoney(-0.001)));
    EXPECT_EQ(roundMoney(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_DOUBLE_EQ(roundDecimal(1.23456, 3), 1.235);
    EXPECT_DOUBLE_EQ(roundDecimal(1234.5, 0), 1235.0);
    EXPECT_EQ(safeDivide(5, 0), 0.0);
    EXPECT_EQ(safeDivide(5, 2), 2.5);
}

TEST(Numbers, DisplayMasksUseTurkishSeparators)
{
    struct Case { double v; const char* mask; const char* text; };
    for (const Case& c : {Case{1234.56, "#,###.00", "1.234,56"}, Case{1234567.891, "#,###.00", "1.234.567,89"},
                          Case{0, "#,###.00", "0,00"}, Case{0.5, "#,###.00", "0,50"}, Case{-1234.5, "#,###.00", "-1.234,50"},
                          Case{1234.5, "#.000", "1234,500"}, Case{12.3456789, "#,###.0000", "12,3457"},
                          Case{1234.5, "0", "1235"}, Case{3.1, "#.##", "3,1"}, Case{3, "#.##", "3"},
                          Case{1234.56, "#,###.00 TL", "1.234,56 TL"}, Case{-5, "#,##0.00;(#,##0.00)", "(5,00)"},
                          Case{0, "#,##0.00;-#,##0.00;Sıfır", "Sıfır"}, Case{999.995, "#,###.00", "1.000,00"},
                          Case{-0.001, "#,###.00", "0,00"}}) {
        EXPECT_EQ(formatNumber(c.v, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text)) << c.mask << " " << c.v;
    }
}

TEST(Numbers, TypedNumbersAreReadInTurkishAndPlainForm)
{
    struct Case { const char* text; std::optional<double> value; };
    for (const Case& c : {Case{"1.234,56", 1234.56}, Case{"1234,56", 1234.56}, Case{"1234.56", 1234.56}, Case{"-5", -5.0},
                          Case{"", 0.0}, Case{" 12 ", 12.0}, Case{"1.234.567", 1234567.0}, Case{"1,2,3", std::nullopt},
                          Case{"abc", std::nullopt}, Case{"1e400", std::nullopt}}) {
        EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    // A field's text read by its mask: "1.234" a mask that groups thousands shows is a thousand.
    struct Shown { const char* text; const char* mask; std::optional<double> value; };
    for (const Shown& c : {Shown{"1.234", "#,###", 1234.0}, Shown{"-12.345.678", "#,###.00", -12345678.0},
                           Shown{"1.234,5", "#,###.00", 1234.5}, Shown{"1.234", "#.000", 1.234}, Shown{"1.5", "#,###", 1.5},
                           Shown{"1.23", "#,###", 1.23}, Shown{"12a", "#,###", std::nullopt}}) {
        EXPECT_EQ(parseShownNumber(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)), c.value) << c.text << " " << c.mask;
    }
}

TEST(Numbers, DatesFollowTheirMask)
{
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 2));
    EXPECT_EQ(formatDate(t), QStringLiteral("07.03.2026"));
    EXPECT_EQ(formatDate(t, QStringLiteral("DD.MM.YYYY hh:nn:ss")), QStringLiteral("07.03.2026 09:05:02"));
    EXPECT_EQ(formatDate(QDate(2026, 12, 31), QStringLiteral("YYYY-MM-DD")), QStringLiteral("2026-12-31"));
    EXPECT_EQ(formatDate(QDate()), QString());
    EXPECT_EQ(today().time(), QTime(0, 0));
}
