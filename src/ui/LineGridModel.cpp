#include "ui/LineGridModel.h"

#include "foundation/Numbers.h"

#include <QDateTime>

namespace prg::ui {

namespace {

// The value of a number cell as a double, when it holds one (a number, or text that reads as one).
std::optional<double> numberOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (db::isNumberValue(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString && !v.toString().trimmed().isEmpty())
        return parseNumber(v.toString());
    return std::nullopt;
}

QDateTime dateTimeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return {};
}

// "DD.MM.YYYY" as a Qt date format ("dd.MM.yyyy").
QString qtDateFormat(const QString& mask)
{
    QString f;
    for (const QChar c : mask) {
        switch (c.unicode()) {
        case 'D':
            f += QLatin1Char('d');
            break;
        case 'Y':
            f += QLatin1Char('y');
            break;
        case 'n':
            f += QLatin1Char('m');
            break;
        default:
            f += c;
        }
    }
    return f;
}

QString dateMaskOf(const LineColumn& c) { return c.format.isEmpty() ? QStringLiteral("DD.MM.YYYY") : c.format; }

QString numberMaskOf(const LineColumn& c) { return c.format.isEmpty() ? QStringLiteral("#,##0.##") : c.format; }

} // namespace

LineGridModel::LineGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void LineGridModel::setColumns(std::vector<LineColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int LineGridModel::columnIndex(const QString& name) const
{
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        if (m_columns[static_cast<size_t>(i)].column.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void LineGridModel::setColumnVisible(int index, bool visible) { m_columns.at(static_cast<size_t>(index)).visible = visible; }

void LineGridModel::setColumnCaption(int index, const QString& caption)
{
    m_columns.at(static_cast<size_t>(index)).caption = caption;
    emit headerDataChanged(Qt::Horizontal, index, index);
}

void LineGridModel::setColumnFormat(int index, const QString& mask)
{
    m_columns.at(static_cast<size_t>(index)).format = mask;
    if (!m_lines.empty())
        emit dataChanged(this->index(0, index), this->index(lineCount() - 1, index));
}

void LineGridModel::setLines(std::vector<RowValues> lines)
{
    beginResetModel();
    m_lines.clear();
    m_lines.reserve(lines.size());
    for (RowValues& values : lines) {
        Line l;
        l.stored = values;
        l.values = std::move(values);
        l.id = m_nextId++;
        m_lines.push_back(std::move(l));
    }
    endResetModel();
}

int LineGridModel::rowOfId(quint64 id) const
{
    for (int r = 0; r < lineCount(); ++r)
        if (m_lines[static_cast<size_t>(r)].id == id)
            return r;
    return -1;
}

void LineGridModel::rowChanged(int row)
{
    if (!m_columns.empty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void LineGridModel::changeLine(int row, const RowValues& values)
{
    Line& l = m_lines.at(static_cast<size_t>(row));
    l.values = values;
    l.dirty = true;
    l.modified = true;
    rowChanged(row);
}

void LineGridModel::markStored(int row, const RowValues& stored)
{
    Line& l = m_lines.at(static_cast<size_t>(row));
    l.values = stored;
    l.stored = stored;
    l.dirty = false;
    l.isNew = false;
    l.modified = false;
    rowChanged(row);
}

int LineGridModel::append(const RowValues& values)
{
    const int row = lineCount();
    beginInsertRows({}, row, row);
    Line l;
    l.values = values;
    l.dirty = true;
    l.isNew = true;
    l.id = m_nextId++;
    m_lines.push_back(std::move(l));
    endInsertRows();
    return row;
}

void LineGridModel::remove(int row)
{
    beginRemoveRows({}, row, row);
    m_lines.erase(m_lines.begin() + row);
    endRemoveRows();
}

bool LineGridModel::revert(int row)
{
    Line& l = m_lines.at(static_cast<size_t>(row));
    if (l.isNew) {
        remove(row);
        return true;
    }
    l.values = l.stored;
    l.dirty = false;
    l.modified = false;
    rowChanged(row);
    return false;
}

void LineGridModel::setCellColour(LineGrid::CellColour rule)
{
    m_colour = std::move(rule);
    if (!m_lines.empty() && !m_columns.empty())
        emit dataChanged(index(0, 0), index(lineCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QString LineGridModel::displayText(int row, int column) const
{
    const LineColumn& c = this->column(column);
    const QVariant v = c.computed ? c.computed(line(row).values) : line(row).values.value(c.column);
    if (!v.isValid() || v.isNull())
        return {};
    switch (c.kind) {
    case ColumnKind::Number:
        if (const std::optional<double> n = numberOf(v))
            return formatNumber(*n, numberMaskOf(c));
        return v.toString();
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        if (const QDateTime dt = dateTimeOf(v); dt.isValid())
            return formatDate(dt, dateMaskOf(c));
        return v.toString();
    default:
        return v.toString();
    }
}

QString LineGridModel::editText(int row, int column) const
{
    const LineColumn& c = this->column(column);
    const QVariant v = c.computed ? c.computed(line(row).values) : line(row).values.value(c.column);
    if (!v.isValid() || v.isNull())
        return {};
    if (c.kind == ColumnKind::Number) {
        if (const std::optional<double> n = numberOf(v))
            return formatNumber(*n, QStringLiteral("0.##########"));
        return v.toString();
    }
    return displayText(row, column);
}

std::optional<QVariant> LineGridModel::valueOfText(const LineColumn& column, const QString& text)
{
    switch (column.kind) {
    case ColumnKind::Number: {
        if (text.trimmed().isEmpty())
            return QVariant();
        if (const std::optional<double> n = parseNumber(text))
            return QVariant(*n);
        return std::nullopt;
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return QVariant();
        QDate d = QDate::fromString(t, qtDateFormat(dateMaskOf(column)));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        if (!d.isValid())
            return std::nullopt;
        return QVariant(d.startOfDay());
    }
    default:
        return QVariant(text);
    }
}

bool LineGridModel::writeText(int row, int column, const QString& text)
{
    const LineColumn& c = this->column(column);
    const std::optional<QVariant> value = valueOfText(c, text);
    if (!value)
        return false;
    Line& l = m_lines.at(static_cast<size_t>(row));
    l.values.set(c.column, *value);
    l.dirty = true;
    l.modified = true;
    rowChanged(row);
    return true;
}

int LineGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lineCount(); }

int LineGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant LineGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lineCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return editText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return column(index.column()).kind == ColumnKind::Number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                                 : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        if (m_colour)
            if (const std::optional<QColor> c = m_colour(line(index.row()).values, column(index.column()).column))
                return *c;
        return {};
    default:
        return {};
    }
}

QVariant LineGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return column(section).caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags LineGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (column(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace prg::ui
