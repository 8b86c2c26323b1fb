/*
 * Computes a document line's derived amounts, the header totals built from those lines, and the
 * figures the printout reads. computeLine runs in a fixed order: the special total feeds the
 * quantity factor, which feeds the gross amount and the cost, so no step can be moved ahead of the
 * one it reads. computeHeader only sums columns that are already stored on the lines, so lines
 * must be computed before it is called. currencyTotals, vatBreakdown, averageDueDate and
 * invoiceAmountInWords also read computed lines. The bulk edits recompute every line they change,
 * but they leave the header to the caller.
 */
#include "documents/DocumentCalc.h"

#include "foundation/AmountInWords.h"
#include "foundation/Numbers.h"

#include <QMap>

#include <map>

#include <algorithm>
#include <cmath>

namespace prg::documents {

namespace {

// The literal is read as UTF-8 because rule letters such as "Ç" are not ASCII; surrounding spaces
// in the stored value are ignored.
bool is(const QString& value, const char* text) { return value.trimmed() == QString::fromUtf8(text); }

// Combines two values by a one-letter rule: "Ç" multiply, "B" divide, "T" add.
std::optional<double> combine(const QString& rule, double left, double right)
{
    // An unrecognised rule yields nullopt, and each caller picks its own fallback.
    if (is(rule, "Ç"))
        return left * right;
    if (is(rule, "B"))
        return safeDivide(left, right);
    if (is(rule, "T"))
        return left + right;
    return std::nullopt;
}

// DATE columns are written as a QDateTime at midnight of the day.
QDateTime dayStart(const QDate& d) { return d.startOfDay(); }

} // namespace

// Accepts either a QDateTime or a QDate value; null, text or any other type gives an invalid
// QDate, which callers test with isValid.
QDate dayOf(const RowValues& row, const QString& column)
{
    const QVariant v = row.value(column);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return {};
}

// Whitespace-only text counts as blank, but a stored 0 does not; computeHeader relies on this to
// tell an empty KDVORANI from a rate of 0.
bool isBlank(const RowValues& row, const QString& column)
{
    const QVariant v = row.value(column);
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Every column is written back into `line` itself, so a second call on the same record with the
// same inputs gives the same result.
void computeLine(RowValues& line, const LineRules& r)
{
    const double qty = line.number(QStringLiteral("MIKTAR"));
    const double price = line.number(QStringLiteral("TUTAR"));
    const double rate = line.number(QStringLiteral("DOVIZKURU"));
    const double multiplier = line.number(QStringLiteral("BIRIMCARPANI"));
    const double disc1Rate = line.number(QStringLiteral("ISKONTOORANI"));
    const double disc2Rate = line.number(QStringLiteral("ISKONTOORANI2"));
    const double vatRate = line.number(QStringLiteral("KDVORANI"));
    const bool withMultiplier = r.unitPriceWithMultiplier;

    // 1. Special total.
    double special = 0;
    // When the special total is off, OZELTOPLAM is still written, as 0.
    if (r.specialTotalOn) {
        const double c1 = line.number(QStringLiteral("OZELCARPAN1"));
        const double c2 = line.number(QStringLiteral("OZELCARPAN2"));
        const double c3 = line.number(QStringLiteral("OZELCARPAN3"));
        // The first rule combines multiplier 2 with multiplier 1 ("B": 1 divided by 2).
        double a = 0;
        // Example: rule "B" with OZELCARPAN1 10 and OZELCARPAN2 4 gives a = 2.5; a second rule "Ç"
        // with OZELCARPAN3 2 gives a special total of 5. An unknown first rule leaves a at 0, and
        // an unknown second rule gives 0 through value_or.
        if (is(r.specialFirstRule, "Ç"))
            a = c2 * c1;
        else if (is(r.specialFirstRule, "B"))
            a = safeDivide(c1, c2);
        else if (is(r.specialFirstRule, "T"))
            a = c2 + c1;
        if (is(r.specialSecondRule, "Y"))
            special = a;
        else if (is(r.specialSecondRule, "Ç"))
            special = c3 * a;
        else
            special = combine(r.specialSecondRule, a, c3).value_or(0.0);
    }
    line.set(QStringLiteral("OZELTOPLAM"), special);

    // 2. Quantity factor. Without the special total there is nothing to scale by: the factor
    // stays 1 rather than turning every amount of the line into 0.
    double factor = 1;
    // Example: rule "Ç" with quantity 3 and special total 5 gives a factor of 15, so the gross
    // amount becomes 3 x unit price x 15. Rule "B" divides the special total by the quantity.
    if (r.quantityFactorOn && r.specialTotalOn && !is(r.quantityFactorRule, "Y")) {
        if (is(r.quantityFactorRule, "Ç"))
            factor = qty * special;
        else if (is(r.quantityFactorRule, "B"))
            factor = safeDivide(special, qty);
        else if (is(r.quantityFactorRule, "T"))
            factor = special + qty;
    }

    // 3.-10. Prices, discounts, VAT, totals.
    const double unitPrice = withMultiplier ? price * rate * multiplier : price * rate;
    // Worked line: quantity 2, TUTAR 10, rate 1 gives a unit price of 10 and a gross amount of 20.
    // A first discount of 10 % gives 2. A second discount of 5 % on the remaining 18 gives 0.9.
    // Net is 17.1, VAT at 20 % is 3.42, and the total is 20.52.
    const double gross = qty * unitPrice * factor;
    const double disc1 = disc1Rate / 100.0 * gross;
    const double disc2 = disc2Rate / 100.0 * (gross - disc1);
    const double net = gross - (disc2 + disc1);
    // Only a first discount of exactly 100 triggers this. For example, gross 20 at 20 % VAT then
    // gives VAT 4 and a total of 4 while net is 0; a 100 % second discount does not trigger it.
    const double vat = (r.vatOnGrossWhenFullyDiscounted && disc1Rate == 100.0) ? vatRate / 100.0 * gross : vatRate / 100.0 * net;
    const double total = vat + net;
    line.set(QStringLiteral("BIRIMFIYATI"), unitPrice);
    line.set(QStringLiteral("BURUTTUTAR"), gross);
    line.set(QStringLiteral("ISKONTOTUTARI"), disc1);
    line.set(QStringLiteral("ISKONTOTUTARI2"), disc2);
    line.set(QStringLiteral("NETTUTAR"), net);
    line.set(QStringLiteral("KDVTUTARI"), vat);
    line.set(QStringLiteral("TOPLAMTUTAR"), total);
    // A rate of 0 makes the currency amount 0 rather than a division error.
    line.set(QStringLiteral("DOVIZLITUTAR"), safeDivide(total, rate));

    // 11.-12. Maturity.
    const double salesDays = line.number(QStringLiteral("SATISVADEGUN"));
    const double purchaseDays = line.number(QStringLiteral("ALISVADEGUN"));
    const double dayDiff = salesDays - purchaseDays;
    line.set(QStringLiteral("VADEGUNFARKI"), dayDiff);
    // Due dates count from the rules' `today`, not from the document date; the day counts round to
    // the nearest whole, so 30.5 becomes 31.
    line.set(QStringLiteral("VADETARIHI"), dayStart(r.today.addDays(static_cast<qint64>(std::llround(salesDays)))));
    line.set(QStringLiteral("ALIMVADETARIHI"), dayStart(r.today.addDays(static_cast<qint64>(std::llround(purchaseDays)))));
    const double monthly = line.number(QStringLiteral("GUNVADEORANI"));
    // Example: monthly rate 2, total 1000 and a day difference of 15 give 2/100 x 1000 x 0.5 +
    // 1000 = 1010.
    line.set(QStringLiteral("VADELITUTAR"), monthly / 100.0 * total * (dayDiff / 30.0) + total);

    // 13. Second quantity.
    const QString q2 = r.secondQuantityRule.trimmed();
    // An empty rule acts as "B": quantity 12 with multiplier 6 gives MIKTAR2 = 2. Any other
    // unknown letter leaves MIKTAR2 as it was.
    if (q2.isEmpty() || is(q2, "B"))
        line.set(QStringLiteral("MIKTAR2"), safeDivide(qty, multiplier));
    else if (is(q2, "Ç"))
        line.set(QStringLiteral("MIKTAR2"), multiplier * qty);
    else if (is(q2, "T"))
        line.set(QStringLiteral("MIKTAR2"), multiplier + qty);
    else if (is(q2, "C"))
        line.set(QStringLiteral("MIKTAR2"), qty - multiplier);

    // 14. Cost and profit.
    const double purchasePrice = line.number(QStringLiteral("ALISBIRIMFIYATI"));
    // A purchase price of 0, a negative one or NaN makes the cost equal to the sale total, so
    // profit and profit rate are 0 and the cost formula is skipped.
    if (!(purchasePrice > 0)) {
        line.set(QStringLiteral("ALISTOPLAMTUTARI"), total);
        line.set(QStringLiteral("KARTUTARI"), 0.0);
        line.set(QStringLiteral("KARORANI"), 0.0);
        return;
    }
    // The cost includes VAT and the purchase discount. Example: price 10, purchase rate 1,
    // quantity 2, factor 1, discount 10 % and VAT 20 % give 1.2 x 0.9 x 2 x 10 = 21.6.
    double cost = (vatRate / 100.0 + 1) * (1 - line.number(QStringLiteral("ALISISKONTOOARANI")) / 100.0) * factor * qty *
                  purchasePrice * line.number(QStringLiteral("ALISDOVIZKURU"));
    if (withMultiplier)
        cost *= multiplier;
    line.set(QStringLiteral("ALISTOPLAMTUTARI"), cost);
    line.set(QStringLiteral("KARTUTARI"), total - cost);
    // Example: a total of 27 against a cost of 21.6 gives 27 / 21.6 x 100 - 100 = 25.
    line.set(QStringLiteral("KARORANI"), cost == 0 ? 0.0 : safeDivide(total, cost) * 100 - 100);
}

// Reads the lines exactly as given and recomputes none of them; with no lines every sum is 0 and
// only header-level values such as ISKONTO1 remain.
HeaderSummary computeHeader(RowValues& header, const std::vector<RowValues>& lines)
{
    HeaderSummary s;
    double profitRates = 0, profits = 0, costs = 0, dueAmounts = 0, vat = 0, disc1 = 0, disc2 = 0, totals = 0, gross = 0;
    for (const RowValues& l : lines) {
        profitRates += l.number(QStringLiteral("KARORANI"));
        profits += l.number(QStringLiteral("KARTUTARI"));
        costs += l.number(QStringLiteral("ALISTOPLAMTUTARI"));
        dueAmounts += l.number(QStringLiteral("VADELITUTAR"));
        s.quantity += l.number(QStringLiteral("MIKTAR"));
        vat += l.number(QStringLiteral("KDVTUTARI"));
        disc1 += l.number(QStringLiteral("ISKONTOTUTARI"));
        disc2 += l.number(QStringLiteral("ISKONTOTUTARI2"));
        totals += l.number(QStringLiteral("TOPLAMTUTAR"));
        gross += l.number(QStringLiteral("BURUTTUTAR"));
    }
    s.lineCount = static_cast<int>(lines.size());

    const double lineDiscounts = disc1 + disc2;
    // Example: gross 100, line discounts 10 and ISKONTO1 5 give ISKONTO2 15 and MALZEMETUTARI 85.
    const double totalDiscount = lineDiscounts + header.number(QStringLiteral("ISKONTO1"));
    const double goods = gross - totalDiscount;
    header.set(QStringLiteral("ISKONTOTUTARI"), lineDiscounts);
    header.set(QStringLiteral("ISKONTO2"), totalDiscount);
    header.set(QStringLiteral("MALZEMETUTARI"), goods);

    // The document rate: empty gives no VAT, 0 takes the lines' VAT, any other rate applies
    // to the goods total.
    double headerVat = 0;
    if (!isBlank(header, QStringLiteral("KDVORANI"))) {
        const double rate = header.number(QStringLiteral("KDVORANI"));
        // Example: a document rate of 18 on goods of 85 gives 15.3, whatever the lines' own VAT
        // adds up to.
        headerVat = rate == 0 ? vat : rate / 100.0 * goods;
    }
    header.set(QStringLiteral("KDVTUTARI"), headerVat);
    header.set(QStringLiteral("ALISTOPLAMTUTARI"), costs);
    header.set(QStringLiteral("KARTUTARI"), profits);
    header.set(QStringLiteral("VADELITUTAR"), roundMoney(dueAmounts));
    // The condition reduces to a nonzero cost sum. The rate is summed totals over summed costs;
    // the summed line rates only enter the condition.
    header.set(QStringLiteral("KARORANI"), ((profitRates != 0 || costs != 0) && costs != 0) ? totals / costs * 100 - 100 : 0.0);
    const double grand = roundMoney(goods + headerVat);
    header.set(QStringLiteral("GENELTOPLAM"), grand);
    // Both sides are rounded to the kuruş before subtracting, so the difference has no fractional
    // noise below it.
    header.set(QStringLiteral("VADETUTARFARKI"), roundMoney(dueAmounts) - grand);
    const QDate due = dayOf(header, QStringLiteral("VADETARIHI"));
    const QDate purchaseDue = dayOf(header, QStringLiteral("ALIMVADETARIHI"));
    // The count runs from the purchase due date to the sales due date, so it is positive when the
    // sale falls due later; a missing date on either side gives 0.
    header.set(QStringLiteral("VADEGUNFARKI"),
               (due.isValid() && purchaseDue.isValid()) ? double(purchaseDue.daysTo(due)) : 0.0);
    return s;
}

std::vector<CurrencyTotal> currencyTotals(const std::vector<RowValues>& lines)
{
    // Lines with an empty currency text form a group of their own.
    QMap<QString, CurrencyTotal> byCurrency; // ordered by currency text
    for (const RowValues& l : lines) {
        CurrencyTotal& t = byCurrency[l.text(QStringLiteral("PARABIRIMI"))];
        t.currency = l.text(QStringLiteral("PARABIRIMI"));
        t.gross += l.number(QStringLiteral("BURUTTUTAR"));
        t.discount += l.number(QStringLiteral("ISKONTOTUTARI")) + l.number(QStringLiteral("ISKONTOTUTARI2"));
        t.net += l.number(QStringLiteral("NETTUTAR"));
        t.vat += l.number(QStringLiteral("KDVTUTARI"));
        t.total += l.number(QStringLiteral("TOPLAMTUTAR"));
        t.currencyTotal += l.number(QStringLiteral("DOVIZLITUTAR"));
    }
    std::vector<CurrencyTotal> out;
    for (CurrencyTotal& t : byCurrency) {
        // Only the currency amount is rounded; the other sums keep their full precision.
        t.currencyTotal = roundMoney(t.currencyTotal);
        out.push_back(t);
    }
    return out;
}

std::vector<std::pair<double, double>> vatBreakdown(const std::vector<RowValues>& lines)
{
    // A std::map keyed by rate keeps the rates ascending; after the third rate the loop stops, so
    // higher rates and their VAT are left out.
    std::map<double, double> byRate;
    for (const RowValues& l : lines)
        byRate[l.number(QStringLiteral("KDVORANI"))] += l.number(QStringLiteral("KDVTUTARI"));
    std::vector<std::pair<double, double>> out;
    for (const auto& [rate, amount] : byRate) {
        if (out.size() == 3)
            break;
        out.emplace_back(rate, amount);
    }
    return out;
}

// Example: totals of 100 due in 10 days and 300 due in 30 days give (1000 + 9000) / 400 = 25 days.
// A line without a valid due date adds to the sum but not to the weighting, pulling the average
// toward `today`.
std::optional<QDate> averageDueDate(const std::vector<RowValues>& lines, const QDate& today, bool purchaseSide)
{
    const QString column = purchaseSide ? QStringLiteral("ALIMVADETARIHI") : QStringLiteral("VADETARIHI");
    double sum = 0, weighted = 0;
    for (const RowValues& l : lines) {
        const double total = l.number(QStringLiteral("TOPLAMTUTAR"));
        const QDate due = dayOf(l, column);
        sum += total;
        if (due.isValid())
            weighted += double(today.daysTo(due)) * total;
    }
    // The lines' total counts in whole lira, as the average has always been taken.
    const double whole = roundDecimal(sum, 0);
    // A sum that rounds to 0 whole lira, for instance 0.4, returns nothing, so no division by zero
    // happens.
    if (whole == 0)
        return std::nullopt;
    const double days = weighted / whole;
    return today.addDays(static_cast<qint64>(roundDecimal(days, 0)));
}

QString invoiceAmountInWords(double grandTotal, const std::vector<CurrencyTotal>& totals, bool alwaysTl)
{
    // With no currency totals, or with more than one, the word is "TL".
    const QString currency = (totals.size() == 1 && !alwaysTl) ? totals.front().currency : QStringLiteral("TL");
    const QString subUnit = currency == QLatin1String("TL") ? QStringLiteral(" Kr") : QStringLiteral(" Cent");
    const double rounded = roundMoney(grandTotal);
    // The absolute value is what gets split, so "1234,56" yields whole "1234" and fraction "56".
    const QString shown = formatNumber(std::fabs(rounded), QStringLiteral("0.00")); // "1234,56"
    const QString whole = shown.left(shown.size() - 3);
    const QString fraction = shown.right(2);
    // Example: a grand total of 150.00 produces only the lira words followed by the currency.
    if (fraction == QLatin1String("00"))
        return AmountInWords::integerWords(rounded) + QLatin1Char(' ') + currency;
    return AmountInWords::integerWords(whole.isEmpty() ? 0.0 : whole.toDouble()) + QLatin1Char(' ') + currency + QLatin1Char(' ') +
           AmountInWords::integerWords(fraction.toDouble()) + QLatin1Char(' ') + subUnit;
}

// Lines that do not match are left untouched. The header is not recomputed here; computeHeader
// must follow for the totals to agree.
int editLines(std::vector<RowValues>& lines, const LineEdit& change, const LineRules& rules)
{
    int changed = 0;
    for (RowValues& l : lines) {
        if (!change.matches(l))
            continue;
        change.edit(l);
        computeLine(l, rules);
        ++changed;
    }
    return changed;
}

// The group and rate are captured by value, so the returned LineEdit stays valid after the
// arguments are gone. Group codes are compared exactly, without trimming.
LineEdit groupDiscount(const QString& group, double rate)
{
    return {[group](const RowValues& l) { return l.text(QStringLiteral("GRUPKODU")) == group; },
            [rate](RowValues& l) { l.set(QStringLiteral("ISKONTOORANI"), rate); }};
}

int applyGroupDiscount(std::vector<RowValues>& lines, const QString& group, double rate, const LineRules& rules)
{
    return editLines(lines, groupDiscount(group, rate), rules);
}

// The first computeHeader brings GENELTOPLAM up to date from the lines before it is used below.
void applyTargetTotal(RowValues& header, const std::vector<RowValues>& lines, double target)
{
    computeHeader(header, lines);
    const double rate = header.number(QStringLiteral("KDVORANI"));
    if (rate > 0) {
        double gross = 0, lineDiscounts = 0;
        for (const RowValues& l : lines) {
            gross += l.number(QStringLiteral("BURUTTUTAR"));
            lineDiscounts += l.number(QStringLiteral("ISKONTOTUTARI")) + l.number(QStringLiteral("ISKONTOTUTARI2"));
        }
        // Example: gross 100, no line discounts, R = 18 and a target of 59 give ISKONTO1 = 100 -
        // 50 = 50. Goods are then 50, VAT is 9 and the grand total is 59.
        header.set(QStringLiteral("ISKONTO1"), (gross - lineDiscounts) - target / (1 + rate / 100.0));
    } else {
        // With a rate of 0 the header VAT is the lines' VAT, which does not move with ISKONTO1, so
        // the whole gap goes into the discount. Example: grand total 120, target 100 and old
        // ISKONTO1 0 give ISKONTO1 20.
        header.set(QStringLiteral("ISKONTO1"),
                   header.number(QStringLiteral("ISKONTO1")) + (header.number(QStringLiteral("GENELTOPLAM")) - target));
    }
    // Recomputes so that ISKONTO2, MALZEMETUTARI, VAT and GENELTOPLAM reflect the new ISKONTO1.
    computeHeader(header, lines);
}

void removeVatFromPrice(RowValues& line)
{
    // Example: 118 at KDVORANI 18 becomes 118 / 1.18 = 100.
    line.set(QStringLiteral("TUTAR"),
             safeDivide(line.number(QStringLiteral("TUTAR")), line.number(QStringLiteral("KDVORANI")) / 100.0 + 1));
}

double priceWithVat(const RowValues& line)
{
    const double price = line.number(QStringLiteral("TUTAR"));
    // Example: 100 at 18 % gives 118.
    return price * line.number(QStringLiteral("KDVORANI")) / 100.0 + price;
}

void divideAmountByQuantity(RowValues& line)
{
    // Example: TUTAR 50 over MIKTAR 4 gives 12.5; a quantity of 0 gives 0.
    line.set(QStringLiteral("TUTAR"), safeDivide(line.number(QStringLiteral("TUTAR")), line.number(QStringLiteral("MIKTAR"))));
}

} // namespace prg::documents
