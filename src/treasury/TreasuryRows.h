#pragma once

#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"
#include "ledger/Ledger.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

// What the cash and bank rules share about their own rows.
namespace prg::treasury {

// The amount a cash or bank row moves on its counterpart: the second amount in its currency when
// it is not 0, otherwise the amount in the row's currency.
struct Amount {
    double value = 0;
    QString currency;
};
Amount counterpartAmount(const RowValues& row);

// A source row of `table` ("KASA", "BANKA") read and locked for the command's unit of work: a
// second user posting the same row at the same moment meets a lock conflict instead of a double
// posting. Nothing when the company has no such row.
std::optional<RowValues> lockedSourceRow(db::UnitOfWork& uow, const QString& table, const QString& company, qint64 key);

// A date column's day (a stored DATE comes back with a time of day).
QDate dayOf(const QVariant& value);

// How a treasury source row (a cash or bank row) is posted: its table and link, the refusal of a
// stored row that is not this screen's to change, the checks and values a row gets before it is
// written, and the entries it calls for.
struct SourceRowRules {
    QString table;             // "KASA"
    ledger::Source source;     // its links
    QString ownKindColumn;     // "EVRAKTURU": the column naming the writer of a row
    QString ownKind;           // "KASA": this screen's rows
    std::function<void(const RowValues& stored)> refuseStored;
    std::function<void(RowValues& row)> prepare; // checks (throw before anything is written) and derived values
    std::function<ledger::EntrySet(const RowValues& row)> entries;
};

struct SourcePostResult {
    qint64 key = 0;
    std::map<QString, ledger::CardBalance> balances; // every account recomputed
};

// Posts a source row in the caller's unit of work: a new row is inserted; a changed row is read
// and locked, refused when it is not this screen's, and `given` merged over it. Then every
// earlier derived row of it is removed, the rows it calls for now are written, and each account
// touched before (its previous counterpart, the removed rows' accounts) and after is recomputed
// once. Every refusal comes before the first write.
SourcePostResult postSourceRow(db::UnitOfWork& uow, const SignInContext& context, const SourceRowRules& rules, const RowValues& given,
                               bool isNew, const QDate& today);
// Deletes a source row with every derived row and recomputes what they touched; refuses a row
// that is not this screen's. Nothing when the row is gone already.
void deleteSourceRow(db::UnitOfWork& uow, const SignInContext& context, const SourceRowRules& rules, qint64 key, const QDate& today);

} // namespace prg::treasury
