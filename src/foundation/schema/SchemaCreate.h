#pragma once

#include "foundation/db/Database.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <QStringList>

namespace prg::schema {

// The layout a new file gets. Legacy is the layout of databases written by earlier versions
// (without the columns and tables the upgrade list adds, with the narrower widths and
// without our indexes); it exists so that the upgrade can be proved on a real old layout.
enum class Layout { Current, Legacy };

struct CreateOptions {
    Layout layout = Layout::Current;
    bool seed = true;               // company "SISTEM", the first user and his rights
    bool legacyOrderLines = false;  // Legacy only: include the old order-lines table
};

// Creates a new database file at `settings.location` with the whole schema. A local file is
// made under a passing name in the same folder and renamed to its own only when complete;
// throws DbError when the file exists already (nothing is ever created over a file) or when the
// creation fails (the passing file is removed then).
void createDatabase(const db::ConnectionSettings& settings, const CreateOptions& options = {});

// CREATE TABLE text of one table in the given layout.
QString createTableStatement(const TableDef& table, Layout layout = Layout::Current);
QString createIndexStatement(const IndexDef& index);

// Every module name the program checks rights for; a new database grants all eight rights
// of each to the first user in company "SISTEM".
const QStringList& moduleNames();

// Recomputes the selectivity the server keeps for every index of the database. The server
// plans queries by it and never updates it by itself: an index made on an empty table looks
// perfectly selective for ever. Run after loading much data and now and then on a growing
// database (the upgrade and the admin tool's "stats" command do).
void refreshIndexStatistics(db::Database& db);

// Adds a company (a SIRKETLER row) and gives `userCode` all rights in it for every module.
void addCompany(db::UnitOfWork& uow, const QString& companyCode, const QString& name, int userCode = 3);

} // namespace prg::schema
