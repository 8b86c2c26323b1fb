#pragma once

#include <QString>
#include <QVariantList>

namespace prg::accounts {

// A list as a screen shows it: the query without its ordering, its bound values, and the
// ordering by result column names (program text, never user input).
struct ListQuery {
    QString sql;
    QVariantList params;
    QString orderBy;
};

} // namespace prg::accounts
