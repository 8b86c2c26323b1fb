#pragma once

#include "foundation/db/Database.h"

#include <QString>

namespace prg {

// The folder that holds the database, pick lists, report templates, pictures and prg.ini:
// the folder named by PRG_HOME when set, otherwise the folder of the running program.
QString programFolder();

// The program's settings file, prg.ini in the program folder. It is created with owner-only
// permissions the first time it is needed and holds:
//   [database] location, user, password   (ISC_USER and ISC_PASSWORD win over the file)
//   [web]      the addresses the menu opens
//   [codes]    the administrator and manager codes, as salted hashes only
class Settings {
public:
    enum class Code {
        Administrator,  // opens the data control panel from the about box
        StockManager,   // deleting stock movement rows on the stock card
        SerialManager,  // the serial-number screen's protected commands
        InvoiceManager  // passing the invoice's credit and due checks
    };

    explicit Settings(const QString& folder = programFolder());

    const QString& folder() const { return m_folder; }
    QString iniPath() const;

    // Where the database is: a path (relative paths are taken inside the program folder)
    // or "host:path" / "host/port:path" of a Firebird server.
    QString databaseLocation() const;
    db::ConnectionSettings connection() const;

    QString value(const QString& key, const QString& defaultValue = {}) const;
    // Writes into prg.ini (the object itself holds only the folder).
    void setValue(const QString& key, const QString& value) const;

    bool verifyCode(Code code, const QString& typed) const;
    // Replaces a code; only its salted hash is written.
    void setCode(Code code, const QString& newCode);

    static QString codeKey(Code code);

private:
    void ensureFile() const;
    QString m_folder;
};

} // namespace prg
