#pragma once

#include "documents/DocumentTables.h"
#include "foundation/ActionFlags.h"
#include "foundation/RowValues.h"
#include "foundation/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the saves of the invoice and the waybill (InvoiceSave, WaybillSave) share: the first steps
// of saving a document, before its kind's own questions, and the small reads they make between
// two questions.
namespace prg::documents {

// The texts a kind allows and refuses with.
struct SaveStartRules {
    QStringList types;        // the allowed texts of the type column (tables.type)
    QStringList paymentKinds; // the allowed ACIKKAPALI texts
    QString invalidType;
    QString invalidPaymentKind;
    QString locked;           // saving while the screen is locked
    QString cancelled;        // the stored document is "İPTAL"
};

// The first steps of a save, with no unit of work open: the save right (the change right when a
// change is being finished), the type and payment kind among the allowed texts, the editing
// state; then, in a short read-only unit of work, the stored document's state (refused when it
// is gone or cancelled) and whatever `alsoRead` reads for the kind's next step. Returns the
// stored state.
QString startSave(db::Database& db, const QString& company, const ActionFlags& flags, const DocumentTables& tables,
                  const SaveStartRules& rules, const RowValues& header, bool finishingChange, bool editing,
                  const std::function<void(db::UnitOfWork&)>& alsoRead = {});

// The header's key (KAYITNO).
inline qint64 keyOf(const RowValues& header) { return header.value(QStringLiteral("KAYITNO")).toLongLong(); }

// The header's currency (DOVIZPARABIRIMI), "TL" when empty.
QString currencyOf(const RowValues& header);

// A short read-only unit of work for the reads between two questions.
template <typename F>
auto reading(db::Database& db, F&& f)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    return f(uow);
}

} // namespace prg::documents
