#include "stock/screens/StockItemSearch.h"

#include "foundation/Command.h"
#include "stock/StockCard.h"
#include "ui/WidgetMessages.h"

#include <QPushButton>
#include <QTabWidget>

namespace prg::stock {

using ui::GridColumn;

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

// ---------------------------------------------------------------- StockItemSearch

StockItemSearch::StockItemSearch(Session& session, ItemDialog dialog, Options options, QWidget* parent)
    : LookupDialog(session, dialog == ItemDialog::ByName ? QStringLiteral("Malzeme Adı  Ara") : QStringLiteral("Stok Kodu  Ara"), parent)
    , m_session(session)
    , m_dialog(dialog)
    , m_options(std::move(options))
{
    resize(900, 520);
    offerSearchColumns(QStringLiteral("Aranacak Alan"), itemSearchEntries());
    offerContains();

    m_movements = new ui::DataGrid(session.db(), this);
    m_movements->setObjectName(QStringLiteral("itemMovements"));
    m_movements->setColumns(itemMovementColumns());
    addPage(m_movements, QStringLiteral("Stok Hareketi"), QStringLiteral("Stok Listesi"));
    if (dialog == ItemDialog::ByName) {
        m_warehouses = new ui::DataGrid(session.db(), this);
        m_warehouses->setObjectName(QStringLiteral("warehouses"));
        m_warehouses->setColumns({GridColumn::text(QStringLiteral("DEPO"), QStringLiteral("DEPO")),
                                  GridColumn::number(QStringLiteral("GIRIS"), QStringLiteral("GIRIS")),
                                  GridColumn::number(QStringLiteral("CIKIS"), QStringLiteral("CIKIS")),
                                  GridColumn::number(QStringLiteral("KALAN"), QStringLiteral("KALAN"))});
        addPage(m_warehouses, QStringLiteral("Depo Durumları"), QStringLiteral("Stok Listesi"));
    }
    connect(pages(), &QTabWidget::currentChanged, this, [this] { refreshTabs(); });
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this] {
        if (pages()->currentIndex() > 0)
            refreshTabs();
    });

    m_transfer = addSelectionCommand(QStringLiteral("Secilenleri Aktar"), kBulkTransferHint,
                                     [this](const std::vector<db::Row>& rows) { transferItems(m_options.document, rows, m_dialog); });
    m_transfer->setObjectName(QStringLiteral("transfer"));

    grid()->addColourRule([](const db::Row& row, const QString& column) -> std::optional<QColor> {
        if (column != QStringLiteral("KALANSTOKMIKTARI"))
            return std::nullopt;
        const RemainingHighlight h = remainingHighlight(row.value(u"KALANSTOKMIKTARI"), row.value(u"MINTUTAR"));
        if (h == RemainingHighlight::Plain)
            return std::nullopt;
        return highlightColour(h);
    });

    {
        const QSignalBlocker block(columnBox());
        setSearchEntry(m_options.searchColumn.isEmpty()
                           ? (dialog == ItemDialog::ByName ? kNameDialogDefaultColumn : kCodeDialogDefaultColumn)
                           : m_options.searchColumn);
    }
    Setup s;
    s.resultColumn = QStringLiteral("KAYIT_NO");
    s.contains = m_options.contains.value_or(false);
    s.columns = itemColumns(dialog, m_options.priceFormat);
    s.listFor = [company = session.companyCode()](const QString& entry, const QString& typed, bool contains) {
        return itemSearchQuery(company, entry, typed, contains);
    };
    if (m_options.contains)
        setContains(*m_options.contains);
    configure(std::move(s));
}

void StockItemSearch::refreshTabs()
{
    // The movements and warehouses are read for the page in front only, so that moving through
    // a long list stays quick.
    const std::optional<db::Row> item = grid()->currentRow();
    // Without an item the code binds NULL and the pages show no row.
    const QString code = item ? item->text(u"STOKNO") : QString();
    runGuarded(ui::messages(), [&] {
        if (pages()->currentWidget() == m_movements) {
            const LookupQuery q = itemMovementsQuery(m_session.companyCode(), code);
            m_movements->setQuery(q.sql, q.params, q.orderBy);
        } else if (m_warehouses && pages()->currentWidget() == m_warehouses) {
            m_warehouses->setQuery(warehouseQuery(), warehouseParams(m_session.companyCode(), code));
        }
    });
}

int StockItemSearch::transferSelected() { return transferItems(m_options.document, grid()->selectedRows(), m_dialog); }

// ---------------------------------------------------------------- StockMovementSearch

StockMovementSearch::StockMovementSearch(Session& session, const QString& resultColumn, QWidget* parent)
    : LookupDialog(session, QStringLiteral("Stok Hareketi Ara"), parent)
{
    resize(900, 520);
    offerSearchColumns(QStringLiteral("Aranacak Alan"), movementSearchEntries());
    offerContains();
    {
        const QSignalBlocker block(columnBox());
        setSearchEntry(kMovementDialogDefaultColumn);
    }
    Setup s;
    s.resultColumn = resultColumn;
    s.columns = movementColumns();
    s.listFor = [company = session.companyCode()](const QString& entry, const QString& typed, bool contains) {
        return movementSearchQuery(company, entry, typed, contains);
    };
    configure(std::move(s));
}

} // namespace prg::stock
