#include "foundation/SqlValue.h"

#include <QLocale>

namespace prg {

QVariant sqlQuote(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1Char('`'));
    if (v.isEmpty())
        return QVariant(); // binds NULL: "= NULL" matches no row
    return v.trimmed();
}

QString turkishUpper(const QString& text)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toUpper(text);
}

QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

LikePattern LikePattern::prefix(const QString& text, Case c)
{
    LikePattern p;
    p.m_text = c == Upper ? turkishUpper(text) : text;
    p.m_pattern = escapeLike(p.m_text) + QLatin1Char('%');
    return p;
}

LikePattern LikePattern::contains(const QString& text, Case c)
{
    LikePattern p;
    p.m_text = c == Upper ? turkishUpper(text) : text;
    p.m_pattern = QLatin1Char('%') + escapeLike(p.m_text) + QLatin1Char('%');
    return p;
}

} // namespace prg
