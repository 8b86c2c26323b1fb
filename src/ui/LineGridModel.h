#pragma once

#include "foundation/RowValues.h"
#include "ui/LineGrid.h"

#include <QAbstractTableModel>
#include <QVariant>

#include <optional>
#include <vector>

namespace prg::ui {

// The lines of a LineGrid in memory: each line's values as shown, its values as last stored,
// and whether it is new (never stored), dirty (not stored as shown) and modified (typed into or
// changed by the program since it was appended or stored). Cells are shown by their column's
// mask and written from the text typed into their editor.
class LineGridModel : public QAbstractTableModel {
public:
    struct Line {
        RowValues values;
        RowValues stored;
        bool dirty = false;
        bool isNew = false;
        bool modified = false;
        quint64 id = 0; // stays with the line while rows come and go
    };

    explicit LineGridModel(QObject* parent = nullptr);

    void setColumns(std::vector<LineColumn> columns);
    const std::vector<LineColumn>& columns() const { return m_columns; }
    const LineColumn& column(int index) const { return m_columns.at(static_cast<size_t>(index)); }
    int columnIndex(const QString& name) const; // -1 when the grid has no such column
    void setColumnVisible(int index, bool visible);
    void setColumnCaption(int index, const QString& caption);
    void setColumnFormat(int index, const QString& mask);

    void setLines(std::vector<RowValues> lines);
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    const Line& line(int row) const { return m_lines.at(static_cast<size_t>(row)); }
    int rowOfId(quint64 id) const; // -1 when the line is gone

    void changeLine(int row, const RowValues& values); // dirty and modified
    void markStored(int row, const RowValues& stored);
    int append(const RowValues& values);
    void remove(int row);
    // A new line is removed (true); a stored one shows its stored values again.
    bool revert(int row);

    void setCellColour(LineGrid::CellColour rule);

    QString displayText(int row, int column) const;
    // The text an editor starts with: numbers without thousands separators and with every
    // decimal they have, so that writing it back unchanged keeps the value.
    QString editText(int row, int column) const;
    // Writes the text typed into a cell: text as it is, numbers read the Turkish way (an empty
    // text clears the cell), dates by the column's mask. False (nothing written) when the text
    // is not a number or date.
    bool writeText(int row, int column, const QString& text);
    // The value a typed text gives in this column, or nothing when it cannot be read.
    static std::optional<QVariant> valueOfText(const LineColumn& column, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rowChanged(int row);

    std::vector<LineColumn> m_columns;
    std::vector<Line> m_lines;
    LineGrid::CellColour m_colour;
    quint64 m_nextId = 1;
};

} // namespace prg::ui
