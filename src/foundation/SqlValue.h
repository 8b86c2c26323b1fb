#pragma once

#include <QString>
#include <QVariant>

namespace prg {

// SqlQuote as a value rule. The program never pastes a value into SQL text; it binds it.
// What the rule did to a value is kept, so that stored data such as "O`NEIL" still matches:
//   1. every apostrophe (') becomes a back-tick (`);
//   2. an empty value binds NULL, so that "column = ?" matches no row;
//   3. otherwise leading and trailing blanks are trimmed. A value of blanks only is not empty
//      at step 2 and so binds the empty text '' (it matches rows holding an empty text).
// Use it for every value a condition compares with:
//   uow.query("select * from KASA where SIRKETKODU = ? and EVRAKNO = ?",
//             {sqlQuote(company), sqlQuote(number)});
QVariant sqlQuote(const QString& value);
// Numbers and dates are bound as they are; these overloads exist so that call sites can pass
// every condition value through the same rule.
inline QVariant sqlQuote(int value) { return value; }
inline QVariant sqlQuote(qint64 value) { return QVariant::fromValue(value); }
inline QVariant sqlQuote(double value) { return value; }

// A LIKE condition on text typed by a user, bound as a parameter:
//   const LikePattern p = LikePattern::prefix(typed, LikePattern::Upper);
//   sql += " and KULLANICI_ADI " + LikePattern::kOperator;  // "like ? escape '\'"
//   params << p.pattern();
// "%" and "_" typed by the user match themselves (they are escaped with the escape character
// "\"); quotes of any kind are plain characters. Upper: the text is upper-cased by the Turkish
// rules (i -> İ, ı -> I), for the look-ups whose Part compares with the upper-case text.
class LikePattern {
public:
    enum Case { AsTyped, Upper };
    // The operator and its escape clause, to follow a column name.
    static inline const QString kOperator = QStringLiteral("like ? escape '\\'");

    static LikePattern prefix(const QString& text, Case c = AsTyped);   // text%
    static LikePattern contains(const QString& text, Case c = AsTyped); // %text%

    const QString& pattern() const { return m_pattern; }
    // The typed text after upper-casing (without wildcards).
    const QString& text() const { return m_text; }
    // Nothing typed: the caller lists without the condition (a search condition applies only when something is typed).
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QString m_text;
    QString m_pattern;
};

// Turkish upper case (i -> İ, ı -> I), the one the program compares typed text with.
QString turkishUpper(const QString& text);

// "%", "_" and the escape character "\" of `text` escaped for `like ? escape '\'`.
QString escapeLike(const QString& text);

} // namespace prg
