#pragma once

#include "foundation/Session.h"
#include "treasury/screens/Open.h"
#include "ui/LookupDialog.h"

#include <QString>

#include <optional>

namespace prg::treasury {

// "Banka Arama": the company's bank accounts, searched by name as the user types (Turkish
// capitals, begins with). Returns the chosen BANKAADI or "-1"; the caller reads the chosen row.
class BankAccountSearch : public ui::LookupDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Banka Arama");

    explicit BankAccountSearch(Session& session, QWidget* parent = nullptr);

    std::optional<BankAccountChoice> choice() const;
};

// The bank search for every screen that posts into a bank account (invoice "K.Kartı", bank,
// cash and cheque screens; other parts' screens through ui::pick(..., PickBankAccount{})).
// Nothing when the user cancels.
std::optional<BankAccountChoice> pickBankAccount(Session& session, QWidget* parent);

} // namespace prg::treasury
