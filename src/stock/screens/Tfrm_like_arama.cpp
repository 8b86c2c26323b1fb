#include "stock/screens/Tfrm_like_arama.h"

#include "stock/ItemLookup.h"
#include "stock/screens/StockItemSearch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace prg::stock {

using ui::GridColumn;

Tfrm_like_arama::Tfrm_like_arama(Session& session, QWidget* parent)
    : LookupDialog(session, QStringLiteral("Mal Detaylı Ara"), parent)
{
    resize(900, 520);
    searchOnRequest(QStringLiteral("Kelime"));
    searchBox()->setObjectName(QStringLiteral("word"));
    grid()->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    onChoose([this](const db::Row& item) {
        if (m_document && m_document->kind() != DocumentLineSink::Kind::QuickSale)
            applyDetailedPick(*m_document, item);
    });

    const QString price = QStringLiteral("#,###.00");
    Setup s;
    s.columns = {
        GridColumn::text(QStringLiteral("STOKNO"), QStringLiteral("Stok Kodu")),
        GridColumn::text(QStringLiteral("MALZEMEADI"), QStringLiteral("Malzeme Adı")),
        GridColumn::number(QStringLiteral("KALANSTOKMIKTARI"), QStringLiteral("K.S.Miktarı"), price),
        GridColumn::text(QStringLiteral("BIRIM"), QStringLiteral("BIRIM")),
        GridColumn::number(QStringLiteral("SATISFIYATI1"), QStringLiteral("Satiş Fiyati 1"), price),
        GridColumn::date(QStringLiteral("GUNCELLEMETARIHI"), QStringLiteral("GUNCELLEMETARIHI")),
        GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("MARKA")),
        GridColumn::text(QStringLiteral("URETICI"), QStringLiteral("URETICI")),
        GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("PARABIRIMI")),
        GridColumn::number(QStringLiteral("KDV"), QStringLiteral("KDV")),
        GridColumn::text(QStringLiteral("IKINCIBIRIM"), QStringLiteral("IKINCIBIRIM")),
        GridColumn::number(QStringLiteral("BIRIMCARPANI"), QStringLiteral("BIRIMCARPANI")),
        GridColumn::text(QStringLiteral("KODNO"), QStringLiteral("KODNO")),
        GridColumn::text(QStringLiteral("AMBALAJSEKLI"), QStringLiteral("AMBALAJSEKLI")),
        GridColumn::text(QStringLiteral("DEPOLAMAYERI"), QStringLiteral("DEPOLAMAYERI")),
        GridColumn::text(QStringLiteral("OZELKOD1"), QStringLiteral("OZELKOD1")),
        GridColumn::text(QStringLiteral("OZELKOD2"), QStringLiteral("OZELKOD2")),
        GridColumn::number(QStringLiteral("TOPLAMGIRISMIKTARI"), QStringLiteral("TOPLAMGIRISMIKTARI"), price),
        GridColumn::number(QStringLiteral("TOPLAMCIKISMIKTARI"), QStringLiteral("TOPLAMCIKISMIKTARI"), price),
        GridColumn::number(QStringLiteral("SATISFIYATI2"), QStringLiteral("SATISFIYATI2"), price),
        GridColumn::number(QStringLiteral("SATISFIYATI3"), QStringLiteral("SATISFIYATI3"), price),
        GridColumn::number(QStringLiteral("ALISFIYATI1"), QStringLiteral("ALISFIYATI1"), price),
        GridColumn::number(QStringLiteral("ALISFIYATI2"), QStringLiteral("ALISFIYATI2"), price),
        GridColumn::number(QStringLiteral("ALISFIYATI3"), QStringLiteral("ALISFIYATI3"), price),
        GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("ACIKLAMA")),
    };
    s.listFor = [company = session.companyCode()](const QString&, const QString& word, bool) {
        return word.isEmpty() ? itemListQuery(company) : detailedSearchQuery(company, word);
    };
    configure(std::move(s));
}

bool Tfrm_like_arama::open(DocumentLineSink& document)
{
    m_document = &document;
    searchBox()->setFocus();
    const bool chosen = choose() != QLatin1String("-1");
    m_document = nullptr;
    return chosen;
}

} // namespace prg::stock
