#include "ui/LookupDialog.h"

#include "foundation/Command.h"
#include "foundation/RowValues.h"
#include "ui/WidgetMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace prg::ui {

LookupDialog::LookupDialog(Session& session, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_top(new QHBoxLayout())
    , m_searchLabel(new QLabel(QStringLiteral("Ara"), this))
    , m_search(new QLineEdit(this))
    , m_grid(new DataGrid(session.db(), this))
    , m_buttons(new QHBoxLayout())
    , m_yes(new QPushButton(QStringLiteral("Evet"), this))
    , m_no(new QPushButton(QStringLiteral("Hayır"), this))
{
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    m_top->addWidget(m_searchLabel);
    m_top->addWidget(m_search, 1);
    layout->addLayout(m_top);
    layout->addWidget(m_grid, 1);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_yes);
    m_buttons->addWidget(m_no);
    layout->addLayout(m_buttons);
    m_search->setObjectName(QStringLiteral("search"));
    for (QPushButton* b : {m_yes, m_no}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_grid->setFooterVisible(false);
    resize(720, 480);

    connect(m_search, &QLineEdit::textChanged, this, [this] {
        if (!m_onRequest)
            search();
    });
    connect(m_grid, &DataGrid::rowActivated, this, [this] { confirm(); });
    connect(m_yes, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    m_search->installEventFilter(this);
    m_grid->view()->installEventFilter(this);
}

void LookupDialog::configure(Setup setup)
{
    if (!setup.listFor && !setup.searchColumn.isEmpty())
        requireColumn(setup.table, setup.searchColumn);
    m_setup = std::move(setup);
    if (m_contains) {
        const QSignalBlocker block(m_contains);
        m_contains->setChecked(m_setup.contains);
    }
    const bool searchable = m_onRequest || m_setup.listFor || !m_setup.searchColumn.isEmpty();
    m_search->setVisible(searchable);
    m_searchLabel->setVisible(searchable && !m_column);
    m_grid->setColumns(m_setup.columns);
    {
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    relist(); // a list that cannot be read is the caller's to show
    if (searchable)
        m_search->setFocus();
    else
        m_grid->view()->setFocus();
}

void LookupDialog::setSearchColumn(const QString& column)
{
    requireColumn(m_setup.table, column);
    m_setup.searchColumn = column;
    search();
}

void LookupDialog::setContains(bool contains)
{
    m_setup.contains = contains;
    if (m_contains) {
        const QSignalBlocker block(m_contains);
        m_contains->setChecked(contains);
    }
    search();
}

void LookupDialog::offerSearchColumns(const QString& caption, const QStringList& entries,
                                      std::function<QString(const QString& entry)> columnOf)
{
    m_columnOf = std::move(columnOf);
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("searchColumn"));
    m_column->addItems(entries);
    m_top->insertWidget(0, new QLabel(caption, this));
    m_top->insertWidget(1, m_column);
    m_searchLabel->hide();
    connect(m_column, &QComboBox::currentIndexChanged, this, [this] {
        if (m_setup.listFor) {
            search();
            return;
        }
        const QString column = m_columnOf ? m_columnOf(m_column->currentText()) : m_column->currentText();
        if (column.isEmpty() || column == m_setup.searchColumn)
            return;
        runGuarded(messages(), [&] { setSearchColumn(column); });
    });
}

void LookupDialog::setSearchEntry(const QString& entry)
{
    if (!m_column)
        return;
    const int i = m_column->findText(entry.trimmed(), Qt::MatchFixedString); // letter case ignored
    if (i >= 0) {
        m_column->setCurrentIndex(i);
    } else {
        m_column->addItem(entry.trimmed());
        m_column->setCurrentIndex(m_column->count() - 1);
    }
}

QString LookupDialog::searchEntry() const { return m_column ? m_column->currentText() : QString(); }

void LookupDialog::offerContains()
{
    m_contains = new QCheckBox(QStringLiteral("İçindeki Kelimeyi Ara"), this);
    m_contains->setObjectName(QStringLiteral("contains"));
    m_contains->setChecked(m_setup.contains);
    m_top->insertWidget(m_top->indexOf(m_searchLabel), m_contains);
    connect(m_contains, &QCheckBox::toggled, this, [this](bool on) {
        m_setup.contains = on;
        search();
    });
}

void LookupDialog::searchOnRequest(const QString& boxCaption)
{
    m_onRequest = true;
    m_searchLabel->setText(boxCaption);
    m_searchLabel->show();
    m_search->show();
    m_searchButton = new QPushButton(QStringLiteral("Ara"), this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setAutoDefault(false);
    m_top->addWidget(m_searchButton);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { search(); });
    connect(m_search, &QLineEdit::editingFinished, this, [this] {
        if (m_search->text() != m_searched)
            search();
    });
}

QPushButton* LookupDialog::addSelectionCommand(const QString& caption, const QString& hint,
                                               std::function<void(const std::vector<db::Row>&)> action)
{
    auto* button = new QPushButton(caption, this);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    m_buttons->insertWidget(0, button);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        runGuarded(messages(), [&] { action(m_grid->selectedRows()); });
    });
    return button;
}

void LookupDialog::addPage(QWidget* page, const QString& caption, const QString& listCaption)
{
    if (!m_pages) {
        m_pages = new QTabWidget(this);
        m_pages->setObjectName(QStringLiteral("pages"));
        delete layout()->replaceWidget(m_grid, m_pages);
        m_pages->addTab(m_grid, listCaption);
    }
    m_pages->addTab(page, caption);
}

void LookupDialog::onChoose(std::function<void(const db::Row& row)> work) { m_chooseWork = std::move(work); }

void LookupDialog::bringListToFront()
{
    if (m_pages)
        m_pages->setCurrentIndex(0);
}

LookupDialog::List LookupDialog::listFor(const QString& typed, bool contains) const
{
    if (m_setup.listFor)
        return m_setup.listFor(searchEntry(), typed, contains);
    List l{m_setup.sql, m_setup.params, m_setup.orderBy, m_setup.searchColumn};
    if (typed.isEmpty() || m_setup.searchColumn.isEmpty())
        return l;
    const LikePattern p = contains ? LikePattern::contains(typed, m_setup.letterCase) : LikePattern::prefix(typed, m_setup.letterCase);
    // The search column was checked against the table's columns in configure/setSearchColumn.
    l.sql += QStringLiteral(" and ") + m_setup.searchColumn + QLatin1Char(' ') + LikePattern::kOperator;
    l.params << p.pattern();
    return l;
}

void LookupDialog::search() { runGuarded(messages(), [this] { relist(); }); }

void LookupDialog::relist()
{
    if (m_setup.sql.isEmpty() && !m_setup.listFor)
        return; // not configured yet
    const QString typed = m_search->text();
    m_searched = typed;
    bringListToFront();
    const List l = listFor(typed, m_setup.contains);
    m_grid->setQuery(l.sql, l.params, l.orderBy);
    if (typed.isEmpty() || l.searchColumn.isEmpty())
        return;
    if (m_grid->rowCount() == 0) {
        m_search->setFocus(); // an empty list keeps the focus in the box
        return;
    }
    // The first row that starts with the text among the rows read (a "contains" list of many
    // rows is not read to its end for it), else the first row.
    int row = m_grid->locate(l.searchColumn, typed, false);
    if (row < 0) {
        row = 0;
        m_grid->setCurrentIndex(0);
    }
    const QString value = m_grid->model()->row(row).text(l.searchColumn);
    if (value == typed || value == turkishUpper(typed))
        m_grid->view()->setFocus(); // the typed text is a whole value: on to the list
}

void LookupDialog::confirm()
{
    const std::optional<db::Row> row = m_grid->currentRow();
    if (!row)
        return;
    if (m_chooseWork && runGuarded(messages(), [&] { m_chooseWork(*row); }) != CommandResult::Done)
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
        if (watched == m_search) {
            bringListToFront();
            if (enter && m_onRequest)
                search();
            if ((enter || key->key() == Qt::Key_Down) && m_grid->rowCount() > 0) {
                m_grid->view()->setFocus();
                return true;
            }
            if (enter)
                return true;
        }
        if (enter && watched == m_grid->view()) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace prg::ui
