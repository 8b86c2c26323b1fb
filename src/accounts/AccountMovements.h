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

#include <optional>

namespace prg::accounts {

namespace movementtexts {
inline const QString kTypeNotHere = QStringLiteral(
    "İşlem Türü DEVİR veya C.Hareket Olandan Farklı Kayıtları Bu Ekrandan Giremessiniz. Diğerlerini Kaynağından Girmelisiniz");
inline const QString kChangeTypeNotHere = QStringLiteral(
    "İşlem Türü DEVİR ,C.Hareket ve Virman Olandan Farklı Kayıtları Bu Ekrandan Giremessiniz. Diğerlerini Kaynağından Girmelisiniz");
inline const QString kDeleteTypeNotHere = QStringLiteral(
    "Yanlızca İşlem Türü Devir ve C.Hareket Olan Kayıtları Silebilirsiniz. Diğerlerini Kaynağından Silmelisiniz");
inline const QString kCurrencyEmpty = QStringLiteral("Döviz Türü Boş Olamaz");
inline const QString kAccountEmpty = QStringLiteral("Cari Kodu Boş Olamaz");
inline const QString kDateEmpty = QStringLiteral("Tarih Boş Olamaz");
inline const QString kTypeEmpty = QStringLiteral("İşlem Şekli Boş Olamaz");
inline const QString kDeleteQuestion = QStringLiteral("Bu Kaydı Silmek İstiyormusunuz ? ");
inline const QString kDeleted = QStringLiteral("Cari Hareket Kaydı  Silindi ");
inline const QString kManyCurrencies = QStringLiteral(
    "U Y A R I !  Bu Cari Kartın Hareketlerinde Birden Fazla Para Birimi İşlemi Görünmekte. Borc-Alacak-Bakiye Düzgün Görünmez.");
inline const QString kTransferNoMovements = QStringLiteral(
    "Hiç Carı Hareket Olmayan Firmadan Virman Yapamassınız. Öncelikle Bir Cari Harket Oluşturun ");
inline const QString kTransferTargetEmpty = QStringLiteral("Virman Yapılacak Firmanın Cari Kodu Boş Olamaz");
inline const QString kTransferDone = QStringLiteral("Virman İşlemi Başarıyla Tamamlandı");
inline const QString kTransferSameAccount = QStringLiteral("Virman Aynı Cari Karta Yapılamaz");
inline const QString kTransferAmountEmpty = QStringLiteral("Virman Tutarı Boş Olamaz");
inline const QString kTransferSearchCaption = QStringLiteral("VİRMAN YAPILACAK CARI ARAMA");
} // namespace movementtexts

// The movement types this screen enters, changes and deletes.
QStringList manualMovementTypes(); // "DEVİR", "C.Hareket", "VİRMAN"
bool isManualMovementType(const QString& type);

// The account movement screen's parameters (screen "cari hareket") by their positions.
ScreenParameterLayout movementParameterLayout();

// The checks of saving a movement, in their order; each throws its Refusal: the type must be one
// of the manual types; a new row needs a currency, an account, a date and a type (each missing
// one a record::MissingField naming its column).
void checkMovementSave(const RowValues& row, bool isNew);
// Before "Değistir" and "Sil": the manual types only, with their own texts.
void checkMovementChange(const QString& type);
void checkMovementDelete(const QString& type);

// A new movement's values: today for the dates, the company, the currency of position 4 ("TL"
// when empty), "C.Hareket", zero amounts, the opener's account when given, and "0" in both
// special codes unless position 3 is "YOK".
RowValues startMovement(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters,
                        const QString& accountCode = {}, const QString& accountTitle = {});
// The account chosen for a new movement: code, title, contact (OZELKOD2), ledger code.
void fillMovementAccount(RowValues& row, const db::Row& card);

// Saves a movement (insert or update of the changed columns with the key), after the checks,
// and runs the balance rule for its account (and for the account a changed row left).
void saveMovement(db::UnitOfWork& uow, const SignInContext& context, const RowValues& row, bool isNew);
// Deletes a manual movement of the company by key and runs the balance rule for its account;
// refuses other types. Returns the account code.
QString deleteMovement(db::UnitOfWork& uow, const QString& company, qint64 key);
// The cash rows derived from a movement of this screen ("CH"), removed when it is put into edit.
void deleteDerivedCashRows(db::UnitOfWork& uow, const QString& company, qint64 key);

// The special-code arithmetic of position 3: "ÇARP", "BÖL", "ÇIKAR", "TOPLA" on the two codes read
// as numbers, every digit kept. Nothing for another operation, a code that is not a number, or a
// division by 0.
std::optional<double> specialCodeArithmetic(const QString& operation, const QString& code1, const QString& code2);

// The account's movements as the screen lists them, optionally within a date range (whole days)
// and ordered by one of the table's columns (checked against the schema; then KAYITNO). With
// `running`, the column BAKIYE of the result holds the running balance of the listed rows in list
// order instead of the stored one.
struct MovementListFilter {
    QString company;
    QString account;
    QDate from;
    QDate to;
    QString orderColumn = QStringLiteral("ISLEMTARIHI");
    bool running = false;
};
ListQuery movementList(const MovementListFilter& filter);
// The columns the list may be ordered by.
QStringList movementOrderColumns();

// The distinct currencies of the account's movements.
QStringList movementCurrencies(db::UnitOfWork& uow, const QString& company, const QString& account);

// "Bakiye Güncelle": writes the running balance into BAKIYE of the listed rows in list order
// (only rows whose stored value differs are written), then AccountBalanceUpdate of the account.
// Returns the number of rows written.
int storeRunningBalances(db::UnitOfWork& uow, const MovementListFilter& filter);

// The screen a movement of another kind came from, opened read-only on the source's key:
// "FTR" -> "fatura", "IRSLY" -> "irsaliye", "KASA" -> "kasa", "CEK" -> "cek", "SNT" -> "senet",
// "BANKA" -> "banka"; other kinds (this screen's and the card's) open nothing.
struct SourceScreen {
    QString module;  // the source screen's module name
    qint64 key = 0;  // EVRAKKAYITNO: the source row
    QString account; // CARIKOD
};
std::optional<SourceScreen> sourceScreenOf(const db::Row& movement);

// A transfer ("Virman Yap"): the target row as the panel filled it, and the source account.
// Writes the target row and its mirror for the source account (debit and credit swapped, each
// naming the other's code in OZELKOD1, both "VRMN"), then refreshes both accounts' balances.
struct TransferRows {
    qint64 targetKey = 0;
    qint64 sourceKey = 0;
    Balance source;
    Balance target;
};
RowValues startTransfer(db::UnitOfWork& uow, const SignInContext& context, const QString& sourceCode);
void checkTransferAllowed(db::UnitOfWork& uow, const QString& company, const QString& sourceCode);
TransferRows transfer(db::UnitOfWork& uow, const SignInContext& context, const QString& sourceCode, const QString& sourceTitle,
                      const RowValues& targetRow);

// The named texts of the voucher "dekont1.frf".
struct VoucherFields {
    QString amountInWords; // "Mm_yaziylatutar"
    QString title;         // "Memo3"
    QString companyLine;   // "Memo7"
};
VoucherFields voucherFields(const db::Row& movement, const QString& companyAddress);

} // namespace prg::accounts
