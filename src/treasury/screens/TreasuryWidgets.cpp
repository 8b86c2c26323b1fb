/*
 * Holds the parts shared by the cash and bank record screens. TreasuryOpening turns an open
 * request into a mode and filter. TreasuryRecordSearch lists the screen's table for the signed-in
 * company. TreasuryScreenParts keeps a reference to one RecordScreen and adds to it the search,
 * rebuild, notes, transfer and account commands, the account buttons, the double-click value
 * pickers, the tab pair and the list query. TreasuryAnalysis fills an analysis tab with a summary,
 * per-kind and per-direction sums for one currency, and a quick view, all reloaded from refresh().
 */
#include "treasury/screens/TreasuryWidgets.h"

#include "accounts/screens/Open.h"
#include "admin/screens/Open.h"
#include "documents/screens/Open.h"
#include "foundation/Refusal.h"
#include "foundation/SearchCondition.h"
#include "foundation/SqlValue.h"
#include "shell/ModuleAdmission.h"
#include "shell/screens/Tfrm_farkliolan.h"
#include "ui/DoubleClick.h"
#include "ui/ModuleLauncher.h"
#include "ui/RecordForm.h"
#include "ui/RecordScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace prg::treasury {

// The quick checks come first, so a request with startNew set and "TAHSİLAT MAKBUZU" gives
// QuickCollection even when viewer is also set. A request whose startNew is false and whose viewer
// and accountRows are both false leaves the mode at its default.
TreasuryOpening TreasuryOpening::of(const OpenCash& r)
{
    TreasuryOpening o;
    // The account is trimmed, so an account of only spaces counts as empty in listQuery and the
    // viewer then filters on the key.
    o.account = r.account.trimmed();
    o.title = r.title;
    o.contact = r.contact;
    o.key = r.key;
    if (r.startNew && r.mode == QStringLiteral("TAHSİLAT MAKBUZU"))
        o.mode = Mode::QuickCollection;
    else if (r.startNew && r.mode == QStringLiteral("TEDİYE MAKBUZU"))
        o.mode = Mode::QuickPayment;
    else if (r.viewer || r.accountRows)
        o.mode = Mode::Viewer;
    return o;
}

// A bank request has no quick modes and carries no title or contact. Only viewer or accountRows
// change its mode.
TreasuryOpening TreasuryOpening::of(const OpenBank& r)
{
    TreasuryOpening o;
    o.account = r.account.trimmed();
    o.key = r.key;
    if (r.viewer || r.accountRows)
        o.mode = Mode::Viewer;
    return o;
}

// ---------------------------------------------------------------- record search

TreasuryRecordSearch::TreasuryRecordSearch(Session& session, Description description, QWidget* parent)
    : LookupDialog(session, description.caption, parent)
{
    setObjectName(QStringLiteral("TreasuryRecordSearch"));
    offerSearchColumns(QStringLiteral("Arama Alanı"), description.fields);
    {
        // The blocker stops columnBox from emitting its change signals while the default field is
        // set during construction.
        const QSignalBlocker block(columnBox());
        columnBox()->setCurrentText(description.defaultField);
    }
    offerContains();
    Setup s;
    // The dialog returns the KAYITNO of the chosen row as text, which the search command turns
    // into the key of the row to show.
    s.resultColumn = QStringLiteral("KAYITNO");
    s.columns = description.columns;
    // The chosen field names a column of the table's fixed list; the typed text is searched by the
    // look-ups' shared rule (texts as a bound pattern, numbers as their text, dates as a day).
    s.listFor = [table = description.table, fields = description.fields, company = session.companyCode()](const QString& field, const QString& typed,
                                                                                          bool contains) {
        const QString column = searchColumnOf(table, fields, field);
        // The column is checked against the table's list before it takes part in the query text.
        TreasuryCriteria::requireListed(table, column);
        // The table is the screen's own ("KASA" / "BANKA"), never a name from outside.
        List l{QStringLiteral("select * from %1 where SIRKETKODU = ?").arg(table), {sqlQuote(company)}, QStringLiteral("KAYITNO")};
        // Empty typed text lists every row of the company. Otherwise searchCondition appends its
        // condition to the SQL and its values to l.params, and searchColumn tells the list which
        // column was searched.
        if (!typed.isEmpty()) {
            l.sql += searchCondition(table, column, typed, contains, LikePattern::Upper, l.params);
            l.searchColumn = column;
        }
        return l;
    };
    configure(s);
}

// ---------------------------------------------------------------- shared commands

namespace {

// The account information of the row's account, after the screen's own checks.
void openAccountMovements(ui::RecordScreen& screen, const QString& accountEmpty)
{
    // CARIKOD is read from the shown row. When it is empty the screen's own message is given as a
    // Refusal and no screen opens.
    const QString code = screen.fieldText(QStringLiteral("CARIKOD"));
    if (code.isEmpty())
        throw Refusal(accountEmpty);
    ui::openScreen(screen.session(), &screen, accounts::OpenAccountMovements{code}, ui::EntryRight::Unchecked);
}

} // namespace

// Only a reference to the screen is stored, and every command and button below captures that
// screen's address.
TreasuryScreenParts::TreasuryScreenParts(ui::RecordScreen& screen, Kind kind)
    : m_screen(screen)
    , m_kind(std::move(kind))
{
}

ui::ScreenInfo TreasuryScreenParts::screenInfo(const QString& title, const QString& module, ScreenParameterLayout parameters,
                                               const QString& screenName)
{
    ui::ScreenInfo i;
    i.title = title;
    i.module = module;
    i.parameters = std::move(parameters);
    // The pick lists are looked up by the screen name, which can differ from the title.
    i.pickLists = PickLists::ofScreen(screenName);
    i.quickMenu = shell::ModuleAdmission::mainQuickMenu();
    return i;
}

ui::RecordInfo TreasuryScreenParts::recordInfo(const QString& table, const QString& lockedText, const QString& deleteQuestion,
                                               const QString& saveQuestion)
{
    ui::RecordInfo r;
    r.table = table;
    r.lockedSaveText = lockedText;
    // Editing starts at the amount field.
    r.firstField = QStringLiteral("TUTAR");
    r.deleteQuestion = deleteQuestion;
    r.saveQuestion = saveQuestion;
    return r;
}

QTabWidget* TreasuryScreenParts::addTabs(QWidget* entry, const QString& entryCaption, const char* name, TreasuryAnalysis* analysis)
{
    auto* tabs = new QTabWidget(&m_screen);
    tabs->setObjectName(QString::fromLatin1(name));
    tabs->addTab(entry, entryCaption);
    tabs->addTab(analysis, QStringLiteral("Analiz"));
    // The analysis reloads only when its tab becomes current, inside runGuarded so a failure goes
    // through the screen's own handling. Nothing loads it at construction.
    QObject::connect(tabs, &QTabWidget::currentChanged, &m_screen, [screen = &m_screen, tabs, analysis](int index) {
        if (tabs->widget(index) == analysis)
            screen->runGuarded([analysis] { analysis->refresh(); });
    });
    m_screen.body()->addWidget(tabs, 1);
    return tabs;
}

void TreasuryScreenParts::addSearchCommand()
{
    const QStringList search{QStringLiteral("Ara")};
    // WhileLocked keeps the search usable while the screen is locked. The same state is given to
    // its menu below.
    m_screen.addCommand(QStringLiteral("Arama"), QKeySequence(Qt::CTRL | Qt::Key_F))
        .menu(search)
        .button(QStringLiteral("Kayıt Bul "))
        .when(ui::CommandState::WhileLocked)
        .run([screen = &m_screen, describe = m_kind.search] {
            TreasuryRecordSearch dialog(screen->session(), describe(), screen);
            const QString key = dialog.choose();
            // "-1" means the dialog was closed without a choice.
            if (key != QLatin1String("-1"))
                screen->showRow(key.toLongLong());
        });
    m_screen.setMenuState(search, ui::CommandState::WhileLocked);
}

void TreasuryScreenParts::addOperationCommands()
{
    const QStringList operations{QStringLiteral("İşlemler")};
    m_screen.addCommand(m_kind.rebuildCaption)
        .menu(operations)
        .guard(Action::Save)
        .inUnitOfWork([screen = &m_screen, rebuild = m_kind.rebuild](db::UnitOfWork& uow) {
            // A shown key of zero means no row is shown, and the command ends silently. The
            // rebuild commits before relist, so the reloaded list already sees the rebuilt rows
            // and is placed back on the starting row.
            const qint64 from = screen->shownKey();
            if (from == 0)
                throw Refusal::silent();
            rebuild(uow, screen->context().companyCode, from);
            uow.commit();
            screen->relist(from);
        });
    m_screen.addPickListEditCommands(operations);
    m_screen.setMenuState(operations, ui::CommandState::WhileLocked);
}

void TreasuryScreenParts::addOtherCommands()
{
    const QStringList other{QStringLiteral("Diğer")};
    ui::RecordScreen* screen = &m_screen;
    auto& notes = m_screen.addCommand(QStringLiteral("Acıklama-Notlar"), QKeySequence(Qt::CTRL | Qt::Key_N))
                      .menu(other)
                      .run([screen, kind = m_kind.notesKind] {
                          const std::optional<db::Row> row = screen->shownRow();
                          // Notes belong to a saved row's KAYITNO. With no row shown, or while a
                          // new row is being entered, the command does nothing.
                          if (!row || screen->isNewRow())
                              return;
                          ui::openScreen(screen->session(), screen,
                                         admin::OpenNotes{.key = row->integer(u"KAYITNO"),
                                                          .kind = kind,
                                                          .account = row->text(u"CARIKOD"),
                                                          .title = row->text(u"CARIUNVAN")},
                                         ui::EntryRight::Unchecked);
                      });
    // The notes and transfer commands are enabled only when a screen is registered for their
    // request.
    ui::enableWhenRegistered<admin::OpenNotes>(notes);
    auto& transfer = m_screen.addCommand(QStringLiteral("Aktarma"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A))
                         .menu(other)
                         .guard(Action::Special2)
                         .run([screen, source = m_kind.transferSource] {
                             ui::openScreen(screen->session(), screen, documents::OpenDocumentTransfer{.source = source},
                                            ui::EntryRight::Unchecked);
                         });
    ui::enableWhenRegistered<documents::OpenDocumentTransfer>(transfer);
    m_screen.addCommand(QStringLiteral("Cari Hareketi"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H))
        .menu(other)
        .silentGuard({Action::Special1})
        .run([screen, accountEmpty = m_kind.accountEmpty] {
            // With an empty list nothing happens. With rows listed, openAccountMovements still
            // refuses when the shown row has no account.
            if (screen->list()->rowCount() == 0)
                return;
            openAccountMovements(*screen, accountEmpty);
        });
}

QPushButton* TreasuryScreenParts::addViewButton(QWidget* parent, QBoxLayout* into, const QString& caption, const char* name,
                                                std::function<void()> action)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    m_screen.markViewControl(b);
    // The button's action runs inside runGuarded, like the other commands. markViewControl above
    // lets the screen handle it as a view control.
    QObject::connect(b, &QPushButton::clicked, &m_screen, [screen = &m_screen, action = std::move(action)] { screen->runGuarded(action); });
    into->addWidget(b);
    return b;
}

void TreasuryScreenParts::addAccountButtons(QBoxLayout* into, std::function<void()> lookUpCounterpart)
{
    ui::RecordScreen* screen = &m_screen;
    addViewButton(screen, into, QStringLiteral("Carı Kart Arama"), "counterpartSearch", std::move(lookUpCounterpart));
    addViewButton(screen, into, QStringLiteral("Cari Kartlar"), "accountCards", [screen] {
        ui::openScreen(screen->session(), screen, accounts::OpenAccountCard{}, ui::EntryRight::Checked);
    });
    addViewButton(screen, into, QStringLiteral("Cari Hareket"), "accountMovements",
                  [screen, accountEmpty = m_kind.accountEmpty] { openAccountMovements(*screen, accountEmpty); });
}

void TreasuryScreenParts::offerEnteredValues(ui::RecordForm* form, std::initializer_list<const char*> columns)
{
    ui::RecordScreen* screen = &m_screen;
    for (const char* name : columns) {
        const QString column = QString::fromLatin1(name);
        // A double-click on an editor offers the values already entered in that column of the
        // table. Editing is checked again after the picker closes, because it may have ended while
        // the picker was open. "-1" means the picker was cancelled.
        ui::onDoubleClick(form->editor(column), [screen, form, column, table = m_kind.table] {
            if (!screen->isEditing())
                return;
            const QString value = shell::ValuePicker::pick(screen->session(), screen, shell::ValuePickerRequest(table, column));
            if (value != QLatin1String("-1") && screen->isEditing())
                form->setValue(column, value);
        });
    }
}

ListQuery TreasuryScreenParts::listQuery(const TreasuryOpening& opening) const
{
    TreasuryCriteria c(m_kind.table, m_screen.context().companyCode);
    // Outside viewer mode every row of the company is listed. A viewer with account "C1" lists
    // only CARIKOD = C1. A viewer with an empty account lists only the row whose KAYITNO is the
    // opening key.
    if (opening.viewer()) {
        // A caller's rows: the account's, or the one row it names.
        if (!opening.account.isEmpty())
            c.equals(QStringLiteral("CARIKOD"), opening.account);
        else
            c.equals(QStringLiteral("KAYITNO"), double(opening.key));
    }
    c.orderBy(QStringLiteral("KAYITNO"), true);
    return c.query();
}

// ---------------------------------------------------------------- analysis

namespace {

ui::DataGrid* titledGrid(Session& session, QWidget* parent, QGroupBox* box)
{
    // The grid is parented to the group box and fills it through the box's own layout.
    auto* grid = new ui::DataGrid(session.db(), box);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(grid);
    Q_UNUSED(parent);
    return grid;
}

} // namespace

TreasuryAnalysis::TreasuryAnalysis(Session& session, Description description, const QString& currency, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_description(std::move(description))
    , m_currency(new QComboBox(this))
    , m_quickView(new QComboBox(this))
{
    setObjectName(QStringLiteral("analysis"));
    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    m_currency->setObjectName(QStringLiteral("analysisCurrency"));
    m_currency->setEditable(true);
    m_currency->setMinimumContentsLength(6);
    m_currency->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The currency box is editable, so text outside the three offered items can also be chosen,
    // including the starting currency passed in.
    m_currency->addItems({QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")});
    m_currency->setCurrentText(currency);
    m_quickView->setObjectName(QStringLiteral("quickView"));
    // The empty first item means no quick view is chosen, and showQuickView then clears the grid.
    m_quickView->addItem(QString());
    for (const QuickView& v : m_description.quickViews)
        m_quickView->addItem(v.name);
    top->addWidget(new QLabel(QStringLiteral("Para Birimi"), this));
    top->addWidget(m_currency);
    top->addSpacing(20);
    top->addWidget(new QLabel(m_description.quickViewCaption, this));
    top->addWidget(m_quickView, 1);
    l->addLayout(top);

    auto* grids = new QGridLayout();
    auto* summaryBox = new QGroupBox(m_description.summaryCaption, this);
    m_summary = titledGrid(session, this, summaryBox);
    m_summary->setObjectName(QStringLiteral("analysisSummary"));
    m_summary->setColumns(m_description.summaryColumns);
    m_kindBox = new QGroupBox(this);
    m_byKind = titledGrid(session, this, m_kindBox);
    m_byKind->setObjectName(QStringLiteral("analysisByKind"));
    m_directionBox = new QGroupBox(this);
    m_byDirection = titledGrid(session, this, m_directionBox);
    m_byDirection->setObjectName(QStringLiteral("analysisByDirection"));
    // Both group grids show a count and a sum. Only their first column differs: the kind column or
    // the direction column.
    for (ui::DataGrid* g : {m_byKind, m_byDirection})
        g->setColumns({ui::GridColumn::text(g == m_byKind ? QStringLiteral("ISLEMCINSI") : QStringLiteral("ISLEMTURU")),
                       ui::GridColumn::number(QStringLiteral("ADET"), QStringLiteral("ADET"), QStringLiteral("#,##0")),
                       ui::GridColumn::number(QStringLiteral("TOPLAMI"))});
    grids->addWidget(summaryBox, 0, 0);
    grids->addWidget(m_kindBox, 0, 1);
    grids->addWidget(m_directionBox, 0, 2);
    l->addLayout(grids, 1);
    m_view = new ui::DataGrid(session.db(), this);
    m_view->setObjectName(QStringLiteral("analysisQuickView"));
    m_view->setColumns(m_description.quickViewColumns);
    colourDirections(m_view, m_description.directionColumn, m_description.inText, m_description.outText);
    l->addWidget(m_view, 2);

    // A currency change reloads every grid, while a quick view change reloads only the quick view
    // grid.
    connect(m_currency, &QComboBox::currentTextChanged, this, [this] { refresh(); });
    connect(m_quickView, &QComboBox::currentTextChanged, this, [this](const QString& name) { showQuickView(name); });
}

void TreasuryAnalysis::refresh()
{
    const QString company = m_session.companyCode();
    const QString cur = m_currency->currentText().trimmed();
    // The summary takes only the company as its parameter, so it does not follow the chosen
    // currency. The two group titles do, because the trimmed currency is appended to their
    // captions.
    m_summary->setQuery(m_description.summarySql, {sqlQuote(company)}, m_description.summaryOrder);
    m_kindBox->setTitle(m_description.kindCaption + cur);
    m_directionBox->setTitle(m_description.directionCaption + cur);
    // The table is this screen's own ("KASA" / "BANKA"), never a name from outside.
    const QString groups = QStringLiteral("select %2 AS %2, count(*) ADET, SUM(TUTAR) AS TOPLAMI from %1 "
                                          "where SIRKETKODU = ? and PARABIRIMI = ? group by %2");
    m_byKind->setQuery(groups.arg(m_description.table, QStringLiteral("ISLEMCINSI")), {sqlQuote(company), sqlQuote(cur)},
                       QStringLiteral("ISLEMCINSI"));
    m_byDirection->setQuery(groups.arg(m_description.table, QStringLiteral("ISLEMTURU")), {sqlQuote(company), sqlQuote(cur)},
                            QStringLiteral("ISLEMTURU"));
    showQuickView(m_quickView->currentText());
}

void TreasuryAnalysis::showQuickView(const QString& name)
{
    for (const QuickView& v : m_description.quickViews) {
        if (v.name != name)
            continue;
        TreasuryCriteria c(m_description.table, m_session.companyCode());
        c.equals(QStringLiteral("PARABIRIMI"), m_currency->currentText());
        if (m_currency->currentText().trimmed().isEmpty())
            return m_view->clearRows(); // an empty currency matches no row
        // Each quick view adds its own conditions to the company and currency filter. The rows are
        // then ordered by transaction date.
        v.narrow(c);
        c.orderBy(QStringLiteral("ISLEMTARIHI"), true);
        const ListQuery q = c.query();
        m_view->setQuery(q.sql, q.params, q.orderBy);
        return;
    }
    // No quick view matched the name, as with the empty first item, so the grid is emptied.
    m_view->clearRows();
}

void colourDirections(ui::DataGrid* grid, const QString& column, const QString& inText, const QString& outText)
{
    // Rows whose direction column equals the in text get one colour, and rows equal to the out
    // text get the other. Any other value keeps the grid's normal look.
    grid->colourWhen(column, inText, QColor(0xc8, 0xe6, 0xc9));
    grid->colourWhen(column, outText, QColor(0xff, 0xcd, 0xd2));
}

} // namespace prg::treasury
