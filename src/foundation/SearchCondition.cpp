#include "foundation/SearchCondition.h"

#include "foundation/Refusal.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <QDate>

namespace prg {

namespace {

QString normalised(const QString& entry) { return entry.trimmed().toUpper().replace(QChar(0x130), QLatin1Char('I')); }

std::optional<QDate> typedDay(const QString& typed)
{
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy"}) {
        const QDate d = QDate::fromString(typed.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace

QString searchColumnOf(const QString& table, const QStringList& entries, const QString& entry)
{
    const QString column = normalised(entry);
    bool listed = false;
    for (const QString& e : entries)
        listed = listed || normalised(e) == column;
    if (!listed || !schema::isColumnOf(table, column))
        throw Refusal(QStringLiteral("\"%1\" Alanında Arama Yapılamaz. Lütfen Aranacak Alan Listesinden Başka Bir Alan Seçiniz.")
                          .arg(entry.trimmed()));
    return column;
}

QString searchCondition(const QString& table, const QString& column, const QString& typed, bool contains,
                        LikePattern::Case letterCase, QVariantList& params)
{
    const schema::TableDef* t = schema::findTable(table);
    const schema::ColumnDef* def = t ? t->column(column.toStdString()) : nullptr;
    const schema::ColumnType type = def ? def->type : schema::ColumnType::Varchar;
    switch (type) {
    case schema::ColumnType::Double:
    case schema::ColumnType::Integer: {
        const QString number = typed.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        const QString asText = QStringLiteral("cast(%1 as varchar(40))").arg(column);
        if (contains) {
            params << LikePattern::contains(number).pattern();
            return QStringLiteral(" and %1 ").arg(asText) + LikePattern::kOperator;
        }
        params << number;
        return QStringLiteral(" and %1 starting with ?").arg(asText);
    }
    case schema::ColumnType::Date:
        if (const std::optional<QDate> d = typedDay(typed)) {
            params << d->startOfDay() << d->addDays(1).startOfDay();
            return QStringLiteral(" and %1 >= ? and %1 < ?").arg(column);
        }
        return QStringLiteral(" and 1 = 0");
    default:
        break;
    }
    if (contains) {
        params << LikePattern::contains(typed, letterCase).pattern();
        return QStringLiteral(" and %1 ").arg(column) + LikePattern::kOperator;
    }
    params << LikePattern::prefix(typed, letterCase).text();
    return QStringLiteral(" and %1 starting with ?").arg(column);
}

} // namespace prg
