/*
 * Tests the document arithmetic, which needs no database. computeLine fills a line's derived
 * amounts from its quantity, price, VAT, discounts, currency and LineRules. computeHeader,
 * applyTargetTotal, currencyTotals, vatBreakdown, averageDueDate, invoiceAmountInWords and
 * applyGroupDiscount then work from those computed lines. Each test builds lines with line(),
 * computes them and compares the stored fields with hand-worked numbers.
 */
#include "documents/DocumentCalc.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::documents;

namespace {

// Builds a bare line with BIRIMCARPANI fixed at 1.0, and TL at rate 1 by default, so each test
// changes only the fields it examines.
RowValues line(double qty, double price, double vat, double disc1 = 0, double disc2 = 0, const QString& currency = QStringLiteral("TL"),
               double rate = 1)
{
    RowValues l;
    l.set(QStringLiteral("MIKTAR"), qty);
    l.set(QStringLiteral("TUTAR"), price);
    l.set(QStringLiteral("KDVORANI"), vat);
    l.set(QStringLiteral("ISKONTOORANI"), disc1);
    l.set(QStringLiteral("ISKONTOORANI2"), disc2);
    l.set(QStringLiteral("PARABIRIMI"), currency);
    l.set(QStringLiteral("DOVIZKURU"), rate);
    l.set(QStringLiteral("BIRIMCARPANI"), 1.0);
    return l;
}

// Takes the line by value and returns the computed copy, so the caller's line is left as it was.
RowValues computed(RowValues l, const LineRules& rules = {})
{
    computeLine(l, rules);
    return l;
}

} // namespace

TEST(DocumentCalc, LineAmountsFollowTheStepsInOrder)
{
    const LineRules rules;
    // The two 10% discounts apply in turn: 100 gross, 10 off, then 9 off the remaining 90. That
    // leaves a net of 81, VAT of 14.58 and a total of 95.58.
    RowValues l = computed(line(1, 100, 18, 10, 10), rules);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("BURUTTUTAR")), 100);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("ISKONTOTUTARI")), 10);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("ISKONTOTUTARI2")), 9);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("NETTUTAR")), 81);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("KDVTUTARI")), 81 * 0.18);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("TOPLAMTUTAR")), 81 * 1.18);
    // No purchase price: the cost is the line total and there is no profit.
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("ALISTOPLAMTUTARI")), 81 * 1.18);
    EXPECT_EQ(l.number(QStringLiteral("KARTUTARI")), 0);
    EXPECT_EQ(l.number(QStringLiteral("KARORANI")), 0);

    // A USD line: TL unit price through the rate, the currency total back through it.
    RowValues usd = computed(line(2, 10, 0, 0, 0, QStringLiteral("USD"), 30));
    EXPECT_DOUBLE_EQ(usd.number(QStringLiteral("BIRIMFIYATI")), 300);
    EXPECT_DOUBLE_EQ(usd.number(QStringLiteral("TOPLAMTUTAR")), 600);
    EXPECT_DOUBLE_EQ(usd.number(QStringLiteral("DOVIZLITUTAR")), 20);

    // With a purchase price: cost with VAT, purchase discount and purchase rate; profit.
    RowValues p = line(2, 50, 10);
    p.set(QStringLiteral("ALISBIRIMFIYATI"), 20.0);
    p.set(QStringLiteral("ALISISKONTOOARANI"), 50.0);
    p.set(QStringLiteral("ALISDOVIZKURU"), 1.0);
    computeLine(p, rules);
    // The cost is 2 * 20 = 40, halved to 20 by the purchase discount, plus 10% VAT = 22. The sale
    // is 2 * 50 * 1.1 = 110, so the profit is 88 and the profit rate is 110 / 22 * 100 - 100 =
    // 400.
    EXPECT_DOUBLE_EQ(p.number(QStringLiteral("ALISTOPLAMTUTARI")), 1.1 * 0.5 * 2 * 20);
    EXPECT_DOUBLE_EQ(p.number(QStringLiteral("KARTUTARI")), 110 - 22);
    EXPECT_DOUBLE_EQ(p.number(QStringLiteral("KARORANI")), 110.0 / 22 * 100 - 100);

    // A fully discounted line keeps the VAT of its gross when the box asks for it.
    LineRules gross;
    gross.vatOnGrossWhenFullyDiscounted = true;
    // A 100% discount leaves a net of 0. With the rule set, the VAT is 18% of the 100 gross;
    // without it, the VAT is 0.
    EXPECT_DOUBLE_EQ(computed(line(1, 100, 18, 100), gross).number(QStringLiteral("KDVTUTARI")), 18);
    EXPECT_DOUBLE_EQ(computed(line(1, 100, 18, 100), rules).number(QStringLiteral("KDVTUTARI")), 0);
}

TEST(DocumentCalc, ParametersShapeUnitPriceSecondQuantityAndSpecialFactors)
{
    RowValues l = line(12, 5, 0);
    l.set(QStringLiteral("BIRIMCARPANI"), 4.0);
    struct Q { const char* rule; double q2; };
    // With quantity 12 and multiplier 4, the expected MIKTAR2 values match 12 / 4 for an empty
    // rule and for "B", 12 * 4 for "Ç", 12 + 4 for "T" and 12 - 4 for "C".
    for (const Q& q : {Q{"", 3}, Q{"B", 3}, Q{"Ç", 48}, Q{"T", 16}, Q{"C", 8}}) {
        LineRules r;
        r.secondQuantityRule = QString::fromUtf8(q.rule);
        EXPECT_DOUBLE_EQ(computed(l, r).number(QStringLiteral("MIKTAR2")), q.q2) << q.rule;
    }
    LineRules withMultiplier;
    withMultiplier.unitPriceWithMultiplier = true;
    // With the multiplier taken into the unit price, the gross becomes 12 * 5 * 4 = 240.
    EXPECT_DOUBLE_EQ(computed(l, withMultiplier).number(QStringLiteral("BURUTTUTAR")), 12 * 5 * 4);

    // Special multipliers: (C2 * C1) + C3 = 7, quantity factor qty * S.
    RowValues s = line(2, 10, 0);
    s.set(QStringLiteral("OZELCARPAN1"), 2.0);
    s.set(QStringLiteral("OZELCARPAN2"), 3.0);
    s.set(QStringLiteral("OZELCARPAN3"), 1.0);
    LineRules special;
    special.specialTotalOn = true;
    special.specialFirstRule = QStringLiteral("Ç");
    special.specialSecondRule = QStringLiteral("T");
    special.quantityFactorOn = true;
    special.quantityFactorRule = QStringLiteral("Ç");
    const RowValues sc = computed(s, special);
    EXPECT_DOUBLE_EQ(sc.number(QStringLiteral("OZELTOPLAM")), 7);
    // The quantity factor is 2 * 7 = 14, so the gross is 2 units * 10 * 14 = 280.
    EXPECT_DOUBLE_EQ(sc.number(QStringLiteral("BURUTTUTAR")), 2 * 10 * (2 * 7));
    // The quantity factor without a special total would zero every amount: it stays 1.
    LineRules misconfigured;
    misconfigured.quantityFactorOn = true;
    misconfigured.quantityFactorRule = QStringLiteral("Ç");
    // The gross stays at the plain 2 * 10 = 20.
    EXPECT_DOUBLE_EQ(computed(s, misconfigured).number(QStringLiteral("BURUTTUTAR")), 20);
    // Zero divisors give 0, never inf or NaN.
    RowValues z = line(0, 10, 18, 0, 0, QStringLiteral("USD"), 0);
    z.set(QStringLiteral("BIRIMCARPANI"), 0.0);
    const RowValues zc = computed(z);
    for (const char* c : {"DOVIZLITUTAR", "MIKTAR2", "KARORANI", "TOPLAMTUTAR"})
        EXPECT_TRUE(std::isfinite(zc.number(QString::fromLatin1(c)))) << c;
    EXPECT_EQ(zc.number(QStringLiteral("DOVIZLITUTAR")), 0);
}

TEST(DocumentCalc, HeaderTotalsRoundTheGrandTotalAndTakeTheDocumentVatRate)
{
    // Line one is 1000 gross, 10% off, net 900 at 8%. Line two is 2 * 50 = 100 at 8%. Together
    // they give a goods total of 1000, a discount of 100 and a quantity of 3.
    const std::vector<RowValues> lines = {computed(line(1, 1000, 8, 10)), computed(line(2, 50, 8))};
    struct Case { QVariant rate; double vat; };
    // A document rate of 18 taxes the 1000 goods total as a whole, giving 180. A rate of 0.0 falls
    // back to the lines' own VAT, 72 + 8 = 80. A null rate gives no VAT at all.
    for (const Case& c : {Case{18.0, 0.18 * 1000}, Case{0.0, 0.08 * 900 + 0.08 * 100}, Case{QVariant(), 0}}) {
        RowValues h;
        h.set(QStringLiteral("KDVORANI"), c.rate);
        const HeaderSummary s = computeHeader(h, lines);
        EXPECT_EQ(s.quantity, 3);
        EXPECT_DOUBLE_EQ(h.number(QStringLiteral("ISKONTOTUTARI")), 100);
        EXPECT_DOUBLE_EQ(h.number(QStringLiteral("MALZEMETUTARI")), 1000);
        EXPECT_DOUBLE_EQ(h.number(QStringLiteral("KDVTUTARI")), c.vat) << c.rate.toString().toStdString();
        EXPECT_DOUBLE_EQ(h.number(QStringLiteral("GENELTOPLAM")), 1000 + c.vat);
    }
    // The grand total is rounded to the kuruş; the lines keep every digit.
    RowValues h;
    h.set(QStringLiteral("KDVORANI"), 0.0);
    const std::vector<RowValues> odd = {computed(line(1, 1234.565, 0))};
    computeHeader(h, odd);
    // 1234.565 rounds up to 1234.57 in the header only.
    EXPECT_DOUBLE_EQ(h.number(QStringLiteral("GENELTOPLAM")), 1234.57);
    EXPECT_DOUBLE_EQ(odd[0].number(QStringLiteral("TOPLAMTUTAR")), 1234.565);
    // An extra document discount lowers the goods total.
    RowValues d;
    d.set(QStringLiteral("KDVORANI"), 0.0);
    d.set(QStringLiteral("ISKONTO1"), 50.0);
    computeHeader(d, lines);
    // ISKONTO1 of 50 is added to the lines' 100 discount in ISKONTO2, and the goods total drops
    // from 1000 to 950.
    EXPECT_DOUBLE_EQ(d.number(QStringLiteral("ISKONTO2")), 150);
    EXPECT_DOUBLE_EQ(d.number(QStringLiteral("MALZEMETUTARI")), 950);
}

TEST(DocumentCalc, TargetTotalBackComputesTheExtraDiscount)
{
    const std::vector<RowValues> lines = {computed(line(10, 100, 8))};
    // At rate 18 the lines would total 1180, and at 0.0, with their own 8%, 1080. In both cases
    // the extra discount is solved so that the grand total lands on exactly 1100.
    for (double rate : {18.0, 0.0}) {
        RowValues h;
        h.set(QStringLiteral("KDVORANI"), rate);
        applyTargetTotal(h, lines, 1100);
        EXPECT_DOUBLE_EQ(h.number(QStringLiteral("GENELTOPLAM")), 1100.00) << rate;
    }
}

TEST(DocumentCalc, CurrencyTotalsVatBreakdownAndAverageDueDate)
{
    std::vector<RowValues> lines = {computed(line(1, 100, 18)), computed(line(1, 10, 8, 0, 0, QStringLiteral("USD"), 30)),
                                    computed(line(1, 50, 18))};
    // The TL lines give 100 * 1.18 + 50 * 1.18 = 177. The USD line gives 10 * 30 = 300 TL, and *
    // 1.08 that is 324 TL, or 10.8 USD. There is one total per currency, with TL first here.
    const std::vector<CurrencyTotal> totals = currencyTotals(lines);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].currency, QStringLiteral("TL"));
    EXPECT_DOUBLE_EQ(totals[0].total, 177);
    EXPECT_EQ(totals[1].currency, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(totals[1].total, 324);
    EXPECT_DOUBLE_EQ(totals[1].currencyTotal, 10.8);
    // Two rates come back, 8 before 18. The 18% row holds 18 + 9 = 27.
    const auto vat = vatBreakdown(lines);
    ASSERT_EQ(vat.size(), 2u);
    EXPECT_EQ(vat[0].first, 8);
    EXPECT_DOUBLE_EQ(vat[1].second, 27);

    // 100 due in 30 days and 300 due in 10 days average to 15 days.
    const QDate today(2026, 5, 1);
    RowValues a = line(1, 100, 0), b = line(1, 300, 0);
    a.set(QStringLiteral("SATISVADEGUN"), 30.0);
    b.set(QStringLiteral("SATISVADEGUN"), 10.0);
    LineRules r;
    r.today = today;
    const std::vector<RowValues> due = {computed(a, r), computed(b, r)};
    // The days are weighted by amount: (100 * 30 + 300 * 10) / 400 = 15. With true the result is
    // today, and with no lines there is no date.
    EXPECT_EQ(averageDueDate(due, today, false), today.addDays(15));
    EXPECT_EQ(averageDueDate(due, today, true), today);
    EXPECT_FALSE(averageDueDate({}, today, false));
}

TEST(DocumentCalc, AmountInWordsJoinsTheInvoiceCurrencyAndGroupDiscountsRecompute)
{
    const CurrencyTotal tl{QStringLiteral("TL")}, usd{QStringLiteral("USD")};
    EXPECT_EQ(invoiceAmountInWords(1234.56, {tl}, false), QStringLiteral("BinIkiYüzOtuzDört TL ElliAlti  Kr"));
    EXPECT_EQ(invoiceAmountInWords(1234.56, {usd}, false), QStringLiteral("BinIkiYüzOtuzDört USD ElliAlti  Cent"));
    // The true flag forces TL and Kr words even when the only total is in USD.
    EXPECT_EQ(invoiceAmountInWords(1234.56, {usd}, true), QStringLiteral("BinIkiYüzOtuzDört TL ElliAlti  Kr"));
    EXPECT_EQ(invoiceAmountInWords(2000, {tl, usd}, false), QStringLiteral("IkiBin TL"));
    EXPECT_EQ(invoiceAmountInWords(0.5, {}, false), QStringLiteral("Sifir TL Elli  Kr"));

    std::vector<RowValues> lines = {computed(line(1, 100, 0)), computed(line(1, 100, 0)), computed(line(1, 100, 0))};
    lines[0].set(QStringLiteral("GRUPKODU"), QStringLiteral("BOYA"));
    lines[2].set(QStringLiteral("GRUPKODU"), QStringLiteral("BOYA"));
    // Only the two BOYA lines get 25% off, and the call returns that count. Each of them is
    // recomputed, so its net and total both become 75, while the middle line stays at 100.
    EXPECT_EQ(applyGroupDiscount(lines, QStringLiteral("BOYA"), 25, {}), 2);
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("NETTUTAR")), 75);
    EXPECT_DOUBLE_EQ(lines[1].number(QStringLiteral("NETTUTAR")), 100);
    EXPECT_DOUBLE_EQ(lines[2].number(QStringLiteral("TOPLAMTUTAR")), 75);
}
