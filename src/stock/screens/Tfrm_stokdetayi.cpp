#include "stock/screens/Tfrm_stokdetayi.h"

#include "foundation/Command.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "stock/StockTotals.h"
#include "ui/DataGrid.h"
#include "ui/EnterMovesFocus.h"
#include "ui/WidgetMessages.h"

#include "reporting/screens/ReportTemplateLoad.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace prg::stock {

namespace {

using ui::GridColumn;

struct DetailColumn {
    const char* column;
    QString caption;
    enum { Text, Amount, Rate, Date } kind;
};

const std::vector<DetailColumn>& detailColumns()
{
    static const std::vector<DetailColumn> columns{
        {"ISLEMTARIHI", QStringLiteral("İsl.Tarihi"), DetailColumn::Date},
        {"GIRISMIKTAR", QStringLiteral("G.Miktar"), DetailColumn::Amount},
        {"GIRISIBIRIMFIYAT", QStringLiteral("G.B.Fiyat"), DetailColumn::Amount},
        {"GIRISTUTAR", QStringLiteral("G.Tutar"), DetailColumn::Amount},
        {"CIKISMIKTAR", QStringLiteral("C.miktar"), DetailColumn::Amount},
        {"CIKISBIRIMFIYAT", QStringLiteral("C.B.Fiyat"), DetailColumn::Amount},
        {"CIKISTUTAR", QStringLiteral("C.Tutar"), DetailColumn::Amount},
        {"PARABIRIMI", QStringLiteral("P.B"), DetailColumn::Text},
        {"STOKNO", QStringLiteral("Stok Kod"), DetailColumn::Text},
        {"MALZEMEADI", QStringLiteral("Malzeme"), DetailColumn::Text},
        {"FIRMAADI", QStringLiteral("Firma "), DetailColumn::Text},
        {"CARIKODU", QStringLiteral("C.Kod"), DetailColumn::Text},
        {"MIKTAR2", QStringLiteral("MIKTAR2"), DetailColumn::Amount},
        {"DOVIZKURU", QStringLiteral("Döviz kuru"), DetailColumn::Rate},
        {"TUTAR", QStringLiteral("Fiyat"), DetailColumn::Amount},
        {"IKINCIBIRIM", QStringLiteral("2.birim"), DetailColumn::Text},
        {"BIRIMCARPANI", QStringLiteral("Birim carpani"), DetailColumn::Amount},
        {"ISLEMTURU", QStringLiteral("İsl.Türü"), DetailColumn::Text},
        {"ISLEMCINSI", QStringLiteral("İsl. Cinsi"), DetailColumn::Text},
        {"EVRAKNO", QStringLiteral("Evrak no"), DetailColumn::Text},
        {"ISKONTOTUTARI", QStringLiteral("İsk Tutarı"), DetailColumn::Amount},
        {"KDVORANI", QStringLiteral("Kdv %"), DetailColumn::Amount},
        {"ISKONTOORANI", QStringLiteral("İsk %"), DetailColumn::Amount},
        {"KDVTUTARI", QStringLiteral("Kdv Tutarı"), DetailColumn::Amount},
        {"MARKA", QStringLiteral("MARKA"), DetailColumn::Text},
        {"GRUPKODU", QStringLiteral("Grup Kodu"), DetailColumn::Text},
        {"URETICI", QStringLiteral("Üretici"), DetailColumn::Text},
        {"ACIKLAMA", QStringLiteral("ACIKLAMA"), DetailColumn::Text},
    };
    return columns;
}

const QString kAmountMask = QStringLiteral("#,###.00");
const QString kRateMask = QStringLiteral("#,###.0000");

std::vector<GridColumn> gridColumns()
{
    std::vector<GridColumn> out;
    for (const DetailColumn& c : detailColumns()) {
        const QString col = QString::fromLatin1(c.column);
        switch (c.kind) {
        case DetailColumn::Date:
            out.push_back(GridColumn::date(col, c.caption));
            break;
        case DetailColumn::Amount:
            out.push_back(GridColumn::number(col, c.caption, kAmountMask));
            break;
        case DetailColumn::Rate:
            out.push_back(GridColumn::number(col, c.caption, kRateMask));
            break;
        case DetailColumn::Text:
            out.push_back(GridColumn::text(col, c.caption));
            break;
        }
    }
    return out;
}

QString shown(const QVariant& v, const DetailColumn& c)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (c.kind) {
    case DetailColumn::Date:
        return formatDate(v.toDateTime());
    case DetailColumn::Amount:
        return formatNumber(db::variantNumber(v), kAmountMask);
    case DetailColumn::Rate:
        return formatNumber(db::variantNumber(v), kRateMask);
    case DetailColumn::Text:
        break;
    }
    return db::variantText(v);
}

// A date typed into a "##.##.####" box: nothing while it shows only its mask.
std::optional<QDate> typedDate(const QLineEdit* box)
{
    QString t = box->text();
    t.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    const QDate d = QDate::fromString(box->text(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw Refusal(QStringLiteral("Tarih Hatalı : %1").arg(box->text()));
    return d;
}

const QStringList kEditableCarryColumns{QStringLiteral("ISLEMTARIHI"), QStringLiteral("GIRISMIKTAR")};

} // namespace

Tfrm_stokdetayi::Tfrm_stokdetayi(Session& session, Options options, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_options(std::move(options))
{
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const bool carry = m_options.mode == Mode::CarryOver;
    setWindowTitle(carry ? kCarryOverCaption : QStringLiteral("Stok Detayı"));
    m_stockFlags = ActionFlags::load(session.db(), session.context(), QStringLiteral("stok"));
    resize(1100, 650);

    auto* layout = new QVBoxLayout(this);

    // The statistics and the account listing.
    auto* top = new QHBoxLayout();
    m_statistics = new QGroupBox(this);
    buildStatistics(m_statistics);
    top->addWidget(m_statistics, 1);

    auto* listing = new QGroupBox(this);
    auto* listForm = new QFormLayout(listing);
    m_direction = new QComboBox(listing);
    m_direction->setObjectName(QStringLiteral("direction"));
    m_direction->addItems({QString(), kReceipt, kIssue});
    m_from = new QLineEdit(listing);
    m_to = new QLineEdit(listing);
    for (QLineEdit* e : {m_from, m_to})
        e->setInputMask(QStringLiteral("99.99.9999;_"));
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to->setObjectName(QStringLiteral("toDate"));
    listForm->addRow(QStringLiteral("İşlem Türü"), m_direction);
    auto* dates = new QHBoxLayout();
    dates->addWidget(m_from);
    dates->addWidget(m_to);
    listForm->addRow(QStringLiteral("İşlem Tarihi"), dates);
    auto* listButton = new QPushButton(QStringLiteral("Stok Hareketleri  Listele"), listing);
    listButton->setAutoDefault(false);
    listForm->addRow(listButton);
    connect(listButton, &QPushButton::clicked, this, [this] { runGuarded(ui::messages(), [this] { listAccountMovements(); }); });
    top->addWidget(listing);
    layout->addLayout(top);

    // The commands.
    auto* buttons = new QHBoxLayout();
    m_selectAndTransfer = new QPushButton(QStringLiteral("Sec-Aktar"), this);
    m_selectAndTransfer->setToolTip(kSelectAndTransferHint);
    m_selectAndTransfer->setEnabled(canCopyMovements(m_options.document, MovementCopy::SelectAndTransfer));
    auto* excel = new QPushButton(QStringLiteral("Excele Gönder"), this);
    auto* print = new QPushButton(QStringLiteral("Stok Hareketleri  Yazdır"), this);
    print->setObjectName(QStringLiteral("print"));
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    for (QPushButton* b : {m_selectAndTransfer, excel, print, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_selectAndTransfer, &QPushButton::clicked, this, [this] { runGuarded(ui::messages(), [this] { selectAndTransfer(); }); });
    connect(excel, &QPushButton::clicked, this, [this] { runGuarded(ui::messages(), [this] { exportToSpreadsheet(); }); });
    connect(print, &QPushButton::clicked, this, [this] { runGuarded(ui::messages(), [this] { this->print(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The list.
    m_grid = new ui::DataGrid(session.db(), this);
    m_grid->setObjectName(QStringLiteral("movements"));
    m_grid->setColumns(gridColumns());
    auto* transfer = new QAction(QStringLiteral("Secileni Aktar"), m_grid->view());
    transfer->setEnabled(canCopyMovements(m_options.document, MovementCopy::TransferSelected));
    m_grid->view()->addAction(transfer);
    connect(transfer, &QAction::triggered, this, [this] { runGuarded(ui::messages(), [this] { transferSelected(); }); });
    layout->addWidget(m_grid, 1);

    if (carry) {
        m_statistics->hide();
        listing->hide();
        m_selectAndTransfer->hide();
        for (const QString& hint : carryOverHints()) {
            auto* label = new QLabel(hint, this);
            label->setStyleSheet(QStringLiteral("QLabel { color: #b71c1c; font-weight: bold; }"));
            layout->insertWidget(layout->count() - 1, label);
        }
        m_carryGrid = new QTableWidget(this);
        m_carryGrid->setObjectName(QStringLiteral("carryOver"));
        m_carryGrid->setColumnCount(static_cast<int>(detailColumns().size()));
        QStringList captions;
        for (const DetailColumn& c : detailColumns())
            captions << c.caption;
        m_carryGrid->setHorizontalHeaderLabels(captions);
        m_carryGrid->verticalHeader()->hide();
        m_carryGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_carryGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
        m_carryGrid->installEventFilter(this);
        layout->addWidget(m_carryGrid, 1);
        m_grid->hide();
        connect(m_carryGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
            if (m_loadingCarry || row == previous)
                return;
            m_carryCurrent = row;
            if (previous >= 0)
                postCarryOverRow(previous);
        });
        connect(m_carryGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            if (m_loadingCarry)
                return;
            const size_t r = static_cast<size_t>(item->row());
            if (r >= m_carryRows.size())
                return;
            const DetailColumn& c = detailColumns().at(static_cast<size_t>(item->column()));
            const QString column = QString::fromLatin1(c.column);
            CarryRow& row = m_carryRows[r];
            QVariant value;
            const QString text = item->text().trimmed();
            if (c.kind == DetailColumn::Date) {
                const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
                if (d.isValid())
                    value = d.startOfDay();
            } else if (!text.isEmpty()) {
                if (const std::optional<double> n = parseNumber(text))
                    value = *n;
            }
            if (value.isValid() || text.isEmpty()) {
                row.values.set(column, value);
                row.dirty = true;
            } else {
                ui::messages().warn(QStringLiteral("Geçersiz Değer : %1").arg(item->text()));
            }
            m_loadingCarry = true;
            item->setText(shown(row.values.value(column), c));
            m_loadingCarry = false;
        });
        loadCarryOverRows();
    } else {
        const MovementQuery q = movementQuery(session.companyCode(), m_options.filter);
        openList(q);
        showStatistics();
    }
    new ui::EnterMovesFocus(this, [this] { focusNextChild(); });
}

void Tfrm_stokdetayi::buildStatistics(QWidget* parent)
{
    auto* layout = new QHBoxLayout(parent);
    const auto addLabel = [this](QFormLayout* form, const QString& caption, const QString& name) {
        auto* value = new QLabel(QStringLiteral("0"), form->parentWidget());
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(90);
        form->addRow(caption, value);
        m_statLabels.emplace_back(name, value);
    };
    for (const auto& [title, prefix, discount] :
         {std::tuple{QStringLiteral("GİRİŞLER"), QStringLiteral("receipts"), QStringLiteral("Ort. A.İsk %")},
          std::tuple{QStringLiteral("ÇIKIŞLAR"), QStringLiteral("issues"), QStringLiteral("Ort. S.İsk %")}}) {
        auto* box = new QGroupBox(title, parent);
        auto* form = new QFormLayout(box);
        addLabel(form, QStringLiteral("En Yüksek"), prefix + QStringLiteral(".highest"));
        addLabel(form, QStringLiteral("En Düşük"), prefix + QStringLiteral(".lowest"));
        addLabel(form, QStringLiteral("Ortalama"), prefix + QStringLiteral(".average"));
        addLabel(form, QStringLiteral("Miktarı"), prefix + QStringLiteral(".quantity"));
        addLabel(form, QStringLiteral("Tutar"), prefix + QStringLiteral(".amount"));
        addLabel(form, discount, prefix + QStringLiteral(".discount"));
        layout->addWidget(box);
    }
    auto* balance = new QGroupBox(QStringLiteral("Bakiye"), parent);
    auto* form = new QFormLayout(balance);
    addLabel(form, QStringLiteral("Miktarı"), QStringLiteral("balance.quantity"));
    addLabel(form, QStringLiteral("Tutar"), QStringLiteral("balance.amount"));
    layout->addWidget(balance);
}

QLabel* Tfrm_stokdetayi::statisticLabel(const QString& name) const
{
    for (const auto& [n, label] : m_statLabels)
        if (n == name)
            return label;
    return nullptr;
}

void Tfrm_stokdetayi::showStatistics()
{
    runReadCommand(m_session.db(), ui::messages(), [this](db::UnitOfWork& uow) {
        const DetailStatistics s = detailStatistics(uow, m_session.companyCode(), m_options.filter);
        const auto put = [this](const QString& prefix, const DirectionStatistics& d) {
            statisticLabel(prefix + QStringLiteral(".highest"))->setText(formatSum(d.highestPrice));
            statisticLabel(prefix + QStringLiteral(".lowest"))->setText(formatSum(d.lowestPrice));
            statisticLabel(prefix + QStringLiteral(".average"))->setText(formatSum(d.averagePrice));
            statisticLabel(prefix + QStringLiteral(".quantity"))->setText(formatSum(d.quantity));
            statisticLabel(prefix + QStringLiteral(".amount"))->setText(formatSum(d.amount));
            statisticLabel(prefix + QStringLiteral(".discount"))->setText(formatSum(d.averageDiscount));
        };
        put(QStringLiteral("receipts"), s.receipts);
        put(QStringLiteral("issues"), s.issues);
        statisticLabel(QStringLiteral("balance.quantity"))->setText(formatSum(s.quantityBalance()));
        statisticLabel(QStringLiteral("balance.amount"))->setText(formatSum(s.amountBalance()));
    });
}

void Tfrm_stokdetayi::openList(const MovementQuery& q)
{
    m_listed = q;
    m_grid->setQuery(q.sql, q.params, q.orderBy);
}

void Tfrm_stokdetayi::listAccountMovements()
{
    QString account = m_options.account;
    if (account.isEmpty())
        if (const std::optional<db::Row> row = m_grid->currentRow())
            account = row->text(u"CARIKODU");
    if (account.isEmpty())
        return;
    const std::optional<QDate> from = typedDate(m_from);
    const std::optional<QDate> to = typedDate(m_to);
    const MovementFilter f = accountMovements(account, m_direction->currentText(), from.value_or(QDate()), to.value_or(QDate()));
    openList(movementQuery(m_session.companyCode(), f));
}

void Tfrm_stokdetayi::selectAndTransfer()
{
    const std::vector<db::Row> rows = m_grid->selectedRows();
    if (!rows.empty())
        copyMovements(m_options.document, rows, MovementCopy::SelectAndTransfer);
}

void Tfrm_stokdetayi::transferSelected()
{
    const std::vector<db::Row> rows = m_grid->selectedRows();
    if (!rows.empty())
        copyMovements(m_options.document, rows, MovementCopy::TransferSelected);
}

QString Tfrm_stokdetayi::exportToSpreadsheet() { return m_grid->exportToSpreadsheet(); }

void Tfrm_stokdetayi::print()
{
    // The rows as listed, in the list's order.
    reporting::ReportTemplateLoad(this, m_session, QStringLiteral("stokhareket1.frf"),
                                  m_listed.sql + QStringLiteral(" order by ") + m_listed.orderBy, m_listed.params);
}

// ---------------------------------------------------------------- carry-over mode

int Tfrm_stokdetayi::carryOverColumn(const QString& column) const
{
    const auto& cols = detailColumns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (column.compare(QString::fromLatin1(cols[i].column), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void Tfrm_stokdetayi::setCarryOverRow(int r, const RowValues& values, bool isNew)
{
    m_loadingCarry = true;
    if (r >= m_carryGrid->rowCount())
        m_carryGrid->setRowCount(r + 1);
    if (static_cast<size_t>(r) >= m_carryRows.size())
        m_carryRows.resize(static_cast<size_t>(r) + 1);
    m_carryRows[static_cast<size_t>(r)] = CarryRow{values, isNew, false};
    const bool own = values.text(QStringLiteral("ISLEMCINSI")) == kKindCarryOver;
    const auto& cols = detailColumns();
    for (size_t c = 0; c < cols.size(); ++c) {
        const QString column = QString::fromLatin1(cols[c].column);
        auto* item = new QTableWidgetItem(shown(values.value(column), cols[c]));
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // Only the carry-over rows' date and quantity can be typed; document rows stay as posted.
        if (own && kEditableCarryColumns.contains(column))
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (cols[c].kind != DetailColumn::Text && cols[c].kind != DetailColumn::Date)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_carryGrid->setItem(r, static_cast<int>(c), item);
    }
    m_loadingCarry = false;
}

void Tfrm_stokdetayi::loadCarryOverRows()
{
    m_carryRows.clear();
    m_carryGrid->setRowCount(0);
    const MovementQuery q = movementQuery(m_session.companyCode(), m_options.filter);
    const std::vector<db::Row> rows = m_session.db().read(q.sql + QStringLiteral(" order by ") + q.orderBy, q.params);
    for (const db::Row& r : rows)
        setCarryOverRow(m_carryGrid->rowCount(), RowValues(r), false);
    appendNewCarryOverRow();
}

void Tfrm_stokdetayi::appendNewCarryOverRow()
{
    if (!m_options.card)
        return;
    runCommand(m_session.db(), ui::messages(), [this](db::UnitOfWork& uow) {
        setCarryOverRow(m_carryGrid->rowCount(), newCarryOverRow(uow, m_session.context(), *m_options.card), true);
    });
    m_loadingCarry = true;
    m_carryGrid->setCurrentCell(m_carryGrid->rowCount() - 1, carryOverColumn(QStringLiteral("GIRISMIKTAR")));
    m_carryCurrent = m_carryGrid->currentRow();
    m_loadingCarry = false;
}

bool Tfrm_stokdetayi::postCarryOverRow(int r)
{
    if (r < 0 || static_cast<size_t>(r) >= m_carryRows.size())
        return true;
    CarryRow& row = m_carryRows[static_cast<size_t>(r)];
    if (!row.dirty)
        return true;
    if (row.isNew && row.values.value(QStringLiteral("GIRISMIKTAR")).isNull())
        return true; // nothing typed into the new row yet
    const bool wasNew = row.isNew;
    const RowValues values = row.values;
    const CommandResult result = runCommand(m_session.db(), ui::messages(), [&](db::UnitOfWork& uow) {
        RowValues written = values;
        if (!wasNew) {
            RowValues changed;
            changed.set(QStringLiteral("KAYIT_NO"), values.value(QStringLiteral("KAYIT_NO")));
            for (const QString& c : kEditableCarryColumns)
                changed.set(c, values.value(c));
            written = changed;
        }
        saveCarryOverRow(uow, m_session.companyCode(), written, wasNew);
    });
    if (result != CommandResult::Done)
        return false;
    row.isNew = false;
    row.dirty = false;
    if (wasNew && r == m_carryGrid->rowCount() - 1) {
        const int keep = m_carryGrid->currentRow();
        appendNewCarryOverRow();
        if (keep >= 0 && keep != r) {
            m_loadingCarry = true;
            m_carryGrid->setCurrentCell(keep, m_carryGrid->currentColumn());
            m_carryCurrent = keep;
            m_loadingCarry = false;
        }
    }
    return true;
}

void Tfrm_stokdetayi::deleteCarryOverRow()
{
    const int r = m_carryGrid->currentRow();
    if (r < 0 || static_cast<size_t>(r) >= m_carryRows.size())
        return;
    const CarryRow row = m_carryRows[static_cast<size_t>(r)];
    if (row.values.text(QStringLiteral("ISLEMCINSI")) != kKindCarryOver) {
        ui::messages().warn(kOnlyCarryOverMayBeDeleted);
        return;
    }
    if (!row.isNew) {
        const qint64 key = row.values.value(QStringLiteral("KAYIT_NO")).toLongLong();
        const CommandResult result = runCommand(m_session.db(), ui::messages(), [&](db::UnitOfWork& uow) {
            stock::deleteCarryOverRow(uow, m_session.companyCode(), m_stockFlags, key);
        });
        if (result != CommandResult::Done)
            return;
    }
    m_loadingCarry = true;
    m_carryGrid->removeRow(r);
    m_carryRows.erase(m_carryRows.begin() + r);
    m_loadingCarry = false;
    if (row.isNew)
        appendNewCarryOverRow();
    m_carryCurrent = m_carryGrid->currentRow();
}

bool Tfrm_stokdetayi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_carryGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)) {
            deleteCarryOverRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_stokdetayi::done(int r)
{
    // A carry-over quantity typed but not yet posted is posted, as leaving its row would.
    if (m_carryGrid && m_carryCurrent >= 0 && !postCarryOverRow(m_carryCurrent))
        return;
    QDialog::done(r);
}

} // namespace prg::stock
