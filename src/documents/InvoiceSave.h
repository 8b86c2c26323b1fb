#pragma once

#include "documents/InvoiceEntry.h"
#include "documents/InvoicePosting.h"
#include "foundation/ActionFlags.h"
#include "foundation/Messages.h"
#include "foundation/Refusal.h"
#include "foundation/RowValues.h"
#include "foundation/ScreenParameters.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The invoice screen's save, change, cancel and close commands as rules without widgets: the
// steps of saving in their order with their messages and questions (asked through Messages),
// then the posting of the ledger (InvoicePosting) in the same unit of work. Every refusal comes
// before the posting writes anything; the header's own edits are written right before posting.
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
    // The second "Değiştir" on a posted invoice: the summary is shown, not asked.
    bool finishingChange = false;
};

// How a save ended.
struct SaveResult {
    bool saved = false;        // false: the user answered No to the summary (nothing written)
    RowValues header;          // the header as stored after posting
    PostingResult posting;
    QStringList warnings;      // messages only (overdue balance with parameter 34 "1")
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

class InvoiceSave {
public:
    // Opens the bank search for a "K.Kartı" invoice (step 9); nothing when the user cancels.
    using BankChooser = std::function<std::optional<BankAccount>()>;

    InvoiceSave(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters,
                const ActionFlags& flags, Messages& messages, QDate today = QDate::currentDate());

    // "Kaydet" (F5), and the second "Değiştir": the steps in their order. `header` is the header
    // as the screen shows it (KAYITNO included; the columns the user changed are written before
    // posting). 1 save right; 2 type, payment kind, editing state; 3 the summary question (No:
    // nothing happens); 4 type, date, number, account filled (MissingField); 5 the overdue block
    // (new invoice, parameter 32 "1", positive balance); 6 the credit limit (parameter 40 "E");
    // 8 the number unused (new invoice, parameter 13 "1"); 9 a bank for "K.Kartı" (a new invoice
    // asks the chooser, a change keeps the bank of its earlier posting); 10 the waybill question
    // (waybill number and date filled, IRSALIYEOLUSTUR not "E", not "TOPLU İRSALİYE"); 11-12
    // posting with the waybill when IRSALIYEOLUSTUR is "E". Step 7 (a new invoice, parameter 71
    // "E") only requires the account's mobile number and hands it out in smsNumber: the SMS is
    // sent by the caller after the unit of work committed.
    SaveResult save(const RowValues& header, SaveState& state, const BankChooser& chooseBank);

    // The first "Değiştir" on a saved invoice: the change checks (change right, the invoice's
    // kind, state and the days of parameter 50), nothing written.
    ChangeStart beginChange(qint64 key);

    // "Faturayı İptal Et" after kCancelQuestion (No: nothing happens); special right 2.
    bool cancel(qint64 key);

    // "İptal" (F3) on a new invoice, "Sil " on a new invoice, closing with No: the header, its
    // lines and anything derived are removed. A saved invoice is refused with kOldInvoiceCancelHint.
    void abandon(qint64 key);

private:
    db::UnitOfWork& m_uow;
    // Copies: a save may outlive the values it was made from.
    SignInContext m_context;
    ScreenParameters m_parameters;
    ActionFlags m_flags;
    Messages& m_messages;
    QDate m_today;
};

} // namespace prg::documents
