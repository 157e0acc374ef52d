/*
 * Splits GBK text typed or pasted for an order into goods, name, phones and address parts.
 * recognise() drives the address side: radaddr3() strips labels and a sender, findProvince() and
 * takePhones() locate two anchors, the name is taken from its place relative to them, and addr()
 * consumes the remainder from province down to street. When no city can be found, retry() runs
 * radaddr3() again on altered text, and checkRegions() finally reconciles the result with the
 * region table. The steps share the output fields, provincePos, phonePos and recognitionPass, so
 * their order matters. Positions are 1-based byte offsets with 0 for "not found"; a Chinese
 * character takes two bytes.
 */
#include "AddressParser.h"

#include "Gbk.h"
#include "GbkBytes.h"

#include <array>
#include <cstring>

using gbk::cut;
using gbk::from;
using gbk::pos;

namespace {

// A GBK literal, converted once where it is used.
#define GB(text) \
    ([]() -> const QByteArray& { static const QByteArray literal = toGbk(QString::fromUtf8(text)); return literal; }())

bool holds(const QByteArray& text, const QByteArray& sub) { return pos(text, sub) > 0; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The byte at 1-based position p, or 0 outside the text.
char byteAt(const QByteArray& text, qsizetype p) { return p >= 1 && p <= text.size() ? text[p - 1] : '\0'; }

// Whether text holds sub at byte p: cut(text, p, sub's length) == sub, without a copy.
bool at(const QByteArray& text, qsizetype p, const QByteArray& sub)
{
    // The range test comes first because memcmp does not check lengths: a sub reaching past the
    // end of text must count as no match.
    return p >= 1 && p - 1 + sub.size() <= text.size() && memcmp(text.constData() + p - 1, sub.constData(), sub.size()) == 0;
}

// The first n bytes of a list entry, without a copy (the list outlives its use).
QByteArray prefixOf(const QByteArray& text, qsizetype n)
{
    // fromRawData takes the length on trust, so qMin is what stops an entry shorter than n from
    // being read past its end.
    return QByteArray::fromRawData(text.constData(), qMin(n, text.size()));
}

// Matches the full form with 市 only. A bare 北京 is no match here, which is why findProvince()
// writes the 市 into the text beforehand.
bool isMunicipality(const QByteArray& province)
{
    return province == GB("北京市") || province == GB("上海市") || province == GB("天津市") || province == GB("重庆市");
}

// Removes the name, then its first 4 and first 6 bytes; each the first occurrence.
void removeWithPrefixes(QByteArray& text, const QByteArray& name)
{
    gbk::removeFirst(text, name);
    // Each removal works on what the one before left, so a repeated name goes too: with the name
    // 南京市, 南京市南京路 becomes 南京路 and then 路.
    gbk::removeFirst(text, cut(name, 1, 4));
    gbk::removeFirst(text, cut(name, 1, 6));
}

// Removes the first n bytes of name for n = its length, n-2, ... while n > 3.
void removeShrinking(QByteArray& text, const QByteArray& name)
{
    // A step of two bytes drops one Chinese character, and the loop ends at two characters. For
    // 苏州市 it tries 苏州市 and then 苏州, so the name is found however short it was typed.
    for (qsizetype n = name.size(); n > 3; n -= 2) gbk::removeFirst(text, cut(name, 1, n));
}

// One replacement rule: text gives way to by, at every occurrence when every is set and otherwise
// at the first one alone, so a later use of the same word inside the address survives.
struct LabelWord {
    const char* text;
    const char* by;
    bool every;
};

// The words people type around an address, in the order they are taken out.
const std::array<LabelWord, 40> labelWords{{
    {"  ", " ", true},       {"'", "", true},         {"我:", "", true},       {"我的地址", "", false},
    {"\"", "", true},        {"?", "", true},         {"是:", "", false},      {"是：", "", false},
    {"地址是", "", false},   {"联系方式", "", false}, {"联系地址", "", false}, {"联系电话", "", false},
    {"联系手机", "", false}, {"收货人", "", false},   {"收件人", "", false},   {"收货", "", false},
    {"收件", "", false},     {"姓名", "", false},     {"邮寄", "", false},     {"电话号码", "", false},
    {"电话", "", false},     {"地址", "", false},     {"手机号", "", false},   {"手机", "", false},
    {":", "", true},         {"：", "", true},        {"(收)", "", false},     {"（收）", "", false},
    {"收1", "1", false},     {"收0", "0", false},     {"收(0", "(0", false},   {"收（0", "（0", false},
    {"收，", "，", false},   {"收,", ",", false},     {"收 ", " ", false},     {"收\r\n", "\r\n", false},
    {"北京北京", "北京", false}, {"天津天津", "天津", false}, {"上海上海", "上海", false}, {"重庆重庆", "重庆", false},
}};

// Field labels of the shops' exported addresses ("收货人: 王小明\n手机号码: 138…"),
// each before the shorter labels it ends with (收货人姓名 before 姓名).
// Only a label followed by a colon is one: these words also occur in addresses.
const std::array<const char*, 20> colonLabels{
    "收货人姓名", "收件人姓名", "详细收货地址", "手机号码", "电话号码", "联系电话", "联系方式", "所在地区",
    "收货地址",   "收件地址",   "详细地址",     "收货人",   "收件人",   "联系人",   "手机号",   "所在地",
    "省市区",     "姓名",       "手机",         "地区",
};

void removeLabelWords(QByteArray& q)
{
    static const QList<QByteArray> labels = [] {
        QList<QByteArray> list;
        for (const char* label : colonLabels)
            for (const char* colon : {":", "："}) list.append(toGbk(QString::fromUtf8(label) + QString::fromUtf8(colon)));
        return list;
    }();
    // The colon labels must go before the word list below, because that list deletes every colon,
    // and a label without its colon could no longer be told from the same word in an address.
    for (const QByteArray& label : labels) gbk::removeAll(q, label);

    struct Converted {
        QByteArray text, by;
        bool every;
    };
    static const QList<Converted> words = [] {
        QList<Converted> list;
        for (const LabelWord& w : labelWords)
            list.append({toGbk(QString::fromUtf8(w.text)), toGbk(QString::fromUtf8(w.by)), w.every});
        return list;
    }();
    // The array order is part of the rule: 收货人 has to precede 收货, or the shorter word would leave
    // a stray 人 behind. Likewise 我的地址 comes before 地址.
    for (const Converted& w : words) {
        if (w.every) gbk::replaceAll(q, w.text, w.by);
        else gbk::replaceFirst(q, w.text, w.by);
    }
}

// Separators around a name or an address: every blank, comma and line break, and
// the first of each of the other signs.
void removeSeparators(QByteArray& text, bool blanks)
{
    // Names lose their blanks, while the address passes false and keeps them.
    if (blanks) gbk::removeAll(text, " ");
    gbk::removeAll(text, ",");
    gbk::removeAll(text, GB("，"));
    gbk::removeAll(text, "\r\n");
    for (const QByteArray& s : {GB("、"), GB("；"), QByteArray(";"), QByteArray("/"), QByteArray("\\"),
                                QByteArray("."), GB("。")})
        gbk::removeFirst(text, s);
}

// Whether the name dictionary lists the two characters as an entry of their own.
bool listsCompound(const QByteArray& dictionary, const QByteArray& two)
{
    // A match after a blank or line feed starts on a character: neither is a GBK trail byte.
    for (qsizetype i = dictionary.indexOf(two); two.size() == 4 && i >= 0; i = dictionary.indexOf(two, i + 1)) {
        // indexOf counts from 0 and byteAt from 1, so i addresses the byte just before the match
        // and i + 5 the byte just after its four bytes.
        const char before = byteAt(dictionary, i);
        const char after = byteAt(dictionary, i + 5);
        if ((before == ' ' || before == '\n') && (after == ' ' || after == '\r' || after == '\0')) return true;
    }
    return false;
}

} // namespace

// Format 4 expects the goods before the first separator, format 5 after the last one. A line break
// takes precedence over commas. With another format, or with no separator, the whole trimmed text
// is the recipient and goods is not filled.
PastedText splitPastedText(const QByteArray& boxText, int pasteFormat)
{
    PastedText out;
    const QByteArray text = gbk::trim(boxText);
    out.recipient = text;
    if (pasteFormat != 4 && pasteFormat != 5) return out;

    qsizetype sep = 0;
    qsizetype width = 0;
    if (pasteFormat == 4) {
        sep = pos(text, "\r\n");
        width = 2;
        if (sep == 0) {
            const qsizetype wide = pos(text, GB("，"));
            const qsizetype narrow = pos(text, ",");
            // Of the two kinds of comma the one standing first wins, and width records how many
            // bytes to skip. With neither present, sep becomes 0 and the text stays whole.
            if (wide > 0 && (narrow == 0 || wide < narrow)) sep = wide;
            else { sep = narrow; width = 1; }
        }
        if (sep == 0) return out;
        out.goods = gbk::trim(cut(text, 1, sep - 1));
        out.recipient = gbk::trim(from(text, sep + width));
    } else {
        sep = gbk::lastBytePos(text, "\r\n");
        width = 2;
        if (sep == 0) {
            const qsizetype wide = gbk::lastBytePos(text, GB("，"));
            const qsizetype narrow = gbk::lastBytePos(text, ",");
            // Mirrors the branch above: the comma nearest the end wins, since here the goods
            // follow the recipient.
            if (wide > narrow) sep = wide;
            else { sep = narrow; width = 1; }
        }
        if (sep == 0) return out;
        out.goods = gbk::trim(from(text, sep + width));
        out.recipient = gbk::trim(cut(text, 1, sep - 1));
    }
    out.hasGoods = true;
    return out;
}

// The first blank ends the name and the second ends the variant; whatever follows, further blanks
// included, is the quantity. "A B 3" gives name A, variant B and quantity 3. Variant and quantity
// are set only when both blanks are there.
GoodsLine splitGoodsLine(const QByteArray& goods)
{
    GoodsLine out;
    const qsizetype blank = pos(goods, " ");
    if (blank == 0) {
        out.name = goods;
        return out;
    }
    out.name = gbk::trim(cut(goods, 1, blank - 1));
    const QByteArray rest = gbk::trim(from(goods, blank + 1));
    const qsizetype second = pos(rest, " ");
    if (second > 0) {
        out.hasVariant = true;
        out.variant = gbk::trim(cut(rest, 1, second - 1));
        out.quantity = gbk::trim(from(rest, second + 1));
    }
    return out;
}

// memoText is kept besides the text given to recognise(), because retry() cuts its altered
// versions from it.
AddressParser::AddressParser(AddressParserHost& host, AddressFields& fields, const QByteArray& memoText)
    : host_(host), f_(fields), memo_(memoText)
{
}

// The counter is reset here and not in radaddr3(), which also runs from within retry() and would
// otherwise never reach the limit. checkRegions() waits until all nested passes have returned, so
// its messages concern the final fields.
void AddressParser::recognise(const QByteArray& recipientText)
{
    recognitionPass = 0;
    radaddr3(recipientText);
    checkRegions();
}

void AddressParser::radaddr3(const QByteArray& text)
{
    QByteArray q = text;
    removeLabelWords(q);
    if (q.startsWith("\r\n")) q.remove(0, 2);
    if (q.endsWith(GB("收"))) q.chop(2);

    // addr() fills the province only when it is empty, so a value from an earlier pass would hide
    // the one in this text.
    f_.province.clear();

    // A sender named in the text: keyword, name, then phone with its dashes,
    // blanks and brackets.
    qsizetype z = gbk::bytePos(q, GB("发件人"));
    if (z == 0) z = gbk::bytePos(q, GB("发货人"));
    if (z == 0) z = gbk::bytePos(q, GB("寄件人"));
    if (z > 0) {
        QByteArray rest = from(q, z + 6);
        qsizetype j = 0;
        // A bytewise search is enough: digits lie below the range of GBK trail bytes, so no half
        // of a Chinese character can look like one.
        for (qsizetype i = 1; i < rest.size() && j == 0; ++i)
            if (isDigit(rest[i - 1])) j = i;
        // With no digit the sender's name runs up to the last byte, and the lower limit of 1 keeps
        // j a valid position when nothing follows the keyword.
        if (j == 0) j = qMax<qsizetype>(rest.size(), 1);
        f_.senderName = cut(rest, 1, j - 1);
        rest = from(rest, j);
        qsizetype i = 1;
        while (i <= rest.size()) {
            const char c = rest[i - 1];
            const QByteArray two = cut(rest, i, 2);
            // A full-width bracket is kept whole.
            if (two == GB("（") || two == GB("）")) i += 2;
            else if (isDigit(c) || c == '-' || c == ' ' || c == '(' || c == ')') ++i;
            else break;
        }
        i = qMin(i, rest.size() + 1);
        f_.senderPhone = cut(rest, 1, i - 1);
        // rest began at z + 6, was cut again at j, and the phone fills i - 1 bytes of it, so the
        // text resumes at z + j + i + 4. With the keyword at 1, a four-byte name and 11 digits, z
        // = 1, j = 5 and i = 12 give 22, the byte after the phone.
        q = cut(q, 1, z - 1) + from(q, z + j + i + 4);
    }

    findProvince(q);

    // n and t are taken after findProvince(), which may lengthen q, and before takePhones(), which
    // cuts the phone out of it. provincePos, phonePos and runLength all refer to this t; applied
    // to the shortened q they would miss.
    const qsizetype n = q.size();
    const QByteArray t = q;
    const qsizetype runLength = takePhones(q);

    // The name: after the phone, before the province, before the phone or between
    // phone and province, by where they stand.
    const qsizetype p = phonePos;
    const qsizetype v = provincePos;
    QByteArray name;
    if (p > v) {
        // p + runLength is the first byte behind the phone, so the test asks for at least four
        // bytes there, two Chinese characters. With p = 10, runLength = 11 and n = 24, bytes 21 to
        // 24 become the name.
        if (p + runLength + 2 < n) {
            name = from(t, p + runLength);
        } else if (v > 2) {
            name = cut(t, 1, v - 1);
        } else {
            // Too little follows the phone and no name stands before a province, so the name is
            // looked for at the end of the 18 bytes before the phone. If rname() finds none, the
            // pass ends before addr() and the address is not split.
            name = rname(cut(t, p - 18, 18));
            if (name.isEmpty()) return;
        }
    } else if (p > 2) {
        name = cut(t, 1, p - 1);
    } else {
        name = cut(t, p + runLength, v - p - runLength);
    }
    if (name.isEmpty()) name = rname(cut(q, q.size() - 17, 18));

    // The name is removed from q exactly as it was cut out; once its separators are gone it might
    // no longer match the text there.
    gbk::removeFirst(q, name);
    removeSeparators(name, true);
    f_.name = name;

    removeSeparators(q, false);
    addr(q);
}

// Sets provincePos and, where needed, rewrites q so that the province carries its full ending.
// addr() depends on that, since it finds the province by 省, 自治区 or 市.
void AddressParser::findProvince(QByteArray& q)
{
    provincePos = 0;

    // Where the province should stand: before 省 or 自治区, at a municipality, or
    // anywhere in the text.
    QByteArray c;
    qsizetype f = 1;
    if (const qsizetype a = pos(q, GB("省")); a > 0) {
        // Six bytes hold the longest name used with 省, 黑龙江. A shorter name brings a preceding
        // character along, which the search below steps over.
        c = cut(q, a - 6, 6);
        f = a - 6;
    } else if (const qsizetype b = pos(q, GB("自治区")); b > 0) {
        if (cut(q, b - 4, 4) == GB("西藏")) {
            c = GB("西藏");
            f = b - 4;
        } else if (cut(q, b - 10, 4) == GB("新疆")) {
            c = cut(q, b - 10, 10);
            f = b - 10;
        } else {
            // Eight bytes fit 广西壮族 and 宁夏回族, and cover 内蒙古 with one character to spare. 西藏 and
            // 新疆维吾尔 need 4 and 10 bytes and are handled above.
            c = cut(q, b - 8, 8);
            f = b - 8;
        }
    } else {
        c = q;
        for (const QByteArray& city : {GB("北京市"), GB("天津市"), GB("上海市"), GB("重庆市")}) {
            if (const qsizetype m = pos(q, city); m > 0) {
                c = cut(q, m, 6);
                f = m;
                break;
            }
        }
    }
    // The subtraction can fall below the first byte: for 江苏省 at the start, 省 is at 5 and f would
    // be -1.
    f = qMax<qsizetype>(f, 1);

    const QList<QByteArray>& provinces = host_.provinceNames();
    for (qsizetype k = 1; k < c.size() && provincePos == 0; ++k) {
        // Keeps k on the start of a character: if the byte before it is a lead byte, k stands on
        // the trail byte and moves on by one. Otherwise the second half of one character and the
        // first half of the next could pass for a name.
        if (k > 1 && gbk::isLead(c[k - 2])) ++k;
        const QByteArray w = cut(c, k, 6);
        for (const QByteArray& full : provinces) {
            // These two are compared by three characters because the prefix is later replaced with
            // the full name: replacing 黑龙 alone would turn 黑龙江 into 黑龙江省江.
            const bool long3 = full.startsWith(GB("黑龙江")) || full.startsWith(GB("内蒙古"));
            const QByteArray prefix = prefixOf(full, long3 ? 6 : 4);
            const qsizetype at = pos(w, prefix);
            if (at == 0) continue;
            // Three 1-based positions are added up, hence the 2. In 王小明江苏省, 省 is at 11, so f = 5
            // and c is 明江苏; with k = 1 the prefix is at 3, and 3 + 1 + 5 - 2 = 7 is where 江苏
            // begins.
            provincePos = at + k + f - 2;
            const QByteArray w16 = cut(q, provincePos, 16);
            const qsizetype city = pos(w16, GB("市"));
            // A 市 counts as the province's own ending only as its third character, at byte 5 as in
            // 北京市. In 江苏南京市 it stands at 9, so 江苏 is still unmarked and gets its full name.
            const bool marked = holds(w16, GB("省")) || holds(w16, GB("自治区")) || (city > 0 && city <= 5);
            if (!marked) {
                const bool municipal = prefix == GB("上海") || prefix == GB("天津") || prefix == GB("北京") ||
                                       prefix == GB("重庆");
                gbk::replaceFirst(q, prefix, municipal ? prefix + GB("市") : full);
            }
            break;
        }
    }
    if (provincePos > 0) return;

    // No province written: the city tells it.
    for (const QByteArray& city : host_.cityNames()) {
        // Each pair shares its first two characters, so four bytes could not tell 张家口 from 张家界.
        const bool shared = city.startsWith(GB("张家口")) || city.startsWith(GB("张家界")) ||
                            city.startsWith(GB("阿拉尔")) || city.startsWith(GB("阿拉善"));
        const QByteArray prefix = prefixOf(city, shared ? 6 : 4);
        if (!holds(q, prefix)) continue;
        const QList<QByteArray> rows = host_.codeRows(AddressParserHost::Province, {{AddressParserHost::City, prefix, true}});
        if (!rows.isEmpty()) {
            f_.province = rows.first();
            // The province is written in front of the city so that addr() meets the usual order,
            // and provincePos is then read from the changed text. The first listed city found in
            // the text decides, even if it yields no province.
            gbk::replaceFirst(q, prefix, f_.province + prefix);
            provincePos = pos(q, f_.province);
        }
        break;
    }
}

// Cuts the phone run out of q, stores its numbers and sets phonePos. The result is the raw length
// of the run, separators included, which radaddr3() needs to step over it in its uncut copy.
qsizetype AddressParser::takePhones(QByteArray& q)
{
    // One pass over the text: a run of digits (with dashes, brackets and, once long
    // enough, separators) that a Chinese character or a line break ends is the phone.
    qsizetype run = 0;
    int bracketSeen = 0;
    qsizetype start = 0;
    for (qsizetype p = 1; p <= q.size();) {
        const char c = q[p - 1];
        const bool high = gbk::isHigh(c);
        const qsizetype width = gbk::charLength(q, p - 1);
        const bool openBracket = at(q, p, GB("（"));
        const bool bracket = openBracket || at(q, p, GB("）"));
        const bool lineBreak = at(q, p, "\r\n");
        const bool listSign = at(q, p, GB("，")) || at(q, p, GB("、"));
        // A dash or opening bracket raises the length a run needs from 7 to 12 bytes. 11 plain
        // digits followed by a name end the search, as does a 12-byte landline with its dash; a
        // house number such as 12 before 号 is too short and is dropped. List signs do not end a
        // run, so a second number can still join.
        if (((run > 6 && bracketSeen == 0) || (run > 11 && bracketSeen == 1)) && (high || lineBreak) && !bracket &&
            !listSign)
            break;
        // A dash joins only after three bytes, so in 5-301 the 5 is dropped and a new run begins
        // at 301. Separators join only once the run is long enough to be a number.
        const bool joins = isDigit(c) || (c == '-' && run > 2) ||
                           (run > 6 && (listSign || lineBreak || c == '/' || c == ' ' || c == ',' || c == '.')) ||
                           c == '(' || c == ')' || bracket;
        if (joins) {
            if (openBracket || c == '(' || c == '-') bracketSeen = 1;
            if (run == 0) start = p;
            run += width;
        } else {
            run = 0;
            bracketSeen = 0;
        }
        p += width;
    }
    // No digit at all: the phone is taken as absent at the end of the text.
    phonePos = start > 0 ? start : q.size() + 1;

    QByteArray r = cut(q, start, run);
    gbk::removeFirst(q, r);
    gbk::removeFirst(r, "86-");
    static const QList<QByteArray> edgeSigns{" ", ",", GB("，"), "\r\n", GB("、"), GB("；"), ";", "/", "\\", ".", GB("。")};
    // Signs are stripped from the outer two bytes at each end only, room for one full-width sign
    // or two narrow ones. Those in the middle must stay, as splitPhones() divides the numbers
    // there.
    QByteArray head = cut(r, 1, 2);
    for (const QByteArray& s : edgeSigns) gbk::removeFirst(head, s);
    r = head + from(r, 3);
    QByteArray tail = cut(r, r.size() - 1, 2);
    for (const QByteArray& s : edgeSigns) gbk::removeFirst(tail, s);
    r = cut(r, 1, r.size() - 2) + tail;
    splitPhones(r);
    return run;
}

// A number starting with 1 counts as mobile, any other as landline. Two numbers of the same kind
// are not divided: both stay, separator included, in the field of that kind, and the other field
// is emptied.
void AddressParser::splitPhones(const QByteArray& r)
{
    // The first separator between two numbers, and its width.
    qsizetype k = 0;
    qsizetype width = 0;
    // Moving by whole characters keeps the two-byte comparison from matching the halves of two
    // neighbours.
    for (qsizetype i = 1; i <= r.size() && k == 0; i += gbk::charLength(r, i - 1)) {
        const char c = r[i - 1];
        const QByteArray two = cut(r, i, 2);
        if (c == ' ' || c == ',') {
            k = i;
            width = 1;
        } else if (two == GB("、") || two == GB("，") || two == "\r\n") {
            k = i;
            width = 2;
        }
    }
    const qsizetype len = r.size();
    if (byteAt(r, 1) != '1') {
        if (k > 0) {
            f_.landline = cut(r, 1, k - 1);
            f_.mobile = from(r, k + width);
            if (!f_.mobile.startsWith('1')) {
                f_.landline = r;
                f_.mobile.clear();
            }
        } else if (len >= 17 && byteAt(r, len - 10) == '1') {
            // Without a separator the last 11 bytes are the mobile if they start with 1. An
            // 11-byte landline and a mobile make len 22: byte 12 is the 1, bytes 1 to 11 are the
            // landline.
            f_.landline = cut(r, 1, len - 11);
            f_.mobile = from(r, len - 10);
        } else {
            f_.landline = r;
            f_.mobile.clear();
        }
    } else {
        if (k > 0) {
            f_.mobile = cut(r, 1, k - 1);
            f_.landline = from(r, k + width);
            if (f_.landline.startsWith('1')) {
                f_.mobile = r;
                f_.landline.clear();
            }
        } else if (len > 11 && byteAt(r, 12) != '1') {
            // A mobile has 11 digits, so a longer run is cut there, unless byte 12 is another 1,
            // which suggests a second mobile.
            f_.mobile = cut(r, 1, 11);
            f_.landline = from(r, 12);
        } else {
            f_.mobile = r;
            f_.landline.clear();
        }
    }
}

// Works from the front of a: each part recognised is cut off, and one that is not recognised stays
// for the next step, so what remains at the end is the detail.
void AddressParser::addr(const QByteArray& text)
{
    using H = AddressParserHost;
    QByteArray a = text;

    // Province. A text with none of its keywords keeps its first character.
    qsizetype p = pos(a, GB("省"));
    if (p > 0) p += 2;
    else if ((p = pos(a, GB("自治区"))) > 0) p += 6;
    else if ((p = pos(a, GB("市"))) > 0) p += 2;
    if (p > 0) {
        // The province may already be known from the city in findProvince(); then the text is only
        // cut past it.
        if (f_.province.isEmpty()) f_.province = gbk::trim(cut(a, 1, p - 1));
        a = gbk::trim(from(a, p));
    }

    // City.
    p = pos(a, GB("自治州")) + 6;
    // Adding the keyword's length to a position of 0 leaves just that length, so p == 6, p == 2
    // and p == 4 mean "not found" for 自治州, for 市 or 盟, and for 地区.
    if (p == 6) p = pos(a, GB("市")) + 2;
    // A 盟 standing before the 市 found is the higher level: 锡林郭勒盟锡林浩特市 is cut after 盟 at p = 11,
    // not after 市 at 21.
    if (p == 2 || holds(cut(a, 1, p - 1), GB("盟"))) p = pos(a, GB("盟")) + 2;
    bool regionKind = false;
    if (p == 2 || holds(cut(a, 1, p - 1), GB("地区")) || holds(cut(a, 1, p - 1), GB("县"))) {
        p = pos(a, GB("地区")) + 4;
        regionKind = true;
    }
    const QByteArray cityChunk = cut(a, 1, p - 1);
    f_.city = cityChunk;
    if (isMunicipality(f_.province)) {
        // In a municipality the city equals the province. A second copy in the text is consumed;
        // any other text is left for the district step.
        if (f_.city == f_.province) a = from(a, p);
        else f_.city = f_.province;
    } else if (!regionKind) {
        // A name the table does not know as a city stays in a. A county-level city such as 昆山市 can
        // then be matched as a district, which also supplies the city above it.
        if (host_.codeRows(H::City, {{H::City, cityChunk}}).isEmpty()) f_.city.clear();
        else a = gbk::trim(from(a, p));
    } else if (p == 4) {
        f_.city.clear();
    } else {
        a = gbk::trim(from(a, p));
    }

    // District: the first keyword found whose text before it holds none of the others.
    struct DistrictWord {
        QByteArray word;
        std::array<QByteArray, 3> notBefore;
        bool givesCity;
    };
    static const std::array<DistrictWord, 4> districtWords{{
        {GB("县"), {GB("区"), GB("市"), GB("旗")}, true},
        {GB("区"), {GB("县"), GB("市"), GB("旗")}, false},
        {GB("市"), {GB("区"), GB("县"), GB("旗")}, true},
        {GB("旗"), {GB("县"), GB("市"), GB("区")}, false},
    }};
    f_.district = districtWithInnerKeyword(a);
    if (!f_.district.isEmpty()) a = gbk::trim(from(a, f_.district.size() + 1));
    else for (const DistrictWord& d : districtWords) {
        const qsizetype at = pos(a, d.word);
        if (at == 0) continue;
        p = at + 2;
        const QByteArray before = cut(a, 1, p - 1);
        // Another keyword earlier in the text means that this one belongs to a lower part of the
        // address, so the search goes on to the next word.
        if (holds(before, d.notBefore[0]) || holds(before, d.notBefore[1]) || holds(before, d.notBefore[2]))
            continue;
        // For 县 and 市 the lookup returns the city above the district, to fill an empty one; for 区
        // and 旗 it only confirms that the district exists in the province.
        const QList<QByteArray> rows = host_.codeRows(d.givesCity ? H::City : H::District,
                                                      {{H::Province, f_.province}, {H::District, before}});
        if (!rows.isEmpty()) {
            f_.district = before;
            if (d.givesCity && f_.city.isEmpty()) f_.city = rows.first();
            a = gbk::trim(from(a, p));
        }
        break;
    }

    // Street, town or township.
    struct StreetWord {
        QByteArray word;
        QByteArray notBefore1, notBefore2;
    };
    static const std::array<StreetWord, 3> streetWords{{
        {GB("镇"), GB("乡"), GB("街道")},
        {GB("乡"), GB("镇"), GB("街道")},
        {GB("街道"), GB("乡"), GB("镇")},
    }};
    bool streetTaken = false;
    for (const StreetWord& s : streetWords) {
        const qsizetype at = pos(a, s.word);
        if (at == 0) continue;
        p = at + s.word.size();
        const QByteArray before = cut(a, 1, p - 1);
        // The street word standing first in the text wins, whatever the table order: with 街道 ahead
        // of 镇, the 镇 entry is passed over and the 街道 entry matches.
        if (holds(before, s.notBefore1) || holds(before, s.notBefore2)) continue;
        f_.street = before;
        a = gbk::trim(from(a, p));
        streetTaken = true;
        break;
    }
    if (!streetTaken) f_.street.clear();
    f_.detail = a;

    if (f_.city.isEmpty() && !f_.province.isEmpty() && (!f_.detail.isEmpty() || !f_.street.isEmpty()))
        completeCity(streetTaken);
}

// Besides returning the district, this fills an empty city from the table. An empty result leaves
// the work to the keyword search in addr().
QByteArray AddressParser::districtWithInnerKeyword(const QByteArray& a)
{
    // Districts such as 市中区 or 西市区 hold a district keyword before their end,
    // so the keywords alone would cut them at the inner one; the table knows them whole.
    using H = AddressParserHost;
    if (f_.province.isEmpty()) return {};
    const QByteArray start = cut(a, 1, 4);
    const QList<QByteArray> rows =
        f_.city.isEmpty() ? host_.codeRows(H::District, {{H::Province, f_.province}, {H::District, start, true}})
                          : host_.codeRows(H::District, {{H::Province, f_.province}, {H::City, f_.city}, {H::District, start, true}});
    for (const QByteArray& district : rows) {
        const QByteArray inner = cut(district, 1, district.size() - 2);
        const bool innerKeyword =
            holds(inner, GB("县")) || holds(inner, GB("区")) || holds(inner, GB("市")) || holds(inner, GB("旗"));
        // Districts without an inner keyword are left to that search. For 市中区 the inner part is
        // 市中, which holds 市, so it is matched whole against the start of the text.
        if (!innerKeyword || !a.startsWith(district)) continue;
        if (f_.city.isEmpty()) {
            const QList<QByteArray> cities = host_.codeRows(H::City, {{H::Province, f_.province}, {H::District, district}});
            if (!cities.isEmpty()) f_.city = cities.first();
        }
        return district;
    }
    return {};
}

void AddressParser::completeCity(bool streetTaken)
{
    using H = AddressParserHost;
    // The street is put back in front, because a city written without 市 may have been taken as
    // part of it.
    f_.detail = f_.street + f_.detail;
    QList<QByteArray> rows =
        host_.codeRows(H::City, {{H::Province, f_.province}, {H::City, cut(f_.detail, 1, 4), true}});
    if (rows.isEmpty()) {
        retry();
        return;
    }
    f_.city = rows.first();
    removeShrinking(f_.detail, f_.city);
    if (gbk::bytePos(f_.city, GB("自治州")) > 0) {
        // The name may have been typed without its middle part: after 恩施 is removed from 恩施自治州 or
        // 恩施州, the ending is still there and has to go before the district is sought.
        if (f_.detail.startsWith(GB("自治州")) || f_.detail.startsWith(GB("自制州"))) f_.detail.remove(0, 6);
        else if (f_.detail.startsWith(GB("州"))) f_.detail.remove(0, 2);
    }

    rows = host_.codeRows(H::District, {{H::Province, f_.province}, {H::City, f_.city}, {H::District, cut(f_.detail, 1, 4), true}});
    if (rows.isEmpty()) return;
    f_.district = rows.first();
    removeShrinking(f_.detail, f_.district);

    // The street was cut before city and district were known. For 苏州昆山玉山镇人民路 it is 苏州昆山玉山镇;
    // without the two names 玉山镇 remains, which is then taken off the front of the detail to leave
    // 人民路.
    if (streetTaken) {
        removeWithPrefixes(f_.street, f_.city);
        removeWithPrefixes(f_.street, f_.district);
        gbk::removeFirst(f_.detail, f_.street);
    }
}

// Runs recognition again on an altered memo text. It is reached from inside radaddr3() by way of
// addr() and completeCity(), so the calls nest, and recognitionPass is what ends them.
void AddressParser::retry()
{
    ++recognitionPass;
    // The province's position was found in the prepared text and is applied to the
    // box's text as it stands.
    const QByteArray chunk = cut(memo_, provincePos, 4);
    // chunk, tail and head are all taken before radaddr3() runs below, since that call overwrites
    // provincePos, phonePos, the name and the province.
    const QByteArray tail = from(memo_, provincePos);
    QByteArray next = memo_;
    if (recognitionPass < 3) gbk::removeFirst(next, chunk);
    QByteArray head = phonePos > provincePos ? f_.name : cut(f_.province, 1, pos(f_.province, chunk) - 1);
    // The first two retries drop the two characters at the province's position. From the third on,
    // the region words are removed instead and municipalities shortened, so findProvince() has to
    // rebuild the full forms.
    if (recognitionPass >= 3) {
        gbk::removeFirst(next, GB("省"));
        gbk::removeFirst(next, GB("自治区"));
        for (const QByteArray& shortName : {GB("上海"), GB("北京"), GB("天津"), GB("重庆")})
            gbk::replaceFirst(next, shortName + GB("市"), shortName);
    }
    // Allows four retries after the first run; the fifth call of retry() stops here, which bounds
    // the recursion.
    if (recognitionPass < 5) radaddr3(next);

    removeWithPrefixes(head, f_.city);
    removeWithPrefixes(head, f_.district);
    QByteArray rest = tail;
    gbk::removeFirst(rest, f_.name);
    gbk::removeFirst(rest, f_.mobile);
    gbk::removeFirst(rest, f_.landline);
    // The counter is shared by the nested calls, so after a deeper retry it is 2 or more here and
    // the outer calls leave the inner result alone.
    if (recognitionPass < 2) f_.detail = head + rest;
}

// Looks for a name at the end of an 18-byte window, nine characters. It narrows the window to
// about four characters, then seeks the first one that starts a dictionary entry. The result may
// still carry a separator, which radaddr3() strips.
QByteArray AddressParser::rname(const QByteArray& window)
{
    QByteArray w = window;
    const QByteArray dictionary = host_.nameDictionary();

    // A separator in the first half: the name follows it.
    qsizetype start = 0;
    for (qsizetype k = 16; k >= 1 && start == 0; --k) {
        const QByteArray two = cut(w, k - 1, 2);
        const QByteArray one = cut(w, k - 1, 1);
        const QByteArray next = cut(w, k, 1);
        if (two == GB("。") || two == GB("；") || two == GB("、") || two == GB("，") || two == "\r\n")
            start = k - 1;
        else if (one == "/" || one == "." || one == "\\" || one == ";")
            start = k;
        else if (next == " " || next == ",")
            start = k;
    }
    // The scan ran backwards, so start belongs to the separator nearest the end. It is used only
    // in the first half; a later one would leave too little text and the checks below decide.
    if (start > 1 && start < 9) return cut(w, start, 18);

    // Address words near the end push the name window past them.
    bool shortened = false;
    bool lateMark = false;
    QByteArray saved;
    for (qsizetype k = 9; k <= 16; ++k) {
        if (cut(w, k, 4) == GB("公司")) {
            // At most eight bytes remain, so the checks at bytes 11 to 16 and 13 no longer match.
            w = cut(w, k + 4, 8);
            shortened = true;
            break;
        }
    }
    bool roadMark = false;
    for (qsizetype k = 11; k <= 16; ++k) {
        const QByteArray c = cut(w, k, 2);
        // 司 is also the start of compound surnames (司马, 司徒): those are names.
        if ((c == GB("路") || c == GB("庄") || c == GB("司")) && !listsCompound(dictionary, cut(w, k, 4))) {
            saved = cut(w, k, 8);
            if (k >= 15) {
                // So near the end the character may be part of the name, so it is left out for the
                // search and put back later. With 号李路明 at the end, w becomes 号李明 and saved 路明; 李
                // is found, and 李 plus saved gives 李路明.
                w = cut(w, k - 4, 4) + cut(w, k + 2, 2);
                lateMark = true;
            } else {
                w = cut(w, k + 2, 8);
            }
            roadMark = shortened = true;
            break;
        }
    }
    {
        const QByteArray c = cut(w, 13, 2);
        if (c == GB("村") || c == GB("镇") || c == GB("乡")) {
            w = cut(w, 15, 8);
            shortened = true;
        }
    }
    // Without an address word the last four characters are used, bytes 11 to 18. A closing
    // separator moves that back by its width: to 9 for two bytes, to 10 for one.
    if (!shortened) {
        const QByteArray c = cut(w, 17, 2);
        const char b = byteAt(w, 18);
        if (c == GB("，") || c == GB("、") || c == GB("；") || c == GB("。") || c == "  ")
            w = cut(w, 9, 8);
        else if (b == ',' || b == '.' || b == ';' || b == ' ')
            w = cut(w, 10, 8);
        else
            w = cut(w, 11, 8);
    }
    // 代 is overwritten with two bytes rather than removed, so the characters behind it stay at
    // offsets 3, 5 and 7.
    if (w.startsWith(GB("代"))) w = "--" + cut(w, 3, 6);

    if (dictionary.isEmpty()) {
        host_.showMessage(GB("文件缺失，请重新安装程序！"));
        return {};
    }
    // A name starts at o when the dictionary lists its character alone, or with the
    // character that follows it in the window.
    auto nameStart = [&dictionary](const QByteArray& text, std::initializer_list<qsizetype> offsets) -> qsizetype {
        for (qsizetype o : offsets) {
            const QByteArray c = cut(text, o, 2);
            // Only the character's first occurrence in the dictionary is examined. It must follow
            // a blank or line feed, and r < 2 leaves no byte before it to check.
            const qsizetype r = pos(dictionary, c);
            if (r < 2) continue;
            const char before = dictionary[r - 2];
            if (before != ' ' && before != '\n') continue;
            const char after = byteAt(dictionary, r + 2);
            if (after == ' ' || after == '\r' || cut(dictionary, r + 2, 2) == cut(text, o + 2, 2)) return o;
        }
        return 0;
    };
    // A name found at the window's last place: whether an address word precedes it.
    auto fromSeventh = [](const QByteArray& text) {
        // A surname in the last place has no given name after it, so the character before it is
        // taken along, as in 小王, unless that is an address word or a digit: 号王 gives 王.
        const QByteArray c = cut(text, 5, 2);
        const bool addressBefore = c == GB("院") || c == GB("区") || c == GB("街") || c == GB("室") ||
                                   c == GB("楼") || c == GB("号") || c == GB("元") || c == GB("层") ||
                                   isDigit(byteAt(text, 6));
        return addressBefore ? cut(text, 7, 8) : cut(text, 5, 8);
    };

    const qsizetype o = nameStart(w, {1, 3, 5, 7});
    // With no surname found, the text from the road mark on is returned if there was one,
    // otherwise the last two characters of an eight-byte window.
    if (o == 0) return roadMark ? saved : cut(w, 5, 4);
    QByteArray result;
    if (o == 7) {
        result = fromSeventh(w);
    } else {
        result = cut(w, o, 8);
        if (lateMark && result.size() > 2) result = cut(result, 1, result.size() - 2) + saved;
    }
    // 国 or 广 in first place is accepted only if no later character starts a name as well.
    if (o == 1 && (result.startsWith(GB("国")) || result.startsWith(GB("广")))) {
        const qsizetype again = nameStart(result, {3, 5, 7});
        if (again == 7) result = fromSeventh(result);
        else if (again > 0) result = cut(result, again, 8);
    }
    return result;
}

// Compares the fields with the region table by their first two characters, so short and full forms
// agree. Depending on the case it corrects a field, asks the user to check, or does both.
void AddressParser::checkRegions()
{
    using H = AddressParserHost;
    enum { Fine, NotUnderProvince, NoDistrict } mark = Fine;

    if (!f_.district.isEmpty()) {
        const QList<QByteArray> rows =
            host_.codeRows(H::City, {{H::Province, f_.province}, {H::District, cut(f_.district, 1, 4), true}});
        if (rows.isEmpty()) {
            mark = NotUnderProvince;
        } else if (cut(rows.first(), 1, 4) != cut(f_.city, 1, 4)) {
            // A single candidate is certain enough to replace the city, with a message only if one
            // was there. With several, the city is left as typed, and the user is told if none of
            // them matches.
            if (rows.size() == 1) {
                if (!f_.city.isEmpty()) host_.showMessage(GB("城市录入有误，将自动纠错，请核实！"));
                f_.city = rows.first();
            } else {
                const QByteArray cityStart = cut(f_.city, 1, 4);
                bool found = false;
                for (const QByteArray& row : rows)
                    if ((found = row.startsWith(cityStart))) break;
                if (!found) host_.showMessage(GB("城市录入有误，请核实！"));
            }
        }
    } else {
        mark = NoDistrict;
    }

    // Without city and district the detail cannot be placed, so it is cleared; name and phones are
    // kept.
    if (f_.city.isEmpty() && f_.district.isEmpty()) {
        f_.detail.clear();
        host_.showMessage(GB("地址录入有误，请核实是否有错别字！"));
        return;
    }

    if (f_.district.isEmpty()) {
        const bool shared = f_.city.startsWith(GB("张家")) || f_.city.startsWith(GB("阿拉"));
        const QList<QByteArray> rows = host_.codeRows(H::District, {{H::City, cut(f_.city, 1, shared ? 6 : 4), true}});
        // A reference, so that cutting the district off shortens the field itself. The street is
        // used only if it holds at least two characters.
        QByteArray& source = f_.street.size() >= 4 ? f_.street : f_.detail;
        const QByteArray chunk = cut(source, 1, 4);
        for (const QByteArray& row : rows) {
            if (holds(chunk, cut(row, 1, 4))) {
                f_.district = chunk;
                source.remove(0, 4);
                break;
            }
        }
    }

    // Only a district without a city gets here: the city is cut off its front.
    if (f_.city.isEmpty()) {
        if (!holds(f_.district, GB("芒市"))) {
            f_.city = cut(f_.district, 1, 4);
            f_.district = from(f_.district, 5);
        } else {
            // 芒市 is itself a district, so the cut is counted from the end: 德宏州芒市 has 10 bytes and
            // gives 德宏州 and 芒市, where a cut after four bytes would leave 州芒市.
            const qsizetype len = f_.district.size();
            f_.city = cut(f_.district, 1, len - 4);
            f_.district = from(f_.district, len - 3);
        }
    }

    if (mark == NotUnderProvince && !f_.city.isEmpty()) {
        const QList<QByteArray> rows = host_.codeRows(
            H::Province, {{H::City, cut(f_.city, 1, 4), true}, {H::District, cut(f_.district, 1, 4), true}});
        if (rows.isEmpty()) host_.showMessage(GB("省份、城市或区县录入有误！"));
        else if (rows.first() != f_.province) f_.province = rows.first();
        return;
    }
    if (mark == NoDistrict && !f_.city.isEmpty()) {
        const QList<QByteArray> rows = host_.codeRows(H::Province, {{H::City, cut(f_.city, 1, 4), true}});
        if (rows.isEmpty()) {
            host_.showMessage(GB("城市录入有误！"));
        } else if (rows.first() != f_.province && isMunicipality(f_.province)) {
            // The recognised city is the municipality itself; the district name still
            // stands at the start of the street or detail text.
            if (holds(f_.district, GB("县")) || holds(f_.district, GB("区"))) return;
            QByteArray& source = f_.street.size() >= 4 ? f_.street : f_.detail;
            qsizetype k = pos(source, GB("区"));
            if (f_.province == GB("重庆市") && k == 0) k = pos(source, GB("县"));
            if (k == 0) return;
            // k + 1 bytes reach to the end of the two-byte keyword. With 朝阳 already moved to the
            // district and 区建国路 left in source, k is 1: 区 is appended to make 朝阳区 and 建国路 remains.
            f_.district += cut(source, 1, k + 1);
            source = from(source, k + 2);
        } else if (rows.first() != f_.province) {
            host_.showMessage(GB("省份或城市录入有误！"));
        }
    }
}
