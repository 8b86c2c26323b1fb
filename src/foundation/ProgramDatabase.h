#pragma once

#include "foundation/Settings.h"
#include "foundation/db/Database.h"

#include <memory>

namespace prg {

// Opens the database the settings name. A local database file that does not exist yet is
// created first with the whole schema and its first company, user and rights; a database on
// a server is never created implicitly.
struct OpenedDatabase {
    std::unique_ptr<db::Database> database;
    bool created = false;
};

OpenedDatabase openProgramDatabase(const Settings& settings);

} // namespace prg
