/*
 * Checks searching, cutting and replacing in GBK byte strings, where a character takes one or two
 * bytes and a second byte can equal an ASCII character or another character's lead byte. Positions
 * count bytes from 1, and 0 means not found. Some functions work on raw bytes and may split a
 * character, while others step character by character and match only at a character's start. Most
 * checks are table rows holding a computed result beside the wanted one, so a failure names its
 * row.
 */
#include "Gbk.h"
#include "GbkBytes.h"

#include <gtest/gtest.h>

namespace {

QByteArray g(const char16_t* text) { return toGbk(QString::fromUtf16(text)); }

// The functions under test change their argument in place. Taking the text by value lets them edit
// a copy, which is returned so that the call fits into a table row.
template <typename F>
QByteArray applied(QByteArray text, F change)
{
    change(text);
    return text;
}

// 誠 is D5 5C: its second byte is a backslash. 中国 is D6 D0 B9 FA.
const QByteArray kTrailBackslash = "\xD5\x5C";

} // namespace

TEST(GbkBytes, Chunks)
{
    struct Case { const char* what; QByteArray got; QByteArray want; };
    const QByteArray zh = g(u"中国");
    // Out-of-range arguments are clamped, not refused: a start below 1 counts as 1 and the length
    // is kept, so start -5 with length 2 gives "ab". The raw cut of 中国 from byte 2 takes D0 B9,
    // half of each character. The careful cut to 3 bytes would end on the lead byte B9 and steps
    // back to 2. A lead byte followed by a comma is no pair, so it counts as one byte and is kept.
    const Case cases[] = {
        {"cut", gbk::cut("abcdef", 2, 3), "bcd"},
        {"cut p<1 keeps n", gbk::cut("abcdef", 0, 3), "abc"},
        {"cut p<1 far below", gbk::cut("abcdef", -5, 2), "ab"},
        {"cut n shortened", gbk::cut("abc", 2, 10), "bc"},
        {"cut p past end", gbk::cut("abc", 4, 1), ""},
        {"cut n<1", gbk::cut("abc", 1, 0), ""},
        {"cut n negative", gbk::cut("abc", 2, -1), ""},
        {"cut splits a character", gbk::cut(zh, 2, 2), "\xD0\xB9"},
        {"from", gbk::from("abcdef", 3), "cdef"},
        {"from p<1", gbk::from("abc", 0), "abc"},
        {"from past end", gbk::from("abc", 4), ""},
        {"safeCut ASCII", gbk::safeCut("abcdef", 3), "abc"},
        {"safeCut before a character", gbk::safeCut(g(u"ab中国"), 3), "ab"},
        {"safeCut after a character", gbk::safeCut(g(u"ab中国"), 4), g(u"ab中")},
        {"safeCut high second byte", gbk::safeCut(zh, 2), g(u"中")},
        {"safeCut lead at n", gbk::safeCut(zh, 3), g(u"中")},
        {"safeCut shorter text", gbk::safeCut(zh, 10), zh},
        {"safeCut n<1", gbk::safeCut(zh, 0), ""},
        {"safeCut keeps a lead byte cut off", gbk::safeCut("a\xD5,b", 2), "a\xD5"},
        {"trim", gbk::trim(QByteArray("\x01 \t") + zh + " \r\n\x1F"), zh},
        {"trim keeps inner blanks", gbk::trim(" a b "), "a b"},
        {"trim all blanks", gbk::trim(" \r\n"), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(GbkBytes, Searches)
{
    struct Case { const char* what; qsizetype got; qsizetype want; };
    const QByteArray zh = g(u"中国");
    // 省 is at 5 because the two characters before it take four bytes. In D6 D0 B9 FA D0 B9 the
    // bytes D0 B9 first occur at 2, but that is inside a character, so the character search gives
    // 5 and the raw search 2. A broken lead byte counts as one byte and does not swallow the comma
    // or blank after it, which keeps the search in step.
    const Case cases[] = {
        {"pos", gbk::pos(g(u"浙江省杭州市"), g(u"省")), 5},
        {"pos none", gbk::pos("abc", "x"), 0},
        {"pos empty sub", gbk::pos("abc", ""), 0},
        {"pos after a character", gbk::pos(g(u"a中b"), "b"), 4},
        {"pos never on a second byte", gbk::pos(zh, "\xD0\xB9"), 0},
        {"pos skips a second-byte match", gbk::pos(zh + "\xD0\xB9", "\xD0\xB9"), 5},
        {"pos ASCII second byte", gbk::pos(kTrailBackslash + "\\", "\\"), 3},
        {"pos first of several", gbk::pos(g(u"区市区"), g(u"区")), 1},
        {"pos after a lead byte cut off", gbk::pos("a\xD5,b,c", ","), 3},
        {"pos after a lead byte at a blank", gbk::pos("\xD6 \xD0\xB9", "\xD0\xB9"), 3},
        {"bytePos crosses characters", gbk::bytePos(zh, "\xD0\xB9"), 2},
        {"bytePos ASCII second byte", gbk::bytePos(kTrailBackslash + "\\", "\\"), 2},
        {"bytePos none", gbk::bytePos("abc", "x"), 0},
        {"lastBytePos", gbk::lastBytePos("a\r\nb\r\nc", "\r\n"), 5},
        {"lastBytePos none", gbk::lastBytePos("abc", "\r\n"), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(GbkBytes, RemoveAndReplace)
{
    struct Case { const char* what; QByteArray got; QByteArray want; };
    const QByteArray zh = g(u"中国");
    // Replacing is a single pass that goes on after the inserted text: four blanks become two, not
    // one, and replacing "a" by "aa" comes to an end. In 中国中国 the bytes FA D6 meet only where one
    // character ends and the next begins, so nothing is replaced. An empty search text changes
    // nothing.
    const Case cases[] = {
        {"removeFirst only the first", applied(g(u"收件人张三收件人"), [](QByteArray& t) { gbk::removeFirst(t, g(u"收件人")); }),
         g(u"张三收件人")},
        {"removeFirst missing", applied("abc", [](QByteArray& t) { gbk::removeFirst(t, "x"); }), "abc"},
        {"removeFirst not on a second byte", applied(kTrailBackslash + "a\\", [](QByteArray& t) { gbk::removeFirst(t, "\\"); }),
         kTrailBackslash + "a"},
        {"replaceFirst", applied(g(u"北京北京北京"), [](QByteArray& t) { gbk::replaceFirst(t, g(u"北京北京"), g(u"北京")); }),
         g(u"北京北京")},
        {"replaceAll one pass", applied("a    b", [](QByteArray& t) { gbk::replaceAll(t, "  ", " "); }), "a  b"},
        {"replaceAll leaves the inserted text", applied("xax", [](QByteArray& t) { gbk::replaceAll(t, "a", "aa"); }), "xaax"},
        {"replaceAll not on second bytes", applied(kTrailBackslash + "\\" + kTrailBackslash, [](QByteArray& t) { gbk::replaceAll(t, "\\", "/"); }),
         kTrailBackslash + "/" + kTrailBackslash},
        {"replaceAll not across characters", applied(zh + zh, [](QByteArray& t) { gbk::replaceAll(t, "\xFA\xD6", "!"); }), zh + zh},
        {"removeAll", applied(g(u"a：b：c"), [](QByteArray& t) { gbk::removeAll(t, g(u"：")); }), "abc"},
        {"removeAll empty sub", applied("abc", [](QByteArray& t) { gbk::removeAll(t, ""); }), "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// "€" is the one character code page 936 writes as a single high byte (0x80): the
// characters after it keep their places.
TEST(GbkBytes, EuroSignIsOneByte)
{
    const QByteArray euro = g(u"€");
    // The expectations below count on this single byte, so the test stops here if it differs.
    ASSERT_EQ(euro, "\x80");
    const QByteArray priced = g(u"€5浙江省杭州市");
    // The euro sign is byte 1, the digit byte 2, and two characters fill bytes 3 to 6, which puts
    // 省 at 7.
    EXPECT_EQ(gbk::pos(priced, g(u"省")), 7);
    // 5D is a possible second byte, so reading 80 as a lead byte would pair the two and hide the
    // bracket.
    EXPECT_EQ(gbk::pos(g(u"€]"), "]"), 2);
    // The text is 80 D6 D0. A limit of 2 falls inside 中, so only the euro sign remains.
    EXPECT_EQ(gbk::safeCut(g(u"€中"), 2), euro);
    EXPECT_EQ(gbk::safeCut(g(u"中€"), 3), g(u"中€"));
    EXPECT_EQ(applied(g(u"€省€省"), [](QByteArray& t) { gbk::replaceAll(t, g(u"省"), "-"); }), g(u"€-€-"));
    EXPECT_EQ(fromGbk(priced), QStringLiteral("€5浙江省杭州市"));
    EXPECT_EQ(fromGbk(QByteArray("\x80\xD6\xD0")), QStringLiteral("€中"));
}
