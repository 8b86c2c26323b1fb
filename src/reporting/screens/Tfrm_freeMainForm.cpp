#include "reporting/screens/Tfrm_freeMainForm.h"

#include "reporting/ChosenTemplate.h"
#include "reporting/screens/ReportTemplateEditor.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace prg::reporting {

Tfrm_freeMainForm::Tfrm_freeMainForm(const QString& folder, QWidget* parent)
    : QDialog(parent)
    , m_folderModel(new QFileSystemModel(this))
    , m_fileModel(new QFileSystemModel(this))
    , m_drives(new QComboBox)
    , m_folders(new QTreeView)
    , m_files(new QListView)
    , m_status(new QStatusBar)
    , m_choose(new QPushButton(QStringLiteral(" S e c")))
    , m_edit(new QPushButton(QStringLiteral("D ü z e n l e")))
    , m_close(new QPushButton(QStringLiteral(" K a p a t")))
{
    setWindowTitle(QStringLiteral("Rapor   Sec - Düzenle - Oluştur"));
    resize(760, 480);

    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folderModel->setRootPath(QString());
    m_folders->setModel(m_folderModel);
    for (int c = 1; c < m_folderModel->columnCount(); ++c)
        m_folders->hideColumn(c);
    m_folders->header()->hide();

    m_fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_fileModel->setNameFilters({QStringLiteral("*.frf"), QStringLiteral("*.FRF")});
    m_fileModel->setNameFilterDisables(false);
    m_files->setModel(m_fileModel);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);

    // The drives of the machine (one root, "/", where the system has no drive letters).
    for (const QFileInfo& drive : QDir::drives())
        m_drives->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()), drive.absoluteFilePath());

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_drives);
    leftLayout->addWidget(m_folders, 1);
    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(m_files);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_choose);
    buttons->addWidget(m_edit);
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    m_choose->setEnabled(false);
    m_edit->setEnabled(false);
    m_choose->setAutoDefault(false);
    m_edit->setAutoDefault(false);
    m_close->setAutoDefault(false);

    connect(m_drives, &QComboBox::activated, this, [this](int i) { setFolder(m_drives->itemData(i).toString()); });
    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { setFolder(m_folderModel->filePath(index)); });
    connect(m_files->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tfrm_freeMainForm::selectionChanged);
    // The folders are read in the background: once the chosen folder's parents are read,
    // the tree shows it.
    connect(m_folderModel, &QFileSystemModel::directoryLoaded, this, [this] {
        const QModelIndex dir = m_folderModel->index(this->folder());
        if (dir.isValid() && m_folders->currentIndex() != dir) {
            const QSignalBlocker block(m_folders->selectionModel());
            m_folders->setCurrentIndex(dir);
            m_folders->scrollTo(dir, QAbstractItemView::PositionAtCenter);
        }
    });
    connect(m_files, &QListView::doubleClicked, this, &Tfrm_freeMainForm::choose);
    connect(m_choose, &QPushButton::clicked, this, &Tfrm_freeMainForm::choose);
    connect(m_edit, &QPushButton::clicked, this, &Tfrm_freeMainForm::edit);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    setFolder(folder);
}

QString Tfrm_freeMainForm::folder() const { return m_fileModel->rootPath(); }

void Tfrm_freeMainForm::setFolder(const QString& path)
{
    const QString clean = QDir(path).absolutePath();
    if (clean == m_fileModel->rootPath() && m_files->rootIndex().isValid())
        return;
    m_files->setRootIndex(m_fileModel->setRootPath(clean));
    m_files->clearSelection();
    const QModelIndex dir = m_folderModel->index(clean);
    {
        const QSignalBlocker block(m_folders->selectionModel());
        m_folders->setCurrentIndex(dir);
    }
    m_folders->scrollTo(dir);
    m_folders->expand(dir);
    for (int i = 0; i < m_drives->count(); ++i) {
        if (clean.startsWith(m_drives->itemData(i).toString(), Qt::CaseInsensitive))
            m_drives->setCurrentIndex(i);
    }
    selectionChanged();
}

QString Tfrm_freeMainForm::selectedPath() const
{
    const QModelIndexList rows = m_files->selectionModel()->selectedIndexes();
    if (rows.isEmpty() || m_fileModel->isDir(rows.first()))
        return {};
    return QDir::cleanPath(m_fileModel->filePath(rows.first()));
}

void Tfrm_freeMainForm::selectionChanged()
{
    const QString path = selectedPath();
    m_choose->setEnabled(!path.isEmpty());
    m_edit->setEnabled(!path.isEmpty());
    m_status->showMessage(QDir::toNativeSeparators(path.isEmpty() ? folder() : path));
}

void Tfrm_freeMainForm::choose()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    setChosenTemplate(path);
    accept();
}

void Tfrm_freeMainForm::edit()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    ReportTemplateEditor editor(path, this);
    editor.exec();
}

QString chooseReportTemplate(QWidget* parent, const QString& programFolder)
{
    static QString lastFolder;
    Tfrm_freeMainForm chooser(lastFolder.isEmpty() ? programFolder : lastFolder, parent);
    chooser.exec();
    lastFolder = chooser.folder();
    return chosenTemplate();
}

} // namespace prg::reporting
