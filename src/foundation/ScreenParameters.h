#pragma once

#include "foundation/db/Database.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace prg {

// What a screen declares about its parameters: its name in FORMPAREMETRELERI.FORMADI
// ("kasa", "fatura", ...), the positions it reads from ACIKLAMA instead of PARAMETREDEGERI,
// and the defaults of positions whose value is empty ("365" days, "TL", ...).
struct ScreenParameterLayout {
    QString screenName;
    QSet<int> fromDescription;
    QHash<int, QString> defaults;
};

// ScreenParameters: the screen's positional text values, read fresh at each screen creation
// from the rows of FORMPAREMETRELERI with the screen's name under company "SISTEM" (whatever
// company is signed in), ordered by KAYITNO: row i (from 1) gives position i. Any number of
// positions; a position beyond the rows is empty, and then its default applies.
class ScreenParameters {
public:
    ScreenParameters() = default;
    explicit ScreenParameters(ScreenParameterLayout layout);

    static ScreenParameters load(db::UnitOfWork& uow, ScreenParameterLayout layout);
    static ScreenParameters load(db::Database& db, ScreenParameterLayout layout);

    const QString& screenName() const { return m_setup.screenName; }
    int count() const { return static_cast<int>(m_values.size()); }

    // The value at `position` (1-based) from the column the layout names for it; the position's
    // default when that is empty.
    QString value(int position) const;
    // The same with a default given at the call.
    QString value(int position, const QString& defaultValue) const;
    // PARAMETREDEGERI and ACIKLAMA of a position, as stored (no default).
    QString rawValue(int position) const;
    QString description(int position) const;
    // "E" at the position.
    bool isYes(int position) const;
    // The value read as a whole number; the default when empty or not a number.
    int integer(int position, int defaultValue) const;

    // For tests and for screens that set a value while they run.
    void setValue(int position, const QString& value);

private:
    ScreenParameterLayout m_setup;
    QStringList m_values;
    QStringList m_descriptions;
};

} // namespace prg
