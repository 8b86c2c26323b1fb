#include "accounts/screens/Tfrm_cari_detay.h"

#include "accounts/AccountCard.h"

#include <QVBoxLayout>

namespace prg::accounts {

std::vector<ui::GridColumn> movementGridColumns(const QString& specialCode1Caption, const QString& specialCode2Caption)
{
    using ui::GridColumn;
    return {GridColumn::date(QStringLiteral("ISLEMTARIHI"), QStringLiteral("İşlem Tarihi")),
            GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No")),
            GridColumn::text(QStringLiteral("ISLEMTURU"), QStringLiteral("İşlem Türü")),
            GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
            GridColumn::number(QStringLiteral("BORC"), QStringLiteral("Borc")).summed(),
            GridColumn::number(QStringLiteral("ALACAK"), QStringLiteral("Alacak")).summed(),
            GridColumn::number(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye")),
            GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B")),
            GridColumn::date(QStringLiteral("VADETARIHI"), QStringLiteral("Vade Tarihi")),
            GridColumn::text(QStringLiteral("OZELKOD1"), specialCode1Caption),
            GridColumn::text(QStringLiteral("OZELKOD2"), specialCode2Caption),
            GridColumn::text(QStringLiteral("EVRAKCINSI"), QStringLiteral("Kaynak")),
            GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Carı Kodu")),
            GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Carı Ünvan")),
            GridColumn::text(QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı")),
            GridColumn::number(QStringLiteral("KAYITNO"), QStringLiteral("Kayıt No"), QStringLiteral("0"))};
}

Tfrm_cari_detay::Tfrm_cari_detay(Session& session, const QString& accountCode, const QString& accountTitle, QWidget* parent)
    : QDialog(parent)
    , m_grid(new ui::DataGrid(session.db(), this))
{
    setObjectName(QStringLiteral("Tfrm_cari_detay"));
    setWindowTitle(accountTitle + QStringLiteral("  Cari Hareket Detayı"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    m_grid->setColumns(movementGridColumns());
    const ListQuery q = accountMovements(session.companyCode(), accountCode);
    m_grid->setQuery(q.sql, q.params, q.orderBy);
    resize(900, 500);
}

} // namespace prg::accounts
