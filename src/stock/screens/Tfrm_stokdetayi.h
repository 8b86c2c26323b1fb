#pragma once

#include "foundation/ActionFlags.h"
#include "foundation/Session.h"
#include "stock/DocumentLineSink.h"
#include "stock/StockDetail.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace prg::ui {
class DataGrid;
}

namespace prg::stock {

// "Stok Detayı": the movement rows of a filter with their statistics; the account listing
// "Stok Hareketleri  Listele"; "Excele Gönder"; "Stok Hareketleri  Yazdır"; copying rows into
// the calling invoice or waybill; and, opened by the stock card in carry-over mode, the entry of
// carry-over rows ("DEVİR GİRME İŞLEMİ").
//
// The stock card opens it so; the invoice (F7/F8/F9), the waybill and the account card open it
// with the same fields through the screen opener (stock::OpenStockDetail, screens/Open.h):
//     Tfrm_stokdetayi::Options o;
//     o.filter = MovementFilter().item(code);          // or .account(code), .direction(kReceipt)
//     o.document = &invoiceLines;                         // a DocumentLineSink, or nullptr
//     o.account = accountCode;                            // for "Stok Hareketleri  Listele"
//     Tfrm_stokdetayi(session, o, this).exec();
class Tfrm_stokdetayi : public QDialog {
    Q_OBJECT
public:
    enum class Mode { View, CarryOver };
    struct Options {
        MovementFilter filter;
        Mode mode = Mode::View;
        DocumentLineSink* document = nullptr; // the calling invoice or waybill
        QString account;                      // a current-account code known to the caller
        std::optional<db::Row> card;          // carry-over mode: the item's STOK row
    };

    Tfrm_stokdetayi(Session& session, Options options, QWidget* parent = nullptr);

    Mode mode() const { return m_options.mode; }
    ui::DataGrid* grid() const { return m_grid; }
    QTableWidget* carryOverGrid() const { return m_carryGrid; }
    QLabel* statisticLabel(const QString& name) const; // "receipts.highest", "balance.amount", ...
    QComboBox* directionBox() const { return m_direction; }
    QLineEdit* fromDate() const { return m_from; }
    QLineEdit* toDate() const { return m_to; }

    // The commands, as their buttons and pop-up items run them.
    void listAccountMovements();       // "Stok Hareketleri  Listele"
    void selectAndTransfer();          // "Sec-Aktar"
    void transferSelected();           // "Secileni Aktar"
    QString exportToSpreadsheet();     // "Excele Gönder"
    void print();                      // "Stok Hareketleri  Yazdır"
    // Carry-over mode: posts the row being entered when it holds changes (as leaving it does),
    // and deletes the current row (Ctrl+Del).
    bool postCarryOverRow(int row);
    void deleteCarryOverRow();
    int carryOverColumn(const QString& column) const;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStatistics(QWidget* parent);
    void showStatistics();
    void openList(const MovementQuery& q);
    void loadCarryOverRows();
    void appendNewCarryOverRow();
    void setCarryOverRow(int row, const RowValues& values, bool isNew);

    Session& m_session;
    Options m_options;
    ActionFlags m_stockFlags;
    ui::DataGrid* m_grid = nullptr;
    QTableWidget* m_carryGrid = nullptr;
    QGroupBox* m_statistics = nullptr;
    std::vector<std::pair<QString, QLabel*>> m_statLabels;
    QComboBox* m_direction = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QPushButton* m_selectAndTransfer = nullptr;
    MovementQuery m_listed;

    struct CarryRow {
        RowValues values;
        bool isNew = false;
        bool dirty = false;
    };
    std::vector<CarryRow> m_carryRows;
    int m_carryCurrent = -1;
    bool m_loadingCarry = false;
};

} // namespace prg::stock
