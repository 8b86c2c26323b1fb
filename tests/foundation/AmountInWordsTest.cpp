#include "foundation/AmountInWords.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace Qt::StringLiterals;

TEST(AmountInWords, EveryExampleAndEdge)
{
    struct Case {
        double amount;
        const char* words;
    };
    for (const Case& c : {
             Case{1234.56, "BinIkiYüzOtuzDört TL  ElliAlti  Kr"},
             Case{1000000, "BirMilyon TL  "},
             Case{0.50, "Sifir TL  Elli  Kr"},
             Case{1000, "Bin TL  "},
             Case{1001, "BinBir TL  "},
             Case{2000, "IkiBin TL  "},
             Case{100, "Yüz TL  "},
             Case{0, "Sifir TL  "},
             Case{12.05, "OnIki TL  Bes  Kr"},
             Case{999999999999.99,
                  "DokuzYüzDoksanDokuzMilyarDokuzYüzDoksanDokuzMilyonDokuzYüzDoksanDokuzBinDokuzYüzDoksanDokuz TL  DoksanDokuz  Kr"},
             Case{1001000, "BirMilyonBin TL  "},
             Case{1100, "BinYüz TL  "},
             Case{21000, "YirmiBirBin TL  "},
             Case{1000001, "BirMilyonBir TL  "},
             Case{300, "ÜcYüz TL  "},
             Case{47.90, "KirkYedi TL  Doksan  Kr"},
             Case{68.01, "AltmisSekiz TL  Bir  Kr"},
             Case{1234.565, "BinIkiYüzOtuzDört TL  ElliYedi  Kr"},
             Case{0.995, "Bir TL  "},
             Case{5000000000.0, "BesMilyar TL  "},
         }) {
        EXPECT_EQ(AmountInWords::text(c.amount), QString::fromUtf8(c.words)) << c.amount;
    }
}

TEST(AmountInWords, PartsAndOtherUnitWords)
{
    EXPECT_EQ(AmountInWords::threeDigits(0), QString());
    EXPECT_EQ(AmountInWords::threeDigits(7), u"Yedi"_s);
    EXPECT_EQ(AmountInWords::threeDigits(110), u"YüzOn"_s);
    EXPECT_EQ(AmountInWords::threeDigits(999), u"DokuzYüzDoksanDokuz"_s);
    EXPECT_EQ(AmountInWords::integerWords(0), u"Sifir"_s);
    EXPECT_EQ(AmountInWords::integerWords(12.5), u"OnÜc"_s); // rounded half away from zero
    EXPECT_EQ(AmountInWords::integerWords(2000000000000.0), u"IkiTrilyon"_s);
    EXPECT_EQ(AmountInWords::withSubUnit(0.5, u"  Ykr"_s), u"Sifir TL  Elli  Ykr"_s);
    AmountInWords::Units ytl;
    ytl.main = u" YTL  "_s;
    ytl.sub = u"  Ykr"_s;
    EXPECT_EQ(AmountInWords::text(1234.56, ytl), u"BinIkiYüzOtuzDört YTL  ElliAlti  Ykr"_s);
    EXPECT_EQ(AmountInWords::text(-12.05), u"OnIki TL  Bes  Kr"_s);
}
