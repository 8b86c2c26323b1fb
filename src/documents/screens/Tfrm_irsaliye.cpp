/*
 * Builds and drives the waybill document screen. The constructor wires a stock sink and a
 * DocumentItemEntry, registers the menu commands and the line popup, and applies the waybill
 * settings. It then opens on a requested key, opens on the last waybill, or locks the screen so
 * that showEvent can start a new one. DocumentScreen's hooks hand the waybill's rules to
 * WaybillSave: askSave fills m_saveState and m_answers, and writeSave posts with both.
 * m_priceLevel follows the IRSALIYETURU type and is read on demand by pricing and the sink. The
 * account balance shown in the status panels is recomputed after a change starts, after a save,
 * and after cancelling or invoicing.
 */
#include "documents/screens/Tfrm_irsaliye.h"

#include "accounts/screens/Open.h"
#include "admin/screens/Open.h"
#include "documents/DocumentCalc.h"
#include "documents/DocumentPrint.h"
#include "documents/DocumentTables.h"
#include "documents/WaybillEntry.h"
#include "documents/WaybillTypes.h"
#include "documents/screens/DocumentItemEntry.h"
#include "documents/screens/DocumentPrintCommands.h"
#include "documents/screens/DocumentScreenSink.h"
#include "documents/screens/WaybillKind.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "ledger/Links.h"
#include "stock/screens/Open.h"
#include "ui/ModuleLauncher.h"
#include "ui/ScreenOpener.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace prg::documents {

namespace {

// Format of the remaining stock figure that the sink's callback writes into status panel 0.
const QString kAmountMask = QStringLiteral("#,###.00");

// The price level a waybill type starts its lines at: the sales prices for the sales types,
// the purchase prices for the purchase types.
QString priceLevelForWaybill(const QString& waybillType) { return priceLevelForType(invoiceTypeFor(waybillType)); }

} // namespace

// ---------------------------------------------------------------- building

Tfrm_irsaliye::Tfrm_irsaliye(Session& session, QWidget* parent, const OpenWaybill& request)
    : DocumentScreen(session, waybillScreenInfo(), waybillKind(), parent)
    , m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("Tfrm_irsaliye"));
    // The sink reads the price column from m_priceLevel each time it prices, so later type changes
    // take effect without rebuilding it; the two other callbacks always give 1.0.
    m_sink = std::make_unique<DocumentScreenSink>(
        *this, stock::DocumentLineSink::Kind::Waybill,
        DocumentScreenSink::Pricing{[this] { return priceColumnOf(m_priceLevel); }, [] { return 1.0; }, [] { return 1.0; },
                                    [this](double remaining) {
                                        statusPanel(0)->setText(QStringLiteral("Stk.Bakiyesi: ") + formatNumber(remaining, kAmountMask));
                                    }});
    m_viewer = request.viewer;
    // A viewer never starts a new waybill, even when the request asks for one.
    m_startNew = !m_viewer && request.startNew;
    m_settings = waybillSettingsMap().read(parameters());
    // Another user is entering a new waybill: this screen lists only what it starts itself.
    m_busy = context().newWaybillBusy == QLatin1String("E");
    // When the context flag is not "E", this session sets its own flag to "H"; m_busy then also
    // goes to waybillListQuery in documentList.
    if (!m_busy)
        this->session().context().newWaybillBusy = QStringLiteral("H");

    m_accountButton = headerForm()->addButtonBeside(QStringLiteral("CARIKOD"), QStringLiteral("..."));
    // Runs the look-up through runGuarded, so a refusal thrown inside it is handled by the screen
    // rather than escaping the slot.
    connect(m_accountButton, &QPushButton::clicked, this, [this] { runGuarded([this] { lookUpAccount(); }); });
    m_manualDueDate = addDetailsCheck(QStringLiteral("Vade Tarihini Manuel Doldur"), QStringLiteral("manualDueDate"));

    // The item entry keeps pointers to m_settings and m_sink, so m_sink must be built first; the
    // member order also destroys m_items before m_sink.
    m_items = std::make_unique<DocumentItemEntry>(
        DocumentItemEntry::Setup{this, &m_settings, [this](bool withDiscount) { return pricing(withDiscount); }, m_sink.get()});
    // buildCommands must run before buildLinePopup, because the popup looks up actions by caption
    // and skips any that are not yet registered.
    buildCommands();
    buildLinePopup();
    applyParameters();
    resize(1280, 860);
    // While editing, the price level follows the waybill type, for example purchase prices for a
    // purchase type; once locked it falls back to the sales level.
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) {
        m_accountButton->setEnabled(editing);
        m_priceLevel = editing ? priceLevelForWaybill(headerForm()->text(QStringLiteral("IRSALIYETURU"))) : kSalesPriceLevel;
    });

    const qint64 key = request.key;
    m_opensOnKey = key > 0;
    // A key above zero shows that waybill and relists. Otherwise the last waybill is shown, unless
    // a new one was requested; in that case the screen stays locked until showEvent starts it.
    if (m_opensOnKey) {
        showDocument(key);
        relist();
    } else if (!m_startNew) {
        showLastDocument();
    } else {
        lockScreen();
    }
}

Tfrm_irsaliye::~Tfrm_irsaliye() = default;

void Tfrm_irsaliye::buildCommands()
{
    const QStringList search{QStringLiteral("Ara")};
    const QStringList stockMenu{QStringLiteral("Stok")};
    const QStringList operations{QStringLiteral("İşlemler")};
    const QStringList printing{QStringLiteral("Yazdır")};

    ui::addOpeningCommand(
        *this, QStringLiteral("İrsaliye Arama"), QKeySequence(Qt::CTRL | Qt::Key_F), search, SearchWaybills::module(), [this] {
        // The search opens on the field named in the settings, and a key is shown only when the
        // user chose a row.
        const ui::LookupChoice c = ui::chooseWithLookup(session(), this, SearchWaybills{m_settings.documentSearchField});
        if (c.chosen())
            showDocument(c.result.toLongLong());
    }).when(ui::CommandState::WhileLocked);
    m_items->addSearchCommands(search);
    ui::addOpeningCommand(
        *this, QStringLiteral("Stok Hareketinden İrsaliye Bul"), {}, search, stock::FindDocumentByMovement::module(), [this] {
        // findByMovement yields a key only when the chosen stock movement belongs to a waybill;
        // otherwise the given message applies and nothing is shown.
        if (const std::optional<qint64> key =
                m_items->findByMovement(ledger::kStockKindWaybill, QStringLiteral("Seçilen Stok Hareketi Bir İrsaliyeye Ait Değil.")))
            showDocument(*key);
    }).when(ui::CommandState::WhileLocked);

    m_items->addStockDetailCommands(stockMenu, QStringLiteral("Stok Carı  Hareketleri"));
    ui::addOpeningCommand(
        *this, QStringLiteral("İrsaliye Hareketleri"), QKeySequence(Qt::SHIFT | Qt::Key_F1), stockMenu, OpenWaybillLineReport::module(), [this] {
        ui::openScreen(session(), this, OpenWaybillLineReport{}, ui::EntryRight::Checked);
    });
    m_items->addItemCommands(stockMenu, QStringLiteral("Stok Kartı Tüm Fıyatlar"));

    addCommand(QStringLiteral("İrsaliyeyi İptal Et")).menu(operations).guard(Action::Special2).run([this] { cancelWaybill(); });
    addCommand(QStringLiteral("İrsaliye Durumunu Eski İrsaliye olarak değiştir"))
        .menu(operations)
        .when(ui::CommandState::WhileLocked)
        .run([this] { markPosted(); });
    // button() also puts this command on the screen as a push button, next to its menu entry.
    addCommand(QStringLiteral(" Faturalaştır ")).menu(operations).when(ui::CommandState::WhileLocked).button().run([this] {
        invoiceWaybill();
    });
    addCommand(QStringLiteral("Kdv Düş"), QKeySequence(Qt::CTRL | Qt::Key_Q)).menu(operations).when(ui::CommandState::WhileEditing).run([this] {
        // Acts on the current grid line only, taking VAT out of its price.
        editCurrentLine([](RowValues& line) { removeVatFromPrice(line); });
    });
    addCommand(QStringLiteral("Başa Dön"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H)).menu(operations).run([this] {
        tabs()->setCurrentIndex(0);
        headerForm()->editor(QStringLiteral("IRSALIYETURU"))->setFocus();
    });
    ui::addOpeningCommand(
        *this, QStringLiteral("Acıklama-Notlar"), QKeySequence(Qt::CTRL | Qt::Key_N), operations, admin::OpenNotes::module(), [this] {
        if (currentKey() > 0)
            ui::openScreen(session(), this, admin::OpenNotes{.key = currentKey(), .kind = QStringLiteral("İrsaliye")}, ui::EntryRight::Unchecked);
    });
    ui::addOpeningCommand(
        *this, QStringLiteral("Aktarma"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), operations, OpenDocumentTransfer::module(), [this] {
        const RowValues h = headerValues();
        // A transfer is offered only once the waybill has both an IRSALIYEO and an account code.
        if (!isBlank(h, QStringLiteral("IRSALIYEO")) && !isBlank(h, QStringLiteral("CARIKOD")))
            ui::openScreen(session(), this, OpenDocumentTransfer{QStringLiteral("İrsaliye"), currentKey()}, ui::EntryRight::Unchecked);
    }).guard(Action::Special2);

    // The printouts on their templates, while the waybill is locked; printDocument checks the rights.
    const auto print = [this](WaybillPrintCommand command) {
        // Does nothing while editing, even when called from the row button at the end, which the
        // WhileLocked state does not cover.
        if (!isEditing())
            printDocument(this, session(), flags(), messages(), DocumentPrintKind::waybill(), currentKey(),
                          waybillPrintRequest(command, m_settings));
    };
    addCommand(QStringLiteral(" İrsaliye Bas "), QKeySequence(Qt::CTRL | Qt::Key_P))
        .menu(printing)
        .when(ui::CommandState::WhileLocked)
        .run([print] { print(WaybillPrintCommand::Default); });
    addCommand(QStringLiteral("2.İrsaliye Çıktısı")).menu(printing).when(ui::CommandState::WhileLocked).run([print] {
        print(WaybillPrintCommand::SecondPrint);
    });
    addCommand(QStringLiteral("Excel e Aktar"), QKeySequence(Qt::CTRL | Qt::Key_E)).menu(printing).guard(Action::Special2).run([this] {
        lineGrid()->exportToSpreadsheet();
    });
    // The report templates chosen by the user, over the waybill's lines or its header.
    for (const auto& [caption, key, lines] :
         {std::tuple{QStringLiteral("Raporlama"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W), true},
          std::tuple{QStringLiteral("Rapor"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), true},
          std::tuple{QStringLiteral("İrsaliye Raporları"), QKeySequence(), false},
          std::tuple{QStringLiteral("İrsaliye Hareket Raporları"), QKeySequence(Qt::CTRL | Qt::Key_R), true}})
        addCommand(caption, key).menu(printing).guard(Action::Report).run([this, lines] { chooseReport(lines); });

    addRowButton(QStringLiteral("İrsaliye Yazdır"), QStringLiteral("printButton"), [print] { print(WaybillPrintCommand::Default); });
}

void Tfrm_irsaliye::buildLinePopup()
{
    QMenu* popup = linePopup();
    m_items->addPricesMenu(popup);
    popup->addSeparator();
    m_items->addDueDateCommand(popup, m_today);
    popup->addSeparator();
    // Captions with no registered action give a null pointer and are left out, so the popup holds
    // only commands that exist.
    for (const QString& caption : {QStringLiteral("Malzeme Adı Arama"), QStringLiteral("Malzeme Kodu Arama"), QStringLiteral("Malzeme Arama"),
                                   QStringLiteral("Stok Hareketleri"), QStringLiteral("Kdv Düş"), QStringLiteral("Stok Resmini Göster"),
                                   QStringLiteral("Stok Acıklama-Notları"), QStringLiteral("Acıklama-Notlar")})
        if (QAction* a = action(caption))
            popup->addAction(a);
}

void Tfrm_irsaliye::applyParameters()
{
    const DocumentSettings& p = m_settings;
    ui::LineGrid* grid = lineGrid();
    // The price format applies to the three money columns only when one is set; otherwise the grid
    // keeps its own format.
    if (!p.priceFormat.isEmpty())
        for (const QString& c : {QStringLiteral("TUTAR"), QStringLiteral("BIRIMFIYATI"), QStringLiteral("ALISBIRIMFIYATI")})
            grid->setColumnFormat(c, p.priceFormat);
    for (const QString& c : p.hiddenLineColumns)
        grid->setColumnVisible(c, false);
    if (!p.specialFieldCaption.isEmpty())
        grid->setColumnCaption(QStringLiteral("OZELALAN"), p.specialFieldCaption);
    // A waybill's goods move without a warehouse.
    grid->setColumnVisible(QStringLiteral("DEPOKODU"), false);
    if (p.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// A fresh WaybillSave is built on every call. It uses m_today, which is fixed when the screen
// opens, so a screen left open past midnight keeps that date.
WaybillSave Tfrm_irsaliye::saveRules() const { return WaybillSave(db(), context(), m_settings, flags(), messages(), m_today); }

// ---------------------------------------------------------------- the document kind's hooks

ListQuery Tfrm_irsaliye::documentList() const
{
    const auto [sql, params] = waybillListQuery(context().companyCode, m_busy, ownKeys());
    return {sql, params, QStringLiteral("KAYITNO")};
}

RowValues Tfrm_irsaliye::startDocument(db::UnitOfWork& uow, qint64 key)
{
    // A new waybill's price level comes from the type in the header just created, and the manual
    // due date box is reset to the setting's default.
    const RowValues header = startNewWaybill(uow, context(), m_settings, m_today, key);
    m_priceLevel = priceLevelForWaybill(header.text(QStringLiteral("IRSALIYETURU")));
    m_manualDueDate->setChecked(m_settings.manualDueDate);
    return header;
}

void Tfrm_irsaliye::documentStarted()
{
    m_priceLevel = priceLevelForWaybill(headerForm()->text(QStringLiteral("IRSALIYETURU")));
    showStatus({});
    headerForm()->editor(QStringLiteral("IRSALIYEO"))->setFocus();
    // m_starting tells lookUpAccount, through applyAccountColumns, that this pick is the first one
    // for a freshly started waybill; it is cleared once the look-up returns or is cancelled.
    m_starting = true;
    lookUpAccount();
    m_starting = false;
}

void Tfrm_irsaliye::readShown(db::UnitOfWork& uow, const RowValues& header)
{
    // Loads the terms of the shown waybill's account, so that later lines and pricing use its
    // discount and VAT rate.
    m_account = AccountTerms::forAccount(uow, context().companyCode, header.text(QStringLiteral("CARIKOD")), m_settings);
}

void Tfrm_irsaliye::checkNew()
{
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
}

void Tfrm_irsaliye::checkChange(db::UnitOfWork& uow)
{
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    // beginChange reports whether an invoice was already made from this waybill; changeStarted
    // reads the flag right after.
    m_invoiceExists = saveRules().beginChange(uow, currentKey()).invoiceExists;
}

void Tfrm_irsaliye::changeStarted()
{
    // The invoice made from the waybill is written again from the changed waybill at save.
    if (m_invoiceExists) {
        messages().inform(waybilltexts::kInvoiceRemovedNotice);
        // Setting FATURAOLUSTUR to "E" makes the save write the invoice again from the changed
        // waybill.
        setHeaderValue(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("E"));
    }
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { accountChanged(uow); });
    headerForm()->editor(QStringLiteral("IRSALIYETURU"))->setFocus();
}

bool Tfrm_irsaliye::askSave(const ui::DocumentSave& save)
{
    // The save state is rebuilt on every save. The balance comes from the last accountChanged
    // call, and the lines from the save's draft.
    m_saveState = WaybillSaveState{};
    m_saveState.editing = isEditing();
    m_saveState.finishingChange = save.finishingChange;
    m_saveState.manualDueDate = m_manualDueDate->isChecked();
    m_saveState.balance = m_balance;
    m_saveState.lines = save.draftLines;
    // m_answers is cleared first, so a throw from ask leaves no stale answers; an empty result
    // makes askSave return false.
    m_answers.reset();
    try {
        m_answers = saveRules().ask(headerValues(), m_saveState);
    } catch (const MissingField& missing) {
        // A missing field moves focus to its editor in whichever form holds the column; the
        // exception is then rethrown so the save still stops.
        if (ui::RecordForm* form = formOf(missing.column()))
            form->editor(missing.column())->setFocus();
        throw;
    }
    return m_answers.has_value();
}

void Tfrm_irsaliye::writeSave(db::UnitOfWork& uow, const ui::DocumentSave& save)
{
    Q_UNUSED(save);
    // Posting works on a copy, so whatever post changes in it never alters the state askSave
    // built.
    WaybillSaveState attempt = m_saveState;
    // Dereferences m_answers, which holds a value only when askSave returned true.
    m_saved = saveRules().post(uow, headerValues(), attempt, *m_answers);
}

void Tfrm_irsaliye::documentSaved(const ui::DocumentSave& save)
{
    Q_UNUSED(save);
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { accountChanged(uow); });
}

void Tfrm_irsaliye::abandonDocument(db::UnitOfWork& uow, qint64 key) { saveRules().abandon(uow, key); }

void Tfrm_irsaliye::writeHeaderChanges(db::UnitOfWork& uow, const RowValues& changed)
{
    storeWaybillHeaderChanges(uow, context(), changed, m_today);
}

RowValues Tfrm_irsaliye::newLineValues()
{
    // Checks the type's line limit against the current line count before any values are built;
    // this may throw and stop the new line.
    checkLineLimit(m_settings, headerForm()->text(QStringLiteral("IRSALIYETURU")), int(documentLines().size()), waybillTables());
    return documents::newLineValues(headerValues(), m_account, m_settings, context(), m_today, waybillTables());
}

ui::StoredDocumentLine Tfrm_irsaliye::storeLine(db::UnitOfWork& uow, const ui::DocumentLine& request)
{
    // Draft lines and stored lines go through different writers, but both use the waybill tables
    // and give back the line, the new header totals and the warnings.
    const StoredLine s = request.draft
        ? draftLine(uow, context(), request.header, request.line, m_settings, m_today, false, request.others, waybillTables())
        : documents::storeLine(uow, context(), request.header, request.line, m_settings, QString(), m_today, false, request.others,
                               waybillTables());
    return {s.line, s.totals.header, s.warnings};
}

void Tfrm_irsaliye::computeTotals(RowValues& header, const std::vector<RowValues>& lines) const { computeHeader(header, lines); }

RowValues Tfrm_irsaliye::removeLines(db::UnitOfWork& uow, const QList<qint64>& lineKeys)
{
    // Only the recomputed header of the deletion result is returned to the screen.
    return documents::deleteLines(uow, context().companyCode, currentKey(), lineKeys, waybillTables()).header;
}

void Tfrm_irsaliye::codeTyped(int row, const QString& code) { m_items->codeTyped(row, code); }

void Tfrm_irsaliye::searchItem() { m_items->search(true); }

void Tfrm_irsaliye::lineStarted(int row)
{
    Q_UNUSED(row);
    // With the setting on, every new line opens the name search at once.
    if (m_settings.nameSearchOnNewLine)
        m_items->search(true);
}

void Tfrm_irsaliye::headerEdited(const QString& column)
{
    // A type change only moves the price level; no other header edit does that.
    if (column == QLatin1String("IRSALIYETURU")) {
        m_priceLevel = priceLevelForWaybill(headerForm()->text(QStringLiteral("IRSALIYETURU")));
        return;
    }
    // Only the user setting FATURAOLUSTUR to "E" is checked; any other value or column is ignored.
    if (column != QLatin1String("FATURAOLUSTUR") || headerForm()->text(QStringLiteral("FATURAOLUSTUR")) != QLatin1String("E"))
        return;
    // The user's own "E": the invoice's number and date must be there, else it goes back to "H"
    // (stored with a new waybill's header) and the refusal is shown.
    runGuarded([this] {
        try {
            checkInvoiceChoice(headerValues());
        } catch (const Refusal&) {
            setHeaderValue(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("H"));
            // A saved waybill's header is not stored here; for a new one the "H" is written at
            // once.
            if (isNewDocument())
                runCommand([&](db::UnitOfWork& uow) { storeHeaderIfChanged(uow); });
            throw;
        }
    });
}

// A viewer screen, a screen started for a new waybill, and one opened on a key never offer
// documents left behind.
bool Tfrm_irsaliye::offersLeftBehind() const { return !m_viewer && !m_startNew && !m_opensOnKey; }

// ---------------------------------------------------------------- the account

void Tfrm_irsaliye::accountChanged(db::UnitOfWork& uow)
{
    const RowValues h = headerValues();
    // The balance is taken in the waybill's currency (DOVIZPARABIRIMI) for its account (CARIKOD).
    m_balance = invoiceAccountBalance(uow, context().companyCode, h.text(QStringLiteral("CARIKOD")),
                                      h.text(QStringLiteral("DOVIZPARABIRIMI")));
    showStatus(m_balance.panels());
}

void Tfrm_irsaliye::lookUpAccount()
{
    // Picking an account needs an editable waybill that already has a key.
    if (!isEditing() || currentKey() <= 0)
        return;
    accounts::PickAccount search{QStringLiteral("İrsaliye İçin Müşteri-Firma Seciniz"), {}};
    // Only a new waybill narrows the pick by the settings' account filter.
    if (isNewDocument())
        search.preset.specialCode3 = m_settings.accountSearchFilter;
    const std::optional<accounts::AccountChoice> choice = ui::pick(session(), this, search);
    if (!choice)
        return;
    runCommand([&](db::UnitOfWork& uow) {
        m_account = AccountTerms::fromCard(choice->card, m_settings);
        RowValues h = headerValues();
        // The account's own columns only: the waybill keeps its type; a new one is due after the
        // account's days.
        applyAccountColumns(h, m_account, m_starting && isNewDocument(), m_settings);
        // Only a new waybill gets a due date: today plus the account's due days. For example, 30
        // days from the 1st of a month gives the 31st, at the start of that day.
        if (isNewDocument())
            h.set(QStringLiteral("VADETARIHI"), m_today.addDays(m_account.dueDays).startOfDay());
        // Only columns whose form value differs are set, and only columns that belong to one of
        // the screen's forms.
        for (const auto& [column, value] : h.items())
            if (ui::RecordForm* form = formOf(column); form && form->value(column) != value)
                setHeaderValue(column, value);
        // The header is stored and the balance refreshed in the same unit of work.
        storeHeaderIfChanged(uow);
        accountChanged(uow);
    });
    headerForm()->editor(QStringLiteral("IRSALIYETURU"))->setFocus();
}

// ---------------------------------------------------------------- commands

void Tfrm_irsaliye::cancelWaybill()
{
    // Opened from a row the waybill wrote: look only.
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    if (currentKey() <= 0)
        return;
    // A waybill that has never been saved is dropped by ending the edit, without asking.
    if (isNewDocument()) {
        cancelEditing();
        return;
    }
    WaybillSave save = saveRules();
    if (!save.confirmCancel())
        return;
    // The cancel runs as a retryable command; unless it finishes, the screen neither reloads nor
    // refreshes the balance.
    if (runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) { save.cancel(uow, currentKey()); }) != CommandResult::Done)
        return;
    showDocument(currentKey());
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { accountChanged(uow); });
}

void Tfrm_irsaliye::invoiceWaybill()
{
    // Opened from a row the waybill wrote: look only.
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    // Invoicing works only on a locked, saved waybill.
    if (currentKey() <= 0 || isEditing())
        return;
    WaybillSave save = saveRules();
    if (!save.confirmInvoicing())
        return;
    // Same path as cancelling: a retryable command, then reload and balance refresh, but only when
    // the command is Done.
    if (runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) { save.invoice(uow, currentKey()); }) != CommandResult::Done)
        return;
    showDocument(currentKey());
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { accountChanged(uow); });
}

void Tfrm_irsaliye::markPosted()
{
    // Opened from a row the waybill wrote: look only.
    if (m_viewer)
        throw Refusal(invoicetexts::kViewerNoChange);
    if (currentKey() <= 0)
        return;
    // Unlike cancelling and invoicing, this asks for no confirmation and does not refresh the
    // balance.
    if (runCommand([&](db::UnitOfWork& uow) { saveRules().markPosted(uow, currentKey()); }) == CommandResult::Done)
        showDocument(currentKey());
}

QString Tfrm_irsaliye::currentItem() const { return m_items->currentItem(); }

void Tfrm_irsaliye::chooseReport(bool lines)
{
    if (currentKey() <= 0)
        return;
    // The parameters follow the order of the placeholders: the waybill key first, then the company
    // code.
    chooseDocumentReport(this, session(),
                         lines ? QStringLiteral("select * from IRSALIYEHAREKETI where IRSALIYEKAYITNO = ? and SIRKETKODU = ? order by KAYITNO")
                               : QStringLiteral("select * from IRSALIYE where KAYITNO = ? and SIRKETKODU = ?"),
                         {currentKey(), context().companyCode});
}

LinePricing Tfrm_irsaliye::pricing(bool withAccountDiscount) const
{
    LinePricing p;
    p.priceLevel = m_priceLevel;
    // The account discount applies only when the caller asks for it; otherwise it is 0.
    p.accountDiscount = withAccountDiscount ? m_account.discount : 0;
    p.accountVat = m_settings.lineVatFromAccount;
    p.accountVatRate = m_account.vatRate;
    return p;
}

void Tfrm_irsaliye::showEvent(QShowEvent* event)
{
    DocumentScreen::showEvent(event);
    // Only a screen opened for a new waybill reacts. The flag is cleared first, so a second show
    // does not start another one.
    if (!m_startNew)
        return;
    m_startNew = false;
    // Opened for a new waybill: it starts as soon as the screen is up.
    QTimer::singleShot(0, this, [this] { runGuarded([this] { startNewDocument(); }); });
}

} // namespace prg::documents
