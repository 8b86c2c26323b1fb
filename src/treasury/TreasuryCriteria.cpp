/*
 * Builds the SQL for a treasury list from a fixed list of columns for each table. The constructor
 * refuses a table that has no list and binds the company first. Each condition method then checks
 * its column through checked(), adds an " and ..." fragment to m_where and appends its bound
 * values to m_params in the same order, so the question marks and values stay aligned. The order
 * of chained calls is the order of the conditions and parameters. query() puts the company
 * condition in front and returns the ordering as a separate field.
 */
#include "treasury/TreasuryCriteria.h"

#include "foundation/RowValues.h"
#include "foundation/SqlValue.h"
#include "foundation/db/Database.h"

#include <QHash>

namespace prg::treasury {

namespace {

// Date conditions bind a QDateTime at midnight rather than a QDate, so a column that holds a time
// of day still compares correctly against day boundaries.
QVariant dayStart(const QDate& d) { return QVariant(d.startOfDay()); }

} // namespace

const QStringList& TreasuryCriteria::columnsOf(const QString& table)
{
    // A function-local static is built once on the first call and then only read. Table names are
    // matched case-sensitively, so "kasa" gets no list.
    static const QHash<QString, QStringList> lists{
        {QStringLiteral("KASA"),
         {QStringLiteral("KAYITNO"), QStringLiteral("KASAADI"), QStringLiteral("KASAKODU"), QStringLiteral("CARIKOD"),
          QStringLiteral("CARIUNVAN"), QStringLiteral("EVRAKNO"), QStringLiteral("ISLEMTARIHI"), QStringLiteral("ISLEMTURU"),
          QStringLiteral("ISLEMCINSI"), QStringLiteral("ACIKLAMA"), QStringLiteral("TUTAR"), QStringLiteral("PARABIRIMI"),
          QStringLiteral("EVRAKKAYITNO"), QStringLiteral("EVRAKTURU"), QStringLiteral("OZELKOD1"), QStringLiteral("KULLANICI")}},
        {QStringLiteral("BANKA"),
         {QStringLiteral("KAYITNO"), QStringLiteral("CARIUNVAN"), QStringLiteral("CARIKOD"), QStringLiteral("BANKAKODU"),
          QStringLiteral("BANKAADI"), QStringLiteral("ISLEMTARIHI"), QStringLiteral("VADETARIHI"), QStringLiteral("EVRAKNO"),
          QStringLiteral("ACIKLAMA"), QStringLiteral("TUTAR"), QStringLiteral("ISLEMTURU"), QStringLiteral("ISLEMCINSI"),
          QStringLiteral("EVRAKTURU"), QStringLiteral("EVRAKCINSI"), QStringLiteral("EVRAKKAYITNO"), QStringLiteral("OZELKOD1"),
          QStringLiteral("KULLANICI"), QStringLiteral("PARABIRIMI")}},
        {QStringLiteral("BANKALAR"),
         {QStringLiteral("KAYITNO"), QStringLiteral("BANKAKODU"), QStringLiteral("BANKAADI"), QStringLiteral("HESAPTURU")}},
    };
    // An unknown table gets this shared empty list, not an error. Callers test it with isEmpty (as
    // the constructor does) or with contains.
    static const QStringList none;
    const auto it = lists.find(table);
    return it == lists.end() ? none : *it;
}

// The two checks run in this order. A name missing from the fixed list is refused with its own
// message before the schema is consulted. A listed name is then still checked against the schema
// by requireColumn.
void TreasuryCriteria::requireListed(const QString& table, const QString& column)
{
    if (!columnsOf(table).contains(column))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("%1 listesinde %2 sütununa göre arama yapılamaz.").arg(table, column));
    requireColumn(table, column);
}

TreasuryCriteria::TreasuryCriteria(QString table, const QString& company)
    : m_table(std::move(table))
{
    // An unrecognised table throws here, so every later method can rely on m_table having a
    // non-empty column list.
    if (columnsOf(m_table).isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Tanınmayan tablo: %1").arg(m_table));
    // The company value is always the first parameter. It matches the "SIRKETKODU = ?" that
    // query() places before every other condition.
    m_params << sqlQuote(company);
}

// The column is checked even when the value will later cause the condition to be skipped. A bad
// column name therefore always throws, whatever the value.
QString TreasuryCriteria::checked(const QString& column) const
{
    requireListed(m_table, column);
    return column;
}

TreasuryCriteria& TreasuryCriteria::equals(const QString& column, const QString& value)
{
    const QString c = checked(column);
    // Blank or whitespace-only text adds no condition and no parameter, so the where clause and
    // the value list stay in step.
    if (value.trimmed().isEmpty())
        return *this;
    m_where += QStringLiteral(" and %1 = ?").arg(c);
    m_params << sqlQuote(value);
    return *this;
}

TreasuryCriteria& TreasuryCriteria::equals(const QString& column, double value)
{
    // A number is never treated as empty. A value of 0 is bound and compared like any other.
    m_where += QStringLiteral(" and %1 = ?").arg(checked(column));
    m_params << value;
    return *this;
}

TreasuryCriteria& TreasuryCriteria::onDay(const QString& column, const QDate& day)
{
    // Both ends are the same day D: from D's midnight inclusive to the next midnight exclusive.
    return between(column, day, day);
}

// This is a half-open range. The start of `from` is inclusive and the midnight after `to` is
// exclusive, so any time of day on `to` is included. An invalid date drops that end, and two
// invalid dates add nothing while the column is still checked.
TreasuryCriteria& TreasuryCriteria::between(const QString& column, const QDate& from, const QDate& to)
{
    const QString c = checked(column);
    if (from.isValid()) {
        m_where += QStringLiteral(" and %1 >= ?").arg(c);
        m_params << dayStart(from);
    }
    if (to.isValid()) {
        m_where += QStringLiteral(" and %1 < ?").arg(c);
        m_params << dayStart(to.addDays(1));
    }
    return *this;
}

TreasuryCriteria& TreasuryCriteria::like(const QString& column, const QString& typed, bool anywhere)
{
    const QString c = checked(column);
    // Both pattern kinds are built in LikePattern::Upper form. Whether the column side is
    // upper-cased is decided by LikePattern::kOperator.
    const LikePattern p = anywhere ? LikePattern::contains(typed, LikePattern::Upper) : LikePattern::prefix(typed, LikePattern::Upper);
    // If LikePattern finds nothing typed, no condition is added, in the same way as equals with
    // empty text.
    if (p.isEmpty())
        return *this;
    m_where += QStringLiteral(" and %1 %2").arg(c, LikePattern::kOperator);
    m_params << p.pattern();
    return *this;
}

TreasuryCriteria& TreasuryCriteria::emptyOrIn(const QString& column, const QStringList& values)
{
    const QString c = checked(column);
    QStringList marks;
    // One question mark per value is pushed in list order, so the parameters line up with the
    // marks in "in (...)". These values are bound as given, without sqlQuote.
    for (const QString& v : values) {
        marks << QStringLiteral("?");
        m_params << v;
    }
    // With an empty list only NULL matches. For example, {"A", "B"} gives " and (COL is null or
    // COL in (?, ?))" with two parameters. The column name appears twice but needs no parameter.
    m_where += marks.isEmpty() ? QStringLiteral(" and %1 is null").arg(c)
                               : QStringLiteral(" and (%1 is null or %1 in (%2))").arg(c, marks.join(QStringLiteral(", ")));
    return *this;
}

TreasuryCriteria& TreasuryCriteria::orderBy(const QString& column, bool descending)
{
    // Each call replaces the earlier ordering, so only one column ever orders the list.
    m_order = checked(column) + (descending ? QStringLiteral(" desc") : QString());
    return *this;
}

ListQuery TreasuryCriteria::query() const
{
    // The table name goes into the text directly; the constructor has already limited it to the
    // listed tables. The ordering stays a separate ListQuery field for the caller to append.
    return {QStringLiteral("select * from %1 where SIRKETKODU = ?%2").arg(m_table, m_where), m_params, m_order};
}

} // namespace prg::treasury
