#include "foundation/RecordNumbering.h"

#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/schema/SchemaDeclaration.h"

namespace prg {

namespace {

const schema::TableDef& tableOrThrow(const QString& table)
{
    const schema::TableDef* t = schema::findTable(table);
    if (!t)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen tablo: %1").arg(table));
    return *t;
}

} // namespace

QString RecordNumbering::generatorOf(const QString& table) { return schema::qstr(tableOrThrow(table).generator); }

qint64 RecordNumbering::nextKey(db::UnitOfWork& uow, const QString& table) { return uow.nextKey(generatorOf(table)); }

void NewRowStamp::apply(RowValues& row, const QString& table, const SignInContext& context, const QStringList& amountColumns)
{
    const schema::TableDef& t = tableOrThrow(table);
    const auto has = [&t](const char* column) { return t.column(column) != nullptr; };
    if (has("SIRKETKODU"))
        row.set(QStringLiteral("SIRKETKODU"), context.companyCode);
    touch(row, table, context);
    if (has("KILIT"))
        row.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    for (const QString& column : amountColumns) {
        requireColumn(t.qname(), column);
        row.set(column, 0.0);
    }
}

void NewRowStamp::touch(RowValues& row, const QString& table, const SignInContext& context)
{
    const schema::TableDef& t = tableOrThrow(table);
    if (t.column("KULLANICI"))
        row.set(QStringLiteral("KULLANICI"), context.userName);
    if (t.column("DEGISTIRMETARIHI"))
        row.set(QStringLiteral("DEGISTIRMETARIHI"), prg::today());
}

RowValues NewRowStamp::startRow(db::UnitOfWork& uow, const QString& table, const SignInContext& context,
                                const QStringList& amountColumns)
{
    RowValues row;
    row.set(RecordNumbering::keyColumnOf(table), RecordNumbering::nextKey(uow, table));
    apply(row, table, context, amountColumns);
    return row;
}

void ChangeCheck::require() const
{
    if (!writtenHere)
        throw Refusal(notWrittenHereMessage);
    if (recordDate.isValid() && recordDate.daysTo(today) > allowedDays)
        throw Refusal(texts::kChangePeriodOver);
    if (!changeAllowed)
        throw Refusal(texts::kNotAuthorised);
    if (isNewUnsaved)
        throw Refusal(texts::kSaveFirst);
}

} // namespace prg
