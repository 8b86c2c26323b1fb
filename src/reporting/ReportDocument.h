#pragma once

#include "reporting/ReportTemplate.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace prg::reporting {

// One object as printed on a page.
struct PlacedItem {
    const ReportObject* object = nullptr; // its look and name (owned by the document's template)
    BandKind band = BandKind::Detail;
    QRectF rect;                          // millimetres from the page's top left; a line runs from topLeft to bottomRight
    QString text;                         // a text's text; an image's file name as the template gives it
};

struct ReportPage {
    std::vector<PlacedItem> items;
};

// A laid-out report: every page with its placed objects, ready to be drawn on the screen,
// a printer or a PDF file, or written as a layout dump for tests.
struct ReportDocument {
    std::shared_ptr<const ReportTemplate> tmpl;
    QString title;                        // the template's file name
    std::vector<ReportPage> pages;
    QHash<QString, QImage> images;        // the pictures the pages show, by file name

    int pageCount() const { return int(pages.size()); }
    const PageSetup& pageSetup() const { return tmpl->page(); }
    QSizeF pageSize() const { return tmpl->page().size(); } // millimetres

    // The layout dump: a heading line, then one line per placed text or image:
    //   page | band | x y width height (mm) | name | text
    // Line breaks in a text show as "\n"; an empty text leaves the last field empty. Lines
    // (rules) are left out.
    QString layoutText() const;
};

} // namespace prg::reporting
