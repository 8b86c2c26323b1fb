#pragma once

#include "documents/DocumentSettings.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceSave.h"
#include "documents/WaybillPosting.h"
#include "foundation/ActionFlags.h"
#include "foundation/Messages.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The waybill screen's save, change, cancel, invoicing and abandon commands as rules without
// widgets, split as the invoice's (InvoiceSave): the steps of saving in their order with their
// messages and questions while no unit of work is open, then the posting (WaybillPosting) in
// the command's one unit of work. Every refusal comes before anything is written.
namespace prg::documents {

// What the screen holds beside the header's columns.
struct WaybillSaveState {
    bool editing = false;           // "İRSALİYEYİ DÜZENLE"
    bool manualDueDate = false;     // "Vade Tarihini Manuel Doldur"
    bool vatOnGross = false;        // "%100 İsk Yapılınca Tutardan KDv Hesapla"
    ScreenBalance balance;          // the account's balance as last computed by the screen
    bool finishingChange = false;   // the second "Değiştir": the change right, no question
    // A change held on the screen: every line as the screen holds it, written with the posting.
    std::optional<std::vector<RowValues>> lines;
};

// The answers of a save, given before its unit of work opens.
struct WaybillSaveAnswers {
    std::optional<bool> createInvoice; // the invoice question, when it was asked
};

struct WaybillSaveResult {
    bool saved = false;
    RowValues header;               // as stored after posting
    WaybillPostingResult posting;
};

// "Fatura Oluştur" set to "E" by hand: the invoice's number and date must be there
// (waybilltexts::kInvoiceNumberFirst; the screen sets the field back to "H").
void checkInvoiceChoice(const RowValues& header);

// The number a new waybill proposes: the count of the company's waybills + 1; for a "SATIŞ
// İRSALİYESİ" with an offset (waybill parameter 14 not "0"), the count of the company's "SATIŞ
// İRSALİYESİ" waybills + the offset + 1.
QString proposeWaybillNumber(db::UnitOfWork& uow, const QString& company, const QString& waybillType, int offset);

class WaybillSave {
public:
    WaybillSave(db::Database& db, const SignInContext& context, const DocumentSettings& settings, const ActionFlags& flags,
                Messages& messages, QDate today = QDate::currentDate());

    // "Kaydet" (F5), and the second "Değiştir", first part, with no unit of work open: 1 the
    // save right (the change right finishing a change), type and payment kind, the editing
    // state; 2 lines present; 3 the question for a new waybill (No: nothing happens, nothing is
    // returned); 4 type, date, number and account filled (MissingField); 5 the overdue block
    // (a new waybill; waybill parameters 26 and 27; the date of the account's latest invoice;
    // it always stops); 6 the number unused (parameter 13); 8 the invoice question (invoice
    // number and date filled, FATURAOLUSTUR not "E"), and with FATURAOLUSTUR "E" the checks of
    // invoicing, so that nothing is refused once the waybill is written.
    std::optional<WaybillSaveAnswers> ask(const RowValues& header, WaybillSaveState& state);

    // The second part, in the command's one unit of work without any dialog: the header locked
    // and read, the number checked again, then the header's edits, the posting and (FATURAOLUSTUR
    // "E") the invoice written together.
    WaybillSaveResult post(db::UnitOfWork& uow, const RowValues& header, WaybillSaveState& state,
                           const WaybillSaveAnswers& answers);

    // The first "Değiştir": the change right and the checks, nothing written.
    WaybillChangeStart beginChange(db::UnitOfWork& uow, qint64 key);

    // "İrsaliyeyi İptal Et": special right 2, then the question (No: false). No unit of work open.
    bool confirmCancel();
    void cancel(db::UnitOfWork& uow, qint64 key);

    // " Faturalaştır ": special right 2, then the question (No: false). No unit of work open.
    bool confirmInvoicing();
    qint64 invoice(db::UnitOfWork& uow, qint64 key);

    // "İrsaliye Durumunu Eski İrsaliye olarak değiştir": the save right and special right 2.
    void markPosted(db::UnitOfWork& uow, qint64 key);

    // "  İptal" (F3) and closing with No on a new waybill: the header, its lines and anything
    // derived are removed.
    void abandon(db::UnitOfWork& uow, qint64 key);

private:
    WaybillPosting posting(db::UnitOfWork& uow, const WaybillSaveState* state = nullptr) const;
    void checkFields(const RowValues& header) const;
    void requireNumberUnused(db::UnitOfWork& uow, const RowValues& header, bool isNew) const;

    db::Database& m_db;
    SignInContext m_context;
    DocumentSettings m_settings;
    ActionFlags m_flags;
    Messages& m_messages;
    QDate m_today;
};

} // namespace prg::documents
