#include "stock/screens/Tfrm_like_arama.h"

#include "foundation/Command.h"
#include "stock/ItemLookup.h"
#include "ui/DataGrid.h"
#include "ui/WidgetMessages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace prg::stock {

using ui::GridColumn;

Tfrm_like_arama::Tfrm_like_arama(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_word(new QLineEdit(this))
    , m_searchButton(new QPushButton(QStringLiteral("Ara"), this))
    , m_grid(new ui::DataGrid(session.db(), this))
    , m_yes(new QPushButton(QStringLiteral("Evet"), this))
    , m_no(new QPushButton(QStringLiteral("Hayır"), this))
{
    setWindowTitle(QStringLiteral("Mal Detaylı Ara"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral("Kelime"), this));
    top->addWidget(m_word, 1);
    top->addWidget(m_searchButton);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    layout->addLayout(buttons);
    m_word->setObjectName(QStringLiteral("word"));
    for (QPushButton* b : {m_searchButton, m_yes, m_no})
        b->setAutoDefault(false);
    resize(900, 520);

    const QString price = QStringLiteral("#,###.00");
    m_grid->setColumns({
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
    });
    m_grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    const LookupQuery q = itemListQuery(session.companyCode());
    m_grid->setQuery(q.sql, q.params, q.orderBy);

    connect(m_searchButton, &QPushButton::clicked, this, [this] { search(); });
    connect(m_word, &QLineEdit::editingFinished, this, [this] { search(); });
    connect(m_grid, &ui::DataGrid::rowActivated, this, [this] { confirm(); });
    connect(m_yes, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrm_like_arama::open(DocumentLineSink& document)
{
    m_document = &document;
    m_chosen = false;
    m_word->setFocus();
    exec();
    m_document = nullptr;
    return m_chosen;
}

void Tfrm_like_arama::search()
{
    runGuarded(ui::messages(), [this] {
        const LookupQuery q = m_word->text().isEmpty() ? itemListQuery(m_session.companyCode())
                                                       : detailedSearchQuery(m_session.companyCode(), m_word->text());
        m_grid->setQuery(q.sql, q.params, q.orderBy);
    });
}

void Tfrm_like_arama::confirm()
{
    const std::optional<db::Row> item = m_grid->currentRow();
    if (!item)
        return;
    const CommandResult r = runGuarded(ui::messages(), [&] {
        if (m_document && m_document->kind() != DocumentLineSink::Kind::QuickSale)
            applyDetailedPick(*m_document, *item);
    });
    if (r != CommandResult::Done)
        return;
    m_chosen = true;
    accept();
}

} // namespace prg::stock
