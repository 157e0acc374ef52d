#include "JetSql.h"
#include "JetSyntax.h"

namespace jet {

namespace {

// The date-time columns of our tables; Jet reads a number written into them as
// a day count, and the statements write only 0 there.
bool isDateTimeColumn(const Node& n)
{
    return n.isWord("printime") || n.isWord("sendtime");
}
const QString kDateZero = QStringLiteral("1899-12-30 00:00:00");

struct Context {
    const QString& sql;
    std::vector<Attachment> attachments;

    QString aliasFor(const QString& path)
    {
        for (const Attachment& a : attachments)
            if (a.path == path) return a.alias;
        attachments.push_back({path, QStringLiteral("jet_in%1").arg(attachments.size() + 1)});
        return attachments.back().alias;
    }
};

// `group` not followed by BY and `index` not after CREATE [UNIQUE] are names.
void quoteReservedNames(Nodes& seq)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        const bool groupName = n.isWord("group") && !(i + 1 < seq.size() && seq[i + 1].isWord("by"));
        const bool indexName = n.isWord("index")
                               && !(i > 0 && (seq[i - 1].isWord("create") || seq[i - 1].isWord("unique")));
        if (groupName || indexName) {
            n.kind = Node::Name;
            n.text = n.text.toLower();
        }
    }
}

// left(x, n) -> substr(x, 1, n)
void rewriteLeft(Nodes& seq, Context& ctx)
{
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        if (!seq[i].isWord("left") || seq[i + 1].kind != Node::Group) continue;
        Nodes& args = seq[i + 1].children;
        const auto parts = splitCommas(args, 0, args.size());
        if (parts.size() != 2) refuse(QStringLiteral("left 需要两个参数"), ctx.sql);
        seq[i].text = QStringLiteral("substr");
        args.insert(args.begin() + parts[1].first - 1,
                    {Node::op(QStringLiteral(",")), Node::number(QStringLiteral("1"))});
    }
}

// table in '<file>' -> alias.table, the file becoming an attachment.
void rewriteAttachments(Nodes& seq, Context& ctx)
{
    for (size_t i = 0; i + 2 < seq.size(); ++i) {
        const bool tableName = seq[i].kind == Node::Name || (seq[i].kind == Node::Word && !isKeyword(seq[i]));
        if (!tableName || !seq[i + 1].isWord("in") || seq[i + 2].kind != Node::String) continue;
        const QString alias = ctx.aliasFor(seq[i + 2].text);
        Node table = seq[i];
        table.spaced = false;
        const Node qualifier = Node::word(alias, seq[i].spaced);
        seq.erase(seq.begin() + i, seq.begin() + i + 3);
        seq.insert(seq.begin() + i, {qualifier, Node::op(QStringLiteral(".")), table});
    }
}

// In a statement that reaches another file, a table named without one is the
// connection's own: left bare, the engine looks for it in the attached files too when
// its own file lacks it (an older archive without the order table), and would read or
// write the other file's rows as its own.
void qualifyOwnTables(Nodes& seq)
{
    const auto tableAt = [&](size_t i) {
        return i < seq.size() && (seq[i].kind == Node::Name || (seq[i].kind == Node::Word && !isKeyword(seq[i])))
               && !(i + 1 < seq.size() && seq[i + 1].isOp("."));
    };
    const auto qualify = [&](size_t i) {
        seq.insert(seq.begin() + i, {Node::word(QStringLiteral("main"), seq[i].spaced), Node::op(QStringLiteral("."))});
        seq[i + 2].spaced = false;
    };
    for (Node& n : seq)
        if (n.kind == Node::Group) qualifyOwnTables(n.children);
    // A FROM list's tables stand after it and after each of its commas; an alias may follow each.
    const auto endsItem = [](const Node& n) {
        return (n.kind == Node::Word && isKeyword(n) && !n.isWord("as")) || n.isWord("left") || n.isWord("inner")
               || n.isWord("right");
    };
    for (size_t i = 0; i < seq.size(); ++i) {
        if (!seq[i].isWord("from") && !seq[i].isWord("join") && !seq[i].isWord("into") && !seq[i].isWord("update")) continue;
        for (size_t t = i + 1;; ++t) {
            if (tableAt(t)) qualify(t);
            while (t < seq.size() && !seq[t].isOp(",") && !endsItem(seq[t])) ++t;
            if (!seq[i].isWord("from") || t >= seq.size() || !seq[t].isOp(",")) break;
        }
    }
}

// select top n ... -> select ... limit n
void rewriteTop(Nodes& seq, Context& ctx)
{
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        if (!seq[i].isWord("select") || !seq[i + 1].isWord("top")) continue;
        if (i + 2 >= seq.size() || seq[i + 2].kind != Node::Number || seq[i + 2].text.contains(u'.'))
            refuse(QStringLiteral("top 后须为整数"), ctx.sql);
        const QString count = seq[i + 2].text;
        seq.erase(seq.begin() + i + 1, seq.begin() + i + 3);
        seq.push_back(Node::word(QStringLiteral("limit")));
        seq.push_back(Node::number(count, true));
        return;
    }
}

// In UPDATE ... SET: `col=true` stores -1, `datetimecol=0` stores Jet's date 0.
void rewriteSetList(Nodes& seq)
{
    size_t set = 0;
    while (set < seq.size() && !seq[set].isWord("set")) ++set;
    if (set == seq.size() || !seq[0].isWord("update")) return;
    size_t end = set + 1;
    while (end < seq.size() && !seq[end].isWord("where")) ++end;
    for (const auto& [b, e] : splitCommas(seq, set + 1, end)) {
        if (e - b != 3 || !seq[b + 1].isOp("=")) continue;
        Node& value = seq[b + 2];
        if (value.isWord("true") || value.isWord("false"))
            value = Node::number(value.isWord("true") ? QStringLiteral("-1") : QStringLiteral("0"), value.spaced);
        else if (isDateTimeColumn(seq[b]) && value.kind == Node::Number && value.text == u'0')
            value = Node::string(kDateZero, value.spaced);
    }
}

// Jet's true is -1: `x=true` means x is true, which for SQLite is x<>0.
void rewriteBooleans(Nodes& seq)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        const bool isTrue = n.isWord("true");
        if (!isTrue && !n.isWord("false")) continue;
        if (i > 0 && (seq[i - 1].isOp("=") || seq[i - 1].isOp("<>"))) {
            const bool wantTrue = seq[i - 1].isOp("=") == isTrue;
            seq[i - 1].text = wantTrue ? QStringLiteral("<>") : QStringLiteral("=");
            n = Node::number(QStringLiteral("0"), n.spaced);
        } else {
            n = Node::number(isTrue ? QStringLiteral("-1") : QStringLiteral("0"), n.spaced);
        }
    }
}

// datediff('h', column, value) compared with a whole number: the comparison
// becomes one of the column's text against the hour it marks, computed once per
// statement by jet_hour_start, so a purge over many rows parses no date per row.
// Stored texts in the program's own form order as their times do; a text in
// any other form keeps the function's reading.
void rewriteDateDiff(Nodes& seq)
{
    static const QString canonical = QStringLiteral(
        "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    const auto isColumn = [](const Node& n) { return n.kind == Node::Name || (n.kind == Node::Word && !isKeyword(n)); };
    for (size_t i = 0; i + 3 < seq.size(); ++i) {
        if (!seq[i].isWord("datediff") || seq[i + 1].kind != Node::Group || seq[i + 3].kind != Node::Number) continue;
        const Node& cmp = seq[i + 2];
        const bool older = cmp.isOp(">") || cmp.isOp(">=");
        if (!older && !cmp.isOp("<") && !cmp.isOp("<=")) continue;
        const Nodes& args = seq[i + 1].children;
        if (args.size() != 5 || args[0].kind != Node::String || args[0].text.compare(QLatin1String("h"), Qt::CaseInsensitive) != 0
            || !args[1].isOp(",") || !isColumn(args[2]) || !args[3].isOp(",")
            || (args[4].kind != Node::Param && args[4].kind != Node::String))
            continue;
        bool whole = false;
        const qlonglong n = seq[i + 3].text.toLongLong(&whole);
        if (!whole) continue;
        // The hours from the column's to the value's exceed n exactly when the
        // column's hour lies before the value's hour less n; ">= n" and "< n" are
        // the same boundary one hour on.
        const qlonglong shift = (cmp.isOp(">") || cmp.isOp("<=")) ? -n : 1 - n;
        const Node& column = args[2];
        Nodes expr = {Node::word(QStringLiteral("case"), false), Node::word(QStringLiteral("when")), column,
                      Node::word(QStringLiteral("glob")), Node::string(canonical, true), Node::word(QStringLiteral("then")),
                      column, Node::op(older ? QStringLiteral("<") : QStringLiteral(">=")),
                      Node::word(QStringLiteral("jet_hour_start"), false),
                      Node::group({args[4], Node::op(QStringLiteral(",")), Node::number(QString::number(shift))}),
                      Node::word(QStringLiteral("else"))};
        for (size_t k = i; k < i + 4; ++k) expr.push_back(seq[k]);
        expr[expr.size() - 4].spaced = true;
        expr.push_back(Node::word(QStringLiteral("end")));
        const bool spaced = seq[i].spaced;
        seq.erase(seq.begin() + i, seq.begin() + i + 4);
        seq.insert(seq.begin() + i, Node::group(std::move(expr), spaced));
    }
}

bool isArithmetic(const Node& n)
{
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/") || n.isOp(".");
}

// a+b -> jet_add(a,b), left to right, within each run of operands and
// arithmetic; '*' and '/' bind tighter and stay inside the operands.
void rewritePlus(Nodes& seq, const Context& ctx)
{
    const auto inRun = [&](size_t k) { return isOperand(seq[k]) || isArithmetic(seq[k]); };
    // '+' or '-' right after an operand is binary; anywhere else it is a sign.
    std::vector<bool> binary(seq.size());
    bool joins = false;
    for (size_t k = 1; k < seq.size(); ++k) {
        binary[k] = (seq[k].isOp("+") || seq[k].isOp("-")) && isOperand(seq[k - 1]);
        joins = joins || (binary[k] && seq[k].isOp("+"));
    }
    // Nothing to join (a long IN list, most statements): the level stays as it is.
    if (!joins) return;

    Nodes out;
    out.reserve(seq.size());
    size_t i = 0;
    while (i < seq.size()) {
        if (!inRun(i)) {
            out.push_back(std::move(seq[i++]));
            continue;
        }
        size_t end = i;
        size_t joins = 0;
        for (; end < seq.size() && inRun(end); ++end) joins += binary[end] && seq[end].isOp("+");
        if (joins > kMaxNesting) refuse(QStringLiteral("+ 连接过多"), ctx.sql);
        if (joins == 0) {
            for (; i < end; ++i) out.push_back(std::move(seq[i]));
            continue;
        }
        const bool spaced = seq[i].spaced;
        Nodes acc;
        for (size_t j = i; j < end; ++j) {
            if (!(binary[j] && seq[j].isOp("+"))) {
                acc.push_back(std::move(seq[j]));
                continue;
            }
            size_t k = j + 1;  // the right operand runs to the next binary '+' or '-'
            while (k < end && !binary[k]) ++k;
            Nodes args = std::move(acc);
            args.front().spaced = false;
            args.push_back(Node::op(QStringLiteral(",")));
            for (size_t m = j + 1; m < k; ++m) args.push_back(std::move(seq[m]));
            acc = {Node::word(QStringLiteral("jet_add")), Node::group(std::move(args))};
            j = k - 1;
        }
        acc.front().spaced = spaced;
        for (Node& n : acc) out.push_back(std::move(n));
        i = end;
    }
    seq = std::move(out);
}

// Select items that are not a bare column and have no alias get Jet's names.
void nameSelectItems(Nodes& seq)
{
    size_t select = 0;
    while (select < seq.size() && !seq[select].isWord("select")) ++select;
    if (select == seq.size()) return;
    size_t begin = select + 1;
    if (begin < seq.size() && (seq[begin].isWord("distinct") || seq[begin].isWord("all"))) ++begin;
    size_t end = begin;
    while (end < seq.size() && !seq[end].isWord("from")) ++end;

    const auto isName = [](const Node& n) { return n.kind == Node::Name || (n.kind == Node::Word && !isKeyword(n)); };
    const auto parts = splitCommas(seq, begin, end);
    for (size_t p = parts.size(); p-- > 0;) {
        const auto [b, e] = parts[p];
        const size_t len = e - b;
        const bool bare = (len == 1 && (isName(seq[b]) || seq[b].isOp("*")))
                          || (len == 3 && isName(seq[b]) && seq[b + 1].isOp(".")
                              && (isName(seq[b + 2]) || seq[b + 2].isOp("*")));
        const bool aliased = len >= 3 && seq[e - 2].isWord("as");
        if (bare || aliased || len == 0) continue;
        seq.insert(seq.begin() + e, {Node::word(QStringLiteral("as")),
                                     Node::word(QStringLiteral("Expr%1").arg(1000 + p))});
    }
}

void rewriteLevel(Nodes& seq, Context& ctx)
{
    for (Node& n : seq)
        if (n.kind == Node::Group) rewriteLevel(n.children, ctx);
    quoteReservedNames(seq);
    rewriteLeft(seq, ctx);
    rewriteAttachments(seq, ctx);
    rewriteTop(seq, ctx);
    rewriteSetList(seq);
    rewriteBooleans(seq);
    rewriteDateDiff(seq);
    rewritePlus(seq, ctx);
    nameSelectItems(seq);
}

// One column definition of CREATE TABLE / ADD COLUMN: name, Jet type, the rest.
void rewriteColumnDefinition(Nodes& seq, size_t b, size_t e, Context& ctx)
{
    if (e - b < 2) refuse(QStringLiteral("列定义不完整"), ctx.sql);
    Node& type = seq[b + 1];
    const bool typeArgs = b + 2 < e && seq[b + 2].kind == Node::Group;
    QString sqliteType;
    size_t replaced = typeArgs ? 2 : 1;
    if (type.isWord("autoincrement")) {
        const size_t key = b + 1 + replaced;
        if (key + 1 >= e || !seq[key].isWord("primary") || !seq[key + 1].isWord("key"))
            refuse(QStringLiteral("autoincrement 须为主键"), ctx.sql);
        sqliteType = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        replaced += 2;
    } else if (type.isWord("tinyint") || type.isWord("int")) {
        sqliteType = QStringLiteral("INTEGER");
    } else if (type.isWord("float")) {
        sqliteType = QStringLiteral("REAL");
    } else if (type.isWord("varchar") || type.isWord("text")) {
        sqliteType = QStringLiteral("TEXT COLLATE NOCASE");
    } else {
        refuse(QStringLiteral("列类型 %1").arg(type.text), ctx.sql);
    }
    seq.erase(seq.begin() + b + 2, seq.begin() + b + 1 + replaced);
    type = Node::word(sqliteType);
}

// CREATE TABLE t (defs) and ALTER TABLE t ADD COLUMN def; false for other statements.
bool rewriteDdl(Nodes& seq, Context& ctx)
{
    if (seq.size() >= 4 && seq[0].isWord("create") && seq[1].isWord("table") && seq[3].kind == Node::Group) {
        Nodes& defs = seq[3].children;
        const auto parts = splitCommas(defs, 0, defs.size());
        for (size_t p = parts.size(); p-- > 0;) rewriteColumnDefinition(defs, parts[p].first, parts[p].second, ctx);
        return true;
    }
    if (seq.size() >= 6 && seq[0].isWord("alter") && seq[1].isWord("table") && seq[3].isWord("add")) {
        const size_t def = seq[4].isWord("column") ? 5 : 4;
        rewriteColumnDefinition(seq, def, seq.size(), ctx);
        return true;
    }
    return false;
}

}  // namespace

Translated translate(const QString& jetSql)
{
    Nodes seq = parse(jetSql);
    Context ctx{jetSql, {}};
    if (!rewriteDdl(seq, ctx)) rewriteLevel(seq, ctx);
    if (!ctx.attachments.empty()) qualifyOwnTables(seq);
    return {print(seq).toUtf8(), std::move(ctx.attachments)};
}

QString quoteLiteral(const QString& value)
{
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString likeText(const QString& value, LikeMatch match)
{
    QString escaped;
    escaped.reserve(value.size() + 2);
    if (match == LikeMatch::Contains) escaped += u'%';
    bool wildcards = false;
    for (const QChar c : value) {
        if (c == u'%' || c == u'_' || c == u'\\') {
            escaped += u'\\';
            wildcards = true;
        }
        escaped += c;
    }
    escaped += u'%';
    // Text without wildcards keeps the statement's usual form.
    return QStringLiteral(" like ") + quoteLiteral(escaped) + (wildcards ? QStringLiteral(" escape '\\'") : QString());
}

}  // namespace jet
