#include "foundation/schema/SchemaVerify.h"

#include "foundation/schema/SchemaDeclaration.h"

namespace prg::schema {

namespace {

QString liveTypeText(int fieldType, int subType, int charLength, int scale)
{
    switch (fieldType) {
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(charLength);
    case 14:
        return QStringLiteral("CHAR(%1)").arg(charLength);
    case 8:
        return scale == 0 ? QStringLiteral("INTEGER") : QStringLiteral("NUMERIC(9,%1)").arg(-scale);
    case 27:
        return scale == 0 ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("NUMERIC(15,%1)").arg(-scale);
    case 35:
        return QStringLiteral("DATE");
    case 261:
        return subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB");
    case 7:
        return QStringLiteral("SMALLINT");
    case 16:
        return QStringLiteral("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 12:
        return QStringLiteral("SQL DATE");
    case 13:
        return QStringLiteral("TIME");
    default:
        return QStringLiteral("TYPE %1").arg(fieldType);
    }
}

} // namespace

const LiveColumn* LiveSchema::column(const QString& table, const QString& column) const
{
    auto it = tables.constFind(table);
    if (it == tables.cend())
        return nullptr;
    for (const LiveColumn& c : *it)
        if (c.name == column)
            return &c;
    return nullptr;
}

LiveSchema readLiveSchema(db::Database& db)
{
    LiveSchema live;
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    uow.forEach(QStringLiteral(
                    "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, "
                    "f.rdb$field_sub_type, coalesce(f.rdb$character_length, f.rdb$field_length), f.rdb$field_scale "
                    "from rdb$relation_fields rf "
                    "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                    "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                    "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
                    "order by rf.rdb$relation_name, rf.rdb$field_position"),
                {}, [&](const db::Row& r) {
                    LiveColumn c;
                    c.name = r.at(1).toString();
                    c.length = r.at(4).toInt();
                    c.typeText = liveTypeText(r.at(2).toInt(), r.at(3).toInt(), c.length, r.at(5).toInt());
                    live.tables[r.at(0).toString()].push_back(c);
                });
    uow.forEach(QStringLiteral("select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0"),
                {}, [&](const db::Row& r) { live.generators.insert(r.at(0).toString()); });
    uow.forEach(QStringLiteral("select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0"),
                {}, [&](const db::Row& r) { live.indexes.insert(r.at(0).toString()); });
    uow.commit();
    return live;
}

QString SchemaDifference::text() const
{
    switch (kind) {
    case Kind::MissingTable:
        return QStringLiteral("Tablo yok: %1").arg(table);
    case Kind::MissingColumn:
        return QStringLiteral("Sütun yok: %1.%2 (%3)").arg(table, object, expected);
    case Kind::ColumnType:
        return QStringLiteral("Sütun türü farklı: %1.%2 beklenen %3, bulunan %4").arg(table, object, expected, found);
    case Kind::ColumnOrder:
        return QStringLiteral("Sütun sırası farklı: %1 (%2. sütun beklenen %3, bulunan %4)").arg(table, object, expected, found);
    case Kind::MissingGenerator:
        return QStringLiteral("Sayaç yok: %1 (%2 tablosunun anahtarı)").arg(object, table);
    case Kind::MissingIndex:
        return QStringLiteral("Dizin yok: %1 (%2: %3)").arg(object, table, expected);
    }
    return {};
}

std::vector<SchemaDifference> verifySchema(db::Database& db) { return verifySchema(readLiveSchema(db)); }

std::vector<SchemaDifference> verifySchema(const LiveSchema& live)
{
    using K = SchemaDifference::Kind;
    std::vector<SchemaDifference> out;
    for (const TableDef& t : tables()) {
        const QString table = t.qname();
        if (!live.generators.contains(qstr(t.generator)))
            out.push_back({K::MissingGenerator, table, qstr(t.generator), {}, {}});
        auto it = live.tables.constFind(table);
        if (it == live.tables.cend()) {
            out.push_back({K::MissingTable, table, {}, {}, {}});
            continue;
        }
        QStringList declaredPresent;
        for (const ColumnDef& c : t.columns) {
            const QString name = qstr(c.name);
            const LiveColumn* lc = live.column(table, name);
            if (!lc) {
                out.push_back({K::MissingColumn, table, name, c.typeText(), {}});
                continue;
            }
            declaredPresent << name;
            if (lc->typeText != c.typeText())
                out.push_back({K::ColumnType, table, name, c.typeText(), lc->typeText});
        }
        // The declared columns that exist must stand in the declared order.
        QStringList liveOrder;
        for (const LiveColumn& lc : *it)
            if (declaredPresent.contains(lc.name))
                liveOrder << lc.name;
        for (int i = 0; i < declaredPresent.size(); ++i) {
            if (liveOrder.value(i) != declaredPresent[i]) {
                out.push_back({K::ColumnOrder, table, QString::number(i + 1), declaredPresent[i], liveOrder.value(i)});
                break;
            }
        }
    }
    for (const IndexDef& ix : indexes())
        if (!live.indexes.contains(qstr(ix.name)))
            out.push_back({K::MissingIndex, qstr(ix.table), qstr(ix.name), qstr(ix.columns), {}});
    return out;
}

} // namespace prg::schema
