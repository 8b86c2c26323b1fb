#pragma once

#include "foundation/Settings.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

namespace prg {

// What every screen and rule of a signed-in run works with: the database attachment, the
// sign-in context and the settings. One per run (tests make their own).
class Session {
public:
    Session(db::Database& database, SignInContext context, Settings settings)
        : m_db(database)
        , m_context(std::move(context))
        , m_settings(std::move(settings))
    {
    }

    db::Database& db() const { return m_db; }
    SignInContext& context() { return m_context; }
    const SignInContext& context() const { return m_context; }
    const Settings& settings() const { return m_settings; }
    Settings& settings() { return m_settings; }

    const QString& companyCode() const { return m_context.companyCode; }
    const QString& userCode() const { return m_context.userCode; }
    const QString& userName() const { return m_context.userName; }
    const QString& programFolder() const { return m_settings.folder(); }

private:
    db::Database& m_db;
    SignInContext m_context;
    Settings m_settings;
};

} // namespace prg
