#include "foundation/ProgramDatabase.h"

#include "foundation/schema/SchemaCreate.h"

#include <QFileInfo>

namespace prg {

OpenedDatabase openProgramDatabase(const Settings& settings)
{
    OpenedDatabase out;
    const db::ConnectionSettings conn = settings.connection();
    if (!conn.isRemote() && !QFileInfo::exists(conn.location)) {
        schema::createDatabase(conn);
        out.created = true;
    }
    out.database = std::make_unique<db::Database>(conn);
    return out;
}

} // namespace prg
