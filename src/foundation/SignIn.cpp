#include "foundation/SignIn.h"

#include "foundation/Refusal.h"
#include "foundation/SecretHash.h"
#include "foundation/SqlValue.h"

#include <cmath>

namespace prg {
namespace {

const QString kWrong = QStringLiteral("Kullanıcı Adı veya Şifre Hatalı");
const QString kCompany = QStringLiteral("SISTEM");
const QString kOldLayout = QStringLiteral("Veritabanı programın eski bir sürümüne ait. Lütfen önce \"prg-admin upgrade\" "
                                          "komutu ile güncelleyiniz.");

QString codeText(const QVariant& v)
{
    const double d = db::variantNumber(v);
    if (std::isfinite(d) && d == std::floor(d))
        return QString::number(static_cast<qint64>(d));
    return db::variantText(v);
}

} // namespace

const QString& SignIn::wrongCredentialsText() { return kWrong; }
const QString& SignIn::signInCompany() { return kCompany; }

SignIn::Result SignIn::check(db::Database& db, const QString& typedName, const QString& typedPassword)
{
    Result result;
    const QString name = turkishUpper(typedName.trimmed());
    if (name.isEmpty())
        return result;

    db::UnitOfWork uow(db);
    if (!uow.first(QStringLiteral("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'ELEMANLAR' "
                                  "and RDB$FIELD_NAME = 'SIFREHASH'")))
        throw Refusal(kOldLayout);
    // Names are compared by the Turkish rules (i -> İ), which the server's upper() does not
    // know; the user list is short, so its names are read and compared here.
    std::optional<db::Row> found;
    for (const db::Row& r : uow.query(QStringLiteral("select KAYIT_NO, USERNAME from ELEMANLAR where USERNAME is not null order by KAYIT_NO"))) {
        if (turkishUpper(r.text(u"USERNAME").trimmed()) == name) {
            found = r;
            break;
        }
    }
    if (!found)
        return result;
    const std::optional<db::Row> user =
        uow.first(QStringLiteral("select KAYIT_NO, KULLANICI_KODU, USERNAME, SIFRE, SIFREHASH from ELEMANLAR where KAYIT_NO = ?"),
                  {found->value(u"KAYIT_NO")});
    if (!user)
        return result;

    User u;
    u.key = user->integer(u"KAYIT_NO");
    u.userCode = codeText(user->value(u"KULLANICI_KODU"));
    u.userName = user->text(u"USERNAME").trimmed();
    const QString hash = user->text(u"SIFREHASH");
    const QString clear = user->text(u"SIFRE");

    if (!hash.isEmpty()) {
        if (!verifySecret(hash, typedPassword))
            return result;
    } else if (!clear.isEmpty()) {
        // The old program's password field was upper-case: what it stored is the typed text
        // upper-cased. Accept it once and keep only its hash from now on.
        if (typedPassword.isEmpty() || (typedPassword != clear && turkishUpper(typedPassword) != clear))
            return result;
        uow.execute(QStringLiteral("update ELEMANLAR set SIFREHASH = ?, SIFRE = NULL where KAYIT_NO = ?"),
                    {hashSecret(typedPassword), u.key});
    } else {
        result.status = Status::PasswordToSet;
        result.user = u;
        uow.commit();
        return result;
    }
    uow.commit();
    result.status = Status::SignedIn;
    result.user = u;
    return result;
}

void SignIn::setFirstPassword(db::Database& db, const User& user, const QString& password, const QString& repeated)
{
    if (password.isEmpty())
        throw Refusal(QStringLiteral("Şifre boş olamaz."));
    if (password != repeated)
        throw Refusal(QStringLiteral("Girdiğiniz iki şifre aynı değil."));
    db::UnitOfWork uow(db);
    const quint64 touched =
        uow.executeCounted(QStringLiteral("update ELEMANLAR set SIFREHASH = ?, SIFRE = NULL where KAYIT_NO = ? "
                                          "and (SIFREHASH is null or SIFREHASH = '') and (SIFRE is null or SIFRE = '')"),
                           {hashSecret(password), user.key});
    if (touched != 1)
        throw Refusal(kWrong); // someone else set a password meanwhile
    uow.commit();
}

void SignIn::applyIdentity(SignInContext& context, const User& user)
{
    context.companyCode = kCompany;
    context.userCode = user.userCode;
    context.userName = user.userName;
}

void SignIn::applyCompanySelection(SignInContext& context, const db::Row& company)
{
    context.companyCode = company.text(u"SIRKETKODU");
    context.companyTitle = company.text(u"SIRKETUNVANI");
    context.companyAddress = company.text(u"SIRKETADRESI");
    context.taxOffice = company.text(u"VDAIRESI");
    context.taxNumber = company.text(u"VNO");
}

} // namespace prg
