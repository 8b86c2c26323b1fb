#pragma once

#include "reporting/ReportDocument.h"

#include <QImage>
#include <QPageLayout>

class QPainter;

namespace prg::reporting {

// The paper of a report, without margins (the template places everything itself).
QPageLayout pageLayout(const ReportDocument& doc);

// Draws page `index` (from 0) with `painter`, the page's top left at the painter's origin.
// The resolution of the painter's device sets the scale, so the same call draws on the
// screen, a printer or a PDF file.
void paintPage(QPainter& painter, const ReportDocument& doc, int index);

// Writes every page to a PDF file with its fonts embedded. Throws ReportError when the file
// cannot be written.
void writePdf(const ReportDocument& doc, const QString& path);

// One page as a picture at `dpi` dots per inch, on white.
QImage renderPage(const ReportDocument& doc, int index, double dpi);

} // namespace prg::reporting
