#include "ui/LookupDialog.h"

#include "foundation/Command.h"
#include "foundation/RowValues.h"
#include "ui/WidgetMessages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace prg::ui {

LookupDialog::LookupDialog(Session& session, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_search(new QLineEdit(this))
    , m_grid(new DataGrid(session.db(), this))
    , m_yes(new QPushButton(QStringLiteral("Evet"), this))
    , m_no(new QPushButton(QStringLiteral("Hayır"), this))
{
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral("Ara"), this));
    top->addWidget(m_search, 1);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    layout->addLayout(buttons);
    m_search->setObjectName(QStringLiteral("search"));
    for (QPushButton* b : {m_yes, m_no}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_grid->setFooterVisible(false);
    resize(720, 480);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        prg::runGuarded(messages(), [&] { search(t); });
    });
    connect(m_grid, &DataGrid::rowActivated, this, [this] { confirm(); });
    connect(m_yes, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    m_search->installEventFilter(this);
    m_grid->view()->installEventFilter(this);
}

void LookupDialog::configure(Setup setup)
{
    if (!setup.searchColumn.isEmpty())
        requireColumn(setup.table, setup.searchColumn);
    m_setup = std::move(setup);
    m_search->setVisible(!m_setup.searchColumn.isEmpty());
    m_grid->setColumns(m_setup.columns);
    {
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    m_grid->setQuery(m_setup.sql, m_setup.params, m_setup.orderBy);
    if (!m_setup.searchColumn.isEmpty())
        m_search->setFocus();
    else
        m_grid->view()->setFocus();
}

void LookupDialog::setSearchColumn(const QString& column)
{
    requireColumn(m_setup.table, column);
    m_setup.searchColumn = column;
    search(m_search->text());
}

void LookupDialog::setContains(bool contains)
{
    m_setup.contains = contains;
    search(m_search->text());
}

void LookupDialog::search(const QString& text)
{
    if (text.isEmpty() || m_setup.searchColumn.isEmpty()) {
        m_grid->setQuery(m_setup.sql, m_setup.params, m_setup.orderBy);
        return;
    }
    const LikePattern p = m_setup.contains ? LikePattern::contains(text, m_setup.letterCase) : LikePattern::prefix(text, m_setup.letterCase);
    QVariantList params = m_setup.params;
    params << p.pattern();
    // The search column was checked against the table's columns in configure/setSearchColumn.
    m_grid->setQuery(m_setup.sql + QStringLiteral(" and ") + m_setup.searchColumn + QLatin1Char(' ') + LikePattern::kOperator, params,
                     m_setup.orderBy);
    if (m_grid->rowCount() == 0) {
        m_search->setFocus(); // an empty list keeps the focus in the box
        return;
    }
    const int row = m_grid->locate(m_setup.searchColumn, text);
    if (row >= 0) {
        const QString value = m_grid->model()->row(row).text(m_setup.searchColumn);
        if (value == text || value == p.text())
            m_grid->view()->setFocus(); // the typed text is a whole value: on to the list
    }
}

void LookupDialog::confirm()
{
    const std::optional<db::Row> row = m_grid->currentRow();
    if (!row)
        return;
    m_chosen = row;
    m_result = m_setup.resultColumn.isEmpty() ? QString() : row->text(m_setup.resultColumn);
    accept();
}

void LookupDialog::done(int r)
{
    if (r != QDialog::Accepted) {
        m_result = QStringLiteral("-1");
        m_chosen.reset();
    }
    QDialog::done(r);
}

QString LookupDialog::choose()
{
    exec();
    return m_result;
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == m_search) {
            if (m_grid->rowCount() > 0)
                m_grid->view()->setFocus();
            return true;
        }
        if (enter && watched == m_grid->view()) {
            confirm();
            return true;
        }
        if (key->key() == Qt::Key_Down && watched == m_search && m_grid->rowCount() > 0) {
            m_grid->view()->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace prg::ui
