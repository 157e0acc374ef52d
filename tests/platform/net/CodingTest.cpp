// Base64 and the three URL codings, each against a table of cases.
#include "Base64.h"
#include "FormBody.h"
#include "Gbk.h"
#include "RelayForm.h"
#include "UrlCoding.h"
#include <gtest/gtest.h>

TEST(Coding, Base64IsStandardPaddedAndUnbroken)
{
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {QByteArray::fromHex("fbff"), "+/8="},   // the standard alphabet, not the URL-safe one
        {QByteArray::fromHex("d41d8cd98f00b204e9800998ecf8427e"), "1B2M2Y8AsgTpgAmY7PhCfg=="},
    };
    // The input is shown as hex on failure because some cases are not printable.
    for (const auto& c : cases) EXPECT_EQ(base64Encode(c.in), c.out) << c.in.toHex().constData();

    // 300 bytes are 100 groups of three, so exactly 400 characters without padding. That is long
    // enough to expose an encoder that wraps its lines, as MIME does at 76.
    const QByteArray longText = base64Encode(QByteArray(300, 'x'));
    EXPECT_EQ(longText.size(), 400);
    EXPECT_FALSE(longText.contains('\n'));
}

// Works on bytes, not characters, so text must already be in its target encoding. A space becomes
// '+', a real '+' becomes %2b, and '~' is escaped although many encoders leave it.
TEST(Coding, FormUrlEncodingKeepsItsSetAndLowerCasesHex)
{
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"AZaz09", "AZaz09"},
        {"!$'()*-._@", "!$'()*-._@"},
        {"a b", "a+b"},
        {"+/=", "%2b%2f%3d"},
        {"~#%&:?\n", "%7e%23%25%26%3a%3f%0a"},
        {QByteArray::fromHex("c4e3ff00"), "%c4%e3%ff%00"},
        {"1B2M2Y8AsgTpgAmY7PhCfg==", "1B2M2Y8AsgTpgAmY7PhCfg%3d%3d"},
    };
    for (const auto& c : cases) EXPECT_EQ(formUrlEncode(c.in), c.out) << c.in.toHex().constData();
}

// Escapes the UTF-8 bytes in upper-case hex and leaves separators such as / ? = & alone. A second
// pass therefore changes only the percent signs: %E4 becomes %25E4.
TEST(Coding, CarrierUrlEncodingOnceAndTwice)
{
    const struct {
        QString in;
        QString once;
        QString twice;
    } cases[] = {
        {QStringLiteral("中"), "%E4%B8%AD", "%25E4%25B8%25AD"},
        {" *#%<>", "%20%2A%23%25%3C%3E", "%2520%252A%2523%2525%253C%253E"},
        {"a/b?c=d&e+f:g", "a/b?c=d&e+f:g", "a/b?c=d&e+f:g"},
        {QStringLiteral("广东省 深圳市"), "%E5%B9%BF%E4%B8%9C%E7%9C%81%20%E6%B7%B1%E5%9C%B3%E5%B8%82",
         "%25E5%25B9%25BF%25E4%25B8%259C%25E7%259C%2581%2520%25E6%25B7%25B1%25E5%259C%25B3%25E5%25B8%2582"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(carrierUrlEncode(c.in), c.once) << c.in.toStdString();
        EXPECT_EQ(carrierUrlEncode(carrierUrlEncode(c.in)), c.twice) << c.in.toStdString();
    }
}

// The five are : / ? = and &. A '%' stays as it is, so the result cannot always be decoded back
// unambiguously.
TEST(Coding, GrantUrlEncodingReplacesOnlyItsFiveCharacters)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"http://grant.host/permission/isv/grantpage.do?isvAppKey=847291&ext=121",
         "http%3A%2F%2Fgrant.host%2Fpermission%2Fisv%2Fgrantpage.do%3FisvAppKey%3D847291%26ext%3D121"},
        {"a b%c#d+e", "a b%c#d+e"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(grantUrlEncode(c.in), c.out) << c.in.toStdString();
}

TEST(Coding, RelayFormCarriesEveryValueAsItStands)
{
    // Values that would break a form if sent raw: an '&' that starts a second sess field, a '+'
    // that would decode to a space, and ready-made escapes that must not be decoded once too
    // often.
    const QString values[] = {
        QStringLiteral("H2&sess=EVIL&x="), QStringLiteral("H3+%41"), QStringLiteral("a b;c,d"),
        QStringLiteral("广东省深圳市"), QStringLiteral("%25%2b"), QString(),
    };
    for (const QString& v : values) {
        const QByteArray body = relayForm({{"sess", QStringLiteral("S1")}, {"sn", v}});
        const QMap<QByteArray, QByteArray> form = decodedForm(body);
        // A third field, or a changed sess, would mean that a value had spilled out of its own
        // field.
        EXPECT_EQ(form.size(), 2) << body.constData();
        EXPECT_EQ(form.value("sess"), "S1") << body.constData();
        EXPECT_EQ(fromGbk(form.value("sn")), v) << body.constData();
    }
    EXPECT_EQ(relayForm({{"prid", QStringLiteral("ZTO")}, {"sn", QStringLiteral("中,1,;")}}), "prid=ZTO&sn=%d6%d0%2c1%2c%3b");
}
