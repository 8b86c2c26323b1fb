/*
 * Puts stock items onto the lines of the document a screen is editing: from a typed code, a
 * barcode scan, a search picker, an automatic code or a given code. It also adds the commands and
 * pop-up menu entries that act on the current line's item. Each fill goes through applyItemToLine
 * with pricing from m_setup and writes the line back to the screen. In barcode mode a filled line
 * gets quantity 1, and a typed or searched item opens a new line. The price menu keeps the current
 * item's prices in m_menuPrices between fillPrices, run when the menu opens, and setPrice, which
 * clears them after use.
 */
#include "documents/screens/DocumentItemEntry.h"

#include "documents/InvoiceSave.h"
#include "admin/screens/Open.h"
#include "foundation/DesktopOpener.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "stock/DocumentLineSink.h"
#include "stock/StockPicture.h"
#include "stock/screens/Open.h"
#include "ui/ModuleLauncher.h"
#include "ui/ScreenOpener.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTableView>

namespace prg::documents {

namespace {

// The line column holding the item code, read and written by most paths below.
const QString kCode = QStringLiteral("STOKKODU");

} // namespace

// The setup's screen and settings pointers are dereferenced here, so they must be non-null and
// must outlive this object.
DocumentItemEntry::DocumentItemEntry(Setup setup)
    : m_setup(std::move(setup))
    , m_screen(*m_setup.screen)
    , m_settings(*m_setup.settings)
{
}

DocumentItemEntry::~DocumentItemEntry() = default;

// Looks up a code typed into line `row` and fills the line, or offers a new card, or cancels the
// line.
void DocumentItemEntry::codeTyped(int row, const QString& code)
{
    // The barcode search column is used only in barcode mode; otherwise the column is empty.
    const QString column = m_settings.barcodeMode ? m_settings.barcodeSearchColumn : QString();
    const SignInContext& context = m_screen.context();
    std::optional<db::Row> item;
    // If the read fails, the line is left as typed.
    if (runReadCommand(m_screen.db(), m_screen.messages(),
                       [&](db::UnitOfWork& uow) { item = findItemByCode(uow, context.companyCode, code, column); })
        != CommandResult::Done)
        return;
    ui::LineGrid* grid = m_screen.lineGrid();
    if (!item) {
        // An unknown code: with parameter 30 a stock card is offered (the questions before the
        // card is written), otherwise the line is cancelled.
        QString name = grid->line(row).text(QStringLiteral("STOKADI")).trimmed();
        // Done only if every question passed; a Refusal at any step means no card is created.
        const bool offer = m_screen.runGuarded([&] {
            if (!m_settings.offerNewCardForUnknownCode)
                throw Refusal(linetexts::kUnknownCode);
            if (!m_screen.messages().ask(linetexts::kUnknownCodeQuestion))
                throw Refusal::silent();
            if (name.isEmpty()) {
                const std::optional<QString> typed =
                    m_screen.messages().prompt(QStringLiteral("Stok Adı Giriniz"), QStringLiteral("Prompt"), QStringLiteral("STOK ADI"));
                if (!typed || typed->trimmed().isEmpty())
                    throw Refusal::silent();
                name = typed->trimmed();
            }
        }) == CommandResult::Done;
        // The card is written in its own unit of work; if that fails, item stays empty and the
        // line is reverted below.
        if (offer)
            m_screen.runCommand([&](db::UnitOfWork& uow) { item = createItemForCode(uow, context, code, name); });
        if (!item) {
            // The row is checked against the line count before reverting, since the dialogs ran in
            // between.
            if (row < grid->lineCount())
                grid->revertLine(row);
            return;
        }
    }
    fill(row, *item, false);
    // Barcode mode: each scan is a line of its own, stored, and the next one opened.
    if (m_settings.barcodeMode)
        grid->appendNewLine();
}

// Fills the current line from a scanned barcode with quantity 1 and moves to the quantity cell.
void DocumentItemEntry::barcodeScanned(const QString& code)
{
    std::optional<db::Row> item;
    // An unknown barcode raises a Refusal inside the command, so item stays empty.
    m_screen.runCommand([&](db::UnitOfWork& uow) {
        item = findItemByBarcode(uow, m_screen.context().companyCode, code);
        if (!item)
            throw Refusal(linetexts::kUnknownBarcode);
    });
    ui::LineGrid* grid = m_screen.lineGrid();
    if (!item) {
        // Only a new current line is reverted; a stored line keeps its item.
        if (grid->currentRow() >= 0 && grid->isNew(grid->currentRow()))
            grid->revertLine(grid->currentRow());
        return;
    }
    if (!m_screen.ensureLineForPick())
        return;
    const int row = grid->currentRow();
    RowValues line = grid->line(row);
    // Barcode scans use pricing(false), while fill() and addItemLine use pricing(true).
    applyItemToLine(line, *item, m_setup.pricing(false));
    line.set(QStringLiteral("MIKTAR"), 1.0);
    grid->setLine(row, line);
    m_screen.barcodePanel()->hide();
    grid->moveTo(row, QStringLiteral("MIKTAR"), false);
    grid->view()->setFocus();
}

// Opens the item picker and returns the chosen STOK row, or nothing on cancel or a failed read.
std::optional<db::Row> DocumentItemEntry::pickItem(bool byName)
{
    // The cell editor is closed first, so its pending text does not compete with the pick.
    m_screen.closeCellEditor();
    stock::SearchItem o;
    o.byName = byName;
    o.document = m_setup.sink;
    o.searchColumn = m_settings.barcodeSearchColumn;
    // The picker is set to contains-matching only when waybillOnAccountChoice is "E".
    o.contains = m_settings.waybillOnAccountChoice == QLatin1String("E");
    if (!m_settings.priceFormat.isEmpty())
        o.priceFormat = m_settings.priceFormat;
    const QString key = ui::pick(m_screen.session(), &m_screen, o);
    // "-1" is the picker's answer for no choice.
    if (key == QLatin1String("-1"))
        return std::nullopt;
    std::optional<db::Row> item;
    runReadCommand(m_screen.db(), m_screen.messages(), [&](db::UnitOfWork& uow) {
        item = uow.first(QStringLiteral("select * from STOK where KAYIT_NO = ? and SIRKETKODU = ?"),
                         {key.toLongLong(), m_screen.context().companyCode});
    });
    return item;
}

// Picks an item by name or code and puts it on the current line.
void DocumentItemEntry::search(bool byName)
{
    if (!m_screen.isEditing() || m_screen.currentKey() <= 0)
        return;
    const std::optional<db::Row> item = pickItem(byName);
    ui::LineGrid* grid = m_screen.lineGrid();
    if (!item) {
        // A cancelled look-up cancels the line being entered.
        const int current = grid->currentRow();
        // Only a new line still without a code is reverted, so cancelling over a filled line keeps
        // it.
        if (current >= 0 && grid->isNew(current) && grid->line(current).text(kCode).trimmed().isEmpty())
            grid->revertLine(current);
        return;
    }
    if (!m_screen.ensureLineForPick())
        return;
    const int row = grid->currentRow();
    // fill() may refuse (an item without a barcode in barcode mode), which leaves the cursor where
    // it was.
    if (m_screen.runGuarded([&] { fill(row, *item, true); }) != CommandResult::Done)
        return;
    if (m_settings.barcodeMode)
        grid->appendNewLine();
    else
        grid->moveTo(row, QStringLiteral("MIKTAR"));
}

// Runs the detailed search, which fills lines itself; an unused new line is reverted.
void DocumentItemEntry::detailedSearch()
{
    if (!m_screen.isEditing() || m_screen.currentKey() <= 0)
        return;
    m_screen.closeCellEditor();
    // A line is made ready before the search, so `row` points at the line it may fill.
    if (!m_screen.ensureLineForPick())
        return;
    ui::LineGrid* grid = m_screen.lineGrid();
    const int row = grid->currentRow();
    // One detailed search per screen (the opener keeps it as the screen's child), so it shows its
    // last list again.
    const bool filled = ui::pick(m_screen.session(), &m_screen, stock::SearchItemInDetail{m_setup.sink});
    // Reverts only when nothing was filled, the row still exists, is new and has no code.
    if (!filled && row >= 0 && row < grid->lineCount() && grid->isNew(row) && grid->line(row).text(kCode).trimmed().isEmpty())
        grid->revertLine(row);
}

void DocumentItemEntry::addAutomaticItem(const QString& code)
{
    // Looked up as if typed into a new line: an unknown code as a typed one (parameter 30), the
    // item's panels shown; the line waits for its quantity, in barcode mode it is stored and the
    // next one opened.
    if (!m_screen.ensureLineForPick())
        return;
    ui::LineGrid* grid = m_screen.lineGrid();
    const int row = grid->currentRow();
    RowValues line = grid->line(row);
    // The code is written to the line first, so codeTyped sees it and a revert restores the line's
    // earlier state.
    line.set(kCode, code);
    grid->setLine(row, line);
    codeTyped(row, code);
    // After codeTyped the line may have been reverted, so the cursor moves to MIKTAR only if the
    // line still holds this code.
    if (!m_settings.barcodeMode && row < grid->lineCount() && grid->line(row).text(kCode).trimmed() == code.trimmed()) {
        grid->view()->setFocus();
        grid->moveTo(row, QStringLiteral("MIKTAR"));
    }
}

// Appends a ready line for `code` with quantity 1; an unknown code, or a failed read, refuses.
void DocumentItemEntry::addItemLine(const QString& code)
{
    std::optional<db::Row> item;
    runReadCommand(m_screen.db(), m_screen.messages(),
                   [&](db::UnitOfWork& uow) { item = findItemByCode(uow, m_screen.context().companyCode, code); });
    if (!item)
        throw Refusal(linetexts::kUnknownCode);
    RowValues line;
    applyItemToLine(line, *item, m_setup.pricing(true));
    line.set(QStringLiteral("MIKTAR"), 1.0);
    m_screen.addLine(line);
}

// Applies an item to line `row` and shows its status panels; fromSearch marks a picker result.
void DocumentItemEntry::fill(int row, const db::Row& item, bool fromSearch)
{
    // In barcode mode a searched item must carry BARKODKODU, since the line is counted as a scan.
    if (fromSearch && m_settings.barcodeMode && item.text(u"BARKODKODU").trimmed().isEmpty())
        throw Refusal(linetexts::kItemWithoutBarcode);
    ui::LineGrid* grid = m_screen.lineGrid();
    RowValues line = grid->line(row);
    applyItemToLine(line, item, m_setup.pricing(true));
    if (m_settings.barcodeMode)
        line.set(QStringLiteral("MIKTAR"), 1.0);
    grid->setLine(row, line);
    m_screen.showStatus(itemStatusPanels(item, fromSearch));
}

// The trimmed code of the current line, or an empty string when there is no current row.
QString DocumentItemEntry::currentItem() const
{
    const ui::LineGrid* grid = m_screen.lineGrid();
    const int row = grid->currentRow();
    return row >= 0 ? grid->line(row).text(kCode).trimmed() : QString();
}

// `which` 0 filters by item, 1 by account, 2 by both, matching the F7/F8/F9 order in
// addStockDetailCommands.
void DocumentItemEntry::openStockDetail(int which)
{
    const QString item = currentItem();
    const QString account = m_screen.headerValues().text(QStringLiteral("CARIKOD")).trimmed();
    stock::OpenStockDetail o;
    if (which == 0 || which == 2) {
        // A missing item just returns, whereas a missing account below is refused with a message.
        if (item.isEmpty())
            return;
        o.filter.item(item);
    }
    if (which == 1 || which == 2) {
        if (account.isEmpty())
            throw Refusal(savetexts::kAccountEmpty);
        o.filter.account(account);
    }
    o.document = m_setup.sink;
    o.account = account;
    ui::openWithoutRightsCheck(m_screen.session(), &m_screen, o);
    // The line count is refreshed once the detail screen returns.
    m_screen.refreshLineCount();
}

void DocumentItemEntry::reprice()
{
    // The price level comes from pricing(true); the current line is repriced through
    // editCurrentLine.
    const QString level = m_setup.pricing(true).priceLevel;
    m_screen.editCurrentLine([&](RowValues& line) {
        runReadCommand(m_screen.db(), m_screen.messages(),
                       [&](db::UnitOfWork& uow) { repriceLine(uow, m_screen.context().companyCode, line, level); });
    });
}

void DocumentItemEntry::addPricesMenu(QMenu* popup)
{
    // At the top of the pop-up menu, before the line entries.
    m_prices = new QMenu(QStringLiteral("Tüm Fiyatlar"), popup);
    // The prices submenu goes before the first existing action, and a separator is added only when
    // such an action exists.
    QAction* first = popup->actions().value(0);
    popup->insertMenu(first, m_prices);
    if (first)
        popup->insertSeparator(first);
    // For example, i = 2 gives "Satış Fıyatı 3" on Ctrl+3, and i = 7 gives "Alım Fiyatı 3" on
    // Shift+3.
    for (int i = 0; i < 10; ++i) {
        const bool sale = i < 5;
        QAction* a = m_prices->addAction(sale ? QStringLiteral("Satış Fıyatı %1 :").arg(i + 1) : QStringLiteral("Alım Fiyatı %1 :").arg(i - 4));
        a->setShortcut(sale ? QKeySequence(Qt::CTRL | (Qt::Key_1 + i)) : QKeySequence(Qt::SHIFT | (Qt::Key_1 + i - 5)));
        a->setShortcutContext(Qt::WindowShortcut);
        // Adding the actions to the screen keeps their shortcuts working while the menu is closed.
        m_screen.addAction(a);
        QObject::connect(a, &QAction::triggered, &m_screen, [this, i] { m_screen.runGuarded([this, i] { setPrice(i); }); });
    }
    // The prices are read each time the menu opens, for whichever line is current then.
    QObject::connect(m_prices, &QMenu::aboutToShow, &m_screen, [this] { m_screen.runGuarded([this] { fillPrices(); }); });
}

void DocumentItemEntry::fillPrices()
{
    // Cleared first, so a failed read or no current row leaves no stale prices.
    m_menuPrices.clear();
    ui::LineGrid* grid = m_screen.lineGrid();
    if (grid->currentRow() < 0)
        return;
    const QString code = grid->line(grid->currentRow()).text(kCode).trimmed();
    std::optional<std::vector<double>> prices;
    runReadCommand(m_screen.db(), m_screen.messages(),
                   [&](db::UnitOfWork& uow) { prices = itemPrices(uow, m_screen.context().companyCode, code); });
    if (!prices)
        return;
    m_menuPrices = *prices;
    const QList<QAction*> actions = m_prices->actions();
    for (int i = 0; i < 10 && i < actions.size(); ++i) {
        const QString price = formatNumber(m_menuPrices.at(static_cast<size_t>(i)), QStringLiteral("#,###.00"));
        actions[i]->setText(i < 5 ? QStringLiteral("Satış Fıyatı %1 :  %2  ").arg(i + 1).arg(price)
                                  : QStringLiteral("Alım Fıyatı  %1 :  %2  ").arg(i - 4).arg(price));
    }
}

// Sets the current line's TUTAR to price number `index` (0 to 4 sale, 5 to 9 purchase).
void DocumentItemEntry::setPrice(int index)
{
    if (!m_screen.isEditing() || m_screen.lineGrid()->currentRow() < 0)
        return;
    // A shortcut used without opening the menu finds no cached prices, so they are read now.
    if (m_menuPrices.empty())
        fillPrices();
    if (index >= static_cast<int>(m_menuPrices.size()))
        return;
    const double price = m_menuPrices.at(static_cast<size_t>(index));
    m_screen.editCurrentLine([price](RowValues& line) { line.set(QStringLiteral("TUTAR"), price); });
    // Clearing after use makes the next shortcut read the prices of whatever line is current then.
    m_menuPrices.clear();
}

// ---------------------------------------------------------------- the current line's item

void DocumentItemEntry::addSearchCommands(const QStringList& menu)
{
    // F10 searches by name, F11 by code and F12 runs the detailed search, each only while editing.
    m_screen.addCommand(QStringLiteral("Malzeme Adı Arama"), Qt::Key_F10).menu(menu).when(ui::CommandState::WhileEditing).run([this] {
        search(true);
    });
    m_screen.addCommand(QStringLiteral("Malzeme Kodu Arama"), Qt::Key_F11).menu(menu).when(ui::CommandState::WhileEditing).run([this] {
        search(false);
    });
    m_screen.addCommand(QStringLiteral("Malzeme Arama"), Qt::Key_F12).menu(menu).when(ui::CommandState::WhileEditing).run([this] {
        detailedSearch();
    });
}

void DocumentItemEntry::addStockDetailCommands(const QStringList& menu, const QString& itemAndAccountCaption)
{
    // The index of each entry is the `which` passed to openStockDetail; all three need special
    // right 1.
    const std::pair<QString, Qt::Key> details[] = {{QStringLiteral("Stok Hareketleri"), Qt::Key_F7},
                                                   {QStringLiteral("Carı Tüm Stok Hareketleri"), Qt::Key_F8},
                                                   {itemAndAccountCaption, Qt::Key_F9}};
    for (int i = 0; i < 3; ++i)
        m_screen.addCommand(details[i].first, details[i].second).menu(menu).guard(Action::Special1).run([this, i] { openStockDetail(i); });
}

void DocumentItemEntry::addItemCommands(const QStringList& menu, const QString& pricesCaption)
{
    // The prices screen needs special right 1; the picture and notes commands carry no guard here.
    ui::addOpeningCommand(m_screen, pricesCaption, QKeySequence(Qt::SHIFT | Qt::Key_F8), menu, stock::OpenItemPrices::module(), [this] {
        openPrices();
    }).guard(Action::Special1);
    m_screen.addCommand(QStringLiteral("Stok Resmini Göster"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)).menu(menu).run([this] {
        showPicture();
    });
    ui::addOpeningCommand(m_screen, QStringLiteral("Stok Acıklama-Notları"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), menu,
                          admin::OpenNotes::module(), [this] { openNotes(); });
}

void DocumentItemEntry::showPicture()
{
    const QString code = currentItem();
    if (code.isEmpty())
        return;
    const QString path = stock::stockPicturePath(m_screen.session().programFolder(), code);
    // A missing path or file and a failed open both end in a Refusal shown to the user.
    if (path.isEmpty() || !QFile::exists(path))
        throw Refusal(QStringLiteral("Bu Stok Kartının Resmi Yok."));
    if (!DesktopOpener::instance().open(path))
        throw Refusal(QStringLiteral("Dosya açılamadı: %1").arg(path));
}

void DocumentItemEntry::openPrices()
{
    if (const QString code = currentItem(); !code.isEmpty())
        ui::openScreen(m_screen.session(), &m_screen, stock::OpenItemPrices{code}, ui::EntryRight::Unchecked);
}

void DocumentItemEntry::openNotes()
{
    if (const QString code = currentItem(); !code.isEmpty())
        ui::openScreen(m_screen.session(), &m_screen, admin::OpenNotes{.kind = QStringLiteral("Stok"), .code = code},
                       ui::EntryRight::Unchecked);
}

void DocumentItemEntry::lineDueDate(const QDate& today)
{
    if (!m_screen.isEditing() || m_screen.lineGrid()->currentRow() < 0)
        return;
    // Asks for a number of days (default "0"); cancelling changes nothing, and setLineDueDays
    // turns the answer into the line's due date from `today`.
    const std::optional<QString> days =
        m_screen.messages().prompt(QStringLiteral("Vade Gün Sayısı "), QStringLiteral("Prompt"), QStringLiteral("0"));
    if (days)
        m_screen.editCurrentLine([&](RowValues& line) { setLineDueDays(line, *days, today); });
}

void DocumentItemEntry::addDueDateCommand(QMenu* popup, const QDate& today)
{
    QAction* due = popup->addAction(QStringLiteral("Vade Tarihi Oluştur"));
    due->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    due->setShortcutContext(Qt::WindowShortcut);
    m_screen.addAction(due);
    // `today` is captured when the command is added, so due dates count from that date, not from
    // when the command is triggered.
    QObject::connect(due, &QAction::triggered, &m_screen, [this, today] { m_screen.runGuarded([&] { lineDueDate(today); }); });
}

// Picks a stock movement and returns its STOKHAREKETKODU; a cancelled pick gives nothing.
std::optional<qint64> DocumentItemEntry::findByMovement(const QString& movementKind, const QString& otherKind)
{
    const std::optional<db::Row> movement = ui::pick(m_screen.session(), &m_screen, stock::FindDocumentByMovement{});
    if (!movement)
        return std::nullopt;
    // A movement of another kind is refused, with otherKind as the message.
    if (movement->text(u"ISLEMCINSI") != movementKind)
        throw Refusal(otherKind);
    return movement->text(u"STOKHAREKETKODU").toLongLong();
}

} // namespace prg::documents
