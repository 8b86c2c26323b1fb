/*
 * The invoice screen: a DocumentScreen for the invoice kind that adds account, waybill, bank,
 * print and line commands and answers the base screen's hooks for listing, starting, showing,
 * changing, saving, abandoning and storing lines. The constructor builds a DocumentScreenSink with
 * pricing callbacks and a DocumentItemEntry for item input, then the commands, the line popup and
 * the parameters, and opens on a key, on the last invoice, or locked until showEvent starts a new
 * one. Saving is split across askSave, writeSave and documentSaved, which pass work along through
 * m_saveState, m_answers and m_saved, so they must run in that order. Each use builds a fresh
 * InvoiceSave through saveRules(). The file also registers the openers for this screen and the
 * waybill screen.
 */
#include "documents/screens/Tfrm_fatura.h"

#include "accounts/AccountCard.h"
#include "accounts/screens/Open.h"
#include "admin/screens/Open.h"
#include "documents/CollectiveInvoice.h"
#include "documents/DocumentCalc.h"
#include "documents/InvoiceSms.h"
#include "documents/InvoiceTypes.h"
#include "documents/screens/DocumentCommands.h"
#include "documents/screens/DocumentPrintCommands.h"
#include "documents/screens/DocumentItemEntry.h"
#include "documents/screens/DocumentScreenSink.h"
#include "documents/screens/InvoiceKind.h"
#include "documents/screens/Tfrm_irsaliye.h"
#include "foundation/DesktopOpener.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "reporting/ChosenTemplate.h"
#include "stock/ItemLookup.h"
#include "stock/StockDetail.h"
#include "stock/StockPicture.h"
#include "stock/StockTotals.h"
#include "stock/screens/Open.h"
#include "treasury/screens/Open.h"
#include "ui/ModuleLauncher.h"
#include "ui/ScreenOpener.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace prg::documents {

using ui::LineColumn;

namespace {

// Mask for the stock balance shown in the status bar and for the day count under "Detaylar".
const QString kAmountMask = QStringLiteral("#,###.00");
// Asked by markPosted before anything is written; a "no" leaves the invoice untouched.
const QString kMarkPostedQuestion = QStringLiteral(
    "Bu Faturanın Durumu Stok ve Cari Hareketleri Yazılmadan ESKİ FATURA Olarak Değiştirilecek. Devam Etmek İstiyormusunuz ? ");
// The invoice's waybill is written again from the changed invoice when the change is saved.
const QString kWaybillRewritten = QStringLiteral(
    "ÖNEMLİ HATIRLATMA : Bu Faturanın Bir  İRSALİYESİ  VAR . Değişiklik Kaydedildiğinde İRSALİYE de Faturadan Yeniden Oluşturulur.");
// The waybill named beside "İrsaliye No" goes with the invoice's account.
const QString kWaybillOfOtherAccount =
    QStringLiteral("Seçilen İrsaliye Başka Bir Cariye Ait. Faturaya Yalnızca Faturanın Carisinin İrsaliyesi Yazılabilir.");

// Grid columns that invoice parameters hide together.
const QStringList kPurchaseColumns{QStringLiteral("ALISISKONTOOARANI"), QStringLiteral("ALISBIRIMFIYATI"),
                                   QStringLiteral("ALISDOVIZKURU"),     QStringLiteral("ALISTOPLAMTUTARI"),
                                   QStringLiteral("KARTUTARI"),         QStringLiteral("KARORANI")};
// Shown or hidden together by the sales-maturity parameter, which also governs the two "Detaylar"
// labels for the average due date and the day count.
const QStringList kSalesMaturityColumns{QStringLiteral("SATISVADEGUN"), QStringLiteral("VADETARIHI"), QStringLiteral("GUNVADEORANI"),
                                        QStringLiteral("VADEGUNFARKI"), QStringLiteral("VADELITUTAR")};
// Shown or hidden together by the purchase-maturity parameter, along with the matching "Detaylar"
// editor and label.
const QStringList kPurchaseMaturityColumns{QStringLiteral("ALISVADEGUN"), QStringLiteral("ALIMVADETARIHI")};
// applyParameters indexes this list from 0 to 3, so it must keep exactly four entries.
const QStringList kSpecialColumns{QStringLiteral("OZELCARPAN1"), QStringLiteral("OZELCARPAN2"), QStringLiteral("OZELCARPAN3"),
                                  QStringLiteral("OZELTOPLAM")};

// Returns the account's three due flags in the fixed order dueNote, dueCheque, dueReminder, which
// is the order showWarnings receives them in.
std::vector<bool> alertsOf(db::UnitOfWork& uow, const QString& company, const QString& account, const QDate& today)
{
    // A blank or whitespace-only account code reads nothing and yields an empty list.
    if (account.trimmed().isEmpty())
        return {};
    // Read in the caller's unit of work, for the day the screen was opened on rather than the
    // current clock.
    const accounts::AccountAlerts w = accounts::accountAlerts(uow, company, account, today);
    return {w.dueNote, w.dueCheque, w.dueReminder};
}

} // namespace

// ---------------------------------------------------------------- building

Tfrm_fatura::Tfrm_fatura(Session& session, QWidget* parent, const OpenInvoice& request)
    : DocumentScreen(session, invoiceScreenInfo(), invoiceKind(), parent)
    , m_today(QDate::currentDate())
{
    // The sink's callbacks read the members each time they are called, so later changes to
    // m_priceLevel or the rates apply without rebuilding the sink. The last callback puts the
    // remaining stock into status panel 0, formatted with the amount mask.
    setObjectName(QStringLiteral("Tfrm_fatura"));
    m_sink = std::make_unique<DocumentScreenSink>(
        *this, stock::DocumentLineSink::Kind::Invoice,
        DocumentScreenSink::Pricing{[this] { return priceColumnOf(m_priceLevel); }, [this] { return m_usdRate; },
                                    [this] { return m_euroRate; },
                                    [this](double remaining) {
                                        statusPanel(0)->setText(QStringLiteral("Stk.Bakiyesi: ") + formatNumber(remaining, kAmountMask));
                                    }});
    // A preset that names no account falls back to the caller's CARIKOD; a preset account that is
    // not blank wins over it.
    m_preset = request.preset;
    if (m_preset.account.trimmed().isEmpty())
        m_preset.account = request.account;
    m_viewer = request.viewer;
    // A viewer never starts a new invoice. Otherwise either a preset kind or an explicit startNew
    // does. showEvent later clears this flag once it has acted on it.
    m_startNew = !m_viewer && (m_preset.kind != PresetKind::None || request.startNew);
    // The settings are read once here; m_items keeps a pointer to this member, so it has to be
    // filled before m_items is built below.
    m_settings = invoiceSettingsMap().read(parameters());
    // Another user is entering a new invoice: this screen lists only what it starts itself.
    m_busy = context().newInvoiceBusy == QLatin1String("E");
    if (!m_busy)
        this->session().context().newInvoiceBusy = QStringLiteral("H");

    // The invoice's own pieces: the account and waybill look-ups, "Detaylar"'s maturity figures
    // and boxes.
    m_accountButton = headerForm()->addButtonBeside(QStringLiteral("CARIKOD"), QStringLiteral("..."));
    // Both look-up buttons start disabled or enabled through the stateChanged handler below, which
    // allows them only while editing.
    m_waybillButton = headerForm()->addButtonBeside(QStringLiteral("IRSALIYEO"), QStringLiteral("..."));
    connect(m_accountButton, &QPushButton::clicked, this, [this] { lookUpAccount(); });
    m_waybillButton->setObjectName(QStringLiteral("waybillSearch"));
    connect(m_waybillButton, &QPushButton::clicked, this, [this] { runGuarded([this] { lookUpWaybill(); }); });
    // The button stays in place when the waybill look-up screen is not available; it only gets the
    // not-ready tooltip, and stateChanged keeps it disabled.
    if (!ui::screenAvailable(SearchWaybills::module()))
        m_waybillButton->setToolTip(ui::kScreenNotReady);
    m_averageDue = addDetailsLabel(QStringLiteral("averageDue"));
    m_dueDays = addDetailsLabel(QStringLiteral("dueDays"));
    // The toggle is acted on only while editing; a change made while locked only flips the box,
    // which documentStarted then clears for a new invoice.
    m_vatOnGross = addDetailsCheck(QStringLiteral("%100 İsk Yapılınca Tutardan KDv Hesapla"), QStringLiteral("vatOnGross"));
    connect(m_vatOnGross, &QCheckBox::toggled, this, [this](bool on) {
        if (!isEditing())
            return;
        // The VAT then becomes the sum of the lines' VAT amounts, and the totals follow.
        if (on)
            setHeaderValue(QStringLiteral("KDVORANI"), 0.0);
        // Totals are recomputed both when the box is turned on and when it is turned off, so the
        // header always follows the box's current state.
        recomputeTotals();
    });
    m_manualDueDate = addDetailsCheck(QStringLiteral("Vade Tarihini Manuel Doldur"), QStringLiteral("manualDueDate"));
    m_postMovements = addDetailsCheck(QStringLiteral("Cari ve Stok Hareketi Olarak İşle"), QStringLiteral("postMovements"));
    // The box stays hidden, but applyParameters still sets its checked state from the parameters.
    m_postMovements->hide();
    // The date editor's focus-out and the grand total's double-click are caught in eventFilter;
    // formOf finds whichever form holds each column.
    for (const QString& column : {QStringLiteral("FATURATARIHI"), QStringLiteral("GENELTOPLAM")})
        if (ui::RecordForm* form = formOf(column))
            form->editor(column)->installEventFilter(this);

    // Built before buildCommands and buildLinePopup, which register m_items's commands and menus;
    // the pricing callback reads this screen's current price level, rates and account terms each
    // time it is called.
    m_items = std::make_unique<DocumentItemEntry>(
        DocumentItemEntry::Setup{this, &m_settings, [this](bool withDiscount) { return pricing(withDiscount); }, m_sink.get()});
    // The order matters: the popup looks up actions by the captions buildCommands gave them, and
    // applyParameters uses labels and boxes made above.
    buildCommands();
    buildLinePopup();
    applyParameters();
    resize(1280, 860);
    // When a preset kind is set, the invoice type editor stays disabled in every state. The price
    // level follows the shown invoice type while editing and falls back to the sales level when
    // locked.
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) {
        m_accountButton->setEnabled(editing);
        m_waybillButton->setEnabled(editing && ui::screenAvailable(SearchWaybills::module()));
        if (m_preset.kind != PresetKind::None)
            headerForm()->editor(QStringLiteral("FATURATURU"))->setEnabled(false);
        m_priceLevel = editing ? priceLevelForType(headerForm()->text(QStringLiteral("FATURATURU"))) : kSalesPriceLevel;
    });

    // There are four ways to open the screen: continue a new invoice made by another screen, show
    // a given key, show the last invoice, or stay locked for showEvent to start a new one.
    const qint64 key = request.key;
    m_opensOnKey = key > 0;
    // Continuing needs a key and a non-viewer opening; if taking the entry over fails, the invoice
    // is only shown, read-only.
    if (m_opensOnKey && request.continueNew && !m_viewer) {
        // A new invoice another screen made for this one: entered here from now on.
        if (runGuarded([&] { continueDocument(key); }) != CommandResult::Done)
            showDocument(key);
        relist();
    } else if (m_opensOnKey) {
        showDocument(key);
        relist();
    } else if (!m_startNew) {
        // Used only when there is no key and no new invoice to start.
        showLastDocument();
    } else {
        // A screen opened to start a new invoice waits locked; showEvent starts the invoice once
        // the window is up.
        lockScreen();
    }
}

Tfrm_fatura::~Tfrm_fatura() = default;

// Registers every menu command, shortcut and row button. Several captions here ("Kdv Düş", "Tutarı
// Miktara Böl-Birim Fiyat Bul", "Acıklama-Notlar", and others) are looked up again by
// buildLinePopup, so renaming one also drops it from the popup.
void Tfrm_fatura::buildCommands()
{
    const QStringList search{QStringLiteral("Ara")};
    const QStringList stockMenu{QStringLiteral("Stok")};
    const QStringList operations{QStringLiteral("İşlemler")};
    const QStringList printing{QStringLiteral("Yazdır")};

    // Available while locked. A cancelled look-up leaves the current invoice shown.
    ui::addOpeningCommand(
        *this, QStringLiteral("Fatura Arama"), QKeySequence(Qt::CTRL | Qt::Key_F), search, SearchInvoices::module(), [this] {
        // The chosen invoice becomes the screen's current one.
        const ui::LookupChoice c = ui::chooseWithLookup(session(), this, SearchInvoices{m_settings.documentSearchField});
        if (c.chosen())
            showDocument(c.result.toLongLong());
    }).button(QStringLiteral("Fatura Ara")).when(ui::CommandState::WhileLocked);
    m_items->addSearchCommands(search);
    // A cancelled pick keeps the bank that was chosen before; changeStarted and documentStarted
    // clear it.
    addCommand(QStringLiteral("Banka Arama")).menu(search).run([this] {
        if (std::optional<BankAccount> b = pickBank())
            m_bank = b;
    });
    // Offered only while locked, because it replaces the shown invoice.
    addCommand(QStringLiteral("Stok Hakeketinden Fatura Bulma")).menu(search).when(ui::CommandState::WhileLocked).run([this] {
        findFromStockMovement();
    });

    m_items->addStockDetailCommands(stockMenu, QStringLiteral("Stok Cari Hareketleri"));
    m_items->addItemCommands(stockMenu, QStringLiteral("Stok Kartının Tüm Fiyatları"));

    // Lifts both list limits: m_showAll drops the VAT-only filter in documentList, and m_busy is
    // cleared so the busy-mode filter stops applying.
    addCommand(QStringLiteral("Tüm Faturaları Göster"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F))
        .menu(operations)
        .guard(Action::Special2)
        .when(ui::CommandState::WhileLocked)
        .run([this] {
            m_showAll = true;
            m_busy = false;
            relist();
        });
    // The code it sets stays in force until done() clears it once the window is gone; saveState
    // passes it to the save rules.
    addCommand(QStringLiteral("Yönetici Kodu")).menu(operations).guard({Action::Delete, Action::Special2}).run([this] { askManagerCode(); });
    addCommand(QStringLiteral("Faturayı İptal Et")).menu(operations).guard(Action::Special2).run([this] { cancelInvoice(); });
    // Guarded by both Save and Special2 rights.
    addCommand(QStringLiteral("Faturayı Eski Fatura Olarak Kaydet")).menu(operations).guard({Action::Save, Action::Special2}).run([this] {
        markPosted();
    });
    // Throws a Refusal unless a new invoice is being entered; see collectWaybillsHere.
    ui::addOpeningCommand(*this, QStringLiteral("Çoklu İrsaliye Faturalaştırma"), {}, operations, OpenWaybillsToInvoice::module(), [this] {
        collectWaybillsHere();
    }).guard(Action::Special2);
    // Both line edits work on the current grid line only and are offered only while editing.
    addCommand(QStringLiteral("Kdv Düş"), QKeySequence(Qt::CTRL | Qt::Key_Q)).menu(operations).when(ui::CommandState::WhileEditing).run([this] {
        editCurrentLine([](RowValues& line) { removeVatFromPrice(line); });
    });
    addCommand(QStringLiteral("Tutarı Miktara Böl-Birim Fiyat Bul"), QKeySequence(Qt::CTRL | Qt::Key_F2))
        .menu(operations)
        .when(ui::CommandState::WhileEditing)
        .run([this] { editCurrentLine([](RowValues& line) { divideAmountByQuantity(line); }); });
    // Re-prices through m_items, using the pricing callback's current price level and rates.
    addCommand(QStringLiteral("Fiyatlandır"), Qt::Key_F6).menu(operations).when(ui::CommandState::WhileEditing).run([this] {
        m_items->reprice();
    });
    addCommand(QStringLiteral("Markaya Göre Toplu İskonto Değiştirme"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I))
        .menu(operations)
        .when(ui::CommandState::WhileEditing)
        .run([this] { groupDiscount(); });
    // The transfer opens only once the header has both an invoice number and an account; otherwise
    // nothing happens and no message is shown.
    ui::addOpeningCommand(
        *this, QStringLiteral("Aktarma"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), operations, OpenDocumentTransfer::module(), [this] {
        const RowValues h = headerValues();
        if (!isBlank(h, QStringLiteral("FATURANO")) && !isBlank(h, QStringLiteral("CARIKOD")))
            ui::openScreen(session(), this, OpenDocumentTransfer{QStringLiteral("Fatura"), currentKey()}, ui::EntryRight::Unchecked);
    }).guard(Action::Special2);
    // Notes are tied to a stored invoice, so a screen with no key does nothing.
    ui::addOpeningCommand(
        *this, QStringLiteral("Acıklama-Notlar"), QKeySequence(Qt::CTRL | Qt::Key_N), operations, admin::OpenNotes::module(), [this] {
        if (currentKey() > 0)
            ui::openScreen(session(), this, admin::OpenNotes{.key = currentKey(), .kind = QStringLiteral("Fatura")}, ui::EntryRight::Unchecked);
    });
    // Switches to the first tab first, because the grid and header editors sit on it and could not
    // take focus otherwise.
    addCommand(QStringLiteral("Fatura Hareket Tablosuna Git"), QKeySequence(Qt::CTRL | Qt::Key_G)).menu(operations).run([this] {
        tabs()->setCurrentIndex(0);
        lineGrid()->view()->setFocus();
    });
    addCommand(QStringLiteral("Fatura Bilgileri Bölümüne Git"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H)).menu(operations).run([this] {
        tabs()->setCurrentIndex(0);
        headerForm()->editor(QStringLiteral("FATURATURU"))->setFocus();
    });
    addPickListEditCommands(operations);

    // The printouts on their templates, while the invoice is locked; the rights are checked
    // by printDocument, after the invoice.
    const auto print = [this](InvoicePrintCommand command) {
        if (!isEditing())
            printDocument(this, session(), flags(), messages(), DocumentPrintKind::invoice(), currentKey(),
                          invoicePrintRequest(command, m_settings));
    };
    // Four printouts on different templates; only the default one has a shortcut.
    for (const auto& [caption, key, command] :
         {std::tuple{QStringLiteral("Dizayn 1  A5"), QKeySequence(), InvoicePrintCommand::DesignA5},
          std::tuple{QStringLiteral("Dizayn 2  A4"), QKeySequence(), InvoicePrintCommand::DesignA4},
          std::tuple{QStringLiteral("2.Fatura Dizaynı"), QKeySequence(), InvoicePrintCommand::SecondDesign},
          std::tuple{QStringLiteral("Fatura Bas"), QKeySequence(Qt::CTRL | Qt::Key_P), InvoicePrintCommand::Default}}) {
        addCommand(caption, key).menu(printing).when(ui::CommandState::WhileLocked).run([print, command] { print(command); });
    }
    // Exports the grid as it is shown, so columns hidden by the parameters stay out.
    addCommand(QStringLiteral("Excel e Aktar"), QKeySequence(Qt::CTRL | Qt::Key_E)).menu(printing).guard(Action::Special2).run([this] {
        lineGrid()->exportToSpreadsheet();
    });
    // Two captions with two shortcuts lead to the same report chooser, each under the Report
    // right.
    for (const auto& [caption, key] : {std::pair{QStringLiteral("Raporlama"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)},
                                       std::pair{QStringLiteral("Rapor"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)}})
        addCommand(caption, key).menu(printing).guard(Action::Report).run([this] { chooseInvoiceReport(*this); });
    // Opened without an account range or order, with the entry right checked.
    ui::addOpeningCommand(*this, QStringLiteral("Fatura Raporları"), {}, printing, OpenInvoiceList::module(), [this] {
        ui::openScreen(session(), this, OpenInvoiceList{}, ui::EntryRight::Checked);
    });
    ui::addOpeningCommand(
        *this, QStringLiteral("Fatura Hareket Raporları"), QKeySequence(Qt::SHIFT | Qt::Key_F1), printing, OpenInvoiceLineReport::module(),
          [this] { ui::openScreen(session(), this, OpenInvoiceLineReport{}, ui::EntryRight::Checked); });

    // The buttons after the navigation row.
    addRowButton(QStringLiteral("Faturayı Yazdır"), QStringLiteral("printButton"), [print] { print(InvoicePrintCommand::Default); });
    // Opens on the item of the current line, whatever m_items reports.
    addRowButton(QStringLiteral("Stok Kartları - Yeni Stok Kart Açma - Düzeltme"), QStringLiteral("stockCards"), [this] {
        ui::openScreen(session(), this, stock::OpenStockCard{currentItem()}, ui::EntryRight::Checked);
    });
    // Opens on the header's account code, trimmed, or on an empty code when there is none.
    addRowButton(QStringLiteral("Cari Kartlar"), QStringLiteral("accountCards"), [this] {
        ui::openScreen(session(), this, accounts::OpenAccountCard{headerForm()->text(QStringLiteral("CARIKOD")).trimmed()},
                       ui::EntryRight::Checked);
    });
    // Both account buttons need the Special1 right and an account; they differ only in which
    // screen they open.
    addRowButton(QStringLiteral("Cari Hareket"), QStringLiteral("accountSummary"), [this] { openAccountSummary(); });
    addRowButton(QStringLiteral("Carı Hareketler"), QStringLiteral("accountMovements"), [this] { openAccountMovements(); });
}

// Builds the grid's right-click menu: the price menu from m_items, line merging, the due date
// command, and existing actions found by caption. Captions with no matching action are skipped
// without any message.
void Tfrm_fatura::buildLinePopup()
{
    QMenu* popup = linePopup();
    m_items->addPricesMenu(popup);
    popup->addSeparator();
    // Runs guarded, so a refusal during the merge is shown rather than thrown out of the menu.
    QAction* merge = popup->addAction(QStringLiteral("Aynı StokKodlu Ürünlerin Miktarını Topla"));
    connect(merge, &QAction::triggered, this, [this] { runGuarded([this] { mergeLines(); }); });
    // Given the screen's opening day, not the current clock.
    m_items->addDueDateCommand(popup, m_today);
    popup->addSeparator();
    for (const QString& caption : {QStringLiteral("Malzeme Adı Arama"), QStringLiteral("Malzeme Kodu Arama"), QStringLiteral("Malzeme Arama"),
                                   QStringLiteral("Stok Hareketleri"), QStringLiteral("Carı Tüm Stok Hareketleri"),
                                   QStringLiteral("Stok Cari Hareketleri"), QStringLiteral("Kdv Düş"),
                                   QStringLiteral("Tutarı Miktara Böl-Birim Fiyat Bul"), QStringLiteral("Stok Resmini Göster"),
                                   QStringLiteral("Stok Acıklama-Notları"), QStringLiteral("Acıklama-Notlar")})
        if (QAction* a = action(caption))
            popup->addAction(a);
}

// Applies the display parameters to the grid and the "Detaylar" form. The order counts: each later
// show() call overrides the earlier hidden-columns list, so a column listed there, such as
// KARTUTARI, is shown again when showPurchaseAndProfit is on.
void Tfrm_fatura::applyParameters()
{
    const DocumentSettings& p = m_settings;
    ui::LineGrid* grid = lineGrid();
    // An empty price format leaves the grid's own formats on the three price columns.
    if (!p.priceFormat.isEmpty())
        for (const QString& c : {QStringLiteral("TUTAR"), QStringLiteral("BIRIMFIYATI"), QStringLiteral("ALISBIRIMFIYATI")})
            grid->setColumnFormat(c, p.priceFormat);
    for (const QString& c : p.hiddenLineColumns)
        grid->setColumnVisible(c, false);
    // Sets every listed column to the same visibility, shown or hidden.
    const auto show = [&](bool shown, const QStringList& columns) {
        for (const QString& c : columns)
            grid->setColumnVisible(c, shown);
    };
    show(p.showPurchaseAndProfit, kPurchaseColumns);
    show(p.showSalesMaturity, kSalesMaturityColumns);
    m_averageDue->setVisible(p.showSalesMaturity);
    m_dueDays->setVisible(p.showSalesMaturity);
    // The cost and profit totals are hidden with their labels, so no captions are left standing
    // alone.
    for (const QString& c : {QStringLiteral("ALISTOPLAMTUTARI"), QStringLiteral("KARTUTARI"), QStringLiteral("KARORANI")}) {
        detailsForm()->editor(c)->setVisible(p.showCostAndProfitTotals);
        detailsForm()->label(c)->setVisible(p.showCostAndProfitTotals);
    }
    if (!p.specialFieldCaption.isEmpty())
        grid->setColumnCaption(QStringLiteral("OZELALAN"), p.specialFieldCaption);
    show(p.showSpecialField, {QStringLiteral("OZELALAN")});
    show(p.showPurchaseMaturity, kPurchaseMaturityColumns);
    detailsForm()->editor(QStringLiteral("ALIMVADETARIHI"))->setVisible(p.showPurchaseMaturity);
    detailsForm()->label(QStringLiteral("ALIMVADETARIHI"))->setVisible(p.showPurchaseMaturity);
    show(p.showLedgerCode, {QStringLiteral("MUHASEBEKODU")});
    // All four special columns follow a single switch. Captions are replaced only for entries that
    // exist and are not empty, so a list of two captions renames columns 1 and 2 and keeps the
    // default names of 3 and 4.
    for (int i = 0; i < 4; ++i) {
        grid->setColumnVisible(kSpecialColumns.at(i), p.showSpecialMultipliers);
        if (i < p.specialMultiplierCaptions.size() && !p.specialMultiplierCaptions.at(i).isEmpty())
            grid->setColumnCaption(kSpecialColumns.at(i), p.specialMultiplierCaptions.at(i));
    }
    grid->setColumnVisible(QStringLiteral("DEPOKODU"), p.showWarehouse);
    m_postMovements->setChecked(p.postMovements);
    // A screen opened for a preset kind is never maximized; showEvent centers it instead.
    if (p.maximized && m_preset.kind == PresetKind::None)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// ---------------------------------------------------------------- the document kind's hooks

ListQuery Tfrm_fatura::documentList() const
{
    // Builds the list query from the company, the VAT filter, the busy mode and this screen's own
    // keys; the list is keyed by KAYITNO.
    InvoiceListFilter f;
    f.company = context().companyCode;
    // The VAT-only limit from the settings applies until "Tüm Faturaları Göster" sets m_showAll.
    f.onlyWithVat = !m_showAll && m_settings.listOnlyWithVat;
    f.busyMode = m_busy;
    f.ownKeys = ownKeys();
    const auto [sql, params] = invoiceListQuery(f);
    return {sql, params, QStringLiteral("KAYITNO")};
}

// A viewer opening refuses a new invoice before anything is written.
void Tfrm_fatura::checkNew()
{
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
}

// Besides the header, this takes the price level and the manual due-date choice that starting the
// invoice settled on.
RowValues Tfrm_fatura::startDocument(db::UnitOfWork& uow, qint64 key)
{
    const NewInvoice started = startNewInvoice(uow, context(), m_settings, m_preset, m_today, key);
    m_priceLevel = started.priceLevel;
    m_manualDueDate->setChecked(started.manualDueDate);
    return started.header;
}

// Resets this screen's per-invoice state for a fresh invoice, then fills the account either from
// the preset or through the account picker.
void Tfrm_fatura::documentStarted()
{
    // Recomputed from the type the header now shows, which may differ from the level startDocument
    // returned.
    m_priceLevel = priceLevelForType(headerForm()->text(QStringLiteral("FATURATURU")));
    m_vatOnGross->setChecked(false);
    m_bank.reset();
    showStatus({});
    headerForm()->editor(QStringLiteral("FATURANO"))->setFocus();
    if (m_preset.hasAccount()) {
        // A preset account is applied directly, without the picker, and its balance and warnings
        // are shown.
        runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) {
            m_account = AccountTerms::forAccount(uow, context().companyCode, m_preset.account, m_settings);
            accountChanged(uow);
        });
    } else {
        // m_starting tells lookUpAccount that this is the first account of a fresh invoice; it is
        // cleared straight after, so later picks are treated as changes.
        m_starting = true;
        lookUpAccount();
        m_starting = false;
    }
    // The stock card's item becomes the first line.
    if (!m_preset.itemCode.trimmed().isEmpty())
        runGuarded([&] { m_items->addItemLine(m_preset.itemCode.trimmed()); });
    // In barcode mode an empty line is ready for the first scan.
    if (m_settings.barcodeMode)
        lineGrid()->appendNewLine();
}

// Reloads the account terms for each shown invoice, so pricing and later line defaults follow that
// invoice's account.
void Tfrm_fatura::readShown(db::UnitOfWork& uow, const RowValues& header)
{
    const QString account = header.text(QStringLiteral("CARIKOD"));
    m_account = AccountTerms::forAccount(uow, context().companyCode, account, m_settings);
    // The per-account warnings follow the invoice on the screen.
    if (warningsWanted())
        showWarnings(alertsOf(uow, context().companyCode, account, m_today));
}

// The due figures are refreshed every time an invoice is shown.
void Tfrm_fatura::documentShown(const RowValues& header) { showDueFigures(header); }

// The viewer check runs first, so a viewer opening never reaches the change rules. The waybill
// flags taken from beginChange are used later by changeStarted.
void Tfrm_fatura::checkChange(db::UnitOfWork& uow)
{
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    const ChangeStart start = saveRules().beginChange(uow, currentKey());
    m_rewriteWaybill = start.rewriteWaybill;
    m_waybillExists = start.waybillExists;
}

// Clears the bank and the replaced-item set at the start of each change, so nothing carries over
// from an earlier change.
void Tfrm_fatura::changeStarted()
{
    m_bank.reset();
    m_replacedItems.clear();
    if (m_rewriteWaybill) {
        // The reminder appears only when a waybill already exists, but IRSALIYEOLUSTUR is set to
        // "E" whenever the rules ask for a rewrite.
        if (m_waybillExists)
            messages().inform(kWaybillRewritten);
        setHeaderValue(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
    }
    // Between the two presses the status bar shows the account's balance.
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { accountChanged(uow); });
    // Focus goes to the invoice type, the first field of a change.
    headerForm()->editor(QStringLiteral("FATURATURU"))->setFocus();
}

// Collects everything the save rules need from the screen: the editing state, the manager code,
// the two boxes, the bank, the last balance shown and the draft lines.
SaveState Tfrm_fatura::saveState(const ui::DocumentSave& save) const
{
    SaveState state;
    state.finishingChange = save.finishingChange;
    state.editing = isEditing();
    state.managerCodeGiven = m_managerCode;
    state.manualDueDate = m_manualDueDate->isChecked();
    state.vatOnGross = m_vatOnGross->isChecked();
    state.bank = m_bank;
    state.balance = m_balance;
    state.lines = save.draftLines;
    return state;
}

// Each call builds a new InvoiceSave on the current settings, flags and messages, so nothing is
// kept between calls.
InvoiceSave Tfrm_fatura::saveRules() const { return InvoiceSave(db(), context(), m_settings, flags(), messages(), m_today); }

// Returns false when the user declines one of the save questions, which leaves m_answers empty.
bool Tfrm_fatura::askSave(const ui::DocumentSave& save)
{
    m_saveState = saveState(save);
    m_answers.reset();
    try {
        // The rules may pick a bank through the callback and store it in m_saveState.bank; that
        // bank is copied back to m_bank on both the thrown and the normal path.
        m_answers = saveRules().ask(headerValues(), m_saveState, [this] { return pickBank(); });
    } catch (const MissingField& missing) {
        m_bank = m_saveState.bank;
        if (ui::RecordForm* form = formOf(missing.column()))
            form->editor(missing.column())->setFocus();
        throw;
    }
    m_bank = m_saveState.bank;
    return m_answers.has_value();
}

// Needs the answers askSave stored; it dereferences m_answers without checking.
void Tfrm_fatura::writeSave(db::UnitOfWork& uow, const ui::DocumentSave& save)
{
    // The post works on a copy, and m_saveState takes the copy only if posting and the serial
    // removal both succeed, so a failed write that is run again starts from the same state.
    SaveState attempt = m_saveState;
    m_saved = saveRules().post(uow, headerValues(), attempt, *m_answers);
    // A change's re-picked items lose their serial numbers on the invoice, unless a line still
    // holds them.
    if (save.draftLines)
        for (const QString& item : m_replacedItems)
            if (std::none_of(save.draftLines->begin(), save.draftLines->end(),
                             [&](const RowValues& l) { return l.text(QStringLiteral("STOKKODU")).trimmed() == item; }))
                stock::removeReplacedItemSerials(uow, context().companyCode, currentKey(),
                                                 m_saved->header.text(QStringLiteral("FATURATURU")), item);
    m_saveState = attempt;
}

// Needs the result that writeSave stored. The save has committed by now, so its warnings, the new
// balance and the SMS all reflect stored data.
void Tfrm_fatura::documentSaved(const ui::DocumentSave& save)
{
    m_bank = m_saveState.bank;
    m_replacedItems.clear();
    for (const QString& w : m_saved->warnings)
        messages().warn(w);
    showBalance(m_saveState.balance);
    // The customer's SMS, now that the save has committed.
    if (m_saved->smsNumber)
        sendInvoiceSms(session().programFolder(), m_saved->header, *m_saved->smsNumber, messages());
    // Barcode mode: the next customer's invoice starts at once (not when the screen is closing).
    if (m_settings.barcodeMode && !save.closing)
        runGuarded([this] { startNewDocument(); });
}

void Tfrm_fatura::abandonDocument(db::UnitOfWork& uow, qint64 key) { saveRules().abandon(uow, key); }

// Returning true lets the base screen go on after abandoning; for a preset kind the dialog is
// rejected and false is returned.
bool Tfrm_fatura::documentAbandoned()
{
    // Opened for a preset kind of invoice: abandoning it ends the screen.
    if (m_preset.kind == PresetKind::None)
        return true;
    done(QDialog::Rejected);
    return false;
}

void Tfrm_fatura::writeHeaderChanges(db::UnitOfWork& uow, const RowValues& changed)
{
    // Header edits are stored with the opening day.
    storeHeaderChanges(uow, context(), changed, m_today);
}

// Checks the line limit for the current invoice type against the lines already there, before any
// new line's values are built.
RowValues Tfrm_fatura::newLineValues()
{
    checkLineLimit(m_settings, headerForm()->text(QStringLiteral("FATURATURU")), int(documentLines().size()));
    return documents::newLineValues(headerValues(), m_account, m_settings, context(), m_today);
}

// Stores or drafts one line. For a line that is already stored, the item it held before is read
// first, so the save can drop that item's serials later.
ui::StoredDocumentLine Tfrm_fatura::storeLine(db::UnitOfWork& uow, const ui::DocumentLine& request)
{
    // The item the stored line held before it was picked again.
    QString replaced;
    // Only a stored line has a positive KAYITNO; a new line reads nothing, and replaced stays
    // empty.
    if (const qint64 lineKey = request.line.value(QStringLiteral("KAYITNO")).toLongLong(); lineKey > 0)
        replaced = db::variantText(uow.scalar(QStringLiteral("select STOKKODU from FATURAHAREKETI where KAYITNO = ? and SIRKETKODU = ?"),
                                              {lineKey, context().companyCode}));
    const bool vatOnGross = m_vatOnGross->isChecked();
    const StoredLine s = request.draft
        ? draftLine(uow, context(), request.header, request.line, m_settings, m_today, vatOnGross, request.others)
        : documents::storeLine(uow, context(), request.header, request.line, m_settings, replaced, m_today, vatOnGross, request.others);
    // Only draft lines whose item changed are recorded; stored lines pass the replaced item
    // straight to storeLine instead.
    if (request.draft && !replaced.trimmed().isEmpty() && replaced != request.line.text(QStringLiteral("STOKKODU")))
        m_replacedItems.insert(replaced.trimmed());
    return {s.line, s.totals.header, s.warnings};
}

void Tfrm_fatura::computeTotals(RowValues& header, const std::vector<RowValues>& lines) const { computeHeader(header, lines); }

RowValues Tfrm_fatura::removeLines(db::UnitOfWork& uow, const QList<qint64>& lineKeys)
{
    return documents::deleteLines(uow, context().companyCode, currentKey(), lineKeys).header;
}

void Tfrm_fatura::codeTyped(int row, const QString& code) { m_items->codeTyped(row, code); }

void Tfrm_fatura::searchItem() { m_items->search(true); }

void Tfrm_fatura::barcodeScanned(const QString& code) { m_items->barcodeScanned(code); }

// A new line can open both the name search and the barcode panel, in that order.
void Tfrm_fatura::lineStarted(int row)
{
    Q_UNUSED(row);
    // Parameter 1 opens the name search for every new line, in barcode mode too; the barcode
    // panel comes after it, its field empty and focused for the next scan.
    if (m_settings.nameSearchOnNewLine)
        m_items->search(true);
    if (m_settings.barcodeMode)
        showBarcodePanel();
}

// A change of invoice type only moves the price level. Only the user's own "E" in IRSALIYEOLUSTUR
// runs the waybill checks, since lookUpAccount sets header values without coming through here.
void Tfrm_fatura::headerEdited(const QString& column)
{
    if (column == QLatin1String("FATURATURU")) {
        m_priceLevel = priceLevelForType(headerForm()->text(QStringLiteral("FATURATURU")));
        return;
    }
    if (column != QLatin1String("IRSALIYEOLUSTUR") || headerForm()->text(QStringLiteral("IRSALIYEOLUSTUR")) != QLatin1String("E"))
        return;
    // The user's own choice of "E": a waybill number and date, and no second waybill.
    runCommand([&](db::UnitOfWork& uow) {
        try {
            // A refusal reverts the field to "H", stores the header, and passes the refusal on, so
            // runCommand shows it.
            checkWaybillChoice(uow, context().companyCode, headerValues());
        } catch (const Refusal&) {
            // The choice goes back to "H", stored with a new invoice's header, and the refusal is shown.
            setHeaderValue(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
            storeHeaderIfChanged(uow);
            throw;
        }
    });
}

// True only for a plain opening. Because showEvent clears m_startNew, a screen opened to start a
// new invoice returns true after its first show unless it was opened as a viewer or on a key.
bool Tfrm_fatura::offersLeftBehind() const { return !m_viewer && !m_startNew && !m_opensOnKey; }

// ---------------------------------------------------------------- the account

void Tfrm_fatura::showBalance(const ScreenBalance& balance)
{
    // The balance is kept because saveState passes it to the save rules and documentSaved shows it
    // again.
    m_balance = balance;
    showStatus(balance.panels());
}

// The balance is in the header's currency. Warnings are shown only when warningsWanted() allows
// them.
void Tfrm_fatura::accountChanged(db::UnitOfWork& uow)
{
    const RowValues h = headerValues();
    showBalance(invoiceAccountBalance(uow, context().companyCode, h.text(QStringLiteral("CARIKOD")),
                                      h.text(QStringLiteral("DOVIZPARABIRIMI"))));
    if (warningsWanted())
        showWarnings(alertsOf(uow, context().companyCode, h.text(QStringLiteral("CARIKOD")), m_today));
}

// Does nothing while locked or before the invoice has a key, so the picker never opens for an
// unsaved screen.
void Tfrm_fatura::lookUpAccount()
{
    if (!isEditing() || currentKey() <= 0)
        return;
    accounts::PickAccount search{QStringLiteral("Fatura İçin Müşteri-Firma Seciniz"), {}};
    // The special-code-3 filter narrows the picker only for new invoices.
    if (isNewDocument())
        search.preset.specialCode3 = m_settings.accountSearchFilter;
    const std::optional<accounts::AccountChoice> choice = ui::pick(session(), this, search);
    if (!choice)
        return;
    QString autoItem;
    runCommand([&](db::UnitOfWork& uow) {
        // The terms come from the chosen card rather than a new read, and they replace m_account
        // before the header is changed.
        m_account = AccountTerms::fromCard(choice->card, m_settings);
        RowValues h = headerValues();
        // The first-start flag is true only during documentStarted's own pick of a new invoice.
        const AccountApplied applied =
            applyAccountToHeader(h, m_account, m_starting && isNewDocument(), m_preset.kind, m_settings, m_priceLevel, m_today);
        // Values the program sets: none of the checks meant for the user's own choice runs.
        for (const auto& [column, value] : h.items())
            if (ui::RecordForm* form = formOf(column); form && form->value(column) != value)
                setHeaderValue(column, value);
        m_priceLevel = applied.priceLevel;
        // The header is stored before the balance is read, so the balance uses the new account.
        storeHeaderIfChanged(uow);
        accountChanged(uow);
        autoItem = m_account.autoItem.trimmed();
    });
    // Focus goes to the grid in barcode mode and to the invoice type otherwise, before any
    // automatic item line is added.
    if (m_settings.barcodeMode)
        lineGrid()->view()->setFocus();
    else
        headerForm()->editor(QStringLiteral("FATURATURU"))->setFocus();
    // The account's automatic item becomes a line of its own.
    if (!autoItem.isEmpty())
        runGuarded([&] { m_items->addAutomaticItem(autoItem); });
}

// Runs after the date editor loses focus, and only for a new invoice. It stores the header first
// so the duplicate check sees the new date. The notice appears only when the command succeeded.
void Tfrm_fatura::invoiceDateLeft()
{
    if (!isEditing() || !isNewDocument())
        return;
    bool before = false;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        before = enteredBefore(uow, context().companyCode, headerValues());
    });
    if (r == CommandResult::Done && before)
        messages().inform(invoicetexts::kEnteredBefore);
}

// For example, an invoice posted on one day and due 30 days later shows its due date and a day
// count of 30; a due date before the posting day gives a negative count. A new invoice or a
// missing date leaves both figures blank after their captions.
void Tfrm_fatura::showDueFigures(const RowValues& header)
{
    // The posting's figures: its average due date, and its days counted from the day it was
    // posted (the header's last change).
    const QDate due = dayOf(header, QStringLiteral("VADETARIHI"));
    const QDate posted = dayOf(header, QStringLiteral("DEGISTIRMETARIHI"));
    const bool shown = header.text(QStringLiteral("FATURADURUMU")) != kNewInvoice && due.isValid() && posted.isValid();
    m_averageDue->setText(QStringLiteral("Ortalama Vade: ") + (shown ? formatDate(due) : QString()));
    m_dueDays->setText(QStringLiteral("Gün Sayısı: ") + (shown ? formatNumber(double(posted.daysTo(due)), kAmountMask) : QString()));
}

void Tfrm_fatura::targetTotal() { askTargetTotal(*this); }

// Does nothing while locked, before a key exists, or when the look-up returns no row.
void Tfrm_fatura::lookUpWaybill()
{
    if (!isEditing() || currentKey() <= 0)
        return;
    const ui::LookupChoice c = ui::chooseWithLookup(session(), this, SearchWaybills{});
    if (!c.chosen() || !c.row)
        return;
    const QString account = headerForm()->text(QStringLiteral("CARIKOD")).trimmed();
    // Checked only when the header already has an account; with no account, any waybill is taken.
    if (!account.isEmpty() && c.row->text(u"CARIKOD").trimmed() != account)
        throw Refusal(kWaybillOfOtherAccount);
    // The waybill's number and date name it (with the account): a new invoice stores them at
    // once, a change holds them until it is saved with its posting, which then moves no goods
    // that the waybill moved.
    setHeaderValue(QStringLiteral("IRSALIYEO"), c.row->value(u"IRSALIYEO"));
    setHeaderValue(QStringLiteral("IRSALIYETARIHI"), c.row->value(u"IRSALIYETARIHI"));
    // A change keeps the values in the form only; they are written when the change is saved.
    if (isNewDocument())
        runCommand([&](db::UnitOfWork& uow) { storeHeaderIfChanged(uow); });
}

// ---------------------------------------------------------------- commands

void Tfrm_fatura::collectWaybillsHere()
{
    // The waybills go into the new invoice being entered here, which names its account.
    if (!isEditing() || !isNewDocument() || currentKey() <= 0)
        throw Refusal(collectivetexts::kOnlyNewInvoice);
    checkCollectiveTarget(headerValues());
    if (!storeCurrentLine() || runCommand([&](db::UnitOfWork& uow) { storeHeaderIfChanged(uow); }) != CommandResult::Done)
        return;
    const qint64 key = currentKey();
    // Reshown only when the other screen was accepted, so the waybill lines it added appear.
    if (ui::openScreen(session(), this, OpenWaybillsToInvoice{.invoiceKey = key}, ui::EntryRight::Unchecked) == QDialog::Accepted)
        showDocument(key);
}

// Cancels a stored invoice after a confirmation. A new invoice goes through cancelEditing instead,
// asking first only when this screen started it.
void Tfrm_fatura::cancelInvoice()
{
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    if (currentKey() <= 0)
        return;
    // One InvoiceSave serves both the question and the cancellation.
    InvoiceSave save = saveRules();
    if (isNewDocument()) {
        // A new invoice goes as abandoning it does, after the cancel question; another user's
        // only once it was left behind.
        if (isOwn(currentKey()) && !save.confirmCancel())
            return;
        cancelEditing(false);
        return;
    }
    if (!save.confirmCancel())
        return;
    // Runs as a retryable command; if it does not finish, the screen keeps what it showed.
    if (runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) { save.cancel(uow, currentKey()); }) != CommandResult::Done)
        return;
    showDocument(currentKey());
    // The account's balance as the cancellation left it.
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { accountChanged(uow); });
}

// Marks the invoice as posted without writing stock or account movements, after
// kMarkPostedQuestion; it is reshown only when that succeeded.
void Tfrm_fatura::markPosted()
{
    if (currentKey() <= 0 || !messages().ask(kMarkPostedQuestion))
        return;
    if (runCommand([&](db::UnitOfWork& uow) { documents::markAsPosted(uow, context(), flags(), currentKey(), m_today); })
        == CommandResult::Done)
        showDocument(currentKey());
}

// The flag is reset before the prompt, so a cancelled prompt or a wrong code leaves it off.
void Tfrm_fatura::askManagerCode()
{
    m_managerCode = false;
    const std::optional<QString> typed = messages().promptSecret(QStringLiteral("Yönetici Kodu Girin"), QStringLiteral(" K O D "));
    if (!typed)
        return;
    if (!session().settings().verifyCode(Settings::Code::InvoiceManager, *typed))
        throw Refusal(QStringLiteral("Yönetici Kodunu Yanlış Girdiniz"));
    // In force for the rest of the screen's life: saving may exceed the credit limit.
    m_managerCode = true;
}

// Returns the chosen bank's code, name and currency, or nothing when the pick is cancelled.
std::optional<BankAccount> Tfrm_fatura::pickBank()
{
    const std::optional<treasury::BankAccountChoice> c = ui::pick(session(), this, treasury::PickBankAccount{});
    if (!c)
        return std::nullopt;
    return BankAccount{c->code, c->name, c->currency};
}

QString Tfrm_fatura::currentItem() const { return m_items->currentItem(); }

// m_items checks that the movement belongs to an invoice and refuses with the given text when it
// does not.
void Tfrm_fatura::findFromStockMovement()
{
    if (const std::optional<qint64> key =
            m_items->findByMovement(stock::kKindInvoice, QStringLiteral("Seçilen Stok Hareketi Bir Faturaya Ait Değil.")))
        showDocument(*key);
}

// Opens the account's movements, without a rights check, with its title taken from the header.
void Tfrm_fatura::openAccountSummary()
{
    flags().require(Action::Special1);
    const QString code = headerForm()->text(QStringLiteral("CARIKOD")).trimmed();
    if (code.isEmpty())
        throw Refusal(savetexts::kAccountEmpty);
    ui::openWithoutRightsCheck(session(), this, accounts::ShowAccountMovements{code, headerForm()->text(QStringLiteral("CARIUNVAN"))});
}

// Same checks as openAccountSummary, but opens the movements screen through openScreen.
void Tfrm_fatura::openAccountMovements()
{
    flags().require(Action::Special1);
    const QString code = headerForm()->text(QStringLiteral("CARIKOD")).trimmed();
    if (code.isEmpty())
        throw Refusal(savetexts::kAccountEmpty);
    ui::openScreen(session(), this, accounts::OpenAccountMovements{code}, ui::EntryRight::Unchecked);
}

// ---------------------------------------------------------------- line commands

void Tfrm_fatura::mergeLines()
{
    if (!isEditing() || currentKey() <= 0 || !storeCurrentLine())
        return;
    // A draft merges in memory and replaces the grid's lines, with nothing written.
    if (isDraft()) {
        std::vector<RowValues> lines = documentLines();
        mergeSameItemLines(lines, context(), m_settings, m_today, m_vatOnGross->isChecked());
        setDraftLines(std::move(lines));
        return;
    }
    // A stored invoice is merged in the database, then the lines and totals are reloaded from it.
    runCommand([&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        mergeSameItemLines(uow, context(), currentKey(), m_settings, m_today, m_vatOnGross->isChecked());
        reloadLines(uow);
        showTotals(recomputeInvoiceTotals(uow, context().companyCode, currentKey()).header);
    });
}

void Tfrm_fatura::groupDiscount() { askGroupDiscount(*this, m_settings, m_today, m_vatOnGross->isChecked()); }

// ---------------------------------------------------------------- lines

LinePricing Tfrm_fatura::pricing(bool withAccountDiscount) const
{
    LinePricing p;
    p.priceLevel = m_priceLevel;
    p.usdRate = m_usdRate;
    p.euroRate = m_euroRate;
    p.accountDiscount = withAccountDiscount ? m_account.discount : 0;
    p.accountVat = m_settings.lineVatFromAccount;
    p.accountVatRate = m_account.vatRate;
    return p;
}

// ---------------------------------------------------------------- the screen

void Tfrm_fatura::setRates(double usd, double euro)
{
    m_usdRate = usd > 0 ? usd : 1;
    m_euroRate = euro > 0 ? euro : 1;
}

// If the base done() leaves the window visible, nothing is cleared. Otherwise the per-opening
// state is reset, and the chosen report template is cleared as well.
void Tfrm_fatura::done(int result)
{
    DocumentScreen::done(result);
    if (isVisible())
        return;
    // What the screen held for this opening only.
    m_preset = InvoicePreset();
    m_managerCode = false;
    m_usdRate = 1;
    m_euroRate = 1;
    m_bank.reset();
    reporting::clearChosenTemplate();
}

// Acts only on the first show after an opening that starts a new invoice, since the flag is
// cleared at once. A preset kind also centers the window on its screen.
void Tfrm_fatura::showEvent(QShowEvent* event)
{
    DocumentScreen::showEvent(event);
    if (!m_startNew)
        return;
    m_startNew = false;
    if (m_preset.kind != PresetKind::None)
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    // Opened for a new invoice: it starts as soon as the screen is up.
    QTimer::singleShot(0, this, [this] { runGuarded([this] { startNewDocument(); }); });
}

// A double-click on the grand total is consumed and asks for a target total. Losing focus from the
// date only schedules the duplicate check, and the event still goes on to the base screen.
bool Tfrm_fatura::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == totalsForm()->editor(QStringLiteral("GENELTOPLAM"))) {
        runGuarded([this] { targetTotal(); });
        return true;
    }
    if (event->type() == QEvent::FocusOut && watched == headerForm()->editor(QStringLiteral("FATURATARIHI"))) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to a popup or to another window is ignored, and so is a date that was not
        // changed, so opening the date picker does not trigger the check.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
            && headerForm()->dirtyColumns().contains(QStringLiteral("FATURATARIHI")))
            QTimer::singleShot(0, this, [this] { invoiceDateLeft(); });
    }
    return DocumentScreen::eventFilter(watched, event);
}

// ---------------------------------------------------------------- registration

void registerDocumentScreens()
{
    // Each opening request type is tied to a factory, so openScreen with an OpenInvoice builds
    // this screen and an OpenWaybill builds the waybill screen.
    ui::ScreenOpener::instance().add<OpenInvoice>([](Session& session, QWidget* parent, const OpenInvoice& request) {
        return std::make_unique<Tfrm_fatura>(session, parent, request);
    });
    ui::ScreenOpener::instance().add<OpenWaybill>([](Session& session, QWidget* parent, const OpenWaybill& request) {
        return std::make_unique<Tfrm_irsaliye>(session, parent, request);
    });
}

} // namespace prg::documents
