#pragma once

#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QString>

#include <optional>

namespace prg {

// Signing in: the user name and password typed on the sign-in screen checked against the
// users of ELEMANLAR.
//  - The name is found in USERNAME, both sides compared in Turkish upper case.
//  - The password is checked against the salted hash in SIFREHASH. A user of an earlier
//    version may still have a clear SIFRE: it is accepted once (as typed, or as the old
//    upper-case field turned it), then its hash is stored and SIFRE blanked.
//  - A user without any password (the first user of a new database) sets one at the first
//    sign-in, typed twice.
//  - A wrong name and a wrong password give the same answer.
class SignIn {
public:
    enum class Status {
        SignedIn,         // name and password are right
        WrongCredentials, // "Kullanıcı Adı veya Şifre Hatalı"
        PasswordToSet     // the user has no password yet: ask for one (setFirstPassword)
    };

    struct User {
        qint64 key = 0;   // ELEMANLAR.KAYIT_NO
        QString userCode; // KULLANICI_KODU as text: "3", never "3.0"
        QString userName; // USERNAME as stored
    };

    struct Result {
        Status status = Status::WrongCredentials;
        User user; // filled for SignedIn and PasswordToSet
    };

    static Result check(db::Database& db, const QString& typedName, const QString& typedPassword);

    // Stores the first password of a user who has none. Refuses (Refusal) an empty password,
    // two different entries, and a user who meanwhile got a password (nothing is written then).
    static void setFirstPassword(db::Database& db, const User& user, const QString& password, const QString& repeated);

    // What "Bağlan" puts into the context: company "SISTEM", the user's code and name.
    static void applyIdentity(SignInContext& context, const User& user);

    // The company chosen on the sign-in screen ("Şirket Sec"): its code and descriptive values
    // from its SIRKETLER row. "Bağlan" sets the company code to "SISTEM" again; the
    // descriptive values stay for printed documents.
    static void applyCompanySelection(SignInContext& context, const db::Row& company);

    static const QString& wrongCredentialsText();
    static const QString& signInCompany(); // "SISTEM"
};

} // namespace prg
