/*
 * Provides the bank screen over BANKA and the bank account dialog over BANKALAR. Tfrm_banka builds
 * its form, preset combo, preselection panel and analysis tab in the constructor, and
 * buildCommands adds its menus. Its RecordScreen hooks (newRowValues, rowStarted, checkChange,
 * writeRow, checkDelete, removeRow) hand each row to the bank posting functions inside a unit of
 * work. While a row is edited, the chosen bank account and ISLEMCINSI decide which counterpart
 * search opens and what fills CARIKOD and CARIUNVAN. Tfrm_bankagirisi edits the account rows and
 * is opened modally from the bank screen's menu.
 */
#include "treasury/screens/Tfrm_banka.h"

#include "accounts/AccountBalance.h"
#include "accounts/AccountSearch.h"
#include "accounts/screens/Open.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "reporting/screens/Tfrm_freeMainForm.h"
#include "shell/ModuleAdmission.h"
#include "treasury/CashPosting.h"
#include "treasury/screens/Open.h"
#include "ui/ModuleLauncher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace prg::treasury {

namespace {

// The same table name feeds the record info, the parts, the search and the analysis, so all of
// them work on BANKA.
const QString kTable = QStringLiteral("BANKA");
// Used both for a row's PARABIRIMI and for an account's HESAPTURU, so the two currencies come from
// the same three values.
const QStringList kCurrencies{QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")};

// Shared by the main list and the analysis quick views, so both show the same columns. TUTAR,
// GIRIS and CIKIS are marked for sums.
std::vector<ui::GridColumn> bankListColumns()
{
    using ui::GridColumn;
    return {GridColumn::number(QStringLiteral("KAYITNO"), QStringLiteral("KNO"), QStringLiteral("0")),
            GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("ISLEMTARIHI")),
            GridColumn::text(QStringLiteral("ISLEMTURU"), QStringLiteral("ISLEMTURU")),
            GridColumn::text(QStringLiteral("BANKAKODU"), QStringLiteral("BANKAKODU")),
            GridColumn::text(QStringLiteral("BANKAADI"), QStringLiteral("BANKAADI")),
            GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("CARIKOD")),
            GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("CARIUNVAN")).withWidth(200),
            GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("TUTAR")).summed(),
            GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("PB")),
            GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("ACIKLAMA")),
            GridColumn::text(QStringLiteral("OZELKOD1"), QStringLiteral("OZELKOD1")),
            GridColumn::number(QStringLiteral("GIRIS"), QStringLiteral("GIRIS")).summed(),
            GridColumn::number(QStringLiteral("CIKIS"), QStringLiteral("CIKIS")).summed(),
            GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("EVRAKNO")),
            GridColumn::text(QStringLiteral("ISLEMCINSI"), QStringLiteral("ISLEMCINSI")),
            GridColumn::number(QStringLiteral("EVRAKKAYITNO"), QStringLiteral("EVRAKKAYITNO"), QStringLiteral("0")),
            GridColumn::text(QStringLiteral("EVRAKCINSI"), QStringLiteral("EVRAKCINSI")),
            GridColumn::text(QStringLiteral("EVRAKTURU"), QStringLiteral("EVRAKTURU")),
            GridColumn::text(QStringLiteral("KULLANICI"), QStringLiteral("KULLANICI")),
            GridColumn::date(QStringLiteral("DEGISTIRMETARIHI"), QStringLiteral("DEGISTIRMETARIHI"))};
}

TreasuryRecordSearch::Description bankSearchDescription()
{
    using ui::GridColumn;
    TreasuryRecordSearch::Description s;
    s.table = kTable;
    s.caption = QStringLiteral("Banka Kayıt Arama");
    // These are the searchable fields in the order given. defaultField picks "cariunvan" among
    // them, and "kullanıcı" is written as it stands.
    s.fields = {QStringLiteral("cariunvan"), QStringLiteral("carikod"), QStringLiteral("bankakodu"), QStringLiteral("bankaadi"),
                QStringLiteral("islemtarihi"), QStringLiteral("evrakno"), QStringLiteral("aciklama"), QStringLiteral("tutar"),
                QStringLiteral("islemturu"), QStringLiteral("islemcinsi"), QStringLiteral("evrakturu"), QStringLiteral("ozelkod1"),
                QStringLiteral("kullanıcı"), QStringLiteral("parabirimi")};
    s.defaultField = QStringLiteral("cariunvan");
    s.columns = {GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Cari Kod")),
                 GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Cari Unvan")),
                 GridColumn::text(QStringLiteral("BANKAKODU"), QStringLiteral("B.Kodu")),
                 GridColumn::text(QStringLiteral("BANKAADI"), QStringLiteral("Banka Adı")),
                 GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("İşlem Tarihi")),
                 GridColumn::text(QStringLiteral("ISLEMTURU"), QStringLiteral("İşlem Türü")),
                 GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar")),
                 GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B")),
                 GridColumn::date(QStringLiteral("VADETARIHI"), QStringLiteral("Vade Tarihi")),
                 GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No")),
                 GridColumn::text(QStringLiteral("ISLEMCINSI"), QStringLiteral("İşlem Cinsi")),
                 GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
                 GridColumn::number(QStringLiteral("EVRAKKAYITNO"), QStringLiteral("E.Kayıt No"), QStringLiteral("0")),
                 GridColumn::text(QStringLiteral("EVRAKCINSI"), QStringLiteral("Evrak Cinsi")),
                 GridColumn::text(QStringLiteral("EVRAKTURU"), QStringLiteral("Evrak Türü"))};
    return s;
}

TreasuryAnalysis::Description bankAnalysisDescription()
{
    using ui::GridColumn;
    TreasuryAnalysis::Description s;
    s.table = kTable;
    s.summaryCaption = QStringLiteral("Banka Hesap Özetleri ");
    // Groups by bank name and direction, summing GIRIS and CIKIS and giving their difference as
    // BAKIYE. The single question mark is the company.
    s.summarySql = QStringLiteral("select BANKAADI as BANKA, ISLEMTURU as ISLEM, sum(GIRIS) as GELEN, sum(CIKIS) as GIDEN, "
                                  "(sum(GIRIS) - sum(CIKIS)) as BAKIYE from BANKA where SIRKETKODU = ? group by BANKAADI, ISLEMTURU");
    s.summaryOrder = QStringLiteral("BANKA");
    s.summaryColumns = {GridColumn::text(QStringLiteral("BANKA"), QStringLiteral("Banka")), GridColumn::text(QStringLiteral("ISLEM"), QStringLiteral("Islem")),
                        GridColumn::number(QStringLiteral("GELEN"), QStringLiteral("Gelen")),
                        GridColumn::number(QStringLiteral("GIDEN"), QStringLiteral("Giden")),
                        GridColumn::number(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"))};
    s.kindCaption = QStringLiteral("Banka İşlem Cinsine Göre - ");
    s.directionCaption = QStringLiteral("Banka İşlem Türüne Göre - ");
    s.quickViewCaption = QStringLiteral("BANKA HESAPLARINA HIZLI BAKIŞ");
    const QString T = QStringLiteral("ISLEMTURU");
    const QString K = QStringLiteral("EVRAKCINSI");
    // Builds a quick view that filters on both EVRAKCINSI ("FTR", "CEK", "SNT") and ISLEMTURU. The
    // column names and values are captured by copy, so each lambda stays valid after this function
    // returns.
    const auto source = [T, K](const QString& kind, const QString& direction) {
        return [T, K, kind, direction](TreasuryCriteria& c) { c.equals(K, kind).equals(T, direction); };
    };
    // Each entry adds its conditions to a TreasuryCriteria when it is applied. The "today" view
    // reads the current date at that moment, not when the description is built.
    s.quickViews = {
        {QStringLiteral("GELEN HAVALE"), [T](TreasuryCriteria& c) { c.equals(T, kInflow); }},
        {QStringLiteral("GİDEN HAVELE"), [T](TreasuryCriteria& c) { c.equals(T, kOutflow); }},
        {QStringLiteral("BUGÜN YAPILAN İŞLEMLER"), [](TreasuryCriteria& c) { c.onDay(QStringLiteral("ISLEMTARIHI"), QDate::currentDate()); }},
        {QStringLiteral("FATURA MODÜLÜNDEN GİRİŞLER"), source(QStringLiteral("FTR"), kInflow)},
        {QStringLiteral("FATURA MODÜLÜNDEN ÇIKIŞLAR"), source(QStringLiteral("FTR"), kOutflow)},
        {QStringLiteral("BANKADAN TAHSİL EDİLEN MÜŞTERİ ÇEKLER"), source(QStringLiteral("CEK"), kInflow)},
        {QStringLiteral("BANKADAN TAHSİL KENDİMİZE AİT ÇEKLER"), source(QStringLiteral("CEK"), kOutflow)},
        {QStringLiteral("BANKADAN TAHSİL EDİLEN MÜŞTERİ SENETLER"), source(QStringLiteral("SNT"), kInflow)},
        {QStringLiteral("BANKADAN ÖDENEN KENDİMİZE AİT SENETLER"), source(QStringLiteral("SNT"), kOutflow)},
    };
    s.quickViewColumns = bankListColumns();
    s.directionColumn = T;
    s.inText = kInflow;
    s.outText = kOutflow;
    return s;
}

} // namespace

// m_voucher is read from parameters() once, at construction. A later change to that parameter is
// not seen by a screen that is already open, and the same value is passed to the account dialog
// and to postBankRow.
Tfrm_banka::Tfrm_banka(Session& session, const TreasuryOpening& opening, QWidget* parent)
    : RecordScreen(session,
                   TreasuryScreenParts::screenInfo(QStringLiteral("Banka"), shell::modules::kBank, bankParameterLayout(), QStringLiteral("banka")),
                   TreasuryScreenParts::recordInfo(kTable, banktexts::kLocked, banktexts::kDeleteQuestion, banktexts::kSaveQuestion), parent)
    , m_opening(opening)
    , m_parts(*this, {.table = kTable, .notesKind = QStringLiteral("Banka"), .transferSource = QStringLiteral("banka"),
                      .accountEmpty = banktexts::kAccountEmpty, .search = bankSearchDescription,
                      .rebuildCaption = QStringLiteral("Giriş-Çıkış Tutarını Düzenle"), .rebuild = rebuildInOut})
    , m_voucher(bankVoucherOn(parameters()))
{
    setObjectName(QStringLiteral("Tfrm_banka"));
    using ui::Field;
    // Bank code, bank name, counterpart code and title are read-only, because only the searches
    // and the kind logic below fill them. PARABIRIMI2 starts with an empty entry so that no second
    // currency is a valid choice.
    m_form = new ui::RecordForm(kTable,
                                {Field::text(QStringLiteral("Banka Kodu"), QStringLiteral("BANKAKODU")).readOnly(),
                                 Field::text(QStringLiteral("Banka Adı"), QStringLiteral("BANKAADI")).readOnly(),
                                 Field::text(QStringLiteral("Cari Kod"), QStringLiteral("CARIKOD")).readOnly(),
                                 Field::text(QStringLiteral("Carı Ünvan"), QStringLiteral("CARIUNVAN")).readOnly(),
                                 Field::choice(QStringLiteral("İslem Cinsi"), QStringLiteral("ISLEMCINSI"),
                                               {kBankKindWire, kBankKindToCash, kBankKindTransfer, kBankKindCarryOver}),
                                 Field::choice(QStringLiteral("İşlem Türü"), QStringLiteral("ISLEMTURU"), {kInflow, kOutflow}),
                                 Field::date(QStringLiteral("İşlem Tarihi"), QStringLiteral("ISLEMTARIHI")),
                                 Field::date(QStringLiteral("Vade Tarihi"), QStringLiteral("VADETARIHI")),
                                 Field::number(QStringLiteral("Tutar"), QStringLiteral("TUTAR"), QStringLiteral("#,###.00")),
                                 Field::choice(QStringLiteral("Para Birimi"), QStringLiteral("PARABIRIMI"), kCurrencies),
                                 Field::combo(QStringLiteral("Acıklama"), QStringLiteral("ACIKLAMA"), PickList::BankExplanation),
                                 Field::combo(QStringLiteral("Özel Kod"), QStringLiteral("OZELKOD1"), PickList::BankSpecialCode),
                                 Field::text(QStringLiteral("Evrak No"), QStringLiteral("EVRAKNO")),
                                 Field::choice(QStringLiteral("Cevrilecek Para Birimi"), QStringLiteral("PARABIRIMI2"),
                                               QStringList{QString()} + kCurrencies),
                                 Field::number(QStringLiteral("Doviz Kuru"), QStringLiteral("DOVIZKURU"), QStringLiteral("#,###.0000")),
                                 Field::number(QStringLiteral("2.Tutar"), QStringLiteral("DOVIZTUTARI"), QStringLiteral("#,###.00")),
                                 Field::text(QStringLiteral("Muhasebe K."), QStringLiteral("MUHASEBEKODU")),
                                 Field::choice(QStringLiteral("Kilit"), QStringLiteral("KILIT"), {QStringLiteral("E"), QStringLiteral("H")})},
                                &pickLists(), 3, this);
    addForm(m_form);

    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("bankPreset"));
    // The empty first item means no preset. The combo's current text is passed to startBankRow
    // when "Yeni" starts a row.
    m_preset->addItem(QString());
    m_preset->addItems(bankPresets());
    addToCommandRow(m_preset, QStringLiteral("BANKA İŞLEM TÜRÜ "));

    // The top panel: a preselected bank account.
    auto* panel = new QGroupBox(QStringLiteral("Banka Kodu / Adı / Hesap Türü"), this);
    auto* pl = new QHBoxLayout(panel);
    m_preselection = new QLabel(panel);
    m_preselection->setObjectName(QStringLiteral("preselection"));
    m_preselection->setMinimumWidth(300);
    pl->addWidget(m_preselection, 1);
    // Choosing an account here only fills the panel. The next lookUpBankAccount while editing
    // takes it without opening the search.
    m_parts.addViewButton(panel, pl, QStringLiteral("Banka Ara"), "preselect", [this] {
        if (const std::optional<BankAccountChoice> b = pickBankAccount(this->session(), this))
            preselect(*b);
    });
    m_parts.addViewButton(panel, pl, QStringLiteral("Tümü"), "showAll", [this] { showAll(); });
    body()->addWidget(panel);

    auto* buttons = new QVBoxLayout();
    m_parts.addViewButton(this, buttons, QStringLiteral("Banka Arama"), "bankSearch", [this] { lookUpBankAccount(); });
    m_parts.addAccountButtons(buttons, [this] { lookUpCounterpart(); });
    buttons->addStretch(1);

    auto* entry = new QWidget(this);
    auto* el = new QVBoxLayout(entry);
    el->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->addWidget(m_form, 1);
    top->addLayout(buttons);
    el->addLayout(top);
    list()->setColumns(bankListColumns());
    // Rows are coloured by comparing ISLEMTURU with the inflow and outflow texts.
    colourDirections(list(), QStringLiteral("ISLEMTURU"), kInflow, kOutflow);
    el->addWidget(list(), 1);

    m_analysis = new TreasuryAnalysis(session, bankAnalysisDescription(), QStringLiteral("TL"), this);
    m_tabs = m_parts.addTabs(entry, QStringLiteral("Kayıt "), "bankTabs", m_analysis);

    m_parts.offerEnteredValues(m_form, {"ACIKLAMA", "OZELKOD1", "PARABIRIMI", "MUHASEBEKODU"});
    // Only an edit of ISLEMCINSI, and only while a row is being edited, re-runs the kind logic.
    // The call is wrapped in runGuarded.
    connect(m_form, &ui::RecordForm::edited, this, [this](const QString& column) {
        if (isEditing() && column == QLatin1String("ISLEMCINSI"))
            runGuarded([this] { kindChosen(m_form->text(QStringLiteral("ISLEMCINSI"))); });
    });

    buildCommands();
    // Opens on the requested row when the opening key is positive. A key of 0 shows the list
    // without a chosen row.
    showList(m_opening.key > 0 ? std::optional<QVariant>(m_opening.key) : std::nullopt);
    setWindowState(windowState() | Qt::WindowMaximized);
}

Tfrm_banka::~Tfrm_banka() = default;

void Tfrm_banka::buildCommands()
{
    const QStringList mainMenu{QStringLiteral("Banka")};
    ui::RecordCommands lifecycle;
    lifecycle.menu = mainMenu;
    lifecycle.create.caption = QStringLiteral("Yeni ");
    lifecycle.create.buttonText = QStringLiteral("Yeni Kayıt");
    lifecycle.remove.caption = QStringLiteral("  Sil  ");
    lifecycle.remove.buttonText = QStringLiteral("Sil");
    lifecycle.cancel.caption = QStringLiteral("İptal  ");
    addRecordCommands(lifecycle);
    addCloseCommand({QStringLiteral("Kapat"), QKeySequence(Qt::CTRL | Qt::Key_K), true, {}}, mainMenu);

    m_parts.addSearchCommand();
    // The bank accounts come first in "İşlemler".
    addCommand(QStringLiteral("Banka Tanımlama (Banka Hesapları)")).menu({QStringLiteral("İşlemler")}).run([this] {
        Tfrm_bankagirisi accounts(session(), m_voucher, this);
        accounts.exec();
    });
    m_parts.addOperationCommands();
    m_parts.addOtherCommands();

    const QStringList reports{QStringLiteral("Raporlar")};
    auto& bankReports = addCommand(QStringLiteral("Banka Raporları")).menu(reports).silentGuard({Action::Special1, Action::Special2}).run([this] {
        ui::openScreen(session(), this, OpenBankReport{}, ui::EntryRight::Unchecked);
    });
    // The bank report command is enabled only when OpenBankReport is registered as a screen.
    ui::enableWhenRegistered<OpenBankReport>(bankReports);
    addCommand(QStringLiteral("Dekont Bas"), QKeySequence(Qt::CTRL | Qt::Key_P)).menu(reports).guard(Action::Report)
        .button(QStringLiteral("Makbuz Yazdır  Ctrl+P")).run([this] { printAdvice(); });
    addCommand(QStringLiteral("Excele Aktar"), QKeySequence(Qt::CTRL | Qt::Key_E)).menu(reports).run([this] { list()->exportToSpreadsheet(); });
    addCommand(QStringLiteral("Raporlama")).menu(reports).guard(Action::Report).run([this] {
        // An empty template name means the user chose nothing, and nothing is printed.
        const QString chosen = reporting::chooseReportTemplate(this, session().programFolder());
        if (!chosen.isEmpty())
            printList(chosen);
    });
    // Uses the same template choice as "Raporlama" but also fills Memo7 with the company title and
    // address from the sign-in context.
    addCommand(QStringLiteral("Rapor"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)).menu(reports).guard(Action::Report).run([this] {
        const QString chosen = reporting::chooseReportTemplate(this, session().programFolder());
        if (chosen.isEmpty())
            return;
        reporting::ReportValues values;
        values.append(QStringLiteral("Memo7"), QStringLiteral("Firma Adı :") + context().companyTitle + QStringLiteral("  Adres :") +
                                                   context().companyAddress);
        printList(chosen, &values);
    });
}

// Built from m_opening alone through m_parts. The preselected bank account is not part of this
// query.
ListQuery Tfrm_banka::listQuery() const { return m_parts.listQuery(m_opening); }

// Stores the account for lookUpBankAccount and shows it as "code / name / currency" in the top
// panel.
void Tfrm_banka::preselect(const BankAccountChoice& account)
{
    m_preselected = account;
    m_preselection->setText(account.code + QStringLiteral(" / ") + account.name + QStringLiteral(" / ") + account.currency);
}

void Tfrm_banka::showAll()
{
    // Does nothing when no account is preselected. Otherwise it clears the preselection and the
    // label, then reloads the list.
    if (!m_preselected)
        return;
    m_preselected.reset();
    m_preselection->clear();
    relist();
}

RowValues Tfrm_banka::newRowValues(db::UnitOfWork& uow)
{
    // A screen opened as a viewer never creates rows.
    if (m_opening.viewer())
        throw Refusal(cashtexts::kViewerRefused);
    // "Yeni" starts from the whole list: the preselection serves only a later "Banka Arama".
    m_preselected.reset();
    m_preselection->clear();
    // The new row's starting values come from startBankRow, given the preset text, which is empty
    // when no preset is chosen.
    return startBankRow(uow, context(), m_preset->currentText());
}

void Tfrm_banka::rowStarted()
{
    // A new row asks for the bank account at once, then the cursor goes to TUTAR.
    lookUpBankAccount();
    focusField(QStringLiteral("TUTAR"));
}

// Only while editing. With a preselection the account is taken without asking; otherwise the
// search opens, and cancelling leaves the form untouched and asks for no counterpart. After an
// account is taken, the counterpart step always follows.
void Tfrm_banka::lookUpBankAccount()
{
    if (!isEditing())
        return;
    if (m_preselected) {
        takeBankAccount(*m_preselected);
    } else {
        const std::optional<BankAccountChoice> b = pickBankAccount(session(), this);
        if (!b)
            return;
        takeBankAccount(*b);
    }
    lookUpCounterpart();
}

void Tfrm_banka::takeBankAccount(const BankAccountChoice& account)
{
    if (!isEditing())
        return;
    m_form->setValue(QStringLiteral("BANKAKODU"), account.code);
    m_form->setValue(QStringLiteral("BANKAADI"), account.name);
    // For a withdrawal to cash the counterpart is the bank account itself, so the counterpart
    // follows each change of bank account.
    if (m_form->text(QStringLiteral("ISLEMCINSI")) == kBankKindToCash) {
        m_form->setValue(QStringLiteral("CARIKOD"), account.code);
        m_form->setValue(QStringLiteral("CARIUNVAN"), account.name);
    }
}

// The kind decides the search. Withdrawal to cash copies the bank account through kindChosen, a
// wire asks for a customer account, and any other kind (transfer, carry-over or none yet) asks for
// another bank account.
void Tfrm_banka::lookUpCounterpart()
{
    if (!isEditing())
        return;
    const QString kind = m_form->text(QStringLiteral("ISLEMCINSI"));
    if (kind == kBankKindToCash) {
        kindChosen(kind);
    } else if (kind == kBankKindWire) {
        if (const std::optional<accounts::AccountChoice> a =
                ui::pick(session(), this, accounts::PickAccount{.caption = QStringLiteral("Banka İşlemi İçin Müşteri-Firma Seciniz")}))
            takeCounterpartAccount(a->code);
    } else {
        if (const std::optional<BankAccountChoice> b = pickBankAccount(session(), this))
            takeCounterpartBank(*b);
    }
}

void Tfrm_banka::takeCounterpartAccount(const QString& code)
{
    // The account is read again by its code. Nothing changes if it no longer exists or if editing
    // ended while the search was open.
    const std::optional<accounts::AccountChoice> a = accounts::accountByCode(session(), code);
    if (!a || !isEditing())
        return;
    m_form->setValue(QStringLiteral("CARIUNVAN"), a->title);
    m_form->setValue(QStringLiteral("CARIKOD"), a->code);
    m_form->setValue(QStringLiteral("OZELKOD1"), a->contact);
    m_form->setValue(QStringLiteral("MUHASEBEKODU"), a->ledgerCode);
    // Direction and currency are only suggested for a new row, and an edited row keeps its own.
    // GİDER or SATICI gives outflow, ALICI gives inflow, and any other type leaves the direction
    // as it is. An empty HESAPPARABIRIMI leaves PARABIRIMI as it is.
    if (isNewRow()) {
        const QString type = a->card.text(u"MUSTERITIPI").trimmed();
        if (type == QStringLiteral("GİDER") || type == QStringLiteral("SATICI"))
            m_form->setValue(QStringLiteral("ISLEMTURU"), kOutflow);
        else if (type == QStringLiteral("ALICI"))
            m_form->setValue(QStringLiteral("ISLEMTURU"), kInflow);
        const QString currency = a->card.text(u"HESAPPARABIRIMI").trimmed();
        if (!currency.isEmpty())
            m_form->setValue(QStringLiteral("PARABIRIMI"), currency);
    }
    // Recomputes the chosen account's balance in a unit of work of its own, separate from saving
    // the bank row.
    runCommand([&](db::UnitOfWork& uow) { accounts::AccountBalanceUpdate(uow, context().companyCode, a->code); });
}

void Tfrm_banka::takeCounterpartBank(const BankAccountChoice& account)
{
    if (!isEditing())
        return;
    m_form->setValue(QStringLiteral("CARIKOD"), account.code);
    m_form->setValue(QStringLiteral("CARIUNVAN"), account.name);
}

// Called from the form's edit signal and from lookUpCounterpart. Withdrawal to cash sets the
// counterpart directly, forces outflow and returns, so lookUpCounterpart and kindChosen cannot
// call each other in a loop. The other three known kinds open their search, and any other text is
// refused.
void Tfrm_banka::kindChosen(const QString& kind)
{
    if (kind == kBankKindToCash) {
        // A withdrawal into the cash box: the counterpart is the row's own bank account.
        m_form->setValue(QStringLiteral("CARIKOD"), m_form->text(QStringLiteral("BANKAKODU")));
        m_form->setValue(QStringLiteral("CARIUNVAN"), m_form->text(QStringLiteral("BANKAADI")));
        m_form->setValue(QStringLiteral("ISLEMTURU"), kOutflow);
        return;
    }
    if (kind != kBankKindWire && kind != kBankKindTransfer && kind != kBankKindCarryOver)
        throw Refusal(banktexts::kBadKind);
    lookUpCounterpart();
}

void Tfrm_banka::checkChange(ChangeCheck& check)
{
    // The ownership check comes first: a row not written by this screen, or any row in a viewer
    // opening, is refused before the other checks.
    const RowValues row = rowValues();
    checkBankRowWrittenHere(row, m_opening.viewer());
    // Clearing recordDate removes any date limit on changing a bank row.
    check.recordDate = {}; // no time limit on changes here
    // For a saved row about to be opened for change, the stored ISLEMCINSI and ISLEMTURU must be
    // among the known values. Otherwise the change is refused with its own message.
    if (!isEditing() && !isNewRow()) {
        const QString kind = row.text(QStringLiteral("ISLEMCINSI")).trimmed();
        if (kind != kBankKindWire && kind != kBankKindToCash && kind != kBankKindTransfer && kind != kBankKindCarryOver)
            throw Refusal(banktexts::kBadKind);
        const QString direction = row.text(QStringLiteral("ISLEMTURU")).trimmed();
        if (direction != kInflow && direction != kOutflow)
            throw Refusal(banktexts::kBadDirection);
    }
}

qint64 Tfrm_banka::writeRow(db::UnitOfWork& uow, const ui::RowToSave& row)
{
    // postBankRow does the posting, using m_voucher. Only the key from its result goes back to
    // RecordScreen.
    return postBankRow(uow, context(), row.record, row.isNew, m_voucher).key;
}

// Deleting is refused under the same ownership rule as changing.
void Tfrm_banka::checkDelete(const db::Row& row) { checkBankRowWrittenHere(RowValues(row), m_opening.viewer()); }

// The row is identified by its KAYITNO. The company comes from the sign-in context, not from the
// row.
void Tfrm_banka::removeRow(db::UnitOfWork& uow, const db::Row& row) { deleteBankRow(uow, context(), row.integer(u"KAYITNO")); }

void Tfrm_banka::printAdvice()
{
    const std::optional<db::Row> row = shownRow();
    // Only a saved row can be printed, so nothing happens with no row shown or while a new row is
    // entered.
    if (!row || isNewRow())
        return;
    reporting::ReportValues values;
    // Memo24 receives the amount in words. The query selects just this company's row with this
    // key.
    values.append(QStringLiteral("Memo24"), bankAdviceWords(row->number(u"TUTAR")));
    const ListQuery q = bankAdviceQuery(context().companyCode, row->integer(u"KAYITNO"));
    reporting::ReportTemplateLoad(this, session(), QStringLiteral("bankadekontu1.frf"), q.sql, q.params, values);
}

void Tfrm_banka::printList(const QString& templateName, const reporting::ReportValues* values)
{
    const ListQuery q = listQuery();
    // ListQuery keeps the ordering separate, so it is appended here. The report uses the screen's
    // own list query and parameters, so it covers the rows the list shows.
    reporting::ReportTemplateLoad(this, session(), templateName, q.sql + QStringLiteral(" order by ") + q.orderBy, q.params,
                                  values ? *values : reporting::ReportValues{});
}

// ---------------------------------------------------------------- bank accounts

namespace {

ui::ScreenInfo accountScreenInfo()
{
    ui::ScreenInfo i;
    i.title = QStringLiteral("Banka Girişi");
    i.module = shell::modules::kBank;
    return i;
}

// Editing starts at BANKAKODU, and the delete question is the same text the bank screen uses.
ui::RecordInfo accountRecordInfo()
{
    ui::RecordInfo r;
    r.table = QStringLiteral("BANKALAR");
    r.firstField = QStringLiteral("BANKAKODU");
    r.deleteQuestion = banktexts::kDeleteQuestion;
    return r;
}

} // namespace

// ledgerOption both checks the box and decides whether it is shown. With the option off the box
// stays hidden and unchecked, so saveBankAccount is always given false.
Tfrm_bankagirisi::Tfrm_bankagirisi(Session& session, bool ledgerOption, QWidget* parent)
    : RecordScreen(session, accountScreenInfo(), accountRecordInfo(), parent)
{
    setObjectName(QStringLiteral("Tfrm_bankagirisi"));
    using ui::Field;
    auto* form = new ui::RecordForm(QStringLiteral("BANKALAR"),
                                    {Field::text(QStringLiteral("Banka Kodu"), QStringLiteral("BANKAKODU")),
                                     Field::choice(QStringLiteral("Banka Adı"), QStringLiteral("BANKAADI"), bankNames()),
                                     Field::text(QStringLiteral("Şube"), QStringLiteral("SUBEADI")),
                                     Field::text(QStringLiteral("Hesap No"), QStringLiteral("HESAPNO")),
                                     Field::choice(QStringLiteral("Para Birimi"), QStringLiteral("HESAPTURU"), kCurrencies),
                                     Field::text(QStringLiteral("Yetkili 1"), QStringLiteral("YETKILI1")),
                                     Field::text(QStringLiteral("Yetkili 2"), QStringLiteral("YETKILI2")),
                                     Field::text(QStringLiteral("Tel1"), QStringLiteral("TEL1")),
                                     Field::text(QStringLiteral("Tel2"), QStringLiteral("TEL2")),
                                     Field::text(QStringLiteral("Fax"), QStringLiteral("FAX")),
                                     Field::memo(QStringLiteral("Adres"), QStringLiteral("ADRES")),
                                     Field::memo(QStringLiteral("Aciklama"), QStringLiteral("ACIKLAMA"))},
                                    nullptr, 2, this);
    addForm(form);
    body()->addWidget(form);
    m_ledger = new QCheckBox(QStringLiteral("Muhasebe Kodunu Kontrol Et ve Ac"), this);
    m_ledger->setObjectName(QStringLiteral("ledgerStep"));
    m_ledger->setChecked(ledgerOption);
    m_ledger->setVisible(ledgerOption);
    markViewControl(m_ledger);
    body()->addWidget(m_ledger);
    using ui::GridColumn;
    list()->setColumns({GridColumn::text(QStringLiteral("BANKAKODU"), QStringLiteral("Banka Kodu")),
                        GridColumn::text(QStringLiteral("BANKAADI"), QStringLiteral("Banka Adı")),
                        GridColumn::text(QStringLiteral("SUBEADI"), QStringLiteral("Şube")),
                        GridColumn::text(QStringLiteral("HESAPNO"), QStringLiteral("Hesap No")),
                        GridColumn::text(QStringLiteral("HESAPTURU"), QStringLiteral("Hesap Türü")),
                        GridColumn::text(QStringLiteral("YETKILI1"), QStringLiteral("Yetkili 1")),
                        GridColumn::text(QStringLiteral("YETKILI2"), QStringLiteral("Yetkili 2")),
                        GridColumn::text(QStringLiteral("TEL1")), GridColumn::text(QStringLiteral("TEL2")),
                        GridColumn::text(QStringLiteral("FAX")), GridColumn::text(QStringLiteral("ADRES")),
                        GridColumn::text(QStringLiteral("ACIKLAMA"))});
    body()->addWidget(list(), 1);

    ui::RecordCommands lifecycle;
    lifecycle.save.caption = QStringLiteral(" Kaydet     ");
    lifecycle.remove.caption = QStringLiteral(" Sil  ");
    lifecycle.create.caption = QStringLiteral("   Yeni   ");
    lifecycle.cancel.caption = QStringLiteral("   İptal   ");
    addRecordCommands(lifecycle);
    addCommand(QStringLiteral("Excele Aktar")).menu({QStringLiteral("İşlemler")}).run([this] { list()->exportToSpreadsheet(); });
    addCloseCommand({QStringLiteral("Kapat"), QKeySequence(Qt::CTRL | Qt::Key_K), true, {}}, {});
    showList();
    resize(1000, 600);
}

ListQuery Tfrm_bankagirisi::listQuery() const
{
    // TreasuryCriteria adds only the company condition and the ordering here, with no further
    // filter.
    TreasuryCriteria c(QStringLiteral("BANKALAR"), context().companyCode);
    c.orderBy(QStringLiteral("KAYITNO"));
    return c.query();
}

RowValues Tfrm_bankagirisi::newRowValues(db::UnitOfWork& uow)
{
    RowValues row;
    // The new key comes from the AUTOINCBANKALAR counter inside the unit of work, and the company
    // is set so the row belongs to the signed-in company.
    row.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCBANKALAR")));
    row.set(QStringLiteral("SIRKETKODU"), context().companyCode);
    return row;
}

qint64 Tfrm_bankagirisi::writeRow(db::UnitOfWork& uow, const ui::RowToSave& row)
{
    saveBankAccount(uow, context(), row.record, row.isNew, m_ledger->isChecked());
    // The key returned is the record's own KAYITNO, as set by newRowValues for a new row.
    return row.record.value(QStringLiteral("KAYITNO")).toLongLong();
}

void Tfrm_bankagirisi::removeRow(db::UnitOfWork& uow, const db::Row& row)
{
    // The row is identified by its KAYITNO, with the company taken from the sign-in context.
    deleteBankAccount(uow, context().companyCode, row.integer(u"KAYITNO"));
}

// The message follows a completed delete.
void Tfrm_bankagirisi::rowDeleted(const db::Row&) { messages().inform(banktexts::kAccountDeleted); }

} // namespace prg::treasury
