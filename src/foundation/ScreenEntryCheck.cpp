#include "foundation/ScreenEntryCheck.h"

#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"

namespace prg {

bool ScreenEntryCheck::allowed(db::UnitOfWork& uow, const SignInContext& context, const QString& module, EmptyMeans empty)
{
    const std::optional<db::Row> row = uow.first(
        QStringLiteral("select first 1 FORMGIRISI from KULLANICILAR where KULLANICI_KODU = ? and MODULADI = ? "
                       "and SIRKETKODU = ? order by KAYITNO"),
        {sqlQuote(context.userCode), sqlQuote(module), sqlQuote(context.companyCode)});
    if (!row)
        return false;
    const QString value = row->text(u"FORMGIRISI");
    if (value.isEmpty())
        return empty == EmptyMeans::Granted;
    return value != QLatin1String("H");
}

bool ScreenEntryCheck::allowed(db::Database& db, const SignInContext& context, const QString& module, EmptyMeans empty)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    const bool ok = allowed(uow, context, module, empty);
    uow.commit();
    return ok;
}

void ScreenEntryCheck::require(db::Database& db, const SignInContext& context, const QString& module, EmptyMeans empty)
{
    if (!allowed(db, context, module, empty))
        throw Refusal(texts::kScreenNotAuthorised);
}

void ScreenEntryCheck::require(db::UnitOfWork& uow, const SignInContext& context, const QString& module, EmptyMeans empty)
{
    if (!allowed(uow, context, module, empty))
        throw Refusal(texts::kScreenNotAuthorised);
}

} // namespace prg
