#pragma once

#include "reporting/ReportDocument.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QSpinBox;

namespace prg::reporting {

class ReportPageView;

// Draws the pages `from`..`to` (1-based, 0 for all) of `doc` on `printer`, whose paper is
// set to the report's page. Returns false when the printer cannot be started.
bool printDocument(const ReportDocument& doc, QPrinter& printer, int from = 0, int to = 0);

// The report preview: the pages of a laid-out report, page by page, with zoom, printing
// through the printer dialog and saving as a PDF file. Its title is the template's file name.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(ReportDocument doc, QWidget* parent = nullptr);

    const ReportDocument& document() const { return *m_doc; }
    int currentPage() const;      // from 0
    void showPage(int index);
    double zoom() const;
    void setZoom(double factor);

    // Writes the report to `path`; shows the error when it cannot. Returns whether it did.
    bool saveAsPdf(const QString& path);

    QAction* printAction() const { return m_print; }
    QAction* pdfAction() const { return m_pdf; }

private:
    void print();
    void askAndSavePdf();
    void zoomChosen(int index);
    void pageChanged();

    std::shared_ptr<const ReportDocument> m_doc;
    ReportPageView* m_view;
    QSpinBox* m_pageBox;
    QLabel* m_pageCount;
    QComboBox* m_zoomBox;
    QAction* m_first;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_last;
    QAction* m_print;
    QAction* m_pdf;
};

} // namespace prg::reporting
