/*
 * Runs the quick-sale counter: a document screen of the invoice kind with its own captions, fields
 * and line columns, plus strips for product buttons, a barcode box with a quantity, and a payment
 * panel showing the paid sum and the change. Scans, product buttons, item look-ups and the
 * customer's automatic item all end in addItem, which prices a row through pricing() and adds it
 * as a line. Saving, changing, cancelling and abandoning go through a QuickSaleSave built by
 * saveRules(); askSave records the state that writeSave later posts. The chosen customer and the
 * two rates carry from one sale to the next, while the bank is cleared when a sale starts and the
 * paid sum is cleared whenever the screen locks or unlocks.
 */
#include "documents/screens/Tfrm_hizlisatis.h"

#include "accounts/screens/Open.h"
#include "documents/DocumentCalc.h"
#include "documents/InvoiceSave.h"
#include "documents/InvoiceTypes.h"
#include "documents/screens/DocumentCommands.h"
#include "documents/screens/DocumentItemEntry.h"
#include "documents/screens/DocumentPrintCommands.h"
#include "documents/screens/DocumentScreenSink.h"
#include "documents/screens/InvoiceKind.h"
#include "foundation/Command.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "shell/ModuleAdmission.h"
#include "stock/screens/Open.h"
#include "treasury/screens/Open.h"
#include "ui/EnterMovesFocus.h"
#include "ui/ModuleLauncher.h"
#include "ui/ScreenOpener.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace prg::quicksale {

using namespace documents;
using ui::Field;
using ui::GridColumn;
using ui::LineColumn;

namespace {

// Default mask for amounts. It is used when the price-format setting is blank and for the stock
// balance shown in the status bar.
const QString kAmountMask = QStringLiteral("#,##0.00");

// Gives the screen's caption, its module, the parameter layout its settings are read from and the
// main quick menu. The locked and editing texts are the two captions of the state label.
ui::ScreenInfo quickSaleScreenInfo()
{
    ui::ScreenInfo info{QStringLiteral("HIZLI SATIŞ"), OpenQuickSale::module(), quickSaleSettingsMap().layout, {},
                        shell::ModuleAdmission::mainQuickMenu()};
    info.lockedText = QStringLiteral("FATURA KİLİTLİ");
    info.editingText = QStringLiteral("FATURAYI DÜZENLE");
    return info;
}

// The counter's line columns: the invoice's (InvoiceKind.h) it shows, in its order and under its
// captions, with its own masks where it shows whole numbers; before them the item's barcode, and
// the price with VAT computed for the eye.
std::vector<LineColumn> quickSaleLineColumns(const QString& priceMask)
{
    // One column to show: the name of an invoice line column, its caption here, and optional
    // overrides applied on top of the invoice's own definition.
    struct Shown {
        QString column;
        QString caption;
        bool readOnly = false;
        QString mask; // empty: the invoice's
        int width = 0;  // 0: the invoice's
    };
    const QString whole = QStringLiteral("#,##0.##");
    const Shown shown[] = {
        {QStringLiteral("STOKKODU"), QStringLiteral("Stok No")},
        {QStringLiteral("STOKADI"), QStringLiteral("Stok Adı"), true},
        {QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), false, whole},
        {QStringLiteral("TUTAR"), QStringLiteral("Fiyat")},
        {QStringLiteral("BIRIM"), QStringLiteral("Brm"), true, {}, 60},
        {QStringLiteral("ISKONTOORANI"), QStringLiteral("Isk.1 %"), false, whole},
        {QStringLiteral("KDVORANI"), QStringLiteral("Kdv %"), false, whole},
        {QStringLiteral("TOPLAMTUTAR"), QStringLiteral("Satır Tutarı"), true, priceMask, 110},
        {QStringLiteral("PARABIRIMI"), QStringLiteral("P.B"), true},
    };
    // The invoice's columns are the source. Each shown entry copies one, so types and editors stay
    // the invoice's and only caption, choices, read-only state, mask and width change here. The
    // assert holds the rule that every name listed above must exist among the invoice's columns.
    const std::vector<LineColumn> invoice = invoiceLineColumns(priceMask);
    // The barcode is placed first and is read-only, since it comes from the item, not from typing
    // in the grid.
    std::vector<LineColumn> out{LineColumn::text(QStringLiteral("BARKODKODU"), QStringLiteral("Barkod")).readOnly()};
    for (const Shown& s : shown) {
        const auto it = std::find_if(invoice.begin(), invoice.end(), [&](const LineColumn& c) { return c.column == s.column; });
        Q_ASSERT(it != invoice.end());
        LineColumn c = *it;
        c.caption = s.caption;
        // Choices are cleared, so none of these columns offers a drop-down list on the counter.
        c.choices.clear();
        if (s.readOnly)
            c.readOnly();
        if (!s.mask.isEmpty())
            c.format = s.mask;
        if (s.width > 0)
            c.width = s.width;
        out.push_back(c);
        // KDVLIFIYAT is inserted right after MIKTAR. It is computed from the line by priceWithVat
        // and is not one of the invoice's columns, so the order becomes Barkod, Stok No, Stok Adı,
        // Miktar, Tutar (VAT price), Fiyat, and so on.
        if (s.column == QLatin1String("MIKTAR"))
            out.push_back(LineColumn::number(QStringLiteral("KDVLIFIYAT"), QStringLiteral("Tutar"), priceMask)
                              .computedFrom([](const RowValues& line) { return QVariant(priceWithVat(line)); })
                              .withWidth(100));
    }
    return out;
}

ui::DocumentKind quickSaleKind(const QString& priceMask)
{
    // A counter sale is an invoice: its tables, states, texts, commands, computed columns and
    // currency totals are the invoice's; what the counter shows and says differently is its own.
    ui::DocumentKind k = invoiceKind();

    ui::DocumentTexts& t = k.texts;
    // Abandoning a new sale and deleting one ask the same question.
    t.abandonQuestion = texts::kAbandonQuestion;
    t.deleteQuestion = texts::kAbandonQuestion;
    t.fullList = QStringLiteral("Tüm Satışlar");
    t.documentTab = QStringLiteral("Satış");

    ui::DocumentCommands& c = k.commands;
    c.save.buttonText = QStringLiteral("&Kaydet");
    c.create.buttonText = QStringLiteral("&Yeni");
    c.cancel.buttonText = QStringLiteral("&İptal");
    c.change.buttonText = QStringLiteral("&Değiştir");
    c.remove.buttonText = QStringLiteral("&Sil");
    c.close = {QStringLiteral("Kapat"), QKeySequence(Qt::CTRL | Qt::Key_K), true, QStringLiteral("Ka&pat")};

    // Account code and title are read-only in the header; they change only through chooseCustomer,
    // which writes them from the chosen card.
    k.headerFields = {
        Field::text(QStringLiteral("F.No"), QStringLiteral("FATURANO")),
        Field::date(QStringLiteral("Tarih"), QStringLiteral("FATURATARIHI")),
        Field::text(QStringLiteral("Cari"), QStringLiteral("CARIKOD")).readOnly(),
        Field::text(QStringLiteral("Ünvan"), QStringLiteral("CARIUNVAN")).readOnly(),
        Field::choice(QStringLiteral("A / K"), QStringLiteral("ACIKKAPALI"), paymentKinds()),
        Field::text(QStringLiteral("Acıklama :"), QStringLiteral("OZELKOD")),
    };
    k.headerColumns = 3;
    k.totalsFields = {
        Field::number(QStringLiteral("    İSKONTO"), QStringLiteral("ISKONTO1")),
        Field::number(QStringLiteral("Fatura Toplamı  / Invoice Total"), QStringLiteral("GENELTOPLAM")).readOnly(),
        Field::text(QStringLiteral("P.B"), QStringLiteral("DOVIZPARABIRIMI")).readOnly(),
    };
    k.totalsColumns = 3;
    k.detailsFields = {
        Field::number(QStringLiteral("Kdv Tutarı"), QStringLiteral("KDVTUTARI")).readOnly(),
        Field::number(QStringLiteral("Kdv %"), QStringLiteral("KDVORANI")),
        Field::number(QStringLiteral("Toplam Tutarı"), QStringLiteral("MALZEMETUTARI")).readOnly(),
        Field::number(QStringLiteral("Toplam İsk.Tutarı"), QStringLiteral("ISKONTO2")).readOnly(),
        Field::number(QStringLiteral("Kalem.Isk.Tutarı"), QStringLiteral("ISKONTOTUTARI")).readOnly(),
        Field::number(QStringLiteral("Genel Isk %"), QStringLiteral("ISKONTOORANI")),
        Field::text(QStringLiteral("Durumu"), QStringLiteral("FATURADURUMU")).readOnly(),
    };
    // The invoice's hidden fields and warning texts are dropped, so none of them applies on the
    // counter.
    k.hiddenFields.clear();
    k.warningTexts.clear();
    // The extra discount is the cashier's own figure (or the target total's).
    k.computedColumns.removeAll(QStringLiteral("ISKONTO1"));
    // Only edits to the extra discount and the VAT rate in the header trigger a recompute of the
    // totals.
    k.recomputeOn = {QStringLiteral("ISKONTO1"), QStringLiteral("KDVORANI")};
    k.lineColumns = quickSaleLineColumns(priceMask);
    // The full list sums the VAT amount and the grand total over the listed sales.
    k.fullListColumns = {GridColumn::text(QStringLiteral("FATURANO"), QStringLiteral("F.No")),
                         GridColumn::date(QStringLiteral("FATURATARIHI"), QStringLiteral("Tarih")),
                         GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Cari")),
                         GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Ünvan")).withWidth(220),
                         GridColumn::text(QStringLiteral("ACIKKAPALI"), QStringLiteral("A / K")),
                         GridColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv Tutarı")).summed(),
                         GridColumn::number(QStringLiteral("GENELTOPLAM"), QStringLiteral("Genel Toplam")).summed(),
                         GridColumn::text(QStringLiteral("FATURADURUMU"), QStringLiteral("Durumu"))};
    return k;
}

// Reads the price mask before the screen exists, because the kind's line columns are needed by the
// base-class constructor in the initializer list. A blank setting gives kAmountMask; for example,
// "  " gives "#,##0.00".
QString priceMaskOf(Session& session)
{
    const QString mask = quickSaleSettings(ScreenParameters::load(session.db(), quickSaleSettingsMap().layout)).priceFormat;
    return mask.trimmed().isEmpty() ? kAmountMask : mask;
}

} // namespace

// ---------------------------------------------------------------- building

Tfrm_hizlisatis::Tfrm_hizlisatis(Session& session, QWidget* parent, const OpenQuickSale& request)
    : DocumentScreen(session, quickSaleScreenInfo(), quickSaleKind(priceMaskOf(session)), parent)
    , m_today(QDate::currentDate())
{
    Q_UNUSED(request);
    setObjectName(QStringLiteral("Tfrm_hizlisatis"));
    // Settings come from the parameters already loaded by the base screen. The sink, the item
    // entry and every strip below read m_settings, so it is filled first.
    m_settings = quickSaleSettings(parameters());
    // The sink prices looked-up lines at the sales price level. It reads the USD and EURO rates
    // through lambdas, so later setRates calls apply to the next lines. The stock remaining after
    // a line is shown in status panel 0.
    m_sink = std::make_unique<DocumentScreenSink>(
        *this, stock::DocumentLineSink::Kind::QuickSale,
        DocumentScreenSink::Pricing{[] { return priceColumnOf(kSalesPriceLevel); }, [this] { return m_usdRate; }, [this] { return m_euroRate; },
                                    [this](double remaining) {
                                        statusPanel(0)->setText(QStringLiteral("Stk.Bakiyesi: ") + formatNumber(remaining, kAmountMask));
                                    }});
    // Item entry shares the settings by pointer and prices with pricing(). Its boolean argument,
    // whether the account discount applies, is ignored here because the counter's pricing always
    // uses the customer's discount.
    m_items = std::make_unique<DocumentItemEntry>(
        DocumentItemEntry::Setup{this, &m_settings, [this](bool) { return pricing(); }, m_sink.get()});
    buildStrips();
    buildCommands();
    buildLinePopup();
    // The filter on the grand-total editor turns a double click there into targetTotal.
    totalsForm()->editor(QStringLiteral("GENELTOPLAM"))->installEventFilter(this);
    resize(1280, 860);
    // The state label holds its longer text whole.
    stateLabel()->setMinimumWidth(stateLabel()->fontMetrics().horizontalAdvance(quickSaleScreenInfo().editingText) * 13 / 10 + 24); // drawn bold
    // Scanning, quantity, customer, bank and product buttons work only while the sale is being
    // edited. On unlock, focus goes straight to the scan box.
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) {
        m_scan->setEnabled(editing);
        m_quantity->setEnabled(editing);
        m_customerButton->setEnabled(editing);
        m_bankButton->setEnabled(editing);
        for (QPushButton* b : m_productButtons)
            b->setEnabled(editing);
        // Locking or unlocking starts the payment again.
        resetPaid();
        if (editing)
            m_scan->setFocus();
    });
    // The screen opens on the last sale rather than on an empty one.
    showLastDocument();
}

Tfrm_hizlisatis::~Tfrm_hizlisatis() = default;

void Tfrm_hizlisatis::buildStrips()
{
    // The product buttons (parameter 17 "E"; a button without a stock code is not shown).
    auto* products = new QWidget(this);
    products->setObjectName(QStringLiteral("productButtons"));
    auto* productRow = new QHBoxLayout(products);
    productRow->setContentsMargins(0, 0, 0, 0);
    // Buttons are numbered from 1 in parameter order. addProduct takes that number and reads
    // m_productCodes at number minus one, so hidden buttons still keep their place in the
    // numbering.
    int index = 0;
    for (const ProductButton& p : quicksale::productButtons(parameters())) {
        ++index;
        auto* b = new QPushButton(p.caption, products);
        b->setObjectName(QStringLiteral("product%1").arg(index));
        b->setVisible(!p.code.isEmpty());
        connect(b, &QPushButton::clicked, this, [this, index] { addProduct(index); });
        productRow->addWidget(b);
        m_productButtons.push_back(b);
        m_productCodes.push_back(p.code);
    }
    productRow->addStretch(1);
    products->setVisible(m_settings.showProductButtons);
    addStrip(products, false);

    // The scanner: "Barkod Kodu", "Adet Ekle", the customer, the card's bank, "Kdvsız", merging.
    auto* scanner = new QWidget(this);
    scanner->setObjectName(QStringLiteral("scanner"));
    auto* row = new QHBoxLayout(scanner);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Barkod Kodu"), scanner));
    m_scan = new QLineEdit(scanner);
    m_scan->setObjectName(QStringLiteral("scanBox"));
    m_scan->setMaxLength(25);
    m_scan->setMinimumWidth(220);
    QFont big = m_scan->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    m_scan->setFont(big);
    // The filter handles Enter in the scan box and a double click there, which clears it.
    m_scan->installEventFilter(this);
    ui::keepEnter(m_scan); // a scanner ends its code with Enter: the scan, not the next field
    row->addWidget(m_scan, 2);
    row->addWidget(new QLabel(QStringLiteral("Adet Ekle"), scanner));
    m_quantity = new QLineEdit(QStringLiteral("1"), scanner);
    m_quantity->setObjectName(QStringLiteral("quantityBox"));
    m_quantity->setMaximumWidth(70);
    // A double click on the quantity box adds one to it through the event filter.
    m_quantity->installEventFilter(this);
    row->addWidget(m_quantity);
    m_scanOnLeave = new QCheckBox(QStringLiteral("Barkod Kodu Alanında Çıkınca Ara"), scanner);
    m_scanOnLeave->setObjectName(QStringLiteral("scanOnLeave"));
    row->addWidget(m_scanOnLeave);
    m_noVat = new QCheckBox(QStringLiteral("Kdvsız"), scanner);
    m_noVat->setObjectName(QStringLiteral("noVat"));
    m_noVat->setChecked(m_settings.noVat);
    row->addWidget(m_noVat);
    m_customerButton = new QPushButton(QStringLiteral("Carı Kart Arama"), scanner);
    m_customerButton->setObjectName(QStringLiteral("customerSearch"));
    m_customerButton->setVisible(m_settings.showAccountSearch);
    row->addWidget(m_customerButton);
    m_bankButton = new QPushButton(QStringLiteral("K.Kartı- Banka Arama"), scanner);
    m_bankButton->setObjectName(QStringLiteral("bankSearch"));
    row->addWidget(m_bankButton);
    auto* merge = new QPushButton(QStringLiteral("B"), scanner);
    merge->setObjectName(QStringLiteral("mergeLines"));
    merge->setToolTip(QStringLiteral("Aynı Stokların Miktarlarını Birleştir"));
    merge->setMaximumWidth(32);
    row->addWidget(merge);
    auto* removeAll = new QPushButton(QStringLiteral("S"), scanner);
    removeAll->setObjectName(QStringLiteral("deleteAllLines"));
    removeAll->setToolTip(QStringLiteral("Tüm Ürünleri Sil"));
    removeAll->setMaximumWidth(32);
    row->addWidget(removeAll);
    addStrip(scanner, false);

    // A scanner ends its code with Enter; typed by hand, leaving the box searches when asked.
    connect(m_scan, &QLineEdit::editingFinished, this, [this] {
        // The hasFocus check limits this to focus actually leaving the box. A code is searched
        // only if the option is ticked and the box is not blank.
        if (m_scanOnLeave->isChecked() && !m_scan->hasFocus() && !m_scan->text().trimmed().isEmpty())
            scan(m_scan->text());
    });
    connect(m_customerButton, &QPushButton::clicked, this, [this] { chooseCustomer(); });
    connect(m_bankButton, &QPushButton::clicked, this, [this] { chooseBank(); });
    connect(merge, &QPushButton::clicked, this, [this] { mergeLines(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { deleteAllLines(); });
    connect(m_noVat, &QCheckBox::toggled, this, [this](bool on) {
        // The sale's VAT rate follows while it is edited; new lines take the tick.
        if (on && isEditing()) {
            // Only ticking sets the sale's rate to 0 and recomputes; unticking leaves the header
            // rate as it stands.
            setHeaderValue(QStringLiteral("KDVORANI"), 0.0);
            recomputeTotals();
        }
    });

    // The payment: the note images, "ÖDENEN" and "PARA ÜSTÜ" (parameter 13 "H" hides them).
    m_paymentStrip = new QWidget(this);
    m_paymentStrip->setObjectName(QStringLiteral("payment"));
    auto* pay = new QHBoxLayout(m_paymentStrip);
    pay->setContentsMargins(0, 0, 0, 0);
    // The first four notes get F6 to F9 as tooltips and the last two get none. keys.at(n) requires
    // kNotes to have no more than six entries.
    const QStringList keys{QStringLiteral("F6"), QStringLiteral("F7"), QStringLiteral("F8"), QStringLiteral("F9"), {}, {}};
    int n = 0;
    for (const double note : kNotes) {
        auto* b = new QPushButton(QStringLiteral("%1 TL").arg(note), m_paymentStrip);
        // The object name uses the note's whole-number part; for example, note 100 gives
        // "note100".
        b->setObjectName(QStringLiteral("note%1").arg(int(note)));
        if (!keys.at(n).isEmpty())
            b->setToolTip(keys.at(n));
        ++n;
        connect(b, &QPushButton::clicked, this, [this, note] { addPaid(note); });
        pay->addWidget(b);
    }
    pay->addStretch(1);
    QFont large = font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    pay->addWidget(new QLabel(QStringLiteral("  ÖDENEN             "), m_paymentStrip));
    m_paidLabel = new QLabel(QStringLiteral("0"), m_paymentStrip);
    m_paidLabel->setObjectName(QStringLiteral("paid"));
    m_paidLabel->setFont(large);
    m_paidLabel->setMinimumWidth(120);
    m_paidLabel->setToolTip(QStringLiteral("Çift tıklayınca sıfırlanır"));
    // Filtered so that a double click on the paid amount resets it to zero.
    m_paidLabel->installEventFilter(this);
    pay->addWidget(m_paidLabel);
    pay->addWidget(new QLabel(QStringLiteral("PARA ÜSTÜ       "), m_paymentStrip));
    m_changeLabel = new QLabel(QStringLiteral("0"), m_paymentStrip);
    m_changeLabel->setObjectName(QStringLiteral("change"));
    m_changeLabel->setFont(large);
    m_changeLabel->setMinimumWidth(120);
    pay->addWidget(m_changeLabel);
    m_paymentStrip->setVisible(m_settings.showChange);
    addStrip(m_paymentStrip, true);

    // A click on a column title orders the lines by it.
    lineGrid()->view()->horizontalHeader()->setSectionsClickable(true);
    // A clicked section is mapped by position to the grid's column list. Sections outside that
    // list are ignored.
    connect(lineGrid()->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const std::vector<ui::LineColumn>& columns = lineGrid()->columns();
        if (section >= 0 && section < int(columns.size()))
            orderLinesBy(columns[size_t(section)].column);
    });
    if (m_settings.priceLocked) {
        // Parameter 16: the price and the VAT rate are the item's.
        std::vector<ui::LineColumn> columns = lineGrid()->columns();
        // Only TUTAR and KDVORANI become non-editable. The column list is copied, changed and set
        // back on the grid.
        for (ui::LineColumn& column : columns)
            if (column.column == QLatin1String("TUTAR") || column.column == QLatin1String("KDVORANI"))
                column.editable = false;
        lineGrid()->setColumns(std::move(columns));
    }
}

void Tfrm_hizlisatis::buildCommands()
{
    const QStringList search{QStringLiteral("Arama")};
    const QStringList operations{QStringLiteral("İşlemler")};
    const QStringList receipt{QStringLiteral("İşlemler"), QStringLiteral("Satış Fişi")};

    ui::ScreenCommand& find =
        addCommand(QStringLiteral("Fatura Arama"), QKeySequence(Qt::CTRL | Qt::Key_F)).menu(search).when(ui::CommandState::WhileLocked).run([this] {
            // The invoice look-up lists every invoice; only counter sales are found in this list.
            const ui::LookupChoice c = ui::chooseWithLookup(session(), this, SearchInvoices{});
            if (!c.chosen())
                return;
            // The chosen key is shown only if a FATURA row exists with that key, the session's
            // company and the quick-sale mark in ACIKLAMA. Any other invoice is silently not
            // opened.
            const qint64 key = c.result.toLongLong();
            bool isQuickSale = false;
            runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) {
                isQuickSale = uow.first(QStringLiteral("select first 1 KAYITNO from FATURA where KAYITNO = ? and SIRKETKODU = ? "
                                                       "and ACIKLAMA = ?"),
                                        {key, context().companyCode, kQuickSaleMark})
                                  .has_value();
            });
            if (isQuickSale)
                showDocument(key);
        });
    // The find command gets a button only when the settings ask for it; its shortcut and menu
    // entry exist either way.
    if (m_settings.showDocumentSearch)
        find.button(QStringLiteral("&Bul"));
    addCommand(QStringLiteral("Malzeme Adı Arama"), Qt::Key_F10).menu(search).when(ui::CommandState::WhileEditing).run([this] {
        lookUpItem(true);
    });
    addCommand(QStringLiteral("Malzeme Kodu Arama"), Qt::Key_F11).menu(search).when(ui::CommandState::WhileEditing).run([this] {
        lookUpItem(false);
    });
    addCommand(QStringLiteral("Carı Kart Arama")).menu(search).when(ui::CommandState::WhileEditing).run([this] { chooseCustomer(); });
    addCommand(QStringLiteral("K.Kartı- Banka Arama")).menu(search).when(ui::CommandState::WhileEditing).run([this] { chooseBank(); });

    // Printing acts only on a locked sale, using the current key and a request built from the
    // command and the settings. While editing, it does nothing.
    const auto print = [this](QuickSalePrint command) {
        if (!isEditing())
            printDocument(this, session(), flags(), messages(), DocumentPrintKind::invoice(), currentKey(),
                          quickSalePrintRequest(command, m_settings));
    };
    addCommand(QStringLiteral("Fatura Bas"), QKeySequence(Qt::CTRL | Qt::Key_P))
        .menu(operations)
        .button(QStringLiteral("Yazdır"))
        .when(ui::CommandState::WhileLocked)
        .run([print] { print(QuickSalePrint::Receipt); });
    // Three print designs share the print lambda. Only the second design has a shortcut.
    for (const auto& [caption, key, command] :
         {std::tuple{QStringLiteral("Dizayn 1  A5"), QKeySequence(), QuickSalePrint::DesignA5},
          std::tuple{QStringLiteral("Dizayn 2  A4"), QKeySequence(), QuickSalePrint::DesignA4},
          std::tuple{QStringLiteral("2.Fatura Dizaynı"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), QuickSalePrint::SecondDesign}})
        addCommand(caption, key).menu(receipt).when(ui::CommandState::WhileLocked).run([print, command] { print(command); });

    addCommand(QStringLiteral("Faturayı İptal Et")).menu(operations).guard(Action::Special2).when(ui::CommandState::WhileLocked).run([this] {
        cancelSale();
    });
    // "Rapor" shares its key with "2.Fatura Dizaynı", which keeps it: one key, one command.
    addCommand(QStringLiteral("Raporlama"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)).menu(operations).guard(Action::Special2).run([this] {
        chooseInvoiceReport(*this);
    });
    addCommand(QStringLiteral("Rapor")).menu(operations).guard(Action::Report).run([this] { chooseInvoiceReport(*this); });
    // This command is enabled only when the stock-prices module is registered with the launcher.
    ui::enableWhenRegistered(addCommand(QStringLiteral("Stok Kartının Tüm Fiyatları"), QKeySequence(Qt::SHIFT | Qt::Key_F8))
                                 .menu(operations)
                                 .guard(Action::Special1)
                                 .run([this] { m_items->openPrices(); }),
                             stock::OpenItemPrices::module());
    addCommand(QStringLiteral("Markaya Göre Toplu İskonto Değiştirme"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I))
        .menu(operations)
        .when(ui::CommandState::WhileEditing)
        .run([this] { askGroupDiscount(*this, m_settings, m_today); });
    const QStringList details{QStringLiteral("İşlemler"), QStringLiteral("Detaylar")};
    const QString detailCaptions[] = {QStringLiteral("Stok Hareketleri"), QStringLiteral("Carı Tüm Stok Hareketleri"),
                                      QStringLiteral("Stok Cari Hareketleri")};
    // The index 0 to 2 chooses which stock detail DocumentItemEntry opens, in the order of the
    // captions above.
    for (int i = 0; i < 3; ++i)
        addCommand(detailCaptions[i]).menu(details).run([this, i] { m_items->openStockDetail(i); });
    // Both line edits act on the current line through editCurrentLine. One takes VAT out of the
    // price; the other divides the amount by the quantity to find the unit price.
    addCommand(QStringLiteral("Kdv Düş"), QKeySequence(Qt::CTRL | Qt::Key_Q)).menu(operations).when(ui::CommandState::WhileEditing).run([this] {
        editCurrentLine([](RowValues& line) { removeVatFromPrice(line); });
    });
    addCommand(QStringLiteral("Tutarı Miktara Böl-Birim Fiyat Bul"), QKeySequence(Qt::CTRL | Qt::Key_F2))
        .menu(operations)
        .when(ui::CommandState::WhileEditing)
        .run([this] { editCurrentLine([](RowValues& line) { divideAmountByQuantity(line); }); });
    addCommand(QStringLiteral("Aynı Stokların Miktarlarını Birleştir")).menu(operations).when(ui::CommandState::WhileEditing).run([this] {
        mergeLines();
    });
    addCommand(QStringLiteral("Tüm Ürünleri Sil")).menu(operations).when(ui::CommandState::WhileEditing).run([this] { deleteAllLines(); });
    addCommand(QStringLiteral("Ekran Parametrelerini Yükle")).menu(operations).guard(Action::Special2).run([this] {
        loadDefaultParameters();
    });
    // F6 to F9 add the first four notes to the paid sum, the same as clicking the matching
    // buttons.
    const Qt::Key noteKeys[] = {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9};
    for (int i = 0; i < 4; ++i)
        addCommand(QString::number(kNotes[i]), noteKeys[i]).menu({QStringLiteral("Paralar")}).run([this, i] { addPaid(kNotes[i]); });
    // The item entry's price commands go into the line popup alongside the bulk edits added later.
    m_items->addPricesMenu(linePopup());
}

// ---------------------------------------------------------------- the kind's hooks

ListQuery Tfrm_hizlisatis::documentList() const
{
    // The list holds the company's quick sales keyed by KAYITNO, and the screen browses by that
    // key.
    const auto [sql, params] = quickSaleListQuery(context().companyCode);
    return {sql, params, QStringLiteral("KAYITNO")};
}

RowValues Tfrm_hizlisatis::startDocument(db::UnitOfWork& uow, qint64 key)
{
    // The customer: the last one chosen here, else the automatic customer of parameter 7.
    if (!m_customer && !m_settings.autoAccount.trimmed().isEmpty())
        m_customer = AccountTerms::forAccount(uow, context().companyCode, m_settings.autoAccount.trimmed(), m_settings);
    // The Kdvsız tick is passed as the new sale's no-VAT state. A missing customer (no remembered
    // one and no automatic account) is passed as empty.
    return startQuickSale(uow, context(), m_settings, m_customer, m_noVat->isChecked(), m_today, key);
}

// A new sale forgets the bank and clears the status. With no account set and the account search
// shown, the customer pick opens at once.
void Tfrm_hizlisatis::documentStarted()
{
    m_bank.reset();
    showStatus({});
    if (headerForm()->text(QStringLiteral("CARIKOD")).trimmed().isEmpty() && m_settings.showAccountSearch)
        chooseCustomer();
    readyForNextScan();
}

// The balance shown is the account's in the sale's currency. A sale without an account leaves the
// status panels as they were.
void Tfrm_hizlisatis::readShown(db::UnitOfWork& uow, const RowValues& header)
{
    const QString account = header.text(QStringLiteral("CARIKOD")).trimmed();
    if (!account.isEmpty()) {
        const ScreenBalance b = invoiceAccountBalance(uow, context().companyCode, account, header.text(QStringLiteral("DOVIZPARABIRIMI")));
        showStatus(b.panels());
    }
}

void Tfrm_hizlisatis::documentShown(const RowValues& header)
{
    Q_UNUSED(header);
    // The change shown follows the displayed sale's grand total.
    showPayment();
}

// A change begins under the save rules for the current key, which may refuse it.
void Tfrm_hizlisatis::checkChange(db::UnitOfWork& uow) { saveRules().beginChange(uow, currentKey()); }

void Tfrm_hizlisatis::changeStarted()
{
    // A change keeps the bank of the sale's posting unless another one is chosen.
    m_bank.reset();
    readyForNextScan();
}

QuickSaleSave Tfrm_hizlisatis::saveRules() const { return QuickSaleSave(db(), context(), m_settings, flags(), messages(), m_today); }

// Snapshots what the save rules need: whether editing, whether a change is being finished, the
// chosen bank and the draft lines.
QuickSaleState Tfrm_hizlisatis::saveState(const ui::DocumentSave& save) const
{
    QuickSaleState s;
    s.editing = isEditing();
    s.finishingChange = save.finishingChange;
    s.bank = m_bank;
    s.lines = save.draftLines;
    return s;
}

bool Tfrm_hizlisatis::askSave(const ui::DocumentSave& save)
{
    // The state is stored before asking, so writeSave, which runs later inside the unit of work,
    // posts with the same state the questions were answered on.
    m_saveState = saveState(save);
    return saveRules().ask(headerValues(), m_saveState);
}

void Tfrm_hizlisatis::writeSave(db::UnitOfWork& uow, const ui::DocumentSave& save)
{
    Q_UNUSED(save);
    const PostingResult r = saveRules().post(uow, headerValues(), m_saveState);
    Q_UNUSED(r);
}

void Tfrm_hizlisatis::documentSaved(const ui::DocumentSave& save)
{
    // The next customer's sale starts at once (parameter 10), unless the screen is closing.
    if (m_settings.newAfterSave && !save.closing)
        runGuarded([this] { startNewDocument(); });
}

void Tfrm_hizlisatis::abandonDocument(db::UnitOfWork& uow, qint64 key) { saveRules().abandon(uow, key); }

void Tfrm_hizlisatis::writeHeaderChanges(db::UnitOfWork& uow, const RowValues& changed)
{
    storeHeaderChanges(uow, context(), changed, m_today);
}

RowValues Tfrm_hizlisatis::newLineValues()
{
    // Line defaults come from the header and the customer, or from empty terms when no customer
    // has been chosen.
    RowValues line = documents::newLineValues(headerValues(), m_customer.value_or(AccountTerms{}), m_settings, context(), m_today);
    // A counter line is one of its item until the cashier says otherwise.
    line.set(QStringLiteral("MIKTAR"), 1.0);
    // Either the tick or the no-VAT parameter gives a new line a rate of 0.
    if (m_noVat->isChecked() || m_settings.noVat)
        line.set(QStringLiteral("KDVORANI"), 0.0);
    return line;
}

ui::StoredDocumentLine Tfrm_hizlisatis::storeLine(db::UnitOfWork& uow, const ui::DocumentLine& request)
{
    // A draft line is computed without being written; otherwise the line is stored. Both paths
    // return the line, the new header totals and any warnings to the grid.
    const StoredLine s = request.draft
        ? draftLine(uow, context(), request.header, request.line, m_settings, m_today, false, request.others)
        : documents::storeLine(uow, context(), request.header, request.line, m_settings, {}, m_today, false, request.others);
    return {s.line, s.totals.header, s.warnings};
}

void Tfrm_hizlisatis::computeTotals(RowValues& header, const std::vector<RowValues>& lines) const
{
    computeHeader(header, lines);
    // computeTotals is const in the base class, but the payment labels must follow the new grand
    // total, so showPayment is reached through a const_cast.
    const_cast<Tfrm_hizlisatis*>(this)->showPayment();
}

RowValues Tfrm_hizlisatis::removeLines(db::UnitOfWork& uow, const QList<qint64>& lineKeys)
{
    // Returns the header as it stands after the lines are deleted, so the totals reflect the
    // removal.
    return documents::deleteLines(uow, context().companyCode, currentKey(), lineKeys).header;
}

void Tfrm_hizlisatis::codeTyped(int row, const QString& code)
{
    // A code typed into "Stok No": the item by its code or its barcode, one of it, priced as a
    // scan is; the status bar shows the item. Enter on the quantity begins the next line.
    std::optional<db::Row> item;
    // If the read does not complete, the row is left untouched.
    if (runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { item = findTypedItem(uow, context().companyCode, code.trimmed()); })
        != CommandResult::Done)
        return;
    ui::LineGrid* grid = lineGrid();
    // For an unknown code, a row that is still shown is reverted, and the refusal is raised inside
    // runGuarded so that it is reported to the cashier.
    if (!item) {
        if (row < grid->lineCount())
            grid->revertLine(row);
        runGuarded([] { throw Refusal(linetexts::kUnknownCode); });
        return;
    }
    RowValues line = grid->line(row);
    // The scanned values, with quantity 1, are merged into the row, so columns the scan does not
    // set keep their values.
    line.merge(scannedLine(*item, 1, pricing()));
    grid->setLine(row, line);
    // The status bar shows the item using the price mask, or kAmountMask when the setting is
    // blank.
    showStatus(itemStatusPanels(*item, true, m_settings.priceFormat.trimmed().isEmpty() ? kAmountMask : m_settings.priceFormat));
}

void Tfrm_hizlisatis::searchItem() { lookUpItem(true); }

void Tfrm_hizlisatis::lookUpItem(bool byName)
{
    // The looked-up item is a line of its own at once, as a scan is.
    if (!isEditing() || currentKey() <= 0)
        return;
    // A picked item becomes a line with the quantity box's count. A cancelled pick only readies
    // the scan box.
    if (const std::optional<db::Row> item = m_items->pickItem(byName))
        addItem(item, linetexts::kUnknownCode);
    else
        readyForNextScan();
}

bool Tfrm_hizlisatis::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scan && event->type() == QEvent::KeyPress) {
        // A scanner ends its code with Enter: the scan takes it (no default button, no move).
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            scan(m_scan->text());
            return true;
        }
    }
    // Double clicks: on the grand total, runs the target total; on the scan box, clears it; on the
    // quantity, adds one (for example, "3" becomes "4"); on the paid amount, resets it.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == totalsForm()->editor(QStringLiteral("GENELTOPLAM"))) {
            runGuarded([this] { targetTotal(); });
            return true;
        }
        if (watched == m_scan) {
            m_scan->clear();
            return true;
        }
        if (watched == m_quantity) {
            m_quantity->setText(formatNumber(scanQuantity(m_quantity->text()) + 1, QStringLiteral("0.##")));
            return true;
        }
        if (watched == m_paidLabel) {
            resetPaid();
            return true;
        }
    }
    // Every other event goes on to the document screen's own filter.
    return DocumentScreen::eventFilter(watched, event);
}

// ---------------------------------------------------------------- lines

LinePricing Tfrm_hizlisatis::pricing() const
{
    // The customer's discount applies only when a customer is set; otherwise it is 0. The Kdvsız
    // tick and both rates are read at each call, so a change takes effect on the next line.
    return counterPricing(m_settings, m_customer ? m_customer->discount : 0.0, m_noVat->isChecked(), m_usdRate, m_euroRate);
}

void Tfrm_hizlisatis::setRates(double usd, double euro)
{
    // Zero or negative rates fall back to 1. For example, setRates(0, 35.2) gives USD 1 and EURO
    // 35.2.
    m_usdRate = usd > 0 ? usd : 1;
    m_euroRate = euro > 0 ? euro : 1;
}

// Every add, pick or cancel ends here: the box is cleared, the quantity goes back to 1, and focus
// returns to scanning while editing.
void Tfrm_hizlisatis::readyForNextScan()
{
    m_scan->clear();
    m_quantity->setText(QStringLiteral("1"));
    if (isEditing())
        m_scan->setFocus();
}

void Tfrm_hizlisatis::addItem(const std::optional<db::Row>& item, const QString& notFound)
{
    if (!item) {
        // Nothing is added; the cashier sees why without a box to close.
        showStatus({notFound});
        readyForNextScan();
        return;
    }
    // The quantity comes from the box, so a count typed before scanning applies to that scan only.
    const RowValues values = scannedLine(*item, scanQuantity(m_quantity->text()), pricing());
    // Because addLine runs guarded, a refusal while storing the line is reported and the scan box
    // is still reset afterwards.
    runGuarded([&] { addLine(values); });
    readyForNextScan();
}

void Tfrm_hizlisatis::scan(const QString& code)
{
    const QString barcode = code.trimmed();
    // Blank codes, a locked screen or a sale without a key above 0 are ignored.
    if (barcode.isEmpty() || !isEditing() || currentKey() <= 0)
        return;
    std::optional<db::Row> item;
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { item = findItemByBarcode(uow, context().companyCode, barcode); });
    addItem(item, linetexts::kUnknownBarcode);
}

void Tfrm_hizlisatis::addProduct(int index)
{
    // A number outside 1 to the button count, a locked screen or a button without a code does
    // nothing.
    if (index < 1 || index > int(m_productCodes.size()) || !isEditing() || currentKey() <= 0)
        return;
    const QString code = m_productCodes[size_t(index - 1)];
    if (code.isEmpty())
        return;
    std::optional<db::Row> item;
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { item = findItemByCode(uow, context().companyCode, code); });
    addItem(item, linetexts::kUnknownCode);
}

void Tfrm_hizlisatis::mergeLines()
{
    // The line being edited is stored first. If that fails, nothing is merged.
    if (!isEditing() || currentKey() <= 0 || !storeCurrentLine())
        return;
    // A draft sale merges in memory and replaces the lines only when at least one merge happened.
    // A stored sale merges in the database and then reloads its lines.
    if (isDraft()) {
        std::vector<RowValues> lines = documentLines();
        if (mergeSameItemLines(lines, context(), m_settings, m_today) > 0)
            setDraftLines(std::move(lines));
        return;
    }
    runCommand([&](db::UnitOfWork& uow) {
        mergeSameItemLines(uow, context(), currentKey(), m_settings, m_today);
        reloadLines(uow);
    });
}

void Tfrm_hizlisatis::deleteAllLines()
{
    // With no lines, or no editable sale, nothing is deleted.
    if (!isEditing() || currentKey() <= 0 || lineGrid()->lineCount() == 0)
        return;
    lineGrid()->view()->selectAll();
    deleteSelectedLines(false);
    readyForNextScan();
}

void Tfrm_hizlisatis::orderLinesBy(const QString& column)
{
    // Only stored, non-computed columns are offered, so lineOrderColumn chooses among those.
    QStringList gridColumns;
    for (const ui::LineColumn& c : lineGrid()->columns())
        if (!c.computed)
            gridColumns << c.column;
    const std::optional<QString> by = lineOrderColumn(column, gridColumns);
    // Nothing is sorted while a line is being edited and not yet stored.
    if (!by || lineGrid()->hasDirtyLine())
        return;
    std::vector<RowValues> lines = lineGrid()->lines();
    // stable_sort keeps equal values in their current order. A column is compared as numbers when
    // either side holds a double, so 10.0 sorts after 9.0, whereas as text "10" would come before
    // "9".
    std::stable_sort(lines.begin(), lines.end(), [&](const RowValues& a, const RowValues& b) {
        const QVariant x = a.value(*by);
        const QVariant y = b.value(*by);
        const bool numeric = x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double;
        return numeric ? a.number(*by) < b.number(*by) : a.text(*by) < b.text(*by);
    });
    lineGrid()->setLines(std::move(lines));
}

// ---------------------------------------------------------------- customer, bank, payment

void Tfrm_hizlisatis::chooseCustomer()
{
    if (!isEditing() || currentKey() <= 0)
        return;
    const std::optional<accounts::AccountChoice> choice =
        ui::pick(session(), this, accounts::PickAccount{QStringLiteral("Fatura İçin Müşteri-Firma Seciniz"), {}});
    if (!choice)
        return;
    // The chosen card becomes the remembered customer, which startDocument also uses for the next
    // sale.
    m_customer = AccountTerms::fromCard(choice->card, m_settings);
    RowValues h = headerValues();
    // applyCustomer fills a copy of the header, and every column it holds is written back into the
    // form.
    applyCustomer(h, *m_customer, m_noVat->isChecked() || m_settings.noVat, m_today);
    for (const auto& [column, value] : h.items())
        setHeaderValue(column, value);
    // The automatic item is copied now and added only after the header is stored and the totals
    // are recomputed.
    QString autoItem = m_customer->autoItem.trimmed();
    // In one unit of work the header is stored if it changed and the customer's balance is shown.
    // Totals are then recomputed with the customer's terms.
    runCommand([&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        const ScreenBalance b = invoiceAccountBalance(uow, context().companyCode, m_customer->code, m_customer->currency);
        showStatus(b.panels());
    });
    recomputeTotals();
    // The customer's automatic item becomes a line.
    if (!autoItem.isEmpty()) {
        std::optional<db::Row> item;
        runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { item = findItemByCode(uow, context().companyCode, autoItem); });
        addItem(item, linetexts::kUnknownCode);
    }
    readyForNextScan();
}

void Tfrm_hizlisatis::chooseBank()
{
    if (!isEditing())
        return;
    // A cancelled pick keeps the bank chosen before.
    if (const std::optional<treasury::BankAccountChoice> c = ui::pick(session(), this, treasury::PickBankAccount{}))
        m_bank = BankAccount{c->code, c->name, c->currency};
    readyForNextScan();
}

void Tfrm_hizlisatis::addPaid(double note)
{
    // Each note adds to the running paid sum, and the change shown is recomputed from it.
    m_paid += note;
    showPayment();
    if (isEditing())
        m_scan->setFocus();
}

void Tfrm_hizlisatis::resetPaid()
{
    m_paid = 0;
    showPayment();
}

void Tfrm_hizlisatis::showPayment()
{
    // Returns until the payment labels have been built.
    if (!m_paidLabel)
        return;
    const double grand = totalsForm()->value(QStringLiteral("GENELTOPLAM")).toDouble();
    m_paidLabel->setText(formatNumber(m_paid, QStringLiteral("#,##0.##")));
    // With nothing paid, the change shows "0". Otherwise it is changeDue of the paid sum and the
    // grand total, with two decimals.
    m_changeLabel->setText(m_paid == 0 ? QStringLiteral("0") : formatNumber(changeDue(m_paid, grand), QStringLiteral("#,##0.00")));
}

void Tfrm_hizlisatis::loadDefaultParameters()
{
    // The question is asked before the unit of work; the rows are replaced in one.
    flags().require(Action::Special2);
    bool exist = false;
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { exist = quickSaleParametersExist(uow); });
    // The question is asked only when quick-sale parameters already exist; saying no leaves them
    // as they are.
    if (exist && !messages().ask(texts::kParametersLoadedQuestion))
        return;
    if (runCommand([&](db::UnitOfWork& uow) { writeDefaultQuickSaleParameters(uow, flags()); }) == CommandResult::Done)
        messages().inform(texts::kParametersLoaded);
}

// ---------------------------------------------------------------- commands of a saved or edited sale

void Tfrm_hizlisatis::buildLinePopup()
{
    // "Özel İşlemler": the bulk edits of the lines, while the sale is edited.
    m_bulkEdits = linePopup()->addMenu(QStringLiteral("Özel İşlemler"));
    m_bulkEdits->setObjectName(QStringLiteral("bulkEdits"));
    // Each bulk edit is a menu entry, and its run is guarded so that refusals are reported.
    for (const BulkEdit edit : kBulkEdits)
        connect(m_bulkEdits->addAction(bulkEditCaption(edit)), &QAction::triggered, this, [this, edit] {
            runGuarded([this, edit] { bulkEdit(edit); });
        });
    // The menu follows the lock state and starts in the current one.
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) { m_bulkEdits->setEnabled(editing); });
    m_bulkEdits->setEnabled(isEditing());
}

void Tfrm_hizlisatis::bulkEdit(BulkEdit edit)
{
    if (!isEditing() || currentKey() <= 0)
        return;
    // The open cell editor is committed first, so the current row holds what was typed.
    lineGrid()->commitEditor();
    const int row = lineGrid()->currentRow();
    const RowValues current = row >= 0 ? lineGrid()->line(row) : RowValues();
    const BulkEditQuestion q = bulkEditQuestion(edit, current);
    // A cancelled prompt changes nothing.
    const std::optional<QString> answer = messages().prompt(q.title, q.prompt, q.defaultValue);
    if (!answer)
        return;
    const std::optional<LineEdit> change = bulkLineEdit(edit, *answer, current, m_settings);
    // Nothing applies when the answer gives no edit or when editing the lines does not succeed.
    if (!change || !editDocumentLines(*this, *change, m_settings, m_today))
        return;
    // The rate applied to the sale's lines is the screen's rate for the lines that follow.
    if (edit == BulkEdit::UsdRate)
        setRates(*parseNumber(*answer), m_euroRate);
    else if (edit == BulkEdit::EuroRate)
        setRates(m_usdRate, *parseNumber(*answer));
}

void Tfrm_hizlisatis::targetTotal()
{
    // The target total adjusts the totals, and the payment labels are refreshed to match.
    askTargetTotal(*this);
    showPayment();
}

void Tfrm_hizlisatis::cancelSale()
{
    // A sale without a key cannot be cancelled.
    if (currentKey() <= 0)
        return;
    if (isNewDocument()) {
        // A new sale goes as "İptal" abandons it.
        cancelEditing();
        return;
    }
    // Cancelling a saved sale needs both the right and the user's confirmation.
    if (!confirmCancel(flags(), messages()))
        return;
    // The cancel runs in a unit of work that can be retried. On success the sale is shown again,
    // so its new state appears.
    if (runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) { saveRules().cancel(uow, currentKey()); })
        != CommandResult::Done)
        return;
    showDocument(currentKey());
}

// ---------------------------------------------------------------- registration

void registerQuickSaleScreen()
{
    // Each OpenQuickSale request builds a new counter screen. The request carries nothing the
    // screen reads.
    ui::ScreenOpener::instance().add<OpenQuickSale>([](Session& session, QWidget* parent, const OpenQuickSale& request) {
        return std::make_unique<Tfrm_hizlisatis>(session, parent, request);
    });
}

} // namespace prg::quicksale
