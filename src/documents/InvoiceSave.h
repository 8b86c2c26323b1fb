#pragma once

#include "documents/InvoiceEntry.h"
#include "documents/DocumentTables.h"
#include "documents/InvoicePosting.h"
#include "foundation/ActionFlags.h"
#include "foundation/Messages.h"
#include "foundation/Refusal.h"
#include "foundation/RowValues.h"
#include "documents/DocumentSettings.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The invoice screen's save, change, cancel and close commands as rules without widgets: the
// steps of saving in their order with their messages and questions (asked through Messages)
// while no unit of work is open, then the posting of the ledger (InvoicePosting) in the
// command's one unit of work, with the header's own edits. Every refusal comes before anything
// is written.
namespace prg::documents {

namespace savetexts {
inline const QString kInvalidType = QStringLiteral(" UYARI .... Farklı Fatura Türü Yazamassınız ");
inline const QString kInvalidPaymentKind = QStringLiteral(" UYARI .... Farklı Fatura Ödeme Türü Yazamassınız ");
inline const QString kLocked = QStringLiteral(
    " UYARI  FATURA KİLİTLİ .... Faturada Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın ");
inline const QString kSaveQuestion = QStringLiteral("Bu Fatura Bilgilerini Kaydetmek İstiyormusunuz ? ");
inline const QString kTypeEmpty = QStringLiteral("Fatura Türü Boş Gecemezsiniz.Bir Fatura Türü Seclisiniz");
inline const QString kDateEmpty = QStringLiteral("Fatura Tarihini Boş Gecemezsiniz.Fatura Tarihi Vermelisiniz");
inline const QString kNumberEmpty = QStringLiteral("Fatura No Boş Gecemezsiniz.Fatura Numarası Vermelisiniz");
inline const QString kAccountEmpty = QStringLiteral("Carı Kod Boş Olamaz.Lütfen Carı Kart Seciniz");
inline const QString kWaybillQuestion = QStringLiteral(
    "Bu Faturanın  İ R S A L İ Y E S İ N İ  D E   O L U Ş T U R M A K   İstiyor musunuz ? ");
} // namespace savetexts

// What the screen holds beside the header's columns.
struct SaveState {
    bool editing = false;           // "FATURAYI DÜZENLE"
    bool managerCodeGiven = false;  // the right manager code was entered on this screen
    bool manualDueDate = false;     // "Vade Tarihini Manuel Doldur"
    bool vatOnGross = false;        // "%100 İsk Yapılınca Tutardan KDv Hesapla"
    std::optional<BankAccount> bank; // chosen with "Banka Arama"
    ScreenBalance balance;          // the account's balance as last computed by the screen
    // The second "Değiştir" on a posted invoice: the summary is shown, not asked, and the change
    // right is what it needs (not the save right).
    bool finishingChange = false;
    // A change held on the screen: every line as the screen holds it, written with the posting
    // (PostingOptions::lines). Nothing: the stored lines are posted.
    std::optional<std::vector<RowValues>> lines;
};

// How a save ended.
struct SaveResult {
    bool saved = false;        // false: the user answered No to the summary (nothing written)
    RowValues header;          // the header as stored after posting
    PostingResult posting;
    QStringList warnings;      // messages only (an overdue balance with the warn-only block)
    // Step 7: the mobile number the customer's SMS goes to once the save has committed (a new
    // invoice with parameter 71 "E"); see InvoiceSms.h.
    std::optional<QString> smsNumber;
};

// A required field left empty (step 4): the column to focus travels with the refusal.
class MissingField : public Refusal {
public:
    MissingField(QString message, QString column)
        : Refusal(std::move(message))
        , m_column(std::move(column))
    {
    }
    const QString& column() const { return m_column; }

private:
    QString m_column;
};

// The header fields every document save needs, checked in this order, each refused with its
// kind's text and its column: type, date, number, account.
struct HeaderFieldTexts {
    QString typeEmpty;
    QString dateEmpty;
    QString numberEmpty;
    QString accountEmpty;
};
void checkHeaderFields(const DocumentTables& tables, const HeaderFieldTexts& texts, const RowValues& header);

// The questions of a save, answered before its unit of work opens (no dialog is ever shown while
// a unit of work holds locks).
struct SaveAnswers {
    std::optional<bool> createWaybill;   // the waybill question, when it was asked
    std::optional<BankAccount> bank;     // the bank chosen for a new card invoice
    QStringList warnings;                // shown after the save (the warn-only overdue block)
    std::optional<QString> smsNumber;    // step 7: the mobile number the customer's SMS goes to
};

class InvoiceSave {
public:
    // Opens the bank search for a "K.Kartı" invoice (step 9); nothing when the user cancels.
    using BankChooser = std::function<std::optional<BankAccount>()>;

    InvoiceSave(db::Database& db, const SignInContext& context, const DocumentSettings& settings, const ActionFlags& flags,
                Messages& messages, QDate today = QDate::currentDate());

    // "Kaydet" (F5), and the second "Değiştir", first part: the checks and questions in their
    // order, with no unit of work open (each read runs in a short read-only unit of its own).
    // `header` is the header as the screen shows it (KAYITNO included). 1 save right (the change
    // right when finishing a change); 2 type,
    // payment kind, editing state; 3 the summary question (No: nothing happens, nothing is
    // returned); 4 type, date, number, account filled (MissingField); 5 the overdue block (new
    // invoice with the block on, positive balance; a warn-only block adds a warning to `state`);
    // 6 the credit limit; 8 the number unused (new invoice, duplicate check on); 9 a bank for
    // "K.Kartı" (a new invoice asks the chooser, a change keeps the bank of its earlier
    // posting); 10 the waybill question (waybill number and date filled, IRSALIYEOLUSTUR not
    // "E", not "TOPLU İRSALİYE"). Step 7 (a new invoice that sends an SMS) only requires the
    // account's mobile number; the caller sends the SMS after the unit of work committed.
    std::optional<SaveAnswers> ask(const RowValues& header, SaveState& state, const BankChooser& chooseBank);

    // The second part, in the command's one unit of work, without any dialog: the header locked
    // and read, the checks that other users' work could have changed made again under the lock
    // (state, fields, the number, the waybill choice, the credit limit), then the header's edits
    // and the posting written together (11-12; the waybill when IRSALIYEOLUSTUR is "E"). A
    // refusal writes nothing.
    SaveResult post(db::UnitOfWork& uow, const RowValues& header, SaveState& state, const SaveAnswers& answers);

    // The first "Değiştir" on a saved invoice: the change checks (change right, the invoice's
    // kind, state and the days allowed), nothing written.
    ChangeStart beginChange(db::UnitOfWork& uow, qint64 key);

    // "Faturayı İptal Et": special right 2, then kCancelQuestion (No: false). No unit of work open.
    bool confirmCancel();
    // ... and the cancellation itself, in the command's unit of work.
    void cancel(db::UnitOfWork& uow, qint64 key);

    // "İptal" (F3) on a new invoice, "Sil " on a new invoice, closing with No: the header, its
    // lines and anything derived are removed. A saved invoice is refused with kOldInvoiceCancelHint.
    void abandon(db::UnitOfWork& uow, qint64 key);

private:
    InvoicePosting posting(db::UnitOfWork& uow, const SaveState* state = nullptr) const;
    void checkFields(const RowValues& header) const;

    db::Database& m_db;
    // Copies: a save may outlive the values it was made from.
    SignInContext m_context;
    DocumentSettings m_settings;
    ActionFlags m_flags;
    Messages& m_messages;
    QDate m_today;
};

} // namespace prg::documents
