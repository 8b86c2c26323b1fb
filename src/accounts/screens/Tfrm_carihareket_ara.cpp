/*
 * Sets up the account movement look-up. The constructor offers the search columns and lists at
 * once. relist() hands LookupDialog a Setup whose listFor callback builds the company's
 * CARI_HAREKET query for each chosen column and typed text, returning KAYITNO. setSearchChoice()
 * only switches to a column from that same list.
 */
#include "accounts/screens/Tfrm_carihareket_ara.h"

#include "accounts/AccountSearch.h"
#include "accounts/screens/Tfrm_cari_detay.h"
#include "foundation/Refusal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace prg::accounts {

Tfrm_carihareket_ara::Tfrm_carihareket_ara(Session& session, QWidget* parent)
    : LookupDialog(session, kCaption, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tfrm_carihareket_ara"));
    offerSearchColumns(QStringLiteral("Arama Alanı"), movementSearchColumns());
    relist();
}

void Tfrm_carihareket_ara::relist()
{
    Setup s;
    s.resultColumn = QStringLiteral("KAYITNO");
    s.columns = movementGridColumns();
    // The chosen column (one of movementSearchColumns()) is searched as typed and orders the list.
    s.listFor = [company = m_session.companyCode()](const QString& column, const QString& typed, bool) {
        // The column name is joined into the SQL text, so only a listed column is accepted; any
        // other raises a Refusal.
        if (!movementSearchColumns().contains(column))
            throw Refusal(QStringLiteral("\"%1\" Alanında Arama Yapılamaz.").arg(column));
        // With nothing typed the list holds every movement of the company.
        List l{QStringLiteral("select * from CARI_HAREKET where SIRKETKODU = ?"), {sqlQuote(company)}, column, column};
        if (!typed.isEmpty()) {
            l.sql += QStringLiteral(" and ") + column + QLatin1Char(' ') + LikePattern::kOperator;
            l.params << LikePattern::prefix(typed, LikePattern::AsTyped).pattern();
        }
        return l;
    };
    configure(s);
}

void Tfrm_carihareket_ara::setSearchChoice(const QString& column)
{
    // An unknown column is ignored rather than refused, and the current search entry stays as it
    // is.
    if (!movementSearchColumns().contains(column))
        return;
    setSearchEntry(column);
}

} // namespace prg::accounts
