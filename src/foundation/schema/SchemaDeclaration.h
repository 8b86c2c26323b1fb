#pragma once

#include <QString>

#include <span>
#include <string_view>

namespace prg::schema {

enum class ColumnType { Varchar, Integer, Double, Date, BlobText };

// Where a column or table comes from: present in every database of the program (Base),
// added to older databases by the schema upgrade list (Upgrade), or added by this version
// for its own needs (Ours: wider key and number columns, the password hash).
enum class Origin { Base, Upgrade, Ours };

struct ColumnDef {
    std::string_view name;
    ColumnType type;
    int length;       // characters, for VARCHAR
    Origin origin;
    int legacyLength; // the narrower width of older databases; 0 when unchanged

    QString typeText() const;       // "VARCHAR(15)", "DOUBLE PRECISION", ...
    QString legacyTypeText() const; // the same with the older width
};

struct TableDef {
    std::string_view name;
    std::string_view keyColumn; // KAYITNO, KAYIT_NO or FIRMA_KODU
    std::string_view generator; // names as the program has always used them, misspellings included
    Origin origin;
    std::span<const ColumnDef> columns;

    const ColumnDef* column(std::string_view name) const;
    QString qname() const { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }
};

struct IndexDef {
    std::string_view name;
    std::string_view table;
    std::string_view columns; // comma separated, in index order
    bool descending = false;  // for lists that show the newest rows first
};

// Every table in table order; every index the screens and rules filter on.
std::span<const TableDef> tables();
std::span<const IndexDef> indexes();
const TableDef* findTable(std::string_view name);
const TableDef* findTable(const QString& name);
inline const TableDef* findTable(const char* name) { return findTable(std::string_view(name)); }

// True when `column` is a column of `table` (both compared upper-case). Used to check
// identifiers that come from parameters, combo boxes or callers before they reach SQL text.
bool isColumnOf(const QString& table, const QString& column);
bool isTable(const QString& table);

inline QString qstr(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace prg::schema
