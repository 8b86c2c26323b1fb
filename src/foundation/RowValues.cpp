#include "foundation/RowValues.h"

#include "foundation/schema/SchemaDeclaration.h"

#include <QSet>

namespace prg {

namespace {

const schema::TableDef& tableOrThrow(const QString& table)
{
    const schema::TableDef* t = schema::findTable(table.toUpper());
    if (!t)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen tablo: %1").arg(table));
    return *t;
}

// Every column name of every table, for values that are bound to no table.
const QSet<QString>& allColumnNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> n;
        for (const schema::TableDef& t : schema::tables())
            for (const schema::ColumnDef& c : t.columns)
                n.insert(schema::qstr(c.name));
        return n;
    }();
    return names;
}

} // namespace

RowValues::RowValues(const QString& table)
    : m_table(tableOrThrow(table).qname())
{
}

RowValues::RowValues(const db::Row& row)
    : m_complete(true)
{
    for (int i = 0; i < row.columnCount(); ++i)
        set(row.columnName(i), row.at(i));
}

const std::pair<QString, QVariant>* RowValues::find(const QString& upperName) const
{
    for (const auto& item : m_items)
        if (item.first == upperName)
            return &item;
    return nullptr;
}

void RowValues::requireReadable(const QString& name) const
{
    if (m_complete)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Satırda böyle bir kolon yok: %1").arg(name));
    if (!m_table.isEmpty())
        requireColumn(m_table, name);
    else if (!allColumnNames().contains(name))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen kolon: %1").arg(name));
}

void RowValues::set(const QString& column, const QVariant& value)
{
    const QString name = column.toUpper();
    for (auto& item : m_items) {
        if (item.first == name) {
            item.second = value;
            return;
        }
    }
    // Values bound to a table take only its columns: a misspelt name fails where it is written.
    if (!m_table.isEmpty())
        requireColumn(m_table, name);
    m_items.emplace_back(name, value);
}

bool RowValues::contains(const QString& column) const
{
    const QString name = column.toUpper();
    for (const auto& item : m_items)
        if (item.first == name)
            return true;
    return false;
}

QVariant RowValues::value(const QString& column) const
{
    const QString name = column.toUpper();
    if (const auto* item = find(name))
        return item->second;
    requireReadable(name);
    return {};
}

QString RowValues::text(const QString& column) const { return db::variantText(value(column)); }
double RowValues::number(const QString& column) const { return db::variantNumber(value(column)); }

void RowValues::remove(const QString& column)
{
    const QString name = column.toUpper();
    std::erase_if(m_items, [&name](const auto& item) { return item.first == name; });
}

void RowValues::merge(const RowValues& other)
{
    for (const auto& item : other.m_items)
        set(item.first, item.second);
}

void RowValues::fitTexts(const QString& table)
{
    for (auto& [column, value] : m_items)
        if (value.typeId() == QMetaType::QString)
            value = fitToColumn(table, column, value.toString());
}

QStringList RowValues::columns() const
{
    QStringList names;
    for (const auto& item : m_items)
        names << item.first;
    return names;
}

QString keyColumnOf(const QString& table) { return schema::qstr(tableOrThrow(table).keyColumn); }

QString fitToColumn(const QString& table, const QString& column, const QString& text)
{
    const schema::TableDef& t = tableOrThrow(table);
    const QByteArray name = column.toUpper().toLatin1();
    const schema::ColumnDef* c = t.column(std::string_view(name.constData(), static_cast<size_t>(name.size())));
    if (!c)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen kolon: %1.%2").arg(t.qname(), column));
    // The code page holds one byte per character, so the declared width counts characters.
    if (c->type != schema::ColumnType::Varchar || text.size() <= c->length)
        return text;
    return text.left(c->length);
}

void requireColumn(const QString& table, const QString& column)
{
    const schema::TableDef& t = tableOrThrow(table);
    if (!t.column(column.toUpper().toStdString()))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen kolon: %1.%2").arg(t.qname(), column));
}

void insertRow(db::UnitOfWork& uow, const QString& table, const RowValues& values)
{
    const schema::TableDef& t = tableOrThrow(table);
    QStringList cols;
    QStringList marks;
    QVariantList params;
    for (const auto& [column, value] : values.items()) {
        requireColumn(t.qname(), column);
        cols << column;
        marks << QStringLiteral("?");
        params << value;
    }
    uow.execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(t.qname(), cols.join(u','), marks.join(u',')), params);
}

namespace {

// The update statement of one row and its values; empty when there is nothing to write.
std::pair<QString, QVariantList> updateStatement(const QString& table, const RowValues& values)
{
    const schema::TableDef& t = tableOrThrow(table);
    const QString key = schema::qstr(t.keyColumn);
    if (!values.contains(key) || values.value(key).isNull())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("%1 satırının anahtarı (%2) yok.").arg(t.qname(), key));
    QStringList sets;
    QVariantList params;
    for (const auto& [column, value] : values.items()) {
        if (column == key)
            continue;
        requireColumn(t.qname(), column);
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    if (sets.isEmpty())
        return {};
    params << values.value(key);
    return {QStringLiteral("update %1 set %2 where %3 = ?").arg(t.qname(), sets.join(u", "), key), params};
}

} // namespace

void updateRow(db::UnitOfWork& uow, const QString& table, const RowValues& values)
{
    const auto [sql, params] = updateStatement(table, values);
    if (!sql.isEmpty())
        uow.execute(sql, params);
}

quint64 updateRowCounted(db::UnitOfWork& uow, const QString& table, const RowValues& values)
{
    const auto [sql, params] = updateStatement(table, values);
    return sql.isEmpty() ? 0 : uow.executeCounted(sql, params);
}

void deleteRow(db::UnitOfWork& uow, const QString& table, const QVariant& key)
{
    const schema::TableDef& t = tableOrThrow(table);
    uow.execute(QStringLiteral("delete from %1 where %2 = ?").arg(t.qname(), schema::qstr(t.keyColumn)), {key});
}

} // namespace prg
