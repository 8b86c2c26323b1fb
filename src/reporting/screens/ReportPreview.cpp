#include "reporting/screens/ReportPreview.h"

#include "reporting/ReportError.h"
#include "reporting/ReportRendering.h"
#include "reporting/screens/ReportPageView.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace prg::reporting {

bool printDocument(const ReportDocument& doc, QPrinter& printer, int from, int to)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    printer.setDocName(doc.title);
    const int first = from > 0 ? from : 1;
    const int last = to > 0 ? std::min(to, doc.pageCount()) : doc.pageCount();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        paintPage(painter, doc, page - 1);
    }
    return painter.end();
}

namespace {

struct ZoomChoice {
    const char* text;
    double factor; // 0: fit the width, -1: the whole page
};
const ZoomChoice kZooms[] = {{"%50", 0.5},   {"%75", 0.75},  {"%100", 1.0},           {"%125", 1.25},
                             {"%150", 1.5},  {"%200", 2.0},  {"Sayfa Genişliği", 0}, {"Tüm Sayfa", -1}};

} // namespace

ReportPreview::ReportPreview(ReportDocument doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(std::make_shared<const ReportDocument>(std::move(doc)))
    , m_view(new ReportPageView)
    , m_pageBox(new QSpinBox)
    , m_pageCount(new QLabel)
    , m_zoomBox(new QComboBox)
{
    setWindowTitle(m_doc->title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(980, 760);

    auto* bar = new QToolBar;
    m_print = bar->addAction(QStringLiteral("Yazdır..."), this, &ReportPreview::print);
    m_print->setShortcut(QKeySequence::Print);
    m_pdf = bar->addAction(QStringLiteral("PDF Olarak Kaydet..."), this, &ReportPreview::askAndSavePdf);
    m_pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    bar->addSeparator();
    m_first = bar->addAction(QStringLiteral("|◀ İlk"), this, [this] { showPage(0); });
    m_first->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_previous = bar->addAction(QStringLiteral("◀ Önceki"), this, [this] { showPage(currentPage() - 1); });
    m_previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_pageBox->setRange(1, std::max(1, m_doc->pageCount()));
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(new QLabel(QStringLiteral(" Sayfa ")));
    bar->addWidget(m_pageBox);
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(m_doc->pageCount()));
    bar->addWidget(m_pageCount);
    m_next = bar->addAction(QStringLiteral("Sonraki ▶"), this, [this] { showPage(currentPage() + 1); });
    m_next->setShortcut(QKeySequence(Qt::Key_PageDown));
    m_last = bar->addAction(QStringLiteral("Son ▶|"), this, [this] { showPage(m_doc->pageCount() - 1); });
    m_last->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Yakınlaştırma ")));
    for (const ZoomChoice& z : kZooms)
        m_zoomBox->addItem(QString::fromUtf8(z.text));
    bar->addWidget(m_zoomBox);
    QAction* zoomIn = addAction(QStringLiteral("Yakınlaştır"));
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(zoom() * 1.25); });
    QAction* zoomOut = addAction(QStringLiteral("Uzaklaştır"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(zoom() / 1.25); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Kapat"), this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    m_view->setDocument(m_doc);
    m_zoomBox->setCurrentIndex(2);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    pageChanged();
}

int ReportPreview::currentPage() const { return m_view->page(); }

void ReportPreview::showPage(int index)
{
    m_view->setPage(index);
    pageChanged();
}

double ReportPreview::zoom() const { return m_view->zoom(); }

void ReportPreview::setZoom(double factor)
{
    m_view->setZoom(factor);
    const QString text = QStringLiteral("%") + QString::number(qRound(m_view->zoom() * 100));
    const int index = m_zoomBox->findText(text);
    if (index >= 0) {
        m_zoomBox->setCurrentIndex(index);
    } else {
        m_zoomBox->setCurrentIndex(-1);
        m_zoomBox->setPlaceholderText(text);
    }
}

void ReportPreview::zoomChosen(int index)
{
    if (index < 0 || index >= int(std::size(kZooms)))
        return;
    const double f = kZooms[index].factor;
    m_view->setZoom(f > 0 ? f : (f == 0 ? m_view->fitWidthZoom() : m_view->fitPageZoom()));
}

void ReportPreview::pageChanged()
{
    const int page = currentPage(), count = m_doc->pageCount();
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page + 1);
    m_first->setEnabled(page > 0);
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    m_last->setEnabled(page + 1 < count);
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(*m_doc));
    printer.setDocName(m_doc->title);
    printer.setFromTo(1, m_doc->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    dialog.setMinMax(1, m_doc->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage() + 1;
    }
    if (!printDocument(*m_doc, printer, from, to))
        QMessageBox::warning(this, QStringLiteral("Yazdır"), QStringLiteral("Yazıcı başlatılamadı: %1").arg(printer.printerName()));
}

void ReportPreview::askAndSavePdf()
{
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString base = QFileInfo(m_doc->title).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("rapor");
    start = QDir(start).filePath(base + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("PDF Olarak Kaydet"), start,
                                                      QStringLiteral("PDF Dosyaları (*.pdf)"));
    if (!path.isEmpty())
        saveAsPdf(path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}

bool ReportPreview::saveAsPdf(const QString& path)
{
    try {
        writePdf(*m_doc, path);
        return true;
    } catch (const ReportError& e) {
        QMessageBox::warning(this, QStringLiteral("PDF Olarak Kaydet"), e.message());
        return false;
    }
}

} // namespace prg::reporting
