#include "stock/screens/Tfrm_resimgoster.h"

#include "foundation/Command.h"
#include "foundation/Refusal.h"
#include "ui/WidgetMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace prg::stock {

namespace {

struct TypeEntry {
    PictureType type;
    const char* caption;
    const char* mask;
};
constexpr TypeEntry kTypes[] = {{PictureType::Jpg, "JPG", "*.jpg"},
                                {PictureType::Dwg, "DWG", "*.dwg"},
                                {PictureType::Zpd, "ZPD", "*.zpd"},
                                {PictureType::AllFiles, "All files (*.*)", "*.*"}};

} // namespace

Tfrm_resimgoster::Tfrm_resimgoster(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_drives(new QComboBox(this))
    , m_dirModel(new QFileSystemModel(this))
    , m_fileModel(new QFileSystemModel(this))
    , m_folders(new QTreeView(this))
    , m_files(new QListView(this))
    , m_mask(new QLineEdit(QStringLiteral("*.jpg"), this))
    , m_type(new QComboBox(this))
    , m_preview(new QLabel(this))
    , m_fit(new QCheckBox(QStringLiteral("Sıgdır"), this))
    , m_attach(new QPushButton(QStringLiteral("Secilen Resmi Kayıt ile İlişkilendir"), this))
{
    setWindowTitle(QStringLiteral("Resim Göster"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 560);

    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            m_drives->addItem(volume.rootPath());
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirModel->setRootPath(QString());
    m_folders->setModel(m_dirModel);
    for (int c = 1; c < m_dirModel->columnCount(); ++c)
        m_folders->hideColumn(c);
    m_folders->setHeaderHidden(true);
    m_fileModel->setFilter(QDir::Files);
    m_fileModel->setNameFilterDisables(false);
    m_files->setModel(m_fileModel);
    for (const TypeEntry& t : kTypes)
        m_type->addItem(QString::fromLatin1(t.caption));
    m_mask->setObjectName(QStringLiteral("mask"));
    m_type->setObjectName(QStringLiteral("type"));
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setMinimumSize(320, 240);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_attach->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_drives, 0, 0);
    layout->addWidget(m_folders, 1, 0);
    layout->addWidget(m_mask, 0, 1);
    layout->addWidget(m_files, 1, 1);
    layout->addWidget(m_type, 2, 1);
    layout->addWidget(m_preview, 0, 2, 2, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(m_fit);
    bottom->addStretch(1);
    bottom->addWidget(m_attach);
    layout->addLayout(bottom, 2, 2);
    layout->setColumnStretch(2, 1);

    connect(m_drives, &QComboBox::activated, this, [this] { setFolder(m_drives->currentText()); });
    connect(m_folders, &QTreeView::clicked, this, [this](const QModelIndex& i) { setFolder(m_dirModel->filePath(i)); });
    connect(m_files, &QListView::clicked, this, [this](const QModelIndex& i) { selectFile(m_fileModel->filePath(i)); });
    connect(m_mask, &QLineEdit::returnPressed, this, [this] { applyMask(); });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < static_cast<int>(std::size(kTypes))) {
            m_mask->setText(QString::fromLatin1(kTypes[i].mask));
            applyMask();
        }
    });
    connect(m_fit, &QCheckBox::toggled, this, [this] { showPreview(); });
    connect(m_attach, &QPushButton::clicked, this, [this] { attach(); });

    setFolder(QDir::homePath());
    applyMask();
}

void Tfrm_resimgoster::setRecord(const QString& kind, const QString& code)
{
    m_kind = kind;
    m_code = code;
}

void Tfrm_resimgoster::setFolder(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    m_fileModel->setRootPath(path);
    m_files->setRootIndex(m_fileModel->index(path));
    m_folders->setCurrentIndex(m_dirModel->index(path));
}

QString Tfrm_resimgoster::folder() const { return m_fileModel->rootPath(); }

void Tfrm_resimgoster::applyMask()
{
    // A typed folder or file path is applied as such; anything else is the file list's mask.
    const QString text = m_mask->text().trimmed();
    const QFileInfo info(text);
    if (!text.isEmpty() && info.isAbsolute() && info.isDir()) {
        setFolder(text);
        return;
    }
    if (!text.isEmpty() && info.isAbsolute() && info.isFile()) {
        setFolder(info.absolutePath());
        selectFile(info.absoluteFilePath());
        return;
    }
    m_fileModel->setNameFilters(text.isEmpty() ? QStringList{QStringLiteral("*")} : text.split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

void Tfrm_resimgoster::setType(PictureType type)
{
    for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i)
        if (kTypes[i].type == type)
            m_type->setCurrentIndex(i);
}

PictureType Tfrm_resimgoster::type() const
{
    const int i = m_type->currentIndex();
    return i >= 0 && i < static_cast<int>(std::size(kTypes)) ? kTypes[i].type : PictureType::AllFiles;
}

void Tfrm_resimgoster::selectFile(const QString& path)
{
    m_selected = path;
    m_image = QImage();
    if (type() == PictureType::Jpg)
        m_image.load(path);
    showPreview();
}

void Tfrm_resimgoster::showPreview()
{
    if (m_image.isNull()) {
        m_preview->clear();
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(m_image);
    m_preview->setPixmap(m_fit->isChecked() ? pixmap.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                            : pixmap);
}

void Tfrm_resimgoster::attach()
{
    if (m_kind.isEmpty() || m_code.isEmpty())
        return;
    const CommandResult r = runGuarded(ui::messages(), [this] {
        if (!attachPicture(m_session.programFolder(), m_kind, m_code, type(), m_selected, m_image))
            throw Refusal::silent(); // "All files": nothing to write
    });
    if (r != CommandResult::Done)
        return; // the reason was shown; the dialog stays open for another try
    m_kind.clear();
    m_code.clear();
    accept();
}

} // namespace prg::stock
