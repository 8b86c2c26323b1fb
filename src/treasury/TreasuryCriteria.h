#pragma once

#include "foundation/ListQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The conditions of a treasury list or report (cash rows, bank rows, bank accounts): each a
// column from the table's fixed list, checked against the schema, and a bound value. A criterion
// whose value is empty is left out; every list is the signed-in company's.
//
//   TreasuryCriteria c(u"KASA"_s, company);
//   c.equals(u"PARABIRIMI"_s, currency).onDay(u"ISLEMTARIHI"_s, QDate::currentDate());
//   c.orderBy(u"ISLEMTARIHI"_s, true);
//   const ListQuery q = c.query(); // "select * from KASA where SIRKETKODU = ? and PARABIRIMI = ? and ..."
//
// A column outside the table's list (a name from a combo box, a parameter or a caller) throws
// DbError(Usage) before any SQL is made.
namespace prg::treasury {

class TreasuryCriteria {
public:
    // `table`: "KASA", "BANKA" or "BANKALAR".
    TreasuryCriteria(QString table, const QString& company);

    // The columns a condition or an ordering may name, per table.
    static const QStringList& columnsOf(const QString& table);
    // Throws DbError(Usage) unless `column` is in the table's list and in the schema.
    static void requireListed(const QString& table, const QString& column);

    // column = value (the program's quoting rule: apostrophe to back-tick, trimmed); skipped
    // when the value is empty.
    TreasuryCriteria& equals(const QString& column, const QString& value);
    // column = value, for a value that is never empty (a number).
    TreasuryCriteria& equals(const QString& column, double value);
    // The day of a date column: from its start to the start of the next day.
    TreasuryCriteria& onDay(const QString& column, const QDate& day);
    // A date range, each end optional: from the start of `from` to the end of `to`.
    TreasuryCriteria& between(const QString& column, const QDate& from, const QDate& to);
    // The typed text at the start of the column's text (or anywhere in it), upper-cased by the
    // Turkish rules, "%" and "_" matching themselves; skipped when nothing is typed.
    TreasuryCriteria& like(const QString& column, const QString& typed, bool anywhere = false);
    // The column is empty (NULL) or holds one of `values`.
    TreasuryCriteria& emptyOrIn(const QString& column, const QStringList& values);
    // The list's ordering by one listed column.
    TreasuryCriteria& orderBy(const QString& column, bool descending = false);

    const QString& table() const { return m_table; }
    // "select * from <table> where SIRKETKODU = ? and ..." with its values and ordering.
    ListQuery query() const;
    // The conditions alone (" and ..."), with their values, to follow the company condition.
    QString conditions() const { return m_where; }
    const QVariantList& values() const { return m_params; }

private:
    QString checked(const QString& column) const;

    QString m_table;
    QString m_where;
    QVariantList m_params;
    QString m_order;
};

} // namespace prg::treasury
