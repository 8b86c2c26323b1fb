#pragma once

#include <QString>
#include <QVariantList>

namespace prg {

// A list as a screen shows it: the query without its ordering, its bound values, and the
// ordering by result column names (program text, never user input). A list ordered by one
// column that is unique within it (a key) can be opened at any of its rows without reading the
// rows before it (ui::DataGrid::openAt).
struct ListQuery {
    QString sql;
    QVariantList params;
    QString orderBy;
};

} // namespace prg
