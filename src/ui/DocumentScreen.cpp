/*
 * Builds and drives a document-entry screen. The header is split over four RecordForms, the lines
 * sit in a LineGrid, and there are warning labels, a barcode panel, a "Detaylar" tab, a read-only
 * full-list page and a six-panel status bar. showDocument reads a header and its lines by key and
 * company code, then locks the screen unless the document is new and was started here. The
 * lifecycle commands run through startNewDocument, saveDocument, changeDocument, cancelEditing and
 * deleteDocument, and a NewDocumentEntry in m_entry holds a new document until it is saved or
 * abandoned. For a new document each stored line and header change is written at once, while
 * during a change (m_draft) lines are only checked and the save writes them. m_loading marks value
 * sets made by the program, so they never reach headerEdited.
 */
#include "ui/DocumentScreen.h"

#include "foundation/Command.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "ui/ScreenLock.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace prg::ui {

namespace {

// Column through which the lines, the full list and the header carry a record's key; setQuery and
// locateValue are given it as the key column, and headerValues sets it from m_key.
const QString kKey = QStringLiteral("KAYITNO");

} // namespace

// ---------------------------------------------------------------- building

DocumentScreen::DocumentScreen(Session& session, ScreenInfo info, DocumentKind kind, QWidget* parent)
    : ModuleScreen(session, std::move(info), parent)
    , m_kind(std::move(kind))
{
    // The widgets must exist before the commands are added and before any state change can reach
    // setLocked.
    build();
    addLifecycleCommands();
    // The lock follows the editing state: when editing starts, setLocked(false) opens the grid and
    // disables navigation, and the reverse happens when it stops.
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) { setLocked(!editing); });
}

DocumentScreen::~DocumentScreen() = default;

void DocumentScreen::build()
{
    // All four forms edit the same header table with their own field lists and column counts. The
    // hidden form is never shown, but its values still merge into headerValues and its changes are
    // stored like the others.
    m_top = new RecordForm(m_kind.headerTable, m_kind.headerFields, &pickLists(), m_kind.headerColumns, this);
    m_totals = new RecordForm(m_kind.headerTable, m_kind.totalsFields, &pickLists(), m_kind.totalsColumns, this);
    m_details = new RecordForm(m_kind.headerTable, m_kind.detailsFields, &pickLists(), m_kind.detailsColumns, this);
    m_hidden = new RecordForm(m_kind.headerTable, m_kind.hiddenFields, &pickLists(), 2, this);
    m_hidden->hide();
    // Every loop over the forms, and formOf's first-match search, follows this order.
    m_forms = {m_top, m_totals, m_details, m_hidden};
    for (RecordForm* form : m_forms) {
        // Edits made while loading, or while the screen is locked, are dropped, so headerEdited
        // sees only the user's own edits in edit mode.
        connect(form, &RecordForm::edited, this, [this](const QString& column) {
            if (!m_loading && isEditing())
                headerEdited(column);
        });
        // Only editors of columns listed in recomputeOn are watched; eventFilter recomputes the
        // totals when one of them loses focus.
        for (const Field& f : form->fields())
            if (m_kind.recomputeOn.contains(f.column))
                if (QWidget* e = form->editor(f.column))
                    e->installEventFilter(this);
    }

    // The navigation row: first, previous, next, last, the full list; the kind's buttons after.
    m_row = new QHBoxLayout();
    // At first the stretch is the row's only item. addRowButton inserts each button just before
    // it, so the buttons keep their order and the stretch stays last.
    m_row->addStretch(1);
    const QStringList names{QStringLiteral("firstDocument"), QStringLiteral("previousDocument"), QStringLiteral("nextDocument"),
                            QStringLiteral("lastDocument")};
    const QStringList arrows{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const DocumentMove moves[] = {DocumentMove::First, DocumentMove::Previous, DocumentMove::Next, DocumentMove::Last};
    // The three arrays are aligned by index. navigationTips.value(i) gives an empty tooltip when
    // the kind supplies fewer than four tips.
    for (int i = 0; i < 4; ++i)
        addRowButton(arrows[i], names[i], [this, move = moves[i]] { moveTo(move); })->setToolTip(m_kind.texts.navigationTips.value(i));
    addRowButton(m_kind.texts.fullList, QStringLiteral("fullListButton"), [this] { toggleFullList(); });
    // Index 0 puts the navigation row above everything body() already holds.
    body()->insertLayout(0, m_row);

    // The pages come first, so the status bar added afterwards sits below them.
    buildPages();
    buildStatusBar();
}

void DocumentScreen::buildPages()
{
    // Index 0 is the entry page and index 1 is the full list; showsFullList and toggleFullList
    // rely on these two indices.
    m_pages = new QStackedWidget(this);
    body()->addWidget(m_pages, 1);

    // Page 0: the document, with "Detaylar" beside it.
    auto* entry = new QWidget(m_pages);
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(entry);
    m_tabs->setObjectName(QStringLiteral("documentTabs"));
    entryLayout->addWidget(m_tabs, 1);

    auto* page = new QWidget(m_tabs);
    auto* pageLayout = new QVBoxLayout(page);
    auto* upper = new QHBoxLayout();
    upper->addWidget(m_top, 1);

    // The warnings box; a double click on "Gizle" hides it for as long as the screen stays open.
    m_warnings = new QFrame(page);
    m_warnings->setObjectName(QStringLiteral("warningsBox"));
    m_warnings->setFrameShape(QFrame::StyledPanel);
    auto* warningsLayout = new QVBoxLayout(m_warnings);
    for (const QString& text : m_kind.warningTexts) {
        auto* label = new QLabel(text, m_warnings);
        label->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
        // Each label starts hidden; showWarnings picks the visible ones by their position in
        // warningTexts.
        label->hide();
        warningsLayout->addWidget(label);
        m_warningLabels.push_back(label);
    }
    // eventFilter recognises this label by its object name, so the name and the comparison there
    // must stay equal.
    auto* hide = new QLabel(QStringLiteral("Gizle"), m_warnings);
    hide->setObjectName(QStringLiteral("hideWarnings"));
    hide->setToolTip(QStringLiteral("Çift tıklayınca uyarılar bu ekran kapanana kadar gizlenir"));
    hide->installEventFilter(this);
    warningsLayout->addWidget(hide);
    warningsLayout->addStretch(1);
    // A kind with no warning texts never shows the box.
    m_warnings->setVisible(!m_kind.warningTexts.isEmpty());
    upper->addWidget(m_warnings);
    pageLayout->addLayout(upper);

    // The scanner's panel (barcode mode).
    m_barcodePanel = new QFrame(page);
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
    // editingFinished fires on Return or on focus loss. The text is cleared before handling, so
    // the field is empty for the next scan even when barcodeScanned refuses. A scan is handled
    // only in edit mode with a document loaded.
    connect(m_barcode, &QLineEdit::editingFinished, this, [this] {
        const QString code = m_barcode->text().trimmed();
        m_barcode->clear();
        if (!code.isEmpty() && isEditing() && m_key > 0)
            runGuarded([&] { barcodeScanned(code); });
    });
    m_barcodePanel->hide();
    pageLayout->addWidget(m_barcodePanel);

    auto* linesBox = new QGroupBox(m_kind.texts.linesBox, page);
    auto* linesLayout = new QVBoxLayout(linesBox);
    m_lines = new LineGrid(linesBox);
    m_lines->setObjectName(QStringLiteral("lines"));
    m_lines->setColumns(m_kind.lineColumns);
    // The column names are copied into the lambda when the screen is built. A price cell whose
    // roundMoney value is 0 turns red, and so does a quantity cell with no quantity.
    m_lines->setCellColour([price = m_kind.priceColumn, quantity = m_kind.quantityColumn](const RowValues& line, const QString& column)
                               -> std::optional<QColor> {
        const QVariant q = line.value(quantity);
        // A null value or a string of spaces counts as missing; a numeric 0 is a quantity and is
        // not coloured.
        const bool noQuantity = q.isNull() || (q.typeId() == QMetaType::QString && q.toString().trimmed().isEmpty());
        if ((column == price && roundMoney(line.number(price)) == 0) || (column == quantity && noQuantity))
            return QColor(0xff, 0x80, 0x80);
        return std::nullopt;
    });
    // The grid calls back here to store a row and to create a new one. A false result from
    // storeLineAt tells the grid the line was not kept.
    m_lines->storeLine = [this](int row) { return storeLineAt(row); };
    m_lines->newLine = [this] { return newLine(); };
    connect(m_lines, &LineGrid::cellEdited, this, &DocumentScreen::cellEdited);
    connect(m_lines, &LineGrid::cellEntered, this, &DocumentScreen::cellEntered);
    // Activating a line opens the item search, but only while editing a loaded document.
    connect(m_lines, &LineGrid::lineActivated, this, [this] {
        if (isEditing() && m_key > 0)
            runGuarded([this] { searchItem(); });
    });
    linesLayout->addWidget(m_lines);
    pageLayout->addWidget(linesBox, 1);

    // The lines' pop-up menu.
    m_linePopup = new QMenu(this);
    // Each menu action runs through runGuarded, as the row buttons do, so a Refusal thrown inside
    // ends at that call.
    const auto popup = [this](const QString& caption, const std::function<void()>& run) {
        connect(m_linePopup->addAction(caption), &QAction::triggered, this, [this, run] { runGuarded(run); });
    };
    popup(QStringLiteral("Kaydet"), [this] {
        if (isEditing())
            storeCurrentLine();
    });
    popup(QStringLiteral("Yeni"), [this] {
        if (isEditing())
            m_lines->appendNewLine();
    });
    // "Sil" takes only the current row; "Secileneri Sil" takes every selected row. Both ask before
    // deleting.
    popup(QStringLiteral("Sil"), [this] { deleteSelectedLines(true); });
    popup(QStringLiteral("Secileneri Sil"), [this] { deleteSelectedLines(false); });
    popup(QStringLiteral("İptal"), [this] {
        if (isEditing() && m_lines->currentRow() >= 0)
            m_lines->revertLine(m_lines->currentRow());
    });
    m_lines->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is in viewport coordinates, which is why the viewport maps it to the
    // screen.
    connect(m_lines->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_linePopup->popup(m_lines->view()->viewport()->mapToGlobal(p)); });

    m_lineCount = new QLabel(page);
    m_lineCount->setObjectName(QStringLiteral("lineCount"));
    pageLayout->addWidget(m_lineCount);
    pageLayout->addWidget(m_totals);
    m_tabs->addTab(page, m_kind.texts.documentTab);

    // "Detaylar": the currency totals, the count of documents, the details form.
    auto* details = new QWidget(m_tabs);
    m_detailsLayout = new QVBoxLayout(details);
    m_currencyTotals = new DataGrid(db(), details);
    m_currencyTotals->setObjectName(QStringLiteral("currencyTotals"));
    m_currencyTotals->setColumns(m_kind.currencyTotalsColumns);
    m_currencyTotals->setFooterVisible(false);
    m_detailsLayout->addWidget(m_currencyTotals, 1);
    m_documentCount = new QLabel(details);
    m_documentCount->setObjectName(QStringLiteral("documentCount"));
    m_detailsLayout->addWidget(m_documentCount);
    m_detailsLayout->addWidget(m_details);
    m_detailsLabels = new QHBoxLayout();
    m_detailsLabels->addStretch(1);
    m_detailsLayout->addLayout(m_detailsLabels);
    m_tabs->addTab(details, QStringLiteral("Detaylar"));
    // The count is recomputed only when the "Detaylar" tab (index 1) is opened and an earlier
    // refresh was skipped.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && m_countStale)
            refreshDocumentCount();
    });
    m_pages->addWidget(entry);

    // Page 1: the full list, read-only; a double click returns to that document.
    m_fullList = new DataGrid(db(), m_pages);
    m_fullList->setObjectName(QStringLiteral("fullList"));
    m_fullList->setColumns(m_kind.fullListColumns);
    markViewControl(m_fullList);
    // The key is read from the activated row through kKey. The page switches back first, because
    // showDocument never changes pages.
    connect(m_fullList, &DataGrid::rowActivated, this, [this](int row) {
        const qint64 key = m_fullList->model()->row(row).integer(kKey);
        m_pages->setCurrentIndex(0);
        showDocument(key);
    });
    m_pages->addWidget(m_fullList);
}

void DocumentScreen::buildStatusBar()
{
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusBar"));
    status->setSizeGripEnabled(false);
    // Six panels, of which only the last stretches; showStatus fills exactly these six.
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        panel->setMinimumWidth(150);
        status->addWidget(panel, i == 5 ? 1 : 0);
        m_status.push_back(panel);
    }
    body()->addWidget(status);
}

void DocumentScreen::addLifecycleCommands()
{
    const DocumentCommands& c = m_kind.commands;
    // Each command is created under the kind's menu and also gets a button when the entry asks for
    // one.
    const auto add = [&](const RecordCommand& entry) -> ScreenCommand& {
        ScreenCommand& command = addCommand(entry.caption, entry.key).menu(c.menu);
        if (entry.button)
            command.button(entry.buttonText);
        return command;
    };
    // The rights are checked by the lifecycle itself, so that every way into a command checks
    // the same.
    add(c.save).run([this] { saveDocument(); });
    // Only create and remove are marked WhileLocked; the other commands keep addCommand's default
    // state.
    add(c.create).when(CommandState::WhileLocked).run([this] { startNewDocument(); });
    add(c.cancel).run([this] { cancelEditing(); });
    add(c.change).run([this] { changeDocument(); });
    add(c.remove).when(CommandState::WhileLocked).run([this] { deleteDocument(); });
    add(c.close).run([this] { close(); });
}

QPushButton* DocumentScreen::addRowButton(const QString& caption, const QString& name, const std::function<void()>& run)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Clicking a navigation button leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, run] { runGuarded(run); });
    m_row->insertWidget(m_row->count() - 1, b); // before the row's closing stretch
    return b;
}

QLabel* DocumentScreen::addDetailsLabel(const QString& name)
{
    // The label belongs to the details page and goes before the closing stretch, so labels line up
    // from the left in the order they are added.
    auto* label = new QLabel(m_details->parentWidget());
    label->setObjectName(name);
    m_detailsLabels->insertWidget(m_detailsLabels->count() - 1, label);
    return label;
}

QCheckBox* DocumentScreen::addDetailsCheck(const QString& caption, const QString& name)
{
    auto* box = new QCheckBox(caption, m_details->parentWidget());
    box->setObjectName(name);
    // Check boxes go to the end of the details layout, below everything added before them.
    m_detailsLayout->addWidget(box);
    return box;
}

// ---------------------------------------------------------------- what is shown

bool DocumentScreen::isNewDocument() const { return m_key > 0 && m_state == m_kind.newState; }

// Starts from m_header, the last loaded or stored header, so columns that no form shows keep their
// stored values. Each form's current values are merged over it, and the key is added when a
// document is loaded.
RowValues DocumentScreen::headerValues() const
{
    RowValues h = m_header;
    for (RecordForm* form : m_forms)
        h.merge(form->values());
    if (m_key > 0)
        h.set(kKey, m_key);
    return h;
}

// Returns nullptr when no form has an editor for the column; setHeaderValue then keeps the value
// in m_header only.
RecordForm* DocumentScreen::formOf(const QString& column) const
{
    for (RecordForm* form : m_forms)
        if (form->editor(column))
            return form;
    return nullptr;
}

void DocumentScreen::setHeaderValue(const QString& column, const QVariant& value)
{
    // The rollback restores m_loading even if setValue throws, and while it is set the form's
    // edited signal does not reach headerEdited.
    const QScopedValueRollback<bool> programSets(m_loading, true);
    if (RecordForm* form = formOf(column))
        form->setValue(column, value);
    else
        m_header.set(column, value);
}

// Only stored lines count, so the totals and a change's saved lines never include the grid's
// unstored new line.
std::vector<RowValues> DocumentScreen::documentLines() const
{
    std::vector<RowValues> out;
    for (int i = 0; i < m_lines->lineCount(); ++i)
        if (!m_lines->isNew(i))
            out.push_back(m_lines->line(i));
    return out;
}

bool DocumentScreen::showsFullList() const { return m_pages->currentIndex() == 1; }

QStringList DocumentScreen::statusTexts() const
{
    QStringList texts;
    for (const QLabel* l : m_status)
        texts << l->text();
    return texts;
}

void DocumentScreen::showStatus(const QStringList& panels)
{
    // Missing entries come out as empty text, so a shorter list clears the remaining panels.
    for (int i = 0; i < 6; ++i)
        m_status[static_cast<size_t>(i)]->setText(panels.value(i));
}

// Label i shows only if the user has not hidden the warnings, i is within shown, and shown[i] is
// true. For example, {true} with three labels shows only the first.
void DocumentScreen::showWarnings(const std::vector<bool>& shown)
{
    for (size_t i = 0; i < m_warningLabels.size(); ++i)
        m_warningLabels[i]->setVisible(!m_warningsHidden && i < shown.size() && shown[i]);
}

void DocumentScreen::hideWarnings()
{
    // Nothing here clears this flag, so once it is set every later showWarnings call keeps all
    // labels hidden.
    m_warningsHidden = true;
    m_warnings->hide();
}

void DocumentScreen::showBarcodePanel()
{
    m_barcode->clear();
    m_barcodePanel->show();
    m_barcode->setFocus();
}

// ---------------------------------------------------------------- showing a document

void DocumentScreen::showDocument(qint64 key)
{
    // The header and its lines are read in one read command. When no header exists for this
    // company, the screen falls back to showNothing and m_key is left unchanged by this call.
    std::optional<RowValues> header;
    std::vector<RowValues> lines;
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) {
        // Table and column names come from the kind's declaration, never from a user.
        const std::optional<db::Row> row = uow.first(
            QStringLiteral("select * from %1 where KAYITNO = ? and SIRKETKODU = ?").arg(m_kind.headerTable), {key, context().companyCode});
        if (!row)
            return;
        header = RowValues(*row);
        // Lines are read in key order, matching the order reloadLines uses.
        uow.forEach(QStringLiteral("select * from %1 where %2 = ? and SIRKETKODU = ? order by KAYITNO").arg(m_kind.lineTable, m_kind.lineLinkColumn),
                    {key, context().companyCode}, [&](const db::Row& r) { lines.emplace_back(r); });
        readShown(uow, *header);
    });
    if (!header) {
        showNothing();
        return;
    }
    // Showing a document always ends a change: changeDocument and cancelEditing depend on m_draft
    // being cleared here.
    m_key = key;
    m_draft = false;
    // This must come before the entry check and the lock decision, because isNewDocument reads the
    // m_state that loadHeader sets.
    loadHeader(*header);
    // A document of this screen's entry that is no longer new (saved another way): the entry ends.
    if (m_entry && m_entry->key() == key && !isNewDocument()) {
        // A finish that fails is handled by runGuarded, and the entry is still dropped afterwards.
        runGuarded([&] { m_entry->finish(); });
        m_entry.reset();
    }
    m_lines->setLines(std::move(lines));
    // The currency totals belong to this document, matched by its key, the kind's linkKind and the
    // company code.
    m_currencyTotals->setQuery(QStringLiteral("select * from TTUTARLARI where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
                               {key, m_kind.linkKind, context().companyCode}, kKey);
    refreshLineCount();
    // Only a new document this screen started is entered here; another user's is only shown.
    if (isNewDocument() && isOwn(key))
        unlockScreen();
    else
        lockScreen();
    // The hook runs after the lock state is settled, so it sees whether the screen is editing.
    documentShown(*header);
}

void DocumentScreen::showLastDocument()
{
    // m_key is zeroed first so the check below can tell whether moveTo found any document.
    m_key = 0;
    moveTo(DocumentMove::Last);
    if (m_key == 0)
        showNothing();
    refreshDocumentCount();
}

// Resets the key, state, change flag, header, forms, lines and totals, then locks the screen.
void DocumentScreen::showNothing()
{
    m_key = 0;
    m_state.clear();
    m_draft = false;
    m_header = RowValues();
    {
        // The scope closes before the lines are cleared, so only the form clears run with
        // m_loading set.
        const QScopedValueRollback<bool> loading(m_loading, true);
        for (RecordForm* form : m_forms)
            form->clear();
    }
    m_lines->setLines({});
    m_currencyTotals->clearRows();
    refreshLineCount();
    refreshDocumentCount();
    lockScreen();
}

void DocumentScreen::loadHeader(const RowValues& header)
{
    m_header = header;
    // isNewDocument compares this state with the kind's newState.
    m_state = header.text(m_kind.stateColumn);
    const QScopedValueRollback<bool> loading(m_loading, true);
    for (RecordForm* form : m_forms)
        form->load(header);
}

void DocumentScreen::moveTo(DocumentMove move)
{
    // Navigation is ignored while editing, so an unsaved document is never left this way.
    if (isEditing())
        return;
    // The kind's document list is wrapped as a subquery, and the first key in the wanted order is
    // taken. Example: with keys 10, 12 and 15 and m_key 12, Previous gives 10 and Next gives 15.
    const ListQuery q = documentList();
    QString sql;
    QVariantList params = q.params;
    switch (move) {
    case DocumentMove::First:
        sql = QStringLiteral("select first 1 q.KAYITNO from (%1) q order by q.KAYITNO");
        break;
    case DocumentMove::Last:
        sql = QStringLiteral("select first 1 q.KAYITNO from (%1) q order by q.KAYITNO desc");
        break;
    case DocumentMove::Previous:
        sql = QStringLiteral("select first 1 q.KAYITNO from (%1) q where q.KAYITNO < ? order by q.KAYITNO desc");
        // m_key is appended after the list's own parameters because its placeholder comes after
        // the inserted list SQL.
        params << m_key;
        break;
    case DocumentMove::Next:
        sql = QStringLiteral("select first 1 q.KAYITNO from (%1) q where q.KAYITNO > ? order by q.KAYITNO");
        params << m_key;
        break;
    }
    QVariant key;
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) { key = uow.scalar(sql.arg(q.sql), params); });
    // A null result means there is no document in that direction, and the screen stays as it is.
    if (!key.isNull())
        showDocument(key.toLongLong());
}

void DocumentScreen::toggleFullList()
{
    // Going back to the document is always allowed; opening the list is refused while editing.
    if (showsFullList()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (isEditing())
        return;
    const ListQuery q = documentList();
    // The list query is rebuilt on every opening, so it reflects documents saved since the last
    // one.
    m_fullList->setQuery(q.sql, q.params, kKey);
    m_pages->setCurrentIndex(1);
    if (m_key > 0)
        m_fullList->locateValue(kKey, m_key);
    m_fullList->view()->setFocus();
}

void DocumentScreen::relist()
{
    refreshDocumentCount();
    if (showsFullList()) {
        const ListQuery q = documentList();
        m_fullList->setQuery(q.sql, q.params, kKey);
    }
}

// The count is marked stale first. If the tab is not showing, the currentChanged handler counts
// later; otherwise the flag is cleared and the list is counted now.
void DocumentScreen::refreshDocumentCount()
{
    // Only while "Detaylar" shows it: counting years of documents is not free.
    m_countStale = true;
    if (m_tabs->currentIndex() != 1)
        return;
    m_countStale = false;
    qint64 count = 0;
    const ListQuery q = documentList();
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) {
        count = uow.scalar(QStringLiteral("select count(*) from (%1) q").arg(q.sql), q.params).toLongLong();
    });
    m_documentCount->setText(m_kind.texts.documentCount + QString::number(count));
}

// Sums the quantity of stored lines only. Example: stored quantities 2 and 1.5 plus an empty new
// line give 2 lines and a total of 3.5, formatted with the pattern.
void DocumentScreen::refreshLineCount()
{
    double quantity = 0;
    int lines = 0;
    for (int i = 0; i < m_lines->lineCount(); ++i) {
        if (m_lines->isNew(i))
            continue;
        quantity += m_lines->line(i).number(m_kind.quantityColumn);
        ++lines;
    }
    m_lineCount->setText(m_kind.texts.lineCount.arg(lines).arg(formatNumber(quantity, QStringLiteral("#,##0.##"))));
}

void DocumentScreen::setLocked(bool locked)
{
    m_lines->setReadOnly(locked);
    // The navigation and full-list buttons work only while the screen is locked, which is the
    // mirror of the grid's read-only state.
    for (const QString& name : {QStringLiteral("firstDocument"), QStringLiteral("previousDocument"), QStringLiteral("nextDocument"),
                                QStringLiteral("lastDocument"), QStringLiteral("fullListButton")})
        if (auto* b = findChild<QPushButton*>(name))
            b->setEnabled(locked);
    if (locked)
        m_barcodePanel->hide();
}

bool DocumentScreen::documentExists(qint64 key)
{
    // The flag starts true, so it is still true if the read command does not run its body.
    bool exists = true;
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) {
        exists = !uow.scalar(QStringLiteral("select KAYITNO from %1 where KAYITNO = ? and SIRKETKODU = ?").arg(m_kind.headerTable),
                             {key, context().companyCode})
                      .isNull();
    });
    return exists;
}

// ---------------------------------------------------------------- the header

void DocumentScreen::showTotals(const RowValues& header)
{
    // Only computed columns present in the given header are copied, into both m_header and the
    // form that shows them.
    for (const QString& column : m_kind.computedColumns) {
        if (!header.contains(column))
            continue;
        m_header.set(column, header.value(column));
        if (RecordForm* form = formOf(column)) {
            const bool wasDirty = form->dirtyColumns().contains(column);
            const QScopedValueRollback<bool> loading(m_loading, true);
            form->setValue(column, header.value(column));
            // Example: a form dirty on {NOTE} becomes {NOTE, TOTAL} after the set, so it stays
            // dirty. A form that was clean becomes {TOTAL} and is marked clean again.
            if (!wasDirty) {
                // Only this column counts as unchanged again; the user's own edits stay dirty.
                const QStringList dirty = form->dirtyColumns();
                if (dirty == QStringList{column})
                    form->markClean();
            }
        }
    }
    refreshLineCount();
}

// With no computed values, only the forms' changed values are written.
void DocumentScreen::storeHeaderIfChanged(db::UnitOfWork& uow) { storeHeader(uow, {}); }

void DocumentScreen::storeHeader(db::UnitOfWork& uow, const RowValues& computed)
{
    // Header changes are written only for a loaded new document outside a change. A change keeps
    // its header in the screen until the save.
    if (m_key <= 0 || m_draft || !isNewDocument())
        return;
    RowValues changed;
    for (RecordForm* form : m_forms)
        changed.merge(form->changedValues());
    for (const QString& column : m_kind.computedColumns)
        if (computed.contains(column))
            changed.set(column, computed.value(column));
    if (changed.isEmpty())
        return;
    changed.set(kKey, m_key);
    writeHeaderChanges(uow, changed);
    // Forms are marked clean only after the write, and m_header takes the written values so
    // headerValues stays in step.
    for (RecordForm* form : m_forms)
        form->markClean();
    m_header.merge(changed);
}

void DocumentScreen::recomputeTotals()
{
    if (!isEditing() || m_key <= 0)
        return;
    // The totals are computed from the header as shown and from the stored lines only.
    RowValues header = headerValues();
    computeTotals(header, documentLines());
    showTotals(header);
    if (m_draft || !isNewDocument())
        return;
    // A new document keeps its header as the screen shows it.
    runCommand([&](db::UnitOfWork& uow) { storeHeader(uow, header); });
}

void DocumentScreen::headerFieldLeft(const QString& column)
{
    if (!isEditing() || m_loading)
        return;
    Q_UNUSED(column);
    recomputeTotals();
}

// ---------------------------------------------------------------- lines

std::optional<RowValues> DocumentScreen::newLine()
{
    // Returns nullopt when the screen is locked, no document is loaded, or the NewRecord right is
    // refused.
    if (!isEditing() || m_key <= 0)
        return std::nullopt;
    std::optional<RowValues> values;
    runGuarded([&] {
        flags().require(Action::NewRecord);
        values = newLineValues();
    });
    if (values)
        QTimer::singleShot(0, this, [this] { afterNewLine(); });
    return values;
}

void DocumentScreen::afterNewLine()
{
    // Only for a line still waiting for its item.
    const int row = m_lines->currentRow();
    // It stops unless the current row is a new line whose code is still blank, in edit mode.
    if (!isEditing() || row < 0 || !m_lines->isNew(row) || !m_lines->line(row).text(m_kind.codeColumn).trimmed().isEmpty())
        return;
    m_barcodePanel->hide();
    runGuarded([&] { lineStarted(row); });
}

bool DocumentScreen::storeCurrentLine() { return m_lines->storeCurrentLine(); }

bool DocumentScreen::storeLineAt(int row)
{
    // An out-of-range row counts as stored, since there is nothing to keep.
    if (row < 0 || row >= m_lines->lineCount())
        return true;
    // When locked or without a document, the edit is undone rather than refused.
    if (!isEditing() || m_key <= 0) {
        m_lines->revertLine(row);
        return true;
    }
    DocumentLine request;
    request.line = m_lines->line(row);
    request.draft = m_draft;
    for (int i = 0; i < m_lines->lineCount(); ++i)
        if (i != row && !m_lines->isNew(i))
            request.others.push_back(m_lines->line(i));
    StoredDocumentLine stored;
    // Pending header changes are written first, in the same unit of work, so the header handed to
    // storeLine is the one just stored.
    const auto body = [&](db::UnitOfWork& uow) {
        storeHeaderIfChanged(uow);
        request.header = headerValues();
        stored = storeLine(uow, request);
    };
    // A change holds its lines: the checks read, nothing is written.
    const CommandResult r = m_draft ? runReadCommand(db(), messages(), body) : runCommand(body);
    // On failure the grid keeps the line as edited and nothing on the screen changes.
    if (r != CommandResult::Done)
        return false;
    // The grid takes the line as storeLine returned it, and the totals follow the header it
    // returned.
    m_lines->markStored(row, stored.line);
    showTotals(stored.header);
    for (const QString& w : stored.warnings)
        messages().warn(w);
    return true;
}

void DocumentScreen::addLine(const RowValues& values)
{
    if (!isEditing() || m_key <= 0)
        throw Refusal(m_kind.texts.lockedText);
    // The current line must be stored first; a failure there ends the call without a further
    // message.
    if (!storeCurrentLine())
        throw Refusal::silent();
    flags().require(Action::NewRecord);
    RowValues line = newLineValues();
    // The caller's values are merged into the kind's new-line values before the line is appended.
    line.merge(values);
    const int row = m_lines->appendLine(line);
    m_lines->commitEditor();
    // A line that cannot be stored is taken out again, so the grid never keeps an unstored added
    // line.
    if (!storeLineAt(row)) {
        m_lines->revertLine(row);
        throw Refusal::silent();
    }
    m_lines->moveTo(row, m_kind.codeColumn, false);
}

void DocumentScreen::addStrip(QWidget* strip, bool belowLines)
{
    // The page holds: the header with the warnings, the barcode panel, the lines, the line
    // count, the totals; strips of the kind go after the barcode panel or at the end.
    auto* page = static_cast<QVBoxLayout*>(m_barcodePanel->parentWidget()->layout());
    strip->setParent(m_barcodePanel->parentWidget());
    if (belowLines)
        page->addWidget(strip);
    else
        page->insertWidget(page->indexOf(m_barcodePanel) + 1, strip);
}

bool DocumentScreen::ensureLineForPick()
{
    if (!isEditing() || m_key <= 0)
        return false;
    const int row = m_lines->currentRow();
    // The current row is reused when it is new or modified; otherwise a new line is appended, and
    // the result of that append is returned.
    if (row >= 0 && (m_lines->isNew(row) || m_lines->isModified(row)))
        return true;
    return m_lines->appendNewLine();
}

void DocumentScreen::closeCellEditor()
{
    // A code half typed when a search is asked for is the search's to replace, not a code to
    // look up.
    const QScopedValueRollback<bool> skip(m_skipLookup, true);
    // While the flag is set, cellEdited ignores the commit, so no code lookup starts.
    m_lines->commitEditor();
}

void DocumentScreen::reloadLines(db::UnitOfWork& uow)
{
    std::vector<RowValues> lines;
    // Same query and order as showDocument; the cursor goes to the last line's code column.
    uow.forEach(QStringLiteral("select * from %1 where %2 = ? and SIRKETKODU = ? order by KAYITNO").arg(m_kind.lineTable, m_kind.lineLinkColumn),
                {m_key, context().companyCode}, [&](const db::Row& r) { lines.emplace_back(r); });
    m_lines->setLines(std::move(lines));
    if (m_lines->lineCount() > 0)
        m_lines->moveTo(m_lines->lineCount() - 1, m_kind.codeColumn, false);
    refreshLineCount();
}

void DocumentScreen::setDraftLines(std::vector<RowValues> lines)
{
    m_lines->setLines(std::move(lines));
    if (m_lines->lineCount() > 0)
        m_lines->moveTo(m_lines->lineCount() - 1, m_kind.codeColumn, false);
    // In a change, recomputeTotals only shows the totals; it writes nothing.
    recomputeTotals();
}

void DocumentScreen::editCurrentLine(const std::function<void(RowValues&)>& edit)
{
    const int row = m_lines->currentRow();
    if (!isEditing() || row < 0)
        return;
    // The editor is committed first, so the edit sees what the user has typed. The result is only
    // set in the grid; nothing is stored here.
    m_lines->commitEditor();
    RowValues line = m_lines->line(row);
    edit(line);
    m_lines->setLine(row, line);
}

void DocumentScreen::deleteSelectedLines(bool onlyCurrent)
{
    if (!isEditing() || m_key <= 0)
        return;
    QList<int> rows = onlyCurrent ? QList<int>{m_lines->currentRow()} : m_lines->selectedRows();
    // -1 stands for "no current row" and is dropped, so an empty grid asks nothing.
    rows.removeAll(-1);
    if (rows.isEmpty() || !messages().ask(m_kind.texts.deleteLinesQuestion))
        return;
    deleteLines(rows);
}

void DocumentScreen::deleteLines(const QList<int>& rows)
{
    if (!isEditing() || m_key <= 0 || rows.isEmpty())
        return;
    if (m_draft) {
        // A change: the lines leave the screen; the save writes the lines that remain.
        QList<int> sorted = rows;
        // Rows are removed from the highest index down, so earlier removals do not shift the rows
        // still to come. Example: {1, 3} removes 3, then 1.
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        for (int r : sorted)
            m_lines->removeLine(r);
        recomputeTotals();
        return;
    }
    QList<qint64> keys;
    for (int r : rows)
        if (!m_lines->isNew(r))
            keys << m_lines->line(r).value(kKey).toLongLong();
    runCommand([&](db::UnitOfWork& uow) {
        // Header changes are written even when no stored line is selected.
        storeHeaderIfChanged(uow);
        if (keys.isEmpty())
            return;
        // removeLines returns the header after the removal; reloadLines shows the lines as the
        // database now holds them.
        const RowValues header = removeLines(uow, keys);
        reloadLines(uow);
        showTotals(header);
    });
}

void DocumentScreen::cellEdited(int row, const QString& column)
{
    // Only an edit of the code column counts, and not while closeCellEditor is committing.
    if (m_skipLookup || !isEditing() || column != m_kind.codeColumn || row < 0 || row >= m_lines->lineCount())
        return;
    const QString code = m_lines->line(row).text(m_kind.codeColumn).trimmed();
    if (!code.isEmpty())
        runGuarded([&] { codeTyped(row, code); });
}

void DocumentScreen::cellEntered(int row, const QString& column)
{
    if (!isEditing() || row < 0 || row >= m_lines->lineCount())
        return;
    const RowValues line = m_lines->line(row);
    // An empty code opens the search. A code with a name jumps to the quantity column. A code
    // without a name stays where it is.
    if (column == m_kind.codeColumn) {
        if (line.text(m_kind.codeColumn).trimmed().isEmpty())
            runGuarded([this] { searchItem(); });
        else if (!line.text(m_kind.nameColumn).trimmed().isEmpty())
            m_lines->moveTo(row, m_kind.quantityColumn);
        return;
    }
    // The line ends after the quantity column or after the last editable column. Example: with
    // code, quantity and price editable, entering price finds nothing after it and ends the line.
    if (column != m_kind.quantityColumn) {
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
        // With a row below, the line is stored and the cursor moves on only if the store succeeds;
        // on the last row a new line is appended.
        if (storeCurrentLine())
            m_lines->moveTo(row + 1, m_kind.codeColumn, false);
        return;
    }
    m_lines->appendNewLine();
}

// ---------------------------------------------------------------- the lifecycle

void DocumentScreen::startNewDocument()
{
    // Silently ignored while editing; checkNew and the NewRecord right may throw before any entry
    // is begun.
    if (isEditing())
        return;
    checkNew();
    flags().require(Action::NewRecord);
    std::unique_ptr<NewDocumentEntry> entry;
    if (runGuarded([&] { entry = NewDocumentEntry::begin(db(), m_kind.entryKind, context().companyCode, context().userName); })
        != CommandResult::Done)
        return;
    RowValues header;
    if (runCommand([&](db::UnitOfWork& uow) { header = startDocument(uow, entry->key()); }) != CommandResult::Done) {
        // If the document cannot be started, its entry is finished so that no entry stays held.
        runGuarded([&] { entry->finish(); });
        return;
    }
    const qint64 key = entry->key();
    m_entry = std::move(entry);
    // Recording the key as this screen's own makes showDocument unlock the new document.
    m_ownKeys << key;
    m_pages->setCurrentIndex(0);
    showDocument(key);
    refreshDocumentCount();
    documentStarted();
}

bool DocumentScreen::saveDocument(bool finishingChange, bool closing)
{
    // A finished change needs the Change right; any other save needs the Save right.
    if (m_key <= 0)
        return false;
    // The save right; the second "Değiştir" is a change and needs the change right.
    if (runGuarded([&] { flags().require(finishingChange ? Action::Change : Action::Save); }) != CommandResult::Done)
        return false;
    // An unsaved current line stops the save, so nothing typed is lost silently.
    if (!storeCurrentLine())
        return false;
    // The summary shows what will be saved.
    if (isEditing()) {
        RowValues header = headerValues();
        computeTotals(header, documentLines());
        showTotals(header);
    }
    DocumentSave save;
    save.finishingChange = finishingChange;
    save.closing = closing;
    if (m_draft)
        save.draftLines = documentLines();
    bool go = false;
    // askSave may refuse by throwing or answer no; either way nothing is written.
    if (runGuarded([&] { go = askSave(save); }) != CommandResult::Done || !go)
        return false;
    // Only after this commit does the entry end, the change flag clear and the forms become clean.
    // showDocument then reloads the stored document and locks it.
    if (runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) { writeSave(uow, save); }) != CommandResult::Done)
        return false;
    // Committed: the entry of a new document ends with it.
    if (m_entry && m_entry->key() == m_key) {
        runGuarded([&] { m_entry->finish(); });
        m_entry.reset();
    }
    m_draft = false;
    for (RecordForm* form : m_forms)
        form->markClean();
    showDocument(m_key);
    documentSaved(save);
    return true;
}

void DocumentScreen::changeDocument()
{
    if (m_key <= 0)
        return;
    if (isEditing()) {
        // In edit mode a second press saves the change, but a new document has to be saved first.
        if (isNewDocument())
            throw Refusal(m_kind.texts.saveFirst);
        saveDocument(true);
        return;
    }
    // The kind's own check refuses what it must, in its order (a look-only screen before the
    // change right).
    if (runCommand([&](db::UnitOfWork& uow) { checkChange(uow); }) != CommandResult::Done)
        return;
    if (!messages().ask(m_kind.texts.changeQuestion))
        return;
    // The document as stored; the change is held by the screen until it is saved.
    showDocument(m_key);
    // m_draft is set only after showDocument, because showDocument always clears it.
    m_draft = true;
    unlockScreen();
    changeStarted();
}

void DocumentScreen::cancelEditing(bool askFirst)
{
    if (m_key <= 0)
        return;
    // A change is dropped by reloading, which clears m_draft and locks the screen.
    if (m_draft) {
        // The change is dropped: the document as stored, locked.
        showDocument(m_key);
        return;
    }
    if (!isNewDocument())
        throw Refusal(m_kind.texts.savedCancelHint);
    // Another user's new document is discarded with its own question; the abandon question is for
    // this screen's own document.
    if (!isOwn(m_key)) {
        discardDocument(m_key, true);
        return;
    }
    if (askFirst && !messages().ask(m_kind.texts.abandonQuestion))
        return;
    abandonOwn(false);
}

void DocumentScreen::deleteDocument()
{
    if (m_key <= 0)
        return;
    if (!isNewDocument())
        throw Refusal(m_kind.texts.savedCancelHint);
    // The Delete right is checked before anything else happens to a new document.
    flags().require(Action::Delete);
    if (!isOwn(m_key)) {
        discardDocument(m_key, true);
        return;
    }
    if (!messages().ask(m_kind.texts.deleteQuestion))
        return;
    abandonOwn(false);
}

bool DocumentScreen::abandonOwn(bool closing)
{
    const qint64 key = m_key;
    // A failed abandonment leaves everything as it was and returns false.
    if (runCommand([&](db::UnitOfWork& uow) { abandonDocument(uow, key); }) != CommandResult::Done)
        return false;
    if (m_entry && m_entry->key() == key) {
        runGuarded([&] { m_entry->finish(); });
        m_entry.reset();
    }
    m_ownKeys.removeAll(key);
    m_draft = false;
    m_key = 0;
    lockScreen();
    // When closing, no other document is shown; otherwise documentAbandoned decides whether the
    // last document is shown.
    if (!closing && documentAbandoned())
        showLastDocument();
    return true;
}

bool DocumentScreen::leaveForClose()
{
    // Returns true when the screen may close. Only a loaded document in edit mode needs a
    // decision.
    if (!isEditing() || m_key <= 0)
        return true;
    if (m_draft) {
        // A change not saved yet is saved as the second "Değiştir" saves it, with its rights; a
        // refusal keeps the screen open ("İptal" drops the change). A kind that asks first drops
        // the change on No: the document stays as stored.
        if (!m_kind.texts.changedQuestion.isEmpty() && !messages().ask(m_kind.texts.changedQuestion)) {
            showDocument(m_key);
            return true;
        }
        return saveDocument(true, true);
    }
    // No save or abandonment happens for another user's document or for one that no longer exists.
    if (!isOwn(m_key) || !documentExists(m_key)) {
        // Never another user's document; and a document that is gone keeps nobody here.
        lockScreen();
        return true;
    }
    if (messages().ask(m_kind.texts.notSavedQuestion))
        return saveDocument(false, true);
    const qint64 key = m_key;
    // Closing is also allowed when the abandonment failed but the document is gone anyway.
    return abandonOwn(true) || !documentExists(key);
}

void DocumentScreen::done(int result)
{
    // If leaveForClose refuses, the screen stays open; otherwise the entry is released before
    // closing.
    if (!leaveForClose())
        return;
    m_entry.reset();
    ModuleScreen::done(result);
}

// ---------------------------------------------------------------- documents left behind

void DocumentScreen::showEvent(QShowEvent* event)
{
    ModuleScreen::showEvent(event);
    // The offer runs only on the first show, and is deferred so the screen is already visible when
    // the questions appear.
    if (m_shown)
        return;
    m_shown = true;
    if (offersLeftBehind())
        QTimer::singleShot(0, this, [this] { runGuarded([this] { offerLeftBehind(); }); });
}

void DocumentScreen::offerLeftBehind()
{
    if (isEditing())
        return;
    // Documents this screen entered are skipped. A yes continues the first document asked about
    // and ends the loop; a no discards it after a second question from discardDocument.
    for (const NewDocumentEntry::LeftBehind& left : NewDocumentEntry::leftBehind(db(), m_kind.entryKind, context().companyCode)) {
        if (isOwn(left.key))
            continue;
        if (messages().ask(m_kind.texts.leftBehindQuestion.arg(left.number, formatDate(left.date), left.user))) {
            continueDocument(left.key);
            return;
        }
        discardDocument(left.key, true);
    }
}

void DocumentScreen::continueDocument(qint64 key)
{
    // A null result means another user already holds the entry.
    std::unique_ptr<NewDocumentEntry> entry =
        NewDocumentEntry::takeOver(db(), m_kind.entryKind, context().companyCode, key, context().userName);
    if (!entry)
        throw Refusal(m_kind.texts.takenElsewhere);
    m_entry = std::move(entry);
    m_ownKeys << key;
    m_pages->setCurrentIndex(0);
    showDocument(key);
    refreshDocumentCount();
}

void DocumentScreen::discardDocument(qint64 key, bool ask)
{
    // Only a document nobody enters any more; the question comes before its entry is taken.
    if (NewDocumentEntry::isHeld(db(), m_kind.entryKind, context().companyCode, key))
        throw Refusal(m_kind.texts.takenElsewhere);
    if (ask && !messages().ask(m_kind.texts.discardQuestion))
        return;
    std::unique_ptr<NewDocumentEntry> entry =
        NewDocumentEntry::takeOver(db(), m_kind.entryKind, context().companyCode, key, context().userName);
    if (!entry)
        throw Refusal(m_kind.texts.takenElsewhere);
    if (runCommand([&](db::UnitOfWork& uow) { abandonDocument(uow, key); }) != CommandResult::Done)
        return;
    // The entry is finished only once the abandonment is committed. The last document is shown
    // only when the discarded one was on screen.
    entry->finish();
    if (key == m_key)
        showLastDocument();
    else
        refreshDocumentCount();
}

// ---------------------------------------------------------------- events

bool DocumentScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the "Gizle" label is consumed here and not passed on.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("hideWarnings")) {
        hideWarnings();
        return true;
    }
    if (event->type() == QEvent::FocusOut && isEditing()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to a pop-up or to another window does not count as leaving the field. For a
        // watched recomputeOn editor, the recompute is scheduled and the event still goes to the
        // base filter.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            for (RecordForm* form : m_forms)
                for (const QString& column : m_kind.recomputeOn)
                    if (form->editor(column) == watched) {
                        // After the field has written its value.
                        QTimer::singleShot(0, this, [this, column] { headerFieldLeft(column); });
                        return ModuleScreen::eventFilter(watched, event);
                    }
    }
    return ModuleScreen::eventFilter(watched, event);
}

} // namespace prg::ui
