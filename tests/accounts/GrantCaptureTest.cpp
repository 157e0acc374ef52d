// What a completed grant page hands over: tokens from the redirect address, the
// access code from the landing page's text, and the repaired landing address.
#include "GrantCapture.h"
#include <gtest/gtest.h>

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(GrantCapture, TokensAreTakenBetweenTheirMarks)
{
    struct Case {
        const char* address;
        const char* code;
    } cases[] = {
        {"http://l/code.html#access_token=A1&token_type=Bearer&expires_in=1&refresh_token=R1&re_expires_in=0&x=1",
         "A1&R1"},
        // No end mark for the access token: an empty one.
        {"http://l/code.html#access_token=A1&refresh_token=R1&re_expires_in=0", "&R1"},
        // The first occurrence counts, even inside another value.
        {"http://l/?state=access_token_x&access_token=A1&token_type=B&refresh_token=R1&re_expires_in=0",
         "x&access_token=A1&R1"},
        // Another order of the keys yields what lies between the marks, nothing more.
        {"http://l/#refresh_token=R1&re_expires_in=0&access_token=A1&token_type=B", "A1&R1"},
    };
    for (const Case& c : cases) {
        const auto tokens = grantTokens(QString::fromUtf8(c.address));
        ASSERT_TRUE(tokens) << c.address;
        EXPECT_EQ(*tokens, QString::fromUtf8(c.code)) << c.address;
    }
    EXPECT_FALSE(grantTokens(QStringLiteral("https://oauth.example/login?redirect=1")));
}

TEST(GrantCapture, AccessCodeComesFromTheLandingPage)
{
    const QString code(30, QLatin1Char('C'));
    struct Case {
        QString page;
        QString code;
    } cases[] = {
        {"<html><script>document.getElementById('fe_text').innerHTML='" + code + "';</script></html>", code},
        // The mark without its end: nothing.
        {"<html><script>x('fe_text').innerHTML='" + code + "</script></html>", ""},
        // A page without the mark: its text less the first and last eight bytes, "';" or not.
        {"<body>\n " + code + "';</body>\n", code + "';"},
        {"0123456789abcdef", ""},
        {"short", ""},
        // Bytes are counted as the page's GBK text holds them: 中 is two.
        {"中中中中X中中中中", "X"},
    };
    for (const Case& c : cases) EXPECT_EQ(accessCodeOf(c.page), c.code) << c.page.toStdString();
}

TEST(GrantCapture, ShortCodesAreRefused)
{
    EXPECT_FALSE(isAcceptableAccessCode(QString(29, QLatin1Char('a'))));
    EXPECT_TRUE(isAcceptableAccessCode(QString(30, QLatin1Char('a'))));
    EXPECT_FALSE(isAcceptableAccessCode(QString()));
}

TEST(GrantCapture, LandingAddressIsRepairedOnce)
{
    EXPECT_EQ(repairedLandingAddress("http://l/cncode.jspext=121?accessCode=AB&x=cncode.jspext=121?accessCode"),
              "http://l/cncode.jsp?ext=121&accessCode=AB&x=cncode.jspext=121?accessCode");
    EXPECT_EQ(repairedLandingAddress("http://l/cncode.jsp?ext=121&accessCode=AB"), "");
}
