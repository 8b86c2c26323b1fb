#pragma once

#include "documents/DocumentSettings.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoicePosting.h"
#include "documents/screens/Open.h"
#include "ui/ModuleScreen.h"

#include <QDate>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace prg::stock {
class DocumentLineSink;
} // namespace prg::stock

namespace prg::ui {
class DataGrid;
class LineGrid;
class RecordForm;
} // namespace prg::ui

namespace prg::documents {

class InvoiceLineSink;

// "Fatura": sales, purchase, return, income and expense invoices are entered, browsed, changed,
// cancelled and posted here: the header (FATURA) in the upper and totals panels, the lines
// (FATURAHAREKETI) in "Ürün Listesi", the currency totals (TTUTARLARI) on "Detaylar". The rules
// are those of InvoiceEntry.h, InvoiceLineEntry.h, InvoiceSave.h and the ledger; the screen
// gathers input, runs them one command at a time and shows what they return.
//
// Registered as module "fatura"; what it is opened with is an OpenInvoice (screens/Open.h).
class Tfrm_fatura : public ui::ModuleScreen {
    Q_OBJECT
public:
    Tfrm_fatura(Session& session, QWidget* parent = nullptr, const OpenInvoice& request = {});
    ~Tfrm_fatura() override;

    // ---- what the screen shows
    qint64 currentKey() const { return m_key; }
    QString invoiceState() const;
    RowValues headerValues() const;
    ui::RecordForm* headerForm() const { return m_top; }
    ui::RecordForm* totalsForm() const { return m_totals; }
    ui::RecordForm* detailsForm() const { return m_details; }
    ui::LineGrid* lineGrid() const { return m_lines; }
    ui::DataGrid* currencyTotalsGrid() const { return m_currencyTotals; }
    ui::DataGrid* fullList() const { return m_fullList; }
    QLabel* lineCountLabel() const { return m_lineCount; }
    QLabel* invoiceCountLabel() const { return m_invoiceCount; }
    QLabel* statusPanel(int i) const { return m_status.at(static_cast<size_t>(i)); }
    QStringList statusTexts() const;
    QFrame* warningsBox() const { return m_warnings; }
    QLabel* warningLabel(int i) const { return m_warningLabels.at(static_cast<size_t>(i)); }
    QFrame* barcodePanel() const { return m_barcodePanel; }
    QLineEdit* barcodeEdit() const { return m_barcode; }
    QCheckBox* vatOnGrossBox() const { return m_vatOnGross; }
    QCheckBox* manualDueDateBox() const { return m_manualDueDate; }
    QString priceLevel() const { return m_priceLevel; }
    bool managerCodeGiven() const { return m_managerCode; }
    const AccountTerms& account() const { return m_account; }
    bool isViewer() const { return m_viewer; }
    const DocumentSettings& settings() const { return m_settings; }
    bool showsFullList() const;

    // The screen's USD and EURO rates (1 until set); a looked-up line takes them.
    void setRates(double usd, double euro);
    double usdRate() const { return m_usdRate; }
    double euroRate() const { return m_euroRate; }

    // ---- what buttons, double clicks and field moves run (the commands run through actions)
    void lookUpAccount();          // "..." beside "Cari Kodu"
    void targetTotal();            // double click on "Genel Toplam"
    void invoiceDateLeft();        // leaving the invoice date of a new invoice
    void hideWarnings();           // double click on "Gizle"
    void barcodeEntered();         // leaving the barcode field with text
    bool storeCurrentLine();       // the line being entered, through the line rules
    bool storeLineAt(int row);

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class InvoiceLineSink;

    // building
    void buildForms();
    void buildLines();
    void buildCommands();
    void buildLinePopup();
    void applyParameters();

    // the invoice list and the current invoice
    InvoiceListFilter listFilter() const;
    void showInvoice(qint64 key);
    void showLastInvoice();
    void showNoInvoice();
    void loadHeader(const RowValues& header);
    void reloadCurrent();
    void refreshInvoiceCount();
    void refreshLineCount();
    void moveTo(Move move);
    void toggleFullList();
    void setLocked(bool locked);

    // header
    void setHeaderValue(const QString& column, const QVariant& value);
    ui::RecordForm* formOf(const QString& column) const;
    bool headerDirty() const;
    void storeHeaderIfChanged(db::UnitOfWork& uow);
    void showTotals(const RowValues& header, const HeaderSummary& summary);
    void headerEdited(const QString& column);
    void accountChanged(db::UnitOfWork& uow);
    void showBalance(const ScreenBalance& balance);
    void showWarnings(db::UnitOfWork& uow);
    void typeChosen();
    void waybillChoiceChanged();

    // commands
    void newInvoice();
    void saveInvoice(bool finishingChange = false, bool closing = false);
    void change();
    void abandonOrRefuse();
    void deleteInvoice();
    void cancelInvoice();
    void markPosted();
    void askManagerCode();
    void chooseBank();
    std::optional<BankAccount> pickBank();
    void openStockDetail(int which);
    void openItemSearch(bool byName);
    void openDetailedSearch();
    void findFromStockMovement();
    void showItemPicture();
    void exportLines();
    void chooseReport();
    void openAccountCards();
    void openAccountSummary();
    void openAccountMovements();
    void openStockCards();
    void repriceCurrentLine();
    void editCurrentLine(const std::function<void(RowValues&)>& edit);
    void fillPrices(QMenu* menu);
    void setPriceFromMenu(int index);
    void deleteSelectedLines(bool onlyCurrent);
    void mergeLines();
    void lineDueDate();
    void groupDiscount();
    bool closeWhileEditing();

    // lines
    std::optional<RowValues> newLineValues();
    void afterNewLine();
    void cellEdited(int row, const QString& column);
    void cellEntered(int row, const QString& column);
    bool lookUpCode(int row, const QString& code);
    void fillLineWithItem(int row, const db::Row& item, bool fromSearch);
    LinePricing pricing(bool withAccountDiscount = true) const;
    bool ensureLineForPick();
    void closeCellEditor();
    void reloadLines(db::UnitOfWork& uow);
    void appendStoredLine(db::UnitOfWork& uow, RowValues values);

    std::unique_ptr<InvoiceLineSink> m_sink;

    // widgets
    QStackedWidget* m_pages = nullptr;
    QTabWidget* m_tabs = nullptr;
    ui::RecordForm* m_top = nullptr;
    ui::RecordForm* m_totals = nullptr;
    ui::RecordForm* m_details = nullptr;
    ui::RecordForm* m_hidden = nullptr;
    ui::LineGrid* m_lines = nullptr;
    ui::DataGrid* m_currencyTotals = nullptr;
    ui::DataGrid* m_fullList = nullptr;
    QPushButton* m_accountButton = nullptr;
    QPushButton* m_waybillButton = nullptr;
    QLabel* m_lineCount = nullptr;
    QLabel* m_invoiceCount = nullptr;
    QLabel* m_averageDue = nullptr;
    QLabel* m_dueDays = nullptr;
    std::vector<QLabel*> m_status;
    QFrame* m_warnings = nullptr;
    std::vector<QLabel*> m_warningLabels;
    QFrame* m_barcodePanel = nullptr;
    QLineEdit* m_barcode = nullptr;
    QCheckBox* m_vatOnGross = nullptr;
    QCheckBox* m_manualDueDate = nullptr;
    QCheckBox* m_postMovements = nullptr;
    QMenu* m_linePopup = nullptr;
    QMenu* m_pricesMenu = nullptr;
    std::vector<double> m_menuPrices;

    // state
    RowValues m_stored;            // the current header as last read or written
    qint64 m_key = 0;
    AccountTerms m_account;
    ScreenBalance m_balance;
    QString m_priceLevel = kSalesPriceLevel;
    InvoicePreset m_preset;
    bool m_viewer = false;
    bool m_startNew = false;
    bool m_started = false;
    bool m_busy = false;
    bool m_showAll = false;
    bool m_warningsHidden = false;
    DocumentSettings m_settings; // the invoice parameters, read once at opening
    bool m_barcodeMode = false;
    bool m_managerCode = false;
    bool m_loading = false;
    bool m_skipLookup = false;
    bool m_invoiceCountStale = true;
    std::optional<BankAccount> m_bank;
    QList<qint64> m_ownKeys;
    double m_usdRate = 1;
    double m_euroRate = 1;
    QDate m_today;
};

// Registers the invoice screen with the screen opener (OpenInvoice).
void registerDocumentScreens();

} // namespace prg::documents
