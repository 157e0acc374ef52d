// The LINK gateway digest as the main program gets it from the library: worked
// from RFC 1321's vectors by splitting each vector into content and secret.
#include "PrintLibraryFixture.h"

TEST_F(PrintLibraryTest, GatewayDigestIsTheEncodedMd5OfContentAndSecret)
{
    struct Case {
        const char* secret;
        const char* content;
        const char* digest;
    };
    // MD5("1234567890" x 8) = 57edf4a22be3c955ac49da2e2107b67a (RFC 1321 A.5).
    const Case cases[] = {
        {"90123456789012345678901234567890", "123456789012345678901234567890123456789012345678", "V%2b30oivjyVWsSdouIQe2eg%3d%3d"},
        // MD5 of A-Z a-z 0-9 = d174ab98d277d9f5a5611c2c9f419d9f.
        {"efghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", "0XSrmNJ32fWlYRwsn0Gdnw%3d%3d"},
        // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72: "/" is encoded too.
        {"c", "ab", "kAFQmDzST7DWlj99KOF%2fcg%3d%3d"},
        // No content: the secret alone.
        {"90123456789012345678901234567890", nullptr, "GFpofuCmNoFWDJCSTIO5VQ%3d%3d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digest);
        setSecret(QString::fromLatin1(c.secret));
        EXPECT_EQ(md5Basegw(nullptr, c.content, nullptr), QByteArray(c.digest));
        // The first and third texts change nothing.
        EXPECT_EQ(md5Basegw("access-code", c.content, "TMS_WAYBILL_GET"), QByteArray(c.digest));
    }
}

TEST_F(PrintLibraryTest, GatewayDigestHashesChineseAsGbkBytesAndWorksBeforeTheLibraryStarts)
{
    setSecret(QStringLiteral("90123456789012345678901234567890"));
    // No kind 20 yet.
    const QByteArray content = QByteArray::fromHex("cad5bcfec8cbd5c5c8fd");   // 收件人张三 in GBK
    EXPECT_EQ(md5Basegw(nullptr, content.constData(), nullptr), QByteArray("4uP0sn7WifHN7hxEV24BGw%3d%3d"));
}
