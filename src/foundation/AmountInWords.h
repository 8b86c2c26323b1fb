#pragma once

#include <QString>

namespace prg {

// AmountInWords: an amount written in Turkish words for receipts, invoices, cheques and notes,
// with the program's fixed word table (no blanks between words, "Iki", "Üc", "Kirk", "Bes",
// "Alti", "Altmis", "Yetmis", "Sifir", ...). 1234.56 gives "BinIkiYüzOtuzDört TL  ElliAlti  Kr";
// 1000000 gives "BirMilyon TL  ".
class AmountInWords {
public:
    // The words after the lira and the kuruş parts. Some documents write "  Ykr" (and " YTL  ").
    struct Units {
        QString main = QStringLiteral(" TL  ");
        QString sub = QStringLiteral("  Kr");
    };

    // The amount (its absolute value; the program writes only non-negative amounts).
    static QString text(double amount, const Units& units);
    static QString text(double amount) { return text(amount, Units{}); }
    static QString withSubUnit(double amount, const QString& subUnit)
    {
        Units u;
        u.sub = subUnit;
        return text(amount, u);
    }

    // Words of 0..999; 0 gives the empty text.
    static QString threeDigits(int n);
    // Words of a whole number (rounded half away from zero); 0 gives "Sifir".
    static QString integerWords(double n);
};

} // namespace prg
