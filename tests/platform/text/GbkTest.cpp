#include "Gbk.h"
#include "GbkHolds.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
#include <thread>
#include <vector>

TEST(Gbk, EncodesCodePage936)
{
    EXPECT_EQ(toGbk(u"中国abc"_s), QByteArray("\xD6\xD0\xB9\xFA" "abc"));
    // Code page 936 forms, not GB2312's: the name dot and the dash of addresses.
    EXPECT_EQ(toGbk(u"阿·木—"_s), QByteArray("\xB0\xA2\xA1\xA4\xC4\xBE\xA1\xAA"));
    EXPECT_EQ(toGbk(QString()), QByteArray());
}

TEST(Gbk, CharacterWithoutGbkFormBecomesOneQuestionMark)
{
    // Hangul and emoji exist in GB18030 only as 4-byte forms.
    EXPECT_EQ(toGbk(u"a한b"_s), QByteArray("a?b"));
    EXPECT_EQ(toGbk(u"a😀b中"_s), QByteArray("a?b\xD6\xD0"));
    EXPECT_EQ(toGbk(QString(QChar(0xD800)) + u"x"_s), QByteArray("?x"));  // lone surrogate
    EXPECT_EQ(toGbk(u"x"_s + QChar(0xD800)), QByteArray("x?"));          // high surrogate at the end
}

TEST(Gbk, HoldsOnlyTextThatComesBackUnchanged)
{
    struct Case { QString text; bool holds; };
    const Case cases[] = {
        {u"中国abc;,&+%"_s, true}, {QString(), true}, {u"?"_s, true},
        {u"H4😀"_s, false}, {u"a한b"_s, false}, {QString(QChar(0xD800)), false},
    };
    for (const Case& c : cases) EXPECT_EQ(gbkHolds(c.text), c.holds) << c.text.toStdString();
}

TEST(Gbk, DecodesAndMarksBrokenBytes)
{
    struct Case { QByteArray bytes; QString text; };
    const Case cases[] = {
        {"\xD6\xD0\xB9\xFA" "abc", u"中国abc"_s},
        {"ab\xD6", u"ab?"_s},                      // lead byte cut off at the end
        {"\xD6 x", u"? x"_s},                      // lead byte before a byte that cannot follow it
        {"\xFF" "a", u"?a"_s},                     // never a GBK byte
        {"\x81\x30\x81\x30", u"?0?0"_s},           // a GB18030 4-byte form is not read
        {"\xA2\xE3\xD6\xD0", u"?中"_s},            // unassigned pair: one "?", then in step again
        {"\xD5\x5C\\", u"誠\\"_s},                 // second byte 0x5C is part of the character
    };
    for (const Case& c : cases) EXPECT_EQ(fromGbk(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(Gbk, RoundTripsAcrossThreads)
{
    const QString text = u"浙江省杭州市西湖区文三路 100号 张三 13800000000"_s.repeated(20);
    const QByteArray bytes = toGbk(text);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                if (toGbk(text) != bytes || fromGbk(bytes) != text) ++failures[t];
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Gbk, Gb18030ReadsGbkAndItsFourByteForms)
{
    struct Case { QByteArray bytes; QString text; };
    const Case cases[] = {
        {"\xD6\xD0\xB9\xFA" "abc", u"中国abc"_s},           // GBK text reads the same
        {"\xB0\xA2\xA1\xA4\xC4\xBE", u"阿·木"_s},
        {"a\x81\x30\x81\x30" "b", u"a\u0080b"_s},          // the first 4-byte form
        {"\x83\x36\x84\x33\xD6\xD0", u"한中"_s},            // Hangul, then in step again
        {"\x94\x39\xFC\x36", u"😀"_s},                      // outside the BMP: a surrogate pair
        {"ab\xD6", u"ab?"_s},                              // cut off at the end
        {"\xFF" "a", u"?a"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(fromGb18030(c.bytes), c.text) << c.bytes.toHex().constData();
}

// What our own settings files hold: text GBK cannot hold comes back as it was, and
// text it can hold is written exactly as toGbk writes it.
TEST(Gbk, KeepingAllRoundTripsTextGbkLacks)
{
    for (const QString& text : {u"小美🌸"_s, u"a한b"_s, u"Straße€"_s, u"阿·木—"_s, u"😀"_s, u"\u01F9\u3447\uFE10"_s}) {
        const QByteArray bytes = toGbkKeepingAll(text);
        EXPECT_FALSE(bytes.contains('?')) << text.toStdString();
        EXPECT_EQ(fromGbkKeepingAll(bytes), text) << text.toStdString();
    }
    EXPECT_EQ(toGbkKeepingAll(u"中国abc€"_s), toGbk(u"中国abc€"_s));
    EXPECT_EQ(toGbkKeepingAll(QString(QChar(0xD800)) + u"x"_s), QByteArray("?x"));  // lone surrogate
    EXPECT_EQ(fromGbkKeepingAll("\xD6 x\xFF"), u"? x?"_s);
}
