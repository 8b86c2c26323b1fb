#pragma once

// What the cash, bank, cheque and note screens take when another screen opens them (see
// ui/ScreenOpener.h).

#include <QString>

#include <optional>

namespace prg::treasury {

// A bank account of the company (BANKALAR) as the screens that post into it need it.
struct BankAccountChoice {
    QString code;     // BANKAKODU
    QString name;     // BANKAADI
    QString currency; // HESAPTURU: the account's currency
};

// "kasa": the cash screen.
struct OpenCash {
    static QString module() { return QStringLiteral("kasa"); }
    qint64 key = 0;           // the row to open on (KAYITNO)
    bool viewer = false;      // opened from a row the cash row wrote
    QString account;          // CARIKOD of the calling screen's account
    bool accountRows = false; // the account's rows
    bool startNew = false;    // start a new row at once for the account
    QString title;            // the account's title and contact for the new row
    QString contact;
    QString mode;             // "TAHSİLAT MAKBUZU" / "TEDİYE MAKBUZU"
};

// "banka": the bank screen.
struct OpenBank {
    static QString module() { return QStringLiteral("banka"); }
    qint64 key = 0;
    bool viewer = false;
    QString account;
    bool accountRows = false;
};

// "cek" and "senet": the cheque and promissory note screens.
struct OpenCheque {
    static QString module() { return QStringLiteral("cek"); }
    qint64 key = 0;
    bool viewer = false;
    QString account;
    bool accountRows = false;
    bool dueOnly = false; // only the account's cheques that are due
};
struct OpenPromissoryNote {
    static QString module() { return QStringLiteral("senet"); }
    qint64 key = 0;
    bool viewer = false;
    QString account;
    bool accountRows = false;
    bool dueOnly = false;
};

// "kasa raporu" and "banka raporu": the cash and bank reports.
struct OpenCashReport {
    static QString module() { return QStringLiteral("kasa raporu"); }
};
struct OpenBankReport {
    static QString module() { return QStringLiteral("banka raporu"); }
};

// "Banka Arama": the chosen bank account, nothing when the user cancels.
struct PickBankAccount {
    static QString module() { return QStringLiteral("banka arama"); }
    using Result = std::optional<BankAccountChoice>;
};

} // namespace prg::treasury
