#pragma once

#include "foundation/ListQuery.h"
#include "foundation/RowValues.h"
#include "foundation/ScreenParameters.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"
#include "ledger/Ledger.h"
#include "treasury/TreasuryRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// The cash box (KASA): a cash row's checks, the rows it writes into the other ledgers, its
// posting, change, deletion and the rebuild of its income and expense columns. No widgets.
//
// A cash row written on the cash screen has EVRAKTURU "KASA" and no EVRAKKAYITNO. Its derived
// rows carry EVRAKKAYITNO = its KAYITNO and the kind "KASA":
//   "Nakit"  an account row (CARI_HAREKET "Nakit"; a reversing "C.Hareket" row with KARSIHESAP "E");
//   "Banka"  a bank row (BANKA), "Giriş" for money carried out of the cash box, "Çıkış" for money
//            taken from the bank into it;
//   "DEVİR"  nothing;
//   a currency exchange (account "KASA", an expense with a second amount): its account row for
//            "KASA" and its second leg, an income of the second amount in the box of the second
//            currency (a KASA row with EVRAKTURU "KASA" and EVRAKKAYITNO = the first leg's key).
// Every posting removes all earlier derived rows of the row and writes the new ones in the
// command's unit of work, then recomputes each account touched before and after once.
namespace prg::treasury {

namespace cashtexts {
inline const QString kViewerRefused =
    QStringLiteral("Cari Hareketten Girip Yeni Kayıt ve Değiştirme İşlemleri Yapamazsınız. İşlemleri Ana Menuden Girerek Yapınız");
inline const QString kForeignRow = QStringLiteral("Bu Ekranda Yanlızca Giriş Yeri Burası Olan Kayıtlarda Değişiklik Yapabilirsiniz. "
                                                  "Değişiklik İçin Dosyanının İşlendiği Kaynak Ekrana Gitmelisiniz ");
inline const QString kLocked =
    QStringLiteral(" UYARI  KASA KİLİTLİ .... Kasada Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın ");
inline const QString kSaveQuestion = QStringLiteral("Bu Kasa Bilgilerini Kaydetmek İstiyormusunuz ? ");
inline const QString kDeleteQuestion = QStringLiteral("Bu Kaydı Silmek İstiyormusunuz ? ");
inline const QString kBadDirection = QStringLiteral(" UYARI .... Gelir ve Gider Dışında Farklı İşlem Türü Yazamassınız ");
inline const QString kBadDirectionOnChange = QStringLiteral(" UYARI .... Farklı İşlem Türü Yazamassınız ");
inline const QString kBadKind = QStringLiteral(" UYARI .... Banka ve Nakit Dışında Farklı İşlem Cinsi Yazamassınız ");
inline const QString kNumberEmpty = QStringLiteral("Evrak No Boş Olamaz");
inline const QString kNumberTaken = QStringLiteral("Bu  Evrak No ile Kayıtlı Kayıt Var. Lütfen Farklı Bir Evrak No Kullanınız");
inline const QString kAmountEmpty = QStringLiteral("Tutar Boş Olamaz");
inline const QString kCurrencyEmpty = QStringLiteral("Para Birimi Boş Olamaz");
inline const QString kSecondCurrencyEmpty = QStringLiteral("Cevrilecek Para Birimi Boş Olamaz");
inline const QString kBoxEmpty = QStringLiteral("Kasa Adı Boş Olamaz");
inline const QString kAccountEmpty = QStringLiteral("Carı Kod Boş Olamaz.Lütfen Carı Kart Seciniz");
inline const QString kTimeUp = QStringLiteral("Değişiklik Yapmanız İçin Tanınan Süre Dolmuştur.");
// An exchange needs the amount it gives in the other currency.
inline const QString kExchangeWithoutSecond = QStringLiteral("Para Bozma İçin 2.Tutar ve Cevrilecek Para Birimi Girilmelidir");
// The second leg of an exchange belongs to its first leg.
inline const QString kSecondLeg = QStringLiteral("Bu Kayıt Bir Para Bozma İşleminin İkinci Kaydıdır. "
                                                 "Değişiklik ve Silme İçin İlk Kaydı (KNO : %1) Kullanınız");
inline const QString kCollection = QStringLiteral("TAHSİLAT MAKBUZU");
inline const QString kPayment = QStringLiteral("TEDİYE MAKBUZU");
} // namespace cashtexts

// The texts of a cash row.
inline const QString kIncome = QStringLiteral("Gelir");
inline const QString kExpense = QStringLiteral("Gider");
inline const QString kCashKindCash = QStringLiteral("Nakit");
inline const QString kCashKindBank = QStringLiteral("Banka");
inline const QString kCashKindCarryOver = QStringLiteral("DEVİR");
inline const QString kCashWrittenHere = QStringLiteral("KASA");
// The pseudo-account of both legs of an exchange, and of a carry-over row.
inline const QString kExchangeAccount = QStringLiteral("KASA");
inline const QString kCarryOverAccount = QStringLiteral("100KASA");
inline const QString kCarryOverTitle = QStringLiteral("KASA");

// The presets "KASA İŞLEM TÜRÜ " offers for the next new row.
inline const QString kPresetCollect = QStringLiteral("KASAYA CARIDEN PARA GİRİŞİ");
inline const QString kPresetPay = QStringLiteral("KASADAN CARIYE PARA ÇIKIŞI");
inline const QString kPresetToBank = QStringLiteral("KASADAN BANKAYA PARA ÇIKIŞI");
inline const QString kPresetExchange = QStringLiteral("PARA BOZMA");
const QStringList& cashPresets();

// The form parameters of the cash screen ("kasa"): 1 currency, 2 direction, 3 cash box,
// 5 "E" document number required and unique, 7 days a row may still be changed.
ScreenParameterLayout cashParameterLayout();
struct CashSettings {
    QString currency = QStringLiteral("TL");
    QString direction = kIncome;
    QString box = QStringLiteral("KASA");
    bool numberRequired = false;
    int changeDays = 365;
};
CashSettings cashSettings(const ScreenParameters& parameters);
// The change-days parameter: empty, or not a whole number, counts as 365.
int changeDaysFrom(const QString& text);

// The cash box of a currency: "KASA" for the lira, "KASA" + the currency for the others.
QString cashBoxOf(const QString& currency);
// The currency a cash box holds ("KASAUSD" -> "USD"); empty for a box the screen does not offer.
QString currencyOfBox(const QString& box);

// A cash row of a currency exchange: account "KASA", kind "Nakit", an expense with a second
// amount in a second currency.
bool isExchange(const RowValues& row);

// A new cash row's values (key from the generator, company, stamp) with the defaults of the
// screen's parameters, a quick mode's account and direction, and a preset.
struct CashStart {
    QString account;       // a quick mode's account
    QString title;
    QString contact;       // its contact person, into OZELKOD1
    QString forcedDirection; // "Gelir" / "Gider" in a quick mode
    QString preset;        // one of cashPresets(), or empty
};
RowValues startCashRow(db::UnitOfWork& uow, const SignInContext& context, const CashSettings& settings, const CashStart& start);

// GELIR / GIDER from TUTAR and the direction.
void normaliseCashRow(RowValues& row);

// The save checks of a new row, in the order the screen shows them (record::MissingField). With
// `numberRequired` the document number must be given and unused in the company (one read).
void checkNewCashRow(db::UnitOfWork& uow, const QString& company, const RowValues& row, bool numberRequired);

// What the change and delete commands check of a stored row before anything else.
struct CashChangeCheck {
    bool viewer = false;
    int changeDays = 365;
    QDate today = QDate::currentDate();
};
// Refuses a row this screen may not change: in viewer mode, a row another screen wrote, the
// second leg of an exchange, a row older than the allowed days.
void checkCashRowWrittenHere(const RowValues& row, const CashChangeCheck& check);
// The checks of the first "Değiştir" on the stored row: the direction and the second currency.
void checkCashRowForChange(const RowValues& row);

// The entries a cash row calls for in the other ledgers (nothing for "DEVİR").
ledger::EntrySet cashEntries(const RowValues& row);

// The link of a cash row's derived rows.
inline ledger::Link cashLink(qint64 key) { return {ledger::Source::Cash, key}; }

struct CashPostResult {
    qint64 key = 0;
    std::map<QString, ledger::CardBalance> balances; // every account recomputed
};

// Posts a cash row in the caller's unit of work: the row is written (inserted when `isNew`,
// otherwise its changed columns, locking it first), every earlier derived row of it removed, the
// rows it calls for now written, and each account touched before and after recomputed once. A
// row that another screen owns or that is the second leg of an exchange is refused before
// anything is written. `row` holds at least the key; a changed row's other columns are merged
// over the stored ones.
CashPostResult postCashRow(db::UnitOfWork& uow, const SignInContext& context, const RowValues& row, bool isNew,
                           const QDate& today = QDate::currentDate());

// Deletes a cash row with all its derived rows and recomputes the accounts they touched. Refuses
// a row another screen owns and the second leg of an exchange.
void deleteCashRow(db::UnitOfWork& uow, const SignInContext& context, qint64 key, const QDate& today = QDate::currentDate());

// Sets GELIR / GIDER from TUTAR and the direction on the company's cash rows with a key from
// `fromKey` down to the oldest (the list runs newest first), of every source; derived rows are
// not touched. One request. Returns the rows rewritten.
qint64 rebuildIncomeExpense(db::UnitOfWork& uow, const QString& company, qint64 fromKey);

// What a receipt ("Makbuz", template "kasa.frf") shows besides the row: the amount in words
// ("... TL  ...  Kr"), "TAHSİLAT MAKBUZU" for an income or "TEDİYE MAKBUZU" for an expense, and
// the company's title and address.
struct CashReceipt {
    QString amountInWords;
    QString title;
    QString companyLine;
};
CashReceipt cashReceipt(const RowValues& row, const SignInContext& context);
// The receipt's data: the cash row with its account card's title, address, tax office and number.
ListQuery cashReceiptQuery(const QString& company, qint64 key);

// The stored row (nothing when the company has no such row).
std::optional<RowValues> storedCashRow(db::UnitOfWork& uow, const QString& company, qint64 key);

} // namespace prg::treasury
