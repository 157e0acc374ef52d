/*
 * Checks an MD5 helper against known digests: byte arrays go through md5Hex, whose result is
 * compared as upper-case hex, and text and the raw 16-byte form get a test of their own.
 */
#include "Md5.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Md5, Rfc1321VectorsAndBlockEdges)
{
    struct Case { QByteArray input; const char* digest; };
    // The repeated 'a' inputs surround the 64-byte block. MD5 adds one marker byte and an 8-byte
    // length, so 55 bytes fill a block exactly (55 + 1 + 8 = 64) and 56 need a second one.
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {QByteArray("1234567890").repeated(8), "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {QByteArray(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {QByteArray(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
        {QByteArray(63, 'a'), "B06521F39153D618550606BE297466D5"},
        {QByteArray(64, 'a'), "014842D480B571495A4A0363793F7367"},
        {QByteArray(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
    };
    for (const Case& c : cases) EXPECT_EQ(md5Hex(c.input), QString::fromLatin1(c.digest)) << c.input.constData();
}

TEST(Md5, TextIsDigestedAsGbk)
{
    EXPECT_EQ(md5Hex(u"中国"_s), u"CF0832DEDF7457BBCBFA00BBD87B300A"_s);
    // Bytes go in as they are: the UTF-8 form has its own digest.
    EXPECT_EQ(md5Hex(u"中国"_s.toUtf8()), u"C13DCEABCB143ACD6C9298265D618A9F"_s);
    EXPECT_EQ(md5Raw("abc"), QByteArray::fromHex("900150983cd24fb0d6963f7d28e17f72"));
}
