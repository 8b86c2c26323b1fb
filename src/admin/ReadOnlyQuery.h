#pragma once

#include <QString>

#include <optional>

namespace prg::admin {

// Why a query typed at the command line (prg-admin sql, prg-admin report --query) may not run,
// or nothing when it may. Such a query runs in a read-only transaction, which writes no row;
// generators stand outside transactions, though, so a query that advances one would change the
// key counters for good (and the next invoice would get a number already taken). Refused:
//  - anything but one SELECT (or WITH ... SELECT): an execute block could build any statement
//    at run time;
//  - GEN_ID with a step other than 0 and NEXT VALUE FOR, wherever they stand outside texts and
//    comments. GEN_ID(NAME, 0) only reads a counter and is allowed.
std::optional<QString> readOnlyQueryRefusal(const QString& sql);

} // namespace prg::admin
