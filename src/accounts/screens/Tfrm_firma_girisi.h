#pragma once

#include "accounts/AccountCard.h"
#include "accounts/screens/Tfrm_firmaadi_ara.h"
#include "ui/DataGrid.h"
#include "ui/RecordForm.h"
#include "ui/RecordScreen.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace prg::accounts {

// How the card screen opens.
struct AccountCardOptions {
    QString accountCode; // open on this card
    bool pickMode = false;
};

// "CARI HESAPLAR": the company's current-account cards (customers, suppliers, expense accounts,
// staff, address book). Enters and changes cards, refreshes and closes balances, records opening
// balances, renames codes and titles through the movement tables, shows the account's movements,
// payments and an analysis, and opens the document and treasury screens for the card.
// In pick mode another screen opens it to create one card: compact, a new card at once, "İptal"
// closes it, and a saved card closes it with the card chosen (createdCard()).
class Tfrm_firma_girisi : public ui::RecordScreen {
    Q_OBJECT
public:
    using Options = AccountCardOptions;

    Tfrm_firma_girisi(Session& session, QWidget* parent = nullptr, const Options& options = {});
    ~Tfrm_firma_girisi() override;

    // ---- what tests and callers look at
    QTabWidget* pages() const { return m_pages; }
    QLineEdit* quickSearch() const { return m_quickSearch; }
    QLabel* positionLabel() const { return m_position; }
    QCheckBox* quickEntryBox() const { return m_quickEntry; }
    QCheckBox* autoCodeBox() const { return m_autoCode; }
    QCheckBox* openingBox() const { return m_openingBox; }
    QGroupBox* openingGroup() const { return m_openingGroup; }
    QGroupBox* alertPanel() const { return m_alertPanel; }
    QLabel* alertLabel(int i) const { return m_alerts[static_cast<size_t>(i)]; }
    ui::DataGrid* movementsGrid() const { return m_movements; }
    ui::DataGrid* paymentsGrid() const { return m_payments; }
    ui::DataGrid* paymentTypesGrid() const { return m_paymentTypes; }
    QMenu* listMenu() const { return m_listMenu; }
    bool isNewCard() const { return isNewRow(); }
    bool isPickMode() const { return m_options.pickMode; }
    std::optional<db::Row> currentCard() const { return shownRow(); }
    // The card saved in pick mode.
    std::optional<AccountChoice> createdCard() const { return m_created; }

    // Moves to a card of the list by key or code.
    bool showCard(qint64 key) { return showRow(key); }
    bool showCode(const QString& code) { return showRowWhere(QStringLiteral("CARIKOD"), code); }
    // Opening balance inputs: "İşlem" (Borc/Alacak), "Tutar", "İşlem Tarihi", "Evrak No",
    // "Para Birimi", "Acıklama".
    QComboBox* openingSide() const { return m_openingSide; }
    QLineEdit* openingAmount() const { return m_openingAmount; }
    QLineEdit* openingDate() const { return m_openingDate; }
    QLineEdit* openingNumber() const { return m_openingNumber; }
    QComboBox* openingCurrency() const { return m_openingCurrency; }
    QLineEdit* openingText() const { return m_openingText; }
    QPushButton* openingButton() const { return m_openingGo; }

signals:
    void cardChanged();

protected:
    void done(int result) override;

    ListQuery listQuery() const override;
    bool listStartsAtEnd() const override;
    RowValues newRowValues(db::UnitOfWork& uow) override;
    void rowStarted() override;
    void prepareSave(ui::RowToSave& row) override;
    void checkSave(const ui::RowToSave& row) override;
    qint64 writeRow(db::UnitOfWork& uow, const ui::RowToSave& row) override;
    void rowSaved(qint64 key, bool wasNew) override;
    void removeRow(db::UnitOfWork& uow, const db::Row& row) override;
    void rowShown(const std::optional<db::Row>& row) override;
    void editingCancelled(bool wasNew) override;

private:
    void buildForms();
    void buildSidePanel(QWidget* side);
    void buildPages();
    void buildCommands();
    void applyParameters();
    void quickSearchTyped(const QString& text);
    // Drops the quick search (if any) and shows the card with this key / code.
    void showInFullList(qint64 key);
    QString formText(const QString& column) const { return fieldText(column); }
    void setFormValue(const QString& column, const QVariant& value) { setFieldValue(column, value); }
    void setCodeEditable(bool editable);
    void pickEnteredValue(const QString& column);
    void pickContact();
    void updatePosition();
    void updateAlerts();
    void refreshPages();
    void refreshPaymentTypes();
    QString defaultCurrency() const;
    qint64 requireSavedCard() const;

    void findCard();
    void nextCode(db::UnitOfWork& uow);
    void changeCode();
    void applyTitle();
    void applyContact();
    void freeCode(db::UnitOfWork& uow);
    void closeBalance(db::UnitOfWork& uow, bool cash);
    void refreshBalance(db::UnitOfWork& uow);
    void enterOpening(db::UnitOfWork& uow);
    void openMovements();
    void openModuleForCard(const QString& module);
    void newInvoice();
    void newCash();
    void printStatement();

    Options m_options;
    QTabWidget* m_pages = nullptr;
    std::vector<ui::RecordForm*> m_pageForms; // identity, extra, account, balance
    QLineEdit* m_quickSearch = nullptr;
    QLabel* m_position = nullptr;
    QWidget* m_side = nullptr;
    QCheckBox* m_quickEntry = nullptr;
    QCheckBox* m_autoCode = nullptr;
    QCheckBox* m_openingBox = nullptr;
    QGroupBox* m_openingGroup = nullptr;
    QComboBox* m_openingSide = nullptr;
    QLineEdit* m_openingAmount = nullptr;
    QLineEdit* m_openingDate = nullptr;
    QLineEdit* m_openingNumber = nullptr;
    QComboBox* m_openingCurrency = nullptr;
    QLineEdit* m_openingText = nullptr;
    QPushButton* m_openingGo = nullptr;
    QGroupBox* m_alertPanel = nullptr;
    std::vector<QLabel*> m_alerts;
    QWidget* m_balancePage = nullptr;
    ui::DataGrid* m_movements = nullptr;
    ui::DataGrid* m_payments = nullptr;
    ui::DataGrid* m_paymentTypes = nullptr;
    std::vector<ui::DataGrid*> m_analysis;
    QWidget* m_analysisPage = nullptr;
    QMenu* m_listMenu = nullptr;
    bool m_codeEditable = false;
    bool m_alertsHidden = false;
    bool m_openingAfterSave = false;
    SavedCard m_saved;
    QString m_savedCode;
    std::optional<AccountChoice> m_created;
};

// Opens the card screen in pick mode to create one card; the saved card, or nothing.
std::optional<AccountChoice> createAccount(Session& session, QWidget* parent);

} // namespace prg::accounts
