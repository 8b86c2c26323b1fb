#pragma once

// The screens of other subsystems that the account screens open for an account, chosen by
// module name ("kasa", "cek", "senet", "banka", "notlar", a movement's source), as their typed
// requests.

#include "accounts/AccountMovements.h"
#include "ui/ScreenOpener.h"

#include <QString>

namespace prg::accounts {

// "kasa", "cek", "senet", "banka": the account's rows.
ui::ScreenRequest accountRowsRequest(const QString& module, const QString& account);
// "cek", "senet": the account's cheques or notes that are due; "notlar": its due notes.
ui::ScreenRequest dueRowsRequest(const QString& module, const QString& account);
// The screen a movement came from, read-only on the source row.
ui::ScreenRequest sourceRequest(const SourceScreen& source);

} // namespace prg::accounts
