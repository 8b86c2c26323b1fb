#pragma once

#include "documents/DocumentSettings.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/WaybillSave.h"
#include "documents/screens/Open.h"
#include "ui/DocumentScreen.h"

#include <QDate>
#include <QVariantMap>

#include <memory>
#include <optional>

class QCheckBox;

namespace prg::documents {

class DocumentItemEntry;
class DocumentScreenSink;

// "İrsaliye": delivery notes that move goods in or out of stock before or without an invoice.
// A document screen (ui::DocumentScreen) of the waybill kind (WaybillKind.h); what is the
// waybill's own lives here: the account chosen for it and its balance, the item look-ups of its
// lines (as the invoice's, with the waybill's settings), its save, change, cancel and invoicing
// through WaybillSave, its two printouts and the commands of its menus.
//
// Opened through the screen opener with OpenWaybill ("irsaliye").
class Tfrm_irsaliye : public ui::DocumentScreen {
    Q_OBJECT
public:
    Tfrm_irsaliye(Session& session, QWidget* parent = nullptr, const OpenWaybill& request = {});
    ~Tfrm_irsaliye() override;

    const DocumentSettings& settings() const { return m_settings; }
    const AccountTerms& account() const { return m_account; }
    QString priceLevel() const { return m_priceLevel; }
    QCheckBox* manualDueDateBox() const { return m_manualDueDate; }

    // ---- what buttons and commands run
    void lookUpAccount();          // "..." beside "Cari Kodu"
    void cancelWaybill();          // "İrsaliyeyi İptal Et"
    void invoiceWaybill();         // " Faturalaştır "
    void markPosted();             // "İrsaliye Durumunu Eski İrsaliye olarak değiştir"
    bool isViewer() const { return m_viewer; }

protected:
    // the document kind's hooks
    ListQuery documentList() const override;
    void checkNew() override;
    RowValues startDocument(db::UnitOfWork& uow, qint64 key) override;
    void documentStarted() override;
    void readShown(db::UnitOfWork& uow, const RowValues& header) override;
    void checkChange(db::UnitOfWork& uow) override;
    void changeStarted() override;
    bool askSave(const ui::DocumentSave& save) override;
    void writeSave(db::UnitOfWork& uow, const ui::DocumentSave& save) override;
    void documentSaved(const ui::DocumentSave& save) override;
    void abandonDocument(db::UnitOfWork& uow, qint64 key) override;
    void writeHeaderChanges(db::UnitOfWork& uow, const RowValues& changed) override;
    RowValues newLineValues() override;
    ui::StoredDocumentLine storeLine(db::UnitOfWork& uow, const ui::DocumentLine& line) override;
    void computeTotals(RowValues& header, const std::vector<RowValues>& lines) const override;
    RowValues removeLines(db::UnitOfWork& uow, const QList<qint64>& lineKeys) override;
    void codeTyped(int row, const QString& code) override;
    void searchItem() override;
    void lineStarted(int row) override;
    void headerEdited(const QString& column) override;
    bool offersLeftBehind() const override;

    void showEvent(QShowEvent* event) override;

private:
    void buildCommands();
    void buildLinePopup();
    void applyParameters();
    void accountChanged(db::UnitOfWork& uow);
    WaybillSave saveRules() const;
    LinePricing pricing(bool withAccountDiscount) const;
    QString currentItem() const;
    void chooseReport(bool lines); // the chosen template over the waybill's lines or its header

    std::unique_ptr<DocumentScreenSink> m_sink;
    std::unique_ptr<DocumentItemEntry> m_items;
    QCheckBox* m_manualDueDate = nullptr;
    QPushButton* m_accountButton = nullptr;

    DocumentSettings m_settings;    // the waybill parameters, read once at opening
    AccountTerms m_account;
    ScreenBalance m_balance;
    QString m_priceLevel = kSalesPriceLevel;
    bool m_viewer = false;          // opened from a row the waybill wrote: no new waybill, change or cancel
    bool m_busy = false;
    bool m_startNew = false;
    bool m_opensOnKey = false;
    bool m_starting = false;
    bool m_invoiceExists = false;   // the first "Değiştir" found an invoice made from the waybill
    WaybillSaveState m_saveState;   // between a save's questions and its unit of work
    std::optional<WaybillSaveAnswers> m_answers;
    std::optional<WaybillSaveResult> m_saved;
    QDate m_today;
};

} // namespace prg::documents
