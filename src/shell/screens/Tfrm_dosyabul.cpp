#include "shell/screens/Tfrm_dosyabul.h"

#include "foundation/Command.h"
#include "shell/Lookups.h"
#include "ui/WidgetMessages.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace prg::shell {
namespace {

struct FileType {
    const char* caption;
    const char* patterns;
};

const FileType kTypes[] = {
    {"Tüm Dosyalar (*.*)", "*.*"},
    {"Belgeler (*.pdf *.doc *.docx *.xls *.xlsx *.odt *.ods *.txt)", "*.pdf *.doc *.docx *.xls *.xlsx *.odt *.ods *.txt"},
    {"Resimler (*.bmp *.jpg *.jpeg *.png *.gif)", "*.bmp *.jpg *.jpeg *.png *.gif"},
};

// "*.*" means every file, also those without a dot in their name.
QStringList filtersOf(const QString& mask)
{
    QStringList out;
    for (const QString& p : mask.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    return out.isEmpty() ? QStringList{QStringLiteral("*")} : out;
}

} // namespace

Tfrm_dosyabul::Tfrm_dosyabul(QWidget* parent)
    : QDialog(parent)
    , m_dirModel(new QFileSystemModel(this))
    , m_fileModel(new QFileSystemModel(this))
    , m_drives(new QComboBox(this))
    , m_tree(new QTreeView(this))
    , m_files(new QListView(this))
    , m_types(new QComboBox(this))
    , m_name(new QLineEdit(QStringLiteral("*.*"), this))
    , m_save(new QPushButton(QStringLiteral("S e ci l e n       D o s y a y ı      K a y d e t"), this))
{
    setObjectName(QStringLiteral("Tfrm_dosyabul"));
    setWindowTitle(QStringLiteral("Dosya Bul"));
    setModal(true);
    resize(760, 480);

    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirModel->setRootPath(QString());
    m_tree->setModel(m_dirModel);
    for (int c = 1; c < m_dirModel->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();

    m_fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_fileModel->setNameFilterDisables(false);
    m_files->setModel(m_fileModel);

    for (const QFileInfo& drive : QDir::drives())
        m_drives->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()), drive.absoluteFilePath());
    for (const FileType& t : kTypes)
        m_types->addItem(QString::fromUtf8(t.caption), QString::fromUtf8(t.patterns));
    m_name->setObjectName(QStringLiteral("fileName"));
    m_save->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    left->addWidget(m_drives);
    left->addWidget(m_tree, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(m_files, 1);
    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(new QLabel(QStringLiteral("Dosya Adı"), this));
    nameRow->addWidget(m_name, 1);
    right->addLayout(nameRow);
    right->addWidget(m_types);
    panes->addLayout(left, 1);
    panes->addLayout(right, 1);
    layout->addLayout(panes, 1);
    layout->addWidget(m_save);

    connect(m_drives, &QComboBox::activated, this, [this](int i) { setFolder(m_drives->itemData(i).toString()); });
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex& i) { setFolder(m_dirModel->filePath(i)); });
    connect(m_files, &QListView::clicked, this, [this](const QModelIndex& i) { m_fileName = m_fileModel->fileName(i); });
    connect(m_files, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        m_fileName = m_fileModel->fileName(i);
        save();
    });
    connect(m_types, &QComboBox::activated, this, [this](int i) {
        const QString mask = m_types->itemData(i).toString();
        m_name->setText(mask);
        applyMask(mask);
    });
    connect(m_save, &QPushButton::clicked, this, &Tfrm_dosyabul::save);
    m_name->installEventFilter(this);

    setFolder(QDir::homePath());
    applyMask(m_name->text());
}

void Tfrm_dosyabul::setFolder(const QString& folder)
{
    m_folder = QDir(folder).absolutePath();
    m_fileName.clear();
    m_files->setRootIndex(m_fileModel->setRootPath(m_folder));
    const QModelIndex dir = m_dirModel->index(m_folder);
    m_tree->setCurrentIndex(dir);
    m_tree->scrollTo(dir);
}

void Tfrm_dosyabul::applyMask(const QString& mask) { m_fileModel->setNameFilters(filtersOf(mask)); }

QStringList Tfrm_dosyabul::nameFilters() const { return m_fileModel->nameFilters(); }

void Tfrm_dosyabul::save()
{
    prg::runGuarded(ui::messages(), [this] {
        m_location = documentLocation(m_folder, m_fileName);
        accept();
    });
}

std::optional<QString> Tfrm_dosyabul::choose()
{
    m_location.reset();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_location;
}

bool Tfrm_dosyabul::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applyMask(m_name->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace prg::shell
