#pragma once

#include "reporting/ReportValues.h"
#include "treasury/BankPosting.h"
#include "treasury/screens/BankAccountSearch.h"
#include "treasury/screens/TreasuryWidgets.h"
#include "ui/RecordForm.h"
#include "ui/RecordScreen.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;

namespace prg::treasury {

// "Banka": the company's bank movements (BANKA) with their account, cash, mirror and voucher
// postings; the same lifecycle as the cash box. Rows written by invoices, cheques, notes and the
// cash box are listed, never changed; the mirror row of a transfer is changed through its first
// row. Viewer mode shows a caller's rows.
class Tfrm_banka : public ui::RecordScreen {
    Q_OBJECT
public:
    Tfrm_banka(Session& session, const TreasuryOpening& opening = {}, QWidget* parent = nullptr);
    ~Tfrm_banka() override;

    const TreasuryOpening& opening() const { return m_opening; }
    QComboBox* presetBox() const { return m_preset; }
    TreasuryAnalysis* analysis() const { return m_analysis; }
    QTabWidget* tabs() const { return m_tabs; }
    bool voucherOn() const { return m_voucher; }

    // The top panel's preselected account ("Banka Ara"), cleared by "Tümü".
    const std::optional<BankAccountChoice>& preselected() const { return m_preselected; }
    void preselect(const BankAccountChoice& account);
    void showAll();

    // The bank-account button "Banka Arama" and the counterpart look-up of the row being entered.
    void lookUpBankAccount();
    void lookUpCounterpart();
    void takeBankAccount(const BankAccountChoice& account);
    void takeCounterpartAccount(const QString& code);
    void takeCounterpartBank(const BankAccountChoice& account);

protected:
    ListQuery listQuery() const override;
    RowValues newRowValues(db::UnitOfWork& uow) override;
    void rowStarted() override;
    void checkChange(ChangeCheck& check) override;
    qint64 writeRow(db::UnitOfWork& uow, const ui::RowToSave& row) override;
    void checkDelete(const db::Row& row) override;
    void removeRow(db::UnitOfWork& uow, const db::Row& row) override;

private:
    void buildCommands();
    void kindChosen(const QString& kind);
    void printAdvice();
    void printList(const QString& templateName, const reporting::ReportValues* values = nullptr);

    TreasuryOpening m_opening;
    TreasuryScreenParts m_parts;
    bool m_voucher = false;
    ui::RecordForm* m_form = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_preset = nullptr;
    QLabel* m_preselection = nullptr;
    TreasuryAnalysis* m_analysis = nullptr;
    std::optional<BankAccountChoice> m_preselected;
};

// "Banka Girişi": the company's bank accounts (BANKALAR). A new or changed account needs a code
// unique in the company and a currency; "Muhasebe Kodunu Kontrol Et ve Ac" adds its ledger
// account; an account with movements is not deleted.
class Tfrm_bankagirisi : public ui::RecordScreen {
    Q_OBJECT
public:
    // `ledgerOption`: the tick box is shown and ticked (bank parameter 7 "E").
    Tfrm_bankagirisi(Session& session, bool ledgerOption, QWidget* parent = nullptr);

    QCheckBox* ledgerBox() const { return m_ledger; }

protected:
    ListQuery listQuery() const override;
    RowValues newRowValues(db::UnitOfWork& uow) override;
    qint64 writeRow(db::UnitOfWork& uow, const ui::RowToSave& row) override;
    void removeRow(db::UnitOfWork& uow, const db::Row& row) override;
    void rowDeleted(const db::Row& row) override;

private:
    QCheckBox* m_ledger = nullptr;
};

} // namespace prg::treasury
