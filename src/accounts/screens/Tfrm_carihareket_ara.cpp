#include "accounts/screens/Tfrm_carihareket_ara.h"

#include "accounts/AccountSearch.h"
#include "accounts/screens/Tfrm_cari_detay.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace prg::accounts {

Tfrm_carihareket_ara::Tfrm_carihareket_ara(Session& session, QWidget* parent)
    : LookupDialog(session, kCaption, parent)
    , m_session(session)
    , m_column(new QComboBox(this))
{
    setObjectName(QStringLiteral("Tfrm_carihareket_ara"));
    auto* options = new QHBoxLayout();
    options->addStretch(1);
    options->addWidget(new QLabel(QStringLiteral("Arama Alanı"), this));
    m_column->setObjectName(QStringLiteral("searchColumn"));
    m_column->addItems(movementSearchColumns());
    options->addWidget(m_column);
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, options);
    relist();
    connect(m_column, &QComboBox::currentTextChanged, this, [this](const QString& c) { setSearchChoice(c); });
}

void Tfrm_carihareket_ara::relist()
{
    Setup s;
    s.table = QStringLiteral("CARI_HAREKET");
    s.sql = QStringLiteral("select * from CARI_HAREKET where SIRKETKODU = ?");
    s.params = {m_session.companyCode()};
    s.searchColumn = m_column->currentText();
    s.orderBy = s.searchColumn; // one of movementSearchColumns()
    s.resultColumn = QStringLiteral("KAYITNO");
    s.letterCase = LikePattern::AsTyped;
    s.columns = movementGridColumns();
    const QString typed = searchBox()->text();
    configure(s);
    if (!typed.isEmpty())
        searchBox()->setText(typed);
}

void Tfrm_carihareket_ara::setSearchChoice(const QString& column)
{
    if (!movementSearchColumns().contains(column))
        return;
    if (m_column->currentText() != column) {
        const QSignalBlocker block(m_column);
        m_column->setCurrentText(column);
    }
    relist();
}

} // namespace prg::accounts
