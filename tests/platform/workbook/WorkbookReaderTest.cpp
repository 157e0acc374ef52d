// The workbook reader gives each cell as the text a spreadsheet program gives for its
// value, for workbooks of both formats, and refuses bad files with a clear message.
#include "MadeWorkbooks.h"
#include "SysUtils.h"
#include "TestPaths.h"
#include "WorkbookReader.h"
#include "WorkbookWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds workbook files in a temporary folder, opens them with WorkbookReader and checks sheets,
// cell texts or the message of the refusal. The files come from three makers: WorkbookWriter,
// xlsxParts packed by writeZip, and makeXls, whose bytes writeFile puts on disk. A file must be
// complete before its reader is constructed, because the constructor is what throws on a bad one;
// refusal turns that exception into its text. Googletest makes a new fixture for each test, so
// each has its own folder and file names may repeat between tests.
class WorkbookReaderTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        // WriteOnly truncates, so a test may write the same name again and nothing of the longer
        // old file stays behind.
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // The name is copied into the result before f is destroyed; the destructor then flushes
        // and closes the file, so the caller gets a path that can be read at once.
        return f.fileName();
    }
    // The message the reader refuses `path` with, or "" when it opens.
    static QString refusal(const QString& path)
    {
        try {
            WorkbookReader reader(path);
        } catch (const Exception& e) {
            return e.Message();
        }
        // An accepted file gives an empty text, which contains none of the expected messages, so
        // the checks on bad files fail for it as they should.
        return {};
    }

    QTemporaryDir dir_;
};

TEST_F(WorkbookReaderTest, ReadsBackWhatOurWriterWrote)
{
    WorkbookWriter writer;
    writer.writeText(1, 1, QStringLiteral("收件人"));
    writer.writeText(1, 3, QStringLiteral("电话"));
    // The trailing space is part of the value and must survive both the writing and the reading.
    writer.writeText(2, 1, QStringLiteral("张三 "));
    // Eleven digits do not fit in 32 bits, and the text must be plain digits without an exponent.
    writer.writeNumber(2, 3, 13800138000);
    writer.writeNumber(3, 2, 1);
    writer.writeNumber(3, 3, 0.1);
    // Doubles of this size lie 2048 apart. The literal itself becomes 12345678901234567168, but
    // the text expected below is 12345678901234569216, the double nearest to 12345678901234570000,
    // which is the value at 16 significant digits.
    writer.writeNumber(5, 4, 12345678901234567890.0);
    writer.save(file("w.xlsx"));

    WorkbookReader reader(file("w.xlsx"));
    EXPECT_EQ(reader.sheetCount(), 1);
    // The size reaches to the last used row and column: row 4 is empty but counts, and column 4 is
    // used by the cell in row 5 alone.
    EXPECT_EQ(reader.rowCount(), 5);
    EXPECT_EQ(reader.columnCount(), 4);
    // The last three cases lie outside the sheet (past the last row, at index 0, past the last
    // column) and must give an empty text, not an exception.
    const struct {
        int row, column;
        const char* text;
    } cases[] = {
        {1, 1, "收件人"}, {1, 2, ""}, {1, 3, "电话"}, {2, 1, "张三 "}, {2, 3, "13800138000"}, {3, 2, "1"},
        {3, 3, "0.1"}, {4, 1, ""}, {5, 4, "12345678901234569216"}, {6, 1, ""}, {0, 0, ""}, {1, 20000, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader.cellText(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
}

TEST_F(WorkbookReaderTest, XlsxCellsOfEveryKind)
{
    // Index 0 is plain text, 1 has two runs and a phonetic hint, and 2 is a single blank that must
    // not be trimmed. The cells below refer to these by position, so a new string belongs at the
    // end.
    const QByteArray shared = "<si><t>订单号</t></si>"
                              "<si><r><t>浙江</t></r><r><t xml:space=\"preserve\"> 杭州</t></r>"
                              "<rPh><t>ハン</t></rPh></si>"
                              "<si><t xml:space=\"preserve\"> </t></si>";
    const QByteArray first = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>)";
    // Dates are day counts: 45292 is 2024-01-01, the fraction .5 adds twelve hours, and 0.75 alone
    // is 18:00. The cells of row 4 carry no reference, so their order decides their columns, 1 to
    // 7. The last row is the highest an .xlsx sheet can have, far beyond the others.
    const QByteArray second =
        R"(<row r="2"><c r="A2" s="1"><v>45292</v></c><c r="B2" s="2"><v>45292.5</v></c>)"
        R"(<c r="C2" s="3"><v>0.75</v></c><c r="D2" s="2"><v>45292</v></c><c r="E2" s="1"><v>-3</v></c>)"
        R"(<c r="F2"><v>1234567890123456789</v></c></row>)"
        R"(<row r="4"><c t="inlineStr"><is><t>内联</t></is></c><c t="str"><f>A1&amp;"x"</f><v>订单号x</v></c>)"
        R"(<c t="b"><v>1</v></c><c><f>1/0</f></c><c t="e"><v>#DIV/0!</v></c><c t="s"><v>2</v></c>)"
        R"(<c t="s"><v>99</v></c></row>)"
        R"(<row r="1048576"><c r="B1048576"><v>7</v></c></row>)";
    writeZip(file("k.xlsx"), xlsxParts({{QStringLiteral("甲"), first}, {QStringLiteral("乙"), second}}, 1, shared));

    WorkbookReader reader(file("k.xlsx"));
    // Stops the test here if a sheet is missing, since the lines below use the sheets by index.
    ASSERT_EQ(reader.sheetCount(), 2);
    EXPECT_EQ(reader.sheetName(0), QStringLiteral("甲"));
    EXPECT_EQ(reader.currentSheet(), 1) << "the sheet saved as active is read first";
    const struct {
        int row, column;
        const char* text;
    } cases[] = {
        {2, 1, "2024-01-01"},          // a built-in date format
        {2, 2, "2024-01-01 12:00:00"}, // a format of the workbook's own with date and time
        {2, 3, "18:00:00"},            // a time format
        {2, 4, "2024-01-01"},          // date and time at midnight
        {2, 5, "-3"},                  // a date format over what no date can be
        {2, 6, "1234567890123456789"}, // more digits than a number holds, as written
        {4, 1, "内联"},                 // cells without a reference follow one another
        {4, 2, "订单号x"},              // a formula gives its saved value
        {4, 3, "TRUE"},
        {4, 4, ""},                    // a formula never calculated
        {4, 5, "#DIV/0!"},
        {4, 6, " "},
        {4, 7, ""},                    // a string index the workbook lacks
        {1048576, 2, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader.cellText(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
    EXPECT_EQ(reader.rowCount(), 1048576);

    reader.selectSheet(0);
    EXPECT_EQ(reader.cellText(1, 1), QStringLiteral("订单号"));
    EXPECT_EQ(reader.cellText(1, 3), QStringLiteral("浙江 杭州")) << "runs joined, phonetic hints left out";
    // The other sheet has a date in A2, so an empty text here shows that nothing of it is left
    // after the switch.
    EXPECT_EQ(reader.cellText(2, 1), QString());
    // Indexes start at 0, so with two sheets 2 is the first invalid one.
    EXPECT_THROW(reader.selectSheet(2), Exception);
}

TEST_F(WorkbookReaderTest, MergedCellsGiveTheirTextOnlyInTheFirstCell)
{
    // B1 is present but empty, while row 2 is absent altogether, so the merged area covers both
    // kinds of cell without text.
    const QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>合并</t></is></c><c r="B1"/></row>)";
    Parts parts = xlsxParts({{QStringLiteral("S"), rows}});
    // The merge is spliced in right after the sheet data, where the format expects it. This needs
    // the sheet to be the first of the parts; in any other part the replacement would find nothing
    // to change.
    parts[0].second.replace("</sheetData>", "</sheetData><mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>");
    writeZip(file("m.xlsx"), parts);
    WorkbookReader reader(file("m.xlsx"));
    EXPECT_EQ(reader.cellText(1, 1), QStringLiteral("合并"));
    EXPECT_EQ(reader.cellText(1, 2), QString());
    EXPECT_EQ(reader.cellText(2, 1), QString());
}

TEST_F(WorkbookReaderTest, ReadsAnXlsWorkbook)
{
    // The type of the value picks the kind of cell: a QString makes a text and a double a number.
    // A3 is left out, to be read as empty.
    const QString path = writeFile(
        "o.xls", makeXls(QStringLiteral("订单"), {{1, 1, QStringLiteral("收件人")},
                                                 {1, 2, QStringLiteral("数量")},
                                                 {2, 1, QStringLiteral("李四")},
                                                 {2, 2, 3.0},
                                                 {3, 2, 2.5}}));
    WorkbookReader reader(path);
    ASSERT_EQ(reader.sheetCount(), 1);
    EXPECT_EQ(reader.sheetName(0), QStringLiteral("订单"));
    EXPECT_EQ(reader.cellText(1, 1), QStringLiteral("收件人"));
    EXPECT_EQ(reader.cellText(2, 1), QStringLiteral("李四"));
    EXPECT_EQ(reader.cellText(2, 2), QStringLiteral("3"));
    EXPECT_EQ(reader.cellText(3, 2), QStringLiteral("2.5"));
    EXPECT_EQ(reader.cellText(3, 1), QString());
}

TEST_F(WorkbookReaderTest, AnXlsWorkbookOpensAtTheSheetActiveWhenSaved)
{
    const XlsSheet first{QStringLiteral("甲"), {{1, 1, QStringLiteral("甲页")}}};
    const XlsSheet chart{QStringLiteral("图"), {}, true};
    // Doubles near this value are 256 apart and this is exactly one of them, so all 19 digits can
    // be compared.
    const XlsSheet last{QStringLiteral("乙"), {{1, 1, QStringLiteral("乙页")}, {2, 1, 1234567890123456768.0}}};
    // A1 differs between the sheets and so tells which one was opened. In the last case the chart
    // counts as a tab: 乙 is number 2, though it is only the second sheet with cells.
    const struct {
        QList<XlsSheet> sheets;
        int activeTab;
        const char* firstCell;
    } cases[] = {
        {{first, last}, 1, "乙页"},
        {{first, last}, -1, "甲页"},          // no window record: the first sheet
        {{first, last}, 7, "甲页"},           // a tab the workbook lacks
        {{first, chart, last}, 2, "乙页"},
    };
    for (const auto& c : cases) {
        // Every case reuses the one file; the reader of the case before is already gone when it is
        // rewritten.
        const QString path = writeFile("a.xls", makeXls(c.sheets, c.activeTab));
        WorkbookReader reader(path);
        EXPECT_EQ(reader.cellText(1, 1), QString::fromUtf8(c.firstCell)) << c.activeTab;
        if (reader.cellText(1, 1) == QStringLiteral("乙页")) {
            EXPECT_EQ(reader.cellText(2, 1), QStringLiteral("1234567890123456768")) << "a whole number as its digits";
        }
    }
}

TEST_F(WorkbookReaderTest, BadFilesAreRefusedWithAMessage)
{
    writeZip(file("good.xlsx"), xlsxParts({{QStringLiteral("S"), "<row r=\"1\"><c><v>1</v></c></row>"}}));
    QFile good(file("good.xlsx"));
    good.open(QIODevice::ReadOnly);
    const QByteArray goodBytes = good.readAll();

    QByteArray encrypted = makeXls(QStringLiteral("S"), {});
    // The names are UTF-16, so they hold zero bytes and need explicit lengths. The new name is cut
    // to 16 bytes, as long as the old one, which keeps every later offset in the compound file;
    // the full name is then appended at the end.
    encrypted.replace(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16), QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32).left(16));
    encrypted.append(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));

    // Half a package lacks the zip directory, which stands at the end. The 700 bytes of the .xls
    // keep the 512-byte header and only 188 bytes after it. The locked workbook is a compound file
    // despite its .xlsx name.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"empty.xlsx", {}, "不是有效的Excel工作簿"},
        {"text.xlsx", "收件人,电话\r\n", "不是有效的Excel工作簿"},
        {"half.xlsx", goodBytes.left(goodBytes.size() / 2), "不是有效的Excel工作簿"},
        {"nobook.xlsx", {}, "不是有效的Excel工作簿"},  // a zip without a workbook, written below
        {"broken.xls", makeXls(QStringLiteral("S"), {}).left(700), "不是有效的Excel工作簿"},
        {"locked.xlsx", encrypted, "设有打开密码"},
    };
    for (const auto& c : cases) {
        const QString path = writeFile(c.name, c.bytes);
        // Replaces the empty file just written with a well-formed zip, so that the refusal comes
        // from the lack of a workbook part.
        if (QByteArray(c.name) == "nobook.xlsx") writeZip(path, {{"docProps/app.xml", "<x/>"}});
        EXPECT_TRUE(refusal(path).contains(QString::fromUtf8(c.says))) << c.name << ": " << refusal(path).toStdString();
    }
    // This name was never written: a file that cannot be opened has a message of its own, apart
    // from that for bad contents.
    EXPECT_TRUE(refusal(file("missing.xlsx")).contains(QStringLiteral("打开失败")));
    // A file found by fuzzing on which the .xls library overruns a buffer.
    const QString overrun = refusal(sourceDir() + "tests/platform/workbook/overrun.xls");
    EXPECT_TRUE(overrun.contains(QStringLiteral("不是有效的Excel工作簿"))) << overrun.toStdString();
}

} // namespace
