#pragma once

#include "foundation/db/Database.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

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

// The word the screens show beside a balance: "Borc" above zero, "Alacak" below zero (the
// amount is then shown without its sign), "Sıfır" at zero.
QString balanceSideWord(double balance);

// The balance of an account from its movements: all currencies together, or only the rows of
// one currency; optionally only the rows due up to a moment (VADETARIHI <= dueUntil).
Balance sumAccountMovements(db::UnitOfWork& uow, const QString& company, const QString& accountCode,
                            const std::optional<QString>& currency = std::nullopt,
                            const std::optional<QDateTime>& dueUntil = std::nullopt);

// The rule every writer of account movements runs afterwards, inside its own unit of work (the
// ledger runs it for every account a posting touched, ledger::recomputeAccounts): locks the card,
// sums ALL currencies of the account's movements and writes BORC, ALACAK, BAKIYE (each rounded to
// the kuruş) and DURUM into its card. This is the one form of the balance every writer stores; the
// only other form a card holds is the card's own refresh below. An empty account code writes
// nothing and returns nothing; the caller's command stops there (it throws prg::Refusal::silent()).
std::optional<Balance> AccountBalanceUpdate(db::UnitOfWork& uow, const QString& company, const QString& accountCode);
// The same for a command that stops there: an empty account code throws Refusal::silent().
//     accounts::AccountBalanceUpdateOrStop(uow, context.companyCode, row.text(u"CARIKOD"_s));
Balance AccountBalanceUpdateOrStop(db::UnitOfWork& uow, const QString& company, const QString& accountCode);

// The card's own refresh ("Bakiye Güncelle" on the account card, after a balance is closed or an
// opening balance entered; the card screen stores this form by its own rule): only the movements
// in the card's currency (HESAPPARABIRIMI, or
// `defaultCurrency` when the card has none), and the unpaid document total: the customer
// notes ("MÜŞTERİ") of the account still in the portfolio ("PORTFÖY") in `defaultCurrency`.
// Writes BORC, ALACAK, BAKIYE, DURUM and ODENMEMISEVRAKTUTARI. Nothing for an empty code or
// an account without a card.
struct CardBalance {
    Balance balance;
    double unpaidDocuments = 0;
    QString currency; // the currency the movements were summed in
};
std::optional<CardBalance> CardBalanceRefresh(db::UnitOfWork& uow, const QString& company, const QString& accountCode,
                                              const QString& defaultCurrency);

// The movement screen's balance panel: the account's movements in one currency ("TL" when
// empty), with `dueUntil` only those due up to that moment. It only reads: the card keeps the
// balance every writer stores (AccountBalanceUpdate), never a panel's one-currency or due-only
// figure. Zero for an empty code.
Balance movementPanelBalance(db::UnitOfWork& uow, const QString& company, const QString& accountCode, const QString& currency,
                             const std::optional<QDateTime>& dueUntil = std::nullopt);

// The running balance of a list of (debit, credit) rows in list order: row 1 is its debit
// minus its credit, row n adds its own to row n-1's; every digit kept (screens round as they
// show it).
std::vector<double> runningBalances(const std::vector<std::pair<double, double>>& debitCredit);

} // namespace prg::accounts
