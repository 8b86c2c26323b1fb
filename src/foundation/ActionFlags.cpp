#include "foundation/ActionFlags.h"

#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"

namespace prg {

namespace {

constexpr std::array<const char*, 8> kColumns = {"KAYIT",      "YENIKAYIT", "DEGISTIRME", "SILME",
                                                 "FORMGIRISI", "RAPOR",     "OZELYETKI1", "OZELYETKI2"};

int indexOf(Action a)
{
    return a == Action::EditRow ? static_cast<int>(Action::Change) : static_cast<int>(a);
}

} // namespace

QString ActionFlags::columnName(Action action) { return QString::fromLatin1(kColumns[static_cast<size_t>(indexOf(action))]); }

ActionFlags ActionFlags::load(db::UnitOfWork& uow, const SignInContext& context, const QString& module)
{
    ActionFlags f;
    const std::optional<db::Row> row = uow.first(
        QStringLiteral("select first 1 KAYIT, YENIKAYIT, DEGISTIRME, SILME, FORMGIRISI, RAPOR, OZELYETKI1, OZELYETKI2 "
                       "from KULLANICILAR where KULLANICI_KODU = ? and MODULADI = ? and SIRKETKODU = ? order by KAYITNO"),
        {sqlQuote(context.userCode), sqlQuote(module), sqlQuote(context.companyCode)});
    if (row) {
        for (int i = 0; i < 8; ++i)
            f.m_flags[static_cast<size_t>(i)] = db::variantText(row->at(i));
    }
    return f;
}

ActionFlags ActionFlags::load(db::Database& db, const SignInContext& context, const QString& module)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    ActionFlags f = load(uow, context, module);
    uow.commit();
    return f;
}

ActionFlags ActionFlags::allGranted()
{
    ActionFlags f;
    f.m_flags.fill(QStringLiteral("E"));
    return f;
}

ActionFlags ActionFlags::fromTexts(const std::array<QString, 8>& flags)
{
    ActionFlags f;
    f.m_flags = flags;
    return f;
}

QString ActionFlags::flag(Action action) const { return m_flags[static_cast<size_t>(indexOf(action))]; }

bool ActionFlags::allows(Action action) const
{
    const auto granted = [this](Action a) { return flag(a) == QLatin1String("E"); };
    if (action == Action::EditRow)
        return granted(Action::Change) || granted(Action::Save);
    return granted(action);
}

bool ActionFlags::allowsAll(std::initializer_list<Action> actions) const
{
    for (Action a : actions)
        if (!allows(a))
            return false;
    return true;
}

void ActionFlags::require(Action action) const
{
    if (!allows(action))
        throw Refusal(texts::kNotAuthorised);
}

void ActionFlags::requireAll(std::initializer_list<Action> actions) const
{
    if (!allowsAll(actions))
        throw Refusal(texts::kNotAuthorised);
}

void ActionFlags::requireSilently(Action action) const
{
    if (!allows(action))
        throw Refusal::silent();
}

void ActionFlags::requireAllSilently(std::initializer_list<Action> actions) const
{
    if (!allowsAll(actions))
        throw Refusal::silent();
}

} // namespace prg
