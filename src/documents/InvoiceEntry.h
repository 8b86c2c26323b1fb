#pragma once

#include "documents/DocumentSettings.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoicePreset.h"
#include "foundation/ActionFlags.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the invoice screen's header, without widgets: a new invoice and its defaults,
// numbering, the account chosen for it, the account's balance and warnings, the duplicate
// checks, the overdue-balance block, the waybill choice, and moving through the company's
// invoices. The screen gathers input and shows results; every rule works inside the caller's
// unit of work.
namespace prg::documents {

// ---- texts the header rules show

namespace invoicetexts {
inline const QString kViewerNoChange = QStringLiteral(
    "Cari Hareketten Girip Yeni Kayıt ve Değiştirme İşlemleri Yapamazsınız. İşlemleri Ana Menuden Girerek Yapınız");
inline const QString kNumberDateAccountFirst =
    QStringLiteral("Fatura No,Tarihi ve Carı Kodu Mutlaka ve Öncelikle Doldurmalısınız");
inline const QString kEnteredBefore = QStringLiteral("Bu Fatura Önceden Girilmiş");
inline const QString kNumberUsed =
    QStringLiteral("Bu Fatura No Önceden Kullanılmış. Lütfen Farklı Bir Fatura No Kullanınız");
inline const QString kWaybillNumberFirst = QStringLiteral("İrsaliye No ve Tarihini Girmelisiniz");
inline const QString kWaybillExists = QStringLiteral(
    "U Y A R I  :  Bu Faturanın Bir İrsaliyesi Var. İ K İ N C İ   B İ R   İ R S A L İ Y  E   Oluşturulamaz.");
// The explanation "TOPLU İRSALİYE" marks an invoice made from several waybills; only that
// command writes it.
inline const QString kCollectiveTextReserved = QStringLiteral(
    "\"TOPLU İRSALİYE\" açıklaması yalnızca çoklu irsaliye faturalaştırmada yazılır; elle yazılamaz ve silinemez.");
inline const QString kOldInvoiceCancelHint =
    QStringLiteral("Eski Faturayı İptal Etmek İçin İşlemler Bölümündeki Faturayı İptal Kısmını Kullanmanız Lazım ");
inline const QString kCancelQuestion = QStringLiteral("Bu Faturayı İPTAL Etmek İstiyormusunuz ? ");
inline const QString kNotSavedQuestion = QStringLiteral("Fatura Bilgileri Kaydedilmemiş. Kaydetmek İstiyormusunuz ? ");
} // namespace invoicetexts

// ---- the price level

// The STOK price column a looked-up item's price comes from; the screen keeps the mixed-case
// forms "SatisFiyati1" / "AlisFiyati1" the program always used.
inline const QString kSalesPriceLevel = QStringLiteral("SatisFiyati1");
inline const QString kPurchasePriceLevel = QStringLiteral("AlisFiyati1");
// The level a type sets when it is chosen ("SATIŞ FATURASI" and "SATIŞ İADE FATURASI": sales;
// the other four: purchase).
QString priceLevelForType(const QString& invoiceType);

// ---- a new invoice

// Numbering: the count of the company's invoices + 1; for a "SATIŞ FATURASI" with parameter 14
// not "0" (and not empty), the count of the company's "SATIŞ FATURASI" invoices + parameter 14 + 1.
QString proposeInvoiceNumber(db::UnitOfWork& uow, const QString& company, const QString& invoiceType, int offset);

struct NewInvoice {
    RowValues header;         // every column the new header was stored with, KAYITNO included
    QString priceLevel;       // kSalesPriceLevel / kPurchasePriceLevel after the preset kind
    bool manualDueDate = false; // "Vade Tarihini Manuel Doldur": parameter 61 "E"
};

// "Yeni": the header with every default of the parameters and the preset (FATURATARIHI today,
// "YENİ FATURA", user, type from parameter 5 or "SATIŞ FATURASI", rates, payment kind, special
// codes, IRSALIYEOLUSTUR by parameter 64, EVRAKCINSI "FTR", the preset account's values and due
// date, the preset kind's type), its number proposed, stored at once (the busy guard of other
// users reads it); the caller's command commits it. Its key is `key` when given (the entry of
// the new invoice took it, NewDocumentEntry), else the next of the table's generator.
NewInvoice startNewInvoice(db::UnitOfWork& uow, const SignInContext& context, const DocumentSettings& settings,
                           const InvoicePreset& preset, const QDate& today, std::optional<qint64> key = std::nullopt);

// ---- the account chosen for the invoice

// What the header and the line entry take from the chosen account card (FIRMALAR row).
struct AccountTerms {
    QString code;             // CARIKOD
    QString title;            // FIRMA_ADI
    QString address;          // ADRES + " " + ILCE + " " + IL
    QString taxOffice;        // V_DAIRESI
    QString taxNumber;        // V_NO
    QString contact;          // ILGILI
    QString customerType;     // MUSTERITIPI
    double creditLimit = 0;   // KREDITUTARI (0 when empty)
    double profitRate = 0;    // KARORANI
    QString ledgerCode;       // MUHASEBEKODU
    QString paymentKindText;  // FKAPALIACIK
    QString paymentForm;      // CHESAPTURU
    QString currency;         // HESAPPARABIRIMI
    QString salesPriceLevel;  // SATISFIYATITURU
    QString purchasePriceLevel; // ALISFIYATITURU
    QString mobile;           // CEP_TEL
    double vatRate = 0;       // KDVORANI, or parameter 2 when empty
    int dueDays = 0;          // VADEGUNSAYISI (0 when empty)
    double discount = 0;      // ISKONTOORANI (0 when empty)
    QString autoItem;         // OTOSTOKKODU

    static AccountTerms fromCard(const db::Row& card, const DocumentSettings& settings);
    // Terms for an invoice opened on a saved header: read from the header's account card, or
    // only the code when the company has no card of it.
    static AccountTerms forAccount(db::UnitOfWork& uow, const QString& company, const QString& code,
                                   const DocumentSettings& settings);
};

// What choosing an account changed beyond the header's columns.
struct AccountApplied {
    bool typeChanged = false;
    QString priceLevel;       // the level to use from now on (unchanged when the type stays)
};

// Copies the chosen account into the header. `starting` (the "Yeni" command, before the header
// is first shown): title, code, address, tax office and number, OZELKOD and SATISTEMSILCISI :=
// ILGILI, ODEMESEKLI := CHESAPTURU, ledger code, IRSALIYEOLUSTUR := parameter 44, currency, VAT
// rate, requested profit and discount rates, and ACIKKAPALI from FKAPALIACIK. Otherwise only
// title, code, address, tax office, tax number, special code, payment form, representative,
// ledger code and currency. Then, for a "YENİ FATURA" without a preset kind, the customer type
// sets the type ("ALICI" sales, "SATICI" purchase, "GİDER" expense) with the account's own
// price level where it has one, and VADETARIHI := today + the account's due days.
// The first part of it, which the waybill shares: the account's own columns (and, `starting`,
// the rates, IRSALIYEOLUSTUR and ACIKKAPALI); nothing about the type.
void applyAccountColumns(RowValues& header, const AccountTerms& account, bool starting, const DocumentSettings& settings);
AccountApplied applyAccountToHeader(RowValues& header, const AccountTerms& account, bool starting,
                                    PresetKind presetKind, const DocumentSettings& settings,
                                    const QString& currentPriceLevel, const QDate& today);

// ---- the account's balance as the invoice screen shows it

struct ScreenBalance {
    QString account;
    double debit = 0;
    double credit = 0;
    double balance = 0;   // debit - credit
    qint64 rows = 0;
    // "Sıfır", "Borc" (balance > 0) or "Alacak" (balance < 0): status panel 4.
    QString side() const;
    // The six status panels: "C.Kodu: " code, "T.Borc: " debit, "T.Alacak: " credit,
    // "Bakiye: " absolute balance, the side word, "K.Sayısı: " rows ("#,###.00"; "0" when empty).
    QStringList panels() const;
};

// The status panels' figure: the account's movements in the invoice's currency ("TL" when
// empty). Nothing is written: the card keeps the balance of all its movements, which every
// posting stores (ledger::recomputeAccounts). All zero for an empty code.
ScreenBalance invoiceAccountBalance(db::UnitOfWork& uow, const QString& company, const QString& account,
                                           const QString& currency);

// The per-account warnings are the account card's alerts (accounts::accountAlerts).

// ---- duplicate checks

// Leaving the date of a new invoice: number, date and account must be filled (Refusal
// kNumberDateAccountFirst otherwise); returns whether another invoice of the company has the
// same number, date and account (the screen then shows kEnteredBefore, a message only).
bool enteredBefore(db::UnitOfWork& uow, const QString& company, const RowValues& header);

// Parameter 13 "1", saving a new invoice: refuses (kNumberUsed) when another "SATIŞ FATURASI"
// of the company has the number.
void requireNumberUnused(db::UnitOfWork& uow, const QString& company, const RowValues& header);

// ---- the overdue-balance block (saving a new invoice with parameter 32 "1")

// D is the date of the account's invoice before the newest by date (the new invoice counts
// among them; with one invoice, its own date). When today is later than D + parameter 33 days
// and the account's balance (`balance`, from the last computation) is positive, the message
// "En Son D Tarihinde Kesilen Faturadan Dolayı Bakiye (balance ) Göründüğünden Çıkış İşlemi
// Yapamazsınız" refuses the save, or with parameter 34 "1" is returned as a warning. Within
// the allowed days nothing is refused: the earlier invoice is not overdue yet. The balance of
// the card is never written here.
std::optional<QString> checkOverdueBalance(db::UnitOfWork& uow, const QString& company, const RowValues& header,
                                           const DocumentSettings& settings, const ScreenBalance& balance,
                                           const QDate& today);

// ---- "İrsaliye Oluştur" and "TOPLU İRSALİYE"

// Choosing "E" in "İrsaliye Oluştur": the waybill number and date must be filled
// (kWaybillNumberFirst), and no waybill of another document may have this account, number and
// date (kWaybillExists); the invoice's own waybill from an earlier posting does not count (the
// posting replaces it). The caller sets the field back to "H" on a refusal.
void checkWaybillChoice(db::UnitOfWork& uow, const QString& company, const RowValues& header);


// ---- the header's own writes

// Writes the header's changed columns (with KAYITNO), stamped with the user and today.
void storeHeaderChanges(db::UnitOfWork& uow, const SignInContext& context, RowValues changed, const QDate& today);

// "Faturayı Eski Fatura Olarak Kaydet": the state becomes "ESKİ FATURA" and the header is
// stamped; nothing else is written. Needs the save right and special right 2 (the caller
// asks for a confirmation first).
void markAsPosted(db::UnitOfWork& uow, const SignInContext& context, const ActionFlags& flags, qint64 key,
                  const QDate& today);

// ---- moving through the company's invoices

// Which invoices the screen moves through: the company's, with parameter 27 "1" only those
// with VAT; "Tüm Faturaları Göster" lifts the VAT filter. In busy mode (another user is entering
// a new invoice) the list holds only the invoices this screen started.
struct InvoiceListFilter {
    QString company;
    bool onlyWithVat = false;
    bool busyMode = false;
    QList<qint64> ownKeys; // busy mode: the invoices started on this screen
};

enum class Move { First, Previous, Next, Last };
// The key to move to from `current` (0: none), or nothing when there is none in that direction.
std::optional<qint64> invoiceKeyAt(db::UnitOfWork& uow, const InvoiceListFilter& filter, Move move, qint64 current);
// "Fatura Sayısı:": how many invoices the list holds.
qint64 invoiceCount(db::UnitOfWork& uow, const InvoiceListFilter& filter);
// The list's statement (without ordering) and its bound values, for the full list.
std::pair<QString, QVariantList> invoiceListQuery(const InvoiceListFilter& filter);
// The list's conditions (" where SIRKETKODU = ? ...") and their values, which the waybills' list
// shares.
std::pair<QString, QVariantList> documentListWhere(const InvoiceListFilter& filter);

// The header and the lines of one invoice of the company.
std::optional<RowValues> readInvoiceHeader(db::UnitOfWork& uow, const QString& company, qint64 key);
std::vector<RowValues> readInvoiceLines(db::UnitOfWork& uow, const QString& company, qint64 key);

} // namespace prg::documents
