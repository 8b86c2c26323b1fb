#include "accounts/AccountBalance.h"

namespace prg::accounts {

QString balanceState(double balance)
{
    if (balance > 0)
        return QStringLiteral("B");
    if (balance < 0)
        return QStringLiteral("A");
    return QStringLiteral("S");
}

Balance sumAccountMovements(db::UnitOfWork& uow, const QString& company, const QString& accountCode,
                            const std::optional<QString>& currency, const std::optional<QDateTime>& dueUntil)
{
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
    b.balance = b.debit - b.credit;
    b.state = balanceState(b.balance);
    return b;
}

void storeCardBalance(db::UnitOfWork& uow, const QString& company, const QString& accountCode, const Balance& b)
{
    uow.execute(QStringLiteral("update FIRMALAR set BORC = ?, ALACAK = ?, BAKIYE = ?, DURUM = ? where SIRKETKODU = ? and CARIKOD = ?"),
                {b.debit, b.credit, b.balance, b.state, company, accountCode});
}

std::optional<Balance> AccountBalanceUpdate(db::UnitOfWork& uow, const QString& company, const QString& accountCode)
{
    if (accountCode.trimmed().isEmpty())
        return std::nullopt;
    const Balance b = sumAccountMovements(uow, company, accountCode);
    storeCardBalance(uow, company, accountCode, b);
    return b;
}

} // namespace prg::accounts
