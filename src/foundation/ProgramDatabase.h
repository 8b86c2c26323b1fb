#pragma once

#include "foundation/Settings.h"
#include "foundation/db/Database.h"

#include <memory>

namespace prg {

// Opens the database the settings name. PRGVERI.GDB in the program folder is created first
// with the whole schema and its first company, user and rights when it does not exist yet; a
// missing database anywhere else (another path in prg.ini, a server) is never created
// implicitly: DbError names the path.
struct OpenedDatabase {
    std::unique_ptr<db::Database> database;
    bool created = false;
};

//
// Once a week (by the date kept in prg.ini) it also refreshes the index statistics the server
// plans its queries by, which the server never updates by itself: a database made empty and
// filled over months would otherwise be planned as if it were still empty.
OpenedDatabase openProgramDatabase(const Settings& settings);

// The weekly refresh on its own: does it when `settings` says the last one is older than
// `days` days (or never happened) and records today. Returns whether it ran.
bool refreshStatisticsWhenDue(db::Database& db, const Settings& settings, int days = 7);

} // namespace prg
