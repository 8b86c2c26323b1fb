#pragma once

#include "reporting/ReportDocument.h"

#include <QScrollArea>

#include <memory>

class QLabel;

namespace prg::reporting {

// Shows one page of a laid-out report as paper on a grey desk, at a zoom.
class ReportPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void setDocument(std::shared_ptr<const ReportDocument> doc);
    const ReportDocument* document() const { return m_doc.get(); }

    int page() const { return m_page; }
    void setPage(int index); // from 0, kept within the document
    double zoom() const { return m_zoom; }
    void setZoom(double factor); // 1.0 is the paper's own size on the screen
    // The zoom that shows the page's whole width, or the whole page, in the visible area.
    double fitWidthZoom() const;
    double fitPageZoom() const;

private:
    void refresh();

    std::shared_ptr<const ReportDocument> m_doc;
    QLabel* m_paper;
    int m_page = 0;
    double m_zoom = 1.0;
};

} // namespace prg::reporting
