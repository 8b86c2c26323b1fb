#pragma once

#include "documents/DocumentSettings.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/screens/Open.h"
#include "quicksale/QuickSale.h"
#include "ui/DocumentScreen.h"

#include <QDate>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace prg::documents {
class DocumentItemEntry;
class DocumentScreenSink;
} // namespace prg::documents

namespace prg::quicksale {

// "HIZLI SATIŞ": the counter. A cashier scans barcodes (or presses product buttons), each scan
// stores a line of the quantity in "Adet Ekle" at once and leaves the cursor in the barcode box
// for the next; the customer pays in notes, the screen shows the change, and "Kaydet" posts the
// sale through the invoice's ledger entries (QuickSaleSave). The screen is a document screen
// (ui::DocumentScreen) of the counter-sale kind; it lists only the company's counter sales.
//
// Registered as module "hizlisatis".
class Tfrm_hizlisatis : public ui::DocumentScreen {
    Q_OBJECT
public:
    Tfrm_hizlisatis(Session& session, QWidget* parent = nullptr, const documents::OpenQuickSale& request = {});
    ~Tfrm_hizlisatis() override;

    const DocumentSettings& settings() const { return m_settings; }
    QLineEdit* scanBox() const { return m_scan; }
    QLineEdit* quantityBox() const { return m_quantity; }
    QCheckBox* scanOnLeaveBox() const { return m_scanOnLeave; }
    QCheckBox* noVatBox() const { return m_noVat; }
    QLabel* paidLabel() const { return m_paidLabel; }
    QLabel* changeLabel() const { return m_changeLabel; }
    const std::vector<QPushButton*>& productButtons() const { return m_productButtons; }
    double paid() const { return m_paid; }
    QMenu* bulkEditsMenu() const { return m_bulkEdits; }
    const std::optional<BankAccount>& bank() const { return m_bank; }

    // What the scanner, the buttons and the boxes run.
    void scan(const QString& code);          // the barcode box: a line of the item
    void addProduct(int index);              // product button 1..10
    void addPaid(double note);               // a note image
    void resetPaid();                        // double click on the paid amount
    void chooseCustomer();                   // "Carı Kart Arama"
    void chooseBank();                       // "K.Kartı- Banka Arama"
    void setBank(const std::optional<BankAccount>& bank) { m_bank = bank; }
    void mergeLines();                       // "B"
    void deleteAllLines();                   // "S"
    void loadDefaultParameters();            // "Ekran Parametrelerini Yükle"
    void orderLinesBy(const QString& column); // a click on a column title
    void cancelSale();                       // "Faturayı İptal Et"
    void bulkEdit(BulkEdit edit);            // "Özel İşlemler"
    void targetTotal();                      // double click on the grand total

    // The screen's USD and EURO rates (1 until set): new lines of those currencies take them.
    void setRates(double usd, double euro);
    double usdRate() const { return m_usdRate; }
    double euroRate() const { return m_euroRate; }

protected:
    ListQuery documentList() const override;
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
    void writeHeaderChanges(db::UnitOfWork& uow, const RowValues& changed) override;
    RowValues newLineValues() override;
    ui::StoredDocumentLine storeLine(db::UnitOfWork& uow, const ui::DocumentLine& line) override;
    void computeTotals(RowValues& header, const std::vector<RowValues>& lines) const override;
    RowValues removeLines(db::UnitOfWork& uow, const QList<qint64>& lineKeys) override;
    void codeTyped(int row, const QString& code) override;
    void searchItem() override;
    bool offersLeftBehind() const override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStrips();
    void buildCommands();
    void buildLinePopup();
    void showPayment();
    QuickSaleSave saveRules() const;
    QuickSaleState saveState(const ui::DocumentSave& save) const;
    documents::LinePricing pricing() const;
    void addItem(const std::optional<db::Row>& item, const QString& notFound);
    void lookUpItem(bool byName);            // "Malzeme Adı Arama" (F10), "Malzeme Kodu Arama" (F11)
    void readyForNextScan();

    std::unique_ptr<documents::DocumentScreenSink> m_sink;
    std::unique_ptr<documents::DocumentItemEntry> m_items;

    QLineEdit* m_scan = nullptr;
    QLineEdit* m_quantity = nullptr;
    QCheckBox* m_scanOnLeave = nullptr;
    QCheckBox* m_noVat = nullptr;
    QPushButton* m_customerButton = nullptr;
    QPushButton* m_bankButton = nullptr;
    QWidget* m_paymentStrip = nullptr;
    QLabel* m_paidLabel = nullptr;
    QLabel* m_changeLabel = nullptr;
    QMenu* m_bulkEdits = nullptr;
    std::vector<QPushButton*> m_productButtons;
    std::vector<QString> m_productCodes;

    DocumentSettings m_settings;
    std::optional<documents::AccountTerms> m_customer; // the last chosen on this screen
    std::optional<BankAccount> m_bank;
    QuickSaleState m_saveState;
    double m_paid = 0;
    double m_usdRate = 1;
    double m_euroRate = 1;
    QDate m_today;
};

void registerQuickSaleScreen();

} // namespace prg::quicksale
