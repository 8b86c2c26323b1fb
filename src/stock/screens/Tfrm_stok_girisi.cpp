#include "stock/screens/Tfrm_stok_girisi.h"

#include "shell/screens/Tfrm_farkliolan.h"

#include "foundation/DesktopOpener.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "reporting/ChosenTemplate.h"
#include "reporting/SpreadsheetExport.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "reporting/screens/Tfrm_freeMainForm.h"
#include "ui/ModuleLauncher.h"
#include "stock/StockPicture.h"
#include "stock/StockTotals.h"
#include "admin/screens/Open.h"
#include "stock/screens/Open.h"
#include "stock/screens/Tfrm_resimgoster.h"
#include "stock/screens/Tfrm_stokadi_arama.h"
#include "stock/screens/Tfrm_stokdetayi.h"
#include "stock/screens/Tfrm_stokkodu_arama.h"
#include "ui/DataGrid.h"
#include "ui/RecordForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace prg::stock {

using ui::Field;
using ui::GridColumn;

namespace {

const QString kTable = QStringLiteral("STOK");
const QString kQuantityMask = QStringLiteral("#,###.00");
const QString kRateMask = QStringLiteral("#,###.0000");
const QStringList kQuickMenu{QStringLiteral("fatura"),       QStringLiteral("irsaliye"),   QStringLiteral("cari"),
                             QStringLiteral("stok"),         QStringLiteral("cek"),        QStringLiteral("senet"),
                             QStringLiteral("kasa"),         QStringLiteral("banka"),      QStringLiteral("fatura rapor"),
                             QStringLiteral("cari rapor"),   QStringLiteral("stok rapor"), QStringLiteral("irsaliye rapor"),
                             QStringLiteral("Kapat")};
// The second unit's built-in choices.
const QStringList kSecondUnits{QStringLiteral("Adet"), QStringLiteral("Top"), QStringLiteral("Koli"), QStringLiteral("Pkt"),
                               QStringLiteral("Trb"),  QStringLiteral("ml"),  QStringLiteral("gr"),   QStringLiteral("Kg"),
                               QStringLiteral("Lt"),   QStringLiteral("m"),   QStringLiteral("m2"),   QStringLiteral("m3"),
                               QStringLiteral("cm"),   QStringLiteral("mm"),  QStringLiteral("sefer")};
// The fields whose double-click lists the values already entered, and the column it lists.
const std::vector<std::pair<QString, QString>> kPickedColumns{
    {QStringLiteral("STOKNO"), QStringLiteral("STOKNO")},          {QStringLiteral("MALZEMEADI"), QStringLiteral("MALZEMEADI")},
    {QStringLiteral("MARKA"), QStringLiteral("MARKA")},            {QStringLiteral("URETICI"), QStringLiteral("URETICI")},
    {QStringLiteral("GRUPKODU"), QStringLiteral("GRUPKODU")},      {QStringLiteral("BIRIM"), QStringLiteral("BIRIM")},
    {QStringLiteral("AMBALAJSEKLI"), QStringLiteral("Ambalajsekli")}, {QStringLiteral("DEPOLAMAYERI"), QStringLiteral("DEPOLAMAYERI")}};

ui::ScreenInfo stockInfo()
{
    return ui::ScreenInfo{QStringLiteral("Stok"), QStringLiteral("stok"), {QStringLiteral("stok"), {}, {}},
                          PickLists::ofScreen(QStringLiteral("stok")), kQuickMenu};
}

ui::RecordInfo stockRecord()
{
    ui::RecordInfo r;
    r.table = kTable;
    r.lockedSaveText = QStringLiteral(" UYARI  STOK KİLİTLİ .... Stokta Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın ");
    r.firstField = QStringLiteral("STOKNO");
    r.deleteQuestion = kDeleteCardQuestion;
    return r;
}

std::vector<GridColumn> movementGridColumns(bool receipts, const QString& priceMask)
{
    return {
        GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No")),
        GridColumn::text(QStringLiteral("ISLEMCINSI"), QStringLiteral("İ / F")),
        GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("İşl.Tarihi")),
        GridColumn::text(QStringLiteral("CARIKODU"), QStringLiteral("CARIKODU")),
        GridColumn::text(QStringLiteral("FIRMAADI"), QStringLiteral("Firma Adı")),
        GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("TUTAR"), kQuantityMask),
        GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B")),
        GridColumn::number(QStringLiteral("DOVIZKURU"), QStringLiteral("DOVIZKURU"), kRateMask),
        GridColumn::number(receipts ? QStringLiteral("GIRISMIKTAR") : QStringLiteral("CIKISMIKTAR"), QStringLiteral("Miktar"), kQuantityMask),
        GridColumn::number(receipts ? QStringLiteral("GIRISIBIRIMFIYAT") : QStringLiteral("CIKISBIRIMFIYAT"), QStringLiteral("Birim Fiyat"),
                           priceMask),
        GridColumn::number(receipts ? QStringLiteral("GIRISTUTAR") : QStringLiteral("CIKISTUTAR"), QStringLiteral("Tutar"), kQuantityMask),
        GridColumn::number(QStringLiteral("ISKONTOORANI"), QStringLiteral("İsk %"), kQuantityMask),
        GridColumn::number(QStringLiteral("ISKONTOTUTARI"), QStringLiteral("İsk Tutarı"), kQuantityMask),
        GridColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("Kdv %"), kQuantityMask),
        GridColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv Tutarı"), kQuantityMask),
        GridColumn::number(QStringLiteral("MIKTAR2"), QStringLiteral("MIKTAR2"), kQuantityMask),
        GridColumn::text(QStringLiteral("IKINCIBIRIM"), QStringLiteral("IKINCIBIRIM")),
        GridColumn::number(QStringLiteral("BIRIMCARPANI"), QStringLiteral("BIRIMCARPANI"), kQuantityMask),
        GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("ACIKLAMA")),
        GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("MARKA")),
        GridColumn::text(QStringLiteral("GRUPKODU"), QStringLiteral("GRUPKODU")),
        GridColumn::text(QStringLiteral("URETICI"), QStringLiteral("URETICI")),
    };
}

} // namespace

Tfrm_stok_girisi::Tfrm_stok_girisi(Session& session, QWidget* parent, const QString& item)
    : RecordScreen(session, stockInfo(), stockRecord(), parent)
{
    m_priceFormat = priceFormat(parameters());
    buildForms();
    buildLists();
    buildCommands();
    applyParameters();
    resize(1280, 860);

    showList();
    if (!item.isEmpty())
        runGuarded([&] { showCardByCode(item); });
    list()->view()->setFocus();
}

Tfrm_stok_girisi::~Tfrm_stok_girisi() = default;

// ---------------------------------------------------------------- building

void Tfrm_stok_girisi::buildForms()
{
    const QString price = m_priceFormat;
    auto* main = new ui::RecordForm(kTable,
                                    {
                                        Field::text(QStringLiteral("Stok Kodu"), QStringLiteral("STOKNO")),
                                        Field::text(QStringLiteral("Stok Adı"), QStringLiteral("MALZEMEADI")),
                                        Field::combo(QStringLiteral("Marka"), QStringLiteral("MARKA"), PickList::StockBrand),
                                        Field::text(QStringLiteral("Kod No"), QStringLiteral("KODNO")),
                                        Field::combo(QStringLiteral("Üretici"), QStringLiteral("URETICI"), PickList::StockProducer),
                                        Field::combo(QStringLiteral("Grup Kodu"), QStringLiteral("GRUPKODU"), PickList::StockGroupCode),
                                        Field::text(QStringLiteral("Ambalaj Şekli"), QStringLiteral("AMBALAJSEKLI")),
                                        Field::combo(QStringLiteral("Depo Yeri"), QStringLiteral("DEPOLAMAYERI"), PickList::StockStoragePlace),
                                        Field::text(QStringLiteral("Barkod Kodu"), QStringLiteral("BARKODKODU")),
                                        Field::number(QStringLiteral("Kdv"), QStringLiteral("KDV"), kQuantityMask).emptyAsNull(),
                                        Field::combo(QStringLiteral("Birim"), QStringLiteral("BIRIM"), PickList::StockUnit),
                                        Field::choice(QStringLiteral("2. Birim"), QStringLiteral("IKINCIBIRIM"), kSecondUnits),
                                        Field::number(QStringLiteral("Birim Carpanı"), QStringLiteral("BIRIMCARPANI"), kQuantityMask).emptyAsNull(),
                                        Field::number(QStringLiteral("T.Giriş Miktari"), QStringLiteral("TOPLAMGIRISMIKTARI"), kQuantityMask)
                                            .readOnly()
                                            .emptyAsNull(),
                                        Field::number(QStringLiteral("T.Çikiş Miktari"), QStringLiteral("TOPLAMCIKISMIKTARI"), kQuantityMask)
                                            .readOnly()
                                            .emptyAsNull(),
                                        Field::number(QStringLiteral("Kalan stok"), QStringLiteral("KALANSTOKMIKTARI"), kQuantityMask)
                                            .readOnly()
                                            .emptyAsNull(),
                                        Field::number(QStringLiteral("Acılış Miktarı (Devir)"), QStringLiteral("STOKACILISMIKTARI"),
                                                      kQuantityMask)
                                            .emptyAsNull(),
                                    },
                                    &pickLists(), 3, this);
    std::vector<Field> saleFields, buyFields;
    for (int i = 1; i <= 5; ++i) {
        saleFields.push_back(Field::number(QString::number(i), QStringLiteral("SATISFIYATI%1").arg(i), price)
                                 .emptyAsNull()
                                 .named(QStringLiteral("Satış Fiyatı %1").arg(i)));
        buyFields.push_back(Field::number(QString::number(i), QStringLiteral("ALISFIYATI%1").arg(i), price)
                                .emptyAsNull()
                                .named(QStringLiteral("Alış Fiyatı %1").arg(i)));
    }
    auto* sale = new ui::RecordForm(kTable, saleFields, &pickLists(), 5, this);
    auto* buy = new ui::RecordForm(kTable, buyFields, &pickLists(), 5, this);
    auto* tail = new ui::RecordForm(kTable,
                                    {Field::combo(QStringLiteral("P.B"), QStringLiteral("PARABIRIMI"), PickList::StockCurrency),
                                     Field::text(QStringLiteral("Acıklama"), QStringLiteral("ACIKLAMA"))},
                                    &pickLists(), 2, this);
    auto* detail = new ui::RecordForm(
        kTable,
        {
            Field::number(QStringLiteral("Alış İsk %"), QStringLiteral("ALISISKONTOORANI"), kQuantityMask).emptyAsNull(),
            Field::number(QStringLiteral("Satış İsk %"), QStringLiteral("SATISISKONTOORANI"), kQuantityMask).emptyAsNull(),
            Field::text(QStringLiteral("Alım Muh.Kodu"), QStringLiteral("ALIMMUHASEBEKODU")),
            Field::text(QStringLiteral("Satış Muh.Kodu"), QStringLiteral("SATISMUHASEBEKODU")),
            Field::text(QStringLiteral("A.İade Muh.Kodu"), QStringLiteral("ALIMIADEMUHASEBEKODU")),
            Field::text(QStringLiteral("S.İade Muh.Kodu"), QStringLiteral("SATISIADEMUHASEBEKODU")),
            Field::number(QStringLiteral("Satış Kar %"), QStringLiteral("SATISKARORANI"), kQuantityMask).emptyAsNull(),
            Field::number(QStringLiteral("Alış Vade"), QStringLiteral("ALISVADEGUN"), QStringLiteral("0")).emptyAsNull(),
            Field::number(QStringLiteral("Satış Vade"), QStringLiteral("SATISVADEGUN"), QStringLiteral("0")).emptyAsNull(),
            Field::number(QStringLiteral("Max Miktar"), QStringLiteral("MAXMIKTAR"), kQuantityMask).emptyAsNull(),
            Field::number(QStringLiteral("Min. Miktar"), QStringLiteral("MINTUTAR"), kQuantityMask).emptyAsNull(),
            Field::text(QStringLiteral("Depo Kodu"), QStringLiteral("DEPOKODU")),
            Field::date(QStringLiteral("Son Kul.Tarihi"), QStringLiteral("SONKULTARIHI")),
            Field::date(QStringLiteral("Güncelleme"), QStringLiteral("GUNCELLEMETARIHI")).readOnly(),
            Field::combo(QStringLiteral("Özel Kod 1"), QStringLiteral("OZELKOD1"), PickList::StockSpecialCode1),
            Field::combo(QStringLiteral("Özel Kod 2"), QStringLiteral("OZELKOD2"), PickList::StockSpecialCode2),
        },
        &pickLists(), 2, this);
    for (ui::RecordForm* f : {main, sale, buy, tail, detail})
        addForm(f);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("cardTabs"));
    auto* first = new QWidget(m_tabs);
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(main);
    auto* prices = new QHBoxLayout();
    auto* saleBox = new QGroupBox(QStringLiteral("Satiş Fiyatları"), first);
    (new QVBoxLayout(saleBox))->addWidget(sale);
    auto* buyBox = new QGroupBox(QStringLiteral("Alış Fiyatları"), first);
    (new QVBoxLayout(buyBox))->addWidget(buy);
    prices->addWidget(saleBox);
    prices->addWidget(buyBox);
    firstLayout->addLayout(prices);
    firstLayout->addWidget(tail);
    firstLayout->addStretch(1);
    m_tabs->addTab(first, QStringLiteral("Stok Bilgisi"));

    auto* second = new QWidget(m_tabs);
    auto* secondLayout = new QHBoxLayout(second);
    auto* left = new QVBoxLayout();
    left->addWidget(detail);
    m_warehouses = new ui::DataGrid(db(), second);
    m_warehouses->setObjectName(QStringLiteral("warehouses"));
    m_warehouses->setColumns({GridColumn::text(QStringLiteral("DEPO"), QStringLiteral("DEPO")),
                              GridColumn::number(QStringLiteral("GIRIS"), QStringLiteral("GIRIS"), kQuantityMask),
                              GridColumn::number(QStringLiteral("CIKIS"), QStringLiteral("CIKIS"), kQuantityMask),
                              GridColumn::number(QStringLiteral("KALAN"), QStringLiteral("KALAN"), kQuantityMask)});
    m_warehouses->setFooterVisible(false);
    m_warehouses->hide();
    left->addWidget(m_warehouses, 1);
    secondLayout->addLayout(left, 1);
    auto* photo = new QGroupBox(QStringLiteral("F o t o g r a f"), second);
    auto* photoLayout = new QVBoxLayout(photo);
    m_picture = new QLabel(photo);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setMinimumSize(260, 200);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setScaledContents(false);
    photoLayout->addWidget(m_picture, 1);
    secondLayout->addWidget(photo);
    m_tabs->addTab(second, QStringLiteral("Detay Bilgiler"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        loadPicture();
        runGuarded([this] { loadWarehouses(); });
    });

    // Leaving the opening quantity of a new card shows it as the remaining quantity.
    auto* opening = qobject_cast<QLineEdit*>(editor(QStringLiteral("STOKACILISMIKTARI")));
    connect(opening, &QLineEdit::editingFinished, this, [this] {
        if (isNewRow())
            runGuarded([this] { setCardValue(QStringLiteral("KALANSTOKMIKTARI"), cardValues().value(QStringLiteral("STOKACILISMIKTARI"))); });
    });
    // The code field's pop-up: "Sonraki Stok Kodunu Ver" (Ctrl+A).
    QWidget* code = editor(QStringLiteral("STOKNO"));
    auto* propose = new QAction(QStringLiteral("Sonraki Stok Kodunu Ver"), code);
    propose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    propose->setShortcutContext(Qt::WidgetShortcut);
    code->addAction(propose);
    code->setContextMenuPolicy(Qt::ActionsContextMenu);
    code->installEventFilter(this);
    connect(propose, &QAction::triggered, this, [this] { runGuarded([this] { proposeCode(); }); });
    // Double-clicking these fields lists the values already entered.
    for (const auto& [column, listed] : kPickedColumns) {
        QWidget* e = editor(column);
        e->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(e); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

void Tfrm_stok_girisi::buildLists()
{
    ui::DataGrid* cards = list();
    cards->setObjectName(QStringLiteral("cardList"));
    const QString price = m_priceFormat;
    const QString codeNo = parameters().value(cardparam::CodeNoCaption).trimmed();
    std::vector<GridColumn> columns{
        GridColumn::number(QStringLiteral("KAYIT_NO"), QStringLiteral("KNO"), QStringLiteral("0")),
        GridColumn::text(QStringLiteral("STOKNO"), QStringLiteral("STOKNO")),
        GridColumn::text(QStringLiteral("MALZEMEADI"), QStringLiteral("STOK ADI")),
        GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("MARKA")),
        GridColumn::text(QStringLiteral("GRUPKODU"), QStringLiteral("GRUPKODU")),
        GridColumn::text(QStringLiteral("URETICI"), QStringLiteral("URETICI")),
        GridColumn::text(QStringLiteral("BIRIM"), QStringLiteral("BIRIM")),
        GridColumn::number(QStringLiteral("TOPLAMGIRISMIKTARI"), QStringLiteral("GIREN"), kQuantityMask).summed(),
        GridColumn::number(QStringLiteral("TOPLAMCIKISMIKTARI"), QStringLiteral("CIKAN"), kQuantityMask).summed(),
        GridColumn::number(QStringLiteral("KALANSTOKMIKTARI"), QStringLiteral("KALAN"), kQuantityMask).summed(),
        GridColumn::number(QStringLiteral("KDV"), QStringLiteral("KDV"), kQuantityMask),
        GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("PB")),
    };
    for (int i = 1; i <= 3; ++i)
        columns.push_back(GridColumn::number(QStringLiteral("SATISFIYATI%1").arg(i), QStringLiteral("SATISFIYATI%1").arg(i), price));
    for (int i = 1; i <= 3; ++i)
        columns.push_back(GridColumn::number(QStringLiteral("ALISFIYATI%1").arg(i), QStringLiteral("ALISFIYATI%1").arg(i), price));
    for (const GridColumn& c :
         {GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("ACIKLAMA")),
          GridColumn::text(QStringLiteral("KODNO"), codeNo.isEmpty() ? QStringLiteral("KODNO") : codeNo),
          GridColumn::text(QStringLiteral("AMBALAJSEKLI"), QStringLiteral("AMBALAJSEKLI")),
          GridColumn::text(QStringLiteral("DEPOLAMAYERI"), QStringLiteral("DEPOLAMAYERI")),
          GridColumn::text(QStringLiteral("OZELKOD1"), QStringLiteral("OZELKOD1")),
          GridColumn::text(QStringLiteral("OZELKOD2"), QStringLiteral("OZELKOD2")),
          GridColumn::date(QStringLiteral("GUNCELLEMETARIHI"), QStringLiteral("GUNCELLEME")),
          GridColumn::number(QStringLiteral("MAXMIKTAR"), QStringLiteral("MAXMIKTAR"), kQuantityMask),
          GridColumn::number(QStringLiteral("MINTUTAR"), QStringLiteral("MINTUTAR"), kQuantityMask),
          GridColumn::text(QStringLiteral("DEPOKODU"), QStringLiteral("DEPOKODU")),
          GridColumn::text(QStringLiteral("BARKODKODU"), QStringLiteral("BARKODKODU")),
          GridColumn::number(QStringLiteral("STOKACILISMIKTARI"), QStringLiteral("ACILIS MIKTARI"), kQuantityMask)})
        columns.push_back(c);
    cards->setColumns(columns);
    cards->setSearchColumn(QStringLiteral("MALZEMEADI"));
    cards->addColourRule([](const db::Row& row, const QString& column) -> std::optional<QColor> {
        if (column != QStringLiteral("KALANSTOKMIKTARI"))
            return std::nullopt;
        return remainingColour(row.number(u"KALANSTOKMIKTARI"));
    });
    connect(cards, &ui::DataGrid::rowActivated, this, [this] { runGuarded([this] { openDetail(std::nullopt); }); });

    m_receipts = new ui::DataGrid(db(), this);
    m_receipts->setObjectName(QStringLiteral("receipts"));
    m_receipts->setColumns(movementGridColumns(true, m_priceFormat));
    m_issues = new ui::DataGrid(db(), this);
    m_issues->setObjectName(QStringLiteral("issues"));
    m_issues->setColumns(movementGridColumns(false, m_priceFormat));
    for (auto [grid, which] : {std::pair{m_receipts, MovementGrid::Receipts}, std::pair{m_issues, MovementGrid::Issues}}) {
        auto* remove = new QAction(QStringLiteral("Sil"), grid->view());
        grid->view()->insertAction(grid->view()->actions().value(0), remove);
        connect(remove, &QAction::triggered, this, [this, which] { deleteMovement(which); });
        connect(grid, &ui::DataGrid::rowActivated, this, [this, which] {
            runGuarded([this, which] { openDetail(which == MovementGrid::Receipts ? kReceipt : kIssue); });
        });
    }

    // Navigation, quick entry and the automatic code.
    auto* row = new QHBoxLayout();
    for (const auto& [caption, slot] : {std::pair{QStringLiteral("İlk"), &Tfrm_stok_girisi::first},
                                        std::pair{QStringLiteral("Geri"), &Tfrm_stok_girisi::previous},
                                        std::pair{QStringLiteral("İleri"), &Tfrm_stok_girisi::next},
                                        std::pair{QStringLiteral("Son"), &Tfrm_stok_girisi::last}}) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(caption);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, [this, slot = slot] { runGuarded([this, slot] { (this->*slot)(); }); });
        row->addWidget(b);
        m_navigation.push_back(b);
    }
    m_quickEntry = new QCheckBox(QStringLiteral("Hızlı Giriş"), this);
    m_quickEntry->setObjectName(QStringLiteral("quickEntry"));
    markViewControl(m_quickEntry);
    m_autoCode = new QCheckBox(QStringLiteral("Oto. Kod"), this);
    m_autoCode->setObjectName(QStringLiteral("autoCode"));
    markViewControl(m_autoCode);
    m_autoCode->hide();
    connect(m_autoCode, &QCheckBox::toggled, this, [this](bool on) {
        if (on && isNewRow())
            setCardValue(QStringLiteral("STOKNO"), QString::number(cardValues().value(QStringLiteral("KAYIT_NO")).toLongLong()));
    });
    row->addSpacing(20);
    row->addWidget(m_quickEntry);
    row->addWidget(m_autoCode);
    row->addStretch(1);
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) {
        for (QPushButton* b : m_navigation)
            b->setEnabled(!editing);
        // The code is typed only into a new card; a saved card changes it with "Stok Kodu Değiştir".
        if (auto* code = qobject_cast<QLineEdit*>(editor(QStringLiteral("STOKNO"))))
            code->setReadOnly(!(editing && isNewRow()));
        if (!editing)
            m_autoCode->hide();
    });

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(row);
    rightLayout->addWidget(m_tabs);
    auto* movements = new QSplitter(Qt::Horizontal, right);
    movements->addWidget(m_receipts);
    movements->addWidget(m_issues);
    rightLayout->addWidget(movements, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(cards);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    body()->addWidget(split, 1);
}

void Tfrm_stok_girisi::buildCommands()
{
    using ui::CommandState;
    ui::RecordCommands lifecycle; // in the menu bar itself
    lifecycle.save.buttonText = QStringLiteral("Kaydet  F5");
    lifecycle.create.buttonText = QStringLiteral("Yeni Stok Kart  F2");
    lifecycle.remove.buttonText = QStringLiteral("Stok Kartı Sil   Ctrl+Del");
    lifecycle.cancel.buttonText = QStringLiteral("İptal   F3");
    lifecycle.change.buttonText = QStringLiteral("Değiştir/Düzenle   F4");
    addRecordCommands(lifecycle);

    const QStringList search{QStringLiteral("Arama")};
    addCommand(QStringLiteral("Malzeme Adı Ara"), Qt::Key_F10)
        .menu(search)
        .button(QStringLiteral("Stok Adı Arama   F10"))
        .when(CommandState::WhileLocked)
        .run([this] { findByName(); });
    addCommand(QStringLiteral("Malzeme Kodu Ara"), Qt::Key_F11)
        .menu(search)
        .button(QStringLiteral("Stok Kodu Ara   F11"))
        .when(CommandState::WhileLocked)
        .run([this] { findByCode(); });
    addCommand(QStringLiteral("Stok Kartı Arama"), QKeySequence(Qt::CTRL | Qt::Key_F))
        .menu(search)
        .when(CommandState::WhileLocked)
        .run([this] { findByName(); });
    setMenuState(search, CommandState::WhileLocked);

    const QStringList work{QStringLiteral("İşlemler")};
    const std::initializer_list<Action> all{Action::Delete, Action::Change, Action::Save, Action::NewRecord, Action::Special1,
                                            Action::Special2};
    addCommand(QStringLiteral("Stok Detayı"), Qt::Key_F7).menu(work).run([this] { openDetail(std::nullopt); });
    addCommand(QStringLiteral("Devir Gir"), QKeySequence(Qt::CTRL | Qt::Key_D)).menu(work).guard(Action::Special1).run([this] {
        carryOver();
    });
    addCommand(QStringLiteral("Stok Kodu Değiştir")).menu(work).silentGuard(all).run([this] { changeCode(); });
    addCommand(QStringLiteral("Kalan Stok Güncelle")).menu(work).inUnitOfWork([this](db::UnitOfWork& u) { recomputeTotals(u); });
    for (const PropagationItem& item : propagationItems()) {
        addCommand(item.caption)
            .menu({QStringLiteral("İşlemler"), QStringLiteral("Tüm Hareketlerde Değiştir")})
            .silentGuard(all)
            .run([this, field = item.field] { propagate(field); });
    }
    addPickListEditCommands(work);
    ui::ScreenCommand& serials =
        addCommand(QStringLiteral("Seri No"), QKeySequence(Qt::CTRL | Qt::Key_S)).menu(work).guard(Action::Special2).run([this] {
            openForCard([](const QString& item, qint64 key) { return ui::toScreenRequest(OpenSerialNumbers{item, key}); });
        });
    ui::ScreenCommand& notes = addCommand(QStringLiteral("Aciklama-Notlar"), QKeySequence(Qt::CTRL | Qt::Key_N)).menu(work).run([this] {
        openForCard([](const QString& item, qint64 key) {
            return ui::toScreenRequest(admin::OpenNotes{.key = key, .kind = QStringLiteral("Stok"), .code = item});
        });
    });
    addCommand(QStringLiteral("Yönetici Kodu")).menu(work).run([this] { enterManagerCode(); });
    setMenuState(work, CommandState::WhileLocked);

    const QStringList reports{QStringLiteral("Raporlar")};
    ui::ScreenCommand& stockReports = addCommand(QStringLiteral("Stok Raporları"))
                                          .menu(reports)
                                          .silentGuard({Action::Special1, Action::Special2})
                                          .run([this] {
                                              openForCard([](const QString& item, qint64 key) {
                                                  return ui::toScreenRequest(OpenStockReport{item, key});
                                              });
                                          });
    addCommand(QStringLiteral("Excele Aktar"), QKeySequence(Qt::CTRL | Qt::Key_E)).menu(reports).run([this] { exportList(); });
    addCommand(QStringLiteral("Raporlama"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)).menu(reports).run([this] { reportChooser(); });
    addCommand(QStringLiteral("Rapor"), QKeySequence(Qt::CTRL | Qt::Key_P)).menu(reports).guard(Action::Report).run([this] { report(); });
    addCloseCommand({QStringLiteral("Kapat"), QKeySequence(Qt::CTRL | Qt::Key_K), true, QStringLiteral("Kapat   Ctrl+K")}, {});

    addCommand(QStringLiteral("Stok Resmi Göster")).button().run([this] { showPictureFile(); });
    addCommand(QStringLiteral("Resmi Ekle")).button().guard(Action::Special1).run([this] { addPicture(); });

    // Screens that later parts of the program bring: shown, and usable once they are registered.
    ui::enableWhenRegistered<OpenSerialNumbers>(serials);
    ui::enableWhenRegistered<admin::OpenNotes>(notes);
    ui::enableWhenRegistered<OpenStockReport>(stockReports);
}

void Tfrm_stok_girisi::applyParameters()
{
    using namespace cardparam;
    if (parameters().value(Maximised) == QStringLiteral("1"))
        setWindowState(windowState() | Qt::WindowMaximized);
    const auto recaption = [this](int position, const QString& column) {
        const QString text = parameters().value(position).trimmed();
        if (!text.isEmpty())
            if (QLabel* l = caption(column))
                l->setText(text);
    };
    recaption(CodeNoCaption, QStringLiteral("KODNO"));
    recaption(SpecialCode1Caption, QStringLiteral("OZELKOD1"));
    recaption(SpecialCode2Caption, QStringLiteral("OZELKOD2"));
    m_showWarehouses = parameters().isYes(WarehouseGrid);
    m_warehouses->setVisible(m_showWarehouses);
}

// ---------------------------------------------------------------- showing a card

ListQuery Tfrm_stok_girisi::listQuery() const
{
    return {QStringLiteral("select * from STOK where SIRKETKODU = ?"), {sqlQuote(context().companyCode)}, QStringLiteral("KAYIT_NO")};
}

std::optional<db::Row> Tfrm_stok_girisi::currentCard() const { return list()->currentRow(); }

QString Tfrm_stok_girisi::currentCode() const
{
    const std::optional<db::Row> card = shownRow();
    return card ? card->text(u"STOKNO") : QString();
}

qint64 Tfrm_stok_girisi::currentKey() const { return shownKey(); }

void Tfrm_stok_girisi::rowShown(const std::optional<db::Row>&)
{
    runGuarded([this] {
        loadMovementGrids(currentCode());
        loadWarehouses();
    });
    loadPicture();
}

void Tfrm_stok_girisi::loadMovementGrids(const QString& code)
{
    // A card being entered (or none at all) has no movements: nothing is asked.
    if (code.isEmpty()) {
        m_receipts->clearRows();
        m_issues->clearRows();
        return;
    }
    const QString sql = QStringLiteral("select * from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ? and ISLEMTURU = ?");
    m_receipts->setQuery(sql, {sqlQuote(context().companyCode), sqlQuote(code), kReceipt}, QStringLiteral("ISLEMTARIHI, KAYIT_NO"));
    m_issues->setQuery(sql, {sqlQuote(context().companyCode), sqlQuote(code), kIssue}, QStringLiteral("ISLEMTARIHI, KAYIT_NO"));
}

void Tfrm_stok_girisi::loadWarehouses()
{
    // Read while its tab is in front, for the card shown then.
    if (!m_showWarehouses || m_tabs->currentIndex() != 1)
        return;
    const QString code = currentCode();
    if (code.isEmpty())
        m_warehouses->clearRows();
    else
        m_warehouses->setQuery(warehouseQuery(), warehouseParams(context().companyCode, code));
}

QString Tfrm_stok_girisi::picturePath() const { return stockPicturePath(session().programFolder(), currentCode()); }

void Tfrm_stok_girisi::loadPicture()
{
    if (m_tabs->currentIndex() != 1)
        return;
    const QPixmap pixmap(picturePath());
    if (pixmap.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(pixmap.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- the card's lifecycle

RowValues Tfrm_stok_girisi::newRowValues(db::UnitOfWork& uow)
{
    RowValues card = m_quickEntry->isChecked() ? quickEntryValues(cardValues()) : newCardDefaults(parameters());
    card.set(QStringLiteral("KAYIT_NO"), RecordNumbering::nextKey(uow, kTable));
    card.set(QStringLiteral("SIRKETKODU"), context().companyCode);
    return card; // the key is drawn; nothing else is written until "Kaydet"
}

void Tfrm_stok_girisi::rowStarted()
{
    m_autoCode->setChecked(false);
    m_autoCode->show();
}

void Tfrm_stok_girisi::checkSave(const ui::RowToSave& row)
{
    if (row.isNew)
        if (const std::optional<CardProblem> problem = newCardProblem(row.record))
            throw record::MissingField(problem->column, problem->message);
}

qint64 Tfrm_stok_girisi::writeRow(db::UnitOfWork& uow, const ui::RowToSave& row)
{
    return saveCard(uow, context(), parameters(), row.isNew ? row.record : row.changes, row.isNew).key;
}

void Tfrm_stok_girisi::removeRow(db::UnitOfWork& uow, const db::Row& row)
{
    deleteCard(uow, context().companyCode, row.integer(u"KAYIT_NO"));
}

void Tfrm_stok_girisi::findByName()
{
    StockItemSearch::Options o;
    o.contains = parameters().isYes(cardparam::NameSearchContains);
    o.priceFormat = m_priceFormat;
    Tfrm_stokadi_arama dialog(session(), o, this);
    const QString key = dialog.choose();
    if (key != QStringLiteral("-1"))
        showCard(key.toLongLong());
}

void Tfrm_stok_girisi::findByCode()
{
    StockItemSearch::Options o;
    o.priceFormat = m_priceFormat;
    Tfrm_stokkodu_arama dialog(session(), o, this);
    const QString key = dialog.choose();
    if (key != QStringLiteral("-1"))
        showCard(key.toLongLong());
}

void Tfrm_stok_girisi::openDetail(std::optional<QString> direction)
{
    if (!shownRow())
        return;
    Tfrm_stokdetayi::Options o;
    o.filter.item(currentCode());
    if (direction)
        o.filter.direction(*direction);
    Tfrm_stokdetayi detail(session(), std::move(o), this);
    detail.exec();
}

void Tfrm_stok_girisi::carryOver()
{
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    Tfrm_stokdetayi::Options o;
    o.mode = Tfrm_stokdetayi::Mode::CarryOver;
    o.filter.item(card->text(u"STOKNO")).direction(kReceipt);
    o.card = card;
    Tfrm_stokdetayi detail(session(), std::move(o), this);
    detail.exec();
    relist(card->integer(u"KAYIT_NO"));
}

void Tfrm_stok_girisi::changeCode()
{
    // The question and the new code first; then one unit of work without a dialog.
    const std::optional<db::Row> card = currentCard();
    if (!card || !messages().ask(QStringLiteral("Bu Stok Kartının Kodunu Değiştirmek İstiyormusunuz ? ")))
        return;
    const QString old = card->text(u"STOKNO");
    const std::optional<QString> typed = messages().prompt(QStringLiteral("Yeni Stok Kodu Girin"), QStringLiteral("Yeni Stok Kodu Girin"), old);
    if (!typed)
        return;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        try {
            changeItemCode(uow, context().companyCode, card->integer(u"KAYIT_NO"), old, *typed);
        } catch (const Refusal&) {
            editor(QStringLiteral("STOKNO"))->setFocus();
            throw;
        }
    });
    if (r != CommandResult::Done)
        return;
    messages().inform(QStringLiteral("Stok Kodu Değiştirme İşlemi Tamamlandı"));
    relist(card->integer(u"KAYIT_NO"));
}

void Tfrm_stok_girisi::recomputeTotals(db::UnitOfWork& uow)
{
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    recomputeItemTotalsForCard(uow, context().companyCode, card->text(u"STOKNO"));
    uow.commit();
    relist(card->integer(u"KAYIT_NO"));
}

void Tfrm_stok_girisi::propagate(CardField field)
{
    const std::optional<db::Row> card = currentCard();
    const PropagationItem& item = propagationItem(field);
    if (!card || !messages().ask(item.question))
        return;
    if (runCommand([&](db::UnitOfWork& uow) {
            propagateCardField(uow, context().companyCode, card->text(u"STOKNO"), field, card->value(item.cardColumn));
        }) != CommandResult::Done)
        return;
    if (!item.doneMessage.isEmpty())
        messages().inform(item.doneMessage);
    loadMovementGrids(card->text(u"STOKNO"));
}

void Tfrm_stok_girisi::enterManagerCode()
{
    m_managerCode = false;
    const std::optional<QString> typed = messages().promptSecret(QStringLiteral("Yönetici Kodu Girin"), QStringLiteral("Yönetici Kodu Girin"));
    if (!typed)
        return;
    if (!session().settings().verifyCode(Settings::Code::StockManager, *typed)) {
        messages().warn(QStringLiteral("Yönetici Kodunu Yanlış Girdiniz"));
        return;
    }
    m_managerCode = true;
}

void Tfrm_stok_girisi::deleteMovement(MovementGrid which)
{
    ui::DataGrid* grid = which == MovementGrid::Receipts ? m_receipts : m_issues;
    const std::optional<db::Row> row = grid->currentRow();
    if (!row)
        return;
    const qint64 cardKey = currentKey();
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        deleteMovementRow(uow, context().companyCode, flags(), m_managerCode, row->integer(u"KAYIT_NO"));
    });
    if (r != CommandResult::Done)
        return;
    relist(cardKey);
    messages().inform(movementDeletedMessage(which));
}

void Tfrm_stok_girisi::proposeCode()
{
    const QString typed = cardValues().text(QStringLiteral("STOKNO"));
    if (typed.isEmpty() || !isEditing())
        return;
    QString proposed;
    if (runCommand([&](db::UnitOfWork& uow) { proposed = proposeNextCode(uow, context().companyCode, typed); }) == CommandResult::Done)
        setCardValue(QStringLiteral("STOKNO"), proposed);
}

void Tfrm_stok_girisi::openForCard(const std::function<ui::ScreenRequest(const QString& item, qint64 key)>& request)
{
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    ui::openScreen(session(), this, request(card->text(u"STOKNO"), card->integer(u"KAYIT_NO")), ui::EntryRight::Unchecked);
}

void Tfrm_stok_girisi::exportList()
{
    // The card list as shown, with the prices as "#.00" and the update date as a day.
    ui::QueryModel* model = list()->model();
    model->fetchAll();
    const QHeaderView* header = list()->view()->horizontalHeader();
    std::vector<int> shown;
    std::vector<reporting::SpreadsheetExport::Column> columns;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        const GridColumn& g = model->columns().at(static_cast<size_t>(logical));
        reporting::SpreadsheetExport::Column c;
        c.caption = g.caption;
        if (g.column == QStringLiteral("GUNCELLEMETARIHI")) {
            c.kind = reporting::SpreadsheetExport::Kind::Date;
        } else if (model->kindOf(logical) == ui::ColumnKind::Number) {
            c.kind = reporting::SpreadsheetExport::Kind::Number;
            c.numberMask = priceColumns().contains(g.column) ? QStringLiteral("#.00") : g.format;
        }
        shown.push_back(logical);
        columns.push_back(c);
    }
    reporting::SpreadsheetExport::exportAndOpen(columns, model->fetchedCount(), [&](int r, int c) {
        return model->data(model->index(r, shown[static_cast<size_t>(c)]), Qt::EditRole);
    });
}

void Tfrm_stok_girisi::reportChooser() { reporting::chooseReportTemplate(this, session().programFolder()); }

void Tfrm_stok_girisi::report()
{
    const QString chosen = reporting::chooseReportTemplate(this, session().programFolder());
    if (chosen.isEmpty())
        return;
    reporting::ReportTemplateLoad(this, session(), chosen,
                                  QStringLiteral("select * from STOK where SIRKETKODU = ? order by KAYIT_NO"),
                                  {sqlQuote(context().companyCode)});
}

void Tfrm_stok_girisi::showPictureFile()
{
    if (!currentCard())
        return;
    const QString path = picturePath();
    if (!DesktopOpener::instance().open(path))
        throw Refusal(QStringLiteral("Dosya açılamadı: %1").arg(path));
}

void Tfrm_stok_girisi::addPicture()
{
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    static QPointer<Tfrm_resimgoster> chooser; // one per run: it keeps its folder and list
    if (!chooser)
        chooser = new Tfrm_resimgoster(session(), nullptr);
    chooser->setRecord(QStringLiteral("Stok"), card->text(u"STOKNO"));
    chooser->exec();
    loadPicture();
}

void Tfrm_stok_girisi::pickValue(const QString& column)
{
    // The distinct-values picker on the item cards' column; the choice goes into the field
    // only while the card is being edited.
    QString listed = column;
    for (const auto& [field, pickerColumn] : kPickedColumns)
        if (field == column)
            listed = pickerColumn;
    const ui::RecordForm* field = formOf(column);
    const QString value = shell::ValuePicker::pick(session(), this, shell::ValuePickerRequest(QStringLiteral("STOK"), listed),
                                                   field ? field->text(column) : QString());
    if (value != QLatin1String("-1") && isEditing())
        setCardValue(column, value);
}

bool Tfrm_stok_girisi::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* code = editor(QStringLiteral("STOKNO"));
    if (watched == code && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            if (event->type() == QEvent::KeyPress)
                runGuarded([this] { proposeCode(); });
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const auto& [column, listed] : kPickedColumns) {
            QWidget* e = editor(column);
            auto* combo = qobject_cast<QComboBox*>(e);
            if (watched == e || (combo && watched == combo->lineEdit())) {
                runGuarded([this, c = column] { pickValue(c); });
                return true;
            }
        }
    }
    return RecordScreen::eventFilter(watched, event);
}

void Tfrm_stok_girisi::done(int result)
{
    RecordScreen::done(result);
    if (!isVisible()) {
        m_managerCode = false;
        reporting::clearChosenTemplate();
    }
}

} // namespace prg::stock
