#include "reporting/screens/ReportPageView.h"

#include "reporting/ReportRendering.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

namespace prg::reporting {

namespace {
constexpr double kScreenDpi = 96.0;
} // namespace

ReportPageView::ReportPageView(QWidget* parent)
    : QScrollArea(parent)
    , m_paper(new QLabel)
{
    m_paper->setAlignment(Qt::AlignCenter);
    m_paper->setFrameShape(QFrame::Box);
    m_paper->setLineWidth(1);
    setWidget(m_paper);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setWidgetResizable(false);
}

void ReportPageView::setDocument(std::shared_ptr<const ReportDocument> doc)
{
    m_doc = std::move(doc);
    m_page = 0;
    refresh();
}

void ReportPageView::setPage(int index)
{
    if (!m_doc)
        return;
    index = std::clamp(index, 0, std::max(0, m_doc->pageCount() - 1));
    if (index == m_page && !m_paper->pixmap().isNull())
        return;
    m_page = index;
    refresh();
    verticalScrollBar()->setValue(0);
}

void ReportPageView::setZoom(double factor)
{
    factor = std::clamp(factor, 0.1, 8.0);
    if (qFuzzyCompare(factor, m_zoom) && !m_paper->pixmap().isNull())
        return;
    m_zoom = factor;
    refresh();
}

double ReportPageView::fitWidthZoom() const
{
    if (!m_doc)
        return 1.0;
    const double paperPx = m_doc->pageSize().width() / 25.4 * kScreenDpi;
    return std::max(0.1, (viewport()->width() - 24) / paperPx);
}

double ReportPageView::fitPageZoom() const
{
    if (!m_doc)
        return 1.0;
    const QSizeF mm = m_doc->pageSize();
    const double w = (viewport()->width() - 24) / (mm.width() / 25.4 * kScreenDpi);
    const double h = (viewport()->height() - 24) / (mm.height() / 25.4 * kScreenDpi);
    return std::max(0.1, std::min(w, h));
}

void ReportPageView::refresh()
{
    if (!m_doc || m_doc->pageCount() == 0) {
        m_paper->clear();
        m_paper->resize(0, 0);
        return;
    }
    const double ratio = devicePixelRatioF();
    QImage image = renderPage(*m_doc, m_page, kScreenDpi * m_zoom * ratio);
    image.setDevicePixelRatio(ratio);
    m_paper->setPixmap(QPixmap::fromImage(image));
    m_paper->resize(image.deviceIndependentSize().toSize() + QSize(2, 2));
}

} // namespace prg::reporting
