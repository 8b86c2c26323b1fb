#pragma once

#include "foundation/RowValues.h"
#include "ledger/Entries.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace prg::documents {

// A DATE column's day (invalid when empty) and whether a value is empty (null or blank text).
QDate dayOf(const RowValues& row, const QString& column);
bool isBlank(const RowValues& row, const QString& column);

// The document parameters that shape a line's amounts (invoice and waybill lines alike).
struct LineRules {
    bool unitPriceWithMultiplier = false; // the TL unit price includes the unit multiplier
    QString secondQuantityRule;       // "B" or empty, "Ç", "T", "C"
    bool specialTotalOn = false;      // special multipliers give a special total
    bool quantityFactorOn = false;    // the special total enters the quantity factor
    QString quantityFactorRule;       // "Ç", "B", "T", "Y"
    QString specialFirstRule;         // how multipliers 1 and 2 combine: "Ç", "B", "T"
    QString specialSecondRule;        // how the result and multiplier 3 combine: "Ç", "B", "T", "Y"
    // "%100 İsk Yapılınca Tutardan KDv Hesapla": a line discounted 100 % still carries the VAT
    // of its gross amount.
    bool vatOnGrossWhenFullyDiscounted = false;
    QDate today = QDate::currentDate();
};

// Computes a line's amounts from its quantity, price, rate, discounts, VAT, due days and
// purchase figures, in the program's order of steps, into the same record (the columns of
// FATURAHAREKETI / IRSALIYEHAREKETI). An empty number counts as 0; a division by zero gives 0.
// Line amounts are not rounded.
void computeLine(RowValues& line, const LineRules& rules);

// What the header computation produces besides the header's own columns.
struct HeaderSummary {
    double quantity = 0;   // the lines' summed quantity
    int lineCount = 0;
};

// The header totals from the lines (FATURA / IRSALIYE columns): line discounts, total
// discount with the extra document discount ISKONTO1, goods total, VAT (the document rate
// over the goods total, or the lines' VAT when the document rate is 0; an empty rate gives
// 0), cost, profit, maturity figures and the grand total rounded to the kuruş.
HeaderSummary computeHeader(RowValues& header, const std::vector<RowValues>& lines);

// Per-currency totals of a document's lines, one per currency in currency order.
using ledger::CurrencyTotal;
std::vector<CurrencyTotal> currencyTotals(const std::vector<RowValues>& lines);

// Up to three (rate, VAT amount) pairs for the printout, by ascending rate.
std::vector<std::pair<double, double>> vatBreakdown(const std::vector<RowValues>& lines);

// The amount-weighted average of the lines' due dates (VADETARIHI, or ALIMVADETARIHI for the
// purchase side), in whole days from `today`; nothing when the lines total 0.
std::optional<QDate> averageDueDate(const std::vector<RowValues>& lines, const QDate& today, bool purchaseSide);

// The grand total in words for the printout: "<lira words> <currency> <kuruş words>  Kr"
// (" Cent" for another currency), or "<words> <currency>" when there are no kuruş. The
// currency word is that of the document's only currency total, otherwise (and always with
// `alwaysTl`) "TL".
QString invoiceAmountInWords(double grandTotal, const std::vector<CurrencyTotal>& totals, bool alwaysTl);

// A change made to many lines at once (the counter's bulk edits, the discount by item group):
// `edit` changes every line `matches` chooses, which is then computed again. Returns the
// number of lines changed.
struct LineEdit {
    std::function<bool(const RowValues&)> matches;
    std::function<void(RowValues&)> edit;
};
int editLines(std::vector<RowValues>& lines, const LineEdit& change, const LineRules& rules);

// "Markaya Göre Toplu İskonto Değiştirme": every line of the item group `group` takes the
// first discount `rate` and is computed again. Returns the number of lines changed.
LineEdit groupDiscount(const QString& group, double rate);
int applyGroupDiscount(std::vector<RowValues>& lines, const QString& group, double rate, const LineRules& rules);

// "Hedef Tutar": the extra discount ISKONTO1 that makes the grand total equal `target`.
// With a document VAT rate R > 0: (goods total before it - line discounts) - T / (1 + R/100);
// with R = 0: the old ISKONTO1 + (grand total - T). The header is then computed again.
void applyTargetTotal(RowValues& header, const std::vector<RowValues>& lines, double target);

// "Kdv Düş": a VAT-inclusive price becomes the net price. "Tutarı Miktara Böl-Birim Fiyat
// Bul": a line amount becomes a unit price.
void removeVatFromPrice(RowValues& line);
// The price with VAT a counter line shows (KDVLIFIYAT, never stored): TUTAR x KDVORANI / 100 + TUTAR.
double priceWithVat(const RowValues& line);
void divideAmountByQuantity(RowValues& line);

} // namespace prg::documents
