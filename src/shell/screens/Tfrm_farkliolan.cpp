#include "shell/screens/Tfrm_farkliolan.h"

#include "foundation/Command.h"
#include "ui/WidgetMessages.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>

namespace prg::shell {
namespace {

const QString kCaption = QStringLiteral("GİRİLMİŞ DEĞERLER BUL");
const QString kCashCaption = QStringLiteral("Muhasebe Kasa Kodu Arama");
const QString kShowAll = QStringLiteral("Tüm Girilmişleri Göster");
const QString kAllCompanies = QStringLiteral("Tüm Şirketlerdeki  Kayıtları Göster");

} // namespace

Tfrm_farkliolan::Tfrm_farkliolan(Session& session, QWidget* parent)
    : LookupDialog(session, kCaption, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tfrm_farkliolan"));
    QTableView* view = grid()->view();
    // The grid's own pop-up already holds "Excele Aktar"; the picker's items go before it.
    QAction* first = view->actions().isEmpty() ? nullptr : view->actions().constFirst();
    auto* showAll = new QAction(kShowAll, view);
    connect(showAll, &QAction::triggered, this, [this] { prg::runGuarded(ui::messages(), [this] { showAllEntered(); }); });
    auto* allCompanies = new QAction(kAllCompanies, view);
    allCompanies->setEnabled(false); // carries no behaviour in this program
    view->insertAction(first, showAll);
    view->insertAction(first, allCompanies);
}

QAction* Tfrm_farkliolan::popupAction(const QString& caption) const
{
    for (QAction* a : grid()->view()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

void Tfrm_farkliolan::setRequest(ValuePickerRequest request)
{
    m_request = std::move(request);
    setWindowTitle(m_request.isCashCodeMode() ? kCashCaption : kCaption);
    list(ValuePickerQuery::display(m_request, m_session.companyCode()));
}

void Tfrm_farkliolan::showAllEntered() { list(ValuePickerQuery::allEntered(m_request, m_session.companyCode())); }

void Tfrm_farkliolan::list(const ValuePickerList& list)
{
    Setup setup;
    setup.table = list.table;
    setup.sql = list.sql;
    setup.params = list.params;
    setup.searchColumn = list.column;
    setup.orderBy = list.orderBy;
    setup.resultColumn = list.column;
    if (m_request.isCashCodeMode())
        setup.columns = {ui::GridColumn::text(QStringLiteral("KASAKODU")), ui::GridColumn::text(QStringLiteral("KASAADI"))};
    else
        setup.columns = {ui::GridColumn::auto_(list.column), ui::GridColumn::number(QStringLiteral("ADET"), QStringLiteral("ADET"), QStringLiteral("0"))};
    configure(std::move(setup));
}

void Tfrm_farkliolan::done(int r)
{
    LookupDialog::done(r);
    m_request = {}; // the parameters hold for one pick
}

QString Tfrm_farkliolan::pick(Session& session, QWidget* parent, const ValuePickerRequest& request, const QString& fieldText)
{
    Tfrm_farkliolan picker(session, parent);
    if (prg::runGuarded(ui::messages(), [&] { picker.setRequest(request); }) != CommandResult::Done)
        return QStringLiteral("-1");
    picker.searchBox()->setText(fieldText.trimmed());
    return picker.choose();
}

} // namespace prg::shell
