#pragma once

#include "foundation/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace prg::schema {

// What happened to one step of the upgrade.
struct UpgradeStep {
    enum class Outcome {
        Applied,        // the statement ran and changed the database
        AlreadyPresent, // what it adds is already there
        Skipped,        // nothing to do: an empty entry, or a table this version does not use
        Failed          // the server refused it; detail holds the server's message
    };
    int number = 0;     // 1..44 for the fixed list; 45.. for the program's own steps
    QString statement;
    Outcome outcome = Outcome::Skipped;
    QString detail;
};

struct UpgradeReport {
    std::vector<UpgradeStep> steps;
    QString backupPath; // where the copy taken before the first change was written
    QString backupError;
    QString notStarted; // why no step was tried (a read-only database); empty when it ran

    bool ok() const;
    bool changedAnything() const;
    std::vector<UpgradeStep> failures() const;
    // The text to show: the fixed success text when every step went well, otherwise
    // which steps failed and with which server message.
    QString message() const;
};

struct UpgradeOptions {
    // Copy the database (server-side backup) before the first change. A local database's copy
    // is owner-only and gets a name of its own beside it; it never replaces an earlier one.
    bool backup = true;
};

// Brings a database of an earlier version to the current layout: first the fixed list of
// upgrade statements in order, then the program's own steps (wider columns, the password
// hash column, missing tables, columns, generators, column order and indexes). Running it
// again changes nothing.
class SchemaUpgrade {
public:
    static const QStringList& fixedEntries(); // the 44 statements, verbatim
    static UpgradeReport run(db::Database& db, const UpgradeOptions& options = {});
    static const QString& successMessage();
};

} // namespace prg::schema
