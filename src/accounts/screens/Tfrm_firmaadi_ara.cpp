#include "accounts/screens/Tfrm_firmaadi_ara.h"

#include "accounts/screens/Tfrm_cari_detay.h"
#include "foundation/ActionFlags.h"
#include "foundation/SqlValue.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace prg::accounts {

Tfrm_firmaadi_ara::Tfrm_firmaadi_ara(Session& session, QWidget* parent, const QString& caption, const AccountSearchPreset& preset)
    : LookupDialog(session, caption.isEmpty() ? kCaption : caption, parent)
    , m_session(session)
    , m_preset(preset)
    , m_filters(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("Tfrm_firmaadi_ara"));
    m_balances = ActionFlags::load(session.db(), session.context(), QStringLiteral("cari")).allows(Action::Special1);

    auto* options = new QHBoxLayout();
    const QStringList captions = accountFilterCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], this);
        m_filters->addButton(radio, i);
        options->addWidget(radio);
    }
    m_filters->button(static_cast<int>(preset.filter))->setChecked(true);
    options->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, options);
    offerSearchColumns(QStringLiteral("Arama Alanı"), accountSearchColumns(), accountSearchColumn);
    offerContains();

    grid()->colourWhen(QStringLiteral("DURUM"), QStringLiteral("B"), QColor(0xff, 0xcd, 0xd2));
    grid()->colourWhen(QStringLiteral("DURUM"), QStringLiteral("A"), QColor(0xc8, 0xe6, 0xc9));
    relist();

    connect(m_filters, &QButtonGroup::idClicked, this, [this](int id) { setFilter(static_cast<AccountFilter>(id)); });

    QTableView* view = grid()->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        QMenu menu(this);
        QAction* show = menu.addAction(QStringLiteral("Cari Hareketini Göster"));
        if (menu.exec(view->viewport()->mapToGlobal(at)) == show)
            if (const std::optional<db::Row> row = grid()->currentRow())
                Tfrm_cari_detay(m_session, row->text(u"CARIKOD"), row->text(u"FIRMA_ADI"), this).exec();
    });
}

void Tfrm_firmaadi_ara::relist()
{
    AccountSearchInput in;
    in.company = m_session.companyCode();
    in.filter = static_cast<AccountFilter>(std::max(0, m_filters->checkedId()));
    in.presetCode = m_preset.code;
    in.presetSpecialCode3 = m_preset.specialCode3;
    const ListQuery q = accountSearchList(in);

    Setup s;
    s.table = QStringLiteral("FIRMALAR");
    s.sql = q.sql;
    s.params = q.params;
    s.searchColumn = accountSearchColumn(searchEntry());
    s.orderBy = q.orderBy;
    s.resultColumn = QStringLiteral("FIRMA_KODU");
    s.contains = containsBox()->isChecked();
    s.letterCase = LikePattern::Upper;
    using ui::GridColumn;
    s.columns = {GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Carı Kodu")),
                 GridColumn::text(QStringLiteral("FIRMA_ADI"), QStringLiteral("Cari Ünvan")),
                 GridColumn::number(QStringLiteral("BORC"), QStringLiteral("Borc")),
                 GridColumn::number(QStringLiteral("ALACAK"), QStringLiteral("Alacak")),
                 GridColumn::number(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye")),
                 GridColumn::text(QStringLiteral("DURUM"), QStringLiteral("D")),
                 GridColumn::text(QStringLiteral("YETKILI1"), QStringLiteral("Yetkilisi")),
                 GridColumn::text(QStringLiteral("TEL1"), QStringLiteral("Tel 1")),
                 GridColumn::text(QStringLiteral("IL"), QStringLiteral("İl")),
                 GridColumn::text(QStringLiteral("MUSTERITIPI"), QStringLiteral("Cari Tipi")),
                 GridColumn::text(QStringLiteral("OZELKOD1"), QStringLiteral("Özel Kod 1")),
                 GridColumn::number(QStringLiteral("FIRMA_KODU"), QStringLiteral("KNO"), QStringLiteral("0"))};
    if (!m_balances)
        for (int i = 2; i <= 5; ++i)
            s.columns[static_cast<size_t>(i)].hidden();
    const QString typed = searchBox()->text();
    configure(s);
    if (!typed.isEmpty())
        searchBox()->setText(typed);
}

void Tfrm_firmaadi_ara::setFilter(AccountFilter filter)
{
    if (QAbstractButton* b = m_filters->button(static_cast<int>(filter)))
        b->setChecked(true);
    relist();
}

void Tfrm_firmaadi_ara::setSearchChoice(const QString& column)
{
    if (accountSearchColumn(column).isEmpty())
        return; // not one of the offered columns
    setSearchEntry(column);
}

QString Tfrm_firmaadi_ara::choose()
{
    if (!m_preset.code.isEmpty() && grid()->rowCount() > 0) {
        grid()->setCurrentIndex(0);
        yesButton()->click();
        return result();
    }
    return LookupDialog::choose();
}

std::optional<AccountChoice> Tfrm_firmaadi_ara::choice() const
{
    const std::optional<db::Row> row = chosenRow();
    if (!row || result() == QLatin1String("-1"))
        return std::nullopt;
    return accountChoiceOf(*row);
}

std::optional<AccountChoice> pickAccount(Session& session, QWidget* parent, const QString& caption, const AccountSearchPreset& preset)
{
    Tfrm_firmaadi_ara dialog(session, parent, caption, preset);
    if (dialog.choose() == QLatin1String("-1"))
        return std::nullopt;
    return dialog.choice();
}

} // namespace prg::accounts
