#include "foundation/db/Row.h"

#include "foundation/db/DbError.h"

#include <cmath>

namespace prg::db {

RowColumns::RowColumns(QStringList names)
    : m_names(std::move(names))
{
    for (int i = 0; i < m_names.size(); ++i) {
        const QString key = m_names.at(i).toUpper();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

int RowColumns::indexOf(QStringView name) const
{
    return m_index.value(name.toString().toUpper(), -1);
}

Row::Row(std::shared_ptr<const RowColumns> columns, std::vector<QVariant> values)
    : m_columns(std::move(columns))
    , m_values(std::move(values))
{
}

QString Row::columnName(int index) const { return m_columns ? m_columns->names().value(index) : QString(); }

const QStringList& Row::columnNames() const
{
    static const QStringList empty;
    return m_columns ? m_columns->names() : empty;
}

bool Row::contains(QStringView column) const { return m_columns && m_columns->indexOf(column) >= 0; }

const QVariant& Row::value(QStringView column) const
{
    const int i = m_columns ? m_columns->indexOf(column) : -1;
    if (i < 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Sorguda böyle bir sütun yok: %1").arg(column));
    return m_values[static_cast<size_t>(i)];
}

bool Row::isNull(QStringView column) const { return value(column).isNull(); }
QString Row::text(QStringView column) const { return variantText(value(column)); }
double Row::number(QStringView column) const { return variantNumber(value(column)); }

qint64 Row::integer(QStringView column) const
{
    const QVariant& v = value(column);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(std::llround(v.toDouble()));
    return v.toLongLong();
}

QDateTime Row::dateTime(QStringView column) const
{
    const QVariant& v = value(column);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

QDate Row::date(QStringView column) const
{
    const QVariant& v = value(column);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QString variantText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

double variantNumber(const QVariant& v)
{
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

bool isNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace prg::db
