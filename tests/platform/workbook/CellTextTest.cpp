// The cell rule at its edges: which texts a spreadsheet would take for something else,
// and how a CSV field keeps them text, whole and in one field.
#include "CellText.h"
#include <gtest/gtest.h>

TEST(CellText, ACsvFieldIsGuardedWhereASpreadsheetWouldReadItOtherwise)
{
    // The kind matters as much as the text: "-5" as a Number passes bare, "7007" as a Code gets an
    // apostrophe although the same digits as Text would not need one.
    struct Case {
        const char* value;
        CsvCell kind;
        const char* field;
    };
    // The guard goes on first and the CSV quoting around it. So =a,"b" becomes '=a,"b" and then,
    // with its quotes doubled and the whole enclosed, "'=a,""b""". Digits count across the decimal
    // point: 3.14159265358979 has fifteen and stays bare, one more digit brings the apostrophe.
    const Case cases[] = {
        {"=1+1", CsvCell::Text, "'=1+1"},
        {"+8613800000000", CsvCell::Text, "'+8613800000000"},
        {"-2+3", CsvCell::Text, "'-2+3"},
        {"@SUM(1)", CsvCell::Text, "'@SUM(1)"},
        {"\t=1", CsvCell::Text, "'\t=1"},
        {"\n=1", CsvCell::Text, "\"'\n=1\""},
        {"0", CsvCell::Text, "0"},                                    // one zero loses nothing
        {"0571", CsvCell::Text, "'0571"},
        {"123456789012345", CsvCell::Text, "123456789012345"},        // fifteen digits stay whole
        {"1234567890123456", CsvCell::Text, "'1234567890123456"},
        {"0571-88886666", CsvCell::Text, "0571-88886666"},
        {"1e5", CsvCell::Text, "'1e5"},                               // shown as 1.00E+05
        {"1E+05", CsvCell::Text, "'1E+05"},
        {"1.50", CsvCell::Text, "'1.50"},                             // shown as 1.5
        {"1.", CsvCell::Text, "'1."},
        {".5", CsvCell::Text, "'.5"},
        {"1.5", CsvCell::Text, "1.5"},                                // shown as it stands
        {"0.5", CsvCell::Text, "0.5"},
        {"3.14159265358979", CsvCell::Text, "3.14159265358979"},
        {"3.141592653589793", CsvCell::Text, "'3.141592653589793"},
        {".", CsvCell::Text, "."},
        {"e5", CsvCell::Text, "e5"},
        {" =1+1", CsvCell::Text, " =1+1"},                            // a blank first: text
        {"＝1+1", CsvCell::Text, "＝1+1"},                              // full width: text
        {"０１２", CsvCell::Text, "０１２"},
        {"张三", CsvCell::Text, "张三"},
        {"=a,\"b\"", CsvCell::Text, "\"'=a,\"\"b\"\"\""},
        {"-5", CsvCell::Number, "-5"},                                // a number stays a number
        {"7007", CsvCell::Code, "'7007"},
        {"", CsvCell::Text, ""},
    };
    for (const Case& c : cases) {
        bool cut = false;
        EXPECT_EQ(csvField(QString::fromUtf8(c.value), c.kind, &cut), QString::fromUtf8(c.field)) << c.value;
        // Guarding and quoting lengthen a field but do not count as cutting it.
        EXPECT_FALSE(cut);
    }
}

TEST(CellText, AValuePastACellIsCutWithoutSplittingACharacter)
{
    // One character to the reader, but two UTF-16 units, a surrogate pair, in a QString.
    const QString emoji = QStringLiteral("😀");
    struct Case {
        const char* what;
        QString value;
        CsvCell kind;
        // Counted in UTF-16 units, as QString::size() does.
        qsizetype kept;    // characters of the field, apostrophe included
        bool cut;
    };
    // The pair case has limit - 1 letters and two units, limit + 1 in all. Cutting at the limit
    // would keep half the pair, so the whole pair goes and limit - 1 units remain. In the last
    // case the apostrophe and the digits make limit + 1, so the final digit is lost.
    const Case cases[] = {
        {"at the limit", QString(kCellCharacters, QLatin1Char('a')), CsvCell::Text, kCellCharacters, false},
        {"one past", QString(kCellCharacters + 1, QLatin1Char('a')), CsvCell::Text, kCellCharacters, true},
        {"a pair across the limit", QString(kCellCharacters - 1, QLatin1Char('a')) + emoji, CsvCell::Text, kCellCharacters - 1, true},
        {"a guard takes a place", QString(kCellCharacters, QLatin1Char('1')), CsvCell::Code, kCellCharacters, true},
    };
    for (const Case& c : cases) {
        bool cut = false;
        const QString field = csvField(c.value, c.kind, &cut);
        EXPECT_EQ(field.size(), c.kept) << c.what;
        EXPECT_EQ(cut, c.cut) << c.what;
        // A high surrogate at the end would be the first half of a split pair.
        EXPECT_FALSE(field.back().isHighSurrogate()) << c.what;
    }
}

TEST(CellText, TheNoteNamesEachChangedRowOnceAndShortly)
{
    CellChanges changes;
    EXPECT_TRUE(changes.note().isEmpty());
    changes.cut(QStringLiteral("A1"));
    changes.cut(QStringLiteral("A1"));
    changes.replaced(QStringLiteral("B2"));
    // A name of 100 characters is listed as its first 40 and an ellipsis.
    changes.cut(QString(100, QLatin1Char('9')));
    EXPECT_EQ(changes.cutRows(), QStringList({"A1", QString(40, QLatin1Char('9')) + QStringLiteral("…")}));
    // Cut rows come first and replaced ones on a line of their own, whatever the order of the
    // calls.
    EXPECT_EQ(changes.note(), QStringLiteral("以下订单有内容超过文件一格能容纳的长度，已截断：A1、") + QString(40, QLatin1Char('9'))
                                  + QStringLiteral("…\n以下订单含有GBK编码无法保存的字符，已写为“?”：B2"));
    // With B2 from above this makes 31 replaced rows. The note names the first twenty, B2 and 0 to
    // 18, and then gives the total.
    for (int i = 0; i < 30; ++i) changes.replaced(QString::number(i));
    EXPECT_TRUE(changes.note().endsWith(QStringLiteral("、18 等31个"))) << qPrintable(changes.note());
}
