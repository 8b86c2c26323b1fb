#pragma once

#include "foundation/RowValues.h"
#include "ui/DataGrid.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QTableView;

namespace prg::ui {

class LineGridModel;

// One column of a line grid: the line's column (a column of the document's line table), its
// caption, how it is shown and whether the user may type into it.
//     LineColumn::text(u"STOKKODU"_s, u"Stok Kodu"_s)
//     LineColumn::number(u"MIKTAR"_s, u"Miktar"_s)
//     LineColumn::number(u"BIRIMFIYATI"_s, u"Birim fiyati"_s, u"#,###.00"_s).readOnly()
//     LineColumn::choice(u"PARABIRIMI"_s, u"P.B"_s, {u"YTL"_s, u"USD"_s, u"EURO"_s, u"TL"_s})
struct LineColumn {
    QString column;
    QString caption;
    ColumnKind kind = ColumnKind::Text;
    QString format;          // number mask ("#,###.00") or date mask ("DD.MM.YYYY")
    QStringList choices;     // a drop-down editor's entries
    bool editable = true;
    bool visible = true;
    int width = 0;           // pixels; 0: from the caption and content
    // A value shown from the line's other columns and never kept in the line (nothing is
    // typed into it and nothing of it is stored): the counter's price with VAT.
    std::function<QVariant(const RowValues&)> computed;

    static LineColumn text(const QString& column, const QString& caption);
    static LineColumn number(const QString& column, const QString& caption, const QString& mask = QStringLiteral("#,###.00"));
    static LineColumn date(const QString& column, const QString& caption, const QString& mask = QStringLiteral("DD.MM.YYYY"));
    static LineColumn choice(const QString& column, const QString& caption, const QStringList& choices);

    LineColumn& readOnly() { editable = false; return *this; }
    LineColumn& hidden() { visible = false; return *this; }
    LineColumn& withWidth(int w) { width = w; return *this; }
    LineColumn& computedFrom(std::function<QVariant(const RowValues&)> value)
    {
        computed = std::move(value);
        editable = false;
        return *this;
    }
};

// LineGrid: the editable list of a document's lines (invoice, waybill, quick sale), held in
// memory as RowValues and written by the screen through its line rules. It behaves like the
// database grids shop staff know:
//  - a line being typed is "dirty" until the screen stores it; moving to another line (arrow
//    keys, a click, Down on the last line) or leaving the grid for another field of the window
//    first asks the screen to store the dirty line (`storeLine`); when the screen refuses, the
//    line stays current and in edit (and the focus comes back to it); a dialog opened over the
//    window (a look-up) stores nothing; a new line nobody typed into is dropped, not stored;
//  - Down on the last stored line, or Insert, asks the screen for a new line (`newLine`);
//  - Esc drops the current line's unstored edits (a new line disappears);
//  - typing into an editable cell opens its editor; Enter writes the cell and reports it
//    (`cellEntered`), and the screen decides where the cursor goes next (moveTo()); the grid
//    keeps Enter from EnterMovesFocus; function keys always reach the window's commands;
//  - cells are formatted by their masks and coloured by the screen's rule;
//  - read-only while the document is locked.
// Editors carry the column name as object name; every value typed is kept in the line until
// the screen computes it: text as typed, numbers as doubles (an emptied number cell is NULL,
// not 0), dates as QDateTime at midnight; a choice as its text.
class LineGrid : public QWidget {
    Q_OBJECT
public:
    explicit LineGrid(QWidget* parent = nullptr);
    ~LineGrid() override;

    void setColumns(std::vector<LineColumn> columns);
    const std::vector<LineColumn>& columns() const;
    void setColumnVisible(const QString& column, bool visible);
    void setColumnCaption(const QString& column, const QString& caption);
    void setColumnFormat(const QString& column, const QString& mask);

    // ---- the lines

    // Shows the stored lines of a document (clean); the first line becomes current.
    void setLines(std::vector<RowValues> lines);
    int lineCount() const;
    const RowValues& line(int row) const;
    std::vector<RowValues> lines() const;
    // A line the program changed (a look-up filled it): shown, and dirty until stored.
    void setLine(int row, const RowValues& values);
    // The screen stored the line: its stored values, clean.
    void markStored(int row, const RowValues& stored);
    bool isDirty(int row) const;
    bool isNew(int row) const;   // never stored
    bool hasDirtyLine() const;
    int dirtyRow() const;        // -1 when none

    // A new, unstored line with these values at the end; it becomes current and its first
    // editable visible column is put into edit.
    int appendLine(const RowValues& values);
    // Removes a line from the grid (the screen deletes stored lines itself).
    void removeLine(int row);
    // Drops the unstored edits of a line: a new line disappears, a stored one shows its stored values.
    void revertLine(int row);
    // What Down on the last line does: the dirty line is stored first (storeLine), then a new
    // line is asked for (newLine) and appended. False when refused, read-only, or when the
    // current line is a new line nobody has typed into yet (it stays the one to fill).
    bool appendNewLine();
    // What leaving the grid does: the open editor is written, a dirty line is stored through
    // storeLine, and a new line nobody typed into is dropped. False when the store was refused
    // or the editor holds a number or date that cannot be read. For the screen's own commands
    // (save, print) before they read the lines.
    bool storeCurrentLine();
    // A line typed into, or changed by the program, since it was appended or stored.
    bool isModified(int row) const;

    // ---- the cursor

    int currentRow() const;
    QString currentColumn() const;
    // Moves the cursor (no store is asked for when the row does not change); with `edit`, opens
    // the cell's editor.
    void moveTo(int row, const QString& column, bool edit = true);
    // Multi-selection ("Secileneri Sil"), in ascending order.
    QList<int> selectedRows() const;

    // ---- state and looks

    // Read-only: no editors and no new lines; the cursor still moves and a double click still
    // reports. The screen's lock (lockScreen) makes the grid read-only as well.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // A cell's background: red for a price of ",00", ...
    using CellColour = std::function<std::optional<QColor>(const RowValues& line, const QString& column)>;
    void setCellColour(CellColour rule);

    // ---- what the screen does for the grid

    // Stores a dirty line; false keeps the line current (its refusal was shown).
    std::function<bool(int row)> storeLine;
    // A new line's values, or nothing when the screen refuses a new line (its message shown).
    std::function<std::optional<RowValues>()> newLine;

    // Writes the open editor's text into its cell (before a command reads the line) and closes
    // the editor; a number or date that cannot be read is not written and its editor stays open.
    void commitEditor();
    // The open cell editor (its object name is the column), or nullptr.
    QWidget* editor() const;

    QTableView* view() const;

    // "Excel e Aktar": every line with the visible columns, numbers as numbers and dates as
    // dates, into a workbook opened with the desktop's spreadsheet program.
    void exportToSpreadsheet() const;

signals:
    // The user wrote a cell by its editor (Enter, Tab or leaving the editor), with the text typed.
    void cellEdited(int row, const QString& column);
    // Enter was pressed on a cell (after its editor, if any, was written).
    void cellEntered(int row, const QString& column);
    void currentLineChanged(int row);
    // A double click on a line.
    void lineActivated(int row);
    void linesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class EditorWrite { NoEditor, Unchanged, Written, Invalid };
    class View;
    class Delegate;

    bool leaveRow(int targetRow);
    bool storeRow(int row);
    bool viewKey(QKeyEvent* event);
    bool editorKey(QWidget* editor, QKeyEvent* event);
    bool navigate(int key, Qt::KeyboardModifiers modifiers);
    void enterCell();
    EditorWrite writeEditor(QWidget* editor);
    EditorWrite writeOpenEditor(bool closeAfter);
    void closeOpenEditor();
    void refreshEditor(int row);
    void placeCursor(int row, int column, bool edit);
    int firstEditableColumn() const;
    bool isCellEditable(int column) const;
    void applyColumnLayout();
    void onFocusChanged(QWidget* old, QWidget* now);
    bool ownsWidget(const QWidget* w) const;

    View* m_view;
    Delegate* m_delegate;
    LineGridModel* m_model;
    QPointer<QWidget> m_editor;
    bool m_readOnly = false;
    bool m_moving = false;
    bool m_storing = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace prg::ui
