#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace prg::reporting {

// A value met while filling a report: a field of a row, a literal, the result of an
// operator, an aggregate or a built-in.
struct Value {
    enum class Kind : quint8 { Null, Number, Text, Date, Bool };

    Kind kind = Kind::Null;
    bool flag = false;
    double number = 0.0;
    QString text;
    QDateTime date;

    static Value ofNumber(double v);
    static Value ofText(QString v);
    static Value ofDate(QDateTime v);
    static Value ofBool(bool v);
    // A database value: QString, whole and decimal numbers, QDateTime/QDate, bool, NULL.
    static Value fromVariant(const QVariant& v);

    bool isNull() const { return kind == Kind::Null; }
    // Null and empty text read as 0; a text holding a number ("12,5" or "12.5") reads as it.
    double toNumber() const;
    bool toBool() const;
    // The value as printed. A number mask ("#,###.00", "0,00") formats numbers, a date mask
    // ("DD.MM.YYYY") formats dates; without a mask (or with a mask of the other kind) a number
    // shows its digits with a decimal comma, a date "DD.MM.YYYY" (with "hh:nn" when it holds
    // a time of day), a flag "E" or "H", NULL nothing.
    QString display(const QString& mask = {}) const;
};

// Orders two values: numbers by value, dates by time, anything else by its printed text.
int compareValues(const Value& a, const Value& b);

// Which rows an aggregate adds up.
enum class Scope : quint8 {
    Default, // decided by the band: see ReportTemplate
    Group,   // the rows of the current group (or of the master row's sub-detail rows)
    Page,    // the rows printed on the current page
    Running, // the rows printed from the first row up to now
    Report   // every row of the report (known once the report is laid out)
};
enum class AggregateFunction : quint8 { Sum, Count, Min, Max, Avg };
enum class Builtin : quint8 { Page, Pages, Date, Time, Line };

class FieldNode;
class AggregateNode;

// What an expression reads while it is evaluated: the rows, the aggregates and the page.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value field(const FieldNode& node) const = 0;
    virtual Value aggregate(const AggregateNode& node) const = 0;
    virtual Value builtin(Builtin which) const = 0;
};

class Node {
public:
    virtual ~Node() = default;
    virtual Value eval(const EvalContext& ctx) const = 0;
};

// A column of a data set: NAME, or DATASET.NAME to name the data set.
class FieldNode : public Node {
public:
    QString dataSet;
    QString name;
    int id = -1; // numbered by the template, so that a run keeps its bindings in a table
    Value eval(const EvalContext& ctx) const override { return ctx.field(*this); }
};

class AggregateNode : public Node {
public:
    AggregateFunction function = AggregateFunction::Sum;
    std::unique_ptr<Node> argument;      // null for COUNT
    std::vector<FieldNode*> argumentFields;
    Scope scope = Scope::Default;
    QString dataSet;                     // empty: the data set of the band
    int id = -1;
    Value eval(const EvalContext& ctx) const override { return ctx.aggregate(*this); }
};

// One expression of a template, for example BORC - ALACAK, SUM(BORC, RUNNING),
// IF(SUM(BAKIYE) < 0, "Alacak", "Borc") or "Sayın " & YETKILI1.
class Expression {
public:
    // Throws ReportError with the position of the first fault.
    static Expression parse(const QString& text);

    Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    ~Expression();

    Value eval(const EvalContext& ctx) const { return m_root->eval(ctx); }
    const QString& source() const { return m_source; }
    // Fields read outside aggregates; fields inside an aggregate are listed by the aggregate.
    const std::vector<FieldNode*>& fields() const { return m_fields; }
    const std::vector<AggregateNode*>& aggregates() const { return m_aggregates; }
    bool usesPageCount() const { return m_usesPageCount; }

private:
    friend class ExpressionParser;
    QString m_source;
    std::unique_ptr<Node> m_root;
    std::vector<FieldNode*> m_fields;
    std::vector<AggregateNode*> m_aggregates;
    bool m_usesPageCount = false;
};

// The content of a text object: fixed text with expressions in square brackets, as in
// "Sayfa [PAGE] / [PAGES]". "[[" stands for "[" and "]]" for "]".
struct TextPart {
    QString literal;
    std::unique_ptr<Expression> expression; // null for a literal part
    bool deferred = false; // needs the page count or a total that is known only later
};
std::vector<TextPart> parseTextTemplate(const QString& text); // throws ReportError

} // namespace prg::reporting
