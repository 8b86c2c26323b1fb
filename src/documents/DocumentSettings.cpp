/*
 * Turns a screen's numbered parameter texts into a DocumentSettings through a table of readers,
 * with one table each for the invoice, quick sale and waybill screens. Each reader is a small
 * closure, built by a helper that binds a member pointer to a parsing rule. SettingsMap::read
 * loads the screen's parameters and trims each position's text. It then runs every entry, in list
 * order, on one fresh DocumentSettings. Each map is built once on first use as a function-local
 * static and shared after that; its layout carries the screen name and the default texts for some
 * positions, which are handed to ScreenParameters::load.
 */
#include "documents/DocumentSettings.h"

#include "foundation/Numbers.h"

#include <cmath>
#include <limits>

namespace prg::documents {

using Reader = std::function<void(DocumentSettings&, const QString&)>;

// The field is set only on an exact match. Empty or any other text gives false, so the switch
// stays off until its exact text is stored.
Reader onWhen(bool DocumentSettings::*field, const char* text)
{
    const QString on = QString::fromUtf8(text);
    return [field, on](DocumentSettings& s, const QString& v) { s.*field = v == on; };
}

// The reverse default: any text except the exact match gives true, empty included. With "H", an
// empty parameter shows the panel and only "H" hides it.
Reader offWhen(bool DocumentSettings::*field, const char* text)
{
    const QString off = QString::fromUtf8(text);
    return [field, off](DocumentSettings& s, const QString& v) { s.*field = v != off; };
}

// Rounds to the nearest whole number, with halves away from zero: "2.5" gives 3 and "-2.5" gives
// -3. Text that parseNumber cannot read gives the fallback, so a changeDays of "abc" becomes 365.
Reader wholeNumber(int DocumentSettings::*field, int fallback)
{
    return [field, fallback](DocumentSettings& s, const QString& v) {
        const std::optional<double> n = parseNumber(v);
        s.*field = n ? int(std::lround(*n)) : fallback;
    };
}

// Empty or unreadable text reads as 0.0; there is no fallback per field.
Reader number(double DocumentSettings::*field)
{
    return [field](DocumentSettings& s, const QString& v) { s.*field = parseNumber(v).value_or(0.0); };
}

Reader text(QString DocumentSettings::*field)
{
    return [field](DocumentSettings& s, const QString& v) { s.*field = v; };
}

namespace {

// Line columns that a "0" switches off.
Reader hides(QStringList columns)
{
    return [columns](DocumentSettings& s, const QString& v) {
        // Columns are only ever appended, never removed, so several "0" positions add up into one
        // hidden list. Any other text leaves the list as it was.
        if (v == QLatin1String("0"))
            s.hiddenLineColumns << columns;
    };
}

Reader lineRuleFlag(bool LineRules::*field)
{
    // On only for "E"; "1" or empty leaves the rule off.
    return [field](DocumentSettings& s, const QString& v) { s.lineRules.*field = v == QLatin1String("E"); };
}

Reader lineRuleCode(QString LineRules::*field)
{
    return [field](DocumentSettings& s, const QString& v) { s.lineRules.*field = v; };
}

Reader multiplierCaption(int index)
{
    return [index](DocumentSettings& s, const QString& v) {
        // Pads the caption list with empty strings up to `index`, so a caption still lands in its
        // own slot whatever the list's size. Index 2 on an empty list gives "", "", then the
        // caption.
        while (s.specialMultiplierCaptions.size() <= index)
            s.specialMultiplierCaptions << QString();
        s.specialMultiplierCaptions[index] = v;
    };
}

QStringList columns(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

} // namespace

DocumentSettings SettingsMap::read(const ScreenParameters& parameters) const
{
    DocumentSettings s;
    // Every entry runs on each read, whatever its position holds, and all entries act on the same
    // object in list order. When two entries set the same field, the later one wins.
    for (const Entry& e : entries)
        e.read(s, parameters.value(e.position).trimmed());
    return s;
}

// Loads the screen's stored parameters through the map's layout, in the caller's unit of work,
// then reads them as above.
DocumentSettings SettingsMap::read(db::UnitOfWork& uow) const { return read(ScreenParameters::load(uow, layout)); }

const SettingsMap& invoiceSettingsMap()
{
    // Built on the first call; the lambda fills the layout and the list of positions and readers
    // that every read replays.
    static const SettingsMap map = [] {
        using S = DocumentSettings;
        SettingsMap m;
        m.layout.screenName = QStringLiteral("fatura");
        // Positions 41, 50 and 57 have default texts. The "365" of position 50 matches the
        // fallback changeDays uses below.
        m.layout.defaults = {{41, QStringLiteral("0")}, {50, QStringLiteral("365")}, {57, QStringLiteral("0")}};
        // Positions that are not listed are never read. Position 44 is listed twice, so one text
        // sets waybillOnAccountChoice and also sets containsSearch when it is "E".
        m.entries = {
            {1, onWhen(&S::nameSearchOnNewLine, "1")},
            {2, number(&S::defaultVatRate)},
            {3, number(&S::defaultDiscountRate)},
            {4, text(&S::defaultPaymentKind)},
            {5, text(&S::defaultType)},
            {7, onWhen(&S::warnNegativeStock, "1")},
            {8, onWhen(&S::refuseNegativeStock, "1")},
            {9, text(&S::printTemplate)},
            {10, [](S& s, const QString& v) {
                 // Only "1" and "2" turn the check on, each for one direction. Any other text,
                 // empty included, turns it off.
                 s.previousPriceCheck = v == QLatin1String("1")   ? PreviousPriceCheck::WarnWhenLower
                                        : v == QLatin1String("2") ? PreviousPriceCheck::WarnWhenHigher
                                                                  : PreviousPriceCheck::Off;
             }},
            {11, onWhen(&S::perCurrency, "1")},
            {12, text(&S::priceFormat)},
            {13, onWhen(&S::checkDuplicateNumber, "1")},
            {14, wholeNumber(&S::numberOffset, 0)},
            {15, hides(columns({"ISKONTOORANI2"}))},
            {16, onWhen(&S::maximized, "1")},
            {17, hides(columns({"ISKONTOORANI"}))},
            {18, hides(columns({"KDVORANI"}))},
            {19, hides(columns({"BIRIMFIYATI"}))},
            {20, hides(columns({"DOVIZKURU"}))},
            {21, hides(columns({"PARABIRIMI"}))},
            {22, hides(columns({"TOPLAMTUTAR", "BURUTTUTAR", "NETTUTAR", "KDVTUTARI", "ISKONTOTUTARI2", "ISKONTOTUTARI",
                                "DOVIZLITUTAR"}))},
            {23, hides(columns({"MIKTAR2", "BIRIMCARPANI", "IKINCIBIRIM"}))},
            {24, hides(columns({"MARKA"}))},
            {25, onWhen(&S::balanceBeforePrint, "1")},
            {26, offWhen(&S::postMovements, "0")},
            {27, onWhen(&S::listOnlyWithVat, "1")},
            {28, onWhen(&S::purchasePriceToCard, "1")},
            {29, onWhen(&S::salesPriceToCard, "1")},
            {30, onWhen(&S::offerNewCardForUnknownCode, "1")},
            {32, onWhen(&S::overdueBlock, "1")},
            {33, wholeNumber(&S::overdueDays, 0)},
            {34, onWhen(&S::overdueWarnOnly, "1")},
            {35, hides(columns({"GRUPKODU", "URETICI"}))},
            {36, onWhen(&S::alwaysTl, "1")},
            {37, lineRuleFlag(&LineRules::unitPriceWithMultiplier)},
            {38, lineRuleCode(&LineRules::secondQuantityRule)},
            {39, onWhen(&S::refuseZeroPrice, "H")},
            {40, onWhen(&S::creditLimitCheck, "E")},
            {41, wholeNumber(&S::maxLines, 0)},
            {42, text(&S::accountSearchFilter)},
            {43, text(&S::barcodeSearchColumn)},
            {44, text(&S::waybillOnAccountChoice)},
            {44, onWhen(&S::containsSearch, "E")},
            {45, onWhen(&S::barcodeMode, "E")},
            {46, offWhen(&S::showPurchaseAndProfit, "H")},
            {48, offWhen(&S::showSalesMaturity, "H")},
            {49, offWhen(&S::showCostAndProfitTotals, "H")},
            {50, wholeNumber(&S::changeDays, 365)},
            {51, text(&S::specialFieldCaption)},
            {52, offWhen(&S::showSpecialField, "H")},
            {53, offWhen(&S::showPurchaseMaturity, "H")},
            {54, onWhen(&S::salesDueDates, "E")},
            {55, onWhen(&S::purchaseDueDates, "E")},
            {56, offWhen(&S::showLedgerCode, "H")},
            {57, number(&S::defaultDueRate)},
            {59, text(&S::documentSearchField)},
            {61, onWhen(&S::manualDueDate, "E")},
            {62, text(&S::defaultGroup)},
            {63, text(&S::defaultSpecialCode)},
            {64, onWhen(&S::waybillByDefault, "E")},
            {65, onWhen(&S::lineVatFromAccount, "E")},
            {66, onWhen(&S::vatBreakdownOnPrint, "E")},
            {67, text(&S::mailSenderName)},
            {68, text(&S::mailServer)},
            {69, text(&S::mailUser)},
            {70, text(&S::mailPassword)},
            {71, onWhen(&S::smsOnSave, "E")},
            {73, onWhen(&S::showSpecialMultipliers, "E")},
            {74, lineRuleFlag(&LineRules::specialTotalOn)},
            {75, lineRuleFlag(&LineRules::quantityFactorOn)},
            {76, lineRuleCode(&LineRules::quantityFactorRule)},
            {77, lineRuleCode(&LineRules::specialFirstRule)},
            {78, lineRuleCode(&LineRules::specialSecondRule)},
            {79, multiplierCaption(0)},
            {80, multiplierCaption(1)},
            {81, multiplierCaption(2)},
            {82, multiplierCaption(3)},
            {84, onWhen(&S::showWarehouse, "E")},
        };
        return m;
    }();
    return map;
}

const SettingsMap& quickSaleSettingsMap()
{
    static const SettingsMap map = [] {
        using S = DocumentSettings;
        SettingsMap m;
        m.layout.screenName = QStringLiteral("hizlisatis");
        // Positions 9, 15 and 28 have default texts: a template name, "18" (also the fallback of
        // entry 15) and a price mask.
        m.layout.defaults = {{9, QStringLiteral("fatura.frf")}, {15, QStringLiteral("18")}, {28, QStringLiteral("#,##0.00")}};
        m.entries = {
            {1, [](S& s, const QString& v) {
                 // An empty or unreadable limit limits nothing. A counter sale may be changed at
                 // any time (no days allowed apply).
                 s.maxDiscountRate = v.isEmpty() ? std::nullopt : parseNumber(v);
                 // Set here because entry 1 runs on every read, whatever its text. A quick sale's
                 // changeDays is therefore always the largest int.
                 s.changeDays = std::numeric_limits<int>::max();
             }},
            {2, number(&S::defaultVatRate)},
            {3, number(&S::defaultDiscountRate)},
            {4, text(&S::defaultPaymentKind)},
            {5, text(&S::defaultType)},
            {6, onWhen(&S::noVat, "E")},
            {7, text(&S::autoAccount)},
            {8, offWhen(&S::showDocumentSearch, "H")},
            {9, text(&S::printTemplate)},
            {10, onWhen(&S::newAfterSave, "E")},
            {11, offWhen(&S::showAccountSearch, "H")},
            // 12 ("Stok Kodu Boş Uyarısı") has nothing to switch: a line without an item is
            // refused with "Stok Kodu Boş Olmaz" whatever it says, as every document line is.
            {13, [](S& s, const QString& v) {
                 // "H" hides the change panel; "1" turns the duplicate-number check on.
                 s.showChange = v != QLatin1String("H");
                 // One text drives two fields. "1" shows the change panel and turns the number
                 // check on. "H" hides the panel and leaves the check off. Any other text shows
                 // the panel with the check off.
                 s.checkDuplicateNumber = v == QLatin1String("1");
             }},
            {15, [](S& s, const QString& v) { s.zeroVatItemRate = parseNumber(v).value_or(18.0); }},
            {16, onWhen(&S::priceLocked, "E")},
            {17, onWhen(&S::showProductButtons, "E")},
            {28, text(&S::priceFormat)},
        };
        return m;
    }();
    return map;
}

const SettingsMap& waybillSettingsMap()
{
    static const SettingsMap map = [] {
        using S = DocumentSettings;
        SettingsMap m;
        m.layout.screenName = QStringLiteral("irsaliye");
        // The "365" of position 36 matches the fallback of changeDays, and position 43 defaults
        // the due rate to "0".
        m.layout.defaults = {{36, QStringLiteral("365")}, {43, QStringLiteral("0")}};
        // The waybill numbers its positions differently from the invoice. Its position 4 turns
        // invoiceByDefault on for either "1" or "E".
        m.entries = {
            {1, onWhen(&S::nameSearchOnNewLine, "1")},
            {2, number(&S::defaultVatRate)},
            {3, number(&S::defaultDiscountRate)},
            {4, [](S& s, const QString& v) { s.invoiceByDefault = v == QLatin1String("1") || v == QLatin1String("E"); }},
            {5, text(&S::defaultType)},
            {7, onWhen(&S::warnNegativeStock, "1")},
            {8, onWhen(&S::refuseNegativeStock, "1")},
            {9, text(&S::printTemplate)},
            {10, text(&S::priceFormat)},
            {11, onWhen(&S::maximized, "1")},
            {12, [](S& s, const QString& v) {
                 // The same rule as the invoice's position 10, read here from position 12.
                 s.previousPriceCheck = v == QLatin1String("1")   ? PreviousPriceCheck::WarnWhenLower
                                        : v == QLatin1String("2") ? PreviousPriceCheck::WarnWhenHigher
                                                                  : PreviousPriceCheck::Off;
             }},
            {13, onWhen(&S::checkDuplicateNumber, "1")},
            {14, wholeNumber(&S::numberOffset, 0)},
            {15, hides(columns({"ISKONTOORANI2"}))},
            {16, hides(columns({"ISKONTOORANI"}))},
            {17, hides(columns({"KDVORANI"}))},
            {18, hides(columns({"BIRIMFIYATI"}))},
            {19, hides(columns({"DOVIZKURU"}))},
            {20, hides(columns({"PARABIRIMI"}))},
            {21, hides(columns({"TOPLAMTUTAR", "BURUTTUTAR", "NETTUTAR", "KDVTUTARI", "ISKONTOTUTARI2", "ISKONTOTUTARI",
                                "DOVIZLITUTAR"}))},
            {22, hides(columns({"MIKTAR2", "BIRIMCARPANI", "IKINCIBIRIM"}))},
            {23, hides(columns({"MARKA"}))},
            {24, offWhen(&S::postMovements, "0")},
            {25, onWhen(&S::balanceBeforePrint, "1")},
            {26, onWhen(&S::overdueBlock, "1")},
            {27, wholeNumber(&S::overdueDays, 0)},
            {28, lineRuleFlag(&LineRules::unitPriceWithMultiplier)},
            {29, lineRuleCode(&LineRules::secondQuantityRule)},
            {30, onWhen(&S::refuseZeroPrice, "H")},
            {31, wholeNumber(&S::maxLines, 0)},
            {32, offWhen(&S::showPurchaseAndProfit, "H")},
            {34, offWhen(&S::showSalesMaturity, "H")},
            {35, offWhen(&S::showCostAndProfitTotals, "H")},
            {36, wholeNumber(&S::changeDays, 365)},
            {37, text(&S::specialFieldCaption)},
            {38, offWhen(&S::showSpecialField, "H")},
            {39, offWhen(&S::showPurchaseMaturity, "H")},
            {40, onWhen(&S::salesDueDates, "E")},
            {41, onWhen(&S::purchaseDueDates, "E")},
            {42, offWhen(&S::showLedgerCode, "H")},
            {43, number(&S::defaultDueRate)},
            {44, hides(columns({"GRUPKODU", "URETICI"}))},
            {45, onWhen(&S::perCurrency, "1")},
            {46, onWhen(&S::containsSearch, "E")},
            {48, text(&S::documentSearchField)},
            {49, text(&S::mailSenderName)},
            {50, text(&S::mailServer)},
            {51, text(&S::mailUser)},
            {52, text(&S::mailPassword)},
            {53, onWhen(&S::showWarehouse, "E")},
        };
        return m;
    }();
    return map;
}

} // namespace prg::documents
