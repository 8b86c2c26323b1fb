#pragma once

#include "documents/DocumentPrint.h"
#include "documents/DocumentSettings.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoicePosting.h"
#include "foundation/ActionFlags.h"
#include "foundation/Messages.h"
#include "foundation/RowValues.h"
#include "foundation/ScreenParameters.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The counter sale ("HIZLI SATIŞ") as rules without widgets. A counter sale is a sales invoice
// (FATURA / FATURAHAREKETI, EVRAKCINSI "FTR") marked by its explanation: its lines are stored by
// the invoice's line rules, and it is posted, changed and abandoned through the invoice's
// posting with the counter-sale options (PostingOptions::counterSale). What is its own lives
// here: its settings and default parameters, a new sale's header, the customer it takes, the
// line a scan gives, the paid amount and the change, and its save.
namespace prg::quicksale {

using documents::BankAccount;
using documents::DocumentSettings;

// The explanation (ACIKLAMA) that marks an invoice as a counter sale.
inline const QString kQuickSaleMark = QStringLiteral("HIZLI SATIŞ");

namespace texts {
inline const QString kAbandonQuestion = QStringLiteral("Bu Yeni Hızlı Satış Kaydından Vazgeçmek İstiyormusunuz ? ");
inline const QString kParametersLoadedQuestion =
    QStringLiteral("Ekran Parametreleri zaten Yüklü.Yeniden Yüklemek İstiyormusunuz ? ");
inline const QString kParametersLoaded = QStringLiteral("Parametreler Başarıyla Yüklendi.");
inline const QString kCardNeedsBank =
    QStringLiteral("Kredi Kartı ile Satış İçin Önce K.Kartı- Banka Arama ile Bir Banka Hesabı Seçmelisiniz.");
inline const QString kNoLines = QStringLiteral("Satışta Ürün Yok. Kaydetmeden Önce Ürün Ekleyiniz.");
} // namespace texts

// ---- settings

// The counter sale's settings from its screen parameters (screen "hizlisatis").
DocumentSettings quickSaleSettings(const ScreenParameters& parameters);

// A product button (parameters 18 to 27): the stock code it adds and its caption (the row's
// ACIKLAMA). A button without a code is not shown.
struct ProductButton {
    QString code;
    QString caption;
};
std::vector<ProductButton> productButtons(const ScreenParameters& parameters);

// "Ekran Parametrelerini Yükle": whether the screen's parameter rows exist (the question is
// asked when they do), and the 28 default rows written in place of any there are. Writing needs
// special right 2; the caller runs it as one unit of work, so the rows are replaced whole or
// not at all.
bool quickSaleParametersExist(db::UnitOfWork& uow);
void writeDefaultQuickSaleParameters(db::UnitOfWork& uow, const ActionFlags& flags);

// ---- a new sale

// "Yeni": the header of a new counter sale, stored at once with `key`: today, "YENİ FATURA",
// user, "SATIŞ FATURASI", the number proposed as for an invoice, zero totals, "HIZLI SATIŞ",
// "FTR", "Kapalı", KILIT and IRSALIYEOLUSTUR "H", the VAT rate of parameter 2 (0 with `noVat`),
// the discount rate of parameter 3, and the customer's values when one is known (`customer`:
// the last chosen on the screen, or the automatic customer of parameter 7). Returns it.
RowValues startQuickSale(db::UnitOfWork& uow, const SignInContext& context, const DocumentSettings& settings,
                         const std::optional<documents::AccountTerms>& customer, bool noVat, const QDate& today, qint64 key);

// The customer chosen for the sale, into its header: title, code, address, tax office and
// number, representative, payment form, ledger code, currency, VAT rate (0 with `noVat`),
// requested profit and discount rates (when not zero), the payment kind from the card's
// "KAPALI" / "ACIK", the type "SATIŞ FATURASI" and the due date today + the card's days.
void applyCustomer(RowValues& header, const documents::AccountTerms& customer, bool noVat, const QDate& today);

// ---- lines

// How the counter prices an item, whichever way it comes (a scan, a product button, a typed
// code, a look-up): the sales price and the customer's discount and, for the VAT rate, the
// item's, or parameter 15 when the item's is 0, or 0 with "Kdvsız" (`noVat`) or parameter 6;
// USD and EURO items at the screen's rates.
documents::LinePricing counterPricing(const DocumentSettings& settings, double customerDiscount, bool noVat, double usdRate = 1,
                                      double euroRate = 1);

// The line a scan, a product button or a typed code gives: the item's fields through the
// invoice's line rules (applyItemToLine) priced by `pricing` (counterPricing), its barcode and
// the quantity (1 when not above 0).
RowValues scannedLine(const db::Row& item, double quantity, const documents::LinePricing& pricing);

// A code typed into a line's "Stok No": the item with that STOKNO, else the one with that
// BARKODKODU; nothing when neither names exactly one.
std::optional<db::Row> findTypedItem(db::UnitOfWork& uow, const QString& company, const QString& code);

// The quantity box "Adet Ekle": a positive number, else 1.
double scanQuantity(const QString& text);

// ---- paying

// The change shown in "PARA ÜSTÜ": paid - grand total, 0 while nothing is paid.
double changeDue(double paid, double grandTotal);
// The notes the images add to the paid amount.
inline constexpr double kNotes[] = {5, 10, 20, 50, 100, 200};

// ---- printing

// The counter sale's print commands: "Fatura Bas" on the template of parameter 9 ("fatura.frf"
// when empty), "Dizayn 1  A5", "Dizayn 2  A4" and "2.Fatura Dizaynı" on theirs. The receipt
// always carries the customer's balance and the VAT rates.
enum class QuickSalePrint { Receipt, DesignA5, DesignA4, SecondDesign };
documents::PrintRequest quickSalePrintRequest(QuickSalePrint command, const DocumentSettings& settings);

// ---- bulk line edits ("Özel İşlemler") and the discount by item group

// The pop-up menu's bulk edits of every line (or of the lines like the current one).
enum class BulkEdit { RaisePrices, Discount, DiscountByBrand, DiscountByGroup, DiscountByBrandAndGroup, UsdRate, EuroRate, Vat };
inline constexpr BulkEdit kBulkEdits[] = {BulkEdit::RaisePrices,     BulkEdit::Discount, BulkEdit::DiscountByBrand,
                                          BulkEdit::DiscountByGroup, BulkEdit::DiscountByBrandAndGroup,
                                          BulkEdit::UsdRate,         BulkEdit::EuroRate, BulkEdit::Vat};
QString bulkEditCaption(BulkEdit edit);

// The value a bulk edit asks for: its prompt (naming the current line's brand and group where it
// goes by them), title and default.
struct BulkEditQuestion {
    QString prompt;
    QString title;
    QString defaultValue;
};
BulkEditQuestion bulkEditQuestion(BulkEdit edit, const RowValues& currentLine);

// The change the answer makes: prices raised by the rate in percent; the first discount set on
// every line, or on the lines of the current line's brand, group or both (an empty answer is 0;
// above parameter 1's maximum refused, as a stored line is); the rate of the USD or EURO lines
// (not above 0: refused, a line needs a rate); the VAT rate of every line. Text that is no
// number: nothing (std::nullopt).
std::optional<documents::LineEdit> bulkLineEdit(BulkEdit edit, const QString& answer, const RowValues& currentLine,
                                                const DocumentSettings& settings);

// ---- cancelling a saved sale

// "Faturayı İptal Et" on a saved counter sale, first part with no unit of work open: special
// right 2, then the invoice's cancel question (No: false).
bool confirmCancel(const ActionFlags& flags, Messages& messages);

// ---- ordering the lines by a clicked column title

// The FATURAHAREKETI column a click on a column title orders by: only one of the grid's own
// columns (`gridColumns`); anything else orders by nothing.
std::optional<QString> lineOrderColumn(const QString& clicked, const QStringList& gridColumns);

// ---- save, change, abandon

// What the screen holds beside the header's columns.
struct QuickSaleState {
    bool editing = false;
    bool finishingChange = false;              // the second "Değiştir"
    std::optional<BankAccount> bank;           // chosen with "K.Kartı- Banka Arama"
    std::optional<std::vector<RowValues>> lines; // a change held on the screen (every line)
};

class QuickSaleSave {
public:
    QuickSaleSave(db::Database& db, const SignInContext& context, const DocumentSettings& settings, const ActionFlags& flags,
                  Messages& messages, QDate today = QDate::currentDate());

    // "Kaydet" (F5), the second "Değiştir" and closing with Yes, first part, with no unit of work
    // open: the right (the change right when finishing a change), the payment kind, the editing
    // state, then the question (not when finishing a change); false: No, nothing happens. A
    // "K.Kartı" sale of which no bank account was chosen (and that has none from an earlier
    // posting) is refused here, before the question.
    bool ask(const RowValues& header, const QuickSaleState& state);

    // The second part, in the command's one unit of work, asking nothing: lines without an item
    // removed, the number and the customer required, at least one line, the number unused when
    // parameter 13 is "1" (a new sale), then the posting with the counter-sale options and the
    // header as the screen shows it. A refusal writes nothing. Returns the posting.
    documents::PostingResult post(db::UnitOfWork& uow, const RowValues& header, const QuickSaleState& state);

    // The first "Değiştir" on a saved sale: the change right and the invoice's change checks
    // (new, not "FTR", cancelled); nothing is written.
    void beginChange(db::UnitOfWork& uow, qint64 key);

    // "İptal" (F3) on a new sale and closing with No: the lines, anything derived, the serial
    // numbers recorded on it and the header go. A saved sale is refused.
    void abandon(db::UnitOfWork& uow, qint64 key);

    // "Faturayı İptal Et", in the command's one unit of work (after confirmCancel): special right
    // 2; only a counter sale of this company; a new sale goes as abandon() removes it; a saved
    // one is cancelled as an invoice is: its stock, account, cash and bank rows go, the items'
    // totals and the customer's balance are computed again, and the sale is marked "İPTAL" with
    // its lines and currency totals kept. A sale not of "FTR" and one already cancelled are refused.
    void cancel(db::UnitOfWork& uow, qint64 key);

private:
    documents::InvoicePosting posting(db::UnitOfWork& uow) const;
    bool hasEarlierBank(qint64 key) const;

    db::Database& m_db;
    SignInContext m_context;
    DocumentSettings m_settings;
    ActionFlags m_flags;
    Messages& m_messages;
    QDate m_today;
};

// The sales the screen moves through: the company's invoices marked "HIZLI SATIŞ".
std::pair<QString, QVariantList> quickSaleListQuery(const QString& company);

} // namespace prg::quicksale
