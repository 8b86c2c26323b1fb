#pragma once

#include "documents/DocumentSettings.h"
#include "documents/InvoiceLineEntry.h"
#include "ui/DocumentScreen.h"

#include <QDate>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace prg::stock {
class DocumentLineSink;
} // namespace prg::stock

namespace prg::documents {

// How a document's lines find their items (the invoice's, and the waybill's with its own
// settings): a code typed into a line (an unknown one may open a stock card), a scanned barcode,
// the item-name, item-code and detailed searches, a line of an item code alone, "Fiyatlandır"
// and the item's prices of the pop-up menu. The item gives the line its fields through the line
// rules (applyItemToLine) and the status bar its figures.
class DocumentItemEntry {
public:
    struct Setup {
        ui::DocumentScreen* screen = nullptr;
        const DocumentSettings* settings = nullptr;
        // The pricing of a looked-up item now (price level, rates, the account's discount and VAT).
        std::function<LinePricing(bool withAccountDiscount)> pricing;
        stock::DocumentLineSink* sink = nullptr; // what the stock look-ups see of the document
    };

    explicit DocumentItemEntry(Setup setup);
    ~DocumentItemEntry();

    // A code typed into the line's code column (in barcode mode a scan, through parameter 43's
    // column): the item, or the refusal and the line cancelled; an unknown code may open a card.
    void codeTyped(int row, const QString& code);
    // The barcode panel's scan: the item with quantity 1, the panel hidden.
    void barcodeScanned(const QString& code);
    // "Malzeme Adı Arama" (F10) / "Malzeme Kodu Arama" (F11); a cancelled look-up cancels the
    // line being entered.
    void search(bool byName);
    // The item look-up alone: the item chosen in the name or code search, nothing when none was.
    std::optional<db::Row> pickItem(bool byName);
    // "Malzeme Arama" (F12), the detailed search that fills the line itself.
    void detailedSearch();
    // A line of a preset item code alone (the stock card's item): the item's fields, quantity 1,
    // stored through the line rules.
    void addItemLine(const QString& code);
    // The account's automatic item: a new line with its code, looked up as a typed code; the
    // cursor waits in "Miktar" (in barcode mode the line is stored with quantity 1).
    void addAutomaticItem(const QString& code);
    // "Fiyatlandır" (F6): the current line's price read again from its item.
    void reprice();
    // "Tüm Fiyatlar" of the pop-up menu: the item's ten prices in the captions (Ctrl+1 .. Ctrl+5,
    // Shift+1 .. Shift+5); choosing one prices the current line.
    void addPricesMenu(QMenu* popup);

    // "Stok Hareketleri" (0), "Carı Tüm Stok Hareketleri" (1), "Stok Cari Hareketleri" (2): the
    // stock detail of the current line's item, of the document's account, or of both (an empty
    // account refused); the lines it sends pass through the document's sink.
    void openStockDetail(int which);

    // "Malzeme Adı Arama" (F10), "Malzeme Kodu Arama" (F11) and "Malzeme Arama" (F12) under
    // `menu`, while editing.
    void addSearchCommands(const QStringList& menu);
    // The three stock details under `menu` (F7, F8, F9; special right 1); the third, of the item
    // and the account together, is captioned by the screen.
    void addStockDetailCommands(const QStringList& menu, const QString& itemAndAccountCaption);

    // ---- the current line's item, as the invoice and waybill menus offer it
    // The item's menu commands under `menu`: the prices (`pricesCaption`, Shift+F8, special
    // right 1), "Stok Resmini Göster" (Ctrl+Alt+R) and "Stok Acıklama-Notları" (Ctrl+Alt+N).
    void addItemCommands(const QStringList& menu, const QString& pricesCaption);
    // The current line's item code (empty without a line).
    QString currentItem() const;
    // "Stok Resmini Göster": the item's picture with the desktop's program; refused without one.
    void showPicture();
    // The item's prices ("Stok Kartının Tüm Fiyatları" / "Stok Kartı Tüm Fıyatlar"), through the opener.
    void openPrices();
    // "Stok Acıklama-Notları": the item's notes, through the opener.
    void openNotes();
    // "Vade Tarihi Oluştur" (Ctrl+A): the current line's due date from a typed day count.
    void lineDueDate(const QDate& today);
    // ... as an entry of the line pop-up `popup`, its key working on the whole screen.
    void addDueDateCommand(QMenu* popup, const QDate& today);
    // "Stok Hakeketinden Fatura Bulma" / "Stok Hareketinden İrsaliye Bul": the stock movement
    // search; the key of the document of `movementKind` ("FATURA", "İRSALİYE") whose movement was
    // chosen, nothing when none was; a movement of another kind is refused with `otherKind`.
    std::optional<qint64> findByMovement(const QString& movementKind, const QString& otherKind);

private:
    void fill(int row, const db::Row& item, bool fromSearch);
    void fillPrices();
    void setPrice(int index);

    Setup m_setup;
    ui::DocumentScreen& m_screen;
    const DocumentSettings& m_settings;
    QMenu* m_prices = nullptr;
    std::vector<double> m_menuPrices;
};

} // namespace prg::documents
