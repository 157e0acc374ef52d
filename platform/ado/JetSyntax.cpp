/*
 * Reads a statement into a tree of tokens and writes such a tree back as text. parse() goes
 * through the characters once and appends each token to the innermost open group; a closing
 * parenthesis wraps that group into one node of the level above. Quoted text is held without its
 * quotes and gets them back in print(), which recurses into groups. Text that parse() cannot read
 * goes to refuse(), which throws. The other functions classify nodes or divide a run of them at
 * its commas.
 */
#include "JetSyntax.h"
#include "JetSql.h"
#include "SysUtils.h"
#include <QSet>

namespace jet {

namespace {

// Letters, digits, '_' and every non-ASCII character (the Chinese column names).
bool isNameChar(QChar c)
{
    // A non-ASCII space such as U+3000 is left out, so it ends a name rather than joining it.
    return c.unicode() >= 0x80 ? !c.isSpace() : (c.isLetterOrNumber() || c == u'_');
}

// ASCII digits only: a full-width digit counts as a name character instead.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The operators' texts are made once and shared by every node that holds one: a long
// IN list holds as many commas as values.
const QString* twoCharOp(QChar c, QChar next)
{
    // parse() asks for these before the single characters; otherwise '<=' would come out as '<'
    // and '='.
    static const QString ops[] = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("!=")};
    for (const QString& op : ops)
        if (op[0] == c && op[1] == next) return &op;
    return nullptr;
}

const QString* oneCharOp(QChar c)
{
    static const QString ops[] = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("+"),
                                  QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"), QStringLiteral(","),
                                  QStringLiteral("."), QStringLiteral(";")};
    for (const QString& op : ops)
        if (op[0] == c) return &op;
    return nullptr;
}

Node makeNode(Node::Kind kind, const QString& text, bool spaced)
{
    Node n;
    n.kind = kind;
    n.text = text;
    n.spaced = spaced;
    return n;
}

QString printNode(const Node& n)
{
    switch (n.kind) {
    case Node::String: return quoteLiteral(n.text);
    // Quotes inside a name are doubled again: a name held as a"b is written "a""b".
    case Node::Name: return u'"' + QString(n.text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    case Node::Group: return u'(' + print(n.children) + u')';
    default: return n.text;
    }
}

}  // namespace

void refuse(const QString& why, const QString& sql)
{
    // The two-argument arg() fills both places in one pass, so a %1 or %2 inside the statement
    // itself is left as it stands.
    throw Exception(QStringLiteral("SQL 语句无法识别（%1）：%2").arg(why, sql));
}

bool Node::isWord(const char* word) const
{
    // The kind is tested too, so a double-quoted "select", which is a Name, does not pass for the
    // keyword.
    return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Node::isOp(const char* o) const { return kind == Op && text == QLatin1String(o); }

Node Node::word(const QString& text, bool spaced) { return makeNode(Word, text, spaced); }
Node Node::op(const QString& text, bool spaced) { return makeNode(Op, text, spaced); }
Node Node::number(const QString& text, bool spaced) { return makeNode(Number, text, spaced); }
Node Node::string(const QString& value, bool spaced) { return makeNode(String, value, spaced); }

Node Node::group(std::vector<Node> children, bool spaced)
{
    Node n = makeNode(Group, QString(), spaced);
    n.children = std::move(children);
    return n;
}

Nodes parse(const QString& sql)
{
    std::vector<Nodes> open(1);  // open[0] is the statement, each further level one '('
    // Whether white space stood before each open '(', kept until its ')' makes the node; one entry
    // fewer than open.
    std::vector<bool> openSpaced;
    bool spaced = false;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](Node node) {
        open.back().push_back(std::move(node));
        spaced = false;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            spaced = true;
            ++i;
        } else if (c == u'\'' || c == u'"') {
            QString value;
            qsizetype j = i + 1;
            for (;; ++j) {
                // Tested before sql[j] is read, so an unclosed quote is refused instead of running
                // past the end.
                if (j >= n) refuse(QStringLiteral("引号未闭合"), sql);
                if (sql[j] == c) {
                    // A doubled quote stands for one: in 'O''Brien' the first inner quote adds one
                    // ' to the value, and the two increments step over both.
                    if (j + 1 < n && sql[j + 1] == c) { value += c; ++j; continue; }
                    break;
                }
                value += sql[j];
            }
            push(makeNode(c == u'\'' ? Node::String : Node::Name, value, spaced));
            i = j + 1;
        } else if (isDigit(c)) {
            qsizetype j = i;
            while (j < n && isDigit(sql[j])) ++j;
            // A dot belongs to the number only when a digit follows: 1.5 is one token, while 1.
            // gives a number and an operator.
            if (j + 1 < n && sql[j] == u'.' && isDigit(sql[j + 1])) {
                ++j;
                while (j < n && isDigit(sql[j])) ++j;
            }
            push(makeNode(Node::Number, sql.mid(i, j - i), spaced));
            i = j;
        } else if (c == u':' && i + 1 < n && isNameChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            push(makeNode(Node::Param, sql.mid(i, j - i), spaced));
            i = j;
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(sql[j])) ++j;
            push(makeNode(Node::Word, sql.mid(i, j - i), spaced));
            i = j;
        } else if (c == u'(') {
            // open also counts the statement itself, so its size is one more than the current
            // depth: the 24th nested '(' is accepted and the 25th refused.
            if (open.size() > kMaxNesting) refuse(QStringLiteral("括号嵌套过深"), sql);
            open.emplace_back();
            openSpaced.push_back(spaced);
            spaced = false;
            ++i;
        } else if (c == u')') {
            // With one level left there is only the statement, and no '(' for this one to close.
            if (open.size() < 2) refuse(QStringLiteral("括号不配对"), sql);
            Node g = Node::group(std::move(open.back()), openSpaced.back());
            open.pop_back();
            openSpaced.pop_back();
            push(std::move(g));
            ++i;
        } else if (const QString* two = twoCharOp(c, i + 1 < n ? sql[i + 1] : QChar())) {
            push(makeNode(Node::Op, *two, spaced));
            i += 2;
        } else if (const QString* one = oneCharOp(c)) {
            push(makeNode(Node::Op, *one, spaced));
            ++i;
        } else {
            refuse(QStringLiteral("字符 %1").arg(c), sql);
        }
    }
    if (open.size() != 1) refuse(QStringLiteral("括号不配对"), sql);
    // An element of a vector is not moved on return by itself; without the move the whole tree
    // would be copied.
    return std::move(open.front());
}

QString print(const Nodes& nodes)
{
    QString out;
    for (const Node& node : nodes) {
        const QString chunk = printNode(node);
        // back() and front() need text to look at. An empty out also means that the first token of
        // a group gets no space: ( a ) prints as (a).
        if (!out.isEmpty() && !chunk.isEmpty()) {
            const QChar last = out.back(), first = chunk.front();
            // Keep apart what would otherwise run into one token or start a comment.
            const bool glue = (isNameChar(last) && (isNameChar(first) || first == u'"'))
                              || (last == u'-' && first == u'-');
            if (node.spaced || glue) out += u' ';
        }
        out += chunk;
    }
    return out;
}

bool isKeyword(const Node& node)
{
    // Entries are in lower case because the lookup folds the word first. Words such as left, true
    // and false are not listed, so they count as operands.
    static const QSet<QString> keywords = {
        "add", "all", "alter", "and", "as", "asc", "between", "by", "case", "collate", "column",
        "create", "default", "delete", "desc", "distinct", "else", "end", "escape", "exists",
        "from", "group", "having", "in", "index", "insert", "into", "is", "join", "key", "like",
        "limit", "not", "null", "on", "or", "order", "primary", "select", "set", "table", "then",
        "top", "union", "unique", "update", "values", "when", "where"};
    return node.kind == Node::Word && keywords.contains(node.text.toLower());
}

bool isOperand(const Node& node)
{
    switch (node.kind) {
    case Node::Name:
    case Node::String:
    case Node::Number:
    case Node::Param:
    case Node::Group: return true;
    // null is a keyword that still stands as a value. A call like left(x,3) is two nodes, a Word
    // and a Group, and each counts as an operand.
    case Node::Word: return !isKeyword(node) || node.isWord("null");
    default: return false;
    }
}

// Commas inside parentheses lie within a Group node and are not seen here: f(a,b),c has nodes 0 to
// 3 and gives [0,2) and [3,4). An empty range gives one empty part, not none.
std::vector<std::pair<size_t, size_t>> splitCommas(const Nodes& nodes, size_t begin, size_t end)
{
    std::vector<std::pair<size_t, size_t>> parts;
    size_t start = begin;
    for (size_t i = begin; i < end; ++i) {
        if (nodes[i].isOp(",")) {
            parts.emplace_back(start, i);
            start = i + 1;
        }
    }
    parts.emplace_back(start, end);
    return parts;
}

}  // namespace jet
