/*
 * Starts the save of an invoice or a waybill. The cheap checks come first: the action right, the
 * header's type and payment kind, and the editing state, so that a refusal needs no database
 * access. Only then does a short read-only unit of work confirm that the stored document still
 * exists and is not cancelled.
 */
#include "documents/DocumentSave.h"

#include "documents/InvoiceTypes.h"
#include "foundation/Refusal.h"

namespace prg::documents {

QString currencyOf(const RowValues& header)
{
    // Whitespace counts as empty, so a currency of "  " gives "TL".
    const QString c = header.text(QStringLiteral("DOVIZPARABIRIMI")).trimmed();
    return c.isEmpty() ? QStringLiteral("TL") : c;
}

QString startSave(db::Database& db, const QString& company, const ActionFlags& flags, const DocumentTables& tables,
                  const SaveStartRules& rules, const RowValues& header, bool finishingChange, bool editing,
                  const std::function<void(db::UnitOfWork&)>& alsoRead)
{
    flags.require(finishingChange ? Action::Change : Action::Save);
    if (!rules.types.contains(header.text(tables.type)))
        throw Refusal(rules.invalidType);
    if (!rules.paymentKinds.contains(header.text(QStringLiteral("ACIKKAPALI"))))
        throw Refusal(rules.invalidPaymentKind);
    if (!editing)
        throw Refusal(rules.locked);
    // The stored state is returned to the kind's own save, which chooses its next question from
    // it. alsoRead runs in the same unit of work, and only after the state checks have passed.
    return reading(db, [&](db::UnitOfWork& uow) {
        // Table and column names come from the kind's declaration, never from a user.
        const std::optional<db::Row> stored = uow.first(
            QStringLiteral("select %1 from %2 where KAYITNO = ? and SIRKETKODU = ?").arg(tables.state, tables.header),
            {keyOf(header), company});
        if (!stored)
            throw Refusal(tables.notFound);
        const QString state = stored->text(tables.state);
        if (state == kCancelled)
            throw Refusal(rules.cancelled);
        if (alsoRead)
            alsoRead(uow);
        return state;
    });
}

} // namespace prg::documents
