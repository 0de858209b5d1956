#include "FilterExpression.h"

#include "Error.h"

#include <QDate>
#include <QRegularExpression>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::db {

struct FilterExpression::Node
{
    enum Kind
    {
        And,
        Or,
        Not,
        Compare,
        IsNull,
        Like,
        Field,
        Literal,
    };
    Kind kind = Literal;
    QString op; // comparison operator
    bool negated = false;
    QString name; // field name
    QVariant literal;
    std::shared_ptr<const Node> left, right;
};

namespace {

using NodePtr = std::shared_ptr<const FilterExpression::Node>;
using Node = FilterExpression::Node;

struct Token
{
    enum Kind
    {
        Word,
        Text,
        Number,
        Op,
        LParen,
        RParen,
        End,
    } kind;
    QString text;
};

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            QString text;
            ++i;
            for (;;) {
                if (i >= n)
                    throw Error(u"Filtro inválido: texto sem fim em \"%1\"."_s.arg(s));
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            out.push_back({Token::Text, text});
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i);
            if (end < 0)
                throw Error(u"Filtro inválido: \"%1\"."_s.arg(s));
            out.push_back({Token::Word, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit()) ||
                   (c == u'-' && i + 1 < n && s[i + 1].isDigit() &&
                    (out.empty() || out.back().kind == Token::Op || out.back().kind == Token::LParen))) {
            qsizetype j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.'))
                ++j;
            out.push_back({Token::Word, s.mid(i, j - i)});
            i = j;
        } else if (c == u'(') {
            out.push_back({Token::LParen, u"("_s});
            ++i;
        } else if (c == u')') {
            out.push_back({Token::RParen, u")"_s});
            ++i;
        } else {
            static const QStringList ops = {u"<>"_s, u"!="_s, u"<="_s, u">="_s, u"="_s, u"<"_s, u">"_s};
            bool found = false;
            for (const QString& op : ops) {
                if (s.mid(i, op.size()) == op) {
                    out.push_back({Token::Op, op == u"!=" ? u"<>"_s : op});
                    i += op.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                throw Error(u"Filtro inválido: caractere '%1' em \"%2\"."_s.arg(c).arg(s));
        }
    }
    out.push_back({Token::End, QString()});
    return out;
}

class Parser
{
public:
    Parser(const QString& text)
        : m_text(text)
        , m_tokens(tokenize(text))
    {}

    NodePtr parse()
    {
        NodePtr root = parseOr();
        if (peek().kind != Token::End)
            fail();
        return root;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    bool isWord(QStringView word) const
    {
        return peek().kind == Token::Word && peek().text.compare(word, Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void fail() const { throw Error(u"Filtro inválido: \"%1\"."_s.arg(m_text)); }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (isWord(u"or")) {
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::Or;
            n->left = left;
            n->right = parseAnd();
            left = n;
        }
        return left;
    }
    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (isWord(u"and")) {
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::And;
            n->left = left;
            n->right = parseNot();
            left = n;
        }
        return left;
    }
    NodePtr parseNot()
    {
        if (isWord(u"not")) {
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::Not;
            n->left = parseNot();
            return n;
        }
        return parsePredicate();
    }
    NodePtr parseOperand()
    {
        const Token t = peek();
        auto n = std::make_shared<Node>();
        switch (t.kind) {
        case Token::Text:
            n->kind = Node::Literal;
            n->literal = t.text;
            break;
        case Token::Number:
            n->kind = Node::Literal;
            n->literal = t.text.toDouble();
            break;
        case Token::Word:
            if (t.text.compare(u"null", Qt::CaseInsensitive) == 0) {
                n->kind = Node::Literal;
            } else {
                n->kind = Node::Field;
                n->name = t.text;
            }
            break;
        default:
            fail();
        }
        ++m_pos;
        return n;
    }
    NodePtr parsePredicate()
    {
        if (peek().kind == Token::LParen) {
            ++m_pos;
            NodePtr inner = parseOr();
            if (peek().kind != Token::RParen)
                fail();
            ++m_pos;
            return inner;
        }
        NodePtr left = parseOperand();
        if (isWord(u"is")) {
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::IsNull;
            if (isWord(u"not")) {
                n->negated = true;
                ++m_pos;
            }
            if (!isWord(u"null"))
                fail();
            ++m_pos;
            n->left = left;
            return n;
        }
        bool negated = false;
        if (isWord(u"not")) {
            negated = true;
            ++m_pos;
        }
        if (isWord(u"like")) {
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::Like;
            n->negated = negated;
            n->left = left;
            n->right = parseOperand();
            return n;
        }
        if (negated || peek().kind != Token::Op)
            fail();
        auto n = std::make_shared<Node>();
        n->kind = Node::Compare;
        n->op = peek().text;
        ++m_pos;
        n->left = left;
        n->right = parseOperand();
        return n;
    }

    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QVariant evaluateOperand(const Node& n, const FilterExpression::ValueOf& valueOf)
{
    if (n.kind == Node::Field)
        return valueOf(n.name);
    return n.literal;
}

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool compare(const QVariant& a, const QVariant& b, const QString& op, bool ci)
{
    if (isNull(a) || isNull(b))
        return false;
    int c = 0;
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else if (isNumeric(a) || isNumeric(b)) {
        bool ok1 = false;
        bool ok2 = false;
        const double x = a.toString().toDouble(&ok1);
        const double y = b.toString().toDouble(&ok2);
        if (ok1 && ok2)
            c = x < y ? -1 : (x > y ? 1 : 0);
        else
            c = a.toString().compare(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    } else if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime) {
        const QDate x = a.toDate();
        const QDate y =
            b.typeId() == QMetaType::QString ? QDate::fromString(b.toString(), Qt::ISODate) : b.toDate();
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        const QString x = a.toString();
        QString y = b.toString();
        const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (op == u"=" && y.endsWith(u'*'))
            return x.startsWith(y.chopped(1), cs);
        c = x.compare(y, cs);
    }
    if (op == u"=")
        return c == 0;
    if (op == u"<>")
        return c != 0;
    if (op == u"<")
        return c < 0;
    if (op == u">")
        return c > 0;
    if (op == u"<=")
        return c <= 0;
    return c >= 0;
}

bool like(const QString& text, const QString& pattern, bool ci)
{
    QString re;
    for (const QChar c : pattern) {
        if (c == u'%')
            re += u".*"_s;
        else if (c == u'_')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                          ci ? QRegularExpression::CaseInsensitiveOption
                             : QRegularExpression::NoPatternOption);
    return rx.match(text).hasMatch();
}

bool evaluate(const Node& n, const FilterExpression::ValueOf& valueOf, bool ci)
{
    switch (n.kind) {
    case Node::And:
        return evaluate(*n.left, valueOf, ci) && evaluate(*n.right, valueOf, ci);
    case Node::Or:
        return evaluate(*n.left, valueOf, ci) || evaluate(*n.right, valueOf, ci);
    case Node::Not:
        return !evaluate(*n.left, valueOf, ci);
    case Node::IsNull: {
        const bool null = isNull(evaluateOperand(*n.left, valueOf));
        return n.negated ? !null : null;
    }
    case Node::Like: {
        const QVariant a = evaluateOperand(*n.left, valueOf);
        const QVariant b = evaluateOperand(*n.right, valueOf);
        if (isNull(a) || isNull(b))
            return false;
        const bool m = like(a.toString(), b.toString(), ci);
        return n.negated ? !m : m;
    }
    case Node::Compare:
        return compare(evaluateOperand(*n.left, valueOf), evaluateOperand(*n.right, valueOf), n.op, ci);
    default: {
        const QVariant v = evaluateOperand(n, valueOf);
        return !isNull(v) && v.toBool();
    }
    }
}

} // namespace

FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression e;
    e.m_root = Parser(text).parse();
    return e;
}

bool FilterExpression::matches(const ValueOf& valueOf, bool caseInsensitive) const
{
    return !m_root || evaluate(*m_root, valueOf, caseInsensitive);
}

} // namespace ardeno::db
