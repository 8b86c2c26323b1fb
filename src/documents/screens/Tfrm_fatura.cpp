#include "documents/screens/Tfrm_fatura.h"

#include "accounts/AccountCard.h"
#include "accounts/screens/Launch.h"
#include "accounts/screens/Tfrm_cari_detay.h"
#include "accounts/screens/Tfrm_firmaadi_ara.h"
#include "documents/DocumentCalc.h"
#include "documents/InvoiceSave.h"
#include "documents/InvoiceSms.h"
#include "documents/InvoiceTypes.h"
#include "documents/screens/DocumentPrintCommands.h"
#include "foundation/DesktopOpener.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/ScreenEntryCheck.h"
#include "reporting/ChosenTemplate.h"
#include "reporting/SpreadsheetExport.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "reporting/screens/Tfrm_freeMainForm.h"
#include "shell/ModuleAdmission.h"
#include "shell/screens/ModuleLauncher.h"
#include "shell/screens/ScreenRegistry.h"
#include "stock/DocumentLineSink.h"
#include "stock/ItemLookup.h"
#include "stock/StockDetail.h"
#include "stock/StockPicture.h"
#include "stock/StockTotals.h"
#include "stock/screens/Tfrm_like_arama.h"
#include "stock/screens/Tfrm_stokadi_arama.h"
#include "stock/screens/Tfrm_stokdetayi.h"
#include "stock/screens/Tfrm_stokhareketi2_arama.h"
#include "stock/screens/Tfrm_stokkodu_arama.h"
#include "treasury/screens/BankAccountSearch.h"
#include "ui/DataGrid.h"
#include "ui/LineGrid.h"
#include "ui/RecordForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace prg::documents {

using ui::Field;
using ui::LineColumn;

namespace {

const QString kHeaderTable = QStringLiteral("FATURA");
const QString kAmountMask = QStringLiteral("#,###.00");
const QString kRateMask = QStringLiteral("#,###.0000");
const QString kChangeQuestion = QStringLiteral("Bu Fatura Üzerinde   D E G İ Ş İ K L İ K   Yapmak İstiyor musunuz ? ");
const QString kAbandonQuestion = QStringLiteral("Bu Yeni Fatura Kaydından Vazgeçmek İstiyormusunuz ? ");
const QString kDeleteQuestion = QStringLiteral("Bu Yeni Faturayı Silmek İstiyormusunuz ? ");
const QString kMarkPostedQuestion = QStringLiteral(
    "Bu Faturanın Durumu Stok ve Cari Hareketleri Yazılmadan ESKİ FATURA Olarak Değiştirilecek. Devam Etmek İstiyormusunuz ? ");
// The invoice's waybill is written again from the changed invoice when the change is saved.
const QString kWaybillRewritten = QStringLiteral(
    "ÖNEMLİ HATIRLATMA : Bu Faturanın Bir  İRSALİYESİ  VAR . Değişiklik Kaydedildiğinde İRSALİYE de Faturadan Yeniden Oluşturulur.");
const QString kNoPicture = QStringLiteral("Bu Stok Kartının Resmi Yok.");

// The line columns, in the order of the grid.
std::vector<LineColumn> lineColumns(const QString& priceMask)
{
    return {
        LineColumn::text(QStringLiteral("STOKKODU"), QStringLiteral("Stok Kodu")).withWidth(120),
        LineColumn::text(QStringLiteral("STOKADI"), QStringLiteral("Stok Adı")).withWidth(240),
        LineColumn::number(QStringLiteral("MIKTAR"), QStringLiteral("Miktar")).withWidth(80),
        LineColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Fiyat"), priceMask).withWidth(100),
        LineColumn::text(QStringLiteral("BIRIM"), QStringLiteral("Birim")),
        LineColumn::number(QStringLiteral("ISKONTOORANI"), QStringLiteral("Isk.1 %")),
        LineColumn::number(QStringLiteral("ISKONTOORANI2"), QStringLiteral("Isk.2 %")),
        LineColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("Kdv %")),
        LineColumn::number(QStringLiteral("BIRIMFIYATI"), QStringLiteral("Birim fiyati"), priceMask).readOnly(),
        LineColumn::number(QStringLiteral("DOVIZKURU"), QStringLiteral("Döviz kuru"), kRateMask),
        LineColumn::choice(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B"),
                           {QStringLiteral("YTL"), QStringLiteral("USD"), QStringLiteral("EURO"), QStringLiteral("TL")}),
        LineColumn::number(QStringLiteral("TOPLAMTUTAR"), QStringLiteral("Satır Tutarı")).readOnly(),
        LineColumn::number(QStringLiteral("BURUTTUTAR"), QStringLiteral("Burut tutar")).readOnly(),
        LineColumn::number(QStringLiteral("NETTUTAR"), QStringLiteral("Net Tutar")).readOnly(),
        LineColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv tutari")).readOnly(),
        LineColumn::number(QStringLiteral("ISKONTOTUTARI2"), QStringLiteral("Isk2.Tutarı")).readOnly(),
        LineColumn::number(QStringLiteral("ISKONTOTUTARI"), QStringLiteral("Isk1.Tutarı")).readOnly(),
        LineColumn::number(QStringLiteral("DOVIZLITUTAR"), QStringLiteral("Dovizli Tutar")).readOnly(),
        LineColumn::text(QStringLiteral("MARKA"), QStringLiteral("Marka")),
        LineColumn::number(QStringLiteral("MIKTAR2"), QStringLiteral("Miktar 2")),
        LineColumn::number(QStringLiteral("BIRIMCARPANI"), QStringLiteral("Birim carpani")),
        LineColumn::text(QStringLiteral("IKINCIBIRIM"), QStringLiteral("2.Birim")),
        LineColumn::text(QStringLiteral("GRUPKODU"), QStringLiteral("Grup Kodu")),
        LineColumn::text(QStringLiteral("URETICI"), QStringLiteral("Üretici")),
        LineColumn::number(QStringLiteral("SATISVADEGUN"), QStringLiteral("S.Vade"), QStringLiteral("0")),
        LineColumn::date(QStringLiteral("VADETARIHI"), QStringLiteral("Vade Tarihi")),
        LineColumn::number(QStringLiteral("GUNVADEORANI"), QStringLiteral("Vade Oranı")),
        LineColumn::number(QStringLiteral("ALISVADEGUN"), QStringLiteral("A.Vade"), QStringLiteral("0")),
        LineColumn::date(QStringLiteral("ALIMVADETARIHI"), QStringLiteral("A.Vade Tarihi")),
        LineColumn::number(QStringLiteral("VADEGUNFARKI"), QStringLiteral("Vade Farkı"), QStringLiteral("0")).readOnly(),
        LineColumn::number(QStringLiteral("VADELITUTAR"), QStringLiteral("Vadelı Tutar")).readOnly(),
        LineColumn::number(QStringLiteral("ALISISKONTOOARANI"), QStringLiteral("A.İsk %")),
        LineColumn::number(QStringLiteral("ALISBIRIMFIYATI"), QStringLiteral("A.Birim Fiyat"), priceMask),
        LineColumn::number(QStringLiteral("ALISDOVIZKURU"), QStringLiteral("A.Döviz Kuru "), kRateMask),
        LineColumn::number(QStringLiteral("ALISTOPLAMTUTARI"), QStringLiteral("A.Toplam Tutar")).readOnly(),
        LineColumn::number(QStringLiteral("KARTUTARI"), QStringLiteral("Kar Tutarı")).readOnly(),
        LineColumn::number(QStringLiteral("KARORANI"), QStringLiteral("Kar %")),
        LineColumn::text(QStringLiteral("MUHASEBEKODU"), QStringLiteral("Muh.Kodu")),
        LineColumn::text(QStringLiteral("OZELALAN"), QStringLiteral("Özel Alan")),
        LineColumn::text(QStringLiteral("DEPOKODU"), QStringLiteral("DEPO")),
        LineColumn::number(QStringLiteral("OZELCARPAN1"), QStringLiteral("OZELCARPAN1")),
        LineColumn::number(QStringLiteral("OZELCARPAN2"), QStringLiteral("OZELCARPAN2")),
        LineColumn::number(QStringLiteral("OZELCARPAN3"), QStringLiteral("OZELCARPAN3")),
        LineColumn::number(QStringLiteral("OZELTOPLAM"), QStringLiteral("OZELTOPLAM")),
    };
}

// Grid columns that invoice parameters hide together.
const QStringList kPurchaseColumns{QStringLiteral("ALISISKONTOOARANI"), QStringLiteral("ALISBIRIMFIYATI"),
                                   QStringLiteral("ALISDOVIZKURU"),     QStringLiteral("ALISTOPLAMTUTARI"),
                                   QStringLiteral("KARTUTARI"),         QStringLiteral("KARORANI")};
const QStringList kSalesMaturityColumns{QStringLiteral("SATISVADEGUN"), QStringLiteral("VADETARIHI"), QStringLiteral("GUNVADEORANI"),
                                        QStringLiteral("VADEGUNFARKI"), QStringLiteral("VADELITUTAR")};
const QStringList kPurchaseMaturityColumns{QStringLiteral("ALISVADEGUN"), QStringLiteral("ALIMVADETARIHI")};
const QStringList kSpecialColumns{QStringLiteral("OZELCARPAN1"), QStringLiteral("OZELCARPAN2"), QStringLiteral("OZELCARPAN3"),
                                  QStringLiteral("OZELTOPLAM")};

ui::ScreenInfo invoiceInfo()
{
    ui::ScreenInfo info{QStringLiteral("Fatura"), QStringLiteral("fatura"), invoiceSettingsMap().layout,
                        PickLists::ofScreen(QStringLiteral("fatura")), shell::ModuleAdmission::mainQuickMenu()};
    info.lockedText = QStringLiteral("FATURA KİLİTLİ");
    info.editingText = QStringLiteral("FATURAYI DÜZENLE");
    return info;
}

} // namespace

// ---------------------------------------------------------------- the document-line interface

// What the stock screens (look-ups, stock detail, detailed search) see of this invoice.
class InvoiceLineSink : public stock::DocumentLineSink {
public:
    explicit InvoiceLineSink(Tfrm_fatura& screen)
        : m_screen(screen)
    {
    }

    Kind kind() const override { return Kind::Invoice; }
    bool isLocked() const override { return !m_screen.isEditing(); }

    void appendLine(const RowValues& line) override
    {
        if (!m_screen.isEditing())
            throw Refusal(savetexts::kLocked);
        if (!m_screen.storeCurrentLine())
            throw Refusal::silent();
        db::UnitOfWork uow(m_screen.db());
        m_screen.appendStoredLine(uow, line);
        uow.commit();
    }

    QString priceColumn() const override { return priceColumnOf(m_screen.m_priceLevel); }
    double usdRate() const override { return m_screen.m_usdRate; }
    double euroRate() const override { return m_screen.m_euroRate; }

    QString currentLineItem() const override
    {
        const int row = m_screen.m_lines->currentRow();
        return row >= 0 ? m_screen.m_lines->line(row).text(QStringLiteral("STOKKODU")) : QString();
    }

    void fillCurrentLine(const RowValues& values, double remainingStock, const QString& replacedItem) override
    {
        Q_UNUSED(replacedItem); // storing the line compares it with the stored line itself
        if (!m_screen.ensureLineForPick())
            return;
        const int row = m_screen.m_lines->currentRow();
        RowValues line = m_screen.m_lines->line(row);
        line.merge(values);
        m_screen.m_lines->setLine(row, line);
        m_screen.statusPanel(0)->setText(QStringLiteral("Stk.Bakiyesi: ") + formatNumber(remainingStock, kAmountMask));
        m_screen.m_lines->moveTo(row, QStringLiteral("MIKTAR"));
    }

private:
    Tfrm_fatura& m_screen;
};

// ---------------------------------------------------------------- building

Tfrm_fatura::Tfrm_fatura(Session& session, QWidget* parent, const QVariantMap& arguments)
    : ModuleScreen(session, invoiceInfo(), parent)
    , m_sink(std::make_unique<InvoiceLineSink>(*this))
    , m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("Tfrm_fatura"));
    m_preset = InvoicePreset::fromArguments(arguments);
    m_viewer = arguments.value(QStringLiteral("viewer")).toBool();
    m_startNew = !m_viewer && (m_preset.kind != PresetKind::None || arguments.value(QStringLiteral("new")).toBool());
    m_settings = invoiceSettingsMap().read(parameters());
    m_barcodeMode = m_settings.barcodeMode;
    // Another user is entering a new invoice: this screen lists only what it starts itself.
    m_busy = context().newInvoiceBusy == QLatin1String("E");
    if (!m_busy)
        this->session().context().newInvoiceBusy = QStringLiteral("H");

    buildForms();
    buildLines();
    buildCommands();
    buildLinePopup();
    applyParameters();
    resize(1280, 860);
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) { setLocked(!editing); });

    const qint64 key = arguments.value(QStringLiteral("key")).toLongLong();
    if (key > 0) {
        showInvoice(key);
        refreshInvoiceCount();
    } else if (!m_startNew) {
        showLastInvoice();
    } else {
        showNoInvoice();
    }
}

Tfrm_fatura::~Tfrm_fatura() = default;

void Tfrm_fatura::buildForms()
{
    m_top = new ui::RecordForm(kHeaderTable,
                               {
                                   Field::choice(QStringLiteral("Fatura Türü"), QStringLiteral("FATURATURU"), invoiceTypes()),
                                   Field::text(QStringLiteral("Fatura No"), QStringLiteral("FATURANO")),
                                   Field::date(QStringLiteral("Fatura Tarihi"), QStringLiteral("FATURATARIHI")),
                                   Field::choice(QStringLiteral("Acik Kapalı"), QStringLiteral("ACIKKAPALI"), paymentKinds()),
                                   Field::date(QStringLiteral("Vade Tarihi"), QStringLiteral("VADETARIHI")),
                                   Field::text(QStringLiteral("Cari Kodu"), QStringLiteral("CARIKOD")).readOnly(),
                                   Field::text(QStringLiteral("Cari Ünvan"), QStringLiteral("CARIUNVAN")),
                                   Field::text(QStringLiteral("Cari Adres"), QStringLiteral("CARIADRES")),
                                   Field::combo(QStringLiteral("V.Dairesi"), QStringLiteral("VDAIRESI"), PickList::InvoiceTaxOffice),
                                   Field::text(QStringLiteral("V.No"), QStringLiteral("VNO")),
                                   Field::text(QStringLiteral("İrsaliye No"), QStringLiteral("IRSALIYEO")),
                                   Field::date(QStringLiteral("İrsaliye Tarihi"), QStringLiteral("IRSALIYETARIHI")),
                                   Field::choice(QStringLiteral("İrsaliye Oluştur"), QStringLiteral("IRSALIYEOLUSTUR"),
                                                 {QStringLiteral("E"), QStringLiteral("H")}),
                                   Field::combo(QStringLiteral("Acıklama"), QStringLiteral("ACIKLAMA"), PickList::InvoiceExplanation),
                                   Field::combo(QStringLiteral("Özel Kod"), QStringLiteral("OZELKOD"), PickList::InvoiceSpecialCode),
                                   Field::combo(QStringLiteral("F.Grup Kodu"), QStringLiteral("FOZELGRUBU"), PickList::InvoiceGroupCode),
                                   Field::combo(QStringLiteral("Satış Temsilcisi"), QStringLiteral("SATISTEMSILCISI"),
                                                PickList::InvoiceRepresentative),
                                   Field::combo(QStringLiteral("Ödeme Şekli"), QStringLiteral("ODEMESEKLI"), PickList::InvoicePaymentKind),
                                   Field::text(QStringLiteral("Durumu"), QStringLiteral("FATURADURUMU")).readOnly(),
                               },
                               &pickLists(), 4, this);
    m_accountButton = m_top->addButtonBeside(QStringLiteral("CARIKOD"), QStringLiteral("..."));
    m_waybillButton = m_top->addButtonBeside(QStringLiteral("IRSALIYEO"), QStringLiteral("..."));
    connect(m_accountButton, &QPushButton::clicked, this, [this] { lookUpAccount(); });
    m_waybillButton->setToolTip(shell::kScreenNotReady);

    m_totals = new ui::RecordForm(kHeaderTable,
                                  {
                                      Field::number(QStringLiteral("Genel Isk %"), QStringLiteral("ISKONTOORANI")),
                                      Field::number(QStringLiteral("Iskonto"), QStringLiteral("ISKONTO1")),
                                      Field::number(QStringLiteral("Kalem.Isk.Tutarı"), QStringLiteral("ISKONTOTUTARI")).readOnly(),
                                      Field::number(QStringLiteral("Toplam İsk.Tutarı"), QStringLiteral("ISKONTO2")).readOnly(),
                                      Field::number(QStringLiteral("Toplam Tutarı"), QStringLiteral("MALZEMETUTARI")).readOnly(),
                                      Field::number(QStringLiteral("Kdv %"), QStringLiteral("KDVORANI")),
                                      Field::number(QStringLiteral("Kdv Tutarı"), QStringLiteral("KDVTUTARI")).readOnly(),
                                      Field::number(QStringLiteral("Genel Toplam"), QStringLiteral("GENELTOPLAM")).readOnly(),
                                      Field::number(QStringLiteral("Döviz Tutarı"), QStringLiteral("DOVIZLITURAR")).readOnly(),
                                      Field::text(QStringLiteral("P.B"), QStringLiteral("DOVIZPARABIRIMI")).readOnly(),
                                  },
                                  &pickLists(), 5, this);
    m_details = new ui::RecordForm(kHeaderTable,
                                   {
                                       Field::number(QStringLiteral("Alış Toplam Tutar"), QStringLiteral("ALISTOPLAMTUTARI")).readOnly(),
                                       Field::number(QStringLiteral("Kar Tutarı"), QStringLiteral("KARTUTARI")).readOnly(),
                                       Field::number(QStringLiteral("Kar Orani"), QStringLiteral("KARORANI")).readOnly(),
                                       Field::number(QStringLiteral("Vadeli Tutar"), QStringLiteral("VADELITUTAR")).readOnly(),
                                       Field::number(QStringLiteral("Vade Farkı (Gün)"), QStringLiteral("VADEGUNFARKI"), QStringLiteral("0"))
                                           .readOnly(),
                                       Field::number(QStringLiteral("Vade Farkı (Tutar)"), QStringLiteral("VADETUTARFARKI")).readOnly(),
                                       Field::date(QStringLiteral("Alım Vade Tarihi"), QStringLiteral("ALIMVADETARIHI")),
                                       Field::number(QStringLiteral("İsk %"), QStringLiteral("ISTENENISKONTOORANI")),
                                       Field::number(QStringLiteral("Kar %"), QStringLiteral("ISTENENKARORANI")),
                                       Field::choice(QStringLiteral("Kilit"), QStringLiteral("KILIT"), {QStringLiteral("E"), QStringLiteral("H")}),
                                       Field::text(QStringLiteral("Kullanıcı"), QStringLiteral("KULLANICI")).readOnly(),
                                       Field::date(QStringLiteral("Değiştirme Tarihi"), QStringLiteral("DEGISTIRMETARIHI")).readOnly(),
                                   },
                                   &pickLists(), 3, this);
    // Columns the screen keeps without showing them.
    m_hidden = new ui::RecordForm(kHeaderTable,
                                  {Field::text(QStringLiteral("Muhasebe Kodu"), QStringLiteral("MUHASEBEKODU")),
                                   Field::text(QStringLiteral("Evrak Cinsi"), QStringLiteral("EVRAKCINSI")).readOnly()},
                                  &pickLists(), 2, this);
    m_hidden->hide();

    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        connect(form, &ui::RecordForm::edited, this, [this](const QString& column) { headerEdited(column); });

    // The invoice date: leaving it after a change stores the header and looks for the same
    // invoice entered before.
    if (QWidget* date = m_top->editor(QStringLiteral("FATURATARIHI")))
        date->installEventFilter(this);
    if (QWidget* total = m_totals->editor(QStringLiteral("GENELTOPLAM")))
        total->installEventFilter(this);
}

void Tfrm_fatura::buildLines()
{
    m_pages = new QStackedWidget(this);
    body()->addWidget(m_pages, 1);

    // Page 0: the invoice being entered.
    auto* entry = new QWidget(m_pages);
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(entry);
    m_tabs->setObjectName(QStringLiteral("invoiceTabs"));
    entryLayout->addWidget(m_tabs, 1);

    auto* invoicePage = new QWidget(m_tabs);
    auto* invoiceLayout = new QVBoxLayout(invoicePage);
    auto* upper = new QHBoxLayout();
    upper->addWidget(m_top, 1);

    // The per-account warnings; "Gizle" hides them for as long as the screen stays open.
    m_warnings = new QFrame(invoicePage);
    m_warnings->setObjectName(QStringLiteral("warningsBox"));
    m_warnings->setFrameShape(QFrame::StyledPanel);
    auto* warningsLayout = new QVBoxLayout(m_warnings);
    for (const QString& text : {accounts::alerttexts::kNote, accounts::alerttexts::kCheque, accounts::alerttexts::kReminder}) {
        auto* label = new QLabel(text, m_warnings);
        label->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
        label->hide();
        warningsLayout->addWidget(label);
        m_warningLabels.push_back(label);
    }
    auto* hide = new QLabel(QStringLiteral("Gizle"), m_warnings);
    hide->setObjectName(QStringLiteral("hideWarnings"));
    hide->setToolTip(QStringLiteral("Çift tıklayınca uyarılar bu ekran kapanana kadar gizlenir"));
    hide->installEventFilter(this);
    warningsLayout->addWidget(hide);
    warningsLayout->addStretch(1);
    upper->addWidget(m_warnings);
    invoiceLayout->addLayout(upper);

    // Barcode mode: the panel of the scanner.
    m_barcodePanel = new QFrame(invoicePage);
    m_barcodePanel->setObjectName(QStringLiteral("barcodePanel"));
    auto* barcodeLayout = new QHBoxLayout(m_barcodePanel);
    barcodeLayout->addWidget(new QLabel(QStringLiteral("Barkod"), m_barcodePanel));
    m_barcode = new QLineEdit(m_barcodePanel);
    m_barcode->setObjectName(QStringLiteral("barcode"));
    m_barcode->setMaxLength(20);
    barcodeLayout->addWidget(m_barcode, 1);
    auto* barcodeCancel = new QPushButton(QStringLiteral("İptal"), m_barcodePanel);
    connect(barcodeCancel, &QPushButton::clicked, m_barcodePanel, &QWidget::hide);
    barcodeLayout->addWidget(barcodeCancel);
    connect(m_barcode, &QLineEdit::editingFinished, this, [this] {
        if (!m_barcode->text().trimmed().isEmpty())
            barcodeEntered();
    });
    m_barcodePanel->hide();
    invoiceLayout->addWidget(m_barcodePanel);

    auto* linesBox = new QGroupBox(QStringLiteral("Ürün Listesi"), invoicePage);
    auto* linesLayout = new QVBoxLayout(linesBox);
    m_lines = new ui::LineGrid(linesBox);
    m_lines->setObjectName(QStringLiteral("lines"));
    QString priceMask = m_settings.priceFormat;
    if (priceMask.isEmpty())
        priceMask = kAmountMask;
    m_lines->setColumns(lineColumns(priceMask));
    // A price that shows ",00" or a quantity left empty is drawn red.
    m_lines->setCellColour([](const RowValues& line, const QString& column) -> std::optional<QColor> {
        if ((column == QLatin1String("TUTAR") && roundMoney(line.number(QStringLiteral("TUTAR"))) == 0)
            || (column == QLatin1String("MIKTAR") && isBlank(line, QStringLiteral("MIKTAR"))))
            return QColor(0xff, 0x80, 0x80);
        return std::nullopt;
    });
    m_lines->storeLine = [this](int row) { return storeLineAt(row); };
    m_lines->newLine = [this] { return newLineValues(); };
    connect(m_lines, &ui::LineGrid::cellEdited, this, &Tfrm_fatura::cellEdited);
    connect(m_lines, &ui::LineGrid::cellEntered, this, &Tfrm_fatura::cellEntered);
    connect(m_lines, &ui::LineGrid::lineActivated, this, [this] {
        if (isEditing())
            openItemSearch(true);
    });
    linesLayout->addWidget(m_lines);
    invoiceLayout->addWidget(linesBox, 1);

    // The lower panel: the line count and the totals.
    m_lineCount = new QLabel(invoicePage);
    m_lineCount->setObjectName(QStringLiteral("lineCount"));
    invoiceLayout->addWidget(m_lineCount);
    invoiceLayout->addWidget(m_totals);
    m_tabs->addTab(invoicePage, QStringLiteral("Fatura"));

    // "Detaylar": the currency totals, the count of invoices, cost, profit and maturity.
    auto* details = new QWidget(m_tabs);
    auto* detailsLayout = new QVBoxLayout(details);
    m_currencyTotals = new ui::DataGrid(db(), details);
    m_currencyTotals->setObjectName(QStringLiteral("currencyTotals"));
    m_currencyTotals->setColumns({ui::GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("Para Birimi")),
                                  ui::GridColumn::number(QStringLiteral("TDOVIZLITUTAR"), QStringLiteral("Dovizli Tutar")),
                                  ui::GridColumn::number(QStringLiteral("TBURUT"), QStringLiteral("Bürüt Tutar TL")),
                                  ui::GridColumn::number(QStringLiteral("TISKONTO"), QStringLiteral("İskonto Tutarı TL")),
                                  ui::GridColumn::number(QStringLiteral("TNET"), QStringLiteral("Net Tutar TL")),
                                  ui::GridColumn::number(QStringLiteral("TKDV"), QStringLiteral("Kdv Tutarı TL")),
                                  ui::GridColumn::number(QStringLiteral("TTUTAR"), QStringLiteral("Toplam Tutar TL"))});
    m_currencyTotals->setFooterVisible(false);
    detailsLayout->addWidget(m_currencyTotals, 1);
    m_invoiceCount = new QLabel(details);
    m_invoiceCount->setObjectName(QStringLiteral("invoiceCount"));
    detailsLayout->addWidget(m_invoiceCount);
    detailsLayout->addWidget(m_details);
    auto* maturity = new QHBoxLayout();
    m_averageDue = new QLabel(details);
    m_averageDue->setObjectName(QStringLiteral("averageDue"));
    m_dueDays = new QLabel(details);
    m_dueDays->setObjectName(QStringLiteral("dueDays"));
    maturity->addWidget(m_averageDue);
    maturity->addWidget(m_dueDays);
    maturity->addStretch(1);
    detailsLayout->addLayout(maturity);
    m_vatOnGross = new QCheckBox(QStringLiteral("%100 İsk Yapılınca Tutardan KDv Hesapla"), details);
    m_vatOnGross->setObjectName(QStringLiteral("vatOnGross"));
    connect(m_vatOnGross, &QCheckBox::toggled, this, [this](bool on) {
        // The VAT then becomes the sum of the lines' VAT amounts.
        if (on && isEditing() && !m_loading)
            setHeaderValue(QStringLiteral("KDVORANI"), 0.0);
    });
    detailsLayout->addWidget(m_vatOnGross);
    m_manualDueDate = new QCheckBox(QStringLiteral("Vade Tarihini Manuel Doldur"), details);
    m_manualDueDate->setObjectName(QStringLiteral("manualDueDate"));
    detailsLayout->addWidget(m_manualDueDate);
    m_postMovements = new QCheckBox(QStringLiteral("Cari ve Stok Hareketi Olarak İşle"), details);
    m_postMovements->setObjectName(QStringLiteral("postMovements"));
    m_postMovements->hide();
    detailsLayout->addWidget(m_postMovements);
    m_tabs->addTab(details, QStringLiteral("Detaylar"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && m_invoiceCountStale)
            refreshInvoiceCount();
    });
    m_pages->addWidget(entry);

    // Page 1: "Tüm Fatura Listesi", read-only; a double click returns to the invoice.
    m_fullList = new ui::DataGrid(db(), m_pages);
    m_fullList->setObjectName(QStringLiteral("fullList"));
    m_fullList->setColumns({ui::GridColumn::text(QStringLiteral("FATURATURU"), QStringLiteral("Fatura Türü")),
                            ui::GridColumn::text(QStringLiteral("FATURANO"), QStringLiteral("Fatura No")),
                            ui::GridColumn::date(QStringLiteral("FATURATARIHI"), QStringLiteral("Fatura Tarihi")),
                            ui::GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Cari Kodu")),
                            ui::GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Cari Ünvan")),
                            ui::GridColumn::text(QStringLiteral("CARIADRES"), QStringLiteral("Cari Adres")),
                            ui::GridColumn::number(QStringLiteral("MALZEMETUTARI"), QStringLiteral("Toplam Tutarı")).summed(),
                            ui::GridColumn::number(QStringLiteral("ISKONTOORANI"), QStringLiteral("Genel Isk %")),
                            ui::GridColumn::number(QStringLiteral("ISKONTO1"), QStringLiteral("Iskonto")),
                            ui::GridColumn::number(QStringLiteral("ISKONTOTUTARI"), QStringLiteral("Kalem.Isk.Tutarı")),
                            ui::GridColumn::number(QStringLiteral("ISKONTO2"), QStringLiteral("Toplam İsk.Tutarı")),
                            ui::GridColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("Kdv %")),
                            ui::GridColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv Tutarı")).summed(),
                            ui::GridColumn::number(QStringLiteral("GENELTOPLAM"), QStringLiteral("Genel Toplam")).summed(),
                            ui::GridColumn::text(QStringLiteral("ACIKKAPALI"), QStringLiteral("Acik Kapalı")),
                            ui::GridColumn::date(QStringLiteral("VADETARIHI"), QStringLiteral("Vade Tarihi")),
                            ui::GridColumn::text(QStringLiteral("IRSALIYEO"), QStringLiteral("İrsaliye No")),
                            ui::GridColumn::date(QStringLiteral("IRSALIYETARIHI"), QStringLiteral("İrsaliye Tarihi")),
                            ui::GridColumn::text(QStringLiteral("OZELKOD"), QStringLiteral("Özel Kod")),
                            ui::GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
                            ui::GridColumn::text(QStringLiteral("FATURADURUMU"), QStringLiteral("Durumu")),
                            ui::GridColumn::text(QStringLiteral("VDAIRESI"), QStringLiteral("V.Dairesi")),
                            ui::GridColumn::text(QStringLiteral("VNO"), QStringLiteral("V.No"))});
    markViewControl(m_fullList);
    connect(m_fullList, &ui::DataGrid::rowActivated, this, [this](int row) {
        const db::Row r = m_fullList->model()->row(row);
        m_pages->setCurrentIndex(0);
        showInvoice(r.integer(u"KAYITNO"));
    });
    m_pages->addWidget(m_fullList);

    // The status bar: item or balance figures.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusBar"));
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        panel->setMinimumWidth(150);
        status->addWidget(panel, i == 5 ? 1 : 0);
        m_status.push_back(panel);
    }
    body()->addWidget(status);

    m_detailedSearch = new stock::Tfrm_like_arama(session(), this);
}

void Tfrm_fatura::buildCommands()
{
    const QStringList invoice{QStringLiteral("Fatura")};
    const QStringList search{QStringLiteral("Ara")};
    const QStringList stockMenu{QStringLiteral("Stok")};
    const QStringList operations{QStringLiteral("İşlemler")};
    const QStringList printing{QStringLiteral("Yazdır")};

    addCommand(QStringLiteral("Kaydet"), Qt::Key_F5).menu(invoice).button(QStringLiteral(" Faturayı Kaydet [F5]")).run([this] {
        saveInvoice();
    });
    addCommand(QStringLiteral("Yeni"), Qt::Key_F2)
        .menu(invoice)
        .button(QStringLiteral("   Yeni Fatura [F2]   "))
        .when(ui::CommandState::WhileLocked)
        .run([this] { newInvoice(); });
    addCommand(QStringLiteral("İptal"), Qt::Key_F3).menu(invoice).button(QStringLiteral("İşlemi İptal [F3] ")).run([this] {
        abandonOrRefuse();
    });
    addCommand(QStringLiteral("Değiştir"), Qt::Key_F4)
        .menu(invoice)
        .button(QStringLiteral("Faturayı Değiştir / Yeniden Düzenle [F4]"))
        .run([this] { change(); });
    addCommand(QStringLiteral("Sil "), QKeySequence(Qt::CTRL | Qt::Key_Delete))
        .menu(invoice)
        .button(QStringLiteral("Faturayı  Sil [Ctrl+Del] "))
        .when(ui::CommandState::WhileLocked)
        .run([this] { deleteInvoice(); });
    addCommand(QStringLiteral("    Kapat   "), QKeySequence(Qt::CTRL | Qt::Key_K))
        .menu(invoice)
        .button(QStringLiteral("Kapat  Ctrl+K"))
        .run([this] { close(); });

    auto& invoiceSearch = addCommand(QStringLiteral("Fatura Arama"), QKeySequence(Qt::CTRL | Qt::Key_F))
                              .menu(search)
                              .button(QStringLiteral("Fatura Ara"))
                              .when(ui::CommandState::WhileLocked)
                              .run([this] {
                                  // The chosen invoice becomes the screen's current one.
                                  const shell::LookupChoice c = shell::chooseWithLookup(
                                      session(), this, {QStringLiteral("fatura arama"), {{QStringLiteral("field"), m_settings.documentSearchField}}});
                                  if (c.chosen())
                                      showInvoice(c.result.toLongLong());
                              });
    accounts::enableWhenRegistered(invoiceSearch, QStringLiteral("fatura arama"));
    addCommand(QStringLiteral("Malzeme Adı Arama"), Qt::Key_F10).menu(search).when(ui::CommandState::WhileEditing).run([this] {
        openItemSearch(true);
    });
    addCommand(QStringLiteral("Malzeme Kodu Arama"), Qt::Key_F11).menu(search).when(ui::CommandState::WhileEditing).run([this] {
        openItemSearch(false);
    });
    addCommand(QStringLiteral("Malzeme Arama"), Qt::Key_F12).menu(search).when(ui::CommandState::WhileEditing).run([this] {
        openDetailedSearch();
    });
    addCommand(QStringLiteral("Banka Arama")).menu(search).run([this] { chooseBank(); });
    addCommand(QStringLiteral("Stok Hakeketinden Fatura Bulma")).menu(search).when(ui::CommandState::WhileLocked).run([this] {
        findFromStockMovement();
    });

    addCommand(QStringLiteral("Stok Hareketleri"), Qt::Key_F7).menu(stockMenu).guard(Action::Special1).run([this] {
        openStockDetail(0);
    });
    addCommand(QStringLiteral("Carı Tüm Stok Hareketleri"), Qt::Key_F8).menu(stockMenu).guard(Action::Special1).run([this] {
        openStockDetail(1);
    });
    addCommand(QStringLiteral("Stok Cari Hareketleri"), Qt::Key_F9).menu(stockMenu).guard(Action::Special1).run([this] {
        openStockDetail(2);
    });
    auto& allPrices = addCommand(QStringLiteral("Stok Kartının Tüm Fiyatları"), QKeySequence(Qt::SHIFT | Qt::Key_F8))
                          .menu(stockMenu)
                          .guard(Action::Special1)
                          .run([this] {
                              const int row = m_lines->currentRow();
                              if (row < 0)
                                  return;
                              accounts::launchScreen(session(), this, QStringLiteral("stok fiyatlari"),
                                                     {{QStringLiteral("item"), m_lines->line(row).text(QStringLiteral("STOKKODU"))}},
                                                     QString());
                          });
    accounts::enableWhenRegistered(allPrices, QStringLiteral("stok fiyatlari"));
    addCommand(QStringLiteral("Stok Resmini Göster"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)).menu(stockMenu).run([this] {
        showItemPicture();
    });
    auto& itemNotes = addCommand(QStringLiteral("Stok Acıklama-Notları"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N))
                          .menu(stockMenu)
                          .run([this] {
                              const int row = m_lines->currentRow();
                              if (row < 0)
                                  return;
                              accounts::launchScreen(session(), this, QStringLiteral("notlar"),
                                                     {{QStringLiteral("kind"), QStringLiteral("Stok")},
                                                      {QStringLiteral("code"), m_lines->line(row).text(QStringLiteral("STOKKODU"))}},
                                                     QString());
                          });
    accounts::enableWhenRegistered(itemNotes, QStringLiteral("notlar"));

    addCommand(QStringLiteral("Tüm Faturaları Göster"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F))
        .menu(operations)
        .guard(Action::Special2)
        .when(ui::CommandState::WhileLocked)
        .run([this] {
            m_showAll = true;
            m_busy = false;
            refreshInvoiceCount();
            if (showsFullList()) {
                const auto [sql, params] = invoiceListQuery(listFilter());
                m_fullList->setQuery(sql, params, QStringLiteral("KAYITNO"));
            }
        });
    addCommand(QStringLiteral("Yönetici Kodu")).menu(operations).guard({Action::Delete, Action::Special2}).run([this] {
        askManagerCode();
    });
    addCommand(QStringLiteral("Faturayı İptal Et")).menu(operations).guard(Action::Special2).run([this] { cancelInvoice(); });
    addCommand(QStringLiteral("Faturayı Eski Fatura Olarak Kaydet"))
        .menu(operations)
        .guard({Action::Save, Action::Special2})
        .run([this] { markPosted(); });
    auto& manyWaybills = addCommand(QStringLiteral("Çoklu İrsaliye Faturalaştırma"))
                             .menu(operations)
                             .guard(Action::Special2)
                             .run([this] {
                                 accounts::launchScreen(session(), this, QStringLiteral("coklu irsaliye faturalastirma"), {}, QString());
                             });
    accounts::enableWhenRegistered(manyWaybills, QStringLiteral("coklu irsaliye faturalastirma"));
    addCommand(QStringLiteral("Kdv Düş"), QKeySequence(Qt::CTRL | Qt::Key_Q)).menu(operations).when(ui::CommandState::WhileEditing).run([this] {
        editCurrentLine([](RowValues& line) { removeVatFromPrice(line); });
    });
    addCommand(QStringLiteral("Tutarı Miktara Böl-Birim Fiyat Bul"), QKeySequence(Qt::CTRL | Qt::Key_F2))
        .menu(operations)
        .when(ui::CommandState::WhileEditing)
        .run([this] { editCurrentLine([](RowValues& line) { divideAmountByQuantity(line); }); });
    addCommand(QStringLiteral("Fiyatlandır"), Qt::Key_F6).menu(operations).when(ui::CommandState::WhileEditing).run([this] {
        repriceCurrentLine();
    });
    addCommand(QStringLiteral("Markaya Göre Toplu İskonto Değiştirme"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I))
        .menu(operations)
        .when(ui::CommandState::WhileEditing)
        .run([this] { groupDiscount(); });
    auto& transfer = addCommand(QStringLiteral("Aktarma"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A))
                         .menu(operations)
                         .guard(Action::Special2)
                         .run([this] {
                             const RowValues h = headerValues();
                             if (h.text(QStringLiteral("FATURANO")).trimmed().isEmpty() || h.text(QStringLiteral("CARIKOD")).trimmed().isEmpty())
                                 return;
                             accounts::launchScreen(session(), this, QStringLiteral("aktarma"),
                                                    {{QStringLiteral("source"), QStringLiteral("Fatura")}, {QStringLiteral("key"), m_key}},
                                                    QString());
                         });
    accounts::enableWhenRegistered(transfer, QStringLiteral("aktarma"));
    auto& notes = addCommand(QStringLiteral("Acıklama-Notlar"), QKeySequence(Qt::CTRL | Qt::Key_N)).menu(operations).run([this] {
        if (m_key > 0)
            accounts::launchScreen(session(), this, QStringLiteral("notlar"),
                                   {{QStringLiteral("key"), m_key}, {QStringLiteral("kind"), QStringLiteral("Fatura")}}, QString());
    });
    accounts::enableWhenRegistered(notes, QStringLiteral("notlar"));
    addCommand(QStringLiteral("Fatura Hareket Tablosuna Git"), QKeySequence(Qt::CTRL | Qt::Key_G)).menu(operations).run([this] {
        m_tabs->setCurrentIndex(0);
        m_lines->view()->setFocus();
    });
    addCommand(QStringLiteral("Fatura Bilgileri Bölümüne Git"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H)).menu(operations).run([this] {
        m_tabs->setCurrentIndex(0);
        m_top->editor(QStringLiteral("FATURATURU"))->setFocus();
    });
    addPickListEditCommands(operations);

    // The printouts on their templates, while the invoice is locked; the rights are checked
    // by printDocument, after the invoice.
    const auto print = [this](InvoicePrintCommand command) {
        if (!isEditing())
            printDocument(this, session(), flags(), messages(), DocumentPrintKind::invoice(), m_key,
                          invoicePrintRequest(command, m_settings));
    };
    for (const auto& [caption, key, command] :
         {std::tuple{QStringLiteral("Dizayn 1  A5"), QKeySequence(), InvoicePrintCommand::DesignA5},
          std::tuple{QStringLiteral("Dizayn 2  A4"), QKeySequence(), InvoicePrintCommand::DesignA4},
          std::tuple{QStringLiteral("2.Fatura Dizaynı"), QKeySequence(), InvoicePrintCommand::SecondDesign},
          std::tuple{QStringLiteral("Fatura Bas"), QKeySequence(Qt::CTRL | Qt::Key_P), InvoicePrintCommand::Default}}) {
        addCommand(caption, key).menu(printing).when(ui::CommandState::WhileLocked).run([print, command] { print(command); });
    }
    addCommand(QStringLiteral("Excel e Aktar"), QKeySequence(Qt::CTRL | Qt::Key_E)).menu(printing).guard(Action::Special2).run([this] {
        exportLines();
    });
    for (const auto& [caption, key] : {std::pair{QStringLiteral("Raporlama"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)},
                                       std::pair{QStringLiteral("Rapor"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)}})
        addCommand(caption, key).menu(printing).guard(Action::Report).run([this] { chooseReport(); });
    auto& invoiceReports = addCommand(QStringLiteral("Fatura Raporları")).menu(printing).run([this] {
        accounts::launchScreen(session(), this, QStringLiteral("fatura rapor"), {}, QStringLiteral("fatura rapor"));
    });
    accounts::enableWhenRegistered(invoiceReports, QStringLiteral("fatura rapor"));
    auto& lineReports = addCommand(QStringLiteral("Fatura Hareket Raporları"), QKeySequence(Qt::SHIFT | Qt::Key_F1)).menu(printing).run([this] {
        accounts::launchScreen(session(), this, QStringLiteral("fatura hareket raporu"), {}, QStringLiteral("fatura hareket raporu"));
    });
    accounts::enableWhenRegistered(lineReports, QStringLiteral("fatura hareket raporu"));

    // The second row of buttons.
    auto* row = new QHBoxLayout();
    auto addButton = [&](const QString& caption, const QString& name, const std::function<void()>& run) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, run] { runGuarded(run); });
        row->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("|<"), QStringLiteral("firstInvoice"), [this] { moveTo(Move::First); })->setToolTip(QStringLiteral("İlk Fatura"));
    addButton(QStringLiteral("<"), QStringLiteral("previousInvoice"), [this] { moveTo(Move::Previous); })->setToolTip(QStringLiteral("Önceki Fatura"));
    addButton(QStringLiteral(">"), QStringLiteral("nextInvoice"), [this] { moveTo(Move::Next); })->setToolTip(QStringLiteral("Sonraki Fatura"));
    addButton(QStringLiteral(">|"), QStringLiteral("lastInvoice"), [this] { moveTo(Move::Last); })->setToolTip(QStringLiteral("Son Fatura"));
    addButton(QStringLiteral("Tüm Fatura Listesi"), QStringLiteral("fullListButton"), [this] { toggleFullList(); });
    addButton(QStringLiteral("Faturayı Yazdır"), QStringLiteral("printButton"), [print] { print(InvoicePrintCommand::Default); });
    addButton(QStringLiteral("Stok Kartları - Yeni Stok Kart Açma - Düzeltme"), QStringLiteral("stockCards"), [this] { openStockCards(); });
    addButton(QStringLiteral("Cari Kartlar"), QStringLiteral("accountCards"), [this] { openAccountCards(); });
    addButton(QStringLiteral("Cari Hareket"), QStringLiteral("accountSummary"), [this] { openAccountSummary(); });
    addButton(QStringLiteral("Carı Hareketler"), QStringLiteral("accountMovements"), [this] { openAccountMovements(); });
    row->addStretch(1);
    body()->insertLayout(0, row);
}

void Tfrm_fatura::buildLinePopup()
{
    // The line grid's pop-up menu.
    m_linePopup = new QMenu(this);
    m_pricesMenu = m_linePopup->addMenu(QStringLiteral("Tüm Fiyatlar"));
    for (int i = 0; i < 10; ++i) {
        const bool sale = i < 5;
        QAction* a = m_pricesMenu->addAction(sale ? QStringLiteral("Satış Fıyatı %1 :").arg(i + 1) : QStringLiteral("Alım Fiyatı %1 :").arg(i - 4));
        a->setShortcut(sale ? QKeySequence(Qt::CTRL | (Qt::Key_1 + i)) : QKeySequence(Qt::SHIFT | (Qt::Key_1 + i - 5)));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { runGuarded([this, i] { setPriceFromMenu(i); }); });
    }
    connect(m_pricesMenu, &QMenu::aboutToShow, this, [this] { runGuarded([this] { fillPrices(m_pricesMenu); }); });
    m_linePopup->addSeparator();
    const auto popup = [this](const QString& caption, const std::function<void()>& run) {
        QAction* a = m_linePopup->addAction(caption);
        connect(a, &QAction::triggered, this, [this, run] { runGuarded(run); });
        return a;
    };
    popup(QStringLiteral("Kaydet"), [this] {
        if (isEditing())
            storeCurrentLine();
    });
    popup(QStringLiteral("Yeni"), [this] {
        if (isEditing())
            m_lines->appendNewLine();
    });
    popup(QStringLiteral("Sil"), [this] { deleteSelectedLines(true); });
    popup(QStringLiteral("Secileneri Sil"), [this] { deleteSelectedLines(false); });
    popup(QStringLiteral("İptal"), [this] {
        if (isEditing() && m_lines->currentRow() >= 0)
            m_lines->revertLine(m_lines->currentRow());
    });
    m_linePopup->addSeparator();
    popup(QStringLiteral("Aynı StokKodlu Ürünlerin Miktarını Topla"), [this] { mergeLines(); });
    QAction* due = popup(QStringLiteral("Vade Tarihi Oluştur"), [this] { lineDueDate(); });
    due->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    due->setShortcutContext(Qt::WindowShortcut);
    addAction(due);
    m_linePopup->addSeparator();
    for (const QString& caption : {QStringLiteral("Malzeme Adı Arama"), QStringLiteral("Malzeme Kodu Arama"), QStringLiteral("Malzeme Arama"),
                                   QStringLiteral("Stok Hareketleri"), QStringLiteral("Carı Tüm Stok Hareketleri"),
                                   QStringLiteral("Stok Cari Hareketleri"), QStringLiteral("Kdv Düş"),
                                   QStringLiteral("Tutarı Miktara Böl-Birim Fiyat Bul"), QStringLiteral("Stok Resmini Göster"),
                                   QStringLiteral("Stok Acıklama-Notları"), QStringLiteral("Acıklama-Notlar")})
        if (QAction* a = action(caption))
            m_linePopup->addAction(a);
    m_lines->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lines->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_linePopup->popup(m_lines->view()->viewport()->mapToGlobal(p)); });
}

void Tfrm_fatura::applyParameters()
{
    const DocumentSettings& p = m_settings;
    for (const QString& c : p.hiddenLineColumns)
        m_lines->setColumnVisible(c, false);
    const auto show = [&](bool shown, const QStringList& columns) {
        for (const QString& c : columns)
            m_lines->setColumnVisible(c, shown);
    };
    show(p.showPurchaseAndProfit, kPurchaseColumns);
    show(p.showSalesMaturity, kSalesMaturityColumns);
    m_averageDue->setVisible(p.showSalesMaturity);
    m_dueDays->setVisible(p.showSalesMaturity);
    for (const QString& c : {QStringLiteral("ALISTOPLAMTUTARI"), QStringLiteral("KARTUTARI"), QStringLiteral("KARORANI")}) {
        m_details->editor(c)->setVisible(p.showCostAndProfitTotals);
        m_details->label(c)->setVisible(p.showCostAndProfitTotals);
    }
    if (!p.specialFieldCaption.isEmpty())
        m_lines->setColumnCaption(QStringLiteral("OZELALAN"), p.specialFieldCaption);
    show(p.showSpecialField, {QStringLiteral("OZELALAN")});
    show(p.showPurchaseMaturity, kPurchaseMaturityColumns);
    m_details->editor(QStringLiteral("ALIMVADETARIHI"))->setVisible(p.showPurchaseMaturity);
    m_details->label(QStringLiteral("ALIMVADETARIHI"))->setVisible(p.showPurchaseMaturity);
    show(p.showLedgerCode, {QStringLiteral("MUHASEBEKODU")});
    for (int i = 0; i < 4; ++i) {
        m_lines->setColumnVisible(kSpecialColumns.at(i), p.showSpecialMultipliers);
        if (i < p.specialMultiplierCaptions.size() && !p.specialMultiplierCaptions.at(i).isEmpty())
            m_lines->setColumnCaption(kSpecialColumns.at(i), p.specialMultiplierCaptions.at(i));
    }
    m_lines->setColumnVisible(QStringLiteral("DEPOKODU"), p.showWarehouse);

    m_postMovements->setChecked(p.postMovements);
    if (p.maximized && m_preset.kind == PresetKind::None)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// ---------------------------------------------------------------- the list and the current invoice

InvoiceListFilter Tfrm_fatura::listFilter() const
{
    InvoiceListFilter f;
    f.company = context().companyCode;
    f.onlyWithVat = !m_showAll && m_settings.listOnlyWithVat;
    f.busyMode = m_busy;
    f.ownKeys = m_ownKeys;
    return f;
}

QString Tfrm_fatura::invoiceState() const { return m_stored.text(QStringLiteral("FATURADURUMU")); }

void Tfrm_fatura::showInvoice(qint64 key)
{
    std::optional<RowValues> header;
    std::vector<RowValues> lines;
    runCommand([&](db::UnitOfWork& uow) {
        header = readInvoiceHeader(uow, context().companyCode, key);
        if (!header)
            return;
        lines = readInvoiceLines(uow, context().companyCode, key);
        m_account = AccountTerms::forAccount(uow, context().companyCode, header->text(QStringLiteral("CARIKOD")), m_settings);
    });
    if (!header) {
        showNoInvoice();
        return;
    }
    m_key = key;
    loadHeader(*header);
    m_lines->setLines(std::move(lines));
    m_currencyTotals->setQuery(QStringLiteral("select * from TTUTARLARI where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
                               {key, kInvoiceLink, context().companyCode}, QStringLiteral("KAYITNO"));
    refreshLineCount();
    m_priceLevel = kSalesPriceLevel;
    if (invoiceState() == kNewInvoice) {
        m_priceLevel = priceLevelForType(header->text(QStringLiteral("FATURATURU")));
        unlockScreen();
    } else {
        lockScreen();
    }
}

void Tfrm_fatura::showLastInvoice()
{
    std::optional<qint64> last;
    runCommand([&](db::UnitOfWork& uow) { last = invoiceKeyAt(uow, listFilter(), Move::Last, 0); });
    if (last) {
        showInvoice(*last);
        refreshInvoiceCount();
    } else {
        showNoInvoice();
    }
}

void Tfrm_fatura::showNoInvoice()
{
    m_key = 0;
    m_stored = RowValues();
    m_loading = true;
    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        form->clear();
    m_loading = false;
    m_lines->setLines({});
    m_currencyTotals->setQuery(QStringLiteral("select * from TTUTARLARI where EVRAKKAYITNO = ? and SIRKETKODU = ?"), {0, context().companyCode},
                               QStringLiteral("KAYITNO"));
    refreshLineCount();
    refreshInvoiceCount();
    lockScreen();
}

void Tfrm_fatura::loadHeader(const RowValues& header)
{
    m_stored = header;
    m_loading = true;
    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        form->load(header);
    m_loading = false;
    const QDate due = dayOf(header, QStringLiteral("VADETARIHI"));
    const QDate date = dayOf(header, QStringLiteral("FATURATARIHI"));
    m_averageDue->setText(QStringLiteral("Ortalama Vade: ") + formatDate(due));
    m_dueDays->setText(QStringLiteral("Gün Sayısı: ") + (due.isValid() && date.isValid() ? QString::number(date.daysTo(due)) : QString()));
}

void Tfrm_fatura::reloadCurrent()
{
    if (m_key > 0)
        showInvoice(m_key);
    else
        showNoInvoice();
}

void Tfrm_fatura::refreshInvoiceCount()
{
    // Only when invoices come or go, or the list's filter changes, and only while "Detaylar"
    // shows it: counting a list of years of invoices is not free.
    m_invoiceCountStale = true;
    if (m_tabs->currentIndex() != 1)
        return;
    m_invoiceCountStale = false;
    qint64 count = 0;
    runCommand([&](db::UnitOfWork& uow) { count = invoiceCount(uow, listFilter()); });
    m_invoiceCount->setText(QStringLiteral("Fatura Sayısı: ") + QString::number(count));
}

void Tfrm_fatura::refreshLineCount()
{
    double quantity = 0;
    int lines = 0;
    for (int i = 0; i < m_lines->lineCount(); ++i) {
        if (m_lines->isNew(i))
            continue;
        quantity += m_lines->line(i).number(QStringLiteral("MIKTAR"));
        ++lines;
    }
    m_lineCount->setText(QStringLiteral("Faturada %1 Kalem %2 Ürün Var").arg(lines).arg(formatNumber(quantity, QStringLiteral("#,##0.##"))));
}

void Tfrm_fatura::moveTo(Move move)
{
    if (isEditing())
        return;
    std::optional<qint64> key;
    runCommand([&](db::UnitOfWork& uow) { key = invoiceKeyAt(uow, listFilter(), move, m_key); });
    if (key)
        showInvoice(*key);
}

bool Tfrm_fatura::showsFullList() const { return m_pages->currentIndex() == 1; }

void Tfrm_fatura::toggleFullList()
{
    if (showsFullList()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (isEditing())
        return;
    const auto [sql, params] = invoiceListQuery(listFilter());
    m_fullList->setQuery(sql, params, QStringLiteral("KAYITNO"));
    m_pages->setCurrentIndex(1);
    if (m_key > 0)
        m_fullList->locateValue(QStringLiteral("KAYITNO"), m_key);
    m_fullList->view()->setFocus();
}

void Tfrm_fatura::setLocked(bool locked)
{
    m_lines->setReadOnly(locked);
    m_accountButton->setEnabled(!locked);
    m_waybillButton->setEnabled(false); // the waybill search comes with a later part of the program
    for (const QString& name : {QStringLiteral("firstInvoice"), QStringLiteral("previousInvoice"), QStringLiteral("nextInvoice"),
                                QStringLiteral("lastInvoice"), QStringLiteral("fullListButton")})
        if (auto* b = findChild<QPushButton*>(name))
            b->setEnabled(locked);
    if (m_preset.kind != PresetKind::None)
        if (QWidget* type = m_top->editor(QStringLiteral("FATURATURU")))
            type->setEnabled(false);
    if (locked)
        m_barcodePanel->hide();
    m_priceLevel = locked ? kSalesPriceLevel : priceLevelForType(m_top->text(QStringLiteral("FATURATURU")));
}

// ---------------------------------------------------------------- header

RowValues Tfrm_fatura::headerValues() const
{
    RowValues h = m_stored;
    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        h.merge(form->values());
    if (m_key > 0)
        h.set(QStringLiteral("KAYITNO"), m_key);
    return h;
}

ui::RecordForm* Tfrm_fatura::formOf(const QString& column) const
{
    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        if (form->editor(column))
            return form;
    return nullptr;
}

void Tfrm_fatura::setHeaderValue(const QString& column, const QVariant& value)
{
    if (ui::RecordForm* form = formOf(column))
        form->setValue(column, value);
    else
        m_stored.set(column, value);
}

bool Tfrm_fatura::headerDirty() const
{
    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        if (form->isDirty())
            return true;
    return false;
}

void Tfrm_fatura::storeHeaderIfChanged(db::UnitOfWork& uow)
{
    if (m_key <= 0 || !headerDirty())
        return;
    RowValues changed;
    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        changed.merge(form->changedValues());
    changed.set(QStringLiteral("KAYITNO"), m_key);
    storeHeaderChanges(uow, context(), changed, m_today);
    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        form->markClean();
    m_stored.merge(changed);
}

void Tfrm_fatura::showTotals(const RowValues& header, const HeaderSummary& summary)
{
    Q_UNUSED(summary);
    // Only the computed columns: the user's own edits of other fields stay as typed.
    for (const QString& column : {QStringLiteral("ISKONTOTUTARI"), QStringLiteral("ISKONTO2"), QStringLiteral("MALZEMETUTARI"),
                                  QStringLiteral("KDVTUTARI"), QStringLiteral("GENELTOPLAM"), QStringLiteral("DOVIZLITURAR"),
                                  QStringLiteral("ALISTOPLAMTUTARI"), QStringLiteral("KARTUTARI"), QStringLiteral("KARORANI"),
                                  QStringLiteral("VADELITUTAR"), QStringLiteral("VADEGUNFARKI"), QStringLiteral("VADETUTARFARKI"),
                                  QStringLiteral("ISKONTO1")}) {
        if (!header.contains(column))
            continue;
        m_stored.set(column, header.value(column));
        if (ui::RecordForm* form = formOf(column)) {
            const bool wasDirty = form->isDirty();
            m_loading = true;
            form->setValue(column, header.value(column));
            m_loading = false;
            if (!wasDirty)
                form->markClean();
        }
    }
    refreshLineCount();
}

void Tfrm_fatura::headerEdited(const QString& column)
{
    if (m_loading || !isEditing())
        return;
    if (column == QLatin1String("FATURATURU"))
        typeChosen();
    else if (column == QLatin1String("IRSALIYEOLUSTUR"))
        waybillChoiceChanged();
}

void Tfrm_fatura::typeChosen()
{
    m_priceLevel = priceLevelForType(m_top->text(QStringLiteral("FATURATURU")));
}

void Tfrm_fatura::waybillChoiceChanged()
{
    if (m_top->text(QStringLiteral("IRSALIYEOLUSTUR")) != QLatin1String("E"))
        return;
    runCommand([&](db::UnitOfWork& uow) {
        try {
            checkWaybillChoice(uow, context().companyCode, headerValues());
        } catch (const Refusal&) {
            // The choice goes back to "H", stored with the header, and the refusal is shown.
            m_loading = true;
            m_top->setValue(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
            m_loading = false;
            storeHeaderIfChanged(uow);
            throw;
        }
    });
}

void Tfrm_fatura::showBalance(const ScreenBalance& balance)
{
    m_balance = balance;
    const QStringList panels = balance.panels();
    for (int i = 0; i < 6; ++i)
        m_status[static_cast<size_t>(i)]->setText(panels.value(i));
}

void Tfrm_fatura::showWarnings(db::UnitOfWork& uow)
{
    for (QLabel* l : m_warningLabels)
        l->hide();
    if (m_warningsHidden || !m_warnings->isVisible())
        return;
    const QString account = m_top->text(QStringLiteral("CARIKOD"));
    if (account.trimmed().isEmpty())
        return;
    const accounts::AccountAlerts w = accounts::accountAlerts(uow, context().companyCode, account, m_today);
    m_warningLabels[0]->setVisible(w.dueNote);
    m_warningLabels[1]->setVisible(w.dueCheque);
    m_warningLabels[2]->setVisible(w.dueReminder);
}

void Tfrm_fatura::hideWarnings()
{
    m_warningsHidden = true;
    m_warnings->hide();
}

void Tfrm_fatura::accountChanged(db::UnitOfWork& uow)
{
    const RowValues h = headerValues();
    showBalance(invoiceAccountBalance(uow, context().companyCode, h.text(QStringLiteral("CARIKOD")),
                                             h.text(QStringLiteral("DOVIZPARABIRIMI"))));
    showWarnings(uow);
}

void Tfrm_fatura::lookUpAccount()
{
    if (!isEditing() || m_key <= 0)
        return;
    const bool isNew = invoiceState() == kNewInvoice;
    accounts::AccountSearchPreset preset;
    if (isNew)
        preset.specialCode3 = m_settings.accountSearchFilter;
    const std::optional<accounts::AccountChoice> choice =
        accounts::pickAccount(session(), this, QStringLiteral("Fatura İçin Müşteri-Firma Seciniz"), preset);
    if (!choice)
        return;
    QString autoItem;
    runCommand([&](db::UnitOfWork& uow) {
        m_account = AccountTerms::fromCard(choice->card, m_settings);
        RowValues h = headerValues();
        const bool starting = m_started && isNew && m_stored.text(QStringLiteral("CARIKOD")).trimmed().isEmpty();
        const AccountApplied applied = applyAccountToHeader(h, m_account, starting, m_preset.kind, m_settings, m_priceLevel, m_today);
        for (const auto& [column, value] : h.items())
            if (formOf(column) && formOf(column)->value(column) != value)
                setHeaderValue(column, value);
        m_priceLevel = applied.priceLevel;
        storeHeaderIfChanged(uow);
        accountChanged(uow);
        autoItem = m_account.autoItem.trimmed();
    });
    if (m_barcodeMode)
        m_lines->view()->setFocus();
    else if (QWidget* type = m_top->editor(QStringLiteral("FATURATURU")))
        type->setFocus();
    // The account's automatic item becomes a line of its own.
    if (!autoItem.isEmpty())
        runGuarded([&] {
            db::UnitOfWork uow(db());
            RowValues line;
            line.set(QStringLiteral("STOKKODU"), autoItem);
            appendStoredLine(uow, line);
            uow.commit();
        });
}

void Tfrm_fatura::invoiceDateLeft()
{
    if (!isEditing() || invoiceState() != kNewInvoice || m_key <= 0)
        return;
    bool before = false;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        before = enteredBefore(uow, context().companyCode, headerValues());
    });
    if (r == CommandResult::Done && before)
        messages().inform(invoicetexts::kEnteredBefore);
}

void Tfrm_fatura::targetTotal()
{
    if (!isEditing() || m_key <= 0)
        return;
    const std::optional<QString> typed = messages().prompt(QStringLiteral("İstenen Tutarı Giriniz"), QStringLiteral("TUTAR"), QStringLiteral("0"));
    if (!typed)
        return;
    const std::optional<double> target = parseNumber(*typed);
    if (!target || *target == 0)
        return;
    runCommand([&](db::UnitOfWork& uow) {
        if (!storeCurrentLine())
            throw Refusal::silent();
        storeHeaderIfChanged(uow);
        RowValues header = headerValues();
        const std::vector<RowValues> lines = readInvoiceLines(uow, context().companyCode, m_key);
        applyTargetTotal(header, lines, *target);
        RowValues changed;
        changed.set(QStringLiteral("KAYITNO"), m_key);
        changed.set(QStringLiteral("ISKONTO1"), header.value(QStringLiteral("ISKONTO1")));
        storeHeaderChanges(uow, context(), changed, m_today);
        const HeaderTotals totals = recomputeInvoiceTotals(uow, context().companyCode, m_key);
        showTotals(totals.header, totals.summary);
    });
}

// ---------------------------------------------------------------- commands

void Tfrm_fatura::newInvoice()
{
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    flags().require(Action::NewRecord);
    if (isEditing())
        return;
    NewInvoice started;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        started = startNewInvoice(uow, context(), m_settings, m_preset, m_today);
    });
    if (r != CommandResult::Done)
        return;
    const qint64 key = started.header.value(QStringLiteral("KAYITNO")).toLongLong();
    m_ownKeys << key;
    m_pages->setCurrentIndex(0);
    showInvoice(key);
    refreshInvoiceCount();
    m_priceLevel = started.priceLevel;
    m_manualDueDate->setChecked(started.manualDueDate);
    m_vatOnGross->setChecked(false);
    m_bank.reset();
    m_started = true;
    for (QLabel* panel : m_status)
        panel->clear();
    if (QWidget* number = m_top->editor(QStringLiteral("FATURANO")))
        number->setFocus();

    if (m_preset.hasAccount()) {
        runCommand([&](db::UnitOfWork& uow) {
            m_account = AccountTerms::forAccount(uow, context().companyCode, m_preset.account, m_settings);
            accountChanged(uow);
        });
    } else {
        lookUpAccount();
    }
    m_started = false;
    // The stock card's item becomes the first line.
    if (!m_preset.itemCode.trimmed().isEmpty())
        runGuarded([&] {
            db::UnitOfWork uow(db());
            RowValues line;
            line.set(QStringLiteral("STOKKODU"), m_preset.itemCode.trimmed());
            appendStoredLine(uow, line);
            uow.commit();
        });
    if (m_barcodeMode)
        m_lines->appendNewLine();
}

void Tfrm_fatura::saveInvoice(bool finishingChange, bool closing)
{
    if (!storeCurrentLine())
        return;
    SaveState state;
    state.finishingChange = finishingChange;
    state.editing = isEditing();
    state.managerCodeGiven = m_managerCode;
    state.manualDueDate = m_manualDueDate->isChecked();
    state.vatOnGross = m_vatOnGross->isChecked();
    state.bank = m_bank;
    state.balance = m_balance;
    SaveResult result;
    InvoiceSave save(db(), context(), m_settings, flags(), messages(), m_today);
    const auto focusMissing = [this](const MissingField& missing) {
        if (QWidget* w = formOf(missing.column()) ? formOf(missing.column())->editor(missing.column()) : nullptr)
            w->setFocus();
    };
    // The questions first, with no unit of work open; then the posting in one unit that asks
    // nothing (run again by itself when another user's posting held a shared card a moment).
    std::optional<SaveAnswers> answers;
    if (runGuarded([&] {
            try {
                answers = save.ask(headerValues(), state, [this] { return pickBank(); });
            } catch (const MissingField& missing) {
                focusMissing(missing);
                throw;
            }
        }) != CommandResult::Done || !answers) {
        m_bank = state.bank;
        return;
    }
    const CommandResult r = runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) {
        SaveState attempt = state;
        try {
            result = save.post(uow, headerValues(), attempt, *answers);
        } catch (const MissingField& missing) {
            focusMissing(missing);
            throw;
        }
        state = attempt;
    });
    m_bank = state.bank;
    if (r != CommandResult::Done || !result.saved)
        return;
    for (const QString& w : result.warnings)
        messages().warn(w);
    for (ui::RecordForm* form : {m_top, m_totals, m_details, m_hidden})
        form->markClean();
    showInvoice(m_key);
    showBalance(state.balance);
    // The customer's SMS, now that the save has committed.
    if (result.smsNumber)
        sendInvoiceSms(session().programFolder(), result.header, *result.smsNumber, messages());
    // Barcode mode: the next customer's invoice starts at once (not when the screen is closing).
    if (m_barcodeMode && !closing)
        newInvoice();
}

void Tfrm_fatura::change()
{
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    if (isEditing()) {
        saveInvoice(true);
        return;
    }
    if (m_key <= 0)
        return;
    ChangeStart start;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        start = InvoiceSave(db(), context(), m_settings, flags(), messages(), m_today).beginChange(uow, m_key);
    });
    if (r != CommandResult::Done)
        return;
    if (!messages().ask(kChangeQuestion))
        return;
    unlockScreen();
    m_bank.reset();
    if (start.rewriteWaybill) {
        if (start.waybillExists)
            messages().inform(kWaybillRewritten);
        setHeaderValue(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
        runCommand([&](db::UnitOfWork& uow) { storeHeaderIfChanged(uow); });
    }
    if (QWidget* type = m_top->editor(QStringLiteral("FATURATURU")))
        type->setFocus();
}

void Tfrm_fatura::abandonOrRefuse()
{
    if (m_key <= 0)
        return;
    if (invoiceState() != kNewInvoice)
        throw Refusal(invoicetexts::kOldInvoiceCancelHint);
    if (!messages().ask(kAbandonQuestion))
        return;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        InvoiceSave(db(), context(), m_settings, flags(), messages(), m_today).abandon(uow, m_key);
    });
    if (r != CommandResult::Done)
        return;
    m_ownKeys.removeAll(m_key);
    lockScreen();
    if (m_preset.kind != PresetKind::None) {
        done(QDialog::Rejected);
        return;
    }
    m_key = 0;
    showLastInvoice();
}

void Tfrm_fatura::deleteInvoice()
{
    if (m_key <= 0)
        return;
    // A posted invoice is voided by cancelling it; a new one goes as abandoning does.
    if (invoiceState() != kNewInvoice)
        throw Refusal(invoicetexts::kOldInvoiceCancelHint);
    flags().require(Action::Delete);
    if (!messages().ask(kDeleteQuestion))
        return;
    if (runCommand([&](db::UnitOfWork& uow) { InvoiceSave(db(), context(), m_settings, flags(), messages(), m_today).abandon(uow, m_key); })
        != CommandResult::Done)
        return;
    m_ownKeys.removeAll(m_key);
    m_key = 0;
    lockScreen();
    showLastInvoice();
}

void Tfrm_fatura::cancelInvoice()
{
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    if (m_key <= 0)
        return;
    const bool wasNew = invoiceState() == kNewInvoice;
    InvoiceSave save(db(), context(), m_settings, flags(), messages(), m_today);
    bool confirmed = false;
    if (runGuarded([&] { confirmed = save.confirmCancel(); }) != CommandResult::Done || !confirmed)
        return;
    if (runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) { save.cancel(uow, m_key); }) != CommandResult::Done)
        return;
    lockScreen();
    if (wasNew) {
        // A new invoice is removed altogether.
        m_ownKeys.removeAll(m_key);
        m_key = 0;
        showLastInvoice();
        return;
    }
    showInvoice(m_key);
}

void Tfrm_fatura::markPosted()
{
    if (m_key <= 0)
        return;
    if (!messages().ask(kMarkPostedQuestion))
        return;
    if (runCommand([&](db::UnitOfWork& uow) { documents::markAsPosted(uow, context(), flags(), m_key, m_today); }) == CommandResult::Done)
        showInvoice(m_key);
}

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

std::optional<BankAccount> Tfrm_fatura::pickBank()
{
    const std::optional<treasury::BankAccountChoice> c = treasury::pickBankAccount(session(), this);
    if (!c)
        return std::nullopt;
    return BankAccount{c->code, c->name, c->currency};
}

void Tfrm_fatura::chooseBank()
{
    if (std::optional<BankAccount> b = pickBank())
        m_bank = b;
}

void Tfrm_fatura::openStockDetail(int which)
{
    const int row = m_lines->currentRow();
    const QString item = row >= 0 ? m_lines->line(row).text(QStringLiteral("STOKKODU")).trimmed() : QString();
    const QString account = m_top->text(QStringLiteral("CARIKOD")).trimmed();
    stock::Tfrm_stokdetayi::Options o;
    if (which == 0 || which == 2) {
        if (item.isEmpty())
            return;
        o.filter.item(item);
    }
    if (which == 1 || which == 2) {
        if (account.isEmpty())
            throw Refusal(savetexts::kAccountEmpty);
        o.filter.account(account);
    }
    o.document = m_sink.get();
    o.account = account;
    stock::Tfrm_stokdetayi detail(session(), o, this);
    detail.exec();
    refreshLineCount();
}

void Tfrm_fatura::openItemSearch(bool byName)
{
    if (!isEditing() || m_key <= 0)
        return;
    closeCellEditor();
    stock::StockItemSearch::Options o;
    o.document = m_sink.get();
    o.searchColumn = m_settings.barcodeSearchColumn;
    if (m_settings.waybillOnAccountChoice == QLatin1String("E"))
        o.contains = true;
    if (!m_settings.priceFormat.isEmpty())
        o.priceFormat = m_settings.priceFormat;
    std::unique_ptr<stock::StockItemSearch> dialog;
    if (byName)
        dialog = std::make_unique<stock::Tfrm_stokadi_arama>(session(), o, this);
    else
        dialog = std::make_unique<stock::Tfrm_stokkodu_arama>(session(), o, this);
    const QString key = dialog->choose();
    const int current = m_lines->currentRow();
    if (key == QLatin1String("-1")) {
        // A cancelled look-up cancels the line being entered.
        if (current >= 0 && m_lines->isNew(current) && m_lines->line(current).text(QStringLiteral("STOKKODU")).trimmed().isEmpty())
            m_lines->revertLine(current);
        return;
    }
    std::optional<db::Row> item;
    runCommand([&](db::UnitOfWork& uow) {
        item = uow.first(QStringLiteral("select * from STOK where KAYIT_NO = ? and SIRKETKODU = ?"), {key.toLongLong(), context().companyCode});
    });
    if (!item || !ensureLineForPick())
        return;
    const int row = m_lines->currentRow();
    if (runGuarded([&] { fillLineWithItem(row, *item, true); }) != CommandResult::Done)
        return;
    if (m_barcodeMode) {
        m_lines->appendNewLine();
        return;
    }
    m_lines->moveTo(row, QStringLiteral("MIKTAR"));
}

void Tfrm_fatura::openDetailedSearch()
{
    if (!isEditing() || m_key <= 0)
        return;
    closeCellEditor();
    if (!ensureLineForPick())
        return;
    const int row = m_lines->currentRow();
    if (!m_detailedSearch->open(*m_sink) && row >= 0 && row < m_lines->lineCount() && m_lines->isNew(row)
        && m_lines->line(row).text(QStringLiteral("STOKKODU")).trimmed().isEmpty())
        m_lines->revertLine(row);
}

void Tfrm_fatura::findFromStockMovement()
{
    stock::Tfrm_stokhareketi2_arama search(session(), this);
    const QString key = search.choose();
    if (key == QLatin1String("-1") || !search.chosenRow())
        return;
    if (search.chosenRow()->text(u"ISLEMCINSI") != stock::kKindInvoice)
        throw Refusal(QStringLiteral("Seçilen Stok Hareketi Bir Faturaya Ait Değil."));
    showInvoice(key.toLongLong());
}

void Tfrm_fatura::showItemPicture()
{
    const int row = m_lines->currentRow();
    if (row < 0)
        return;
    const QString code = m_lines->line(row).text(QStringLiteral("STOKKODU")).trimmed();
    if (code.isEmpty())
        return;
    const QString path = stock::stockPicturePath(session().programFolder(), code);
    if (path.isEmpty() || !QFile::exists(path))
        throw Refusal(kNoPicture);
    if (!DesktopOpener::instance().open(path))
        throw Refusal(QStringLiteral("Dosya açılamadı: %1").arg(path));
}

void Tfrm_fatura::exportLines()
{
    std::vector<reporting::SpreadsheetExport::Column> columns;
    std::vector<LineColumn> shown;
    for (const LineColumn& c : m_lines->columns()) {
        if (!c.visible)
            continue;
        reporting::SpreadsheetExport::Column out;
        out.caption = c.caption;
        if (c.kind == ui::ColumnKind::Number) {
            out.kind = reporting::SpreadsheetExport::Kind::Number;
            out.numberMask = c.format;
        } else if (c.kind == ui::ColumnKind::Date) {
            out.kind = reporting::SpreadsheetExport::Kind::Date;
        }
        columns.push_back(out);
        shown.push_back(c);
    }
    const std::vector<RowValues> lines = m_lines->lines();
    reporting::SpreadsheetExport::exportAndOpen(columns, static_cast<int>(lines.size()), [&](int row, int column) {
        const LineColumn& c = shown.at(static_cast<size_t>(column));
        const QVariant v = lines.at(static_cast<size_t>(row)).value(c.column);
        if (c.kind == ui::ColumnKind::Number)
            return v.isNull() ? QVariant() : QVariant(db::variantNumber(v));
        return v;
    });
}

void Tfrm_fatura::chooseReport()
{
    if (m_key <= 0)
        return;
    const QString chosen = reporting::chooseReportTemplate(this, session().programFolder());
    if (chosen.isEmpty())
        return;
    reporting::ReportTemplateLoad(this, session(), chosen,
                                  QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? order by KAYITNO"),
                                  {m_key, context().companyCode});
}

void Tfrm_fatura::openAccountCards()
{
    accounts::launchScreen(session(), this, QStringLiteral("cari"),
                           {{QStringLiteral("account"), m_top->text(QStringLiteral("CARIKOD")).trimmed()}}, QStringLiteral("cari"));
}

void Tfrm_fatura::openAccountSummary()
{
    flags().require(Action::Special1);
    const QString code = m_top->text(QStringLiteral("CARIKOD")).trimmed();
    if (code.isEmpty())
        throw Refusal(savetexts::kAccountEmpty);
    accounts::Tfrm_cari_detay summary(session(), code, m_top->text(QStringLiteral("CARIUNVAN")), this);
    summary.exec();
}

void Tfrm_fatura::openAccountMovements()
{
    flags().require(Action::Special1);
    const QString code = m_top->text(QStringLiteral("CARIKOD")).trimmed();
    if (code.isEmpty())
        throw Refusal(savetexts::kAccountEmpty);
    accounts::launchScreen(session(), this, QStringLiteral("cari hareket"), {{QStringLiteral("account"), code}}, QString());
}

void Tfrm_fatura::openStockCards()
{
    // The stock card screen after its own entry right.
    const int row = m_lines->currentRow();
    const QString item = row >= 0 ? m_lines->line(row).text(QStringLiteral("STOKKODU")).trimmed() : QString();
    accounts::launchScreen(session(), this, QStringLiteral("stok"), {{QStringLiteral("item"), item}}, QStringLiteral("stok"));
}

void Tfrm_fatura::editCurrentLine(const std::function<void(RowValues&)>& edit)
{
    const int row = m_lines->currentRow();
    if (!isEditing() || row < 0)
        return;
    m_lines->commitEditor();
    RowValues line = m_lines->line(row);
    edit(line);
    m_lines->setLine(row, line);
}

void Tfrm_fatura::repriceCurrentLine()
{
    const int row = m_lines->currentRow();
    if (!isEditing() || row < 0)
        return;
    m_lines->commitEditor();
    RowValues line = m_lines->line(row);
    bool changed = false;
    runCommand([&](db::UnitOfWork& uow) { changed = repriceLine(uow, context().companyCode, line, m_priceLevel); });
    if (changed)
        m_lines->setLine(row, line);
}

void Tfrm_fatura::fillPrices(QMenu* menu)
{
    m_menuPrices.clear();
    const int row = m_lines->currentRow();
    if (row < 0)
        return;
    const QString code = m_lines->line(row).text(QStringLiteral("STOKKODU")).trimmed();
    std::optional<std::vector<double>> prices;
    runCommand([&](db::UnitOfWork& uow) { prices = itemPrices(uow, context().companyCode, code); });
    if (!prices)
        return;
    m_menuPrices = *prices;
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < 10 && i < actions.size(); ++i) {
        const QString price = formatNumber(m_menuPrices.at(static_cast<size_t>(i)), kAmountMask);
        actions[i]->setText(i < 5 ? QStringLiteral("Satış Fıyatı %1 :  %2  ").arg(i + 1).arg(price)
                                  : QStringLiteral("Alım Fıyatı  %1 :  %2  ").arg(i - 4).arg(price));
    }
}

void Tfrm_fatura::setPriceFromMenu(int index)
{
    if (!isEditing() || m_lines->currentRow() < 0)
        return;
    if (m_menuPrices.empty())
        fillPrices(m_pricesMenu);
    if (index >= static_cast<int>(m_menuPrices.size()))
        return;
    const double price = m_menuPrices.at(static_cast<size_t>(index));
    editCurrentLine([price](RowValues& line) { line.set(QStringLiteral("TUTAR"), price); });
    m_menuPrices.clear();
}

void Tfrm_fatura::deleteSelectedLines(bool onlyCurrent)
{
    if (!isEditing() || m_key <= 0)
        return;
    QList<int> rows = onlyCurrent ? QList<int>{m_lines->currentRow()} : m_lines->selectedRows();
    rows.removeAll(-1);
    if (rows.isEmpty())
        return;
    if (!messages().ask(QStringLiteral("Seçilen Satırlar Silinsin mi ? ")))
        return;
    QList<qint64> keys;
    for (int r : rows)
        if (!m_lines->isNew(r))
            keys << m_lines->line(r).value(QStringLiteral("KAYITNO")).toLongLong();
    runCommand([&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        HeaderTotals totals;
        if (!keys.isEmpty())
            totals = deleteLines(uow, context().companyCode, m_key, keys);
        else
            totals.header = *readInvoiceHeader(uow, context().companyCode, m_key);
        reloadLines(uow);
        showTotals(totals.header, totals.summary);
    });
}

void Tfrm_fatura::mergeLines()
{
    if (!isEditing() || m_key <= 0 || !storeCurrentLine())
        return;
    runCommand([&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        mergeSameItemLines(uow, context(), m_key, m_settings, m_today, m_vatOnGross->isChecked());
        reloadLines(uow);
        if (std::optional<RowValues> h = readInvoiceHeader(uow, context().companyCode, m_key))
            showTotals(*h, {});
    });
}

void Tfrm_fatura::lineDueDate()
{
    const int row = m_lines->currentRow();
    if (!isEditing() || row < 0)
        return;
    const std::optional<QString> days = messages().prompt(QStringLiteral("Vade Gün Sayısı "), QStringLiteral("Prompt"), QStringLiteral("0"));
    if (!days)
        return;
    editCurrentLine([&](RowValues& line) { setLineDueDays(line, *days, m_today); });
}

void Tfrm_fatura::groupDiscount()
{
    const int row = m_lines->currentRow();
    if (!isEditing() || m_key <= 0 || row < 0)
        return;
    m_lines->commitEditor();
    const RowValues line = m_lines->line(row);
    const QString group = line.text(QStringLiteral("GRUPKODU"));
    const double rate = line.number(QStringLiteral("ISKONTOORANI"));
    if (!messages().ask(group + QStringLiteral(" Grubuna Ait Tüm Kayıtlarının İskonto Oranlarını Değiştirmek İstiyor musunuz ? ")))
        return;
    if (!storeCurrentLine())
        return;
    runCommand([&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        applyGroupDiscountToInvoice(uow, context(), m_key, group, rate, m_settings, m_today, m_vatOnGross->isChecked());
        reloadLines(uow);
        if (std::optional<RowValues> h = readInvoiceHeader(uow, context().companyCode, m_key))
            showTotals(*h, {});
    });
}

bool Tfrm_fatura::closeWhileEditing()
{
    if (!isEditing() || m_key <= 0)
        return true;
    if (invoiceState() == kNewInvoice) {
        if (messages().ask(invoicetexts::kNotSavedQuestion)) {
            // The whole save with its checks; when it refuses, the screen stays open.
            saveInvoice(false, true);
            return !isEditing() || invoiceState() != kNewInvoice;
        }
        const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
            InvoiceSave(db(), context(), m_settings, flags(), messages(), m_today).abandon(uow, m_key);
        });
        if (r != CommandResult::Done)
            return false;
        m_ownKeys.removeAll(m_key);
        m_key = 0;
        lockScreen();
        return true;
    }
    // A change not saved yet is posted again from the invoice as it stands now.
    if (!storeCurrentLine())
        return false;
    const CommandResult r = runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) {
        PostingOptions options;
        options.manualDueDate = m_manualDueDate->isChecked();
        options.managerCodeGiven = m_managerCode;
        options.bank = m_bank;
        options.headerEdits = headerValues();
        DocumentSettings settings = m_settings;
        settings.lineRules.vatOnGrossWhenFullyDiscounted = m_vatOnGross->isChecked();
        InvoicePosting(uow, context().companyCode, context().userName, settings, m_today).post(m_key, options);
    });
    if (r != CommandResult::Done)
        return false;
    lockScreen();
    return true;
}

void Tfrm_fatura::done(int result)
{
    if (!closeWhileEditing())
        return;
    // What the screen held for this opening only.
    m_preset = InvoicePreset();
    m_managerCode = false;
    m_usdRate = 1;
    m_euroRate = 1;
    m_bank.reset();
    reporting::clearChosenTemplate();
    ModuleScreen::done(result);
}

void Tfrm_fatura::showEvent(QShowEvent* event)
{
    ModuleScreen::showEvent(event);
    if (!m_startNew)
        return;
    m_startNew = false;
    if (m_preset.kind != PresetKind::None)
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    // Opened for a new invoice: it starts as soon as the screen is up.
    QTimer::singleShot(0, this, [this] { runGuarded([this] { newInvoice(); }); });
}

bool Tfrm_fatura::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched->objectName() == QLatin1String("hideWarnings")) {
            hideWarnings();
            return true;
        }
        if (watched == m_totals->editor(QStringLiteral("GENELTOPLAM"))) {
            targetTotal();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == m_top->editor(QStringLiteral("FATURATARIHI"))) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
            && m_top->dirtyColumns().contains(QStringLiteral("FATURATARIHI")))
            QTimer::singleShot(0, this, [this] { invoiceDateLeft(); });
    }
    return ModuleScreen::eventFilter(watched, event);
}

void Tfrm_fatura::setRates(double usd, double euro)
{
    m_usdRate = usd > 0 ? usd : 1;
    m_euroRate = euro > 0 ? euro : 1;
}

QStringList Tfrm_fatura::statusTexts() const
{
    QStringList texts;
    for (const QLabel* l : m_status)
        texts << l->text();
    return texts;
}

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

std::optional<RowValues> Tfrm_fatura::newLineValues()
{
    if (!isEditing() || m_key <= 0)
        return std::nullopt;
    std::optional<RowValues> values;
    runGuarded([&] {
        flags().require(Action::NewRecord);
        int stored = 0;
        for (int i = 0; i < m_lines->lineCount(); ++i)
            stored += m_lines->isNew(i) ? 0 : 1;
        checkLineLimit(m_settings, m_top->text(QStringLiteral("FATURATURU")), stored);
        values = documents::newLineValues(headerValues(), m_account, m_settings, context(), m_today);
    });
    if (values)
        QTimer::singleShot(0, this, [this] { afterNewLine(); });
    return values;
}

void Tfrm_fatura::afterNewLine()
{
    // Only for a line still waiting for its item.
    const int row = m_lines->currentRow();
    if (!isEditing() || row < 0 || !m_lines->isNew(row) || !m_lines->line(row).text(QStringLiteral("STOKKODU")).trimmed().isEmpty())
        return;
    if (m_barcodeMode) {
        m_barcode->clear();
        m_barcodePanel->show();
        m_barcode->setFocus();
        return;
    }
    m_barcodePanel->hide();
    if (m_settings.nameSearchOnNewLine)
        openItemSearch(true);
}

bool Tfrm_fatura::ensureLineForPick()
{
    if (!isEditing() || m_key <= 0)
        return false;
    const int row = m_lines->currentRow();
    if (row >= 0 && (m_lines->isNew(row) || m_lines->isModified(row)))
        return true;
    return m_lines->appendNewLine();
}

bool Tfrm_fatura::storeCurrentLine() { return m_lines->storeCurrentLine(); }

bool Tfrm_fatura::storeLineAt(int row)
{
    if (row < 0 || row >= m_lines->lineCount())
        return true;
    if (!isEditing() || m_key <= 0) {
        m_lines->revertLine(row);
        return true;
    }
    const RowValues line = m_lines->line(row);
    StoredLine stored;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        // The item the stored line held before it was picked again.
        QString replaced;
        const qint64 lineKey = line.value(QStringLiteral("KAYITNO")).toLongLong();
        if (lineKey > 0)
            if (const std::optional<db::Row> old = uow.first(
                    QStringLiteral("select STOKKODU from FATURAHAREKETI where KAYITNO = ? and SIRKETKODU = ?"), {lineKey, context().companyCode}))
                if (old->text(u"STOKKODU") != line.text(QStringLiteral("STOKKODU")))
                    replaced = old->text(u"STOKKODU");
        // The invoice's other stored lines as the grid holds them: the header totals count them.
        std::vector<RowValues> others;
        for (int i = 0; i < m_lines->lineCount(); ++i)
            if (i != row && m_lines->line(i).value(QStringLiteral("KAYITNO")).toLongLong() > 0)
                others.push_back(m_lines->line(i));
        stored = storeLine(uow, context(), headerValues(), line, m_settings, replaced, m_today, m_vatOnGross->isChecked(), others);
    });
    if (r != CommandResult::Done)
        return false;
    m_lines->markStored(row, stored.line);
    showTotals(stored.totals.header, stored.totals.summary);
    for (const QString& w : stored.warnings)
        messages().warn(w);
    return true;
}

void Tfrm_fatura::closeCellEditor()
{
    // A code half typed when a search is asked for is the search's to replace, not a code to
    // look up.
    m_skipLookup = true;
    m_lines->commitEditor();
    m_skipLookup = false;
}

void Tfrm_fatura::cellEdited(int row, const QString& column)
{
    if (m_skipLookup || !isEditing() || column != QLatin1String("STOKKODU") || row < 0 || row >= m_lines->lineCount())
        return;
    const QString code = m_lines->line(row).text(QStringLiteral("STOKKODU")).trimmed();
    if (!code.isEmpty())
        lookUpCode(row, code);
}

void Tfrm_fatura::cellEntered(int row, const QString& column)
{
    if (!isEditing() || row < 0 || row >= m_lines->lineCount())
        return;
    const RowValues line = m_lines->line(row);
    if (column == QLatin1String("STOKKODU")) {
        if (line.text(QStringLiteral("STOKKODU")).trimmed().isEmpty())
            openItemSearch(true);
        else if (!line.text(QStringLiteral("STOKADI")).trimmed().isEmpty())
            m_lines->moveTo(row, QStringLiteral("MIKTAR"));
        return;
    }
    if (column != QLatin1String("MIKTAR")) {
        // On to the next column the user may type into; after the last, the line is done.
        bool after = false;
        for (const LineColumn& c : m_lines->columns()) {
            if (after && c.visible && c.editable) {
                m_lines->moveTo(row, c.column);
                return;
            }
            after = after || c.column == column;
        }
    }
    // The line is done: stored, and the next one begins.
    if (row + 1 < m_lines->lineCount()) {
        if (storeCurrentLine())
            m_lines->moveTo(row + 1, QStringLiteral("STOKKODU"), false);
        return;
    }
    m_lines->appendNewLine();
}

bool Tfrm_fatura::lookUpCode(int row, const QString& code)
{
    std::optional<db::Row> item;
    bool cancelLine = false;
    const QString column = m_barcodeMode ? m_settings.barcodeSearchColumn : QString();
    const QString typedName = m_lines->line(row).text(QStringLiteral("STOKADI")).trimmed();
    runCommand([&](db::UnitOfWork& uow) {
        item = findItemByCode(uow, context().companyCode, code, column);
        if (item)
            return;
        cancelLine = true;
        if (!m_settings.offerNewCardForUnknownCode)
            throw Refusal(linetexts::kUnknownCode);
        if (!messages().ask(linetexts::kUnknownCodeQuestion))
            throw Refusal::silent();
        QString name = typedName;
        if (name.isEmpty()) {
            const std::optional<QString> typed = messages().prompt(QStringLiteral("Stok Adı Giriniz"), QStringLiteral("Prompt"),
                                                                   QStringLiteral("STOK ADI"));
            if (!typed || typed->trimmed().isEmpty())
                throw Refusal::silent();
            name = typed->trimmed();
        }
        item = createItemForCode(uow, context(), code, name);
        cancelLine = false;
    });
    if (!item) {
        if (cancelLine && row < m_lines->lineCount())
            m_lines->revertLine(row);
        return false;
    }
    fillLineWithItem(row, *item, false);
    if (m_barcodeMode) {
        // Each scan is a line of its own: stored, and the next one opened.
        m_lines->appendNewLine();
    }
    return true;
}

void Tfrm_fatura::fillLineWithItem(int row, const db::Row& item, bool fromSearch)
{
    if (fromSearch && m_barcodeMode && item.text(u"BARKODKODU").trimmed().isEmpty())
        throw Refusal(linetexts::kItemWithoutBarcode);
    RowValues line = m_lines->line(row);
    applyItemToLine(line, item, pricing());
    if (m_barcodeMode)
        line.set(QStringLiteral("MIKTAR"), 1.0);
    m_lines->setLine(row, line);
    const QStringList panels = itemStatusPanels(item, fromSearch);
    for (int i = 0; i < 6; ++i)
        m_status[static_cast<size_t>(i)]->setText(panels.value(i));
}

void Tfrm_fatura::barcodeEntered()
{
    const QString code = m_barcode->text().trimmed();
    m_barcode->clear();
    if (!isEditing() || m_key <= 0 || code.isEmpty())
        return;
    std::optional<db::Row> item;
    runCommand([&](db::UnitOfWork& uow) {
        item = findItemByBarcode(uow, context().companyCode, code);
        if (!item)
            throw Refusal(linetexts::kUnknownBarcode);
    });
    const int current = m_lines->currentRow();
    if (!item) {
        if (current >= 0 && m_lines->isNew(current))
            m_lines->revertLine(current);
        return;
    }
    if (!ensureLineForPick())
        return;
    const int row = m_lines->currentRow();
    RowValues line = m_lines->line(row);
    applyItemToLine(line, *item, pricing(false));
    line.set(QStringLiteral("MIKTAR"), 1.0);
    m_lines->setLine(row, line);
    m_barcodePanel->hide();
    m_lines->moveTo(row, QStringLiteral("MIKTAR"), false);
    m_lines->view()->setFocus();
}

void Tfrm_fatura::reloadLines(db::UnitOfWork& uow)
{
    m_lines->setLines(readInvoiceLines(uow, context().companyCode, m_key));
    if (m_lines->lineCount() > 0)
        m_lines->moveTo(m_lines->lineCount() - 1, QStringLiteral("STOKKODU"), false);
    refreshLineCount();
}

void Tfrm_fatura::appendStoredLine(db::UnitOfWork& uow, RowValues values)
{
    flags().require(Action::NewRecord);
    int stored = 0;
    for (int i = 0; i < m_lines->lineCount(); ++i)
        stored += m_lines->isNew(i) ? 0 : 1;
    checkLineLimit(m_settings, m_top->text(QStringLiteral("FATURATURU")), stored);
    storeHeaderIfChanged(uow);
    RowValues line = documents::newLineValues(headerValues(), m_account, m_settings, context(), m_today);
    if (values.text(QStringLiteral("STOKADI")).trimmed().isEmpty()) {
        // An item code alone: the code look-up gives the line its fields, quantity 1.
        const QString code = values.text(QStringLiteral("STOKKODU")).trimmed();
        const std::optional<db::Row> item = findItemByCode(uow, context().companyCode, code);
        if (!item)
            throw Refusal(linetexts::kUnknownCode);
        applyItemToLine(line, *item, pricing());
        line.set(QStringLiteral("MIKTAR"), 1.0);
        values.remove(QStringLiteral("STOKKODU"));
    }
    line.merge(values);
    const StoredLine s = storeLine(uow, context(), headerValues(), line, m_settings, QString(), m_today, m_vatOnGross->isChecked());
    reloadLines(uow);
    showTotals(s.totals.header, s.totals.summary);
    for (const QString& w : s.warnings)
        messages().warn(w);
}

// ---------------------------------------------------------------- registration

void registerDocumentScreens()
{
    shell::ScreenRegistry::instance().add(
        QStringLiteral("fatura"), [](Session& session, QWidget* parent, const shell::ScreenRequest& request) -> std::unique_ptr<QDialog> {
            return std::make_unique<Tfrm_fatura>(session, parent, request.arguments);
        });
}

} // namespace prg::documents
