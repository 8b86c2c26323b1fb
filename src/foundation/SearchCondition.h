#pragma once

#include "foundation/ListQuery.h"
#include "foundation/SqlValue.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The typed search of the look-ups that let the user choose the column ("Aranacak Alan"):
// which column an entry of the box names, and the bound condition for the typed text.
namespace prg {

// A look-up's list (ListQuery) and the column a typed text searched (empty for the opening
// list): the look-up positions on it.
struct LookupQuery : ListQuery {
    QString searchColumn = {};
};

// The column of `table` an entry of the box names (upper case, "İkincibirim" -> IKINCIBIRIM),
// or a Refusal naming the entry when it is not one of `entries` or names no column of the
// table. Only what this gives ever reaches SQL text.
QString searchColumnOf(const QString& table, const QStringList& entries, const QString& entry);

// " and <condition>" for the typed text on `column` of `table`, its values appended to
// `params`: text columns begin with the text (STARTING WITH, which an index on the column
// serves) or, with `contains`, hold it (LIKE with "%" and "_" escaped), the text compared in
// Turkish capitals when `letterCase` says so; number columns are compared as their text ("1"
// finds 10 and 18, a typed decimal comma is the point); date columns hold the typed day
// ("12.01.2024"), and a text that is no day matches nothing.
QString searchCondition(const QString& table, const QString& column, const QString& typed, bool contains,
                        LikePattern::Case letterCase, QVariantList& params);

} // namespace prg
