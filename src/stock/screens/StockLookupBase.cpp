#include "stock/screens/StockLookupBase.h"

#include "foundation/Command.h"
#include "foundation/SqlValue.h"
#include "stock/StockCard.h"
#include "ui/WidgetMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace prg::stock {

using ui::GridColumn;

// ---------------------------------------------------------------- StockLookupBase

StockLookupBase::StockLookupBase(Session& session, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_column(new QComboBox(this))
    , m_contains(new QCheckBox(QStringLiteral("İçindeki Kelimeyi Ara"), this))
    , m_search(new QLineEdit(this))
    , m_tabs(new QTabWidget(this))
    , m_grid(new ui::DataGrid(session.db(), this))
    , m_buttons(new QHBoxLayout())
    , m_yes(new QPushButton(QStringLiteral("Evet"), this))
    , m_no(new QPushButton(QStringLiteral("Hayır"), this))
{
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral("Aranacak Alan"), this));
    top->addWidget(m_column);
    top->addWidget(m_contains);
    top->addWidget(m_search, 1);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_yes);
    m_buttons->addWidget(m_no);
    layout->addLayout(m_buttons);
    m_column->setObjectName(QStringLiteral("searchColumn"));
    m_contains->setObjectName(QStringLiteral("contains"));
    m_search->setObjectName(QStringLiteral("search"));
    for (QPushButton* b : {m_yes, m_no}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_grid->setFooterVisible(false);
    resize(900, 520);

    connect(m_search, &QLineEdit::textChanged, this, [this] { search(); });
    connect(m_column, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(m_contains, &QCheckBox::toggled, this, [this] { search(); });
    connect(m_grid, &ui::DataGrid::rowActivated, this, [this] { confirm(); });
    connect(m_grid, &ui::DataGrid::currentRowChanged, this, [this] { currentItemChanged(); });
    connect(m_yes, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    m_search->installEventFilter(this);
    m_grid->view()->installEventFilter(this);
}

void StockLookupBase::setup(const QStringList& entries, const QString& defaultEntry, const QString& resultColumn,
                            std::vector<GridColumn> columns)
{
    m_resultColumn = resultColumn;
    {
        const QSignalBlocker block(m_column);
        m_column->addItems(entries);
    }
    m_grid->setColumns(std::move(columns));
    setSearchColumn(defaultEntry);
    search();
    m_search->setFocus();
}

void StockLookupBase::setSearchColumn(const QString& entry)
{
    const int i = m_column->findText(entry.trimmed(), Qt::MatchFixedString); // letter case ignored
    const QSignalBlocker block(m_column);
    if (i >= 0) {
        m_column->setCurrentIndex(i);
    } else {
        // An entry the list does not hold (a parameter of the opening screen) is shown as it is;
        // searching with it gives the look-up's clear message.
        m_column->addItem(entry.trimmed());
        m_column->setCurrentIndex(m_column->count() - 1);
    }
}

void StockLookupBase::setContains(bool contains)
{
    const QSignalBlocker block(m_contains);
    m_contains->setChecked(contains);
}

void StockLookupBase::search()
{
    const QString typed = m_search->text();
    QString column;
    const CommandResult r = runGuarded(ui::messages(), [&] {
        const LookupQuery q = queryFor(m_column->currentText(), typed, m_contains->isChecked());
        column = q.orderBy;
        m_grid->setQuery(q.sql, q.params, q.orderBy);
    });
    if (m_tabs->count() > 0)
        m_tabs->setCurrentIndex(0); // typing brings the list to the front
    if (typed.isEmpty() || r != CommandResult::Done)
        return;
    if (m_grid->rowCount() == 0) {
        m_search->setFocus();
        return;
    }
    m_grid->setCurrentIndex(0);
    const QString first = m_grid->model()->row(0).text(column);
    if (first == typed || first == turkishUpper(typed))
        m_grid->view()->setFocus(); // the typed text is a whole value: on to the list
}

void StockLookupBase::confirm()
{
    const std::optional<db::Row> row = m_grid->currentRow();
    if (!row)
        return;
    m_chosen = row;
    m_result = row->text(m_resultColumn);
    accept();
}

void StockLookupBase::done(int r)
{
    if (r != QDialog::Accepted) {
        m_result = QStringLiteral("-1");
        m_chosen.reset();
    }
    QDialog::done(r);
}

QString StockLookupBase::choose()
{
    exec();
    return m_result;
}

bool StockLookupBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_search) {
            if (m_tabs->count() > 0)
                m_tabs->setCurrentIndex(0);
            if ((enter || key->key() == Qt::Key_Down) && m_grid->rowCount() > 0) {
                m_grid->view()->setFocus();
                return true;
            }
            if (enter)
                return true;
        }
        if (enter && watched == m_grid->view()) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- StockItemSearch

namespace {

std::vector<GridColumn> itemColumns(ItemDialog dialog, const QString& priceMask)
{
    const QString qty = QStringLiteral("#,###.00");
    std::vector<GridColumn> c{
        GridColumn::text(QStringLiteral("STOKNO"), QStringLiteral("Stok No")),
        GridColumn::text(QStringLiteral("MALZEMEADI"), QStringLiteral("Malzeme Adı")),
        GridColumn::number(QStringLiteral("KALANSTOKMIKTARI"), QStringLiteral("K.S.Mik."), qty),
        GridColumn::text(QStringLiteral("BIRIM"), QStringLiteral("Birim")),
        GridColumn::number(QStringLiteral("SATISFIYATI1"), QStringLiteral("Satış Fıyatı 1"), priceMask),
        GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B")),
        GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("Marka")),
        GridColumn::number(QStringLiteral("ALISFIYATI1"), QStringLiteral("Alış Fiyatı 1"), priceMask),
        GridColumn::text(QStringLiteral("GRUPKODU"), QStringLiteral("Grup Kodu")),
    };
    const auto discounts = [&c] {
        c.push_back(GridColumn::number(QStringLiteral("ALISISKONTOORANI"), QStringLiteral("Alıs.İsk %")));
        c.push_back(GridColumn::number(QStringLiteral("SATISISKONTOORANI"), QStringLiteral("Sat.İsk.%")));
    };
    if (dialog == ItemDialog::ByName)
        discounts();
    c.push_back(GridColumn::text(QStringLiteral("URETICI"), QStringLiteral("Üretici")));
    c.push_back(GridColumn::number(QStringLiteral("TOPLAMGIRISMIKTARI"), QStringLiteral("Top.Giriş Mik."), qty));
    c.push_back(GridColumn::number(QStringLiteral("TOPLAMCIKISMIKTARI"), QStringLiteral("Top.Çıkış Mik."), qty));
    c.push_back(GridColumn::text(QStringLiteral("IKINCIBIRIM"), QStringLiteral("2.Birim")));
    c.push_back(GridColumn::number(QStringLiteral("BIRIMCARPANI"), QStringLiteral("B.Carpanı")));
    c.push_back(GridColumn::text(QStringLiteral("KODNO"), QStringLiteral("Kod No")));
    c.push_back(GridColumn::text(QStringLiteral("BARKODKODU"), QStringLiteral("Barkod Kodu")));
    c.push_back(GridColumn::text(QStringLiteral("AMBALAJSEKLI"), QStringLiteral("Ambalaj Şekli")));
    c.push_back(GridColumn::text(QStringLiteral("DEPOLAMAYERI"), QStringLiteral("Depolama Yeri")));
    c.push_back(GridColumn::number(QStringLiteral("KDV"), QStringLiteral("Kdv %")));
    c.push_back(GridColumn::text(QStringLiteral("OZELKOD1"), QStringLiteral("Özel Kod1")));
    c.push_back(GridColumn::text(QStringLiteral("OZELKOD2"), QStringLiteral("Özel Kod2")));
    for (int i = 1; i <= 5; ++i)
        c.push_back(GridColumn::number(QStringLiteral("SATISFIYATI%1").arg(i), QStringLiteral("Satış Fiyatı %1").arg(i), priceMask));
    for (int i = 1; i <= 5; ++i)
        c.push_back(GridColumn::number(QStringLiteral("ALISFIYATI%1").arg(i), QStringLiteral("Alış Fiyatı %1").arg(i), priceMask));
    c.push_back(GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")));
    c.push_back(GridColumn::number(QStringLiteral("MAXMIKTAR"), QStringLiteral("Max Miktar"), qty));
    c.push_back(GridColumn::number(QStringLiteral("MINTUTAR"), QStringLiteral("Min Miktar"), qty));
    c.push_back(GridColumn::date(QStringLiteral("GUNCELLEMETARIHI"), QStringLiteral("Günc.Tarihi")));
    c.push_back(GridColumn::number(QStringLiteral("SATISKARORANI"), QStringLiteral("Sat.Kar %")));
    if (dialog == ItemDialog::ByCode)
        discounts();
    c.push_back(GridColumn::number(QStringLiteral("ALISVADEGUN"), QStringLiteral("A.Vade Gün"), QStringLiteral("0")));
    c.push_back(GridColumn::number(QStringLiteral("SATISVADEGUN"), QStringLiteral("S.Vade Gün"), QStringLiteral("0")));
    return c;
}

std::vector<GridColumn> itemMovementColumns()
{
    const QString amount = QStringLiteral("#,###.00");
    return {
        GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("İsl.Tarihi")),
        GridColumn::text(QStringLiteral("FIRMAADI"), QStringLiteral("Firma ")),
        GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak no")),
        GridColumn::number(QStringLiteral("GIRISMIKTAR"), QStringLiteral("G.miktar"), amount),
        GridColumn::number(QStringLiteral("GIRISIBIRIMFIYAT"), QStringLiteral("G.B.Fiyat"), amount),
        GridColumn::number(QStringLiteral("GIRISTUTAR"), QStringLiteral("G.Tutar"), amount),
        GridColumn::number(QStringLiteral("CIKISMIKTAR"), QStringLiteral("C.miktar"), amount),
        GridColumn::number(QStringLiteral("CIKISBIRIMFIYAT"), QStringLiteral("C.B.Fiyat"), amount),
        GridColumn::number(QStringLiteral("CIKISTUTAR"), QStringLiteral("C.Tutar"), amount),
        GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B")),
        GridColumn::number(QStringLiteral("DOVIZKURU"), QStringLiteral("Döviz kuru"), QStringLiteral("#,###.0000")),
        GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Fiyat"), amount),
        GridColumn::number(QStringLiteral("ISKONTOORANI"), QStringLiteral("İsk %"), amount),
        GridColumn::number(QStringLiteral("ISKONTOTUTARI"), QStringLiteral("İsk Tutarı"), amount),
        GridColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("Kdv %"), amount),
        GridColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv Tutarı"), amount),
        GridColumn::text(QStringLiteral("ISLEMTURU"), QStringLiteral("İsl.Türü")),
        GridColumn::text(QStringLiteral("ISLEMCINSI"), QStringLiteral("İsl. Cinsi")),
        GridColumn::number(QStringLiteral("MIKTAR2"), QStringLiteral("Miktar 2"), amount),
        GridColumn::text(QStringLiteral("IKINCIBIRIM"), QStringLiteral("2.Birim")),
        GridColumn::number(QStringLiteral("BIRIMCARPANI"), QStringLiteral("Birim Carpani"), amount),
        GridColumn::text(QStringLiteral("CARIKODU"), QStringLiteral("C.Kod")),
        GridColumn::text(QStringLiteral("STOKNO"), QStringLiteral("Stok Kod")),
        GridColumn::text(QStringLiteral("MALZEMEADI"), QStringLiteral("Malzeme")),
        GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("Marka")),
        GridColumn::text(QStringLiteral("GRUPKODU"), QStringLiteral("Grup Kodu")),
        GridColumn::text(QStringLiteral("URETICI"), QStringLiteral("Üretici")),
        GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("ACIKLAMA")),
    };
}

std::vector<GridColumn> movementColumns()
{
    const QString amount = QStringLiteral("#,###.00");
    return {
        GridColumn::text(QStringLiteral("STOKNO"), QStringLiteral("Stok Kod")),
        GridColumn::text(QStringLiteral("MALZEMEADI"), QStringLiteral("Malzeme Adı")),
        GridColumn::text(QStringLiteral("CARIKODU"), QStringLiteral("C.Kod")),
        GridColumn::text(QStringLiteral("FIRMAADI"), QStringLiteral("Cari Ünvan")),
        GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak no")),
        GridColumn::text(QStringLiteral("ISLEMCINSI"), QStringLiteral("İsl. Cinsi")),
        GridColumn::text(QStringLiteral("ISLEMTURU"), QStringLiteral("İsl.Türü")),
        GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("İsl.Tarihi")),
        GridColumn::number(QStringLiteral("GIRISMIKTAR"), QStringLiteral("G.miktar"), amount),
        GridColumn::number(QStringLiteral("GIRISIBIRIMFIYAT"), QStringLiteral("G.B.Fiyat"), amount),
        GridColumn::number(QStringLiteral("CIKISMIKTAR"), QStringLiteral("C.miktar"), amount),
        GridColumn::number(QStringLiteral("CIKISBIRIMFIYAT"), QStringLiteral("C.B.Fiyat"), amount),
        GridColumn::number(QStringLiteral("GIRISTUTAR"), QStringLiteral("G.Tutar"), amount),
        GridColumn::number(QStringLiteral("CIKISTUTAR"), QStringLiteral("C.Tutar"), amount),
        GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("Marka")),
        GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), amount),
        GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B")),
        GridColumn::number(QStringLiteral("ISKONTOORANI"), QStringLiteral("İsk %"), amount),
        GridColumn::text(QStringLiteral("GRUPKODU"), QStringLiteral("Grup Kodu")),
        GridColumn::text(QStringLiteral("URETICI"), QStringLiteral("Üretici")),
        GridColumn::number(QStringLiteral("ISKONTOTUTARI"), QStringLiteral("İsk Tutarı"), amount),
        GridColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("Kdv %"), amount),
        GridColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv Tutarı"), amount),
        GridColumn::number(QStringLiteral("DOVIZKURU"), QStringLiteral("Döviz kuru"), QStringLiteral("#,###.0000")),
        GridColumn::number(QStringLiteral("MIKTAR2"), QStringLiteral("Miktar 2"), amount),
        GridColumn::text(QStringLiteral("IKINCIBIRIM"), QStringLiteral("2.birim")),
        GridColumn::number(QStringLiteral("BIRIMCARPANI"), QStringLiteral("Birim carpani"), amount),
        GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
    };
}

} // namespace

StockItemSearch::StockItemSearch(Session& session, ItemDialog dialog, Options options, QWidget* parent)
    : StockLookupBase(session, dialog == ItemDialog::ByName ? QStringLiteral("Malzeme Adı  Ara") : QStringLiteral("Stok Kodu  Ara"),
                      parent)
    , m_dialog(dialog)
    , m_options(std::move(options))
{
    tabs()->addTab(grid(), QStringLiteral("Stok Listesi"));
    m_movements = new ui::DataGrid(session.db(), this);
    m_movements->setObjectName(QStringLiteral("itemMovements"));
    m_movements->setColumns(itemMovementColumns());
    tabs()->addTab(m_movements, QStringLiteral("Stok Hareketi"));
    if (dialog == ItemDialog::ByName) {
        m_warehouses = new ui::DataGrid(session.db(), this);
        m_warehouses->setObjectName(QStringLiteral("warehouses"));
        m_warehouses->setColumns({GridColumn::text(QStringLiteral("DEPO"), QStringLiteral("DEPO")),
                                  GridColumn::number(QStringLiteral("GIRIS"), QStringLiteral("GIRIS")),
                                  GridColumn::number(QStringLiteral("CIKIS"), QStringLiteral("CIKIS")),
                                  GridColumn::number(QStringLiteral("KALAN"), QStringLiteral("KALAN"))});
        tabs()->addTab(m_warehouses, QStringLiteral("Depo Durumları"));
    }
    connect(tabs(), &QTabWidget::currentChanged, this, [this] { refreshTabs(); });

    m_transfer = new QPushButton(QStringLiteral("Secilenleri Aktar"), this);
    m_transfer->setObjectName(QStringLiteral("transfer"));
    m_transfer->setToolTip(kBulkTransferHint);
    m_transfer->setAutoDefault(false);
    buttonRow()->insertWidget(0, m_transfer);
    connect(m_transfer, &QPushButton::clicked, this, [this] { runGuarded(ui::messages(), [this] { transferSelected(); }); });

    grid()->addColourRule([](const db::Row& row, const QString& column) -> std::optional<QColor> {
        if (column != QStringLiteral("KALANSTOKMIKTARI"))
            return std::nullopt;
        const RemainingHighlight h = remainingHighlight(row.value(u"KALANSTOKMIKTARI"), row.value(u"MINTUTAR"));
        if (h == RemainingHighlight::Plain)
            return std::nullopt;
        return highlightColour(h);
    });

    if (m_options.contains)
        setContains(*m_options.contains);
    setup(itemSearchEntries(), m_options.searchColumn.isEmpty()
              ? (dialog == ItemDialog::ByName ? kNameDialogDefaultColumn : kCodeDialogDefaultColumn)
              : m_options.searchColumn,
          QStringLiteral("KAYIT_NO"), itemColumns(dialog, m_options.priceFormat));
}

LookupQuery StockItemSearch::queryFor(const QString& entry, const QString& typed, bool contains) const
{
    return itemSearchQuery(session().companyCode(), entry, typed, contains);
}

void StockItemSearch::currentItemChanged()
{
    if (tabs()->currentIndex() > 0)
        refreshTabs();
}

void StockItemSearch::refreshTabs()
{
    // The movements and warehouses are read for the tab in front only, so that moving through a
    // long list stays quick.
    const std::optional<db::Row> item = grid()->currentRow();
    const QString code = item ? item->text(u"STOKNO") : kNoItemCode;
    runGuarded(ui::messages(), [&] {
        if (tabs()->currentWidget() == m_movements) {
            const LookupQuery q = itemMovementsQuery(session().companyCode(), code);
            m_movements->setQuery(q.sql, q.params, q.orderBy);
        } else if (m_warehouses && tabs()->currentWidget() == m_warehouses) {
            m_warehouses->setQuery(warehouseQuery(), warehouseParams(session().companyCode(), code));
        }
    });
}

int StockItemSearch::transferSelected() { return transferItems(m_options.document, grid()->selectedRows(), m_dialog); }

// ---------------------------------------------------------------- StockMovementSearch

StockMovementSearch::StockMovementSearch(Session& session, const QString& resultColumn, QWidget* parent)
    : StockLookupBase(session, QStringLiteral("Stok Hareketi Ara"), parent)
{
    tabs()->addTab(grid(), QStringLiteral("Stok Hareketleri"));
    tabs()->tabBar()->hide();
    setup(movementSearchEntries(), kMovementDialogDefaultColumn, resultColumn, movementColumns());
}

LookupQuery StockMovementSearch::queryFor(const QString& entry, const QString& typed, bool contains) const
{
    return movementSearchQuery(session().companyCode(), entry, typed, contains);
}

} // namespace prg::stock
