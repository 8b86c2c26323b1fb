#pragma once

#include "foundation/Messages.h"
#include "foundation/db/Database.h"

#include <functional>

namespace prg {

// How a user command ended.
enum class CommandResult {
    Done,    // the command ran to its end; its writes are committed
    Refused, // a rule refused (its message was shown, or nothing for a silent refusal)
    Failed   // a database error: the whole command was rolled back and the error shown
};

// One user command, one unit of work (D3, D4):
//  - `body` runs in one write UnitOfWork, committed when the body returns;
//  - a prg::Refusal stops it: what the body wrote before the refusal is committed (the
//    program's rule: "nothing written before the refusal is undone"; commands check before
//    they write), then the refusal's message is shown unless it is silent;
//  - a db::DbError rolls the whole command back and shows the server's message under a Turkish
//    lead line that says what happened (databaseErrorText): "Kayıt başka bir kullanıcı
//    tarafından değiştiriliyor. Lütfen tekrar deneyin." for a lock conflict, others for a lost
//    connection, a duplicate value, a broken reference, a text too long and any other error;
//    the screen stays usable;
//  - any other exception is rolled back and shown with its text.
CommandResult runCommand(db::Database& db, Messages& messages, const std::function<void(db::UnitOfWork&)>& body);

// The same for a command whose body asks nothing (no dialog inside its unit of work): when it
// meets a conflict on a card that many commands share (DbError::isRetryable), its unit is rolled
// back and the body runs again after a short pause, up to `attempts` times, before the conflict
// is shown like any other.
CommandResult runRetryableCommand(db::Database& db, Messages& messages, const std::function<void(db::UnitOfWork&)>& body,
                                  int attempts = 10);

// The same for a command that only reads (a read-only unit of work).
CommandResult runReadCommand(db::Database& db, Messages& messages, const std::function<void(db::UnitOfWork&)>& body);

// A command that does not touch the database: refusals and errors are shown as above.
CommandResult runGuarded(Messages& messages, const std::function<void()>& body);

// The text shown for a database error: the lead line of its kind, then the server's own text.
// The layer's own messages (a character outside the code page, a wrong use) are shown as they are.
QString databaseErrorText(const db::DbError& error);

} // namespace prg
