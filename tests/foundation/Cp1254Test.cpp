#include "foundation/db/Cp1254.h"

#include <gtest/gtest.h>

using namespace prg::db;

TEST(Cp1254, TurkishLettersUseTheirCodePagePositions)
{
    const QString letters = QStringLiteral("ıİşŞğĞüÜöÖçÇ€");
    const std::optional<QByteArray> bytes = cp1254::encode(letters);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArray("\xFD\xDD\xFE\xDE\xF0\xD0\xFC\xDC\xF6\xD6\xE7\xC7\x80"));
    EXPECT_EQ(cp1254::decode(*bytes), letters);
}

TEST(Cp1254, EveryDefinedByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8E || b == 0x8F || b == 0x90 || b == 0x9D || b == 0x9E)
            continue;
        const QByteArray one(1, static_cast<char>(b));
        const std::optional<QByteArray> back = cp1254::encode(cp1254::decode(one));
        ASSERT_TRUE(back) << b;
        EXPECT_EQ(*back, one) << b;
    }
}

TEST(Cp1254, CharactersOutsideTheCodePageAreRefusedWithTheirPosition)
{
    qsizetype at = -1;
    EXPECT_FALSE(cp1254::encode(QStringLiteral("Fiyat ₺ 10"), &at));
    EXPECT_EQ(at, 6);
    EXPECT_FALSE(cp1254::canEncode(QStringLiteral("Ж")));
    EXPECT_FALSE(cp1254::canEncode(QString::fromUtf8("\xF0\x9F\x98\x80"))); // an emoji
    EXPECT_TRUE(cp1254::canEncode(QString()));
}
