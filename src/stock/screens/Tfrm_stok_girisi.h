#pragma once

#include "stock/StockCard.h"
#include "ui/RecordScreen.h"
#include "ui/ScreenOpener.h"

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace prg::ui {
class DataGrid;
class RecordForm;
} // namespace prg::ui

namespace prg::stock {

// "Stok": the stock card of the signed-in company (module "stok"). The card's two tabs
// ("Stok Bilgisi", "Detay Bilgiler"), the list of all cards with its sums, the item's receipts
// and issues, the optional warehouse grid, the picture, and the commands of the card.
// Opened from the menu through the screen registry ("stok", argument "item": a stock code to
// open on) or directly:
//     Tfrm_stok_girisi screen(session, parent, code);
//     screen.exec();
class Tfrm_stok_girisi : public ui::RecordScreen {
    Q_OBJECT
public:
    explicit Tfrm_stok_girisi(Session& session, QWidget* parent = nullptr, const QString& item = {});
    ~Tfrm_stok_girisi() override;

    ui::DataGrid* cardList() const { return list(); }
    ui::DataGrid* receiptGrid() const { return m_receipts; }
    ui::DataGrid* issueGrid() const { return m_issues; }
    ui::DataGrid* warehouseGrid() const { return m_warehouses; }
    QTabWidget* tabs() const { return m_tabs; }
    QCheckBox* quickEntryBox() const { return m_quickEntry; }
    QCheckBox* autoCodeBox() const { return m_autoCode; }
    QLabel* pictureLabel() const { return m_picture; }
    QLabel* caption(const QString& column) const { return fieldLabel(column); }
    // The card as the form shows it (every column of the row, the fields as they stand).
    RowValues cardValues() const { return rowValues(); }
    void setCardValue(const QString& column, const QVariant& value) { setFieldValue(column, value); }
    bool isNewCard() const { return isNewRow(); }
    bool managerCodeEntered() const { return m_managerCode; }
    // The card currently selected in the list (as read), nothing with an empty list.
    std::optional<db::Row> currentCard() const;
    // The picture file the card shows ("bos.jpg" when the item has none).
    QString picturePath() const;

    // Moves to the card with this key / code in the list.
    bool showCard(qint64 key) { return showRow(key); }
    bool showCardByCode(const QString& code) { return showRowWhere(QStringLiteral("STOKNO"), code); }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    ListQuery listQuery() const override;
    RowValues newRowValues(db::UnitOfWork& uow) override;
    void rowStarted() override;
    void checkSave(const ui::RowToSave& row) override;
    qint64 writeRow(db::UnitOfWork& uow, const ui::RowToSave& row) override;
    void removeRow(db::UnitOfWork& uow, const db::Row& row) override;
    void rowShown(const std::optional<db::Row>& row) override;

private:
    void buildForms();
    void buildLists();
    void buildCommands();
    void applyParameters();
    void loadMovementGrids(const QString& code);
    void loadPicture();
    void loadWarehouses();
    QString currentCode() const;
    qint64 currentKey() const;

    // Commands.
    void findByName();
    void findByCode();
    void openDetail(std::optional<QString> direction);
    void carryOver();
    void changeCode();
    void recomputeTotals(db::UnitOfWork& uow);
    void propagate(CardField field);
    void enterManagerCode();
    void deleteMovement(MovementGrid grid);
    void proposeCode();
    // Opens another module's screen for the card shown, with the request made from the card's
    // code and key (nothing without a card or while that screen is not part of the program).
    void openForCard(const std::function<ui::ScreenRequest(const QString& item, qint64 key)>& request);
    void exportList();
    void report();
    void reportChooser();
    void showPictureFile();
    void addPicture();
    void pickValue(const QString& column);

    ui::DataGrid* m_receipts = nullptr;
    ui::DataGrid* m_issues = nullptr;
    ui::DataGrid* m_warehouses = nullptr;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_quickEntry = nullptr;
    QCheckBox* m_autoCode = nullptr;
    QLabel* m_picture = nullptr;
    std::vector<QPushButton*> m_navigation;
    QString m_priceFormat;
    bool m_showWarehouses = false;
    bool m_managerCode = false;
};

} // namespace prg::stock
