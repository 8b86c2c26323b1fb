#include "shell/SalesTarget.h"

#include "foundation/Numbers.h"
#include "foundation/ScreenEntryCheck.h"
#include "foundation/SqlValue.h"
#include "shell/ModuleAdmission.h"

#include <algorithm>

namespace prg::shell {
namespace {

const QString kMask = QStringLiteral("#,###.00");

} // namespace

DateRange SalesTarget::yearOf(const QDate& day) { return {QDate(day.year(), 1, 1), QDate(day.year() + 1, 1, 1)}; }

DateRange SalesTarget::monthOf(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1)};
}

DateRange SalesTarget::isoWeekOf(const QDate& day)
{
    const QDate monday = day.addDays(1 - day.dayOfWeek()); // Qt: Monday is 1, Sunday 7
    return {monday, monday.addDays(7)};
}

DateRange SalesTarget::dayOf(const QDate& day) { return {day, day.addDays(1)}; }

std::optional<SalesFigures> SalesTarget::compute(db::Database& db, const SignInContext& context, const QDate& today)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    if (!ScreenEntryCheck::allowed(uow, context, modules::kInvoiceReport))
        return std::nullopt;

    const DateRange ranges[] = {yearOf(today), dayOf(today), monthOf(today), isoWeekOf(today)};
    // One pass over the company's saved sales invoices of the span that holds all four ranges
    // (the week may start in December of the year before).
    QDate from = ranges[0].from;
    QDate to = ranges[0].to;
    QVariantList params;
    QStringList sums;
    for (const DateRange& r : ranges) {
        from = std::min(from, r.from);
        to = std::max(to, r.to);
        sums << QStringLiteral("sum(case when FATURATARIHI >= ? and FATURATARIHI < ? then GENELTOPLAM end)");
        params << r.from.startOfDay() << r.to.startOfDay();
    }
    params << sqlQuote(context.companyCode) << sqlQuote(QStringLiteral("SATIŞ FATURASI")) << sqlQuote(QStringLiteral("ESKİ FATURA"))
           << from.startOfDay() << to.startOfDay();
    const std::optional<db::Row> row = uow.first(QStringLiteral("select %1 from FATURA where SIRKETKODU = ? and FATURATURU = ? "
                                                                "and FATURADURUMU = ? and FATURATARIHI >= ? and FATURATARIHI < ?")
                                                     .arg(sums.join(QStringLiteral(", "))),
                                                 params);
    uow.commit();
    SalesFigures f;
    if (row) {
        f.year = formatSum(row->at(0), kMask);
        f.today = formatSum(row->at(1), kMask);
        f.month = formatSum(row->at(2), kMask);
        f.week = formatSum(row->at(3), kMask);
    } else {
        f.year = f.today = f.month = f.week = formatSum(QVariant(), kMask);
    }
    return f;
}

} // namespace prg::shell
