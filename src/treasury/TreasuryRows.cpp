/*
 * Holds the posting steps that cash and bank rows share. postSourceRow and deleteSourceRow first
 * read and lock the stored row in the caller's unit of work through lockedSourceRow, then let the
 * SourceRowRules callbacks refuse or prepare it. They then write or delete the row and use a
 * ledger::Ledger to remove the row's earlier derived rows, mark the affected accounts and
 * recompute them in finish(). Every refusal and check happens before the first write.
 */
#include "treasury/TreasuryRows.h"

#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"

namespace prg::treasury {

// A DOVIZTUTARI of exactly 0 falls back to TUTAR with PARABIRIMI. For example, TUTAR 100 TL with
// DOVIZTUTARI 3 USD gives {3, "USD"}, while DOVIZTUTARI 0 gives {100, "TL"}.
Amount counterpartAmount(const RowValues& row)
{
    const double second = row.number(QStringLiteral("DOVIZTUTARI"));
    if (second != 0)
        return {second, row.text(QStringLiteral("PARABIRIMI2")).trimmed()};
    return {row.number(QStringLiteral("TUTAR")), row.text(QStringLiteral("PARABIRIMI")).trimmed()};
}

std::optional<RowValues> lockedSourceRow(db::UnitOfWork& uow, const QString& table, const QString& company, qint64 key)
{
    // Only the two source tables of this module; the name never comes from outside.
    Q_ASSERT(table == QLatin1String("KASA") || table == QLatin1String("BANKA"));
    // Throws before any query is sent if the schema has no KAYITNO in this table.
    requireColumn(table, QStringLiteral("KAYITNO"));
    // The condition holds both the key and the company, so another company's row with the same
    // KAYITNO reads as absent. "for update with lock" keeps the row locked until the unit of work
    // ends.
    const std::optional<db::Row> r = uow.first(
        QStringLiteral("select * from %1 where KAYITNO = ? and SIRKETKODU = ? for update with lock").arg(table), {key, sqlQuote(company)});
    if (!r)
        return std::nullopt;
    return RowValues(*r);
}

QDate dayOf(const QVariant& value)
{
    // A null or invalid value gives an invalid QDate, which callers can test with isValid.
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Any other type goes through toDateTime and keeps only the date. A value that does not
    // convert gives an invalid date.
    return value.toDateTime().date();
}

SourcePostResult postSourceRow(db::UnitOfWork& uow, const SignInContext& context, const SourceRowRules& rules, const RowValues& given,
                               bool isNew, const QDate& today)
{
    const QString& company = context.companyCode;
    const QString keyColumn = QStringLiteral("KAYITNO");
    // A new row's KAYITNO must already be in `given`. A missing one reads as 0 and is then written
    // as the key.
    const qint64 key = given.value(keyColumn).toLongLong();
    RowValues row(rules.table);
    QString previousAccount;
    if (isNew) {
        row.merge(given);
        // EVRAKKAYITNO is never taken from the caller. It is removed on insert here, and the
        // update loop below skips it so the stored value stays.
        row.remove(QStringLiteral("EVRAKKAYITNO"));
    } else {
        // The row is read and locked before refuseStored runs. The refusal is judged on the row as
        // stored, and a second poster of the same row meets the lock.
        const std::optional<RowValues> stored = lockedSourceRow(uow, rules.table, company, key);
        if (!stored)
            throw Refusal(QStringLiteral("Kayıt bulunamadı. Başka bir kullanıcı silmiş olabilir (KNO : %1)").arg(key));
        rules.refuseStored(*stored);
        // The previous counterpart is kept so that its account is also recomputed when the edit
        // moves the row to another account.
        previousAccount = stored->text(QStringLiteral("CARIKOD"));
        row = *stored;
        for (const auto& [column, value] : given.items())
            if (column != QLatin1String("EVRAKKAYITNO"))
                row.set(column, value);
    }
    // What makes the row this screen's own is never taken from the caller.
    row.set(keyColumn, key);
    // These values are set after the merge, so nothing in `given` can change the row's key,
    // company or writer kind.
    row.set(QStringLiteral("SIRKETKODU"), company);
    row.set(rules.ownKindColumn, rules.ownKind);
    // prepare runs after the ownership columns are set. Its checks can throw before anything is
    // written, and the values it derives are stamped and fitted along with the rest.
    rules.prepare(row);
    NewRowStamp::touch(row, rules.table, context);
    row.fitTexts(rules.table);
    if (isNew)
        insertRow(uow, rules.table, row);
    else
        updateRow(uow, rules.table, row);

    ledger::Ledger ledger(uow, company, ledger::Stamp{context.userName, today});
    const ledger::Link link{rules.source, key};
    // Removing by link before adding replaces the earlier derived rows of this key. Posting the
    // same row twice therefore never duplicates entries.
    ledger.removeDocumentRows(link);
    ledger.touchAccount(previousAccount);
    ledger.touchAccount(row.text(QStringLiteral("CARIKOD")));
    ledger.add(link, rules.entries(row));
    SourcePostResult result;
    result.key = key;
    // finish recomputes every touched account once, and the resulting balances go back to the
    // caller.
    result.balances = ledger.finish();
    return result;
}

void deleteSourceRow(db::UnitOfWork& uow, const SignInContext& context, const SourceRowRules& rules, qint64 key, const QDate& today)
{
    const std::optional<RowValues> stored = lockedSourceRow(uow, rules.table, context.companyCode, key);
    // A row that is already gone is not an error, so a second delete does nothing.
    if (!stored)
        return;
    rules.refuseStored(*stored);
    ledger::Ledger ledger(uow, context.companyCode, ledger::Stamp{context.userName, today});
    ledger.removeDocumentRows({rules.source, key});
    // The account code is taken from the stored row before the row is deleted, because it cannot
    // be read afterwards.
    ledger.touchAccount(stored->text(QStringLiteral("CARIKOD")));
    deleteRow(uow, rules.table, key);
    // The recomputed balances are not used on delete.
    ledger.finish();
}

} // namespace prg::treasury
