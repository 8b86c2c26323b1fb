#pragma once

#include "documents/DocumentSettings.h"
#include "documents/screens/Open.h"
#include "ui/ModuleScreen.h"

#include <QDate>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace prg::ui {
class DataGrid;
}

namespace prg::documents {

// "İRSALİYELERİ FATURALAŞTIRMA": the posted, not yet invoiced waybills of one account and one
// type are listed; the ones the user selects become one invoice marked "TOPLU İRSALİYE"
// (CollectiveInvoice.h), in one unit of work. Opened by the invoice screen on the new invoice
// it is entering (the account and type are that invoice's, and the waybills go into it); opened
// by name, the screen lets the user choose the account, the type and the invoice's number and
// date, makes the new invoice and opens it on the invoice screen to be saved there.
//
// It works with the invoice screen's rights ("fatura"; special right 2).
class CollectiveInvoiceScreen : public ui::ModuleScreen {
    Q_OBJECT
public:
    CollectiveInvoiceScreen(Session& session, QWidget* parent = nullptr, const OpenWaybillsToInvoice& request = {});
    ~CollectiveInvoiceScreen() override;

    // ---- what the widgets and commands run
    void chooseAccount(); // "Numune Arama Yap"
    void list();          // "Listele [ F7 ]"
    void transfer();      // "AKTAR [ F5 ]   "

    ui::DataGrid* waybillList() const { return m_list; }
    ui::DataGrid* lineList() const { return m_lines; }
    QLineEdit* accountEdit() const { return m_account; }
    QComboBox* typeBox() const { return m_type; }
    QLineEdit* numberEdit() const { return m_number; }
    QDateEdit* dateEdit() const { return m_date; }
    QComboBox* linesOption() const { return m_copyLines; }
    QLabel* countLabel() const { return m_count; }
    // The invoice the last transfer wrote into (0 before).
    qint64 invoiceKey() const { return m_invoiceKey; }

private:
    void build();
    void buildCommands();
    void showLines();
    void setAccount(const db::Row& card);
    QList<qint64> chosenWaybills() const;

    DocumentSettings m_settings; // the invoice parameters
    qint64 m_targetKey = 0;      // the invoice screen's new invoice, when it opened this screen
    qint64 m_invoiceKey = 0;
    std::optional<db::Row> m_card; // the chosen account's card
    QDate m_today;

    QLabel* m_title = nullptr;
    QLineEdit* m_account = nullptr;
    QLabel* m_accountTitle = nullptr;
    QPushButton* m_accountButton = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_number = nullptr;
    QDateEdit* m_date = nullptr;
    QCheckBox* m_uninvoiced = nullptr;
    QComboBox* m_copyLines = nullptr;
    QLabel* m_count = nullptr;
    ui::DataGrid* m_list = nullptr;
    ui::DataGrid* m_lines = nullptr;
};

// Registers "coklu irsaliye faturalastirma" (OpenWaybillsToInvoice) with the screen opener.
void registerCollectiveInvoiceScreen();

} // namespace prg::documents
