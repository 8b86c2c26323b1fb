#include "shell/screens/Tfrm_sirket_ara.h"

#include "foundation/Command.h"
#include "shell/Lookups.h"
#include "ui/WidgetMessages.h"

#include <QAction>
#include <QTableView>

namespace prg::shell {

Tfrm_sirket_ara::Tfrm_sirket_ara(Session& session, QWidget* parent)
    : LookupDialog(session, QStringLiteral("Şirketler"), parent)
    , m_showAll(new QAction(QStringLiteral("Tümünü Göster"), grid()->view()))
{
    setObjectName(QStringLiteral("Tfrm_sirket_ara"));
    QTableView* view = grid()->view();
    view->insertAction(view->actions().isEmpty() ? nullptr : view->actions().constFirst(), m_showAll);
    connect(m_showAll, &QAction::triggered, this, [this] { prg::runGuarded(ui::messages(), [this] { showAll(); }); });
    list(false);
}

void Tfrm_sirket_ara::showAll() { list(true); }

void Tfrm_sirket_ara::list(bool all)
{
    const CompanyList companies = companyList(all);
    Setup setup;
    setup.table = QStringLiteral("SIRKETLER");
    setup.sql = companies.sql;
    setup.params = companies.params;
    setup.orderBy = QStringLiteral("KAYITNO");
    setup.resultColumn = QStringLiteral("SIRKETKODU");
    setup.columns = {ui::GridColumn::text(QStringLiteral("SIRKETKODU"), QStringLiteral("Sirket kodu")),
                     ui::GridColumn::text(QStringLiteral("SIRKETADI"), QStringLiteral("Sirket adı")),
                     ui::GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama"))};
    configure(std::move(setup));
}

} // namespace prg::shell
