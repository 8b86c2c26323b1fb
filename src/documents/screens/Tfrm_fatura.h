#pragma once

#include "documents/DocumentSettings.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoiceSave.h"
#include "documents/screens/Open.h"
#include "ui/DocumentScreen.h"

#include <QDate>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QMenu;

namespace prg::documents {

class DocumentItemEntry;
class DocumentScreenSink;

// "Fatura": sales, purchase, return, income and expense invoices are entered, browsed, changed,
// cancelled and posted here. The screen is a document screen (ui::DocumentScreen) of the invoice
// kind (InvoiceKind.h); what is the invoice's own lives here: the account chosen for it and its
// balance and warnings, the item look-ups of its lines, its save, change and cancel through
// InvoiceSave, printing, the SMS to the customer and the commands of its menus.
//
// Registered as module "fatura"; what it is opened with is an OpenInvoice (screens/Open.h).
class Tfrm_fatura : public ui::DocumentScreen {
    Q_OBJECT
public:
    Tfrm_fatura(Session& session, QWidget* parent = nullptr, const OpenInvoice& request = {});
    ~Tfrm_fatura() override;

    QString invoiceState() const { return documentState(); }
    QLabel* invoiceCountLabel() const { return documentCountLabel(); }
    QCheckBox* vatOnGrossBox() const { return m_vatOnGross; }
    QCheckBox* manualDueDateBox() const { return m_manualDueDate; }
    QLabel* averageDueLabel() const { return m_averageDue; }
    QLabel* dueDaysLabel() const { return m_dueDays; }
    QString priceLevel() const { return m_priceLevel; }
    bool managerCodeGiven() const { return m_managerCode; }
    const AccountTerms& account() const { return m_account; }
    bool isViewer() const { return m_viewer; }
    const DocumentSettings& settings() const { return m_settings; }

    // The screen's USD and EURO rates (1 until set); a looked-up line takes them.
    void setRates(double usd, double euro);
    double usdRate() const { return m_usdRate; }
    double euroRate() const { return m_euroRate; }

    // ---- what buttons, double clicks and field moves run (the commands run through actions)
    void lookUpAccount();          // "..." beside "Cari Kodu"
    void lookUpWaybill();          // "..." beside "İrsaliye No"
    void collectWaybillsHere();    // "Çoklu İrsaliye Faturalaştırma"
    void targetTotal();            // double click on "Genel Toplam"
    void invoiceDateLeft();        // leaving the invoice date of a new invoice

protected:
    // the document kind's hooks
    ListQuery documentList() const override;
    void checkNew() override;
    RowValues startDocument(db::UnitOfWork& uow, qint64 key) override;
    void documentStarted() override;
    void readShown(db::UnitOfWork& uow, const RowValues& header) override;
    void documentShown(const RowValues& header) override;
    void checkChange(db::UnitOfWork& uow) override;
    void changeStarted() override;
    bool askSave(const ui::DocumentSave& save) override;
    void writeSave(db::UnitOfWork& uow, const ui::DocumentSave& save) override;
    void documentSaved(const ui::DocumentSave& save) override;
    void abandonDocument(db::UnitOfWork& uow, qint64 key) override;
    bool documentAbandoned() override;
    void writeHeaderChanges(db::UnitOfWork& uow, const RowValues& changed) override;
    RowValues newLineValues() override;
    ui::StoredDocumentLine storeLine(db::UnitOfWork& uow, const ui::DocumentLine& line) override;
    void computeTotals(RowValues& header, const std::vector<RowValues>& lines) const override;
    RowValues removeLines(db::UnitOfWork& uow, const QList<qint64>& lineKeys) override;
    void codeTyped(int row, const QString& code) override;
    void searchItem() override;
    void lineStarted(int row) override;
    void barcodeScanned(const QString& code) override;
    void headerEdited(const QString& column) override;
    bool offersLeftBehind() const override;

    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    void buildCommands();
    void buildLinePopup();
    void applyParameters();
    void accountChanged(db::UnitOfWork& uow);
    void showBalance(const ScreenBalance& balance);
    void showDueFigures(const RowValues& header);
    InvoiceSave saveRules() const;
    SaveState saveState(const ui::DocumentSave& save) const;

    // commands
    void cancelInvoice();
    void markPosted();
    void askManagerCode();
    std::optional<BankAccount> pickBank();
    void findFromStockMovement();
    void openAccountSummary();
    void openAccountMovements();
    QString currentItem() const;
    void mergeLines();
    void groupDiscount();

    LinePricing pricing(bool withAccountDiscount) const;

    std::unique_ptr<DocumentScreenSink> m_sink;
    std::unique_ptr<DocumentItemEntry> m_items;

    // widgets of the invoice's own
    QLabel* m_averageDue = nullptr;
    QLabel* m_dueDays = nullptr;
    QCheckBox* m_vatOnGross = nullptr;
    QCheckBox* m_manualDueDate = nullptr;
    QCheckBox* m_postMovements = nullptr;
    QPushButton* m_accountButton = nullptr;
    QPushButton* m_waybillButton = nullptr;

    // state
    DocumentSettings m_settings; // the invoice parameters, read once at opening
    AccountTerms m_account;
    ScreenBalance m_balance;
    QString m_priceLevel = kSalesPriceLevel;
    InvoicePreset m_preset;
    bool m_viewer = false;
    bool m_startNew = false;
    bool m_opensOnKey = false;
    bool m_busy = false;
    bool m_showAll = false;
    bool m_managerCode = false;
    bool m_starting = false;
    std::optional<BankAccount> m_bank;
    SaveState m_saveState;          // between a save's questions and its unit of work
    std::optional<SaveAnswers> m_answers;
    std::optional<SaveResult> m_saved;
    bool m_rewriteWaybill = false;  // the change writes the invoice's waybill again
    bool m_waybillExists = false;
    QSet<QString> m_replacedItems; // a change's re-picked items: their serial numbers go when it is saved
    double m_usdRate = 1;
    double m_euroRate = 1;
    QDate m_today;
};

// Registers the document screens with the screen opener: the invoice (OpenInvoice) and the
// waybill (OpenWaybill, Tfrm_irsaliye).
void registerDocumentScreens();

} // namespace prg::documents
