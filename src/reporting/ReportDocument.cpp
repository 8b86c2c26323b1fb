#include "reporting/ReportDocument.h"

namespace prg::reporting {

namespace {
QString mm(double v) { return QString::number(v, 'f', 1); }
} // namespace

QString ReportDocument::layoutText() const
{
    QString out;
    const QSizeF size = pageSize();
    out += QStringLiteral("# %1: %2 sayfa, %3 x %4 mm\n").arg(title, QString::number(pageCount()), mm(size.width()), mm(size.height()));
    for (int p = 0; p < pageCount(); ++p) {
        for (const PlacedItem& item : pages[size_t(p)].items) {
            if (item.object->kind == ReportObject::Kind::Line)
                continue;
            QString text = item.text;
            text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            if (item.object->kind == ReportObject::Kind::Image)
                text.prepend(QLatin1String("[resim] "));
            // Joined piece by piece: a text holding "%1" must not be taken for a placeholder.
            out += QString::number(p + 1) + QLatin1String(" | ") + bandKindName(item.band) + QLatin1String(" | ") +
                   mm(item.rect.x()) + QLatin1Char(' ') + mm(item.rect.y()) + QLatin1Char(' ') + mm(item.rect.width()) +
                   QLatin1Char(' ') + mm(item.rect.height()) + QLatin1String(" | ") +
                   (item.object->name.isEmpty() ? QStringLiteral("-") : item.object->name) + QLatin1String(" |") +
                   (text.isEmpty() ? QString() : QLatin1Char(' ') + text) + QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace prg::reporting
