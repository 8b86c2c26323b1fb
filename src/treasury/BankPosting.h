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

// Bank movements (BANKA) and bank accounts (BANKALAR): a movement's checks, the rows it writes
// into the other ledgers, its posting, change and deletion; the bank accounts' checks, their
// ledger account and their deletion. No widgets.
//
// A movement written on the bank screen has EVRAKCINSI "BANKA" and no EVRAKKAYITNO. Its derived
// rows carry EVRAKKAYITNO = its KAYITNO:
//   "Nakit"   an account row (CARI_HAREKET "Havale", EVRAKNO "B-" + key, EVRAKCINSI "BANKA");
//   "Kasaya"  a cash income (KASA "Gelir" in box "KASA", EVRAKTURU "BANKA"); the movement itself
//             is always an outflow ("Çıkış");
//   "Banka"   the mirror row on the other own account (BANKA, opposite direction, EVRAKCINSI
//             "BANKA", EVRAKKAYITNO = the first row's key);
//   "DEVİR"   nothing;
//   with the ledger voucher switched on (bank parameter 7 "E"): two balanced GMUHASEBE1 lines.
// Every posting removes all earlier derived rows (of every kind, the voucher included) and writes
// the new ones in the command's unit of work, then recomputes each account touched before and
// after once.
namespace prg::treasury {

namespace banktexts {
inline const QString kLocked =
    QStringLiteral(" UYARI  BANKA KİLİTLİ .... Bankada Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın ");
inline const QString kSaveQuestion = QStringLiteral("Bu Banka Bilgilerini Kaydetmek İstiyormusunuz ? ");
inline const QString kDeleteQuestion = QStringLiteral("Bu Kaydı Silmek İstiyormusunuz ? ");
inline const QString kBadKind = QStringLiteral(" UYARI .... Farklı İşlem Cinsi Yazamassınız ");
inline const QString kBadDirection = QStringLiteral(" UYARI .... Farklı İşlem Türü Yazamassınız ");
inline const QString kCurrencyEmpty = QStringLiteral("Para Birimi Boş Olamaz");
inline const QString kDateEmpty = QStringLiteral("İşlem Tarihi Boş Olamaz");
inline const QString kBankEmpty = QStringLiteral("Banka Adı Boş Olamaz");
inline const QString kAccountEmpty = QStringLiteral("Carı Kod Boş Olamaz.Lütfen Carı Kart Seciniz");
// The mirror row of a transfer belongs to its first row.
inline const QString kMirrorRow = QStringLiteral("Bu Kayıt Hesaplar Arası Virmanın Karşı Kaydıdır. "
                                                 "Değişiklik ve Silme İçin İlk Kaydı (KNO : %1) Kullanınız");
// Bank accounts.
inline const QString kCodeEmpty = QStringLiteral("Banka Kodu Boş Olamaz.Lütfen Bir Değer Giriniz");
inline const QString kAccountCurrencyEmpty = QStringLiteral("Hesap Türü Boş Olamaz.Lütfen Hesap Türü Giriniz");
inline const QString kCodeTaken = QStringLiteral("Bu  Kod ile Kayıtlı Banka Var. Lütfen Farklı Bir Banka Kodu Kullanınız");
inline const QString kAccountDeleted = QStringLiteral(" Kayıt  Silindi ");
inline const QString kAccountHasMovements =
    QStringLiteral("Bu Banka Hesabına Ait Hareketler Var. Hareketleri Olan Banka Hesabı Silinemez");
} // namespace banktexts

inline const QString kInflow = QStringLiteral("Giriş");
inline const QString kOutflow = QStringLiteral("Çıkış");
inline const QString kBankKindWire = QStringLiteral("Nakit");
inline const QString kBankKindToCash = QStringLiteral("Kasaya");
inline const QString kBankKindTransfer = QStringLiteral("Banka");
inline const QString kBankKindCarryOver = QStringLiteral("DEVİR");
inline const QString kBankWrittenHere = QStringLiteral("BANKA");

// The presets "BANKA İŞLEM TÜRÜ " offers for the next new row.
inline const QString kPresetWireIn = QStringLiteral("GELEN HAVALE GİRİŞİ");
inline const QString kPresetWireOut = QStringLiteral("GİDEN HAVALE ÇIKIŞI");
inline const QString kPresetToCash = QStringLiteral("BANKADAN KASAYA PARA ÇIKIŞI");
inline const QString kPresetTransfer = QStringLiteral("HESAPLAR ARASI VIRMAN");
const QStringList& bankPresets();
// The bank names the bank-account screen offers.
const QStringList& bankNames();

// The form parameters of the bank screen ("banka"): 7 "E" switches the ledger voucher on.
ScreenParameterLayout bankParameterLayout();
inline bool bankVoucherOn(const ScreenParameters& p) { return p.isYes(7); }

// A new movement's values (key from the generator, company, stamp) with its defaults and a preset.
RowValues startBankRow(db::UnitOfWork& uow, const SignInContext& context, const QString& preset);

// GIRIS / CIKIS from TUTAR and the direction; a withdrawal into the cash box ("Kasaya") is
// always an outflow.
void normaliseBankRow(RowValues& row);

// The save checks, in the order the screen shows them (record::MissingField). A zero amount passes.
void checkBankRow(const RowValues& row);

// Refuses a stored row this screen may not change or delete: in viewer mode, a row another
// screen wrote (EVRAKCINSI neither empty nor "BANKA"), the mirror row of a transfer.
void checkBankRowWrittenHere(const RowValues& row, bool viewer);

// FISNO of a voucher: the document number when it is a number, otherwise nothing.
QVariant voucherNumber(const QString& documentNo);

// The entries a movement calls for in the other ledgers; with `voucher` also the two lines of its
// ledger voucher.
ledger::EntrySet bankEntries(const RowValues& row, bool voucher);

inline ledger::Link bankLink(qint64 key) { return {ledger::Source::Bank, key}; }

struct BankPostResult {
    qint64 key = 0;
    std::map<QString, ledger::CardBalance> balances;
};

// Posts a movement in the caller's unit of work (inserted when `isNew`, otherwise merged over the
// stored row, which is locked first): every earlier derived row removed, the rows it calls for
// now written (the voucher with `voucher`), each account touched before and after recomputed
// once. A row that another screen owns or a mirror row is refused before anything is written.
BankPostResult postBankRow(db::UnitOfWork& uow, const SignInContext& context, const RowValues& row, bool isNew, bool voucher,
                           const QDate& today = QDate::currentDate());

// Deletes a movement with all its derived rows and its voucher; recomputes the accounts they
// touched. Refuses a row another screen owns and a mirror row.
void deleteBankRow(db::UnitOfWork& uow, const SignInContext& context, qint64 key, const QDate& today = QDate::currentDate());

// Sets GIRIS / CIKIS from TUTAR and the direction on the company's movements with a key from
// `fromKey` down (the list runs newest first), of every source. One request; returns the rows.
qint64 rebuildInOut(db::UnitOfWork& uow, const QString& company, qint64 fromKey);

// What a bank advice ("Dekont Bas", "bankadekontu1.frf") shows: the movement with its
// counterpart's card (title, address, tax office), and the amount in words for "Memo24".
ListQuery bankAdviceQuery(const QString& company, qint64 key);
QString bankAdviceWords(double amount);

// ---- bank accounts (BANKALAR)

// The checks of a new or changed account: a code, a currency, and no other account of the
// company with the code (`key` is the account's own KAYITNO, 0 for a new one).
void checkBankAccount(db::UnitOfWork& uow, const QString& company, const RowValues& account, qint64 key);
// Writes the account (inserted when `isNew`) and, with `ledgerStep`, adds its ledger account to
// HESAPPLANI when the company has none with its code.
void saveBankAccount(db::UnitOfWork& uow, const SignInContext& context, const RowValues& account, bool isNew, bool ledgerStep);
// Deletes an account; refuses one that has movements.
void deleteBankAccount(db::UnitOfWork& uow, const QString& company, qint64 key);

} // namespace prg::treasury
