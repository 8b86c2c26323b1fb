#include "shell/ValuePickerQuery.h"

#include "foundation/SqlValue.h"
#include "foundation/db/DbError.h"
#include "foundation/schema/SchemaDeclaration.h"

namespace prg::shell {
namespace {

const schema::TableDef& tableOf(const QString& name)
{
    const schema::TableDef* t = schema::findTable(name.trimmed().toUpper());
    if (!t)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen tablo: %1").arg(name));
    return *t;
}

// The schema's spelling of a column of `table`; never the caller's text.
QString columnOf(const schema::TableDef& table, const QString& name)
{
    const schema::ColumnDef* c = table.column(name.trimmed().toUpper().toStdString());
    if (!c)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen kolon: %1.%2").arg(table.qname(), name));
    return schema::qstr(c->name);
}

// The look-up appends its search condition (" and <column> like ...") to the list's text; after
// "having 1=1" it narrows the groups by the grouped column, which the server applies before
// grouping, and the caller's filters stay in force.
QString searchable(const QString& grouped) { return grouped + QStringLiteral(" having 1=1"); }

} // namespace

bool ValuePickerQuery::isSharedTable(const QString& table)
{
    const QString t = table.trimmed().toUpper();
    return t == QLatin1String("ELEMANLAR") || t == QLatin1String("MODULLER") || t == QLatin1String("FORMPAREMETRELERI");
}

ValuePickerList ValuePickerQuery::build(const ValuePickerRequest& request, const QString& companyCode, bool withFilters)
{
    if (request.isCashCodeMode())
        return cashCodes(companyCode);
    if (request.table.trimmed().isEmpty() || request.column.trimmed().isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Değerleri aranacak tablo ve kolon verilmedi."));
    const schema::TableDef& t = tableOf(request.table);
    const QString table = t.qname();
    const QString column = columnOf(t, request.column);

    QString where;
    QVariantList params;
    if (!isSharedTable(table)) {
        where += QStringLiteral(" and SIRKETKODU = ?");
        params << sqlQuote(companyCode);
    }
    if (withFilters) {
        const std::pair<const QString*, const QString*> filters[] = {{&request.filterColumn1, &request.filterValue1},
                                                                     {&request.filterColumn2, &request.filterValue2}};
        for (const auto& [filterColumn, filterValue] : filters) {
            if (filterValue->isEmpty())
                continue;
            where += QStringLiteral(" and %1 = ?").arg(columnOf(t, *filterColumn));
            params << sqlQuote(*filterValue);
        }
        if (!request.containsText.isEmpty()) {
            where += QStringLiteral(" and %1 %2").arg(column, LikePattern::kOperator);
            params << LikePattern::contains(request.containsText).pattern();
        }
    }
    if (table == QLatin1String("FORMPAREMETRELERI")) {
        // The main menu's own parameter rows are never offered as a value.
        where += QStringLiteral(" and %1 <> ?").arg(column);
        params << QStringLiteral("menu");
    }

    ValuePickerList list;
    list.table = table;
    list.column = column;
    list.sql = searchable(QStringLiteral("SELECT %2,count(*) ADET from %1 where 1=1%3 group by %1.%2").arg(table, column, where));
    list.params = params;
    list.orderBy = column;
    return list;
}

ValuePickerList ValuePickerQuery::display(const ValuePickerRequest& request, const QString& companyCode)
{
    return build(request, companyCode, true);
}

ValuePickerList ValuePickerQuery::allEntered(const ValuePickerRequest& request, const QString& companyCode)
{
    return build(request, companyCode, false);
}

ValuePickerList ValuePickerQuery::cashCodes(const QString& companyCode)
{
    ValuePickerList list;
    list.table = QStringLiteral("KASA");
    list.column = QStringLiteral("KASAKODU");
    list.sql = searchable(QStringLiteral("SELECT KASAKODU,KASAADI from KASA where 1=1 and SIRKETKODU = ? group by KASA.KASAKODU,KASA.KASAADI"));
    list.params = {sqlQuote(companyCode)};
    list.orderBy = QStringLiteral("KASAKODU");
    return list;
}

} // namespace prg::shell
