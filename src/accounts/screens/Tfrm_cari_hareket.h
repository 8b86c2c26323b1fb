#pragma once

#include "accounts/AccountMovements.h"
#include "ui/DataGrid.h"
#include "ui/RecordForm.h"
#include "ui/RecordScreen.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace prg::accounts {

// "Cari Hareket": the movements of one account with the balance panel and the running balance.
// It enters, changes and deletes only "DEVİR", "C.Hareket" and "VİRMAN"; a row of another kind
// opens its source screen read-only on a double-click. "Virman Yap" moves an amount to another
// account. Opened for an account (the card's "C.H", the registry's "account" argument) it lists
// that account's rows; opened without one its list stays empty until an account is picked.
class Tfrm_cari_hareket : public ui::RecordScreen {
    Q_OBJECT
public:
    Tfrm_cari_hareket(Session& session, const QString& accountCode = {}, const QString& accountTitle = {}, QWidget* parent = nullptr);
    ~Tfrm_cari_hareket() override;

    const QString& accountCode() const { return m_accountCode; }
    ui::RecordForm* form() const { return m_form; }
    ui::DataGrid* grid() const { return list(); }

    // The balance panel as shown.
    QLabel* debitLabel() const { return m_debit; }
    QLabel* creditLabel() const { return m_credit; }
    QLabel* balanceLabel() const { return m_balance; }
    QLabel* sideLabel() const { return m_side; }
    QCheckBox* dueOnlyBox() const { return m_dueOnly; }

    // The order and range of "Carı Hareketleri  Sırala".
    QComboBox* orderBox() const { return m_order; }
    QLineEdit* fromEdit() const { return m_from; }
    QLineEdit* toEdit() const { return m_to; }

    // The transfer panel.
    QGroupBox* transferPanel() const { return m_transferPanel; }
    ui::RecordForm* transferForm() const { return m_transferForm; }
    void chooseTransferTarget(const QString& code);

    // Lists the movements of an account (the picker's choice).
    void showAccount(const QString& code, const QString& title);
    void openSourceOf(int row);

protected:
    void done(int result) override;

    ListQuery listQuery() const override;
    RowValues newRowValues(db::UnitOfWork& uow) override;
    void rowStarted() override;
    void checkChange(ChangeCheck& check) override;
    qint64 writeRow(db::UnitOfWork& uow, const ui::RowToSave& row) override;
    void rowSaved(qint64 key, bool wasNew) override;
    void checkDelete(const db::Row& row) override;
    void removeRow(db::UnitOfWork& uow, const db::Row& row) override;
    void rowDeleted(const db::Row& row) override;

private:
    void accountShown();
    void refreshPanel(db::UnitOfWork& uow);
    void showPanel(const Balance& b, const QString& currency);
    void specialCodeLeft();
    void pickAccountForRow();
    void startTransfer();
    void doTransfer(db::UnitOfWork& uow);
    void openForAccount(const QString& module);
    void printList(const QString& templateName);
    void printVoucher();
    MovementListFilter listFilter() const;
    QDate dateOf(const QLineEdit* edit) const;

    QString m_accountCode;
    QString m_accountTitle;
    ui::RecordForm* m_form = nullptr;
    QLabel* m_debit = nullptr;
    QLabel* m_credit = nullptr;
    QLabel* m_balance = nullptr;
    QLabel* m_side = nullptr;
    QLabel* m_currency = nullptr;
    QCheckBox* m_dueOnly = nullptr;
    QComboBox* m_order = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QGroupBox* m_transferPanel = nullptr;
    ui::RecordForm* m_transferForm = nullptr;
};

} // namespace prg::accounts
