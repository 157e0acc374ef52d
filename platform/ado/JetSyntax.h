#pragma once
// The statement as the translator sees it: tokens, with each parenthesised part
// held as one group node, so that every rewrite works on one nesting level at a
// time and never on the spacing of the text.
#include <QString>
#include <vector>

namespace jet {

struct Node {
    enum Kind { Word, Name, String, Number, Param, Op, Group };
    Kind kind = Op;
    QString text;                // Word/Name/Number/Param/Op as written; String unquoted
    bool spaced = false;         // white space stood before it in the source
    std::vector<Node> children;  // Group: what stands between the parentheses

    bool isWord(const char* word) const;  // case-insensitive
    bool isOp(const char* op) const;

    static Node word(const QString& text, bool spaced = true);
    static Node op(const QString& text, bool spaced = false);
    static Node number(const QString& text, bool spaced = false);
    static Node string(const QString& value, bool spaced = false);
    static Node group(std::vector<Node> children, bool spaced = false);
};

using Nodes = std::vector<Node>;

// How deep a statement may nest, in parentheses and in the calls one run of '+'
// becomes. The rewrites, printing and freeing of a statement recurse once per
// level, and SQLite's parser takes little more; the program's statements stay
// within a handful.
constexpr size_t kMaxNesting = 24;

// Raises the translator's Exception: why the statement cannot be read, and the statement.
[[noreturn]] void refuse(const QString& why, const QString& sql);

// Throws Exception on text it cannot read, and on nesting beyond kMaxNesting.
Nodes parse(const QString& sql);
QString print(const Nodes& nodes);

// A Word that is a keyword of the statements (not a name). `group` and `index`
// count as keywords here; they are turned into names before this is asked.
bool isKeyword(const Node& node);
// Something that can stand as an operand: a name, literal, parameter, group,
// or a Word that is not a keyword (a column or function name).
bool isOperand(const Node& node);

// The parts of `nodes` between top-level commas, as [begin, end) index pairs.
std::vector<std::pair<size_t, size_t>> splitCommas(const Nodes& nodes, size_t begin, size_t end);

}  // namespace jet
