#pragma once

#include "accounts/AccountBalance.h"
#include "accounts/ListQuery.h"
#include "foundation/RowValues.h"
#include "foundation/ScreenParameters.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace prg::accounts {

// The account card's texts that more than one rule or screen shows.
namespace cardtexts {
inline const QString kRecordKindEmpty = QStringLiteral("Kayıt Türü Boş Olamaz.Lütfen Kayıt Türü Giriniz");
inline const QString kCodeEmpty = QStringLiteral("Carı Kod Boş Olamaz.Lütfen Carı Kod Giriniz");
inline const QString kTitleEmpty = QStringLiteral("Carı Ünvan Boş Olamaz.Lütfen Carı Ünvan Giriniz");
inline const QString kNewCodeTaken =
    QStringLiteral("Bu  Kod ile Kayıtlı Carı Kart Var. Yeni Cari Kod Girerken Lütfen Farklı Bir Carı Kod Kullanınız");
inline const QString kChangedCodeTaken =
    QStringLiteral("Bu  Kod ile Kayıtlı Carı Kart Var. Cari Kodu Değiştirirken Lütfen Farklı Bir Carı Kod Kullanınız");
inline const QString kLocked =
    QStringLiteral(" UYARI  CARI KİLİTLİ .... Caride Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın ");
inline const QString kCodeInUse = QStringLiteral("Bu Kart Carı Hareket Gördüğünden Kodunu Değiştiremessiniz");
inline const QString kCodeChangeEmpty = QStringLiteral("Cari Kod Boş Olamaz");
inline const QString kCodeChangeDone = QStringLiteral("Cari Kodu Değiştirme İşlemi Tamamlandı");
inline const QString kDone = QStringLiteral("İşlem Tamamlandı");
inline const QString kClosed = QStringLiteral("Bakiye Kapama İşlemi Başarıyla Gerçekleştirildi");
inline const QString kOpeningDone = QStringLiteral("İşlem Tamam. Devir Bakiye Girildi.");
inline const QString kAmountEmpty = QStringLiteral("Tutar Boş Olamaz");
inline const QString kCodeTooLong = QStringLiteral("Cari Kod En Fazla 10 Karakter Olabilir");
inline const QString kCardInUse = QStringLiteral("Bu Kart Carı Hareket Gördüğünden Silemezsiniz");
} // namespace cardtexts

// The account card's parameters (screen "cari") by their positions.
ScreenParameterLayout accountCardParameterLayout();

// The values of a new card. Without a card to copy: today's registration date, the company,
// "AKTİF", "CARI KART", "Türkiye", zero amounts and the parameter defaults (positions 8, 9, 10
// and 22 to 32), and the automatic code of position 16 when it is a number other than 0:
// (cards of the company + that number + 1). With "Hızlı Giriş" the listed columns of `copyFrom`
// instead (code included), with today's registration date and the company.
// `started` is the row NewRowStamp started (key, company, user, date, lock).
RowValues newCardValues(const RowValues& started, const ScreenParameters& parameters, qint64 companyCardCount,
                        const QDate& today, const std::optional<RowValues>& copyFrom = std::nullopt);
// The columns "Hızlı Giriş" copies from the current card.
QStringList quickEntryColumns();
// Starts a new card: its key from AUTOINCFIRMALAR, the stamp and newCardValues().
RowValues startNewCard(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters,
                       const std::optional<RowValues>& copyFrom = std::nullopt);

// The checks of saving, in their order; each throws its Refusal (an empty record type, code or
// title as a record::MissingField naming its column). `key` is the card's FIRMA_KODU;
// a new card's code may be held by no card of the company, a changed card's code by no other card.
void checkCardFields(const RowValues& card);
void checkCardCode(db::UnitOfWork& uow, const QString& company, const QString& code, qint64 key, bool isNew);

// Copying a new card into the company named by positions 17 to 19 (position 18 "1", position 19
// the signed-in company, position 17 another company): the copy takes a key of its own, and a code
// that company already holds is not copied again.
enum class MirrorResult { NotAsked, Copied, CodeExists, NotAllowed };
std::optional<QString> mirrorTargetCompany(const ScreenParameters& parameters, const QString& company);
MirrorResult mirrorCard(db::UnitOfWork& uow, const SignInContext& context, const RowValues& card, const QString& targetCompany);

// Saves a card: new (insert and, when the parameters ask for it, the mirror) or changed (the
// changed columns with the key). Checks first; throws the check's Refusal.
struct SavedCard {
    qint64 key = 0;
    MirrorResult mirror = MirrorResult::NotAsked;
    QString mirrorCompany;
};
SavedCard saveCard(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters, const RowValues& card,
                   bool isNew);

// The next account code for a typed text: the text followed by (the number of the company's
// codes containing it + 1); "M" with five such codes gives "M6".
QString nextAccountCode(db::UnitOfWork& uow, const QString& company, const QString& typed);

// True when any account movement, document, cash, bank, stock, cheque or note row of the
// company refers to the code (the tables the code change renames).
bool accountInUse(db::UnitOfWork& uow, const QString& company, const QString& code);

// Renames an account code in every movement and document table of the company, and the card.
// Refuses an empty code, a code longer than the column, and a code any card of the company holds.
void changeAccountCode(db::UnitOfWork& uow, const QString& company, qint64 key, const QString& oldCode, const QString& newCode);

// Writes the card's title into every movement and document row of the account.
void propagateTitle(db::UnitOfWork& uow, const QString& company, const QString& code, const QString& title);
// Writes the card's contact person into OZELKOD2 of every movement of the account.
void propagateContact(db::UnitOfWork& uow, const QString& company, const QString& code, const QString& contact);

// Deletes a card that nothing refers to (accountInUse), else refuses.
void deleteCard(db::UnitOfWork& uow, const QString& company, qint64 key);

// The card as stored (by key in the company).
std::optional<db::Row> loadCard(db::UnitOfWork& uow, const QString& company, qint64 key);
std::optional<db::Row> loadCardByCode(db::UnitOfWork& uow, const QString& company, const QString& code);

// Closing a balance: the card's own refresh runs first and the fresh balance (in the card's
// currency) is closed; then the refresh runs again. By voucher: one "C.Hareket" movement
// "HESAP KAPAMA". By cash: a cash row "BAKIYEYE MAHSUBEN" (income for a debtor, expense for a
// creditor, always a positive amount) posted as the cash box posts it, with its "Nakit"
// movement. Returns the balance after closing; nothing (and nothing written but the refresh)
// when the balance is already settled. A staff card ("PERSONEL") is left out of the card's own
// refresh: its balance is only read before closing, and afterwards it stores the balance every
// writer of account rows stores (all currencies).
std::optional<CardBalance> closeBalanceByVoucher(db::UnitOfWork& uow, const SignInContext& context, qint64 cardKey,
                                                 const QString& defaultCurrency);
std::optional<CardBalance> closeBalanceByCash(db::UnitOfWork& uow, const SignInContext& context, qint64 cardKey,
                                              const QString& defaultCurrency);

// The opening balance of a saved card: one "DEVİR" movement, then the card's refresh (for a
// staff card the balance every writer of account rows stores).
struct OpeningBalance {
    bool debit = true; // "Borc" / "Alacak"
    double amount = 0;
    QDate date;        // today when invalid
    QString documentNo;
    QString currency;  // the card's currency, else "TL", when empty
    QString description;
};
CardBalance enterOpeningBalance(db::UnitOfWork& uow, const SignInContext& context, qint64 cardKey, const OpeningBalance& input,
                                const QString& defaultCurrency);

// The alerts of an account: due notes and cheques received from it still in the portfolio, and
// reminders due that ask to be shown.
struct AccountAlerts {
    bool dueNote = false;
    bool dueCheque = false;
    bool dueReminder = false;
    bool any() const { return dueNote || dueCheque || dueReminder; }
};
AccountAlerts accountAlerts(db::UnitOfWork& uow, const QString& company, const QString& code, const QDate& today);
namespace alerttexts {
inline const QString kNote = QStringLiteral("Vadesi Gelmiş Senedi Var");
inline const QString kCheque = QStringLiteral("Vadesi Gelmiş Çeki Var");
inline const QString kReminder = QStringLiteral("Günü Gelmiş Hatırlatma Var");
} // namespace alerttexts

// The lists of the card screen.
ListQuery cardList(const QString& company);
// Quick search: the titles starting with the typed text (Turkish upper case).
ListQuery cardQuickSearch(const QString& company, const QString& typed);
// The account's movements ("C.H", the "Cari Hareketi" page).
ListQuery accountMovements(const QString& company, const QString& code);
// "Ödeme Bilgileri": totals per currency, and per movement type for one currency.
ListQuery paymentTotalsByCurrency(const QString& company, const QString& code);
ListQuery paymentTotalsByType(const QString& company, const QString& code, const QString& currency);
// "Müşteri Analizi" (in the card's currency): notes and cheques by state, cash and bank rows by
// type, saved invoices by type and by month.
ListQuery analysisNotes(const QString& company, const QString& code, const QString& currency);
ListQuery analysisCheques(const QString& company, const QString& code, const QString& currency);
ListQuery analysisCash(const QString& company, const QString& code);
ListQuery analysisBank(const QString& company, const QString& code);
ListQuery analysisInvoicesByType(const QString& company, const QString& code, const QString& currency);
ListQuery analysisInvoicesByMonth(const QString& company, const QString& code, const QString& currency);

// What a new invoice or cash entry for the card is, by the card's MUSTERITIPI.
enum class InvoiceKind { Sales, Purchase, Expense };
InvoiceKind invoiceKindFor(const QString& customerType);
enum class CashMode { Collection, Payment };
CashMode cashModeFor(const QString& customerType);

} // namespace prg::accounts
