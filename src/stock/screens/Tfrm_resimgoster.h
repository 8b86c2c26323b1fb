#pragma once

#include "foundation/Session.h"
#include "stock/StockPicture.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;

namespace prg::stock {

// "Resim Göster": chooses a picture or drawing file for a record and copies it into RESIMLER
// as <kind><code>.jpg/.dwg/.zpd ("Stok" + STOKNO for a stock card). A failed save is reported
// and the dialog stays open.
//     Tfrm_resimgoster chooser(session, this);
//     chooser.setRecord(QStringLiteral("Stok"), code);
//     chooser.exec();
class Tfrm_resimgoster : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_resimgoster(Session& session, QWidget* parent = nullptr);

    void setRecord(const QString& kind, const QString& code);
    QString recordKind() const { return m_kind; }
    QString recordCode() const { return m_code; }

    void setFolder(const QString& path);
    QString folder() const;
    // Selects a file of the current folder as a click does (previewed when the type is JPG).
    void selectFile(const QString& path);
    QString selectedFile() const { return m_selected; }
    void setType(PictureType type);
    PictureType type() const;

    QComboBox* typeBox() const { return m_type; }
    QLineEdit* maskBox() const { return m_mask; }
    QLabel* preview() const { return m_preview; }
    QCheckBox* fitBox() const { return m_fit; }
    QPushButton* attachButton() const { return m_attach; }

    // "Secilen Resmi Kayıt ile İlişkilendir".
    void attach();

private:
    void applyMask();
    void showPreview();

    Session& m_session;
    QString m_kind;
    QString m_code;
    QString m_selected;
    QImage m_image;
    QComboBox* m_drives;
    QFileSystemModel* m_dirModel;
    QFileSystemModel* m_fileModel;
    QTreeView* m_folders;
    QListView* m_files;
    QLineEdit* m_mask;
    QComboBox* m_type;
    QLabel* m_preview;
    QCheckBox* m_fit;
    QPushButton* m_attach;
};

} // namespace prg::stock
