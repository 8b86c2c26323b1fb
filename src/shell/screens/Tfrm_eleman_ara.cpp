#include "shell/screens/Tfrm_eleman_ara.h"

#include "shell/Lookups.h"

namespace prg::shell {

Tfrm_eleman_ara::Tfrm_eleman_ara(Session& session, QWidget* parent)
    : LookupDialog(session, QStringLiteral("Kullanıcılar"), parent)
{
    setObjectName(QStringLiteral("Tfrm_eleman_ara"));
    Setup setup;
    setup.table = QStringLiteral("ELEMANLAR");
    setup.sql = userListSql();
    setup.searchColumn = QStringLiteral("KULLANICI_ADI");
    setup.orderBy = QStringLiteral("KULLANICI_ADI");
    setup.resultColumn = QStringLiteral("KULLANICI_KODU");
    setup.columns = {ui::GridColumn::number(QStringLiteral("KULLANICI_KODU"), QStringLiteral("K.K"), QStringLiteral("0")),
                     ui::GridColumn::text(QStringLiteral("KULLANICI_ADI"), QStringLiteral("Adı")),
                     ui::GridColumn::text(QStringLiteral("KULLANICI_SOYADI"), QStringLiteral("Soyadi")),
                     ui::GridColumn::text(QStringLiteral("DEPERTMAN"), QStringLiteral("DEPERTMAN")),
                     ui::GridColumn::text(QStringLiteral("GOREVI"), QStringLiteral("GOREVI")),
                     ui::GridColumn::text(QStringLiteral("UNVANI"), QStringLiteral("UNVANI")),
                     ui::GridColumn::text(QStringLiteral("USERNAME"), QStringLiteral("USERNAME"))};
    configure(std::move(setup));
}

} // namespace prg::shell
