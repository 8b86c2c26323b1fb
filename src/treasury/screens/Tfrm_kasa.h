#pragma once

#include "treasury/CashPosting.h"
#include "treasury/screens/TreasuryWidgets.h"
#include "ui/RecordForm.h"
#include "ui/RecordScreen.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace prg::treasury {

// "Kasa": the company's cash rows (KASA) with their account, bank and exchange postings.
// Normal mode from the menu; quick collection / payment from the account card (a compact
// window, the direction locked, a new row at once); viewer mode for a caller's rows (no new
// row, no change). Rows written by other screens are listed, summed and printed, never changed.
class Tfrm_kasa : public ui::RecordScreen {
    Q_OBJECT
public:
    Tfrm_kasa(Session& session, const TreasuryOpening& opening = {}, QWidget* parent = nullptr);
    ~Tfrm_kasa() override;

    const TreasuryOpening& opening() const { return m_opening; }
    QComboBox* presetBox() const { return m_preset; }
    QLabel* modeLabel() const { return m_modeLabel; }
    QGroupBox* warningsBox() const { return m_warnings; }
    QStringList shownWarnings() const;
    TreasuryAnalysis* analysis() const { return m_analysis; }
    QTabWidget* tabs() const { return m_tabs; }

    // "Carı Kart Arama": the account (kind "Nakit"), the bank account ("Banka") or the carry-over
    // account ("DEVİR") of the row being entered.
    void lookUpCounterpart();
    // The counterpart as a look-up gives it (used by the look-ups and by tests).
    void takeAccount(const QString& code);
    void takeBankAccount(const QString& code, const QString& name, const QString& currency);
    // Opens the source screen of a listed row (invoice, cheque, note, bank row).
    void openSourceOf(int row);

protected:
    ListQuery listQuery() const override;
    RowValues newRowValues(db::UnitOfWork& uow) override;
    void rowStarted() override;
    void checkChange(ChangeCheck& check) override;
    qint64 writeRow(db::UnitOfWork& uow, const ui::RowToSave& row) override;
    void rowSaved(qint64 key, bool wasNew) override;
    void checkDelete(const db::Row& row) override;
    void removeRow(db::UnitOfWork& uow, const db::Row& row) override;
    void rowShown(const std::optional<db::Row>& row) override;
    void editingCancelled(bool wasNew) override;

private:
    void buildCommands();
    void printReceipt();
    void printList(const QString& templateName);
    void showWarnings(const QString& account);
    void kindChosen(const QString& kind);
    void boxChosen(const QString& box);
    CashChangeCheck changeCheck() const;

    TreasuryOpening m_opening;
    TreasuryScreenParts m_parts;
    CashSettings m_settings;
    ui::RecordForm* m_form = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_preset = nullptr;
    QLabel* m_modeLabel = nullptr;
    QGroupBox* m_warnings = nullptr;
    QLabel* m_warningLabels[3] = {nullptr, nullptr, nullptr};
    bool m_warningsHidden = false;
    TreasuryAnalysis* m_analysis = nullptr;
    bool m_exchangePending = false;
    QString m_shownAccount;
};

} // namespace prg::treasury
