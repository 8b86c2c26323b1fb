#pragma once

#include "stock/StockCard.h"
#include "ui/ModuleScreen.h"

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
class Tfrm_stok_girisi : public ui::ModuleScreen {
    Q_OBJECT
public:
    explicit Tfrm_stok_girisi(Session& session, QWidget* parent = nullptr, const QString& item = {});
    ~Tfrm_stok_girisi() override;

    ui::DataGrid* cardList() const { return m_list; }
    ui::DataGrid* receiptGrid() const { return m_receipts; }
    ui::DataGrid* issueGrid() const { return m_issues; }
    ui::DataGrid* warehouseGrid() const { return m_warehouses; }
    QTabWidget* tabs() const { return m_tabs; }
    QCheckBox* quickEntryBox() const { return m_quickEntry; }
    QCheckBox* autoCodeBox() const { return m_autoCode; }
    QLabel* pictureLabel() const { return m_picture; }
    QWidget* editor(const QString& column) const;
    QLabel* caption(const QString& column) const;
    // The card as the form shows it (every column of the row, the fields as they stand).
    RowValues cardValues() const;
    void setCardValue(const QString& column, const QVariant& value);
    bool isNewCard() const { return m_new; }
    bool managerCodeEntered() const { return m_managerCode; }
    // The card currently shown (as read), nothing with an empty list.
    std::optional<db::Row> currentCard() const;
    // The picture file the card shows ("bos.jpg" when the item has none).
    QString picturePath() const;

    // Moves to the card with this key / code in the list.
    bool showCard(qint64 key);
    bool showCardByCode(const QString& code);

    // Navigation buttons.
    void first();
    void previous();
    void next();
    void last();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForms();
    void buildLists();
    void buildCommands();
    void applyParameters();
    void loadCurrent();
    void loadMovementGrids(const QString& code);
    void loadPicture();
    void loadWarehouses(const QString& code);
    void refreshList(std::optional<qint64> key);
    ui::RecordForm* formOf(const QString& column) const;
    void loadForms(const RowValues& row);
    RowValues changedValues() const;
    QString currentCode() const;
    qint64 currentKey() const;

    // Commands.
    void newCard(db::UnitOfWork& uow);
    void save(db::UnitOfWork& uow);
    void cancel();
    void toggleChange(db::UnitOfWork& uow);
    void deleteCurrentCard(db::UnitOfWork& uow);
    void findByName();
    void findByCode();
    void openDetail(std::optional<QString> direction);
    void carryOver();
    void changeCode(db::UnitOfWork& uow);
    void recomputeTotals(db::UnitOfWork& uow);
    void propagate(db::UnitOfWork& uow, CardField field);
    void enterManagerCode();
    void deleteMovement(MovementGrid grid);
    void proposeCode();
    void openRegistered(const QString& module, const QVariantMap& arguments);
    void exportList();
    void report();
    void reportChooser();
    void showPictureFile();
    void addPicture();
    void pickValue(const QString& column);

    std::vector<ui::RecordForm*> m_forms;
    ui::DataGrid* m_list = nullptr;
    ui::DataGrid* m_receipts = nullptr;
    ui::DataGrid* m_issues = nullptr;
    ui::DataGrid* m_warehouses = nullptr;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_quickEntry = nullptr;
    QCheckBox* m_autoCode = nullptr;
    QLabel* m_picture = nullptr;
    std::vector<QPushButton*> m_navigation;
    QString m_priceFormat;
    bool m_new = false;
    bool m_managerCode = false;
    std::optional<RowValues> m_beforeNew; // the card shown before "Yeni", for "İptal"
};

} // namespace prg::stock
