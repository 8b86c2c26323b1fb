#pragma once

// What the account screens take when another screen opens them (see ui/ScreenOpener.h).

#include "accounts/AccountSearch.h"

#include <QDate>
#include <QString>

#include <optional>

namespace prg::accounts {

// "cari": the account card screen.
struct OpenAccountCard {
    static QString module() { return QStringLiteral("cari"); }
    QString account;   // CARIKOD of the card shown first
    bool pick = false; // pick mode: one new card; the dialog is accepted when it is saved
};

// "cari hareket": the movements of an account (without one the list stays empty until an
// account is picked).
struct OpenAccountMovements {
    static QString module() { return QStringLiteral("cari hareket"); }
    QString account; // CARIKOD
};

// The read-only movement list of one account ("... Cari Hareket Detayı").
struct ShowAccountMovements {
    static QString module() { return QStringLiteral("cari detay"); }
    QString account; // CARIKOD
    QString title;   // the account's title, in the caption
};

// The account search: the chosen card, nothing when the user cancels.
struct PickAccount {
    static QString module() { return QStringLiteral("cari arama"); }
    using Result = std::optional<AccountChoice>;
    QString caption; // the search's caption ("Firma Adı Arama" when empty)
    AccountSearchPreset preset;
};

// "cari ekstre": the account statement.
struct OpenAccountStatement {
    static QString module() { return QStringLiteral("cari ekstre"); }
    QString account;      // CARIKOD
    QString layout;       // "genis", "dar" or "detayli"
    QString side;         // the balance side as the caller shows it
    QDate from;           // movement dates, both days included; invalid: open
    QDate to;
    QString order;        // the movement list's ordering
    QString specialCode1; // the captions of the special codes
    QString specialCode2;
};

// "cari hareket rapor": the account movement reports.
struct OpenAccountMovementReport {
    static QString module() { return QStringLiteral("cari hareket rapor"); }
    QDate from; // movement dates, both days included; invalid: open
    QDate to;
    QString order;        // "islemtarihi", ...
    QString movementType; // "Nakit", ...
    bool list = false;    // open on the list at once
};

// "cari rapor": the account reports.
struct OpenAccountReport {
    static QString module() { return QStringLiteral("cari rapor"); }
};

} // namespace prg::accounts
