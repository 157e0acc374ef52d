/*
 * Pins down how dates and numbers turn into text and back. Formatting tests fix the exact strings,
 * and parsing tests fix both what is accepted and what raises Exception; StrToIntDef and
 * StoredTextToDateTime report bad text without raising. Expected dates are built by the helper at,
 * and parsed values are compared through Val(), a count of days with the time of day as its
 * fraction.
 */
#include "SysUtils.h"
#include <gtest/gtest.h>

namespace {
// Built in UTC, so no daylight-saving change on the test machine can shift or skip a time; time
// parts left out mean midnight.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC));
}
}

TEST(DateText, FormatsAndTheMidnightRule)
{
    const TDateTime t = at(2024, 3, 7, 9, 5, 4);
    EXPECT_EQ(FormatDateTime("yyyy-MM-dd", t), "2024-03-07");
    EXPECT_EQ(FormatDateTime("HH:mm:ss", t), "09:05:04");
    EXPECT_EQ(FormatDateTime("yyyy-MM-dd HH:mm:ss", t), "2024-03-07 09:05:04");
    EXPECT_EQ(FormatDateTime("yyyy/MM/dd", t), "2024/03/07");
    // Here mm after the year is the month and nn the minutes, while mm in HH:mm:ss above is the
    // minutes.
    EXPECT_EQ(FormatDateTime("yyyymmddhhnnss", t), "20240307090504");
    EXPECT_EQ(FormatDateTime("yy-m-d h:n:s 'at' zzz", t), "24-3-7 9:5:4 at 000");

    EXPECT_EQ(DateTimeToStr(t), "2024-03-07 09:05:04");
    // At midnight exactly the time is dropped; one second later it is written in full.
    EXPECT_EQ(DateTimeToStr(at(2024, 3, 7)), "2024-03-07");
    EXPECT_EQ(DateTimeToStr(at(2024, 3, 7, 0, 0, 1)), "2024-03-07 00:00:01");
    EXPECT_EQ(DateTimeToStr(TDateTime(0)), "1899-12-30");
    EXPECT_EQ(DateToStr(t), "2024-03-07");
    EXPECT_EQ(TimeToStr(t), "09:05:04");
    // A day count with binary noise still reads as the second it stands for.
    EXPECT_EQ(DateTimeToStr(TDateTime(at(2024, 3, 7).Val() + 1.0 / 86400.0)), "2024-03-07 00:00:01");
}

TEST(DateText, ParsingAcceptsTheProgramFormAndRejectsTheRest)
{
    struct Case { const char* text; bool ok; int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0; };
    const Case cases[] = {
        {"2024-03-07 09:05:04", true, 2024, 3, 7, 9, 5, 4},
        {"2024-3-7 9:5:4", true, 2024, 3, 7, 9, 5, 4},
        {"2024/3/7 9:05", true, 2024, 3, 7, 9, 5, 0},
        {"2024.03.07", true, 2024, 3, 7, 0, 0, 0},
        {"  2024-03-07  23:59:59 ", true, 2024, 3, 7, 23, 59, 59},
        {"2024-02-30", false},
        {"2024-13-01", false},
        {"2024-03-07 24:00:00", false},
        {"2024-03-07 12:60", false},
        {"24-03-07", false},
        {"2024-03-07T09:05:04", false},
        {"2024-03-07 9", false},
        {"", false},
        {"abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.ok) {
            EXPECT_THROW(StrToDateTime(c.text), Exception);
            continue;
        }
        EXPECT_EQ(StrToDateTime(c.text).Val(), at(c.y, c.mo, c.d, c.h, c.mi, c.s).Val());
    }
    EXPECT_EQ(StrToDate("2024-3-7").Val(), at(2024, 3, 7).Val());
    EXPECT_THROW(StrToDate("2024-03-07 09:05:04"), Exception);
    // The stored form reads back with the same rules.
    TDateTime stored;
    ASSERT_TRUE(StoredTextToDateTime("2024-03-07 09:05:04", stored));
    EXPECT_EQ(DateTimeToStoredText(stored), "2024-03-07 09:05:04");
    EXPECT_FALSE(StoredTextToDateTime("2024-03-07x", stored));
}

TEST(NumberText, FloatToStrIsTheGeneralForm)
{
    // Fifteen significant digits are kept, so 0.1 + 0.2 reads 0.3. At the large end
    // 999999999999999 is still plain and 1e15 takes an exponent; at the small end 0.00001 is plain
    // and 0.000001 takes one.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {25.0, "25"},
        {1.5, "1.5"},
        {12.5, "12.5"},
        {-2.25, "-2.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.57 * 10000, "5700"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456789.0, "1.23456789012346E18"},
        {0.00001, "0.00001"},
        {0.000012, "0.000012"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value), text) << value;
}

TEST(NumberText, ParsersRaiseOnBadText)
{
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("  -7"), -7);
    EXPECT_EQ(StrToInt("+3"), 3);
    // Leading blanks and a sign are accepted, a trailing blank is not; the last entry is all
    // digits but exceeds a 32-bit int.
    for (const char* bad : {"", " ", "4 2", "42 ", "1.5", "0x10", "abc", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToInt(bad), Exception);
        EXPECT_EQ(StrToIntDef(bad, -1), -1);
    }
    EXPECT_EQ(StrToFloat("1.5"), 1.5);
    EXPECT_EQ(StrToFloat(" -0.25 "), -0.25);
    EXPECT_EQ(StrToFloat("3"), 3.0);
    EXPECT_EQ(StrToFloat(".5"), 0.5);
    EXPECT_EQ(StrToFloat("1e3"), 1000.0);
    for (const char* bad : {"", "1,5", "abc", "inf", "nan", "0x10", "1.2.3", "--1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToFloat(bad), Exception);
    }
    EXPECT_EQ(Trim(QString::fromUtf8("\t  a b \r\n")), "a b");
    // The ideographic space U+3000 survives here, whereas QString::trimmed would remove it.
    EXPECT_EQ(Trim(QString::fromUtf8("\u3000a\u3000")), QString::fromUtf8("\u3000a\u3000"));
}
