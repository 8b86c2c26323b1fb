#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QListView;
class QPushButton;
class QStatusBar;
class QTreeView;

namespace prg::reporting {

// The report template chooser, "Rapor   Sec - Düzenle - Oluştur": drives, folders and the
// "*.frf" files of the chosen folder. " S e c" stores the selected file's full path as the
// chosen template (ChosenTemplate.h) and closes; "D ü z e n l e" opens the file in the
// template editor; " K a p a t" closes and keeps the template chosen before.
class Tfrm_freeMainForm : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_freeMainForm(const QString& folder, QWidget* parent = nullptr);

    QString folder() const;
    void setFolder(const QString& path);
    // The full path of the selected template file, or empty.
    QString selectedPath() const;

    QListView* fileList() const { return m_files; }
    QTreeView* folderTree() const { return m_folders; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* closeButton() const { return m_close; }

private:
    void selectionChanged();
    void choose();
    void edit();

    QFileSystemModel* m_folderModel;
    QFileSystemModel* m_fileModel;
    QComboBox* m_drives;
    QTreeView* m_folders;
    QListView* m_files;
    QStatusBar* m_status;
    QPushButton* m_choose;
    QPushButton* m_edit;
    QPushButton* m_close;
};

// Shows the chooser modally, starting in the folder it was left in (the program folder the
// first time), and returns the chosen template afterwards (empty when none was ever chosen).
QString chooseReportTemplate(QWidget* parent, const QString& programFolder);

} // namespace prg::reporting
