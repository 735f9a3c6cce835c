/*
 * Turns a textual filter condition into a tree and tests QSOs against it. The lexer cuts the text
 * into tokens, and the recursive parser builds nodes with one token of look-ahead and checks the
 * types of each comparison, so evaluation has no error path. The finished tree is only read, which
 * lets filter evaluate it from several threads at once. It can be printed back as text in the same
 * grammar, and helpers build such text from a property, an operator and a value.
 */
#include "qsoedit/Predicate.h"


#include "qsoedit/ParallelScan.h"

#include <cmath>
#include <vector>

namespace tvk::qsoedit {

namespace {

constexpr int kMaxTextLength = 64 * 1024;
// Parentheses and NOT share this count. It bounds the recursion of the parser and with it that of
// eval and format, which walk the same tree. The 65th nested parenthesis is refused.
constexpr int kMaxDepth = 64;

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, BeginsWith, EndsWith, Contains, Like };
enum class ConstKind { Text, Number, Bool, Nil, Date };

// One flat record for all kinds; kind says which member is valid. A Bool also fills number with 1
// or 0, so that it is compared like a number.
struct Constant {
    ConstKind kind = ConstKind::Nil;
    QString text;
    double number = 0.0;
    bool boolean = false;
    QDateTime date;
    double dateSeconds = 0.0;  // as written, for printing
};

// Decomposes first, so an accented letter becomes its base letter plus a combining mark, then
// drops the marks: "é" becomes "e". A letter without such a decomposition, like "ø", stays as it
// is.
QString foldDiacritics(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out;
}

QChar folded(QChar c, bool ignoreCase) { return ignoreCase ? c.toCaseFolded() : c; }

// LIKE: "*" any run of characters, "?" one character, everything else itself.
// Greedy with one backtrack point, so any pattern runs in O(text x pattern) at worst.
bool wildcardMatch(const QString &text, const QString &pattern, bool ignoreCase)
{
    // starP is the last star seen and starT the text position where its run currently ends. Text
    // "10m" with pattern "*m": '1' and '0' fail against 'm', each time the star takes one more
    // character, then 'm' matches and both ends are reached.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?') || folded(pattern[p], ignoreCase) == folded(text[t], ignoreCase))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // Only the latest star is retried; an earlier one need not grow, because the latest
            // can absorb whatever it would have taken.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up. Stars left over may stand for nothing, so "CW*" fits "CW".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// The counterpart of the string branch in the lexer: what is escaped here must be undone there, or
// a printed condition no longer parses to the same text.
QString quoted(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out.append(QLatin1Char('\\'));
        if (c == QLatin1Char('\n'))
            out.append(QStringLiteral("\\n"));
        else if (c == QLatin1Char('\t'))
            out.append(QStringLiteral("\\t"));
        else if (c == QLatin1Char('\r'))
            out.append(QStringLiteral("\\r"));
        else
            out.append(c);
    }
    return out + QLatin1Char('"');
}

QString numberText(double v)
{
    // Whole numbers print without decimal point or exponent: 14000.0 gives 14000. Below 1e15 the
    // cast to qint64 is exact; other values use the shortest form that reads back as the same
    // double.
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// And and Or nodes have two or more children, Not has exactly one; property, op, options and
// constant matter for Compare only. The node does not own property, which is non-null in each
// Compare node the parser builds, so eval uses it unchecked.
struct Predicate::Node {
    enum class Type { And, Or, Not, True, False, Compare } type = Type::True;
    std::vector<std::shared_ptr<const Node>> children;
    const QsoProperty *property = nullptr;
    Op op = Op::Eq;
    bool ignoreCase = false;
    bool ignoreDiacritics = false;
    Constant constant;
    QString foldedText;  // the constant as compared (diacritics folded when asked)

    bool eval(const QsoClass &q) const;
    bool compareText(const QString &value) const;
    bool compareFolded(const QString &value) const;
    // Integer, real, yes/no and date values come here once both sides have one type. checkTypes
    // refuses the text operators for them, so a parsed tree does not reach the default.
    template <class T> bool compareOrdered(T a, T b) const
    {
        switch (op) {
        case Op::Eq: return a == b;
        case Op::Ne: return a != b;
        case Op::Lt: return a < b;
        case Op::Le: return a <= b;
        case Op::Gt: return a > b;
        case Op::Ge: return a >= b;
        default: return false;
        }
    }
    QString format(bool nested) const;
};

bool Predicate::Node::compareText(const QString &raw) const
{
    // Only the value has to be folded for each QSO; the constant was folded once in checkTypes.
    if (ignoreDiacritics)
        return compareFolded(foldDiacritics(raw));
    return compareFolded(raw);
}

bool Predicate::Node::compareFolded(const QString &value) const
{
    // Order is by character code, not by number or locale, so the text "10m" is less than "2m".
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (op) {
    case Op::Eq: return value.compare(foldedText, cs) == 0;
    case Op::Ne: return value.compare(foldedText, cs) != 0;
    case Op::Lt: return value.compare(foldedText, cs) < 0;
    case Op::Le: return value.compare(foldedText, cs) <= 0;
    case Op::Gt: return value.compare(foldedText, cs) > 0;
    case Op::Ge: return value.compare(foldedText, cs) >= 0;
    case Op::BeginsWith: return value.startsWith(foldedText, cs);
    case Op::EndsWith: return value.endsWith(foldedText, cs);
    case Op::Contains: return value.contains(foldedText, cs);
    case Op::Like: return wildcardMatch(value, foldedText, ignoreCase);
    }
    return false;
}

bool Predicate::Node::eval(const QsoClass &q) const
{
    switch (type) {
    case Type::True: return true;
    case Type::False: return false;
    case Type::Not: return !children.front()->eval(q);
    // And as well as Or stop at the first child that decides the result, so the order of the
    // conditions affects the speed but not the outcome.
    case Type::And:
        for (const auto &c : children)
            if (!c->eval(q))
                return false;
        return true;
    case Type::Or:
        for (const auto &c : children)
            if (c->eval(q))
                return true;
        return false;
    case Type::Compare: break;
    }
    const QsoProperty &p = *property;
    // Null texts and invalid dates count as nil; an empty but non-null text does not. Numbers and
    // yes/no values are never nil, so for them == nil is false and != nil is true. checkTypes lets
    // no other operator get here.
    if (constant.kind == ConstKind::Nil) {
        bool isNil = false;
        switch (p.kind) {
        case PropertyKind::Text: isNil = p.text(q).isNull(); break;
        case PropertyKind::Date: isNil = !p.date(q).isValid(); break;
        default: isNil = false;
        }
        return op == Op::Eq ? isNil : !isNil;
    }
    switch (p.kind) {
    case PropertyKind::Text: return compareText(p.text(q));
    // Both sides are compared as double, so an integer property can be tested against a fraction:
    // 14 < 14.5 holds.
    case PropertyKind::Integer: return compareOrdered(double(p.integer(q)), constant.number);
    case PropertyKind::Real: return compareOrdered(p.real(q), constant.number);
    case PropertyKind::Bool: return compareOrdered(p.boolean(q) ? 1.0 : 0.0, constant.number);
    case PropertyKind::Date: {
        const QDateTime &d = p.date(q);
        // A QSO without a date differs from any given date but is neither before nor after it.
        // Without this test its meaningless millisecond value would take part in the comparison.
        if (!d.isValid())
            return op == Op::Ne;
        return compareOrdered(d.toMSecsSinceEpoch(), constant.date.toMSecsSinceEpoch());
    }
    }
    return false;
}

// Parentheses appear only around a nested And or Or, so the root prints without them: band ==
// "10m" AND (mode == "CW" OR mode == "FM"). They keep the grouping when the text is parsed again.
QString Predicate::Node::format(bool nested) const
{
    switch (type) {
    case Type::True: return QStringLiteral("TRUEPREDICATE");
    case Type::False: return QStringLiteral("FALSEPREDICATE");
    case Type::Not: {
        const QString inner = children.front()->format(true);
        return QStringLiteral("NOT ") + inner;
    }
    case Type::And:
    case Type::Or: {
        QStringList parts;
        for (const auto &c : children)
            parts.append(c->format(true));
        const QString joined = parts.join(type == Type::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        return nested ? QStringLiteral("(") + joined + QLatin1Char(')') : joined;
    }
    case Type::Compare: break;
    }
    // Indexed by the value of op, so the names must stand in the order of Op.
    static const char *const opNames[] = {"==", "!=", "<", "<=", ">", ">=", "BEGINSWITH", "ENDSWITH", "CONTAINS", "LIKE"};
    QString s = property->name + QLatin1Char(' ') + QLatin1String(opNames[int(op)]);
    if (ignoreCase || ignoreDiacritics)
        s += QLatin1Char('[') + QString(ignoreCase ? QStringLiteral("c") : QString())
             + QString(ignoreDiacritics ? QStringLiteral("d") : QString()) + QLatin1Char(']');
    s += QLatin1Char(' ');
    switch (constant.kind) {
    case ConstKind::Text: s += quoted(constant.text); break;
    case ConstKind::Number: s += numberText(constant.number); break;
    case ConstKind::Bool: s += constant.boolean ? QStringLiteral("YES") : QStringLiteral("NO"); break;
    case ConstKind::Nil: s += QStringLiteral("nil"); break;
    case ConstKind::Date:
        s += QStringLiteral("CAST(") + QString::number(constant.dateSeconds, 'f', 6) + QStringLiteral(", \"NSDate\")");
        break;
    }
    return s;
}

// ---------------------------------------------------------------- parser

namespace {

enum class Tok { End, Ident, String, Number, Symbol };

struct Token {
    Tok kind = Tok::End;
    QString text;  // identifier, symbol, or the string's value
    double number = 0.0;
    // Zero-based index of the first character; error messages add 1.
    int pos = 0;
};

// Keeps a reference to the text, not a copy, so the text must stay alive while tokens are read.
// Predicate::parse holds it for that time.
class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // Returns false only on an error and then fills error. The end of the text is a normal token
    // of kind End, and asking again yields it again.
    bool next(Token &t, QString &error)
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        t = Token();
        t.pos = m_i;
        if (m_i >= m_s.size())
            return true;
        const QChar c = m_s[m_i];
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_')))
                ++m_i;
            t.kind = Tok::Ident;
            t.text = m_s.mid(start, m_i - start);
            return true;
        }
        // The grammar has no arithmetic, so a sign directly before a digit or point belongs to the
        // number: "x>-5" reads as x, > and -5.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.'))
                            && m_i + 1 < m_s.size() && (m_s[m_i + 1].isDigit() || m_s[m_i + 1] == QLatin1Char('.')))) {
            const int start = m_i;
            ++m_i;
            while (m_i < m_s.size()
                   && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.') || m_s[m_i] == QLatin1Char('e')
                       || m_s[m_i] == QLatin1Char('E')
                       || ((m_s[m_i] == QLatin1Char('-') || m_s[m_i] == QLatin1Char('+'))
                           && (m_s[m_i - 1] == QLatin1Char('e') || m_s[m_i - 1] == QLatin1Char('E')))))
                ++m_i;
            bool ok = false;
            t.number = m_s.mid(start, m_i - start).toDouble(&ok);
            if (!ok || !std::isfinite(t.number)) {
                error = QStringLiteral("Bad number at position %1").arg(start + 1);
                return false;
            }
            t.kind = Tok::Number;
            return true;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            ++m_i;
            QString value;
            while (m_i < m_s.size() && m_s[m_i] != quote) {
                QChar ch = m_s[m_i];
                // A backslash before n, t or r gives the control character; before any other
                // character it yields that character, which covers quotes and the backslash
                // itself. A backslash at the very end leaves the text unterminated.
                if (ch == QLatin1Char('\\')) {
                    if (++m_i >= m_s.size())
                        break;
                    ch = m_s[m_i];
                    if (ch == QLatin1Char('n'))
                        ch = QLatin1Char('\n');
                    else if (ch == QLatin1Char('t'))
                        ch = QLatin1Char('\t');
                    else if (ch == QLatin1Char('r'))
                        ch = QLatin1Char('\r');
                }
                value.append(ch);
                ++m_i;
            }
            if (m_i >= m_s.size()) {
                error = QStringLiteral("Unterminated text starting at position %1").arg(t.pos + 1);
                return false;
            }
            ++m_i;
            t.kind = Tok::String;
            t.text = value;
            return true;
        }
        // Longer symbols stand before their own beginnings: with "<" tried first, "<=" would split
        // into two tokens.
        static const char *const symbols[] = {"==", "!=", "<>", "<=", "=<", ">=", "=>", "&&", "||",
                                              "=",  "<",  ">",  "!",  "(",  ")",  "[",  "]",  ","};
        for (const char *sym : symbols) {
            const QLatin1String s(sym);
            if (QStringView(m_s).mid(m_i).startsWith(s)) {
                m_i += int(s.size());
                t.kind = Tok::Symbol;
                t.text = s;
                return true;
            }
        }
        error = QStringLiteral("Unexpected character '%1' at position %2").arg(c).arg(m_i + 1);
        return false;
    }

private:
    const QString &m_s;
    int m_i = 0;
};

using NodePtr = std::shared_ptr<Predicate::Node>;

// Recursive descent with one method per binding level: Or, And, Not, primary. Each starts with
// m_tok on its first token and, on success, leaves it on the first token it did not use. A null
// result means failure and is passed up unchanged to run, which reports the message.
class Parser {
public:
    explicit Parser(const QString &text) : m_lexer(text) {}

    NodePtr run(QString &error)
    {
        if (!advance())
            return fail(error);
        NodePtr n = parseOr(0);
        if (!n)
            return fail(error);
        // A complete condition followed by more text is an error, not an ignored rest: "mode ==
        // 'FM' band" stops at band.
        if (m_tok.kind != Tok::End) {
            m_error = QStringLiteral("Unexpected '%1' at position %2").arg(m_tok.text).arg(m_tok.pos + 1);
            return fail(error);
        }
        return n;
    }

private:
    NodePtr fail(QString &error)
    {
        error = m_error.isEmpty() ? QStringLiteral("The condition is not complete") : m_error;
        return nullptr;
    }
    bool advance() { return m_lexer.next(m_tok, m_error); }
    bool isKeyword(const char *kw) const
    {
        return m_tok.kind == Tok::Ident && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *s) const { return m_tok.kind == Tok::Symbol && m_tok.text == QLatin1String(s); }
    NodePtr error(const QString &message)
    {
        // The first message wins, because it is nearest to the cause; one set by the lexer through
        // advance stays as well.
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }
    QString where() const
    {
        return m_tok.kind == Tok::End ? QStringLiteral("at the end") : QStringLiteral("at position %1").arg(m_tok.pos + 1);
    }

    NodePtr parseOr(int depth)
    {
        if (depth > kMaxDepth)
            return error(QStringLiteral("The condition is nested too deeply"));
        // Each operand of OR is a whole parseAnd, so AND binds tighter: a OR b AND c becomes a OR
        // (b AND c).
        NodePtr first = parseAnd(depth);
        if (!first)
            return nullptr;
        // A lone operand is passed up as it is, so no Or node has fewer than two children.
        if (!(isKeyword("OR") || isSymbol("||")))
            return first;
        auto n = std::make_shared<Predicate::Node>();
        n->type = Predicate::Node::Type::Or;
        n->children.push_back(first);
        // A chain goes into one node: a OR b OR c has three children, and long chains do not use
        // up the depth limit.
        while (isKeyword("OR") || isSymbol("||")) {
            if (!advance())
                return nullptr;
            NodePtr next = parseAnd(depth);
            if (!next)
                return nullptr;
            n->children.push_back(next);
        }
        return n;
    }

    NodePtr parseAnd(int depth)
    {
        NodePtr first = parseNot(depth);
        if (!first)
            return nullptr;
        if (!(isKeyword("AND") || isSymbol("&&")))
            return first;
        auto n = std::make_shared<Predicate::Node>();
        n->type = Predicate::Node::Type::And;
        n->children.push_back(first);
        while (isKeyword("AND") || isSymbol("&&")) {
            if (!advance())
                return nullptr;
            NodePtr next = parseNot(depth);
            if (!next)
                return nullptr;
            n->children.push_back(next);
        }
        return n;
    }

    NodePtr parseNot(int depth)
    {
        if (depth > kMaxDepth)
            return error(QStringLiteral("The condition is nested too deeply"));
        if (isKeyword("NOT") || isSymbol("!")) {
            if (!advance())
                return nullptr;
            // Recurses into itself and not into parseAnd, so NOT a AND b means (NOT a) AND b.
            NodePtr inner = parseNot(depth + 1);
            if (!inner)
                return nullptr;
            auto n = std::make_shared<Predicate::Node>();
            n->type = Predicate::Node::Type::Not;
            n->children.push_back(inner);
            return n;
        }
        return parsePrimary(depth);
    }

    NodePtr parsePrimary(int depth)
    {
        if (isSymbol("(")) {
            if (!advance())
                return nullptr;
            // The group gets no node of its own; the shape of the tree holds it, and format puts
            // parentheses back where they matter.
            NodePtr inner = parseOr(depth + 1);
            if (!inner)
                return nullptr;
            if (!isSymbol(")"))
                return error(QStringLiteral("Missing ')' %1").arg(where()));
            if (!advance())
                return nullptr;
            return inner;
        }
        if (isKeyword("TRUEPREDICATE") || isKeyword("FALSEPREDICATE")) {
            auto n = std::make_shared<Predicate::Node>();
            n->type = isKeyword("TRUEPREDICATE") ? Predicate::Node::Type::True : Predicate::Node::Type::False;
            if (!advance())
                return nullptr;
            return n;
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        if (m_tok.kind != Tok::Ident)
            return error(QStringLiteral("A property name is expected %1").arg(where()));
        static const char *const reserved[] = {"AND", "OR", "NOT", "ANY", "ALL", "SOME", "NONE", "IN", "CAST",
                                               "TRUE", "FALSE", "YES", "NO", "NIL", "NULL", "SELF", "SUBQUERY",
                                               "FUNCTION", "BETWEEN", "LIKE", "MATCHES", "CONTAINS", "BEGINSWITH",
                                               "ENDSWITH"};
        // Checked before the property lookup, so that such a word is reported as unsupported
        // instead of as an unknown property.
        for (const char *r : reserved)
            if (isKeyword(r))
                return error(QStringLiteral("'%1' is not supported here (position %2)").arg(m_tok.text).arg(m_tok.pos + 1));
        auto n = std::make_shared<Predicate::Node>();
        n->type = Predicate::Node::Type::Compare;
        n->property = QsoProperties::find(m_tok.text);
        if (!n->property)
            return error(QStringLiteral("Unknown property '%1'").arg(m_tok.text));
        if (!advance())
            return nullptr;
        if (!parseOperator(*n))
            return nullptr;
        if (!parseConstant(n->constant))
            return nullptr;
        if (!checkTypes(*n))
            return nullptr;
        return n;
    }

    // Keywords match in any case, and several spellings map to one Op. That is why format prints
    // "==" for an input of "=" and ">=" for "=>".
    bool parseOperator(Predicate::Node &n)
    {
        struct Entry {
            const char *text;
            Op op;
            bool keyword;
        };
        static const Entry ops[] = {
            {"==", Op::Eq, false}, {"=", Op::Eq, false},  {"!=", Op::Ne, false}, {"<>", Op::Ne, false},
            {"<", Op::Lt, false},  {"<=", Op::Le, false}, {"=<", Op::Le, false}, {">", Op::Gt, false},
            {">=", Op::Ge, false}, {"=>", Op::Ge, false}, {"BEGINSWITH", Op::BeginsWith, true},
            {"ENDSWITH", Op::EndsWith, true},             {"CONTAINS", Op::Contains, true},
            {"LIKE", Op::Like, true}};
        for (const Entry &e : ops) {
            if (e.keyword ? isKeyword(e.text) : isSymbol(e.text)) {
                n.op = e.op;
                if (!advance())
                    return false;
                if (isSymbol("["))
                    return parseFlags(n);
                return true;
            }
        }
        error(QStringLiteral("A comparison operator is expected after '%1' %2").arg(n.property->name, where()));
        return false;
    }

    bool parseFlags(Predicate::Node &n)
    {
        if (!advance())
            return false;
        if (m_tok.kind != Tok::Ident) {
            error(QStringLiteral("Options c or d are expected %1").arg(where()));
            return false;
        }
        // The letters arrive as one identifier, so [cd], [dc] and [C] are all accepted.
        for (const QChar c : m_tok.text) {
            if (c == QLatin1Char('c') || c == QLatin1Char('C'))
                n.ignoreCase = true;
            else if (c == QLatin1Char('d') || c == QLatin1Char('D'))
                n.ignoreDiacritics = true;
            else {
                error(QStringLiteral("Unknown option '%1'").arg(c));
                return false;
            }
        }
        if (!advance())
            return false;
        if (!isSymbol("]")) {
            error(QStringLiteral("Missing ']' %1").arg(where()));
            return false;
        }
        return advance();
    }

    bool parseConstant(Constant &c)
    {
        if (m_tok.kind == Tok::String) {
            c.kind = ConstKind::Text;
            c.text = m_tok.text;
            return advance();
        }
        if (m_tok.kind == Tok::Number) {
            c.kind = ConstKind::Number;
            c.number = m_tok.number;
            return advance();
        }
        if (isKeyword("TRUE") || isKeyword("YES") || isKeyword("FALSE") || isKeyword("NO")) {
            c.kind = ConstKind::Bool;
            c.boolean = isKeyword("TRUE") || isKeyword("YES");
            c.number = c.boolean ? 1.0 : 0.0;
            return advance();
        }
        if (isKeyword("NIL") || isKeyword("NULL")) {
            c.kind = ConstKind::Nil;
            return advance();
        }
        if (isKeyword("CAST")) {
            if (!advance())
                return false;
            if (!isSymbol("(")) {
                error(QStringLiteral("Missing '(' after CAST"));
                return false;
            }
            if (!advance())
                return false;
            if (m_tok.kind != Tok::Number) {
                error(QStringLiteral("CAST needs a number of seconds %1").arg(where()));
                return false;
            }
            const double seconds = m_tok.number;
            if (!advance())
                return false;
            if (!isSymbol(",")) {
                error(QStringLiteral("Missing ',' in CAST %1").arg(where()));
                return false;
            }
            if (!advance())
                return false;
            if (m_tok.kind != Tok::String || m_tok.text != QLatin1String("NSDate")) {
                error(QStringLiteral("Only CAST(..., \"NSDate\") is supported"));
                return false;
            }
            if (!advance())
                return false;
            if (!isSymbol(")")) {
                error(QStringLiteral("Missing ')' after CAST %1").arg(where()));
                return false;
            }
            // Years 1 to 9999, far more than any log holds.
            if (std::fabs(seconds) > 2.5e11) {
                error(QStringLiteral("The date in CAST is out of range"));
                return false;
            }
            c.kind = ConstKind::Date;
            c.dateSeconds = seconds;
            // The seconds count from the NSDate reference date, and the offset moves them to the
            // Unix epoch. The range test above keeps the product within qint64; rounding rather
            // than cutting off absorbs small errors of the double arithmetic.
            c.date = QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + double(kReferenceDateOffset)) * 1000.0)),
                                                    Qt::UTC);
            return advance();
        }
        error(QStringLiteral("A value is expected %1").arg(where()));
        return false;
    }

    bool checkTypes(Predicate::Node &n)
    {
        const PropertyKind kind = n.property->kind;
        const ConstKind ck = n.constant.kind;
        const bool stringOp = n.op == Op::BeginsWith || n.op == Op::EndsWith || n.op == Op::Contains || n.op == Op::Like;
        const QString &name = n.property->name;
        // nil is settled first and fits every kind of property, so the tests below never see it.
        if (ck == ConstKind::Nil) {
            if (n.op != Op::Eq && n.op != Op::Ne) {
                error(QStringLiteral("nil can only be compared with == or !="));
                return false;
            }
            return true;
        }
        if ((n.ignoreCase || n.ignoreDiacritics) && kind != PropertyKind::Text) {
            error(QStringLiteral("Options [c] and [d] apply to text properties only ('%1')").arg(name));
            return false;
        }
        if (stringOp && kind != PropertyKind::Text) {
            error(QStringLiteral("'%1' is not a text property").arg(name));
            return false;
        }
        switch (kind) {
        case PropertyKind::Text:
            if (ck != ConstKind::Text) {
                error(QStringLiteral("'%1' is compared with a text in quotes").arg(name));
                return false;
            }
            // Filled also when nothing is folded, because compareFolded reads only foldedText and
            // never the constant's own text.
            n.foldedText = n.ignoreDiacritics ? foldDiacritics(n.constant.text) : n.constant.text;
            return true;
        case PropertyKind::Integer:
        case PropertyKind::Real:
            if (ck != ConstKind::Number) {
                error(QStringLiteral("'%1' is compared with a number").arg(name));
                return false;
            }
            return true;
        case PropertyKind::Bool:
            if (ck != ConstKind::Bool && ck != ConstKind::Number) {
                error(QStringLiteral("'%1' is compared with YES or NO").arg(name));
                return false;
            }
            return true;
        case PropertyKind::Date:
            if (ck != ConstKind::Date) {
                error(QStringLiteral("'%1' is compared with a date: CAST(seconds, \"NSDate\")").arg(name));
                return false;
            }
            return true;
        }
        return false;
    }

    Lexer m_lexer;
    Token m_tok;
    QString m_error;
};

} // namespace

std::optional<Predicate> Predicate::parse(const QString &text, QString *error)
{
    QString message;
    // Size and blank tests come before the parser. error may be null; then only the empty result
    // tells of the failure.
    if (text.size() > kMaxTextLength) {
        if (error)
            *error = QStringLiteral("The condition is too long");
        return std::nullopt;
    }
    if (text.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("The condition is empty");
        return std::nullopt;
    }
    Parser parser(text);
    NodePtr root = parser.run(message);
    if (!root) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    Predicate p;
    p.m_root = std::move(root);
    return p;
}

// Offers less than the parser takes: the text operators come with [c] already added, and yes/no
// properties get only equality, although "<" would parse for them.
QStringList Predicate::operatorsFor(PropertyKind kind)
{
    QStringList ops = {QStringLiteral("=="), QStringLiteral("!=")};
    if (kind != PropertyKind::Bool)
        ops << QStringLiteral("<") << QStringLiteral("<=") << QStringLiteral(">") << QStringLiteral(">=");
    if (kind == PropertyKind::Text)
        ops << QStringLiteral("BEGINSWITH[c]") << QStringLiteral("ENDSWITH[c]") << QStringLiteral("CONTAINS[c]")
            << QStringLiteral("LIKE[c]");
    return ops;
}

// Builds one comparison in the form parse reads, with op inserted as given: band, == and 10m give
// band == "10m". Input that cannot be read becomes a default instead of an error: 0 for numbers, 0
// seconds for an invalid date, YES for an unknown yes/no text.
QString Predicate::comparisonText(const QsoProperty &p, const QString &op, const QString &value, const QDateTime &date)
{
    QString constant;
    switch (p.kind) {
    case PropertyKind::Text: constant = quoted(value); break;
    case PropertyKind::Date: {
        // The reverse of the shift in parseConstant: milliseconds since the Unix epoch become
        // seconds since the reference date.
        const double seconds = date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceDateOffset) : 0.0;
        constant = QStringLiteral("CAST(%1, \"NSDate\")").arg(QString::number(seconds, 'f', 6));
        break;
    }
    case PropertyKind::Bool: {
        const QString v = value.trimmed().toUpper();
        constant = (v == QLatin1String("NO") || v == QLatin1String("FALSE") || v == QLatin1String("0"))
                       ? QStringLiteral("NO")
                       : QStringLiteral("YES");
        break;
    }
    case PropertyKind::Integer:
    case PropertyKind::Real: {
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        constant = numberText(ok && std::isfinite(v) ? v : 0.0);
        break;
    }
    }
    return p.name + QLatin1Char(' ') + op + QLatin1Char(' ') + constant;
}

// Parentheses keep the old condition one unit: a OR b joined by AND with c gives (a OR b) AND c;
// without them AND would bind to b alone.
QString Predicate::joined(const QString &condition, const QString &join, const QString &comparison)
{
    const QString current = condition.trimmed();
    if (current.isEmpty())
        return comparison;
    return QStringLiteral("(") + current + QStringLiteral(") ") + join + QLatin1Char(' ') + comparison;
}

QString Predicate::defaultText() { return QStringLiteral("mode == 'FM' AND band == '10m' "); }

// Without a tree nothing matches, and format gives an empty text.
bool Predicate::evaluate(const QsoClass &q) const { return m_root && m_root->eval(q); }

QsoList Predicate::filter(const QsoList &qsos) const
{
    // The lambda may run on several threads at once, which works because eval changes nothing in
    // the tree. The hits keep the order of the input list.
    return qsosAt(qsos, matchingPositions(qsos, [this](const QsoClass &q) { return evaluate(q); }));
}

QString Predicate::format() const { return m_root ? m_root->format(false) : QString(); }

} // namespace tvk::qsoedit
