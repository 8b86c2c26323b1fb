/*
 * Computes account balances from the CARI_HAREKET movement rows and writes them onto the FIRMALAR
 * card. sumAccountMovements is the shared reader: it sums debit and credit, optionally narrowed by
 * currency and due date, and derives balance and state. Both movementPanelBalance and
 * CardBalanceRefresh go through it. AccountBalanceUpdate instead delegates to
 * ledger::recomputeAccounts and repackages its result, while CardBalanceRefresh adds the unpaid
 * portfolio notes and updates the card itself. balanceState and balanceSideWord map the sign of a
 * balance to the stored code and to the displayed word.
 */
#include "accounts/AccountBalance.h"

#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "ledger/Ledger.h"

namespace prg::accounts {

QString balanceState(double balance)
{
    // Compares the unrounded value with zero, so 0.004 gives "B" and -0.004 gives "A"; only an
    // exact zero is "S".
    if (balance > 0)
        return QStringLiteral("B");
    if (balance < 0)
        return QStringLiteral("A");
    return QStringLiteral("S");
}

QString balanceSideWord(double balance)
{
    if (balance > 0)
        return QStringLiteral("Borc");
    if (balance < 0)
        return QStringLiteral("Alacak");
    return QStringLiteral("Sıfır");
}

Balance sumAccountMovements(db::UnitOfWork& uow, const QString& company, const QString& accountCode,
                            const std::optional<QString>& currency, const std::optional<QDateTime>& dueUntil)
{
    // The query has no group by, so one aggregate row always comes back. Each optional filter
    // below appends its clause and its parameter together, which keeps the placeholders aligned
    // with the values.
    QString sql = QStringLiteral("select sum(BORC), sum(ALACAK) from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ?");
    QVariantList params{company, accountCode};
    if (currency) {
        sql += QStringLiteral(" and PARABIRIMI = ?");
        params << *currency;
    }
    if (dueUntil) {
        sql += QStringLiteral(" and VADETARIHI <= ?");
        params << *dueUntil;
    }
    const std::optional<db::Row> r = uow.first(sql, params);
    Balance b;
    b.debit = db::variantNumber(r->at(0));
    b.credit = db::variantNumber(r->at(1));
    // Example: debit 300 and credit 120 give balance 180 and state "B".
    b.balance = b.debit - b.credit;
    b.state = balanceState(b.balance);
    return b;
}

std::optional<Balance> AccountBalanceUpdate(db::UnitOfWork& uow, const QString& company, const QString& accountCode)
{
    if (accountCode.trimmed().isEmpty())
        return std::nullopt;
    const std::map<QString, ledger::CardBalance> stored = ledger::recomputeAccounts(uow, company, {accountCode});
    // The map is keyed by the trimmed code; map::at throws std::out_of_range if recomputeAccounts
    // returned no entry for it.
    const ledger::CardBalance& b = stored.at(accountCode.trimmed());
    return Balance{b.debit, b.credit, b.balance, b.state};
}

Balance AccountBalanceUpdateOrStop(db::UnitOfWork& uow, const QString& company, const QString& accountCode)
{
    const std::optional<Balance> b = AccountBalanceUpdate(uow, company, accountCode);
    if (!b)
        throw Refusal::silent();
    return *b;
}

std::optional<CardBalance> CardBalanceRefresh(db::UnitOfWork& uow, const QString& company, const QString& accountCode,
                                              const QString& defaultCurrency)
{
    if (accountCode.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<db::Row> card = uow.first(
        QStringLiteral("select first 1 HESAPPARABIRIMI from FIRMALAR where SIRKETKODU = ? and CARIKOD = ?"), {company, accountCode});
    if (!card)
        return std::nullopt;
    // Example: with an empty card currency and a blank default, movements and notes are both
    // filtered on "TL". With card currency "USD" and default "EUR", movements are summed in "USD"
    // but the notes query below filters on "EUR".
    const QString fallback = defaultCurrency.trimmed().isEmpty() ? QStringLiteral("TL") : defaultCurrency.trimmed();
    CardBalance out;
    out.currency = card->text(u"HESAPPARABIRIMI").trimmed();
    if (out.currency.isEmpty())
        out.currency = fallback;
    out.balance = sumAccountMovements(uow, company, accountCode, out.currency);
    out.unpaidDocuments = db::variantNumber(uow.scalar(
        QStringLiteral("select sum(VADELITUTAR) from SENETLER where SIRKETKODU = ? and GIRISCARIKODU = ? and PARABIRIMI = ? "
                       "and ODEMEDURUMU = ? and SENETTURU = ?"),
        {company, accountCode, fallback, QStringLiteral("PORTFÖY"), QStringLiteral("MÜŞTERİ")}));
    uow.execute(QStringLiteral("update FIRMALAR set BORC = ?, ALACAK = ?, BAKIYE = ?, DURUM = ?, ODENMEMISEVRAKTUTARI = ? "
                               "where SIRKETKODU = ? and CARIKOD = ?"),
                {out.balance.debit, out.balance.credit, out.balance.balance, out.balance.state, out.unpaidDocuments, company,
                 accountCode});
    return out;
}

Balance movementPanelBalance(db::UnitOfWork& uow, const QString& company, const QString& accountCode, const QString& currency,
                             const std::optional<QDateTime>& dueUntil)
{
    const QString cur = currency.trimmed().isEmpty() ? QStringLiteral("TL") : currency.trimmed();
    if (accountCode.trimmed().isEmpty())
        return Balance{};
    return sumAccountMovements(uow, company, accountCode, cur, dueUntil);
}

// Example: rows (100, 0), (0, 30), (50, 50) give 100, 70, 70.
std::vector<double> runningBalances(const std::vector<std::pair<double, double>>& debitCredit)
{
    std::vector<double> out;
    out.reserve(debitCredit.size());
    double running = 0;
    for (const auto& [debit, credit] : debitCredit) {
        running += debit - credit; // every digit: the list rounds only as it shows the balance
        out.push_back(running);
    }
    return out;
}

} // namespace prg::accounts
