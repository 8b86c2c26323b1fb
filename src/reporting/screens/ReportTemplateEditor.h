#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTimer;

namespace prg::reporting {

class ReportPageView;
struct ReportDocument;

// The template editor that the template chooser's "D ü z e n l e" opens: the template's XML
// text on the left, a live preview of it over made-up rows on the right, the faults and
// warnings below. "Kaydet" writes the file only when the text is a valid template.
class ReportTemplateEditor : public QDialog {
    Q_OBJECT
public:
    // Opens `path`; a file that cannot be read shows its error in the messages.
    explicit ReportTemplateEditor(const QString& path, QWidget* parent = nullptr);
    ~ReportTemplateEditor() override;

    const QString& path() const { return m_path; }
    QString text() const;
    void setText(const QString& text);
    bool isModified() const;

    // Checks the text now (as typing does after a short pause) and refreshes the preview.
    // Returns whether the text is a valid template.
    bool check();
    // Checks and, when valid, writes the file. Returns whether it was written.
    bool save();

    QStringList messages() const;
    const ReportDocument* preview() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showMessages(const QStringList& errors, const QStringList& warnings);

    QString m_path;
    QPlainTextEdit* m_text;
    ReportPageView* m_view;
    QSpinBox* m_page;
    QLabel* m_pages;
    QListWidget* m_messages;
    QTimer* m_delay;
};

} // namespace prg::reporting
