#pragma once

#include "foundation/db/Database.h"

#include <QString>

#include <optional>

namespace prg::accounts {

// An account's balance as the card stores it: BORC, ALACAK, BAKIYE = BORC - ALACAK and the
// state DURUM: "B" debtor, "A" creditor, "S" settled.
struct Balance {
    double debit = 0;
    double credit = 0;
    double balance = 0;
    QString state = QStringLiteral("S");
};

QString balanceState(double balance);

// The balance of an account from its movements: all currencies together, or only the rows of
// one currency; optionally only the rows due up to a moment (VADETARIHI <= dueUntil).
Balance sumAccountMovements(db::UnitOfWork& uow, const QString& company, const QString& accountCode,
                            const std::optional<QString>& currency = std::nullopt,
                            const std::optional<QDateTime>& dueUntil = std::nullopt);

// Writes a balance into the account's card (BORC, ALACAK, BAKIYE, DURUM).
void storeCardBalance(db::UnitOfWork& uow, const QString& company, const QString& accountCode, const Balance& balance);

// The rule every writer of account movements runs afterwards, inside its own unit of work:
// sums all currencies of the account's movements and writes BORC, ALACAK, BAKIYE and DURUM
// into its card. An empty account code writes nothing and returns nothing; the caller's
// command stops there.
std::optional<Balance> AccountBalanceUpdate(db::UnitOfWork& uow, const QString& company, const QString& accountCode);

} // namespace prg::accounts
