#include "reporting/ReportRendering.h"

#include "reporting/ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace prg::reporting {

QPageLayout pageLayout(const ReportDocument& doc)
{
    const PageSetup& p = doc.pageSetup();
    return QPageLayout(p.pageSize, p.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

constexpr double kSmallestShrink = 0.8;

// Fonts and their measures for one device, made once per style.
class PagePainter {
public:
    explicit PagePainter(QPainter& painter)
        : m_p(painter)
        , m_device(painter.device())
        , m_xScale(m_device->logicalDpiX() / 25.4)
        , m_yScale(m_device->logicalDpiY() / 25.4)
        , m_pointScale(m_device->logicalDpiY() / 72.0)
    {
    }

    void paint(const ReportDocument& doc, const ReportPage& page)
    {
        for (const PlacedItem& item : page.items) {
            switch (item.object->kind) {
            case ReportObject::Kind::Text:
                paintText(item);
                break;
            case ReportObject::Kind::Line:
                paintLine(item);
                break;
            case ReportObject::Kind::Image:
                paintImage(item, doc.images.value(item.text));
                break;
            }
        }
    }

private:
    struct Fonts {
        QFont font;
        QFontMetricsF metrics;
        double ascent = 0;
        double descent = 0;
    };

    QRectF toDevice(const QRectF& mm) const
    {
        return QRectF(mm.x() * m_xScale, mm.y() * m_yScale, mm.width() * m_xScale, mm.height() * m_yScale);
    }

    QPen pen(const QColor& color, double points) const
    {
        QPen p(color);
        p.setWidthF(std::max(points * m_pointScale, 1.0));
        p.setCapStyle(Qt::FlatCap);
        return p;
    }

    const Fonts& fonts(const TextStyle& style)
    {
        auto it = m_fonts.find(&style);
        if (it == m_fonts.end()) {
            QFont f(style.fontFamily);
            f.setPointSizeF(style.fontSize);
            f.setBold(style.bold);
            f.setItalic(style.italic);
            f.setUnderline(style.underline);
            // No ligatures: Turkish keeps "fi" and "fı" apart, and text taken from the PDF
            // reads as it was written. Printed lists need no kerning either.
            f.setStyleStrategy(QFont::PreferNoShaping);
            QFontMetricsF m(f, m_device);
            it = m_fonts.insert(&style, Fonts{f, m, m.ascent(), m.descent()});
        }
        return *it;
    }

    void paintText(const PlacedItem& item)
    {
        const TextStyle& s = item.object->style;
        const QRectF r = toDevice(item.rect);
        if (s.background.isValid())
            m_p.fillRect(r, s.background);
        if (!item.text.isEmpty()) {
            const Fonts& f = fonts(s);
            if (m_currentFont != &s) {
                m_p.setFont(f.font);
                m_currentFont = &s;
            }
            if (m_p.pen().color() != s.color)
                m_p.setPen(s.color);
            const double pad = s.padding * m_xScale;
            const QRectF inner = r.adjusted(pad, 0, -pad, 0);
            if (!s.wrap && !item.text.contains(QLatin1Char('\n'))) {
                // One line, placed by its own measure: faster than laying it out in a box. A text
                // a little too long for its box is drawn up to a fifth smaller; a text still too
                // long is cut with "…" rather than run into the next column.
                QString text = item.text;
                double width = f.metrics.horizontalAdvance(text);
                double ascent = f.ascent, descent = f.descent;
                bool shrunk = false;
                if (width > inner.width() && inner.width() > 0) {
                    const double scale = inner.width() / width;
                    if (scale >= kSmallestShrink) {
                        QFont smaller = f.font;
                        smaller.setPointSizeF(s.fontSize * scale * 0.995);
                        const QFontMetricsF m(smaller, m_device);
                        m_p.setFont(smaller);
                        m_currentFont = nullptr;
                        width = m.horizontalAdvance(text);
                        ascent = m.ascent();
                        descent = m.descent();
                        shrunk = true;
                    }
                    if (width > inner.width()) {
                        if (shrunk) {
                            m_p.setFont(f.font);
                            width = f.metrics.horizontalAdvance(text);
                            ascent = f.ascent;
                            descent = f.descent;
                        }
                        text = f.metrics.elidedText(text, Qt::ElideRight, inner.width());
                        width = f.metrics.horizontalAdvance(text);
                    }
                }
                double x = inner.left();
                if (s.align & Qt::AlignRight)
                    x = inner.right() - width;
                else if (s.align & Qt::AlignHCenter)
                    x = inner.left() + (inner.width() - width) / 2;
                double y;
                if (s.align & Qt::AlignTop)
                    y = inner.top() + ascent;
                else if (s.align & Qt::AlignBottom)
                    y = inner.bottom() - descent;
                else
                    y = inner.top() + (inner.height() - ascent - descent) / 2 + ascent;
                m_p.drawText(QPointF(x, y), text);
            } else {
                int flags = int(s.align);
                if (s.wrap)
                    flags |= Qt::TextWordWrap;
                m_p.save();
                m_p.setClipRect(r);
                m_p.drawText(inner, flags, item.text);
                m_p.restore();
                m_currentFont = nullptr;
            }
        }
        if (s.frame) {
            m_p.save();
            m_p.setPen(pen(s.frameColor, s.frameWidth));
            if (s.frame & Qt::TopEdge)
                m_p.drawLine(r.topLeft(), r.topRight());
            if (s.frame & Qt::BottomEdge)
                m_p.drawLine(r.bottomLeft(), r.bottomRight());
            if (s.frame & Qt::LeftEdge)
                m_p.drawLine(r.topLeft(), r.bottomLeft());
            if (s.frame & Qt::RightEdge)
                m_p.drawLine(r.topRight(), r.bottomRight());
            m_p.restore();
            m_currentFont = nullptr;
        }
    }

    void paintLine(const PlacedItem& item)
    {
        m_p.save();
        m_p.setPen(pen(item.object->lineColor, item.object->lineWidth));
        m_p.drawLine(QPointF(item.rect.left() * m_xScale, item.rect.top() * m_yScale),
                     QPointF(item.rect.right() * m_xScale, item.rect.bottom() * m_yScale));
        m_p.restore();
        m_currentFont = nullptr;
    }

    void paintImage(const PlacedItem& item, const QImage& image)
    {
        if (image.isNull())
            return;
        QRectF target = toDevice(item.rect);
        if (item.object->keepAspect) {
            const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.topLeft(), fitted);
        }
        m_p.drawImage(target, image);
    }

    QPainter& m_p;
    QPaintDevice* m_device;
    double m_xScale, m_yScale, m_pointScale;
    QHash<const TextStyle*, Fonts> m_fonts;
    const TextStyle* m_currentFont = nullptr;
};

} // namespace

void paintPage(QPainter& painter, const ReportDocument& doc, int index)
{
    if (index < 0 || index >= doc.pageCount())
        return;
    PagePainter(painter).paint(doc, doc.pages[size_t(index)]);
}

void writePdf(const ReportDocument& doc, const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    {
        QPdfWriter writer(target);
        writer.setResolution(600);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("PRG"));
        writer.setPageLayout(pageLayout(doc));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(target)));
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, doc, i);
        }
        if (!painter.end())
            throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(target)));
    }
    if (QFileInfo(target).size() == 0)
        throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(target)));
}

QImage renderPage(const ReportDocument& doc, int index, double dpi)
{
    const QSizeF mm = doc.pageSize();
    const QSize px(std::max(1, qRound(mm.width() / 25.4 * dpi)), std::max(1, qRound(mm.height() / 25.4 * dpi)));
    QImage image(px, QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPage(painter, doc, index);
    return image;
}

} // namespace prg::reporting
