#pragma once

#include "foundation/Session.h"
#include "stock/DocumentLineSink.h"
#include "stock/ItemLookup.h"
#include "ui/LookupDialog.h"

#include <optional>

class QPushButton;

namespace prg::stock {

// The name and code dialogs of items ("Malzeme Adı  Ara", "Stok Kodu  Ara"): the list of the
// company's items with the coloured "K.S.Mik." cell, "Aranacak Alan" (any searchable item
// column, numbers and dates included) and "İçindeki Kelimeyi Ara", the page "Stok Hareketi"
// with the current item's movements, (name dialog) the page "Depo Durumları", and
// "Secilenleri Aktar" into the calling document. Returns the chosen item's KAYIT_NO; the
// caller reads the other columns from chosenRow().
class StockItemSearch : public ui::LookupDialog {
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
    // Re-reads the page in front for the current item.
    void refreshTabs();

private:
    Session& m_session;
    ItemDialog m_dialog;
    Options m_options;
    ui::DataGrid* m_movements = nullptr;
    ui::DataGrid* m_warehouses = nullptr;
    QPushButton* m_transfer = nullptr;
};

// The movement dialogs ("Stok Hareketi Ara"): the company's movement rows, searched on a
// movement column as typed; the result is the chosen row's `resultColumn`.
class StockMovementSearch : public ui::LookupDialog {
    Q_OBJECT
public:
    StockMovementSearch(Session& session, const QString& resultColumn, QWidget* parent = nullptr);
};

} // namespace prg::stock
