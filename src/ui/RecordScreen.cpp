/*
 * Runs a card screen's record lifecycle: a DataGrid list of the main table's rows decides which
 * row the bound RecordForms show, and the commands for new, save, change, cancel and delete move
 * the screen between locked browsing and editing. A list move calls showCurrent(), which loads the
 * forms unless the screen is editing or quietly() has set m_quiet, so a move that passes through
 * several rows shows only the last one. Saves and deletes run in the unit of work given by
 * runCommand(); afterwards the list is read again at the affected row and a hook tells the
 * subclass. m_new and m_keyBeforeNew mark a row being entered, so that cancelling it returns to
 * the row shown before "Yeni".
 */
#include "ui/RecordScreen.h"

#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "ui/DataGrid.h"
#include "ui/RecordForm.h"
#include "ui/ScreenLock.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTextEdit>

namespace prg::ui {

namespace {

// An input that takes no typing now (a read-only field, or every field of a locked screen).
bool isReadOnlyInput(const QWidget* w)
{
    // Parents are checked first: an inner line edit takes its spin box's read-only state, and one
    // inside a combo box or item view (an editable combo, a cell editor) counts as taking typing.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* spin = qobject_cast<const QAbstractSpinBox*>(p))
            return spin->isReadOnly();
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return false;
    }
    // No parent settled it, so the widget's own read-only flag decides for the kinds that have
    // one; any other widget counts as taking input.
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->isReadOnly();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->isReadOnly();
    return false;
}

// Shows the tab pages and scrolled areas that hold `w`, outermost first.
void reveal(QWidget* w)
{
    // The chain holds w and then its ancestors up to the window, so walking it backwards switches
    // the outermost tab first and leaves inner tab widgets on pages already shown.
    std::vector<QWidget*> chain;
    for (QWidget* p = w; p; p = p->parentWidget())
        chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* page = *it;
        QWidget* stack = page->parentWidget();
        // A QTabWidget page sits in the tab widget's internal stack, so the tab widget is the
        // page's grandparent; a disabled tab is left alone.
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) {
            const int at = tabs->indexOf(page);
            if (at >= 0 && tabs->isTabEnabled(at))
                tabs->setCurrentIndex(at);
        }
    }
    // Every enclosing scroll area, innermost first, scrolls w into view.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(w);
}

} // namespace

RecordScreen::RecordScreen(Session& session, ScreenInfo info, RecordInfo record, QWidget* parent)
    : ModuleScreen(session, std::move(info), parent)
    , m_record(std::move(record))
    , m_key(m_record.keyColumn.isEmpty() ? keyColumnOf(m_record.table) : m_record.keyColumn.toUpper())
{
    m_list = new DataGrid(db(), this);
    // Each list move asks to show the row; showCurrent() ignores it while quiet or editing.
    connect(m_list, &DataGrid::currentRowChanged, this, [this] { showCurrent(); });
    // The forms bound to the row follow the screen's state wherever they are placed: a locked
    // screen never takes typing into its row.
    connect(this, &ModuleScreen::stateChanged, this, [this](bool editing) {
        // Every bound form is locked whenever the screen is not editing.
        for (RecordForm* f : m_forms)
            applyScreenLock(f, !editing);
    });
}

RecordScreen::~RecordScreen() = default;

// ---------------------------------------------------------------- declaring

RecordForm* RecordScreen::addForm(RecordForm* form)
{
    // The record table is compared upper-cased; a form of another table is a usage error thrown
    // while the screen is declared.
    if (form->table() != m_record.table.toUpper())
        throw db::DbError(db::DbError::Kind::Usage,
                          QStringLiteral("Form %1 tablosunda değil: %2").arg(m_record.table, form->table()));
    m_forms.push_back(form);
    // The form starts in the screen's present state, so a form added while editing takes typing at
    // once.
    applyScreenLock(form, !isEditing());
    return form;
}

void RecordScreen::addRecordCommands(const RecordCommands& c)
{
    // Each command goes into c.menu with its key, and gets a button only when entry.button is set.
    const auto add = [&](const RecordCommand& entry) -> ScreenCommand& {
        ScreenCommand& command = addCommand(entry.caption, entry.key).menu(c.menu);
        if (entry.button)
            command.button(entry.buttonText);
        return command;
    };
    // Rights are checked by the lifecycle itself, so that every way into a save checks the same.
    add(c.save).run([this] {
        // The question comes before the unit of work: no lock is held while the user reads it.
        if (m_new && isEditing() && !m_record.saveQuestion.isEmpty()) {
            // Rights are checked before the question so that a user who may not save is never
            // asked; save() checks them again inside the unit of work.
            flags().require(Action::Save);
            flags().require(Action::NewRecord);
            if (!messages().ask(m_record.saveQuestion))
                return;
        }
        // Refused means runCommand() has already shown the refusal; a silent Refusal ends the
        // command as refused without a second message.
        if (saveRow() == CommandResult::Refused)
            throw Refusal::silent(); // shown already; the command ends refused
    });
    add(c.create).when(CommandState::WhileLocked).run([this] { startNewRow(); });
    add(c.remove).when(CommandState::WhileLocked).run([this] { deleteShownRow(); });
    add(c.cancel).run([this] { cancelEditing(); });
    // The change command runs toggleChange() in its own unit of work; with saveOnClose it is also
    // marked as the change toggle.
    ScreenCommand& change = add(c.change).inUnitOfWork([this](db::UnitOfWork& uow) { toggleChange(uow); });
    if (m_record.saveOnClose)
        change.changeToggle();
}

ScreenCommand& RecordScreen::addCloseCommand(const RecordCommand& entry, const QStringList& menu)
{
    ScreenCommand& command = addCommand(entry.caption, entry.key).menu(menu);
    if (entry.button)
        command.button(entry.buttonText);
    return command.run([this] { close(); });
}

void RecordScreen::showList(const std::optional<QVariant>& key)
{
    // lockScreen() runs once runGuarded() returns, whatever relist() did inside it.
    runGuarded([&] { relist(key); });
    lockScreen();
}

// ---------------------------------------------------------------- the row in the forms

RecordForm* RecordScreen::formOf(const QString& column) const
{
    // The first form with an editor for the column wins, so a column shown on two forms resolves
    // to the earlier-added form.
    for (RecordForm* f : m_forms)
        if (f->editor(column))
            return f;
    return nullptr;
}

QWidget* RecordScreen::editor(const QString& column) const
{
    RecordForm* f = formOf(column);
    return f ? f->editor(column) : nullptr;
}

QLabel* RecordScreen::fieldLabel(const QString& column) const
{
    RecordForm* f = formOf(column);
    return f ? f->label(column) : nullptr;
}

RowValues RecordScreen::rowValues() const
{
    if (m_forms.empty())
        return {};
    // The first form's record() carries every column of the loaded row; each later form's values()
    // is merged over it, so its shown fields take precedence.
    RowValues row = m_forms.front()->record();
    for (size_t i = 1; i < m_forms.size(); ++i)
        row.merge(m_forms[i]->values());
    return row;
}

QVariant RecordScreen::fieldValue(const QString& column) const
{
    if (RecordForm* f = formOf(column))
        return f->value(column);
    // For a column no form shows, the first form answers with the loaded row's value; with no
    // forms the result is a null QVariant.
    return m_forms.empty() ? QVariant() : m_forms.front()->value(column);
}

QString RecordScreen::fieldText(const QString& column) const { return db::variantText(fieldValue(column)); }

void RecordScreen::setFieldValue(const QString& column, const QVariant& value)
{
    // A column that no form shows is ignored without an error.
    if (RecordForm* f = formOf(column))
        f->setValue(column, value);
}

void RecordScreen::focusField(const QString& column)
{
    QWidget* e = editor(column);
    if (!e)
        return;
    reveal(e);
    e->setFocus();
}

void RecordScreen::loadForms(const RowValues& row)
{
    for (RecordForm* f : m_forms)
        f->load(row);
}

void RecordScreen::clearForms()
{
    for (RecordForm* f : m_forms)
        f->clear();
}

std::optional<db::Row> RecordScreen::shownRow() const
{
    if (m_new)
        return std::nullopt;
    return m_list->currentRow();
}

qint64 RecordScreen::shownKey() const
{
    const std::optional<db::Row> row = shownRow();
    return row ? row->integer(m_key) : 0;
}

void RecordScreen::showCurrent()
{
    // While editing, list moves must not overwrite what was typed; while quiet, only the final row
    // is shown.
    if (m_quiet || isEditing())
        return;
    const std::optional<db::Row> row = m_list->currentRow();
    if (row)
        loadForms(RowValues(*row));
    else
        clearForms();
    // rowShown() also runs for an empty list, with nothing.
    rowShown(row);
}

// ---------------------------------------------------------------- the list

bool RecordScreen::keyedList() const { return m_list->model()->orderColumn() == m_key; }

template<typename F>
void RecordScreen::quietly(F&& move)
{
    {
        // The list moves once or twice on its way; the row is shown once, at the end.
        const QScopedValueRollback<bool> quiet(m_quiet, true);
        move();
    }
    showCurrent();
}

void RecordScreen::relist(const std::optional<QVariant>& key)
{
    quietly([&] {
        const ListQuery q = listQuery();
        if (q.sql.isEmpty()) {
            m_list->clearRows();
            return;
        }
        // The list counts as keyed only when the key column alone orders it.
        const bool keyed = QueryModel::singleOrderColumn(q.orderBy) == m_key;
        // With a key on a keyed list, the list opens straight at it; with no key, a keyed list
        // meant to start at its end opens there; otherwise it opens at its start and locateValue()
        // searches for the key.
        if (key && keyed) {
            m_list->setQueryAt(q.sql, q.params, q.orderBy, *key);
        } else if (!key && keyed && listStartsAtEnd()) {
            m_list->setQueryAtEnd(q.sql, q.params, q.orderBy);
        } else {
            m_list->setQuery(q.sql, q.params, q.orderBy);
            if (key)
                m_list->locateValue(m_key, *key);
        }
    });
}

bool RecordScreen::showRow(const QVariant& key)
{
    bool found = false;
    quietly([&] { found = m_list->locateValue(m_key, key) >= 0; });
    return found;
}

bool RecordScreen::showRowWhere(const QString& column, const QVariant& value)
{
    requireColumn(m_record.table, column);
    // When the list is not ordered by the key, or every row is already fetched, a search inside
    // the list is enough.
    if (!keyedList() || m_list->model()->allFetched()) {
        bool found = false;
        quietly([&] { found = m_list->locateValue(column, value) >= 0; });
        return found;
    }
    // The key of the first such row of the list, then the list opens there.
    const ListQuery q = listQuery();
    db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
    // The list's own query, wrapped, gives the key of the first matching row in the list's order;
    // the list's parameters come first and `value` fills the added "?".
    const QVariant key = uow.scalar(QStringLiteral("select first 1 q.%1 from (%2) q where q.%3 = ? order by q.%4")
                                        .arg(m_key, q.sql, column.toUpper(), q.orderBy),
                                    QVariantList(q.params) << value);
    uow.commit();
    // No row matches: false is returned and the list does not move.
    if (key.isNull())
        return false;
    return showRow(key);
}

void RecordScreen::first()
{
    quietly([&] {
        // When rows exist before the first loaded one, the list is read again so that index 0 is
        // its true first row.
        if (m_list->model()->canFetchFront())
            m_list->model()->refresh();
        m_list->setCurrentIndex(0);
    });
}

void RecordScreen::previous()
{
    quietly([&] {
        int at = m_list->currentIndex();
        // On the first loaded row, fetchFront() adds rows in front and returns their count; for
        // example, at 0 with 50 rows added, `at` becomes 50 and the current row becomes 49.
        if (at <= 0 && m_list->model()->canFetchFront())
            at += m_list->model()->fetchFront();
        m_list->setCurrentIndex(std::max(0, at - 1));
    });
}

void RecordScreen::next()
{
    quietly([&] {
        const int to = m_list->currentIndex() + 1;
        // Stepping past the loaded rows fetches one more page before the move.
        if (to >= m_list->rowCount() && m_list->model()->canFetchMore({}))
            m_list->model()->fetchMore({});
        m_list->setCurrentIndex(to);
    });
}

void RecordScreen::last()
{
    quietly([&] {
        // A keyed list jumps to its end without reading the rows between; any other list fetches
        // every row. An empty list gets index -1.
        if (!m_list->model()->endFetched()) {
            if (keyedList())
                m_list->openAtEnd();
            else
                m_list->model()->fetchAll();
        }
        m_list->setCurrentIndex(m_list->rowCount() - 1);
    });
}

// ---------------------------------------------------------------- the lifecycle

void RecordScreen::startNewRow()
{
    RowValues row;
    // The right check and the new key run in one unit of work; if either fails, the screen stays
    // as it was.
    const CommandResult r = runCommand([&](db::UnitOfWork& uow) {
        flags().require(Action::NewRecord);
        row = newRowValues(uow);
    });
    if (r != CommandResult::Done)
        return;
    const std::optional<db::Row> before = m_list->currentRow();
    // The key of the row shown now is kept so that "İptal" can return to it.
    m_keyBeforeNew = before ? std::optional<QVariant>(before->value(m_key)) : std::nullopt;
    m_new = true;
    loadForms(row);
    unlockScreen();
    rowShown(std::nullopt);
    if (!m_record.firstField.isEmpty())
        focusField(m_record.firstField);
    // rowStarted() runs after the unit of work has closed, so it may ask questions or open
    // pickers.
    runGuarded([this] { rowStarted(); });
}

CommandResult RecordScreen::saveRow() { return runCommand([this](db::UnitOfWork& uow) { save(uow); }); }

void RecordScreen::save(db::UnitOfWork& uow)
{
    // Every way into a save (F5, the second F4, closing an editing screen) comes here.
    flags().require(Action::Save);
    if (m_new)
        flags().require(Action::NewRecord);
    if (!isEditing()) {
        if (m_record.lockedSaveText.isEmpty())
            throw Refusal::silent();
        throw Refusal(m_record.lockedSaveText);
    }
    RowToSave row;
    row.isNew = m_new;
    qint64 key = 0;
    try {
        // An old row's changes are the fields edited on every form, plus the key column when no
        // form changed it, so that the update finds its row.
        row.record = rowValues();
        if (!m_new) {
            for (RecordForm* f : m_forms)
                row.changes.merge(f->changedValues());
            if (!row.changes.contains(m_key))
                row.changes.set(m_key, row.record.value(m_key));
        }
        prepareSave(row);
        // A new row's changes become its whole record after prepareSave(), so checkSave() sees
        // every value that will be inserted.
        if (m_new)
            row.changes = row.record;
        checkSave(row);
        key = writeRow(uow, row);
    } catch (const record::MissingField& missing) {
        focusField(missing.column());
        throw;
    }
    // The commit comes before the screen locks and the list is read again; wasNew is kept before
    // m_new is cleared.
    uow.commit();
    const bool wasNew = m_new;
    m_new = false;
    m_keyBeforeNew.reset();
    lockScreen();
    relist(key);
    rowSaved(key, wasNew);
}

void RecordScreen::toggleChange(db::UnitOfWork& uow)
{
    // On a locked screen with an empty list there is nothing to change, and the command stops
    // without a word.
    if (!isEditing() && !m_list->currentRow())
        throw Refusal::silent();
    ChangeCheck check;
    checkChange(check);
    // The screen's own checks fill `check` first; then the right and the new-row flag are added,
    // and require() decides.
    check.changeAllowed = flags().allows(Action::Change);
    check.isNewUnsaved = m_new;
    check.require();
    // The second press saves in this same unit of work.
    if (isEditing()) {
        save(uow);
        return;
    }
    // The row is loaded again as stored: nothing typed anywhere before goes into the change.
    if (const std::optional<db::Row> row = m_list->currentRow())
        loadForms(RowValues(*row));
    unlockScreen();
}

void RecordScreen::cancelEditing()
{
    const bool wasNew = m_new;
    // The key is copied before it is reset.
    const std::optional<QVariant> before = m_keyBeforeNew;
    m_new = false;
    m_keyBeforeNew.reset();
    lockScreen();
    // A dropped new row returns to the row shown before "Yeni"; otherwise the current row is
    // loaded again, which discards what was typed.
    if (wasNew && before)
        showRow(*before);
    else
        showCurrent();
    editingCancelled(wasNew);
}

void RecordScreen::deleteShownRow()
{
    const std::optional<db::Row> row = shownRow();
    if (!row)
        return;
    checkDelete(*row);
    flags().require(Action::Delete);
    // The question comes before the unit of work: no lock is held while the user reads it.
    if (!m_record.deleteQuestion.isEmpty() && !messages().ask(m_record.deleteQuestion))
        return;
    // The position is saved before the delete, for reopening an unkeyed list.
    const int at = m_list->currentIndex();
    if (runCommand([&](db::UnitOfWork& uow) { removeRow(uow, *row); }) != CommandResult::Done)
        return;
    // The list opens where the row was: the row after it, or the one before at the end.
    if (keyedList()) {
        relist(row->value(m_key));
    } else {
        quietly([&] {
            const ListQuery q = listQuery();
            if (q.sql.isEmpty()) {
                m_list->clearRows();
                return;
            }
            m_list->setQuery(q.sql, q.params, q.orderBy);
            // For example, deleting row 9 of 10 leaves 9 rows, and min(9, 8) selects the new last
            // row; deleting row 3 of 20 stays at index 3, the row after it.
            m_list->setCurrentIndex(std::min(at, m_list->rowCount() - 1));
        });
    }
    rowDeleted(*row);
}

qint64 RecordScreen::writeRow(db::UnitOfWork& uow, const RowToSave& row)
{
    // A new row inserts its whole record; an old one updates only its changes, which always
    // include the key.
    RowValues values = row.isNew ? row.record : row.changes;
    NewRowStamp::touch(values, m_record.table, context());
    if (row.isNew)
        insertRow(uow, m_record.table, values);
    else
        updateRow(uow, m_record.table, values);
    // The key is read after the stamp; a row with no key value gives 0.
    return values.value(m_key).toLongLong();
}

void RecordScreen::removeRow(db::UnitOfWork& uow, const db::Row& row) { deleteRow(uow, m_record.table, row.value(m_key)); }

// ---------------------------------------------------------------- keys

void RecordScreen::moveFocusOnEnter()
{
    // While editing, Enter passes over the fields that take no typing (totals, the key, a code
    // that only its own command changes).
    QWidget* start = focusWidget();
    // The focus always moves once; a locked screen stops there.
    focusNextChild();
    if (!isEditing())
        return;
    // Inputs that take no typing are skipped; the loop stops on returning to the start widget, and
    // 500 steps bound it in any case.
    for (int guard = 0; guard < 500; ++guard) {
        QWidget* now = focusWidget();
        if (!now || now == start || !isReadOnlyInput(now))
            return;
        focusNextChild();
    }
}

} // namespace prg::ui
