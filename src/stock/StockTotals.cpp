#include "stock/StockTotals.h"

namespace prg::stock {

std::optional<ItemTotals> recomputeItemTotals(db::UnitOfWork& uow, const QString& company, const QString& itemCode,
                                              const QDate& day)
{
    const std::map<QString, ItemTotals> totals = ledger::recomputeItems(uow, company, {itemCode}, day);
    const auto found = totals.find(itemCode.trimmed());
    if (found == totals.end())
        return std::nullopt;
    return found->second;
}

std::optional<ItemTotals> recomputeItemTotalsForCard(db::UnitOfWork& uow, const QString& company, const QString& itemCode)
{
    const std::optional<ItemTotals> t = recomputeItemTotals(uow, company, itemCode, QDate::currentDate());
    if (t)
        uow.execute(QStringLiteral(
                        "update STOK set SATISFIYATI1 = coalesce(SATISFIYATI1, 0), SATISFIYATI2 = coalesce(SATISFIYATI2, 0), "
                        "SATISFIYATI3 = coalesce(SATISFIYATI3, 0), SATISFIYATI4 = coalesce(SATISFIYATI4, 0), "
                        "SATISFIYATI5 = coalesce(SATISFIYATI5, 0), ALISFIYATI1 = coalesce(ALISFIYATI1, 0), "
                        "ALISFIYATI2 = coalesce(ALISFIYATI2, 0), ALISFIYATI3 = coalesce(ALISFIYATI3, 0), "
                        "ALISFIYATI4 = coalesce(ALISFIYATI4, 0), ALISFIYATI5 = coalesce(ALISFIYATI5, 0), "
                        "KDV = coalesce(KDV, 0), BIRIMCARPANI = coalesce(BIRIMCARPANI, 1) "
                        "where SIRKETKODU = ? and STOKNO = ?"),
                    {company, itemCode});
    return t;
}

} // namespace prg::stock
