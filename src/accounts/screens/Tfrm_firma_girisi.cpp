/*
 * Runs the account card screen over FIRMALAR: a tabbed record screen whose first tab is the card
 * list with a quick search, and whose other tabs hold four record forms, the card's movements,
 * payment totals and a customer analysis. The constructor builds forms, pages, side panel and
 * commands in that order, since buildPages places the forms kept in m_pageForms and buildCommands
 * uses the list and the quick search. applyParameters() runs last because it relabels fields and
 * hides list columns and a tab that must already exist. RecordScreen drives listing and editing
 * through the overrides (listQuery, newRowValues, rowStarted, prepareSave, writeRow, rowSaved,
 * removeRow), while commands run in a unit of work through runCommand or inUnitOfWork. In pick
 * mode the screen enters one new card, accepts on save and rejects on cancel, and createAccount()
 * returns that card.
 */
#include "accounts/screens/Tfrm_firma_girisi.h"

#include "accounts/screens/DoubleClick.h"
#include "accounts/screens/Open.h"
#include "accounts/screens/OtherScreens.h"
#include "admin/screens/Open.h"
#include "documents/screens/Open.h"
#include "ui/ModuleLauncher.h"
#include "accounts/screens/Tfrm_cari_detay.h"
#include "accounts/screens/Tfrm_cari_hareket.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/ScreenEntryCheck.h"
#include "reporting/ChosenTemplate.h"
#include "shell/screens/Tfrm_eleman_ara.h"
#include "shell/screens/Tfrm_farkliolan.h"
#include "stock/screens/Open.h"
#include "treasury/screens/Open.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "reporting/screens/Tfrm_freeMainForm.h"
#include "ui/ScreenLock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace prg::accounts {

namespace {

// Describes the FIRMALAR record for RecordScreen: the field focused first, the delete question and
// the text shown when a locked card is saved.
ui::RecordInfo cardRecord()
{
    ui::RecordInfo r;
    r.table = QStringLiteral("FIRMALAR");
    r.lockedSaveText = cardtexts::kLocked;
    r.firstField = QStringLiteral("KAYITTURU");
    r.deleteQuestion = QStringLiteral("Bu Kaydı Silmek İstiyormusunuz ? ");
    r.saveOnClose = false; // closing an editing card drops the edit
    r.listFromEnd = true;  // the newest cards first in view, the list not read whole
    return r;
}

// Gives the screen's title, its module key "cari" (also the key of its pick lists and of the entry
// check in createAccount) and the parameter layout that parameters() is read against by position.
ui::ScreenInfo cardScreenInfo()
{
    ui::ScreenInfo i;
    i.title = QStringLiteral("CARI HESAPLAR");
    i.module = QStringLiteral("cari");
    i.parameters = accountCardParameterLayout();
    i.pickLists = PickLists::ofScreen(QStringLiteral("cari"));
    return i;
}

// Tab indices of m_pages. buildPages must add the tabs in exactly this order, since these values
// go to setCurrentIndex, setTabVisible and setTabEnabled and to the switch in refreshPages.
enum Page { ListPage, IdentityPage, ExtraPage, AccountPage, BalancePage, MovementsPage, PaymentsPage, AnalysisPage };

// KAYITTURU value that marks a staff card: such a card needs Special2 for movements and
// statements, is left alone by the balance refresh and gets a disabled analysis tab.
const QString kStaff = QStringLiteral("PERSONEL");

// Builds the five price kind choices from a stem, e.g. "SATISFIYATI" gives SATISFIYATI1 to
// SATISFIYATI5.
QStringList priceKinds(const QString& stem)
{
    QStringList out;
    for (int i = 1; i <= 5; ++i)
        out << stem + QString::number(i);
    return out;
}

} // namespace

Tfrm_firma_girisi::Tfrm_firma_girisi(Session& session, QWidget* parent, const Options& options)
    : RecordScreen(session, cardScreenInfo(), cardRecord(), parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("Tfrm_firma_girisi"));
    // The tab widget takes all the stretch of a row it shares with the side panel; the row fills
    // the body below what RecordScreen already put there.
    auto* row = new QHBoxLayout();
    // The pages hold the card's fields: they lock with the screen (only the tab bar stays usable).
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    row->addWidget(m_pages, 1);
    m_side = new QWidget(this);
    m_side->setObjectName(QStringLiteral("sidePanel"));
    row->addWidget(m_side);
    body()->addLayout(row, 1);

    buildForms();
    buildPages();
    buildSidePanel(m_side);
    buildCommands();
    applyParameters();

    // On each state change the code field's read-only flag is worked out again from
    // m_codeEditable, since setCodeEditable also depends on isEditing().
    connect(this, &ModuleScreen::stateChanged, this, [this](bool) { setCodeEditable(m_codeEditable); });
    // Switching tabs reloads the lists of the page now shown, because refreshPages reads only the
    // current page.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { refreshPages(); });

    // Pick mode shows only the identity page, with no tab bar, side panel or quick entry box, and
    // starts a new card at once; listQuery gives an empty query here, so no cards are listed.
    if (m_options.pickMode) {
        m_pages->tabBar()->hide();
        m_pages->setCurrentIndex(IdentityPage);
        m_side->hide();
        m_quickEntry->hide();
        resize(width(), 580);
        showList();
        startNewRow();
        return;
    }

    showList();
    // A card code given in the options is shown once the list is loaded, through runGuarded like
    // the screen's other actions.
    if (!m_options.accountCode.isEmpty())
        runGuarded([this] { showCode(m_options.accountCode); });
    m_quickSearch->setFocus();
    // Any value of parameter 3 other than "0" after trimming, an empty one included, opens the
    // screen maximized.
    if (parameters().value(3).trimmed() != QLatin1String("0"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

Tfrm_firma_girisi::~Tfrm_firma_girisi() = default;

// ---------------------------------------------------------------- building

void Tfrm_firma_girisi::buildForms()
{
    using ui::Field;
    const ScreenPickLists* lists = &pickLists();
    // The identity page's fields: FIRMA_KODU is shown read-only as the card's key, while CARIKOD
    // is the code that the movement, alert and report queries below are given.
    auto* identity = new ui::RecordForm(
        QStringLiteral("FIRMALAR"),
        {Field::text(QStringLiteral("K.No"), QStringLiteral("FIRMA_KODU")).readOnly(),
         Field::combo(QStringLiteral("Kayıt Türü"), QStringLiteral("KAYITTURU"), PickList::AccountRecordKind),
         Field::text(QStringLiteral("Carı Kodu"), QStringLiteral("CARIKOD")),
         Field::choice(QStringLiteral("Cari Durumu"), QStringLiteral("CARIDURUMU"), {QStringLiteral("AKTİF"), QStringLiteral("PASİF")}),
         Field::text(QStringLiteral("Firma "), QStringLiteral("FIRMA_ADI")),
         Field::text(QStringLiteral("Ünvan"), QStringLiteral("FIRMA_ADI2")),
         Field::text(QStringLiteral("Yetkilisi"), QStringLiteral("YETKILI1")),
         Field::text(QStringLiteral("Yetkili 2"), QStringLiteral("YETKILI2")),
         Field::text(QStringLiteral("Yetkili 3"), QStringLiteral("YETKILI3")),
         Field::text(QStringLiteral("Yetkili Cep No"), QStringLiteral("YETKILICEPNO")),
         Field::combo(QStringLiteral("İlgili Kişi"), QStringLiteral("ILGILI"), PickList::AccountContact),
         Field::choice(QStringLiteral("Cari Tipi"), QStringLiteral("MUSTERITIPI"),
                       {QStringLiteral("ALICI"), QStringLiteral("SATICI"), QStringLiteral("GİDER")}),
         Field::text(QStringLiteral("T.Alan Kodu"), QStringLiteral("TEL_ALAN_KODU")),
         Field::text(QStringLiteral("Tel 1"), QStringLiteral("TEL1")),
         Field::text(QStringLiteral("Tel 2"), QStringLiteral("TEL2")),
         Field::text(QStringLiteral("Tel 3"), QStringLiteral("TEL3")),
         Field::text(QStringLiteral("Fax Tel"), QStringLiteral("FAX_TEL")),
         Field::text(QStringLiteral("Cep No"), QStringLiteral("CEP_TEL")),
         Field::text(QStringLiteral("Adres"), QStringLiteral("ADRES")),
         Field::text(QStringLiteral("İlce"), QStringLiteral("ILCE")),
         Field::text(QStringLiteral("İl"), QStringLiteral("IL")),
         Field::text(QStringLiteral("Ülke"), QStringLiteral("ULKE")),
         Field::text(QStringLiteral("Posta K."), QStringLiteral("POSTA_KODU")),
         Field::text(QStringLiteral("E Mail"), QStringLiteral("E_MAIL")),
         Field::text(QStringLiteral("Web"), QStringLiteral("WEB_ADRESI")),
         Field::combo(QStringLiteral("Vergi D."), QStringLiteral("V_DAIRESI"), PickList::AccountTaxOffice),
         Field::text(QStringLiteral("V.No"), QStringLiteral("V_NO")),
         Field::text(QStringLiteral("TC Kimlik No"), QStringLiteral("TCKIMLIKNO")),
         Field::combo(QStringLiteral("Özel Kod 1"), QStringLiteral("OZELKOD1"), PickList::AccountSpecialCode1),
         Field::combo(QStringLiteral("Özel Kod 2"), QStringLiteral("OZELKOD2"), PickList::AccountSpecialCode2),
         Field::combo(QStringLiteral("Özel Kod 3"), QStringLiteral("OZELKOD3"), PickList::AccountSpecialCode3),
         Field::date(QStringLiteral("Kayıt Tarihi"), QStringLiteral("KAYIT_TARIHI")),
         Field::memo(QStringLiteral("Acıklama"), QStringLiteral("NOTU"))},
        lists, 2, this);
    // Extra details; the last invoice and last payment dates are shown read-only.
    auto* extra = new ui::RecordForm(QStringLiteral("FIRMALAR"),
                                     {Field::text(QStringLiteral("Banka"), QStringLiteral("BANKA")),
                                      Field::text(QStringLiteral("Hesap No"), QStringLiteral("HESAPNO")),
                                      Field::text(QStringLiteral("Muh.Kodu"), QStringLiteral("MUHASEBEKODU")),
                                      Field::text(QStringLiteral("Alış Muhasebe Kodu"), QStringLiteral("ALIMMUHASEBEKODU")),
                                      Field::text(QStringLiteral("Otomatik Stok Kodu"), QStringLiteral("OTOSTOKKODU")),
                                      Field::date(QStringLiteral("Son Fatura Tarihi"), QStringLiteral("SONFATURATARIHI")).readOnly(),
                                      Field::date(QStringLiteral("Son Ödeme Tarihi"), QStringLiteral("SONODEMETARIHI")).readOnly()},
                                     lists, 2, this);
    // Account terms; the sales and purchase price kind choices come from priceKinds().
    auto* account = new ui::RecordForm(
        QStringLiteral("FIRMALAR"),
        {Field::choice(QStringLiteral("Hesap Para Birimi"), QStringLiteral("HESAPPARABIRIMI"),
                       {QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")}),
         Field::number(QStringLiteral("Kredi Tutarı"), QStringLiteral("KREDITUTARI")),
         Field::number(QStringLiteral("İskonto %"), QStringLiteral("ISKONTOORANI"), QStringLiteral("0.##")),
         Field::number(QStringLiteral("Kar Oranı"), QStringLiteral("KARORANI"), QStringLiteral("0.##")),
         Field::number(QStringLiteral("Kdv %"), QStringLiteral("KDVORANI"), QStringLiteral("0.##")),
         Field::number(QStringLiteral("Vade Gün Sayısı"), QStringLiteral("VADEGUNSAYISI"), QStringLiteral("0")),
         Field::choice(QStringLiteral("Ödeme Şekli"), QStringLiteral("CHESAPTURU"), {QStringLiteral("ACIK"), QStringLiteral("KAPALI")}),
         Field::choice(QStringLiteral("Fatura Şekli"), QStringLiteral("FKAPALIACIK"), {QStringLiteral("ACIK"), QStringLiteral("KAPALI")}),
         Field::choice(QStringLiteral("Satış Fıyat Türü"), QStringLiteral("SATISFIYATITURU"), priceKinds(QStringLiteral("SATISFIYATI"))),
         Field::choice(QStringLiteral("Alış Fıyat Türü"), QStringLiteral("ALISFIYATITURU"), priceKinds(QStringLiteral("ALISFIYATI")))},
        lists, 2, this);
    // Balance fields, all read-only here: writeRow drops them from a changed card, so only the
    // balance routines write them.
    auto* balance = new ui::RecordForm(QStringLiteral("FIRMALAR"),
                                       {Field::number(QStringLiteral("Borc"), QStringLiteral("BORC")).readOnly(),
                                        Field::number(QStringLiteral("Alacak"), QStringLiteral("ALACAK")).readOnly(),
                                        Field::number(QStringLiteral("Bakiye"), QStringLiteral("BAKIYE")).readOnly(),
                                        Field::text(QStringLiteral("Durum"), QStringLiteral("DURUM")).readOnly(),
                                        Field::number(QStringLiteral("Toplam Risk"), QStringLiteral("ODENMEMISEVRAKTUTARI")).readOnly()},
                                       lists, 2, this);
    // buildPages reads m_pageForms by index (0 identity, 1 extra, 2 account, 3 balance), so this
    // order must stay; addForm hands each form to RecordScreen.
    m_pageForms = {identity, extra, account, balance};
    for (ui::RecordForm* f : m_pageForms)
        addForm(f);

    // Double-clicking the e-mail field opens the address it holds.
    onDoubleClick(editor(QStringLiteral("E_MAIL")), [this] { openMailAddress(formText(QStringLiteral("E_MAIL"))); });

    // "..." beside the contact person: a user's name and surname from the user look-up.
    QWidget* contact = editor(QStringLiteral("ILGILI"));
    // The contact editor is moved out of its grid cell into a holder widget, together with a "..."
    // button, and the holder is put back into the same cell and span; if the form's layout is not
    // a grid, no button is added.
    if (auto* grid = qobject_cast<QGridLayout*>(identity->layout())) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(contact), &row, &column, &rowSpan, &columnSpan);
        auto* holder = new QWidget(identity);
        auto* hl = new QHBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        grid->removeWidget(contact);
        contact->setParent(holder);
        hl->addWidget(contact, 1);
        auto* pickUser = new QPushButton(QStringLiteral("..."), holder);
        pickUser->setObjectName(QStringLiteral("contactPicker"));
        pickUser->setAutoDefault(false);
        pickUser->setMaximumWidth(32);
        // The button's action goes through runGuarded, and pickContact itself does nothing unless
        // the card is being edited.
        connect(pickUser, &QPushButton::clicked, this, [this] { runGuarded([this] { pickContact(); }); });
        hl->addWidget(pickUser);
        grid->addWidget(holder, row, column, rowSpan, columnSpan);
    }

    // The values already entered in a column, for the fields users repeat.
    for (const char* name : {"CARIKOD", "IL", "ILCE", "ULKE", "V_DAIRESI", "NOTU", "OZELKOD1", "OZELKOD2", "OZELKOD3", "BANKA", "KAYITTURU"}) {
        const QString column = QString::fromLatin1(name);
        QWidget* target = editor(column);
        // For an editable combo the double-click lands on its line edit, so that is the widget
        // watched.
        if (auto* combo = qobject_cast<QComboBox*>(target))
            target = combo->lineEdit();
        // pickEnteredValue offers the values already stored in that FIRMALAR column and writes the
        // choice back only while editing.
        onDoubleClick(target, [this, column] { pickEnteredValue(column); });
    }
    onDoubleClick(editor(QStringLiteral("WEB_ADRESI")), [this] { openWebAddress(formText(QStringLiteral("WEB_ADRESI"))); });
}

void Tfrm_firma_girisi::buildPages()
{
    // "Cari Kartlar": the list with its quick search and position.
    auto* listPage = new QWidget(m_pages);
    auto* ll = new QVBoxLayout(listPage);
    auto* searchRow = new QHBoxLayout();
    m_quickSearch = new QLineEdit(listPage);
    m_quickSearch->setObjectName(QStringLiteral("quickSearch"));
    m_quickSearch->setPlaceholderText(QStringLiteral("HIZLI ARAMA"));
    markViewControl(m_quickSearch);
    m_position = new QLabel(listPage);
    m_position->setObjectName(QStringLiteral("position"));
    searchRow->addWidget(m_quickSearch, 1);
    searchRow->addWidget(m_position);
    ll->addLayout(searchRow);
    // The list is RecordScreen's own grid. Its columns are set here, and applyParameters later
    // hides the balance columns by name for users without Special1.
    ui::DataGrid* cards = list();
    cards->setObjectName(QStringLiteral("cardList"));
    using ui::GridColumn;
    cards->setColumns({GridColumn::number(QStringLiteral("FIRMA_KODU"), QStringLiteral("KNO"), QStringLiteral("0")),
                        GridColumn::text(QStringLiteral("FIRMA_ADI"), QStringLiteral("CARI UNVAN")).withWidth(260),
                        GridColumn::text(QStringLiteral("YETKILI1"), QStringLiteral("YETKILI")).withWidth(130),
                        GridColumn::text(QStringLiteral("TEL1"), QStringLiteral("TEL")),
                        GridColumn::text(QStringLiteral("CEP_TEL"), QStringLiteral("CEP NO")),
                        GridColumn::number(QStringLiteral("BORC"), QStringLiteral("BORC")),
                        GridColumn::number(QStringLiteral("ALACAK"), QStringLiteral("ALACAK")),
                        GridColumn::number(QStringLiteral("BAKIYE"), QStringLiteral("BAKIYE")),
                        GridColumn::text(QStringLiteral("DURUM"), QStringLiteral("D")),
                        GridColumn::text(QStringLiteral("HESAPPARABIRIMI"), QStringLiteral("PB")),
                        GridColumn::number(QStringLiteral("ODENMEMISEVRAKTUTARI"), QStringLiteral("Toplam Risk")),
                        GridColumn::text(QStringLiteral("FIRMA_ADI2"), QStringLiteral("EK ÜNVAN")).withWidth(130),
                        GridColumn::text(QStringLiteral("MUSTERITIPI"), QStringLiteral("MUSTERI TIPI")),
                        GridColumn::text(QStringLiteral("OZELKOD1"), QStringLiteral("OZELKOD 1")),
                        GridColumn::date(QStringLiteral("KAYIT_TARIHI"), QStringLiteral("KAYIT TARIHI")),
                        GridColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("KDV%"), QStringLiteral("0.##"))});
    // Rows are tinted by DURUM: B, A and S each get their own colour.
    cards->colourWhen(QStringLiteral("DURUM"), QStringLiteral("B"), QColor(0xff, 0xcd, 0xd2));
    cards->colourWhen(QStringLiteral("DURUM"), QStringLiteral("A"), QColor(0xc8, 0xe6, 0xc9));
    cards->colourWhen(QStringLiteral("DURUM"), QStringLiteral("S"), QColor(0xe0, 0xe0, 0xe0));
    // The grid's search column is FIRMA_ADI, the same column quickSearchTyped locates on.
    cards->setSearchColumn(QStringLiteral("FIRMA_ADI"));
    ll->addWidget(cards, 1);
    m_pages->addTab(listPage, QStringLiteral("Cari Kartlar"));
    // Activating a card in the list moves to its identity page.
    connect(cards, &ui::DataGrid::rowActivated, this, [this] { m_pages->setCurrentIndex(IdentityPage); });
    // Only user edits emit textEdited; clearing the field from code (as showInFullList and the
    // stock look-up do) does not, so those paths relist themselves.
    connect(m_quickSearch, &QLineEdit::textEdited, this, [this](const QString& t) { runGuarded([&] { quickSearchTyped(t); }); });

    // Each form page sits in a resizable scroll area, so a long form scrolls instead of being
    // squeezed.
    const auto scrolled = [this](QWidget* content) {
        auto* area = new QScrollArea(m_pages);
        area->setWidgetResizable(true);
        area->setWidget(content);
        return area;
    };
    // A form page holds the form, an optional widget below it, and a stretch that keeps both at
    // the top.
    const auto formPage = [&](ui::RecordForm* form, QWidget* extraBelow = nullptr) {
        auto* page = new QWidget(m_pages);
        auto* l = new QVBoxLayout(page);
        l->addWidget(form);
        if (extraBelow)
            l->addWidget(extraBelow);
        l->addStretch(1);
        return scrolled(page);
    };
    // The "..." beside the contact person: the user look-up, once the shell provides it.
    m_pages->addTab(formPage(m_pageForms[0]), QStringLiteral("Carı Kart Bilgileri"));
    m_pages->addTab(formPage(m_pageForms[1]), QStringLiteral("Ek Bilgiler"));
    m_pages->addTab(formPage(m_pageForms[2]), QStringLiteral("Hesap Bilgileri"));
    // The refresh button runs refreshBalance in a unit of work; that method refuses silently when
    // the rights or the card do not allow it, so a click can do nothing.
    auto* refresh = new QPushButton(QStringLiteral("Bakiye Güncelle"), this);
    refresh->setObjectName(QStringLiteral("balanceRefresh"));
    refresh->setAutoDefault(false);
    markViewControl(refresh);
    connect(refresh, &QPushButton::clicked, this, [this] { runCommand([this](db::UnitOfWork& uow) { refreshBalance(uow); }); });
    // The balance page gets the refresh button below its form.
    m_balancePage = formPage(m_pageForms[3], refresh);
    m_pages->addTab(m_balancePage, QStringLiteral("Bakiye Bilgileri"));

    // Movements page: its grid is queried only while its tab is shown (refreshPages), and
    // activating a row opens the movement screen on that row (openMovements).
    m_movements = new ui::DataGrid(db(), m_pages);
    m_movements->setObjectName(QStringLiteral("movementsGrid"));
    m_movements->setColumns(movementGridColumns());
    connect(m_movements, &ui::DataGrid::rowActivated, this, [this] { openMovements(); });
    m_pages->addTab(m_movements, QStringLiteral("Cari Hareketi"));

    // Payments page: totals per currency on top and, below them, the totals by payment type for
    // the selected currency, which are read again whenever the current currency row changes.
    auto* payments = new QWidget(m_pages);
    auto* pl = new QVBoxLayout(payments);
    m_payments = new ui::DataGrid(db(), payments);
    m_payments->setObjectName(QStringLiteral("paymentsGrid"));
    m_payments->setColumns({GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("ParaBirimi")),
                            GridColumn::number(QStringLiteral("TOPLAMBORC"), QStringLiteral("ToplamBorc")),
                            GridColumn::number(QStringLiteral("TOPLAMALACAK"), QStringLiteral("ToplamAlacak")),
                            GridColumn::number(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"))});
    m_paymentTypes = new ui::DataGrid(db(), payments);
    m_paymentTypes->setObjectName(QStringLiteral("paymentTypesGrid"));
    pl->addWidget(m_payments);
    pl->addWidget(m_paymentTypes);
    connect(m_payments, &ui::DataGrid::currentRowChanged, this, [this] { refreshPaymentTypes(); });
    m_pages->addTab(payments, QStringLiteral("Ödeme Bilgileri"));

    // Analysis page: seven titled grids, two per grid row (row i / 2, column i % 2), so the
    // seventh (i = 6) sits alone at row 3, column 0. Their order must match the queries array in
    // refreshPages.
    m_analysisPage = new QWidget(m_pages);
    auto* al = new QGridLayout(m_analysisPage);
    const QStringList titles{QStringLiteral("Senetler"), QStringLiteral("Çekler"), QStringLiteral("Kasa"), QStringLiteral("Banka"),
                             QStringLiteral("Cari Hareketler"), QStringLiteral("Faturalar"), QStringLiteral("Aylara Göre Faturalar")};
    for (int i = 0; i < titles.size(); ++i) {
        auto* box = new QGroupBox(titles[i], m_analysisPage);
        auto* bl = new QVBoxLayout(box);
        auto* g = new ui::DataGrid(db(), box);
        g->setObjectName(QStringLiteral("analysis%1").arg(i));
        g->setFooterVisible(false);
        bl->addWidget(g);
        al->addWidget(box, i / 2, i % 2);
        m_analysis.push_back(g);
    }
    m_pages->addTab(m_analysisPage, QStringLiteral("Müşteri Analizi"));
}

void Tfrm_firma_girisi::buildSidePanel(QWidget* side)
{
    auto* l = new QVBoxLayout(side);
    l->setContentsMargins(0, 0, 0, 0);
    // Each side button runs its action through runGuarded and is stacked under the previous one.
    const auto sideButton = [&](const QString& caption, std::function<void()> action) {
        auto* b = new QPushButton(caption, side);
        b->setAutoDefault(false);
        markViewControl(b);
        connect(b, &QPushButton::clicked, this, [this, action] { runGuarded(action); });
        l->addWidget(b);
        return b;
    };
    // C.H opens the movement screen for the current card.
    sideButton(QStringLiteral("C.H"), [this] { openMovements(); })->setObjectName(QStringLiteral("movementsButton"));
    const std::pair<QString, QString> modules[] = {{QStringLiteral("Bu Cari Karta Ait Kasa"), QStringLiteral("kasa")},
                                                   {QStringLiteral("Bu Cari Karta Ait Çek"), QStringLiteral("cek")},
                                                   {QStringLiteral("Bu Cari Karta Ait Senet"), QStringLiteral("senet")},
                                                   {QStringLiteral("Bu Cari Karta Ait Banka"), QStringLiteral("banka")}};
    for (const auto& [caption, module] : modules) {
        // Each list opens after the user's entry right for its module.
        QPushButton* b = sideButton(caption, [this, m = module] { openModuleForCard(m); });
        // A module button is enabled only if that module's screen is available; this is checked
        // once, when the panel is built.
        b->setEnabled(ui::screenAvailable(module));
    }
    QPushButton* statement = sideButton(QStringLiteral("Cari Ekstre Yazdır"), [this] { printStatement(); });
    statement->setEnabled(ui::screenAvailable(OpenAccountStatement::module()));

    // Quick entry: when checked, a new card starts as a copy of the current list card (see
    // newRowValues).
    m_quickEntry = new QCheckBox(QStringLiteral("Hızlı Giriş"), side);
    m_quickEntry->setObjectName(QStringLiteral("quickEntry"));
    markViewControl(m_quickEntry);
    l->addWidget(m_quickEntry);
    // Auto code is shown only while a new card is entered (rowStarted). Checking it copies
    // FIRMA_KODU into CARIKOD at once, and prepareSave copies it again at save.
    m_autoCode = new QCheckBox(QStringLiteral("Oto. Kod"), side);
    m_autoCode->setObjectName(QStringLiteral("autoCode"));
    markViewControl(m_autoCode);
    m_autoCode->hide();
    connect(m_autoCode, &QCheckBox::toggled, this, [this](bool on) {
        if (on && isNewRow())
            setFormValue(QStringLiteral("CARIKOD"), formText(QStringLiteral("FIRMA_KODU")));
    });
    l->addWidget(m_autoCode);
    // The opening balance box stays hidden until a new card is started or saved; toggling it shows
    // or hides the opening group.
    m_openingBox = new QCheckBox(QStringLiteral("Açılışta Devir Bakiye Gir"), side);
    m_openingBox->setObjectName(QStringLiteral("openingBox"));
    markViewControl(m_openingBox);
    m_openingBox->hide();
    l->addWidget(m_openingBox);

    // Opening balance entry for a saved card, run by enterOpening: side, amount, date (dd.MM.yyyy
    // or blank), document number, currency and text. The number, currency and text are capped at
    // 15, 5 and 150 characters.
    m_openingGroup = new QGroupBox(QStringLiteral("Carı Kart Açılışında Devir Bakiye Girme"), side);
    m_openingGroup->setObjectName(QStringLiteral("openingGroup"));
    auto* og = new QFormLayout(m_openingGroup);
    m_openingSide = new QComboBox(m_openingGroup);
    m_openingSide->addItems({QStringLiteral("Borc"), QStringLiteral("Alacak")});
    m_openingAmount = new QLineEdit(m_openingGroup);
    m_openingDate = new QLineEdit(m_openingGroup);
    m_openingDate->setPlaceholderText(QStringLiteral("  .  .    "));
    m_openingNumber = new QLineEdit(m_openingGroup);
    m_openingNumber->setMaxLength(15);
    m_openingCurrency = new QComboBox(m_openingGroup);
    m_openingCurrency->setEditable(true);
    m_openingCurrency->addItems({QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")});
    m_openingCurrency->lineEdit()->setMaxLength(5);
    m_openingText = new QLineEdit(m_openingGroup);
    m_openingText->setMaxLength(150);
    og->addRow(QStringLiteral("İşlem"), m_openingSide);
    og->addRow(QStringLiteral("Tutar"), m_openingAmount);
    og->addRow(QStringLiteral("İşlem Tarihi"), m_openingDate);
    og->addRow(QStringLiteral("Evrak No"), m_openingNumber);
    og->addRow(QStringLiteral("Para Birimi"), m_openingCurrency);
    og->addRow(QStringLiteral("Acıklama"), m_openingText);
    m_openingGo = new QPushButton(QStringLiteral("İşlemi Yap"), m_openingGroup);
    m_openingGo->setObjectName(QStringLiteral("openingGo"));
    m_openingGo->setAutoDefault(false);
    og->addRow(m_openingGo);
    for (QWidget* w : m_openingGroup->findChildren<QWidget*>())
        markViewControl(w);
    m_openingGroup->hide();
    l->addWidget(m_openingGroup);
    connect(m_openingBox, &QCheckBox::toggled, m_openingGroup, &QWidget::setVisible);
    // The opening entry needs both the Save and the NewRecord right; without them only a warning
    // is shown and nothing runs.
    connect(m_openingGo, &QPushButton::clicked, this, [this] {
        if (!flags().allowsAll({Action::Save, Action::NewRecord})) {
            messages().warn(texts::kNotAuthorised);
            return;
        }
        runCommand([this](db::UnitOfWork& uow) { enterOpening(uow); });
    });

    // Alert panel with three labels (due note, due cheque, reminder) shown by updateAlerts;
    // double-clicking a label opens the matching module's due rows for the current card.
    m_alertPanel = new QGroupBox(side);
    m_alertPanel->setObjectName(QStringLiteral("alertPanel"));
    auto* ap = new QVBoxLayout(m_alertPanel);
    const QString alertTexts[] = {alerttexts::kNote, alerttexts::kCheque, alerttexts::kReminder};
    const QString alertModules[] = {QStringLiteral("senet"), QStringLiteral("cek"), admin::OpenNotes::module()};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(alertTexts[i], m_alertPanel);
        label->setObjectName(QStringLiteral("alert%1").arg(i));
        label->setStyleSheet(QStringLiteral("QLabel { color: #c62828; font-weight: bold; }"));
        label->hide();
        onDoubleClick(label, [this, module = alertModules[i]] {
            runGuarded([&] {
                const std::optional<db::Row> card = currentCard();
                if (!card)
                    return;
                // The notes module opens without the entry right check, while senet and cek open
                // with it.
                ui::openScreen(this->session(), this, dueRowsRequest(module, card->text(u"CARIKOD")),
                               module == admin::OpenNotes::module() ? ui::EntryRight::Unchecked : ui::EntryRight::Checked);
            });
        });
        ap->addWidget(label);
        m_alerts.push_back(label);
    }
    auto* hide = new QPushButton(QStringLiteral("Gizle"), m_alertPanel);
    hide->setAutoDefault(false);
    markViewControl(hide);
    // Gizle hides the panel, and updateAlerts keeps it hidden while m_alertsHidden is set,
    // whatever alerts the later cards have.
    connect(hide, &QPushButton::clicked, this, [this] {
        m_alertsHidden = true;
        m_alertPanel->hide();
    });
    ap->addWidget(hide);
    m_alertPanel->hide();
    l->addWidget(m_alertPanel);
    l->addStretch(1);
}

void Tfrm_firma_girisi::buildCommands()
{
    const QStringList card{QStringLiteral("Cari")};
    // The record lifecycle commands go into the Cari menu.
    ui::RecordCommands lifecycle;
    lifecycle.menu = card;
    addRecordCommands(lifecycle);
    // Closing an editing card drops the edit: "Değiştir" is not pressed for the user.
    addCloseCommand({QStringLiteral("Kapat"), QKeySequence(Qt::CTRL | Qt::Key_K), false, {}}, card);

    const QStringList searches{QStringLiteral("Aramalar")};
    // The searches also run while the screen is locked; setMenuState below gives the whole menu
    // that state.
    addCommand(QStringLiteral("Firma Ara"), QKeySequence(Qt::CTRL | Qt::Key_F)).menu(searches).when(ui::CommandState::WhileLocked)
        .run([this] { findCard(); });
    // Finds a card through a stock movement look-up, where "-1" means nothing was chosen. An
    // active quick search is cleared and the full list read again first, so the chosen card can be
    // shown in it.
    addCommand(QStringLiteral("Stok Hareketinden Firma Bul")).menu(searches).when(ui::CommandState::WhileLocked).run([this] {
        const QString code = ui::pick(this->session(), this, stock::FindAccountByMovement{});
        if (code == QLatin1String("-1"))
            return;
        if (!m_quickSearch->text().isEmpty()) {
            m_quickSearch->clear();
            relist();
        }
        showCode(code);
    });
    setMenuState(searches, ui::CommandState::WhileLocked);

    const QStringList other{QStringLiteral("Diğer")};
    // Suggests the next code from the typed CARIKOD; nextCode refuses silently unless the card is
    // being edited and a code is typed.
    addCommand(QStringLiteral("Kullanılan Cari Koda Göre Bir Sonraki Kodu Ver"), QKeySequence(Qt::CTRL | Qt::Key_A)).menu(other)
        .inUnitOfWork([this](db::UnitOfWork& uow) { nextCode(uow); });
    addCommand(QStringLiteral("Cari Kodu Değiştir")).menu(other).run([this] { changeCode(); });
    addCommand(QStringLiteral("Ünvan Değişikliğini Eski Kayıtlara Uygula")).menu(other).run([this] { applyTitle(); });
    addCommand(QStringLiteral("Tüm Cari Hareketlerinde Yeni İlgiliyi Kullan")).menu(other).guard({Action::Save, Action::Change})
        .run([this] { applyContact(); });

    const QStringList reports{QStringLiteral("Raporlar")};
    // Today's movement report, ordered by transaction date with movement type "Nakit". It is
    // guarded by Special1 and opens without the entry right check.
    auto& daily = addCommand(QStringLiteral("Günlük Cari Hareket Listesi"), QKeySequence(Qt::CTRL | Qt::Key_G)).menu(reports)
        .guard(Action::Special1).run([this] {
            const QDate today = QDate::currentDate();
            ui::openScreen(this->session(), this,
                           OpenAccountMovementReport{.from = today,
                                                     .to = today,
                                                     .order = QStringLiteral("islemtarihi"),
                                                     .movementType = QStringLiteral("Nakit"),
                                                     .list = true},
                           ui::EntryRight::Unchecked);
        });
    // Each enableWhenRegistered call ties a command's availability to its target screen being
    // registered.
    ui::enableWhenRegistered<OpenAccountMovementReport>(daily);
    auto& movementReports = addCommand(QStringLiteral("Carı Hareket Raporları"), QKeySequence(Qt::CTRL | Qt::Key_R)).menu(reports)
        .guard(Action::Special1).run([this] {
            ui::openScreen(this->session(), this, OpenAccountMovementReport{.order = QStringLiteral("islemtarihi"), .list = true},
                           ui::EntryRight::Unchecked);
        });
    ui::enableWhenRegistered<OpenAccountMovementReport>(movementReports);
    auto& accountReports = addCommand(QStringLiteral("Cari Raporları")).menu(reports).run([this] {
        ui::openScreen(this->session(), this, OpenAccountReport{}, ui::EntryRight::Unchecked);
    });
    ui::enableWhenRegistered<OpenAccountReport>(accountReports);
    addCommand(QStringLiteral("Excele Aktar"), QKeySequence(Qt::CTRL | Qt::Key_E)).menu(reports).guard(Action::Report)
        .run([this] { list()->exportToSpreadsheet(); });
    // "Raporlama" and "Rapor": the template the user chooses, over the company's card list.
    for (const auto& [caption, key] : {std::pair{QStringLiteral("Raporlama"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)},
                                       std::pair{QStringLiteral("Rapor"), QKeySequence(Qt::CTRL | Qt::Key_P)}})
        addCommand(caption, key).menu(reports).guard(Action::Report).run([this] {
            // An empty choice means the user cancelled. The template gets the company's whole card
            // list, not the quick search result, with the list's order by clause appended.
            const QString chosen = reporting::chooseReportTemplate(this, this->session().programFolder());
            if (chosen.isEmpty())
                return;
            const ListQuery q = cardList(context().companyCode);
            reporting::ReportTemplateLoad(this, this->session(), chosen, q.sql + QStringLiteral(" order by ") + q.orderBy, q.params);
        });
    // The card's invoices and waybills, listed at once.
    const auto listOfCard = [this](auto request, const QString& order) {
        return [this, request, order] {
            const std::optional<db::Row> card = currentCard();
            if (!card)
                return;
            auto r = request;
            r.accountFrom = card->text(u"CARIKOD");
            r.accountTo = card->text(u"CARIKOD");
            r.order = order;
            r.list = true;
            ui::openScreen(this->session(), this, r, ui::EntryRight::Unchecked);
        };
    };
    auto& invoiceList = addCommand(QStringLiteral("Fatura Listesi")).menu(reports)
        .run(listOfCard(documents::OpenInvoiceList{}, QStringLiteral("faturatarihi")));
    ui::enableWhenRegistered<documents::OpenInvoiceList>(invoiceList);
    auto& waybillList = addCommand(QStringLiteral("İrsaliye Listesi")).menu(reports)
        .run(listOfCard(documents::OpenWaybillList{}, QStringLiteral("irsaliyetarihi")));
    ui::enableWhenRegistered<documents::OpenWaybillList>(waybillList);

    const QStringList operations{QStringLiteral("İşlemler")};
    addCommand(QStringLiteral("Cari Hareket"), QKeySequence(Qt::CTRL | Qt::Key_H)).menu(operations).run([this] { openMovements(); });
    auto& invoice = addCommand(QStringLiteral("Yeni Fatura"), QKeySequence(Qt::SHIFT | Qt::Key_F)).menu(operations).run([this] { newInvoice(); });
    ui::enableWhenRegistered<documents::OpenInvoice>(invoice);
    auto& cash = addCommand(QStringLiteral("Yeni Kasa"), QKeySequence(Qt::SHIFT | Qt::Key_K)).menu(operations).run([this] { newCash(); });
    ui::enableWhenRegistered<treasury::OpenCash>(cash);
    addPickListEditCommands(operations);
    // Files and notes are keyed by FIRMA_KODU with the kind "Cari"; with no current card the
    // command does nothing.
    auto& files = addCommand(QStringLiteral("Dosya Yönetimi"), QKeySequence(Qt::SHIFT | Qt::Key_D)).menu(operations).run([this] {
        const std::optional<db::Row> card = currentCard();
        if (card)
            ui::openScreen(this->session(), this, admin::OpenFiles{card->integer(u"FIRMA_KODU"), QStringLiteral("Cari")},
                           ui::EntryRight::Unchecked);
    });
    ui::enableWhenRegistered<admin::OpenFiles>(files);
    auto& notes = addCommand(QStringLiteral("Aciklama-Notlar"), QKeySequence(Qt::CTRL | Qt::Key_N)).menu(operations).run([this] {
        const std::optional<db::Row> card = currentCard();
        if (card)
            ui::openScreen(this->session(), this, admin::OpenNotes{.key = card->integer(u"FIRMA_KODU"), .kind = QStringLiteral("Cari")},
                           ui::EntryRight::Unchecked);
    });
    ui::enableWhenRegistered<admin::OpenNotes>(notes);
    setMenuState(operations, ui::CommandState::WhileLocked);

    // The list's pop-up menu.
    auto& closeVoucher = addCommand(QStringLiteral("Bakiyeyi Dekontla Kapat")).guard({Action::Save, Action::NewRecord})
        .when(ui::CommandState::WhileLocked).inUnitOfWork([this](db::UnitOfWork& uow) { closeBalance(uow, false); });
    auto& closeCash = addCommand(QStringLiteral("Bakiyeyi Nakit Olarak Kapat")).guard({Action::Save, Action::NewRecord})
        .when(ui::CommandState::WhileLocked).inUnitOfWork([this](db::UnitOfWork& uow) { closeBalance(uow, true); });
    auto& refresh = addCommand(QStringLiteral("Bakiye Güncelle")).when(ui::CommandState::WhileLocked)
        .inUnitOfWork([this](db::UnitOfWork& uow) { refreshBalance(uow); });
    // The caption carries a trailing blank, so this command stays apart from the "Cari Kodu
    // Değiştir" menu command when commands are looked up by caption; the shown text is then set
    // without the blank.
    auto& freeCodeField = addCommand(QStringLiteral("Cari Kodu Değiştir ")).when(ui::CommandState::WhileEditing)
        .guard({Action::Save, Action::Change}).inUnitOfWork([this](db::UnitOfWork& uow) { freeCode(uow); });
    freeCodeField.action()->setText(QStringLiteral("Cari Kodu Değiştir"));
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    // alias adds a pop-up entry that follows a command's enabled state and triggers it; it is used
    // where the pop-up caption differs from the command's.
    const auto alias = [this](const QString& caption, QAction* target) {
        QAction* a = m_listMenu->addAction(caption);
        a->setEnabled(target->isEnabled());
        connect(target, &QAction::changed, a, [a, target] { a->setEnabled(target->isEnabled()); });
        connect(a, &QAction::triggered, target, &QAction::trigger);
    };
    alias(QStringLiteral("Tüm Cari Hareketleri"), action(QStringLiteral("Cari Hareket")));
    alias(QStringLiteral("Faturaları"), action(QStringLiteral("Fatura Listesi")));
    alias(QStringLiteral("İrsaliyeleri"), action(QStringLiteral("İrsaliye Listesi")));
    auto& stockRows = addCommand(QStringLiteral("Stok Hareketleri")).run([this] {
        const std::optional<db::Row> card = currentCard();
        if (!card)
            return;
        stock::OpenStockDetail o;
        o.filter = stock::MovementFilter().account(card->text(u"CARIKOD"));
        o.account = card->text(u"CARIKOD");
        ui::openWithoutRightsCheck(this->session(), this, o);
    });
    m_listMenu->addAction(stockRows.action());
    alias(QStringLiteral("Dosya Yönetimi"), files.action());
    alias(QStringLiteral("Acıklama-Notlar"), notes.action());
    m_listMenu->addAction(closeVoucher.action());
    m_listMenu->addAction(closeCash.action());
    alias(QStringLiteral("Fatura Girişi Yap"), invoice.action());
    alias(QStringLiteral("Kasa Girişi  Yap"), cash.action());
    m_listMenu->addAction(refresh.action());
    m_listMenu->addAction(freeCodeField.action());
    alias(QStringLiteral("Sonraki Cari Kodu Ver"), action(QStringLiteral("Kullanılan Cari Koda Göre Bir Sonraki Kodu Ver")));
    // The pop-up opens at the clicked point, mapped from the view's viewport to screen
    // coordinates.
    list()->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list()->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_listMenu->exec(list()->view()->viewport()->mapToGlobal(at)); });
}

void Tfrm_firma_girisi::applyParameters()
{
    const ScreenParameters& p = parameters();
    // caption() relabels a column's field from the parameter at the given position; an empty
    // parameter keeps the form's own label, and a column found on no form is skipped.
    const auto caption = [this](const char* column, int position) {
        const QString text = parameters().value(position);
        if (text.isEmpty())
            return;
        if (ui::RecordForm* f = formOf(QString::fromLatin1(column)))
            f->label(QString::fromLatin1(column))->setText(text);
    };
    caption("OZELKOD1", 4);
    caption("OZELKOD2", 5);
    caption("OZELKOD3", 6);
    caption("FIRMA_ADI2", 7);
    caption("CARIKOD", 11);
    caption("FIRMA_ADI", 12);
    caption("YETKILI1", 13);
    caption("ILGILI", 14);
    caption("MUSTERITIPI", 15);
    // A non-empty parameter 8 becomes the city field's placeholder when that editor is a line
    // edit.
    if (!p.value(8).isEmpty())
        if (auto* city = qobject_cast<QLineEdit*>(editor(QStringLiteral("IL"))))
            city->setPlaceholderText(p.value(8));
    // Without Special1 the balance columns are hidden in the list and the balance tab is hidden; a
    // column missing from the grid model (index below 0) is skipped.
    if (!flags().allows(Action::Special1)) {
        for (const char* column : {"ALACAK", "BORC", "DURUM", "HESAPPARABIRIMI", "BAKIYE", "ODENMEMISEVRAKTUTARI"}) {
            const int c = list()->model()->columnIndex(QString::fromLatin1(column));
            if (c >= 0)
                list()->view()->setColumnHidden(c, true);
        }
        m_pages->setTabVisible(BalancePage, false);
    }
}

// ---------------------------------------------------------------- form helpers

void Tfrm_firma_girisi::pickContact()
{
    // Editing is checked again after the user look-up returns, so the name is written only into a
    // card that is still being edited.
    if (!isEditing())
        return;
    shell::Tfrm_eleman_ara users(session(), this);
    if (users.choose() == QLatin1String("-1") || !isEditing())
        return;
    const std::optional<db::Row> user = users.chosenRow();
    if (!user)
        return;
    // Name and surname joined by a blank, cut to the column's width.
    const QString name = (user->text(u"KULLANICI_ADI").trimmed() + QLatin1Char(' ') + user->text(u"KULLANICI_SOYADI").trimmed()).trimmed();
    // The outer trimmed drops the joining blank when one part is empty, e.g. "Name" and "" give
    // "Name"; the result is cut to 25 characters.
    setFormValue(QStringLiteral("ILGILI"), name.left(25));
}

void Tfrm_firma_girisi::pickEnteredValue(const QString& column)
{
    if (!isEditing())
        return;
    // CARIKOD can be picked only while its editor is open for writing (m_codeEditable).
    if (column == QLatin1String("CARIKOD") && !m_codeEditable)
        return;
    shell::ValuePickerRequest request;
    request.table = QStringLiteral("FIRMALAR");
    request.column = column;
    // The picker starts from the field's current text; "-1" means cancelled.
    const QString value = shell::ValuePicker::pick(session(), this, request, formText(column));
    if (value != QLatin1String("-1") && isEditing())
        setFormValue(column, value);
}

// The flag is stored so stateChanged can apply it again. The editor is writable only while editing
// with the flag set, so a saved card that is shown but not edited keeps CARIKOD read-only even
// with the flag true.
void Tfrm_firma_girisi::setCodeEditable(bool editable)
{
    m_codeEditable = editable;
    if (auto* code = qobject_cast<QLineEdit*>(editor(QStringLiteral("CARIKOD"))))
        code->setReadOnly(!(isEditing() && editable));
}

// Returns the FIRMA_KODU of the current saved card. A new, unsaved card is refused with the
// save-first text, and no current row gives a silent refusal.
qint64 Tfrm_firma_girisi::requireSavedCard() const
{
    if (isNewRow())
        throw Refusal(texts::kSaveFirst);
    const std::optional<db::Row> card = list()->currentRow();
    if (!card)
        throw Refusal::silent();
    return card->integer(u"FIRMA_KODU");
}

// The default currency for the balance routines is parameter 20.
QString Tfrm_firma_girisi::defaultCurrency() const { return parameters().value(20); }

// ---------------------------------------------------------------- list and current card

ListQuery Tfrm_firma_girisi::listQuery() const
{
    if (m_options.pickMode)
        return {}; // pick mode enters one card and shows no list
    const QString typed = m_quickSearch->text();
    // An empty quick search lists every card of the company; otherwise the quick-search query
    // narrows the list by the typed text.
    return typed.isEmpty() ? cardList(context().companyCode) : cardQuickSearch(context().companyCode, typed);
}

// The whole list opens on its newest card; a quick search opens at its first title.
bool Tfrm_firma_girisi::listStartsAtEnd() const { return m_quickSearch->text().isEmpty(); }

// Reads the list again for the new text. With text, a FIRMA_ADI match becomes current, or else the
// first row; with no rows the focus goes back to the search field so typing can continue.
void Tfrm_firma_girisi::quickSearchTyped(const QString& text)
{
    relist();
    if (text.isEmpty())
        return;
    if (list()->rowCount() == 0) {
        m_quickSearch->setFocus();
        return;
    }
    if (list()->locate(QStringLiteral("FIRMA_ADI"), text) < 0)
        list()->setCurrentIndex(0);
}

// Shows a card by key in the full list. Without a quick search the list already holds it;
// otherwise the search is cleared (which emits no textEdited) and the list is rebuilt around the
// key.
void Tfrm_firma_girisi::showInFullList(qint64 key)
{
    if (m_quickSearch->text().isEmpty()) {
        showCard(key);
        return;
    }
    m_quickSearch->clear();
    relist(key);
}

void Tfrm_firma_girisi::rowShown(const std::optional<db::Row>& card)
{
    if (isNewRow())
        return; // rowStarted() shows a new card
    // The caption suffix carries the card's title; with no card it is cleared.
    setCaptionSuffix(card ? QStringLiteral("         CARI UNVAN : ") + card->text(u"FIRMA_ADI") : QString());
    // A saved card shown hides and unchecks the opening box and hides the auto code box;
    // rowStarted shows them for a new card, and rowSaved sets the opening box after a new card is
    // saved.
    m_openingBox->hide();
    m_openingBox->setChecked(false);
    m_autoCode->hide();
    updatePosition();
    updateAlerts();
    // Staff cards get a disabled analysis tab.
    const bool staff = card && card->text(u"KAYITTURU") == kStaff;
    m_pages->setTabEnabled(AnalysisPage, !staff);
    refreshPages();
    emit cardChanged();
}

// Shows the position as "n / total". When the model holds only a window of the list, rowsBefore
// counts the rows ahead of it and the total comes from the model's totals; e.g. 200 rows ahead and
// current row 4 give 205, and no current row gives 0.
void Tfrm_firma_girisi::updatePosition()
{
    ui::QueryModel* model = list()->model();
    const qint64 total = model->allFetched() ? list()->rowCount() : model->totals().count;
    const int at = list()->currentIndex();
    m_position->setText(QStringLiteral("%1 / %2").arg(at >= 0 ? model->rowsBefore() + at + 1 : 0).arg(total));
}

// Alerts are read in a read-only unit of work for the current card and today's date; without a
// card every label is hidden. The labels are indexed in the order buildSidePanel created them.
void Tfrm_firma_girisi::updateAlerts()
{
    const std::optional<db::Row> card = list()->currentRow();
    AccountAlerts a;
    if (card) {
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        a = accountAlerts(uow, context().companyCode, card->text(u"CARIKOD"), QDate::currentDate());
    }
    m_alerts[0]->setVisible(a.dueNote);
    m_alerts[1]->setVisible(a.dueCheque);
    m_alerts[2]->setVisible(a.dueReminder);
    m_alertPanel->setVisible(a.any() && !m_alertsHidden);
}

void Tfrm_firma_girisi::refreshPages()
{
    const std::optional<db::Row> card = currentCard();
    const QString company = context().companyCode;
    // With no current card the code is empty, and the shown page queries with that empty code.
    const QString code = card ? card->text(u"CARIKOD") : QString();
    // Each page reads its lists only while it is shown.
    switch (m_pages->currentIndex()) {
    case MovementsPage: {
        const ListQuery q = accountMovements(company, code);
        m_movements->setQuery(q.sql, q.params, q.orderBy);
        break;
    }
    case PaymentsPage: {
        const ListQuery q = paymentTotalsByCurrency(company, code);
        m_payments->setQuery(q.sql, q.params, q.orderBy);
        refreshPaymentTypes();
        break;
    }
    case AnalysisPage: {
        // An empty account currency counts as TL for the analysis queries; the cash and bank
        // queries take no currency.
        QString currency = card ? card->text(u"HESAPPARABIRIMI").trimmed() : QString();
        if (currency.isEmpty())
            currency = QStringLiteral("TL");
        const ListQuery queries[] = {analysisNotes(company, code, currency),         analysisCheques(company, code, currency),
                                     analysisCash(company, code),                    analysisBank(company, code),
                                     paymentTotalsByType(company, code, currency),   analysisInvoicesByType(company, code, currency),
                                     analysisInvoicesByMonth(company, code, currency)};
        // queries has seven entries, one per analysis grid built in buildPages, in the same order.
        for (size_t i = 0; i < m_analysis.size(); ++i)
            m_analysis[i]->setQuery(queries[i].sql, queries[i].params, queries[i].orderBy);
        break;
    }
    default:
        break;
    }
}

void Tfrm_firma_girisi::refreshPaymentTypes()
{
    const std::optional<db::Row> card = currentCard();
    const std::optional<db::Row> currency = m_payments->currentRow();
    // Without a card or a selected currency row, the grid gets a query that returns no rows (1 =
    // 0).
    if (!card || !currency) {
        m_paymentTypes->setQuery(QStringLiteral("select * from CARI_HAREKET where 1 = 0"));
        return;
    }
    const ListQuery q = paymentTotalsByType(context().companyCode, card->text(u"CARIKOD"), currency->text(u"PARABIRIMI"));
    m_paymentTypes->setQuery(q.sql, q.params, q.orderBy);
}

// ---------------------------------------------------------------- commands

RowValues Tfrm_firma_girisi::newRowValues(db::UnitOfWork& uow)
{
    // Quick entry copies the current list card as the start of the new one, never in pick mode;
    // startNewCard fills in the rest from the context and the parameters.
    std::optional<RowValues> copy;
    if (m_quickEntry->isChecked() && !m_options.pickMode)
        if (const std::optional<db::Row> card = list()->currentRow())
            copy = RowValues(*card);
    return startNewCard(uow, context(), parameters(), copy);
}

// For a new card, CARIKOD is writable, the auto code and opening boxes are unchecked and shown
// unless in pick mode, and the caption suffix is cleared.
void Tfrm_firma_girisi::rowStarted()
{
    setCodeEditable(true);
    m_autoCode->setChecked(false);
    m_autoCode->setVisible(!m_options.pickMode);
    m_openingBox->setChecked(false);
    m_openingBox->setVisible(!m_options.pickMode);
    setCaptionSuffix(QString());
}

void Tfrm_firma_girisi::prepareSave(ui::RowToSave& row)
{
    // With auto code on, CARIKOD is set from FIRMA_KODU both in the form and in the row being
    // saved, so the save and the form agree.
    if (row.isNew && m_autoCode->isChecked()) {
        setFormValue(QStringLiteral("CARIKOD"), formText(QStringLiteral("FIRMA_KODU")));
        row.record.set(QStringLiteral("CARIKOD"), formText(QStringLiteral("FIRMA_KODU")));
    }
    // Stored before saving so rowSaved can set the opening box's check state again afterwards.
    m_openingAfterSave = row.isNew && m_openingBox->isChecked();
}

// The field checks see the whole record, not only the changes.
void Tfrm_firma_girisi::checkSave(const ui::RowToSave& row) { checkCardFields(row.record); }

qint64 Tfrm_firma_girisi::writeRow(db::UnitOfWork& uow, const ui::RowToSave& row)
{
    // A new card writes the whole record, while a changed card writes only its changes.
    RowValues values = row.isNew ? row.record : row.changes;
    if (!row.isNew) {
        // The balance columns are written by the balance rules only; the checks see the whole card.
        for (const char* column : {"BORC", "ALACAK", "BAKIYE", "DURUM", "ODENMEMISEVRAKTUTARI"})
            values.remove(QString::fromLatin1(column));
        for (const char* column : {"KAYITTURU", "CARIKOD", "FIRMA_ADI"})
            values.set(QString::fromLatin1(column), row.record.value(QString::fromLatin1(column)));
    }
    // The save result is kept for rowSaved, which reports how the mirroring went; the trimmed
    // CARIKOD is kept for the look-up in pick mode.
    m_saved = saveCard(uow, context(), parameters(), values, row.isNew);
    m_savedCode = row.record.text(QStringLiteral("CARIKOD")).trimmed();
    return m_saved.key;
}

void Tfrm_firma_girisi::rowSaved(qint64, bool wasNew)
{
    // Copying the card to another company can be skipped: an existing code there, or no new-record
    // right there, is reported, while the save here stands.
    if (m_saved.mirror == MirrorResult::CodeExists)
        messages().inform(QStringLiteral("Bu  Kod ile Kayıtlı Carı Kart %1 Şirketinde Var. Kart O Şirkete Kopyalanmadı").arg(m_saved.mirrorCompany));
    else if (m_saved.mirror == MirrorResult::NotAllowed)
        messages().inform(QStringLiteral("%1 Şirketinde Yeni Kayıt Yetkiniz Yok. Kart O Şirkete Kopyalanmadı").arg(m_saved.mirrorCompany));
    // Once saved, the card's code is locked again.
    setCodeEditable(false);
    // Pick mode looks the card up by its saved code and closes with accept, so createAccount can
    // return it.
    if (m_options.pickMode) {
        m_created = accountByCode(session(), m_savedCode);
        accept();
        return;
    }
    // A new card keeps its opening balance box: the balance is entered on the saved card.
    m_openingBox->setVisible(wasNew);
    m_openingBox->setChecked(m_openingAfterSave);
}

void Tfrm_firma_girisi::editingCancelled(bool)
{
    // In pick mode, cancelling the new card rejects the dialog; otherwise the code is locked again
    // and the opening group hidden.
    if (m_options.pickMode) {
        reject();
        return;
    }
    setCodeEditable(false);
    m_openingGroup->hide();
}

void Tfrm_firma_girisi::removeRow(db::UnitOfWork& uow, const db::Row& row)
{
    // Deletion is keyed by the company and FIRMA_KODU, and runs in the caller's unit of work.
    deleteCard(uow, context().companyCode, row.integer(u"FIRMA_KODU"));
}

void Tfrm_firma_girisi::findCard()
{
    // pickAccount returns nothing on cancel; a chosen card is shown in the full list.
    const std::optional<AccountChoice> a = pickAccount(session(), this);
    if (!a)
        return;
    showInFullList(a->key);
}

void Tfrm_firma_girisi::nextCode(db::UnitOfWork& uow)
{
    // The typed code is the base for the next one; when the card is not being edited or no code is
    // typed, the command refuses silently.
    const QString typed = formText(QStringLiteral("CARIKOD")).trimmed();
    if (!isEditing() || typed.isEmpty())
        throw Refusal::silent();
    setFormValue(QStringLiteral("CARIKOD"), nextAccountCode(uow, context().companyCode, typed));
}

void Tfrm_firma_girisi::changeCode()
{
    // Changing the code needs all eight rights, a saved card and no edit in progress.
    flags().requireAll({Action::Save, Action::NewRecord, Action::Change, Action::Delete, Action::ScreenEntry, Action::Report,
                        Action::Special1, Action::Special2});
    const qint64 key = requireSavedCard();
    if (isEditing())
        throw Refusal(texts::kSaveFirst);
    // The question and the new code first; then one unit of work without a dialog.
    if (!messages().ask(QStringLiteral("Bu Carı Kartın Kodunu Değiştirmek İstiyormusunuz ? ")))
        return;
    // The old code comes from the current row; requireSavedCard has already refused when there is
    // none.
    const QString oldCode = list()->currentRow()->text(u"CARIKOD");
    const std::optional<QString> typed = messages().prompt(QStringLiteral("Cari Kodu Değiştir"), QStringLiteral("Yeni Cari Kodu Girin"), oldCode);
    if (!typed)
        return;
    // The change runs in its own unit of work; only a Done result reports success and reads the
    // list again on the same key.
    if (runCommand([&](db::UnitOfWork& uow) { changeAccountCode(uow, context().companyCode, key, oldCode, *typed); }) != CommandResult::Done)
        return;
    messages().inform(cardtexts::kCodeChangeDone);
    relist(key);
}

void Tfrm_firma_girisi::applyTitle()
{
    // Needs the same rights as changeCode. The title is read from the card as stored, not from the
    // form, so unsaved edits of FIRMA_ADI are not applied.
    flags().requireAll({Action::Save, Action::NewRecord, Action::Change, Action::Delete, Action::ScreenEntry, Action::Report,
                        Action::Special1, Action::Special2});
    const qint64 key = requireSavedCard();
    if (!messages().ask(QStringLiteral("Bu Carı Kartın Ünvanını Değiştirmek İstiyormusunuz ? ")))
        return;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        const std::optional<db::Row> card = accounts::loadCard(uow, context().companyCode, key);
        if (!card)
            throw Refusal::silent();
        propagateTitle(uow, context().companyCode, card->text(u"CARIKOD"), card->text(u"FIRMA_ADI"));
    });
    if (r == CommandResult::Done)
        messages().inform(cardtexts::kDone);
}

void Tfrm_firma_girisi::applyContact()
{
    // The contact is likewise read from the stored card, so an unsaved change to ILGILI is not
    // applied to the movements.
    const qint64 key = requireSavedCard();
    if (!messages().ask(QStringLiteral("Bu Carı Kartın Tüm Hareketlerinde İlgilisini Değiştirmek İstiyormusunuz ? ")))
        return;
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        const std::optional<db::Row> card = accounts::loadCard(uow, context().companyCode, key);
        if (!card)
            throw Refusal::silent();
        propagateContact(uow, context().companyCode, card->text(u"CARIKOD"), card->text(u"ILGILI"));
    });
    if (r == CommandResult::Done)
        messages().inform(cardtexts::kDone);
}

void Tfrm_firma_girisi::freeCode(db::UnitOfWork& uow)
{
    // Opens CARIKOD for writing: always for a new card, and for a saved card only if accountInUse
    // finds no use of its code; otherwise the request is refused with the in-use text.
    if (!isEditing())
        throw Refusal::silent();
    if (isNewRow()) {
        setCodeEditable(true);
        return;
    }
    const std::optional<db::Row> card = list()->currentRow();
    if (!card)
        throw Refusal::silent();
    if (accountInUse(uow, context().companyCode, card->text(u"CARIKOD")))
        throw Refusal(cardtexts::kCodeInUse);
    setCodeEditable(true);
    editor(QStringLiteral("CARIKOD"))->setFocus();
}

void Tfrm_firma_girisi::closeBalance(db::UnitOfWork& uow, bool cash)
{
    const qint64 key = requireSavedCard();
    // A zero balance has nothing to close, so the command refuses silently.
    if (list()->currentRow()->number(u"BAKIYE") == 0)
        throw Refusal::silent();
    // Both ways use the default currency and return the card's balance after closing, or nothing,
    // and only a returned balance is reported. The unit of work is committed here, before the
    // message and the relist.
    const std::optional<CardBalance> after = cash ? closeBalanceByCash(uow, context(), key, defaultCurrency())
                                                  : closeBalanceByVoucher(uow, context(), key, defaultCurrency());
    uow.commit();
    if (after)
        messages().inform(cardtexts::kClosed);
    relist(key);
}

void Tfrm_firma_girisi::refreshBalance(db::UnitOfWork& uow)
{
    // The card's own refresh needs special right 1 and a right to write the card; it leaves
    // staff cards and a card being entered alone.
    if (isNewRow() || !flags().allows(Action::Special1) || !(flags().allows(Action::Change) || flags().allows(Action::Save)))
        throw Refusal::silent();
    const std::optional<db::Row> card = list()->currentRow();
    if (!card || card->text(u"KAYITTURU") == kStaff)
        throw Refusal::silent();
    // The refresh is committed before the list is read again on the same FIRMA_KODU, so the new
    // balance shows.
    CardBalanceRefresh(uow, context().companyCode, card->text(u"CARIKOD"), defaultCurrency());
    uow.commit();
    relist(card->integer(u"FIRMA_KODU"));
}

void Tfrm_firma_girisi::enterOpening(db::UnitOfWork& uow)
{
    const qint64 key = requireSavedCard();
    OpeningBalance in;
    // The side box decides debit: "Borc" is a debit and "Alacak" a credit.
    in.debit = m_openingSide->currentText() == QLatin1String("Borc");
    // parseNumber gives nothing for text that is not a number; the amount field then gets focus
    // and the entry is refused.
    const std::optional<double> amount = parseNumber(m_openingAmount->text());
    if (!amount) {
        m_openingAmount->setFocus();
        throw Refusal(QStringLiteral("Tutar : geçerli bir sayı değil"));
    }
    in.amount = *amount;
    const QString dateText = m_openingDate->text().trimmed();
    // A blank date or the bare mask ".  ." leaves in.date unset; any other text must parse as
    // dd.MM.yyyy, so a day past the month's end is refused.
    if (!dateText.isEmpty() && dateText != QLatin1String(".  .")) {
        in.date = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
        if (!in.date.isValid()) {
            m_openingDate->setFocus();
            throw Refusal(QStringLiteral("Geçersiz Tarih : ") + dateText);
        }
    }
    in.documentNo = m_openingNumber->text().trimmed();
    in.currency = m_openingCurrency->currentText().trimmed();
    in.description = m_openingText->text().trimmed();
    // After the entry is committed, the group is closed, the box unchecked and the four text
    // fields cleared, while the side and currency boxes keep their choices.
    enterOpeningBalance(uow, context(), key, in, defaultCurrency());
    uow.commit();
    messages().inform(cardtexts::kOpeningDone);
    m_openingGroup->hide();
    m_openingBox->setChecked(false);
    for (QLineEdit* e : {m_openingAmount, m_openingDate, m_openingNumber, m_openingText})
        e->clear();
    relist(key);
}

void Tfrm_firma_girisi::openMovements()
{
    // Needs Special1, and Special2 as well for a staff card.
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    flags().require(Action::Special1);
    if (card->text(u"KAYITTURU") == kStaff)
        flags().require(Action::Special2);
    const QString code = card->text(u"CARIKOD");
    const qint64 key = card->integer(u"FIRMA_KODU");
    // The movement screen runs modally for this card; when the movements tab is current, it opens
    // on the selected movement's KAYITNO.
    Tfrm_cari_hareket screen(session(), code, card->text(u"FIRMA_ADI"), this);
    if (m_pages->currentIndex() == MovementsPage)
        if (const std::optional<db::Row> row = m_movements->currentRow())
            screen.grid()->locateValue(QStringLiteral("KAYITNO"), row->integer(u"KAYITNO"));
    screen.exec();
    // The movement screen may have written the card's balance.
    relist(key);
}

void Tfrm_firma_girisi::openModuleForCard(const QString& module)
{
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    // The module's rows for this card open with the entry right checked for that module.
    ui::openScreen(session(), this, accountRowsRequest(module, card->text(u"CARIKOD")), ui::EntryRight::Checked);
}

void Tfrm_firma_girisi::newInvoice()
{
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    // The card's MUSTERITIPI picks the invoice kind: purchase and expense get their own presets,
    // and any other kind gets sales.
    const InvoiceKind kind = invoiceKindFor(card->text(u"MUSTERITIPI"));
    const documents::PresetKind presetKind = kind == InvoiceKind::Purchase  ? documents::PresetKind::Purchase
                                             : kind == InvoiceKind::Expense ? documents::PresetKind::Expense
                                                                            : documents::PresetKind::Sales;
    ui::openScreen(session(), this,
                   documents::OpenInvoice{.startNew = true,
                                          .account = card->text(u"CARIKOD"),
                                          .preset = documents::InvoicePreset::fromAccountCard(*card, presetKind)},
                   ui::EntryRight::Checked);
}

void Tfrm_firma_girisi::newCash()
{
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    // Collection mode opens a "TAHSİLAT MAKBUZU" and any other mode a "TEDİYE MAKBUZU", filled in
    // with the card's code, title and contact.
    const bool collection = cashModeFor(card->text(u"MUSTERITIPI")) == CashMode::Collection;
    ui::openScreen(session(), this,
                   treasury::OpenCash{.account = card->text(u"CARIKOD"),
                                      .startNew = true,
                                      .title = card->text(u"FIRMA_ADI"),
                                      .contact = card->text(u"ILGILI"),
                                      .mode = collection ? QStringLiteral("TAHSİLAT MAKBUZU") : QStringLiteral("TEDİYE MAKBUZU")},
                   ui::EntryRight::Checked);
}

void Tfrm_firma_girisi::printStatement()
{
    const std::optional<db::Row> card = currentCard();
    if (!card)
        return;
    // Needs the same rights as the movement screen; the statement uses the "dar" layout and the
    // card's DURUM as its side.
    flags().require(Action::Special1);
    if (card->text(u"KAYITTURU") == kStaff)
        flags().require(Action::Special2);
    ui::openScreen(session(), this,
                   OpenAccountStatement{.account = card->text(u"CARIKOD"), .layout = QStringLiteral("dar"), .side = card->text(u"DURUM")},
                   ui::EntryRight::Unchecked);
}

void Tfrm_firma_girisi::done(int result)
{
    // Once the dialog is closed and no longer visible, the chosen report template is cleared.
    RecordScreen::done(result);
    if (!isVisible())
        reporting::clearChosenTemplate();
}

std::optional<AccountChoice> createAccount(Session& session, QWidget* parent)
{
    // Checks the entry right for "cari" first, then runs the screen in pick mode; createdCard()
    // gives the card that rowSaved looked up, if one was saved.
    ScreenEntryCheck::require(session.db(), session.context(), QStringLiteral("cari"));
    Tfrm_firma_girisi screen(session, parent, {QString(), true});
    screen.exec();
    return screen.createdCard();
}

} // namespace prg::accounts
