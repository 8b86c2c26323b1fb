#include "reporting/ReportExpression.h"

#include "foundation/Numbers.h"
#include "reporting/ReportError.h"

#include <QLocale>

#include <cmath>

namespace prg::reporting {

// ---------------------------------------------------------------------------------------
// Values

Value Value::ofNumber(double v)
{
    Value r;
    r.kind = Kind::Number;
    r.number = std::isfinite(v) ? v : 0.0;
    return r;
}

Value Value::ofText(QString v)
{
    Value r;
    r.kind = Kind::Text;
    r.text = std::move(v);
    return r;
}

Value Value::ofDate(QDateTime v)
{
    if (!v.isValid())
        return {};
    Value r;
    r.kind = Kind::Date;
    r.date = std::move(v);
    return r;
}

Value Value::ofBool(bool v)
{
    Value r;
    r.kind = Kind::Bool;
    r.flag = v;
    return r;
}

Value Value::fromVariant(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return ofText(v.toString());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ofNumber(v.toDouble());
    case QMetaType::QDateTime:
        return ofDate(v.toDateTime());
    case QMetaType::QDate:
        return ofDate(v.toDate().startOfDay());
    case QMetaType::Bool:
        return ofBool(v.toBool());
    default:
        return ofText(v.toString());
    }
}

double Value::toNumber() const
{
    switch (kind) {
    case Kind::Number:
        return number;
    case Kind::Bool:
        return flag ? 1.0 : 0.0;
    case Kind::Text:
        return parseNumber(text).value_or(0.0);
    default:
        return 0.0;
    }
}

bool Value::toBool() const
{
    switch (kind) {
    case Kind::Bool:
        return flag;
    case Kind::Number:
        return number != 0.0;
    case Kind::Text:
        return !text.isEmpty();
    case Kind::Date:
        return true;
    default:
        return false;
    }
}

namespace {

bool isNumberMask(const QString& mask)
{
    return mask.contains(QLatin1Char('#')) || mask.contains(QLatin1Char('0'));
}

bool isDateMask(const QString& mask)
{
    if (isNumberMask(mask))
        return false;
    for (const QChar c : mask) {
        switch (c.toUpper().unicode()) {
        case 'D': case 'M': case 'Y': case 'H': case 'N': case 'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

QString Value::display(const QString& mask) const
{
    switch (kind) {
    case Kind::Null:
        return {};
    case Kind::Text:
        return text;
    case Kind::Bool:
        return flag ? QStringLiteral("E") : QStringLiteral("H");
    case Kind::Number:
        if (!mask.isEmpty() && isNumberMask(mask))
            return formatNumber(number, mask);
        if (number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return formatNumber(number, QStringLiteral("0.##########"));
    case Kind::Date:
        if (!mask.isEmpty() && isDateMask(mask))
            return formatDate(date, mask);
        if (date.time() == QTime(0, 0))
            return formatDate(date, QStringLiteral("DD.MM.YYYY"));
        return formatDate(date, QStringLiteral("DD.MM.YYYY hh:nn"));
    }
    return {};
}

int compareValues(const Value& a, const Value& b)
{
    using K = Value::Kind;
    const auto numeric = [](const Value& v) { return v.kind == K::Number || v.kind == K::Bool || v.kind == K::Null; };
    if (a.kind == K::Date && b.kind == K::Date)
        return a.date < b.date ? -1 : (b.date < a.date ? 1 : 0);
    if ((numeric(a) && numeric(b)) || (a.kind == K::Number && b.kind == K::Text) || (a.kind == K::Text && b.kind == K::Number)) {
        const double x = a.toNumber(), y = b.toNumber();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return QString::compare(a.display(), b.display(), Qt::CaseSensitive);
}

// ---------------------------------------------------------------------------------------
// Nodes

namespace {

class LiteralNode : public Node {
public:
    explicit LiteralNode(Value v) : m_value(std::move(v)) {}
    Value eval(const EvalContext&) const override { return m_value; }

private:
    Value m_value;
};

class BuiltinNode : public Node {
public:
    explicit BuiltinNode(Builtin b) : m_which(b) {}
    Value eval(const EvalContext& ctx) const override { return ctx.builtin(m_which); }

private:
    Builtin m_which;
};

enum class BinaryOp { Add, Sub, Mul, Div, Join, Eq, Ne, Lt, Gt, Le, Ge, And, Or };

class BinaryNode : public Node {
public:
    BinaryNode(BinaryOp op, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
        : m_op(op), m_left(std::move(l)), m_right(std::move(r)) {}

    Value eval(const EvalContext& ctx) const override
    {
        using K = Value::Kind;
        if (m_op == BinaryOp::And) {
            if (!m_left->eval(ctx).toBool())
                return Value::ofBool(false);
            return Value::ofBool(m_right->eval(ctx).toBool());
        }
        if (m_op == BinaryOp::Or) {
            if (m_left->eval(ctx).toBool())
                return Value::ofBool(true);
            return Value::ofBool(m_right->eval(ctx).toBool());
        }
        const Value a = m_left->eval(ctx);
        const Value b = m_right->eval(ctx);
        switch (m_op) {
        case BinaryOp::Add:
            if (a.kind == K::Text || b.kind == K::Text)
                return Value::ofText(a.display() + b.display());
            if (a.kind == K::Date && b.kind != K::Date)
                return Value::ofDate(a.date.addSecs(qint64(std::llround(b.toNumber() * 86400.0))));
            return Value::ofNumber(a.toNumber() + b.toNumber());
        case BinaryOp::Sub:
            if (a.kind == K::Date && b.kind == K::Date)
                return Value::ofNumber(double(a.date.secsTo(b.date)) / -86400.0);
            if (a.kind == K::Date)
                return Value::ofDate(a.date.addSecs(-qint64(std::llround(b.toNumber() * 86400.0))));
            return Value::ofNumber(a.toNumber() - b.toNumber());
        case BinaryOp::Mul:
            return Value::ofNumber(a.toNumber() * b.toNumber());
        case BinaryOp::Div:
            return Value::ofNumber(safeDivide(a.toNumber(), b.toNumber()));
        case BinaryOp::Join:
            return Value::ofText(a.display() + b.display());
        case BinaryOp::Eq:
            return Value::ofBool(compareValues(a, b) == 0);
        case BinaryOp::Ne:
            return Value::ofBool(compareValues(a, b) != 0);
        case BinaryOp::Lt:
            return Value::ofBool(compareValues(a, b) < 0);
        case BinaryOp::Gt:
            return Value::ofBool(compareValues(a, b) > 0);
        case BinaryOp::Le:
            return Value::ofBool(compareValues(a, b) <= 0);
        case BinaryOp::Ge:
            return Value::ofBool(compareValues(a, b) >= 0);
        default:
            return {};
        }
    }

private:
    BinaryOp m_op;
    std::unique_ptr<Node> m_left, m_right;
};

class NegateNode : public Node {
public:
    explicit NegateNode(std::unique_ptr<Node> n) : m_node(std::move(n)) {}
    Value eval(const EvalContext& ctx) const override { return Value::ofNumber(-m_node->eval(ctx).toNumber()); }

private:
    std::unique_ptr<Node> m_node;
};

class NotNode : public Node {
public:
    explicit NotNode(std::unique_ptr<Node> n) : m_node(std::move(n)) {}
    Value eval(const EvalContext& ctx) const override { return Value::ofBool(!m_node->eval(ctx).toBool()); }

private:
    std::unique_ptr<Node> m_node;
};

enum class Function { If, Abs, Round, Format, Upper, Lower, Trim };

class FunctionNode : public Node {
public:
    FunctionNode(Function f, std::vector<std::unique_ptr<Node>> args) : m_function(f), m_args(std::move(args)) {}

    Value eval(const EvalContext& ctx) const override
    {
        switch (m_function) {
        case Function::If:
            return m_args[0]->eval(ctx).toBool() ? m_args[1]->eval(ctx) : m_args[2]->eval(ctx);
        case Function::Abs:
            return Value::ofNumber(std::fabs(m_args[0]->eval(ctx).toNumber()));
        case Function::Round: {
            const int places = m_args.size() > 1 ? int(m_args[1]->eval(ctx).toNumber()) : 0;
            return Value::ofNumber(roundDecimal(m_args[0]->eval(ctx).toNumber(), places));
        }
        case Function::Format:
            return Value::ofText(m_args[0]->eval(ctx).display(m_args[1]->eval(ctx).display()));
        case Function::Upper:
            return Value::ofText(QLocale(QLocale::Turkish).toUpper(m_args[0]->eval(ctx).display()));
        case Function::Lower:
            return Value::ofText(QLocale(QLocale::Turkish).toLower(m_args[0]->eval(ctx).display()));
        case Function::Trim:
            return Value::ofText(m_args[0]->eval(ctx).display().trimmed());
        }
        return {};
    }

private:
    Function m_function;
    std::vector<std::unique_ptr<Node>> m_args;
};

// ---------------------------------------------------------------------------------------
// Tokens

struct Token {
    enum class Type { End, Number, String, Ident, Symbol };
    Type type = Type::End;
    QString text;
    double number = 0;
    int pos = 0;
};

} // namespace

class ExpressionParser {
public:
    explicit ExpressionParser(const QString& text) : m_text(text) { advance(); }

    Expression parse()
    {
        Expression e;
        e.m_source = m_text;
        m_expr = &e;
        e.m_root = parseOr();
        if (m_tok.type != Token::Type::End)
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(m_tok.text));
        return e;
    }

private:
    // Limits that keep the parser's and the evaluation's recursion within the stack: levels of
    // parentheses, signs, NOT and function calls inside each other, and the tokens of one
    // expression (a tree is never deeper than its tokens).
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxTokens = 1000;

    // One level deeper for as long as it lives.
    struct Nested {
        explicit Nested(ExpressionParser& parser)
            : p(parser)
        {
            if (++p.m_nesting > kMaxNesting)
                p.fail(QStringLiteral("en çok %1 düzey iç içe yazılır").arg(kMaxNesting));
        }
        ~Nested() { --p.m_nesting; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        ExpressionParser& p;
    };

    [[noreturn]] void fail(const QString& what) const
    {
        // A very long expression is shown by its beginning: the message must stay readable.
        const QString shown = m_text.size() > 200 ? m_text.left(200) + QStringLiteral("…") : m_text;
        throw ReportError(QStringLiteral("İfade hatası: %1 (%2. karakter): %3").arg(what).arg(m_tok.pos + 1).arg(shown));
    }

    void advance()
    {
        if (++m_tokens > kMaxTokens)
            fail(QStringLiteral("bir ifade en çok %1 öğeden oluşur").arg(kMaxTokens));
        const int n = int(m_text.size());
        while (m_pos < n && m_text[m_pos].isSpace())
            ++m_pos;
        m_tok = Token();
        m_tok.pos = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_text[m_pos];
        if (c.isDigit()) {
            int end = m_pos;
            while (end < n && (m_text[end].isDigit() || m_text[end] == QLatin1Char('.')))
                ++end;
            m_tok.type = Token::Type::Number;
            m_tok.text = m_text.mid(m_pos, end - m_pos);
            bool ok = false;
            m_tok.number = m_tok.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("sayı okunamadı"));
            m_pos = end;
            return;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString s;
            int i = m_pos + 1;
            for (;;) {
                if (i >= n)
                    fail(QStringLiteral("kapanmayan tırnak"));
                if (m_text[i] == c) {
                    if (i + 1 < n && m_text[i + 1] == c) { // a doubled quote stands for itself
                        s += c;
                        i += 2;
                        continue;
                    }
                    break;
                }
                s += m_text[i++];
            }
            m_tok.type = Token::Type::String;
            m_tok.text = s;
            m_pos = i + 1;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int end = m_pos;
            while (end < n && (m_text[end].isLetterOrNumber() || m_text[end] == QLatin1Char('_')))
                ++end;
            m_tok.type = Token::Type::Ident;
            m_tok.text = m_text.mid(m_pos, end - m_pos);
            m_pos = end;
            return;
        }
        static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        const QString two = m_text.mid(m_pos, 2);
        m_tok.type = Token::Type::Symbol;
        if (twoChar.contains(two)) {
            m_tok.text = two;
            m_pos += 2;
            return;
        }
        if (QStringLiteral("+-*/&=<>(),.").contains(c)) {
            m_tok.text = QString(c);
            ++m_pos;
            return;
        }
        fail(QStringLiteral("tanınmayan işaret \"%1\"").arg(c));
    }

    bool isSymbol(const char* s) const { return m_tok.type == Token::Type::Symbol && m_tok.text == QLatin1String(s); }
    bool isKeyword(const char* s) const
    {
        return m_tok.type == Token::Type::Ident && m_tok.text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    }
    void expect(const char* s)
    {
        if (!isSymbol(s))
            fail(m_tok.type == Token::Type::End ? QStringLiteral("\"%1\" eksik").arg(QLatin1String(s))
                                                 : QStringLiteral("\"%1\" bekleniyordu").arg(QLatin1String(s)));
        advance();
    }

    std::unique_ptr<Node> parseOr()
    {
        const Nested level(*this);
        auto left = parseAnd();
        while (isKeyword("OR")) {
            advance();
            left = std::make_unique<BinaryNode>(BinaryOp::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword("AND")) {
            advance();
            left = std::make_unique<BinaryNode>(BinaryOp::And, std::move(left), parseNot());
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword("NOT")) {
            const Nested level(*this);
            advance();
            return std::make_unique<NotNode>(parseNot());
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseJoin();
        static const std::pair<const char*, BinaryOp> ops[] = {{"=", BinaryOp::Eq},  {"<>", BinaryOp::Ne}, {"<", BinaryOp::Lt},
                                                               {">", BinaryOp::Gt},  {"<=", BinaryOp::Le}, {">=", BinaryOp::Ge}};
        for (const auto& [sym, op] : ops) {
            if (isSymbol(sym)) {
                advance();
                return std::make_unique<BinaryNode>(op, std::move(left), parseJoin());
            }
        }
        return left;
    }

    std::unique_ptr<Node> parseJoin()
    {
        auto left = parseAdd();
        while (isSymbol("&")) {
            advance();
            left = std::make_unique<BinaryNode>(BinaryOp::Join, std::move(left), parseAdd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAdd()
    {
        auto left = parseMul();
        for (;;) {
            if (isSymbol("+")) {
                advance();
                left = std::make_unique<BinaryNode>(BinaryOp::Add, std::move(left), parseMul());
            } else if (isSymbol("-")) {
                advance();
                left = std::make_unique<BinaryNode>(BinaryOp::Sub, std::move(left), parseMul());
            } else {
                return left;
            }
        }
    }

    std::unique_ptr<Node> parseMul()
    {
        auto left = parseUnary();
        for (;;) {
            if (isSymbol("*")) {
                advance();
                left = std::make_unique<BinaryNode>(BinaryOp::Mul, std::move(left), parseUnary());
            } else if (isSymbol("/")) {
                advance();
                left = std::make_unique<BinaryNode>(BinaryOp::Div, std::move(left), parseUnary());
            } else {
                return left;
            }
        }
    }

    std::unique_ptr<Node> parseUnary()
    {
        if (isSymbol("-")) {
            const Nested level(*this);
            advance();
            return std::make_unique<NegateNode>(parseUnary());
        }
        if (isSymbol("+")) {
            const Nested level(*this);
            advance();
            return parseUnary();
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        switch (m_tok.type) {
        case Token::Type::Number: {
            auto n = std::make_unique<LiteralNode>(Value::ofNumber(m_tok.number));
            advance();
            return n;
        }
        case Token::Type::String: {
            auto n = std::make_unique<LiteralNode>(Value::ofText(m_tok.text));
            advance();
            return n;
        }
        case Token::Type::Symbol:
            if (isSymbol("(")) {
                advance();
                auto inner = parseOr();
                expect(")");
                return inner;
            }
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(m_tok.text));
        case Token::Type::End:
            fail(QStringLiteral("ifade eksik"));
        case Token::Type::Ident:
            break;
        }
        const QString name = m_tok.text;
        const QString upper = name.toUpper();
        advance();
        if (isSymbol("("))
            return parseCall(upper);
        if (isSymbol(".")) {
            advance();
            if (m_tok.type != Token::Type::Ident)
                fail(QStringLiteral("alan adı bekleniyordu"));
            auto f = std::make_unique<FieldNode>();
            f->dataSet = name;
            f->name = m_tok.text;
            advance();
            addField(f.get());
            return f;
        }
        if (upper == QLatin1String("PAGE"))
            return std::make_unique<BuiltinNode>(Builtin::Page);
        if (upper == QLatin1String("PAGES")) {
            m_expr->m_usesPageCount = true;
            return std::make_unique<BuiltinNode>(Builtin::Pages);
        }
        if (upper == QLatin1String("DATE"))
            return std::make_unique<BuiltinNode>(Builtin::Date);
        if (upper == QLatin1String("TIME"))
            return std::make_unique<BuiltinNode>(Builtin::Time);
        if (upper == QLatin1String("LINE"))
            return std::make_unique<BuiltinNode>(Builtin::Line);
        if (upper == QLatin1String("TRUE"))
            return std::make_unique<LiteralNode>(Value::ofBool(true));
        if (upper == QLatin1String("FALSE"))
            return std::make_unique<LiteralNode>(Value::ofBool(false));
        if (upper == QLatin1String("NULL"))
            return std::make_unique<LiteralNode>(Value());
        auto f = std::make_unique<FieldNode>();
        f->name = name;
        addField(f.get());
        return f;
    }

    void addField(FieldNode* f)
    {
        if (m_aggregate)
            m_aggregate->argumentFields.push_back(f);
        else
            m_expr->m_fields.push_back(f);
    }

    static bool scopeOf(const QString& word, Scope& scope)
    {
        const QString u = word.toUpper();
        if (u == QLatin1String("GROUP"))
            scope = Scope::Group;
        else if (u == QLatin1String("PAGE"))
            scope = Scope::Page;
        else if (u == QLatin1String("RUNNING"))
            scope = Scope::Running;
        else if (u == QLatin1String("REPORT"))
            scope = Scope::Report;
        else
            return false;
        return true;
    }

    // After an aggregate's value: [, scope [, data set]] ).
    void parseAggregateTail(AggregateNode& a, bool scopeFirst)
    {
        if (!scopeFirst) {
            if (isSymbol(")")) {
                advance();
                return;
            }
            expect(",");
        }
        if (m_tok.type != Token::Type::Ident || !scopeOf(m_tok.text, a.scope))
            fail(QStringLiteral("GROUP, PAGE, RUNNING ya da REPORT bekleniyordu"));
        advance();
        if (isSymbol(",")) {
            advance();
            if (m_tok.type != Token::Type::Ident)
                fail(QStringLiteral("veri kümesi adı bekleniyordu"));
            a.dataSet = m_tok.text;
            advance();
        }
        expect(")");
    }

    std::unique_ptr<Node> parseCall(const QString& fn)
    {
        advance(); // (
        static const std::pair<const char*, AggregateFunction> aggregates[] = {
            {"SUM", AggregateFunction::Sum}, {"COUNT", AggregateFunction::Count}, {"MIN", AggregateFunction::Min},
            {"MAX", AggregateFunction::Max}, {"AVG", AggregateFunction::Avg}};
        for (const auto& [name, kind] : aggregates) {
            if (fn != QLatin1String(name))
                continue;
            if (m_aggregate)
                fail(QStringLiteral("bir toplamın içinde başka bir toplam kullanılamaz"));
            auto a = std::make_unique<AggregateNode>();
            a->function = kind;
            if (kind == AggregateFunction::Count) {
                if (isSymbol(")"))
                    advance();
                else
                    parseAggregateTail(*a, true);
            } else {
                m_aggregate = a.get();
                a->argument = parseOr();
                m_aggregate = nullptr;
                parseAggregateTail(*a, false);
            }
            m_expr->m_aggregates.push_back(a.get());
            return a;
        }
        struct Known { const char* name; Function f; int minArgs; int maxArgs; };
        static const Known functions[] = {{"IF", Function::If, 3, 3},         {"ABS", Function::Abs, 1, 1},
                                          {"ROUND", Function::Round, 1, 2},   {"FORMAT", Function::Format, 2, 2},
                                          {"UPPER", Function::Upper, 1, 1},   {"LOWER", Function::Lower, 1, 1},
                                          {"TRIM", Function::Trim, 1, 1}};
        for (const Known& k : functions) {
            if (fn != QLatin1String(k.name))
                continue;
            std::vector<std::unique_ptr<Node>> args;
            if (!isSymbol(")")) {
                args.push_back(parseOr());
                while (isSymbol(",")) {
                    advance();
                    args.push_back(parseOr());
                }
            }
            expect(")");
            if (int(args.size()) < k.minArgs || int(args.size()) > k.maxArgs)
                fail(QStringLiteral("%1 için değer sayısı yanlış").arg(fn));
            return std::make_unique<FunctionNode>(k.f, std::move(args));
        }
        fail(QStringLiteral("bilinmeyen işlev %1").arg(fn));
    }

    QString m_text;
    int m_pos = 0;
    int m_nesting = 0;
    int m_tokens = 0;
    Token m_tok;
    Expression* m_expr = nullptr;
    AggregateNode* m_aggregate = nullptr;
};

Expression::Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

Expression Expression::parse(const QString& text)
{
    return ExpressionParser(text).parse();
}

std::vector<TextPart> parseTextTemplate(const QString& text)
{
    std::vector<TextPart> parts;
    QString literal;
    const int n = int(text.size());
    auto flush = [&] {
        if (!literal.isEmpty()) {
            TextPart p;
            p.literal = literal;
            parts.push_back(std::move(p));
            literal.clear();
        }
    };
    for (int i = 0; i < n;) {
        const QChar c = text[i];
        if (c == QLatin1Char('[') && i + 1 < n && text[i + 1] == QLatin1Char('[')) {
            literal += c;
            i += 2;
        } else if (c == QLatin1Char(']') && i + 1 < n && text[i + 1] == QLatin1Char(']')) {
            literal += c;
            i += 2;
        } else if (c == QLatin1Char('[')) {
            // The expression ends at the first "]" outside quotes.
            int j = i + 1;
            QChar quote;
            for (; j < n; ++j) {
                const QChar d = text[j];
                if (!quote.isNull()) {
                    if (d == quote)
                        quote = QChar();
                } else if (d == QLatin1Char('"') || d == QLatin1Char('\'')) {
                    quote = d;
                } else if (d == QLatin1Char(']')) {
                    break;
                }
            }
            if (j >= n)
                throw ReportError(QStringLiteral("İfade hatası: kapanmayan \"[\": %1").arg(text));
            flush();
            TextPart p;
            p.expression = std::make_unique<Expression>(Expression::parse(text.mid(i + 1, j - i - 1)));
            parts.push_back(std::move(p));
            i = j + 1;
        } else {
            literal += c;
            ++i;
        }
    }
    flush();
    return parts;
}

} // namespace prg::reporting
