#include "foundation/ProgramDatabase.h"

#include "foundation/schema/SchemaCreate.h"

#include <QDir>
#include <QFileInfo>

namespace prg {

OpenedDatabase openProgramDatabase(const Settings& settings)
{
    OpenedDatabase out;
    const db::ConnectionSettings conn = settings.connection();
    if (!conn.isRemote() && !QFileInfo::exists(conn.location)) {
        // A database prg.ini places elsewhere exists already: missing, it is a typo or a share
        // that is not mounted, and a new empty database there would hide the real books.
        if (QDir::cleanPath(conn.location) != QDir::cleanPath(QDir(settings.folder()).absoluteFilePath(QStringLiteral("PRGVERI.GDB"))))
            throw db::DbError(db::DbError::Kind::Usage,
                              QStringLiteral("Veritabanı bulunamadı: %1\nprg.ini'deki konumu ve ağ paylaşımının bağlı olduğunu "
                                             "denetleyiniz.")
                                  .arg(conn.location));
        schema::createDatabase(conn);
        out.created = true;
    }
    out.database = std::make_unique<db::Database>(conn);
    refreshStatisticsWhenDue(*out.database, settings);
    return out;
}

bool refreshStatisticsWhenDue(db::Database& db, const Settings& settings, int days)
{
    const QString key = QStringLiteral("database/statistics_refreshed");
    const QDate last = QDate::fromString(settings.value(key), Qt::ISODate);
    const QDate today = QDate::currentDate();
    if (last.isValid() && last.daysTo(today) < days && last <= today)
        return false;
    try {
        schema::refreshIndexStatistics(db);
    } catch (const db::DbError&) {
        return false; // statistics only steer the plans; the program works on without them
    }
    settings.setValue(key, today.toString(Qt::ISODate));
    return true;
}

} // namespace prg
