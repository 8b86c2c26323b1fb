#pragma once

#include "foundation/Session.h"
#include "stock/DocumentLineSink.h"
#include "stock/ItemLookup.h"
#include "ui/DataGrid.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace prg::stock {

// The look-up pattern of the stock dialogs: "Aranacak Alan" (the column searched), "İçindeki
// Kelimeyi Ara" (contains instead of begins-with), the search box, the list, "Evet"/"Hayır".
// Typing re-lists (bound, index-friendly); when the first row's value equals the typed text the
// focus moves to the list; an empty list keeps it in the box. Double-click, Enter on the list
// or "Evet" chooses; "Hayır" or closing gives "-1".
class StockLookupBase : public QDialog {
    Q_OBJECT
public:
    StockLookupBase(Session& session, const QString& caption, QWidget* parent = nullptr);

    QComboBox* columnBox() const { return m_column; }
    QCheckBox* containsBox() const { return m_contains; }
    QLineEdit* searchBox() const { return m_search; }
    ui::DataGrid* grid() const { return m_grid; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

    // Presets of the opening screen: the search column (an entry of the list, any letter case)
    // and the contains box.
    void setSearchColumn(const QString& entry);
    void setContains(bool contains);

    // The chosen row's result column as text, or "-1".
    QString result() const { return m_result; }
    std::optional<db::Row> chosenRow() const { return m_chosen; }
    // Shows the dialog modally and returns result().
    QString choose();

    // Re-lists for the text in the search box (what typing does).
    void search();

protected:
    // What the list shows for the typed text (empty: the opening list).
    virtual LookupQuery queryFor(const QString& entry, const QString& typed, bool contains) const = 0;
    void setup(const QStringList& entries, const QString& defaultEntry, const QString& resultColumn,
               std::vector<ui::GridColumn> columns);
    // The body above the buttons; derived dialogs put tabs around the list.
    QTabWidget* tabs() const { return m_tabs; }
    QHBoxLayout* buttonRow() const { return m_buttons; }
    Session& session() const { return m_session; }
    virtual void currentItemChanged() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void confirm();

    Session& m_session;
    QComboBox* m_column;
    QCheckBox* m_contains;
    QLineEdit* m_search;
    QTabWidget* m_tabs;
    ui::DataGrid* m_grid;
    QHBoxLayout* m_buttons;
    QPushButton* m_yes;
    QPushButton* m_no;
    QString m_resultColumn;
    QString m_result = QStringLiteral("-1");
    std::optional<db::Row> m_chosen;
};

// The name and code dialogs of items ("Malzeme Adı  Ara", "Stok Kodu  Ara"): the list of the
// company's items with the coloured "K.S.Mik." cell, the tab "Stok Hareketi" with the current
// item's movements, (name dialog) the tab "Depo Durumları", and "Secilenleri Aktar" into the
// calling document. Returns the chosen item's KAYIT_NO; the caller reads the other columns
// from chosenRow().
class StockItemSearch : public StockLookupBase {
    Q_OBJECT
public:
    struct Options {
        DocumentLineSink* document = nullptr; // the calling invoice, waybill or quick sale
        QString searchColumn;                 // preset "Aranacak Alan"
        std::optional<bool> contains;         // preset "İçindeki Kelimeyi Ara"
        QString priceFormat = QStringLiteral("#,###.00");
    };

    StockItemSearch(Session& session, ItemDialog dialog, Options options, QWidget* parent = nullptr);

    ItemDialog dialog() const { return m_dialog; }
    ui::DataGrid* movementGrid() const { return m_movements; }
    ui::DataGrid* warehouseGrid() const { return m_warehouses; } // name dialog only
    QPushButton* transferButton() const { return m_transfer; }
    // "Secilenleri Aktar": the selected items into the calling document; the dialog stays open.
    int transferSelected();
    // Re-reads the tab in front for the current item.
    void refreshTabs();

protected:
    LookupQuery queryFor(const QString& entry, const QString& typed, bool contains) const override;
    void currentItemChanged() override;

private:
    ItemDialog m_dialog;
    Options m_options;
    ui::DataGrid* m_movements = nullptr;
    ui::DataGrid* m_warehouses = nullptr;
    QPushButton* m_transfer = nullptr;
};

// The movement dialogs ("Stok Hareketi Ara"): the company's movement rows, searched on a
// movement column; the result is the chosen row's `resultColumn`.
class StockMovementSearch : public StockLookupBase {
    Q_OBJECT
public:
    StockMovementSearch(Session& session, const QString& resultColumn, QWidget* parent = nullptr);

protected:
    LookupQuery queryFor(const QString& entry, const QString& typed, bool contains) const override;
};

} // namespace prg::stock
