#pragma once

#include <QDialog>

#include <optional>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;

namespace prg::shell {

// "Dosya Bul": picks a file on disk for the document-files screen. A drive list, a folder tree,
// the folder's files with a type filter and a name mask ("*.*"; Enter in it applies it), and
// "S e ci l e n       D o s y a y ı      K a y d e t", which checks the path against the width
// of DOKUMANLAR.KONUM and closes. Modal, so that the caller's current row cannot change while
// it is open.
//
//   Tfrm_dosyabul finder(this);
//   if (const std::optional<QString> path = finder.choose())
//       putIntoCurrentRow(u"KONUM"_s, *path);   // the caller puts its row into edit and writes it
class Tfrm_dosyabul : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_dosyabul(QWidget* parent = nullptr);

    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // The file chosen in the list (also set by a click in the list).
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }
    // The name mask, as Enter in the name field applies it ("*.*" shows every file).
    void applyMask(const QString& mask);
    QStringList nameFilters() const;

    // Shows the dialog modally; the path to store, or nothing when it was closed without one.
    std::optional<QString> choose();
    // "S e ci l e n ... K a y d e t": checks and keeps the path and closes; a path that is too
    // long is refused with its message and the dialog stays open.
    void save();
    const std::optional<QString>& location() const { return m_location; }

    QComboBox* driveList() const { return m_drives; }
    QTreeView* folderTree() const { return m_tree; }
    QListView* fileList() const { return m_files; }
    QComboBox* typeFilter() const { return m_types; }
    QLineEdit* nameField() const { return m_name; }
    QPushButton* saveButton() const { return m_save; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFileSystemModel* m_dirModel;
    QFileSystemModel* m_fileModel;
    QComboBox* m_drives;
    QTreeView* m_tree;
    QListView* m_files;
    QComboBox* m_types;
    QLineEdit* m_name;
    QPushButton* m_save;
    QString m_folder;
    QString m_fileName;
    std::optional<QString> m_location;
};

} // namespace prg::shell
