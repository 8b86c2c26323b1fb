#pragma once

#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QString>

#include <array>
#include <initializer_list>

namespace prg {

// The eight action flags of a module screen, named after the KULLANICILAR columns, in their
// order; and the guard points a screen checks before an action.
enum class Action {
    Save,        // KAYIT: the save command; posting a row of the screen's main table
    NewRecord,   // YENIKAYIT: inserting a row into the main table
    Change,      // DEGISTIRME: the "Değiştir" command
    Delete,      // SILME: deleting a row of the main table
    ScreenEntry, // FORMGIRISI
    Report,      // RAPOR: report and print commands
    Special1,    // OZELYETKI1: the screen's first special command
    Special2,    // OZELYETKI2: the screen's second special command
    EditRow      // putting a row of the main table into edit: refused only when neither
                 // DEGISTIRME nor KAYIT is "E"
};

// ActionFlags: loaded from the signed-in user's KULLANICILAR row (the first by KAYITNO) for the
// screen's module and the signed-in company. "E" grants, anything else refuses; without a row
// everything is refused.
class ActionFlags {
public:
    // Everything refused.
    ActionFlags() = default;

    static ActionFlags load(db::UnitOfWork& uow, const SignInContext& context, const QString& module);
    static ActionFlags load(db::Database& db, const SignInContext& context, const QString& module);
    // All eight "E" (screens without a module, tests).
    static ActionFlags allGranted();
    // From the eight texts in the order of Action (KAYIT ... OZELYETKI2).
    static ActionFlags fromTexts(const std::array<QString, 8>& flags);

    // The one-letter text of a flag (EditRow has none; it gives DEGISTIRME's).
    QString flag(Action action) const;
    bool allows(Action action) const;
    bool allowsAll(std::initializer_list<Action> actions) const;

    // Guards: throw Refusal("Bu İşlem İçin Yetkili Değilsiniz"), or a silent Refusal for the
    // commands whose Part stops them without a message.
    void require(Action action) const;
    void requireAll(std::initializer_list<Action> actions) const;
    void requireSilently(Action action) const;
    void requireAllSilently(std::initializer_list<Action> actions) const;

    // The KULLANICILAR column of a flag ("KAYIT", ...).
    static QString columnName(Action action);

private:
    std::array<QString, 8> m_flags;
};

} // namespace prg
