#pragma once

#include "documents/DocumentCalc.h"
#include "foundation/ScreenParameters.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The settings of a document screen (invoice, waybill, quick sale), read once when the screen
// opens from its positional screen parameters into named, typed values. Each kind of document
// numbers its parameters its own way: a settings map tells which position holds which setting,
// so that the rules and the screens only ever read names.
namespace prg::documents {

// What the comparison with the item's previous price does (invoice parameter 10).
enum class PreviousPriceCheck { Off, WarnWhenLower, WarnWhenHigher };

struct DocumentSettings {
    // ---- a new document
    bool nameSearchOnNewLine = false;   // a new line opens the item-name search at once
    double defaultVatRate = 0;          // the document VAT rate of a new document
    double defaultDiscountRate = 0;     // its general discount rate
    QString defaultPaymentKind;         // its payment kind
    QString defaultType;                // its type (empty: the kind's usual type)
    bool manualDueDate = false;         // "Vade Tarihini Manuel Doldur" ticked
    QString defaultGroup;               // FOZELGRUBU
    QString defaultSpecialCode;         // OZELKOD
    bool waybillByDefault = false;      // IRSALIYEOLUSTUR "E"
    bool invoiceByDefault = false;      // a new waybill's FATURAOLUSTUR "E"
    QString waybillOnAccountChoice;     // IRSALIYEOLUSTUR written when the account is chosen ("E"/"H"/empty)
    double defaultDueRate = 0;          // GUNVADEORANI of a new line
    int numberOffset = 0;               // added to the proposed number of a new sales document
    bool maximized = false;             // the window opens maximized

    // ---- lines
    bool warnNegativeStock = false;     // warn when a debit-side line takes the stock below zero
    bool refuseNegativeStock = false;   // refuse it
    bool refuseZeroPrice = false;       // a line without a price is refused
    PreviousPriceCheck previousPriceCheck = PreviousPriceCheck::Off;
    bool offerNewCardForUnknownCode = false;
    bool lineVatFromAccount = false;    // a line's VAT rate is the account's (or the default) rate
    int maxLines = 0;                   // lines allowed (0: no limit)
    std::optional<double> maxDiscountRate; // a line's first discount rate may not exceed it
    LineRules lineRules;                // how a line's amounts are computed

    // ---- saving and posting
    bool postMovements = true;          // saving writes stock movements ("Cari ve Stok Hareketi Olarak İşle")
    bool perCurrency = false;           // account and cash rows once per currency total
    bool alwaysTl = false;              // account, cash and bank rows always in "TL"
    bool purchasePriceToCard = false;   // a purchase's unit price becomes the item's 3rd purchase price
    bool salesPriceToCard = false;      // a sale's unit price becomes the item's 3rd sale price
    bool creditLimitCheck = false;      // the credit limit is checked at every posting
    bool salesDueDates = false;         // a debit-side document averages its sales due dates
    bool purchaseDueDates = false;      // ... and its purchase due dates
    bool checkDuplicateNumber = false;  // a new sales document's number must be unused
    bool overdueBlock = false;          // an overdue balance blocks a new document
    int overdueDays = 0;                // ... after this many days
    bool overdueWarnOnly = false;       // ... only as a warning
    int changeDays = 365;               // days after the last change within which it may still change
    bool smsOnSave = false;             // an SMS goes to the customer when a new document is saved

    // ---- printing
    QString printTemplate;              // the template "Fatura Bas" prints on (empty: nothing)
    bool balanceBeforePrint = false;    // the account balance is computed for the printout
    bool vatBreakdownOnPrint = false;   // per-VAT-rate totals on the printout

    // ---- lists and look-ups
    bool listOnlyWithVat = false;       // the document list shows only documents with VAT
    QString accountSearchFilter;        // preset filter of the account search of a new document
    QString barcodeSearchColumn;        // stock column searched in barcode mode
    QString documentSearchField;        // initial field of the document search
    bool barcodeMode = false;           // one item per scan, continuous entry
    bool containsSearch = false;        // the item-name search finds the typed text anywhere in a name

    // ---- what the screen shows
    QString priceFormat;                // display format of the line amount and unit price
    QStringList hiddenLineColumns;      // line columns switched off
    bool showPurchaseAndProfit = true;
    bool showSalesMaturity = true;
    bool showCostAndProfitTotals = true;
    bool showPurchaseMaturity = true;
    bool showLedgerCode = true;
    bool showSpecialField = true;
    QString specialFieldCaption;
    bool showSpecialMultipliers = false;
    QStringList specialMultiplierCaptions; // up to four
    bool showWarehouse = false;

    // ---- the counter sale ("HIZLI SATIŞ") only
    bool noVat = false;                 // "Kdvsız" starts ticked: new headers and lines get VAT rate 0
    QString autoAccount;                // customer code of every new sale
    bool showDocumentSearch = true;     // the search button and "Fatura Arama"
    bool newAfterSave = true;           // a new sale starts right after a save
    bool showAccountSearch = true;      // the customer search button
    bool showChange = true;             // the note buttons, the paid amount and the change
    double zeroVatItemRate = 18;        // the VAT rate of a line whose item has VAT 0
    bool priceLocked = false;           // the line price and VAT rate cannot be typed
    bool showProductButtons = false;    // the product-button strip

    // ---- e-mail (the password is a secret: never shown or logged)
    QString mailSenderName;
    QString mailServer;
    QString mailUser;
    QString mailPassword;
};

// Which position of a kind's screen parameters holds which setting, and how it is read.
struct SettingsMap {
    ScreenParameterLayout layout; // the kind's screen name, ACIKLAMA positions and defaults
    struct Entry {
        int position = 0;
        std::function<void(DocumentSettings&, const QString&)> read; // gets the trimmed value
    };
    std::vector<Entry> entries;

    DocumentSettings read(const ScreenParameters& parameters) const;
    DocumentSettings read(db::UnitOfWork& uow) const;
};

// The invoice screen's map (screen "fatura", 84 positions).
const SettingsMap& invoiceSettingsMap();
// The counter sale's map (screen "hizlisatis", 28 positions; 18 to 27 are the product buttons'
// stock codes, their captions in ACIKLAMA).
const SettingsMap& quickSaleSettingsMap();
// The waybill screen's map (screen "irsaliye", 53 positions). Its positions mean what the
// invoice's do, numbered its own way; "per currency" (45) applies to the invoice made from a
// waybill. The waybill has no special multipliers, barcode mode, credit limit or SMS.
const SettingsMap& waybillSettingsMap();

// Readers for map entries: a flag that is on for one text ("1", "E"), off for one text ("0",
// "H"), a whole number (non-numeric or empty: the default), a number, a text.
std::function<void(DocumentSettings&, const QString&)> onWhen(bool DocumentSettings::*field, const char* text);
std::function<void(DocumentSettings&, const QString&)> offWhen(bool DocumentSettings::*field, const char* text);
std::function<void(DocumentSettings&, const QString&)> wholeNumber(int DocumentSettings::*field, int fallback);
std::function<void(DocumentSettings&, const QString&)> number(double DocumentSettings::*field);
std::function<void(DocumentSettings&, const QString&)> text(QString DocumentSettings::*field);

} // namespace prg::documents
