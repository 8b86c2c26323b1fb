#include "admin/ReadOnlyQuery.h"

#include <QRegularExpression>

namespace prg::admin {

namespace {

// The statement with its texts ('...', and "..." in dialect 1) and comments blanked out, so
// that only what the server reads as words is looked at.
QString codeOnly(const QString& sql)
{
    QString out = sql;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        qsizetype end = i;
        if (c == u'\'' || c == u'"') {
            // A quote inside is written twice; the text goes on after it.
            for (end = i + 1; end < n; ++end) {
                if (sql.at(end) == c) {
                    if (end + 1 < n && sql.at(end + 1) == c)
                        ++end;
                    else
                        break;
                }
            }
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            end = sql.indexOf(u'\n', i);
            if (end < 0)
                end = n - 1;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n - 1 : end + 1;
        } else {
            continue;
        }
        end = std::min(end, n - 1);
        // A blank keeps the words on either side apart ("gen_id/**/(" is still a call).
        for (qsizetype k = i; k <= end; ++k)
            out[k] = u' ';
        i = end;
    }
    return out;
}

} // namespace

std::optional<QString> readOnlyQueryRefusal(const QString& sql)
{
    const QString code = codeOnly(sql);
    static const QRegularExpression select(QStringLiteral("^\\s*(select|with)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!select.match(code).hasMatch())
        return QStringLiteral("Sorgu yalnızca bir SELECT olabilir.");
    static const QRegularExpression nextValue(QStringLiteral("\\bnext\\s+value\\s+for\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression genId(QStringLiteral("\\bgen_id\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression readsOnly(QStringLiteral("gen_id\\s*\\(\\s*[a-z0-9_$]+\\s*,\\s*[+-]?0+\\s*\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
    bool advances = nextValue.match(code).hasMatch();
    for (QRegularExpressionMatchIterator it = genId.globalMatch(code); !advances && it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        advances = !readsOnly.match(code, m.capturedStart(), QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
    }
    if (advances)
        return QStringLiteral("Sorgu bir sayacı ilerletemez: GEN_ID (0 dışında bir adımla) ve NEXT VALUE FOR kullanılamaz.");
    return std::nullopt;
}

} // namespace prg::admin
