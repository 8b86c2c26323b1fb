#include "foundation/Numbers.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace Qt::StringLiterals;

TEST(Numbers, SumsShowZeroWhenEmptyOrZero)
{
    EXPECT_EQ(formatSum(QVariant()), u"0"_s);
    EXPECT_EQ(formatSum(QVariant(u""_s)), u"0"_s);
    EXPECT_EQ(formatSum(0.0), u"0"_s);
    EXPECT_EQ(formatSum(0.001), u"0"_s);
    EXPECT_EQ(formatSum(1234.56), u"1.234,56"_s);
    EXPECT_EQ(formatSum(-5.0), u"-5,00"_s);
    EXPECT_EQ(formatSum(QVariant(qlonglong(12)), u"#,###"_s), u"12"_s);
}
