#pragma once

#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

namespace prg {

// ScreenEntryCheck: may the signed-in user open the screen of `module` in the signed-in
// company? The first KULLANICILAR row (by KAYITNO) of user, module and company decides by its
// FORMGIRISI. No row refuses.
class ScreenEntryCheck {
public:
    // What an empty or NULL FORMGIRISI means: "H" for every module screen, "E" for the
    // reminder screen (module "uyari").
    enum class EmptyMeans { Refused, Granted };

    static bool allowed(db::UnitOfWork& uow, const SignInContext& context, const QString& module,
                        EmptyMeans empty = EmptyMeans::Refused);
    static bool allowed(db::Database& db, const SignInContext& context, const QString& module,
                        EmptyMeans empty = EmptyMeans::Refused);

    // Throws Refusal("Bu Ekrana Girmeye Yetkili Değilsiniz") when not allowed.
    static void require(db::Database& db, const SignInContext& context, const QString& module,
                        EmptyMeans empty = EmptyMeans::Refused);
    static void require(db::UnitOfWork& uow, const SignInContext& context, const QString& module,
                        EmptyMeans empty = EmptyMeans::Refused);
};

} // namespace prg
