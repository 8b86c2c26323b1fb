/*
 * Runs the cash-box screen over KASA rows: it lists movements, lets the user enter, change and
 * delete them, fills the counterpart from an account or bank look-up, and flags the counterpart's
 * due notes, cheques and reminders. The constructor builds the form, the preset box, the warning
 * group, the list and the analysis tabs, then the commands. After that the RecordScreen lifecycle
 * drives the hooks: newRowValues, rowStarted, checkChange, writeRow and rowSaved for entry, and
 * checkDelete then removeRow for deletion. m_exchangePending is set when a row starts, read when
 * it is written, and cleared on save or cancel. The quick collection and payment modes hide the
 * list, fix the direction, start a row at once and close on cancel.
 */
#include "treasury/screens/Tfrm_kasa.h"

#include "accounts/AccountBalance.h"
#include "accounts/AccountSearch.h"
#include "accounts/screens/Open.h"
#include "documents/screens/Open.h"
#include "foundation/AmountInWords.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "reporting/ChosenTemplate.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "reporting/screens/Tfrm_freeMainForm.h"
#include "shell/ModuleAdmission.h"
#include "treasury/screens/BankAccountSearch.h"
#include "treasury/screens/Open.h"
#include "ui/DoubleClick.h"
#include "ui/ModuleLauncher.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace prg::treasury {

namespace {

// Table name shared by the form, the list, the search, the analysis and the shared treasury parts.
const QString kTable = QStringLiteral("KASA");

// Currencies offered for PARABIRIMI; the second-currency field prepends an empty entry to these so
// it can stay blank.
const QStringList kCurrencies{QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")};

// Columns of the main list; TUTAR, GELIR and GIDER get column sums, and the record numbers use the
// "0" format, so they show without decimals.
std::vector<ui::GridColumn> cashListColumns()
{
    using ui::GridColumn;
    return {GridColumn::number(QStringLiteral("KAYITNO"), QStringLiteral("KNO"), QStringLiteral("0")),
            GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("ISLEMTARIHI")),
            GridColumn::text(QStringLiteral("ISLEMTURU"), QStringLiteral("ISLEM TURU")),
            GridColumn::text(QStringLiteral("KASAKODU"), QStringLiteral("KASA KODU")),
            GridColumn::text(QStringLiteral("KASAADI"), QStringLiteral("KASA ADI")),
            GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("EVRAK NO")),
            GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("CARI KOD")),
            GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("CARI UNVAN")).withWidth(200),
            GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("TUTAR")).summed(),
            GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("PB")),
            GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("ACIKLAMA")),
            GridColumn::text(QStringLiteral("OZELKOD1"), QStringLiteral("OZELKOD")),
            GridColumn::text(QStringLiteral("ISLEMCINSI"), QStringLiteral("ISLEMCINSI")),
            GridColumn::number(QStringLiteral("GELIR"), QStringLiteral("GELIR")).summed(),
            GridColumn::number(QStringLiteral("GIDER"), QStringLiteral("GIDER")).summed(),
            GridColumn::number(QStringLiteral("EVRAKKAYITNO"), QStringLiteral("EVRAKKAYITNO"), QStringLiteral("0")),
            GridColumn::text(QStringLiteral("EVRAKTURU"), QStringLiteral("EVRAKTURU")),
            GridColumn::text(QStringLiteral("KULLANICI"), QStringLiteral("KULLANICI")),
            GridColumn::date(QStringLiteral("DEGISTIRMETARIHI"), QStringLiteral("DEGISTIRMETARIHI"))};
}

// Describes the record search: the fields the user can search by, the default field and the result
// grid.
TreasuryRecordSearch::Description cashSearchDescription()
{
    using ui::GridColumn;
    TreasuryRecordSearch::Description s;
    s.table = kTable;
    s.caption = QStringLiteral("Kasa Kayıt Arama");
    s.fields = {QStringLiteral("Kayitno"), QStringLiteral("Kasaadi"), QStringLiteral("Carikod"), QStringLiteral("Cariunvan"),
                QStringLiteral("Evrakno"), QStringLiteral("Islemtarihi"), QStringLiteral("Islemturu"), QStringLiteral("Islemcinsi"),
                QStringLiteral("Aciklama"), QStringLiteral("Tutar"), QStringLiteral("Evrakkayitno"), QStringLiteral("Evrakcinsi")};
    // The cash table names its source kind EVRAKTURU; the choice "Evrakcinsi" searches it.
    s.fields.last() = QStringLiteral("Evrakturu");
    // The search opens on the counterpart title unless the user picks another field.
    s.defaultField = QStringLiteral("Cariunvan");
    s.columns = {GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Carı Kod")),
                 GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Carı Unvan")),
                 GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("İşlem Tarihi")),
                 GridColumn::text(QStringLiteral("ISLEMTURU"), QStringLiteral("İşlem Türü")),
                 GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar")),
                 GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B")),
                 GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No")),
                 GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
                 GridColumn::text(QStringLiteral("ISLEMCINSI"), QStringLiteral("İşlem Cinsi")),
                 GridColumn::text(QStringLiteral("KASAADI"), QStringLiteral("Kasa Adı")),
                 GridColumn::number(QStringLiteral("EVRAKKAYITNO"), QStringLiteral("E.Kayıt No"), QStringLiteral("0")),
                 GridColumn::text(QStringLiteral("EVRAKTURU"), QStringLiteral("Evrak Türü")),
                 GridColumn::number(QStringLiteral("DOVIZTUTARI"), QStringLiteral("Doviz Tutarı")),
                 GridColumn::number(QStringLiteral("DOVIZKURU"), QStringLiteral("Doviz Kuru"), QStringLiteral("#,###.0000"))};
    return s;
}

// Describes the analysis tab: a per-box, per-currency summary, the kind and direction breakdowns,
// and the quick views.
TreasuryAnalysis::Description cashAnalysisDescription()
{
    using ui::GridColumn;
    TreasuryAnalysis::Description s;
    s.table = kTable;
    s.summaryCaption = QStringLiteral("Kasa Özeti");
    // The summary filters on SIRKETKODU through its one placeholder and computes the balance per
    // box and currency; for example, a KASA/TL group with GELIR 1500 and GIDER 400 gives BAKIYE
    // 1100.
    s.summarySql = QStringLiteral("select KASAADI as KASA, PARABIRIMI as PB, sum(GELIR) as GELIR, sum(GIDER) as GIDER, "
                                  "(sum(GELIR) - sum(GIDER)) as BAKIYE from KASA where SIRKETKODU = ? group by KASAADI, PARABIRIMI");
    s.summaryOrder = QStringLiteral("KASA");
    s.summaryColumns = {GridColumn::text(QStringLiteral("KASA"), QStringLiteral("Kasa")), GridColumn::text(QStringLiteral("PB")),
                        GridColumn::number(QStringLiteral("GELIR"), QStringLiteral("Gelir")),
                        GridColumn::number(QStringLiteral("GIDER"), QStringLiteral("Gider")),
                        GridColumn::number(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"))};
    s.kindCaption = QStringLiteral("Kasa İşlem Cinsine Göre - ");
    s.directionCaption = QStringLiteral("Kasa İşlem Türüne Göre - ");
    s.quickViewCaption = QStringLiteral("KASA HAREKETLERİNE HIZLI BAKIŞ");
    // Column names captured by the quick-view lambdas below: T is the direction, K is the source
    // kind.
    const QString T = QStringLiteral("ISLEMTURU");
    const QString K = QStringLiteral("EVRAKTURU");
    // Each quick view only adds criteria. The daily view matches today's date, and the source
    // views match the same EVRAKTURU codes that openSourceOf uses to open the source screen.
    s.quickViews = {
        {QStringLiteral("GÜNLÜK KASA"), [](TreasuryCriteria& c) { c.onDay(QStringLiteral("ISLEMTARIHI"), QDate::currentDate()); }},
        {QStringLiteral("GELİR HAREKETLERİ"), [T](TreasuryCriteria& c) { c.equals(T, kIncome); }},
        {QStringLiteral("GİDER HAREKETLERİ"), [T](TreasuryCriteria& c) { c.equals(T, kExpense); }},
        {QStringLiteral("FATURA MODÜLÜNDEN GİRİŞLER"), [T, K](TreasuryCriteria& c) { c.equals(K, QStringLiteral("FTR")).equals(T, kIncome); }},
        {QStringLiteral("FATURA MODÜLÜNDEN ÇIKIŞLAR"), [T, K](TreasuryCriteria& c) { c.equals(K, QStringLiteral("FTR")).equals(T, kExpense); }},
        {QStringLiteral("BANKA MODÜLÜNDEN İŞLENENLER"), [K](TreasuryCriteria& c) { c.equals(K, QStringLiteral("BANKA")); }},
        {QStringLiteral("ÇEK MODÜLÜNDEN İŞLENENLER"), [K](TreasuryCriteria& c) { c.equals(K, QStringLiteral("CEK")); }},
        {QStringLiteral("SENET MODÜLÜNDEN İŞLENENLER"), [K](TreasuryCriteria& c) { c.equals(K, QStringLiteral("SNT")); }},
    };
    s.quickViewColumns = {GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("İşlem Tarihi")),
                          GridColumn::text(QStringLiteral("ISLEMTURU"), QStringLiteral("İşlem Türü")),
                          GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Cari")),
                          GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar")),
                          GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("PB")),
                          GridColumn::number(QStringLiteral("GELIR"), QStringLiteral("Gelir")).summed(),
                          GridColumn::number(QStringLiteral("GIDER"), QStringLiteral("Gider")).summed(),
                          GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No")),
                          GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
                          GridColumn::text(QStringLiteral("KASAADI"), QStringLiteral("Kasa")),
                          GridColumn::text(QStringLiteral("KILIT"), QStringLiteral("Kilit")),
                          GridColumn::text(QStringLiteral("ISLEMCINSI"), QStringLiteral("İşlem Cinsi")),
                          GridColumn::text(QStringLiteral("OZELKOD1"), QStringLiteral("Özel Kod")),
                          GridColumn::number(QStringLiteral("DOVIZKURU"), QStringLiteral("Kur"), QStringLiteral("#,###.0000")),
                          GridColumn::number(QStringLiteral("DOVIZTUTARI"), QStringLiteral("2.Tutar")),
                          GridColumn::text(QStringLiteral("PARABIRIMI2"), QStringLiteral("2.PB")),
                          GridColumn::number(QStringLiteral("EVRAKKAYITNO"), QStringLiteral("Kaynak no"), QStringLiteral("0")),
                          GridColumn::text(QStringLiteral("EVRAKTURU"), QStringLiteral("Kaynak")),
                          GridColumn::number(QStringLiteral("KAYITNO"), QStringLiteral("KAYITNO"), QStringLiteral("0")),
                          GridColumn::text(QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı")),
                          GridColumn::date(QStringLiteral("DEGISTIRMETARIHI"), QStringLiteral("Değiştirme Tarihi"))};
    // The analysis splits rows into in and out by comparing ISLEMTURU with these two texts.
    s.directionColumn = T;
    s.inText = kIncome;
    s.outText = kExpense;
    return s;
}

} // namespace

// The shared parts get the table, the search description, and the rebuild action with its caption;
// the parts supply search, operation and other commands and the list query.
Tfrm_kasa::Tfrm_kasa(Session& session, const TreasuryOpening& opening, QWidget* parent)
    : RecordScreen(session,
                   TreasuryScreenParts::screenInfo(QStringLiteral("Kasa"), shell::modules::kCash, cashParameterLayout(), QStringLiteral("kasa")),
                   TreasuryScreenParts::recordInfo(kTable, cashtexts::kLocked, cashtexts::kDeleteQuestion, cashtexts::kSaveQuestion), parent)
    , m_opening(opening)
    , m_parts(*this, {.table = kTable, .notesKind = QStringLiteral("Kasa"), .transferSource = QStringLiteral("kasa"),
                      .accountEmpty = cashtexts::kAccountEmpty, .search = cashSearchDescription,
                      .rebuildCaption = QStringLiteral("Gelir-Gider Bölümünü Düzenle"), .rebuild = rebuildIncomeExpense})
{
    setObjectName(QStringLiteral("Tfrm_kasa"));
    // Must come before the analysis is built below, which takes m_settings.currency; newRowValues
    // and writeRow also read these settings.
    m_settings = cashSettings(parameters());

    using ui::Field;
    // CARIKOD and CARIUNVAN are read-only, so they change only through lookUpCounterpart,
    // takeAccount and takeBankAccount.
    m_form = new ui::RecordForm(kTable,
                                {Field::text(QStringLiteral("Kasa Kodu"), QStringLiteral("KASAKODU")),
                                 Field::choice(QStringLiteral("Kasa Adı"), QStringLiteral("KASAADI"),
                                               {QStringLiteral("KASA"), QStringLiteral("KASAUSD"), QStringLiteral("KASAEURO")}),
                                 Field::choice(QStringLiteral("İslem Cinsi"), QStringLiteral("ISLEMCINSI"),
                                               {kCashKindBank, kCashKindCash, kCashKindCarryOver}),
                                 Field::text(QStringLiteral("Cari Kod"), QStringLiteral("CARIKOD")).readOnly(),
                                 Field::text(QStringLiteral("Carı Ünvan"), QStringLiteral("CARIUNVAN")).readOnly(),
                                 Field::text(QStringLiteral("Evrak No"), QStringLiteral("EVRAKNO")),
                                 Field::date(QStringLiteral("İşlem Tarihi"), QStringLiteral("ISLEMTARIHI")),
                                 Field::choice(QStringLiteral("İşlem Türü"), QStringLiteral("ISLEMTURU"), {kIncome, kExpense}),
                                 Field::number(QStringLiteral("Tutar"), QStringLiteral("TUTAR"), QStringLiteral("#,###.00")),
                                 Field::choice(QStringLiteral("Para Birimi"), QStringLiteral("PARABIRIMI"), kCurrencies),
                                 Field::combo(QStringLiteral("Acıklama"), QStringLiteral("ACIKLAMA"), PickList::CashExplanation),
                                 Field::combo(QStringLiteral("Özel Kod"), QStringLiteral("OZELKOD1"), PickList::CashSpecialCode),
                                 Field::choice(QStringLiteral("Cevrilecek Para Birimi"), QStringLiteral("PARABIRIMI2"),
                                               QStringList{QString()} + kCurrencies),
                                 Field::number(QStringLiteral("Doviz Kuru"), QStringLiteral("DOVIZKURU"), QStringLiteral("#,###.0000")),
                                 Field::number(QStringLiteral("2.Tutar"), QStringLiteral("DOVIZTUTARI"), QStringLiteral("#,###.00")),
                                 Field::choice(QStringLiteral("Karşı Hesaba İşle"), QStringLiteral("KARSIHESAP"),
                                               {QString(), QStringLiteral("E"), QStringLiteral("H")}),
                                 Field::text(QStringLiteral("Muhasebe Kodu"), QStringLiteral("MUHASEBEKODU")),
                                 Field::choice(QStringLiteral("Kilit"), QStringLiteral("KILIT"), {QStringLiteral("E"), QStringLiteral("H")})},
                                &pickLists(), 3, this);
    // Registers the form with the record screen.
    addForm(m_form);

    // The mode label and the preset for the next new row.
    m_modeLabel = new QLabel(this);
    m_modeLabel->setObjectName(QStringLiteral("modeLabel"));
    // Enlarges the mode label by 1.4 times and makes it bold; a 10 pt font becomes 14 pt.
    QFont big = m_modeLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_modeLabel->setFont(big);
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("cashPreset"));
    // The empty first entry means no preset; newRowValues passes the current text on as the row's
    // preset.
    m_preset->addItem(QString());
    m_preset->addItems(cashPresets());
    addToCommandRow(m_preset, QStringLiteral("KASA İŞLEM TÜRÜ "));

    // The counterpart's buttons and the account warnings beside the fields.
    auto* buttons = new QVBoxLayout();
    // The counterpart buttons run the same look-up as starting a row.
    m_parts.addAccountButtons(buttons, [this] { lookUpCounterpart(); });
    buttons->addStretch(1);

    // The group holds three labels in a fixed order (due note, due cheque, due reminder), which
    // matches the indexes of found[] in showWarnings.
    m_warnings = new QGroupBox(this);
    m_warnings->setObjectName(QStringLiteral("accountWarnings"));
    auto* wl = new QVBoxLayout(m_warnings);
    const QString warningTexts[] = {QStringLiteral("Vadesi Gelmiş Senedi Var"), QStringLiteral("Vadesi Gelmiş Çeki Var"),
                                    QStringLiteral("Günü Gelmiş Hatırlatma Var")};
    for (int i = 0; i < 3; ++i) {
        m_warningLabels[i] = new QLabel(warningTexts[i], m_warnings);
        m_warningLabels[i]->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
        m_warningLabels[i]->hide();
        wl->addWidget(m_warningLabels[i]);
    }
    auto* hide = new QLabel(QStringLiteral("Gizle"), m_warnings);
    hide->setObjectName(QStringLiteral("hideWarnings"));
    hide->setToolTip(QStringLiteral("Uyarıları gizlemek için çift tıklayınız"));
    // Double-clicking "Gizle" sets m_warningsHidden, after which showWarnings returns at once;
    // nothing in this file clears the flag, so the warnings stay off while the screen is open.
    ui::onDoubleClick(hide, [this] {
        m_warningsHidden = true;
        m_warnings->hide();
    });
    wl->addWidget(hide);
    wl->addStretch(1);
    // Starts hidden; showWarnings shows the group only when at least one warning applies.
    m_warnings->hide();

    // The entry page stacks the mode label, a row holding the form, buttons and warnings, and then
    // the list, which takes the remaining height.
    auto* entry = new QWidget(this);
    auto* el = new QVBoxLayout(entry);
    el->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->addWidget(m_form, 1);
    top->addLayout(buttons);
    top->addWidget(m_warnings);
    el->addWidget(m_modeLabel);
    el->addLayout(top);
    list()->setColumns(cashListColumns());
    // Colours list rows by ISLEMTURU, using the income and expense texts.
    colourDirections(list(), QStringLiteral("ISLEMTURU"), kIncome, kExpense);
    list()->view()->setToolTip(QStringLiteral("Kaynak belgeyi görmek için kayda çift tıklayınız"));
    el->addWidget(list(), 1);
    // Activating a list row opens the screen that wrote that row, if it has one.
    connect(list(), &ui::DataGrid::rowActivated, this, [this](int row) { openSourceOf(row); });

    // The analysis reports in the currency from the cash settings read above.
    m_analysis = new TreasuryAnalysis(session, cashAnalysisDescription(), m_settings.currency, this);
    m_tabs = m_parts.addTabs(entry, QStringLiteral("Kayıt"), "cashTabs", m_analysis);

    m_parts.offerEnteredValues(m_form, {"KASAKODU", "KASAADI", "ACIKLAMA", "OZELKOD1"});
    // Edits made while not editing are ignored. A box choice can change the currency, and a kind
    // choice runs the counterpart look-up inside runGuarded.
    connect(m_form, &ui::RecordForm::edited, this, [this](const QString& column) {
        if (!isEditing())
            return;
        if (column == QLatin1String("KASAADI"))
            boxChosen(m_form->text(column));
        else if (column == QLatin1String("ISLEMCINSI"))
            runGuarded([this] { kindChosen(m_form->text(QStringLiteral("ISLEMCINSI"))); });
    });
    // Quick modes force the direction in newRowValues, so the direction editor is disabled each
    // time editing begins.
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) {
        // The quick modes fix the direction.
        if (editing && m_opening.quick())
            m_form->editor(QStringLiteral("ISLEMTURU"))->setEnabled(false);
    });

    buildCommands();

    // Quick mode shows "collection" or "payment" in the mode label and hides the list and tab bar.
    // It also disables the preset, which newRowValues ignores in quick mode.
    if (m_opening.quick()) {
        m_modeLabel->setText(m_opening.mode == TreasuryOpening::Mode::QuickCollection ? cashtexts::kCollection : cashtexts::kPayment);
        list()->hide();
        m_tabs->tabBar()->hide();
        m_preset->setEnabled(false);
    } else {
        m_modeLabel->hide();
    }
    // A positive opening key positions the list on that record; zero or a negative key shows the
    // list without a target.
    showList(m_opening.key > 0 ? std::optional<QVariant>(m_opening.key) : std::nullopt);
    // Quick mode opens as a small window that is already entering a row; otherwise the screen is
    // maximised and focus goes to the list.
    if (m_opening.quick()) {
        resize(900, 420);
        startNewRow();
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
        list()->view()->setFocus();
    }
}

Tfrm_kasa::~Tfrm_kasa() = default;

// Adds the lifecycle and close commands (Ctrl+K) under the "Kasa" menu, the shared treasury
// commands, and the report commands under "Raporlar".
void Tfrm_kasa::buildCommands()
{
    const QStringList mainMenu{QStringLiteral("Kasa")};
    ui::RecordCommands lifecycle;
    lifecycle.menu = mainMenu;
    lifecycle.create.buttonText = QStringLiteral("Yeni Kayıt");
    addRecordCommands(lifecycle);
    addCloseCommand({QStringLiteral("Kapat"), QKeySequence(Qt::CTRL | Qt::Key_K), true, {}}, mainMenu);

    m_parts.addSearchCommand();
    m_parts.addOperationCommands();
    m_parts.addOtherCommands();

    const QStringList reports{QStringLiteral("Raporlar")};
    // Opens the separate cash report screen; the command is enabled only when that screen is
    // registered.
    auto& cashReports = addCommand(QStringLiteral("Kasa Raporları")).menu(reports).silentGuard({Action::Special1, Action::Special2}).run([this] {
        ui::openScreen(session(), this, OpenCashReport{}, ui::EntryRight::Unchecked);
    });
    ui::enableWhenRegistered<OpenCashReport>(cashReports);
    addCommand(QStringLiteral("Excele Aktar"), QKeySequence(Qt::CTRL | Qt::Key_E)).menu(reports).run([this] { list()->exportToSpreadsheet(); });
    // The list templates print the current list query, so they follow the list's filter and order.
    addCommand(QStringLiteral("Günlük Kasa Raporu")).menu(reports).guard(Action::Report).run([this] { printList(QStringLiteral("kasarapor4.frf")); });
    addCommand(QStringLiteral("Makbuz"), QKeySequence(Qt::CTRL | Qt::Key_P)).menu(reports).guard(Action::Report)
        .button(QStringLiteral("Tahsilat/Tediye Makbuzu Yazdır  Ctrl+P")).run([this] { printReceipt(); });
    addCommand(QStringLiteral("Kasa Listesi")).menu(reports).guard(Action::Report).run([this] { printList(QStringLiteral("kasarapor1.frf")); });
    // Lets the user pick any template; an empty result, as when nothing is chosen, prints nothing.
    addCommand(QStringLiteral("Raporlama")).menu(reports).guard(Action::Report).run([this] {
        const QString chosen = reporting::chooseReportTemplate(this, session().programFolder());
        if (!chosen.isEmpty())
            printList(chosen);
    });
}

// The list query comes from the shared parts, shaped by the opening.
ListQuery Tfrm_kasa::listQuery() const { return m_parts.listQuery(m_opening); }

// Gathers the limits for changing a row: whether the screen is a viewer, and the allowed change
// days from the settings.
CashChangeCheck Tfrm_kasa::changeCheck() const
{
    CashChangeCheck c;
    c.viewer = m_opening.viewer();
    c.changeDays = m_settings.changeDays;
    return c;
}

// Viewer screens refuse new rows by throwing Refusal. Quick mode pre-fills the caller's account,
// title and contact and forces the direction: income for a collection, expense for a payment.
// Otherwise the chosen preset shapes the row. m_exchangePending remembers the exchange preset
// until writeRow checks it.
RowValues Tfrm_kasa::newRowValues(db::UnitOfWork& uow)
{
    if (m_opening.viewer())
        throw Refusal(cashtexts::kViewerRefused);
    CashStart start;
    if (m_opening.quick()) {
        start.account = m_opening.account;
        start.title = m_opening.title;
        start.contact = m_opening.contact;
        start.forcedDirection = m_opening.mode == TreasuryOpening::Mode::QuickCollection ? kIncome : kExpense;
    } else {
        start.preset = m_preset->currentText();
    }
    m_exchangePending = start.preset == kPresetExchange;
    return startCashRow(uow, context(), m_settings, start);
}

// When a quick opening already names the account, only its warnings are shown; otherwise the
// counterpart look-up opens and focus moves to the amount.
void Tfrm_kasa::rowStarted()
{
    if (m_opening.quick() && !m_opening.account.isEmpty()) {
        showWarnings(m_opening.account);
        return;
    }
    lookUpCounterpart();
    focusField(QStringLiteral("TUTAR"));
}

// Does nothing outside editing or for a new row under the exchange preset. For the carry-over kind
// it writes the fixed carry-over account with no dialog, for the bank kind it opens the bank
// picker, and for any other kind it opens the account picker. A cancelled pick leaves the fields
// unchanged.
void Tfrm_kasa::lookUpCounterpart()
{
    if (!isEditing() || (m_preset->currentText() == kPresetExchange && isNewRow()))
        return;
    const QString kind = m_form->text(QStringLiteral("ISLEMCINSI"));
    if (kind == kCashKindCarryOver) {
        m_form->setValue(QStringLiteral("CARIKOD"), kCarryOverAccount);
        m_form->setValue(QStringLiteral("CARIUNVAN"), kCarryOverTitle);
    } else if (kind == kCashKindBank) {
        if (const std::optional<BankAccountChoice> b = pickBankAccount(session(), this))
            takeBankAccount(b->code, b->name, b->currency);
    } else {
        if (const std::optional<accounts::AccountChoice> a =
                ui::pick(session(), this, accounts::PickAccount{.caption = QStringLiteral("Kasa İşlemi İçin Müşteri-Firma Seciniz")}))
            takeAccount(a->code);
    }
}

// Reloads the account by code and returns for an unknown code or outside editing. It fills the
// title, code, contact (into OZELKOD1) and ledger code. Only a new row takes the direction from
// the customer type, skipped in quick mode, and a non-empty account currency. It then refreshes
// the account balance and shows its warnings.
void Tfrm_kasa::takeAccount(const QString& code)
{
    const std::optional<accounts::AccountChoice> a = accounts::accountByCode(session(), code);
    if (!a || !isEditing())
        return;
    m_form->setValue(QStringLiteral("CARIUNVAN"), a->title);
    m_form->setValue(QStringLiteral("CARIKOD"), a->code);
    m_form->setValue(QStringLiteral("OZELKOD1"), a->contact);
    m_form->setValue(QStringLiteral("MUHASEBEKODU"), a->ledgerCode);
    if (isNewRow()) {
        const QString type = a->card.text(u"MUSTERITIPI").trimmed();
        if (!m_opening.quick()) {
            // GİDER and SATICI accounts turn the row into an expense, and ALICI into income; any
            // other type leaves the direction as it was.
            if (type == QStringLiteral("GİDER") || type == QStringLiteral("SATICI"))
                m_form->setValue(QStringLiteral("ISLEMTURU"), kExpense);
            else if (type == QStringLiteral("ALICI"))
                m_form->setValue(QStringLiteral("ISLEMTURU"), kIncome);
        }
        const QString currency = a->card.text(u"HESAPPARABIRIMI").trimmed();
        if (!currency.isEmpty())
            m_form->setValue(QStringLiteral("PARABIRIMI"), currency);
    }
    runCommand([&](db::UnitOfWork& uow) { accounts::AccountBalanceUpdate(uow, context().companyCode, a->code); });
    showWarnings(a->code);
}

// An empty bank currency keeps the row's current currency.
void Tfrm_kasa::takeBankAccount(const QString& code, const QString& name, const QString& currency)
{
    if (!isEditing())
        return;
    m_form->setValue(QStringLiteral("CARIKOD"), code);
    m_form->setValue(QStringLiteral("CARIUNVAN"), name);
    if (!currency.isEmpty())
        m_form->setValue(QStringLiteral("PARABIRIMI"), currency);
}

// A carry-over kind always goes on to the look-up. Other kinds are skipped for a new exchange row,
// and lookUpCounterpart applies its own early return in either case.
void Tfrm_kasa::kindChosen(const QString& kind)
{
    if (kind == kCashKindCarryOver || !(m_preset->currentText() == kPresetExchange && isNewRow()))
        lookUpCounterpart();
}

// Sets the currency of the chosen box; a box with no known currency leaves PARABIRIMI as it is.
void Tfrm_kasa::boxChosen(const QString& box)
{
    const QString currency = currencyOfBox(box);
    if (!currency.isEmpty())
        m_form->setValue(QStringLiteral("PARABIRIMI"), currency);
}

// On the first press (not yet editing) the row must have been written here, its age must be within
// the configured change days, its record date is cleared, and an existing row gets the change
// checks. On the second press only the written-here check runs again, with the day limit raised to
// 1 << 30 (1,073,741,824 days), so age no longer refuses it.
void Tfrm_kasa::checkChange(ChangeCheck& check)
{
    const RowValues row = rowValues();
    if (isEditing()) {
        // The second press saves: the row was checked when the change began.
        CashChangeCheck c = changeCheck();
        c.changeDays = 1 << 30;
        checkCashRowWrittenHere(row, c);
    } else {
        checkCashRowWrittenHere(row, changeCheck());
        check.recordDate = {};
        if (!isNewRow())
            checkCashRowForChange(row);
    }
}

// New rows pass the new-row checks, including the evrak number when the settings require one. A
// row started from the exchange preset without exchange values is refused on DOVIZTUTARI. The
// posted row's key becomes the saved key.
qint64 Tfrm_kasa::writeRow(db::UnitOfWork& uow, const ui::RowToSave& row)
{
    if (row.isNew) {
        RowValues r = row.record;
        checkNewCashRow(uow, context().companyCode, r, m_settings.numberRequired);
        if (m_exchangePending && !isExchange(r))
            throw record::MissingField(QStringLiteral("DOVIZTUTARI"), cashtexts::kExchangeWithoutSecond);
    }
    return postCashRow(uow, context(), row.record, row.isNew).key;
}

// Once a row is saved, the exchange requirement no longer applies to later rows.
void Tfrm_kasa::rowSaved(qint64, bool)
{
    m_exchangePending = false;
}

// Deletion requires the row to have been written here, with no age limit.
void Tfrm_kasa::checkDelete(const db::Row& row)
{
    CashChangeCheck c = changeCheck();
    c.changeDays = 1 << 30;
    checkCashRowWrittenHere(RowValues(row), c);
}

// Deletes the posting by its KAYITNO.
void Tfrm_kasa::removeRow(db::UnitOfWork& uow, const db::Row& row) { deleteCashRow(uow, context(), row.integer(u"KAYITNO")); }

// The shown row's account drives the warnings; with no row shown, the warnings stay as they were.
void Tfrm_kasa::rowShown(const std::optional<db::Row>& row)
{
    if (row)
        showWarnings(row->text(u"CARIKOD"));
}

// Clears the exchange requirement, and in quick mode cancelling closes the dialog.
void Tfrm_kasa::editingCancelled(bool)
{
    m_exchangePending = false;
    if (m_opening.quick())
        reject();
}

// Returns the texts of the visible warning labels, in label order.
QStringList Tfrm_kasa::shownWarnings() const
{
    QStringList out;
    for (QLabel* l : m_warningLabels)
        if (!l->isHidden())
            out << l->text();
    return out;
}

// Returns early if the user hid the warnings or the account is the one last checked, which avoids
// repeating the queries. A blank account leaves all three flags false, which hides the group.
void Tfrm_kasa::showWarnings(const QString& account)
{
    if (m_warningsHidden || account == m_shownAccount)
        return;
    m_shownAccount = account;
    bool found[3] = {false, false, false};
    if (!account.trimmed().isEmpty()) {
        runCommand([&](db::UnitOfWork& uow) {
            // The bound date is the start of tomorrow, so "TARIHI < ?" counts anything due today
            // or earlier; a note dated today counts, one dated tomorrow does not. Each query
            // appends its own fourth value to these three.
            const QVariantList p{sqlQuote(context().companyCode), QDate::currentDate().addDays(1).startOfDay(), sqlQuote(account)};
            found[0] = uow.first(QStringLiteral("select first 1 1 from SENETLER where SIRKETKODU = ? and TARIHI < ? and GIRISCARIKODU = ? "
                                                "and ODEMEDURUMU = ?"),
                                 p + QVariantList{QStringLiteral("PORTFÖY")})
                           .has_value();
            found[1] = uow.first(QStringLiteral("select first 1 1 from CEKLER where SIRKETKODU = ? and TARIHI < ? and GIRISCARIKODU = ? "
                                                "and ODEMEDURUMU = ?"),
                                 p + QVariantList{QStringLiteral("PORTFÖY")})
                           .has_value();
            found[2] = uow.first(QStringLiteral("select first 1 1 from ACIKLAMALAR where SIRKETKODU = ? and TARIH2 < ? and CARIKODU = ? "
                                                "and UYARSINMI = ?"),
                                 p + QVariantList{QStringLiteral("EVET")})
                           .has_value();
        });
    }
    // The group is visible only when at least one label is.
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        m_warningLabels[i]->setVisible(found[i]);
        any = any || found[i];
    }
    m_warnings->setVisible(any);
}

// Ignores rows out of range and rows with no source number. Each source kind maps to its own
// screen, opened as a viewer on that record; any other kind opens nothing. The open runs under
// runGuarded, with the entry right checked.
void Tfrm_kasa::openSourceOf(int row)
{
    if (row < 0 || row >= list()->rowCount())
        return;
    const db::Row r = list()->model()->row(row);
    if (r.isNull(u"EVRAKKAYITNO"))
        return;
    // The source screen, read-only on the source row, after its own entry right.
    const qint64 key = r.integer(u"EVRAKKAYITNO");
    const QString account = r.text(u"CARIKOD");
    const QString kind = r.text(u"EVRAKTURU").trimmed();
    std::optional<ui::ScreenRequest> source;
    if (kind == QLatin1String("FTR"))
        source = ui::toScreenRequest(documents::OpenInvoice{.key = key, .viewer = true, .account = account});
    else if (kind == QLatin1String("CEK"))
        source = ui::toScreenRequest(OpenCheque{.key = key, .viewer = true, .account = account});
    else if (kind == QLatin1String("SNT"))
        source = ui::toScreenRequest(OpenPromissoryNote{.key = key, .viewer = true, .account = account});
    else if (kind == QLatin1String("BANKA"))
        source = ui::toScreenRequest(OpenBank{.key = key, .viewer = true, .account = account});
    if (!source)
        return;
    runGuarded([&] { ui::openScreen(session(), this, *source, ui::EntryRight::Checked); });
}

// Prints only a saved row that is shown. The amount in words, the title and the company line go
// into the template's memo fields, and the data comes from a query for this row's KAYITNO.
void Tfrm_kasa::printReceipt()
{
    const std::optional<db::Row> row = shownRow();
    if (!row || isNewRow())
        return;
    const CashReceipt receipt = cashReceipt(RowValues(*row), context());
    reporting::ReportValues values;
    values.append(QStringLiteral("Mm_yaziylatutar"), receipt.amountInWords);
    values.set(QStringLiteral("Memo3"), receipt.title);
    values.append(QStringLiteral("Memo7"), receipt.companyLine);
    const ListQuery q = cashReceiptQuery(context().companyCode, row->integer(u"KAYITNO"));
    reporting::ReportTemplateLoad(this, session(), QStringLiteral("kasa.frf"), q.sql, q.params, values);
}

// Prints the current list query with its ordering appended, so the report matches the list.
void Tfrm_kasa::printList(const QString& templateName)
{
    const ListQuery q = listQuery();
    reporting::ReportTemplateLoad(this, session(), templateName, q.sql + QStringLiteral(" order by ") + q.orderBy, q.params);
}

} // namespace prg::treasury
