/*
 * Shows a document's editable lines in a table and decides when a line is left, stored or dropped.
 * The View subclass passes keys to viewKey first and asks leaveRow before a click moves the cursor
 * to another row. The Delegate builds one editor at a time, recorded in m_editor, and passes that
 * editor's keys through eventFilter to editorKey. Typed text reaches the LineGridModel only
 * through writeEditor, which finds the line again by its id. Storing runs through the screen's
 * storeLine callback under the m_storing flag, and it is also started when the focus moves to
 * another control of the same window.
 */
#include "ui/LineGrid.h"

#include "foundation/Command.h"
#include "reporting/SpreadsheetExport.h"
#include "ui/EnterMovesFocus.h"
#include "ui/LineGridModel.h"
#include "ui/NumberEntry.h"
#include "ui/WidgetMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace prg::ui {

namespace {

// Properties an open editor carries: its line (by the line's id, which survives rows coming
// and going), its column, and the text it started with (an editor left unchanged writes nothing).
constexpr const char* kLineId = "prgLineId";
constexpr const char* kColumn = "prgColumn";
constexpr const char* kInitialText = "prgInitialText";

// Column names are kept upper-case and an empty caption falls back to that name; setColumns
// applies the same rules to columns built by hand.
LineColumn makeColumn(const QString& column, const QString& caption, ColumnKind kind, const QString& format)
{
    LineColumn c;
    c.column = column.toUpper();
    c.caption = caption.isEmpty() ? c.column : caption;
    c.kind = kind;
    c.format = format;
    return c;
}

// Any other kind of widget yields an empty string.
QString editorText(const QWidget* editor)
{
    if (auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text();
    return {};
}

// Left and Right are not listed: they stay within a line, so viewKey lets the table handle them
// unchecked.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

LineColumn LineColumn::text(const QString& column, const QString& caption)
{
    return makeColumn(column, caption, ColumnKind::Text, {});
}

LineColumn LineColumn::number(const QString& column, const QString& caption, const QString& mask)
{
    return makeColumn(column, caption, ColumnKind::Number, mask);
}

LineColumn LineColumn::date(const QString& column, const QString& caption, const QString& mask)
{
    return makeColumn(column, caption, ColumnKind::Date, mask);
}

// A choice column is a Text column with a list; the Delegate builds a drop-down for any column
// whose list is not empty.
LineColumn LineColumn::choice(const QString& column, const QString& caption, const QStringList& choices)
{
    LineColumn c = makeColumn(column, caption, ColumnKind::Text, {});
    c.choices = choices;
    return c;
}

// ---------------------------------------------------------------- the view

// The table view of the lines. It asks the grid before the cursor leaves a line (keys and
// clicks), opens editors only for typed keys and for the grid's own moves (never for F2, a
// click or a double click), and leaves Enter, Insert and Esc to the grid.
class LineGrid::View : public QTableView {
public:
    explicit View(LineGrid* grid)
        : QTableView(grid)
        , m_grid(grid)
    {
    }

    using QTableView::edit;

    // closeEditor and focusNextPrevChild are protected in Qt's item view; these wrappers let the
    // grid call them.
    void closeEditorNow(QWidget* editor) { closeEditor(editor, QAbstractItemDelegate::NoHint); }
    bool moveFocusOut(bool next) { return focusNextPrevChild(next); }

    // Where a navigation key would put the cursor.
    QModelIndex cursorTarget(int key, Qt::KeyboardModifiers modifiers)
    {
        // Keys not listed keep MoveDown. moveCursor only works out the index without moving the
        // cursor, which lets navigate check the target row before the view moves.
        CursorAction action = MoveDown;
        switch (key) {
        case Qt::Key_Up:
            action = MoveUp;
            break;
        case Qt::Key_PageUp:
            action = MovePageUp;
            break;
        case Qt::Key_PageDown:
            action = MovePageDown;
            break;
        case Qt::Key_Home:
            action = MoveHome;
            break;
        case Qt::Key_End:
            action = MoveEnd;
            break;
        default:
            break;
        }
        return moveCursor(action, modifiers);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The grid sees each key first; only when viewKey returns false does the table handle it,
        // as for Left and Right or moves within a line.
        if (!m_grid->viewKey(event))
            QTableView::keyPressEvent(event);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // AllEditTriggers is what the one-argument edit(index) passes, as placeCursor uses it;
        // AnyKeyPressed is a typed key. Every other trigger, such as F2 or a click, is refused.
        if (trigger != AllEditTriggers && trigger != AnyKeyPressed)
            return false;
        if (!index.isValid() || m_grid->isReadOnly() || !m_grid->isCellEditable(index.column()))
            return false;
        return QTableView::edit(index, trigger, event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A click on another row first asks the grid to leave the current one; if that is refused
        // (editor text not accepted, or the line failed to store), the click is swallowed and the
        // cursor stays where it is.
        const QModelIndex target = indexAt(event->position().toPoint());
        if (target.isValid() && target.row() != currentIndex().row() && !m_grid->leaveRow(target.row())) {
            event->accept();
            return;
        }
        QTableView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag would move the cursor off a line without asking the grid: not while a line waits.
        if ((event->buttons() & Qt::LeftButton) && m_grid->hasDirtyLine())
            return;
        QTableView::mouseMoveEvent(event);
    }

    void keyboardSearch(const QString&) override {} // letters open editors; they never jump to a line

private:
    LineGrid* m_grid;
};

// ---------------------------------------------------------------- the delegate

// Editors for the cells: a line edit (numbers right-aligned), or a drop-down for a column with
// choices; named after their column. Writing an editor goes through the grid, whichever way
// the editor is closed.
class LineGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(LineGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The editor records its line by id rather than row, because rows can shift while it is
        // open; rowOfId later finds the current row, or -1 once the line is gone.
        const LineColumn& c = m_grid->m_model->column(index.column());
        QWidget* editor = nullptr;
        if (!c.choices.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->addItems(c.choices);
            editor = combo;
        } else {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            if (c.kind == ColumnKind::Number) {
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                makeNumberEntry(edit, true, c.format); // the cell's text is plain already
            }
            editor = edit;
        }
        editor->setObjectName(c.column);
        editor->setProperty(kLineId, m_grid->m_model->line(index.row()).id);
        editor->setProperty(kColumn, index.column());
        // Becomes the grid's single open editor; destroyEditor clears this only while it still
        // points at this widget.
        m_grid->m_editor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = m_grid->m_model->editText(index.row(), index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(combo->findText(text));
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
        // Read back from the editor after filling it, so that a drop-down whose text is not among
        // its choices is compared against what it actually shows.
        editor->setProperty(kInitialText, editorText(editor));
    }

    // Qt's own ways of ending an edit (focus lost, another cell of the line clicked).
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        // Id and column are read before the write, and the row is looked up again by id
        // afterwards; cellEdited goes out only for a real write whose line still exists. The
        // editor itself stays open here.
        const quint64 id = editor->property(kLineId).toULongLong();
        const int column = editor->property(kColumn).toInt();
        if (m_grid->writeEditor(editor) == EditorWrite::Written)
            if (const int row = m_grid->m_model->rowOfId(id); row >= 0)
                emit m_grid->cellEdited(row, m_grid->m_model->column(column).column);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // closeOpenEditor clears m_editor before closing, so the pointer is cleared here only when
        // the editor is closed some other way.
        if (m_grid->m_editor == editor)
            m_grid->m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The grid sees the editor's keys before the base delegate, which would otherwise handle
        // Enter, Tab and Esc itself.
        if (m_grid->eventFilter(object, event))
            return true;
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A coloured cell keeps its colour on the selected (current) line: the red of a missing
        // price matters most on the line being typed.
        if ((option->state & QStyle::State_Selected) && option->backgroundBrush.style() != Qt::NoBrush) {
            option->palette.setColor(QPalette::Highlight, option->backgroundBrush.color());
            option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
        }
    }

private:
    LineGrid* m_grid;
};

// ---------------------------------------------------------------- LineGrid

LineGrid::LineGrid(QWidget* parent)
    : QWidget(parent)
    , m_view(new View(this))
    , m_delegate(new Delegate(this))
    , m_model(new LineGridModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to the grid goes on to the table.
    setFocusProxy(m_view);

    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only a typed key opens an editor; View::edit keeps to the same rule for the other triggers.
    m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    m_view->setTabKeyNavigation(false); // Tab leaves the grid
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    // The window's EnterMovesFocus leaves Enter in this table alone, so viewKey receives it and
    // turns it into cellEntered.
    keepEnter(m_view);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentLineChanged(current.isValid() ? current.row() : -1); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit lineActivated(index.row());
    });
    // Every change of rows or cell data is reported as linesChanged.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &LineGrid::linesChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LineGrid::linesChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &LineGrid::linesChanged);

    // The connection to the application-wide focusChanged signal is kept so that the destructor
    // can cut it before the view and its editors are destroyed, when focus changes could otherwise
    // reach a grid that is half torn down.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &LineGrid::onFocusChanged);
}

LineGrid::~LineGrid() { disconnect(m_focusWatch); }

QTableView* LineGrid::view() const { return m_view; }

void LineGrid::exportToSpreadsheet() const
{
    // Exports only the visible columns, in model order; shown keeps the LineColumn of each
    // exported column so the callback's column index maps back to it. Number cells are converted
    // through db::variantNumber, and a null value stays empty.
    std::vector<reporting::SpreadsheetExport::Column> columns;
    std::vector<LineColumn> shown;
    for (const LineColumn& c : this->columns()) {
        if (!c.visible)
            continue;
        reporting::SpreadsheetExport::Column out;
        out.caption = c.caption;
        if (c.kind == ColumnKind::Number) {
            out.kind = reporting::SpreadsheetExport::Kind::Number;
            out.numberMask = c.format;
        } else if (c.kind == ColumnKind::Date) {
            out.kind = reporting::SpreadsheetExport::Kind::Date;
        }
        columns.push_back(out);
        shown.push_back(c);
    }
    const std::vector<RowValues> all = lines();
    reporting::SpreadsheetExport::exportAndOpen(columns, static_cast<int>(all.size()), [&](int row, int column) {
        const LineColumn& c = shown.at(static_cast<size_t>(column));
        const QVariant v = all.at(static_cast<size_t>(row)).value(c.column);
        if (c.kind == ColumnKind::Number)
            return v.isNull() ? QVariant() : QVariant(db::variantNumber(v));
        return v;
    });
}

QWidget* LineGrid::editor() const { return m_editor; }

// ---- columns

void LineGrid::setColumns(std::vector<LineColumn> columns)
{
    // Any open editor is closed without writing, since its stored column index could point at a
    // different column afterwards.
    closeOpenEditor();
    for (LineColumn& c : columns) {
        c.column = c.column.toUpper();
        if (c.caption.isEmpty())
            c.caption = c.column;
    }
    m_model->setColumns(std::move(columns));
    applyColumnLayout();
}

const std::vector<LineColumn>& LineGrid::columns() const { return m_model->columns(); }

// A column with a set width keeps that width; a visible column without one is sized to its
// contents, and a hidden one is left as it is.
void LineGrid::applyColumnLayout()
{
    const auto& cols = m_model->columns();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        const LineColumn& c = cols[static_cast<size_t>(i)];
        m_view->setColumnHidden(i, !c.visible);
        if (c.width > 0)
            m_view->setColumnWidth(i, c.width);
        else if (c.visible)
            m_view->resizeColumnToContents(i);
    }
}

void LineGrid::setColumnVisible(const QString& column, bool visible)
{
    const int i = m_model->columnIndex(column);
    if (i < 0)
        return;
    // Hiding the column the editor is on writes and closes that editor; if its text is not
    // accepted, the editor is closed anyway and the typed text is lost.
    if (!visible && m_editor && m_editor->property(kColumn).toInt() == i && writeOpenEditor(true) == EditorWrite::Invalid)
        closeOpenEditor();
    m_model->setColumnVisible(i, visible);
    m_view->setColumnHidden(i, !visible);
    if (visible && m_model->column(i).width <= 0)
        m_view->resizeColumnToContents(i);
}

void LineGrid::setColumnCaption(const QString& column, const QString& caption)
{
    if (const int i = m_model->columnIndex(column); i >= 0)
        m_model->setColumnCaption(i, caption);
}

void LineGrid::setColumnFormat(const QString& column, const QString& mask)
{
    if (const int i = m_model->columnIndex(column); i >= 0)
        m_model->setColumnFormat(i, mask);
}

bool LineGrid::isCellEditable(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_model->columns().size()))
        return false;
    const LineColumn& c = m_model->column(column);
    return c.editable && c.visible;
}

int LineGrid::firstEditableColumn() const
{
    for (int i = 0; i < static_cast<int>(m_model->columns().size()); ++i)
        if (isCellEditable(i))
            return i;
    return -1;
}

// ---- lines

void LineGrid::setLines(std::vector<RowValues> lines)
{
    // Any open editor is closed without writing before the lines are replaced.
    closeOpenEditor();
    m_model->setLines(std::move(lines));
    applyColumnLayout();
    // The cursor goes to the first line with no editor opened; with no lines,
    // currentLineChanged(-1) is emitted directly so that listeners learn the grid is empty.
    if (lineCount() > 0)
        placeCursor(0, -1, false);
    else
        emit currentLineChanged(-1);
}

int LineGrid::lineCount() const { return m_model->lineCount(); }

const RowValues& LineGrid::line(int row) const { return m_model->line(row).values; }

std::vector<RowValues> LineGrid::lines() const
{
    std::vector<RowValues> out;
    out.reserve(static_cast<size_t>(lineCount()));
    for (int r = 0; r < lineCount(); ++r)
        out.push_back(m_model->line(r).values);
    return out;
}

void LineGrid::setLine(int row, const RowValues& values)
{
    if (row < 0 || row >= lineCount())
        return;
    m_model->changeLine(row, values);
    // An editor open on this line is refilled from the new values, which also resets its initial
    // text, so an untouched editor does not write the old text back.
    refreshEditor(row);
}

void LineGrid::markStored(int row, const RowValues& stored)
{
    if (row < 0 || row >= lineCount())
        return;
    m_model->markStored(row, stored);
    refreshEditor(row);
}

// Rows out of range, -1 included, count as not dirty, not new and not modified, so callers can
// pass currentRow() without a check.
bool LineGrid::isDirty(int row) const { return row >= 0 && row < lineCount() && m_model->line(row).dirty; }

bool LineGrid::isNew(int row) const { return row >= 0 && row < lineCount() && m_model->line(row).isNew; }

bool LineGrid::isModified(int row) const { return row >= 0 && row < lineCount() && m_model->line(row).modified; }

bool LineGrid::hasDirtyLine() const { return dirtyRow() >= 0; }

int LineGrid::dirtyRow() const
{
    for (int r = 0; r < lineCount(); ++r)
        if (m_model->line(r).dirty)
            return r;
    return -1;
}

int LineGrid::appendLine(const RowValues& values)
{
    // What is typed in an open editor goes into its own line first; an unreadable number is dropped.
    if (writeOpenEditor(true) == EditorWrite::Invalid)
        closeOpenEditor();
    // The cursor goes to the new line's first editable column with an editor open; with no
    // editable column, placeCursor falls back to the current or first visible column and opens
    // nothing.
    const int row = m_model->append(values);
    placeCursor(row, firstEditableColumn(), true);
    return row;
}

void LineGrid::removeLine(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    // Only an editor on the line being removed is closed, without writing; an editor on any other
    // line stays open.
    if (m_editor && m_model->rowOfId(m_editor->property(kLineId).toULongLong()) == row)
        closeOpenEditor();
    m_model->remove(row);
}

void LineGrid::revertLine(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    if (m_editor && m_model->rowOfId(m_editor->property(kLineId).toULongLong()) == row)
        closeOpenEditor();
    m_model->revert(row);
}

bool LineGrid::appendNewLine()
{
    // Order matters: the open editor is written first, then the current line is stored (or dropped
    // if it is new and untouched), and only then does the newLine callback supply the values.
    // Returns false if the grid is read-only, the text is not accepted, storing fails, no callback
    // is set or it gives no values.
    if (isReadOnly())
        return false;
    if (writeOpenEditor(true) == EditorWrite::Invalid)
        return false;
    const int current = currentRow();
    if (isNew(current) && !isModified(current))
        return false; // the new line nobody typed into yet is the one to fill
    if (!storeCurrentLine() || !newLine)
        return false;
    std::optional<RowValues> values;
    prg::runGuarded(messages(), [&] { values = newLine(); });
    if (!values)
        return false;
    appendLine(*values);
    return true;
}

bool LineGrid::storeCurrentLine()
{
    if (writeOpenEditor(true) == EditorWrite::Invalid)
        return false;
    // dirtyRow is asked again after each store, because storing can drop or move lines; the loop
    // ends when no line is dirty, or at the first line that fails to store.
    for (int row = dirtyRow(); row >= 0; row = dirtyRow())
        if (!storeRow(row))
            return false;
    return true;
}

bool LineGrid::storeRow(int row)
{
    if (!isDirty(row))
        return true;
    if (isNew(row) && !isModified(row)) {
        // A new line nobody typed into is dropped, not stored: moving on must not leave empty lines.
        removeLine(row);
        return true;
    }
    // The line is kept by id, because its row may be different once the screen's callback has run.
    const quint64 id = m_model->line(row).id;
    bool stored = true;
    if (storeLine) {
        stored = false;
        // While m_storing is set, leaveRow and onFocusChanged stand aside, so a message box or a
        // move made by the callback does not start a second store. With no storeLine set, stored
        // stays true.
        m_storing = true;
        prg::runGuarded(messages(), [&] { stored = storeLine(row); });
        m_storing = false;
    }
    // The screen normally hands back the stored values (markStored); a line it stored without
    // doing so is clean as it is shown.
    if (const int now = m_model->rowOfId(id); stored && now >= 0 && m_model->line(now).dirty)
        m_model->markStored(now, m_model->line(now).values);
    return stored;
}

bool LineGrid::leaveRow(int targetRow)
{
    if (writeOpenEditor(true) == EditorWrite::Invalid)
        return false;
    // Returns true without storing when there is no current row, when the target is the same row,
    // or while a store is already running.
    const int row = currentRow();
    if (row < 0 || row == targetRow || m_storing)
        return true;
    return storeRow(row);
}

// ---- the cursor

int LineGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString LineGrid::currentColumn() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? m_model->column(i.column()).column : QString();
}

void LineGrid::placeCursor(int row, int column, bool edit)
{
    if (row < 0 || row >= lineCount() || m_model->columns().empty())
        return;
    // The column falls back in order: the one asked for if visible, then the current one, then the
    // first visible one, or the last column if none is visible. For example, with column 0 hidden,
    // column 1 visible, a request for -1 and no current index, column 1 is chosen.
    const auto visible = [this](int c) { return c >= 0 && c < m_model->columnCount() && m_model->column(c).visible; };
    if (!visible(column))
        column = m_view->currentIndex().column();
    if (!visible(column)) {
        column = 0;
        while (column < m_model->columnCount() - 1 && !visible(column))
            ++column;
    }
    const QModelIndex index = m_model->index(row, column);
    // m_moving marks the grid's own move, so a moveTo called from a currentLineChanged handler
    // during it returns at once. ClearAndSelect with Rows selects the whole new line and drops any
    // extended selection.
    m_moving = true;
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_moving = false;
    m_view->scrollTo(index);
    // Opening goes through View::edit with AllEditTriggers, the only trigger it lets through
    // besides a typed key.
    if (edit && !isReadOnly() && isCellEditable(column))
        m_view->edit(index);
}

void LineGrid::moveTo(int row, const QString& column, bool edit)
{
    if (row < 0 || row >= lineCount() || m_moving)
        return;
    // The target is kept by id, because leaveRow can drop an untouched new line and shift the
    // target's row.
    const quint64 id = m_model->line(row).id;
    if (row != currentRow()) {
        if (!leaveRow(row))
            return;
    } else if (writeOpenEditor(true) == EditorWrite::Invalid) {
        return;
    }
    if (const int now = m_model->rowOfId(id); now >= 0)
        placeCursor(now, m_model->columnIndex(column), edit);
}

QList<int> LineGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
        rows.append(i.row());
    // Sorted ascending, whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// ---- state and looks

void LineGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Going read-only writes and closes the editor; if its text is not accepted, the editor is
    // closed anyway and the text is dropped.
    if (readOnly && writeOpenEditor(true) == EditorWrite::Invalid)
        closeOpenEditor();
}

bool LineGrid::isReadOnly() const
{
    // The screen's lock takes the view's edit triggers away (ScreenLock).
    return m_readOnly || m_view->editTriggers() == QAbstractItemView::NoEditTriggers;
}

void LineGrid::setCellColour(CellColour rule) { m_model->setCellColour(std::move(rule)); }

// ---- editors

LineGrid::EditorWrite LineGrid::writeEditor(QWidget* editor)
{
    // NoEditor when there is no editor or its line is gone, Unchanged when the text still equals
    // the baseline, Invalid when the model refuses the text, otherwise Written. After a write the
    // new text becomes the baseline, so writing the same text twice writes only once.
    if (!editor)
        return EditorWrite::NoEditor;
    const int row = m_model->rowOfId(editor->property(kLineId).toULongLong());
    if (row < 0)
        return EditorWrite::NoEditor;
    const QString text = editorText(editor);
    if (text == editor->property(kInitialText).toString())
        return EditorWrite::Unchanged;
    if (!m_model->writeText(row, editor->property(kColumn).toInt(), text))
        return EditorWrite::Invalid;
    editor->setProperty(kInitialText, text);
    return EditorWrite::Written;
}

LineGrid::EditorWrite LineGrid::writeOpenEditor(bool closeAfter)
{
    // The line id and column name are taken before the editor is written and closed. Text that is
    // not accepted returns before closing, so the editor stays open for correction. cellEdited
    // goes out only after the editor is closed.
    QWidget* editor = m_editor;
    if (!editor)
        return EditorWrite::NoEditor;
    const quint64 id = editor->property(kLineId).toULongLong();
    const QString column = m_model->column(editor->property(kColumn).toInt()).column;
    const EditorWrite written = writeEditor(editor);
    if (written == EditorWrite::Invalid)
        return written;
    if (closeAfter)
        closeOpenEditor();
    if (written == EditorWrite::Written)
        if (const int row = m_model->rowOfId(id); row >= 0)
            emit cellEdited(row, column);
    return written;
}

void LineGrid::commitEditor() { writeOpenEditor(true); }

void LineGrid::closeOpenEditor()
{
    if (QWidget* editor = m_editor) {
        // m_editor is cleared before the close, so anything reacting to the close finds no open
        // editor.
        m_editor = nullptr;
        m_view->closeEditorNow(editor);
    }
}

void LineGrid::refreshEditor(int row)
{
    if (m_editor && m_model->rowOfId(m_editor->property(kLineId).toULongLong()) == row)
        m_delegate->setEditorData(m_editor, m_model->index(row, m_editor->property(kColumn).toInt()));
}

// ---- keys

void LineGrid::enterCell()
{
    // Enter on a closed cell only reports which line and column were entered; what follows is up
    // to the screen.
    const QModelIndex i = m_view->currentIndex();
    if (i.isValid())
        emit cellEntered(i.row(), m_model->column(i.column()).column);
}

bool LineGrid::viewKey(QKeyEvent* event)
{
    // The keypad flag is dropped so that keypad Enter and keypad arrows count like the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        enterCell();
        event->accept();
        return true;
    }
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        appendNewLine();
        event->accept();
        return true;
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        const int row = currentRow();
        if (!isDirty(row))
            return false; // nothing to drop: Esc goes on to the window
        revertLine(row);
        event->accept();
        return true;
    }
    if (isNavigationKey(key)) {
        event->accept();
        // Navigation keys are always accepted; navigate's result decides whether the table still
        // makes its own move.
        return navigate(key, modifiers);
    }
    // Typing into an empty grid starts its first line, as Down or Insert would, with the key
    // typed into the first cell.
    const QString text = event->text();
    if (lineCount() == 0 && !isReadOnly() && !text.isEmpty() && text.at(0).isPrint()
        && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        event->accept();
        // The new line opens with an editor on its first editable cell; only a line edit receives
        // the typed key, while a drop-down just opens.
        if (appendNewLine())
            if (auto* edit = qobject_cast<QLineEdit*>(editor())) {
                edit->selectAll();
                edit->insert(text); // through the cell's validator: a letter never lands in a number
                edit->setFocus();
            }
        return true;
    }
    return false;
}

bool LineGrid::navigate(int key, Qt::KeyboardModifiers modifiers)
{
    const int current = currentRow();
    // Down on the last line adds a line through appendNewLine, which stores the current line
    // first; the key is used up whether or not a line was added.
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier && current == lineCount() - 1) {
        appendNewLine();
        return true;
    }
    const QModelIndex target = m_view->cursorTarget(key, modifiers);
    if (!target.isValid() || target.row() == current)
        return false; // within the line: the view moves
    const int count = lineCount();
    // If leaving is refused, returning true keeps the table from moving the cursor.
    if (!leaveRow(target.row()))
        return true;
    if (lineCount() != count) {
        // The new line nobody typed into went away: the view's own move would start from a row
        // that is gone.
        placeCursor(std::min(target.row(), lineCount() - 1), target.column(), false);
        return true;
    }
    return false;
}

bool LineGrid::editorKey(QWidget* editor, QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter with a modifier falls through to the delegate's own handling.
        if (modifiers != Qt::NoModifier)
            return false;
        const quint64 id = editor->property(kLineId).toULongLong();
        const QString column = m_model->column(editor->property(kColumn).toInt()).column;
        const EditorWrite written = writeOpenEditor(true);
        if (written == EditorWrite::Invalid) {
            QApplication::beep(); // not a number (or date): the editor stays open, nothing written
            return true;
        }
        // The screen's answer to the edit may have dropped the line (a cancelled look-up).
        if (const int row = m_model->rowOfId(id); row >= 0)
            emit cellEntered(row, column);
        return true;
    }
    case Qt::Key_Escape: {
        if (modifiers != Qt::NoModifier)
            return false;
        // Esc drops the editor's text and then any unstored change of the current line.
        closeOpenEditor();
        if (const int row = currentRow(); isDirty(row))
            revertLine(row);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (writeOpenEditor(true) == EditorWrite::Invalid) {
            QApplication::beep();
            return true;
        }
        // Tab leaves the grid for the next or previous control instead of moving between cells;
        // onFocusChanged then stores the line.
        m_view->moveFocusOut(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (qobject_cast<QComboBox*>(editor))
            return false; // a drop-down steps through its choices
        if (writeOpenEditor(true) == EditorWrite::Invalid) {
            QApplication::beep();
            return true;
        }
        // With the editor closed, the key is sent to the table again, so viewKey and navigate
        // decide the move just as they would for a closed cell.
        QKeyEvent moved(QEvent::KeyPress, key, event->modifiers());
        QCoreApplication::sendEvent(m_view, &moved);
        return true;
    }
    default:
        return false;
    }
}

bool LineGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The open cell editor's keys (the delegate hands them here before its own handling).
    if (event->type() == QEvent::KeyPress && m_editor && watched == m_editor)
        return editorKey(m_editor, static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// ---- focus

bool LineGrid::ownsWidget(const QWidget* w) const { return w && (w == this || isAncestorOf(w)); }

void LineGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    // Only a move to another control of this window leaves the grid: a dialog or a message box
    // opened by a command (a look-up) keeps the line as it is, dirty.
    if (m_storing || !now || !ownsWidget(old) || ownsWidget(now) || now->window() != window())
        return;
    if (!storeCurrentLine())
        m_view->setFocus(Qt::OtherFocusReason); // refused: back to the line
}

} // namespace prg::ui
