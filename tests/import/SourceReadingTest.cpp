// Reading other programs' CSV files and proposing which order column each of their
// columns fills.
#include "AutoMap.h"
#include "CsvText.h"
#include "FileChunks.h"
#include "FixedTemplate.h"
#include "Gbk.h"
#include "ReportFile.h"
#include "ReportFiles.h"
#include "SourceTable.h"
#include "SysUtils.h"
#include "TestPaths.h"
#include "WorkbookReader.h"
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The records, and the reason of a refusal as a last record of two fields.
QList<QStringList> allRecords(CsvRecords& r)
{
    QList<QStringList> out;
    QStringList fields;
    try {
        while (r.next(fields)) out.append(fields);
    } catch (const Exception& e) {
        out.append({QStringLiteral("refused"), e.Message()});
    }
    return out;
}

QList<QStringList> records(const QString& text, RowLimits limits = {})
{
    CsvRecords r(text, limits);
    return allRecords(r);
}

// The same text handed over `size` characters at a time.
QList<QStringList> recordsInChunks(const QString& text, qsizetype size, RowLimits limits = {})
{
    qsizetype at = 0;
    CsvRecords r(
        [&] {
            const QString chunk = text.mid(at, size);
            at += chunk.size();
            return chunk;
        },
        limits);
    return allRecords(r);
}

QList<QStringList> rowsOf(SourceTable& table)
{
    QList<QStringList> rows{table.header()};
    QStringList cells;
    while (table.nextRow(cells)) rows.append(cells);
    return rows;
}
}

TEST(CsvRecords, SplitsAsSpreadsheetProgramsWrite)
{
    struct Case {
        const char* name;
        QString text;
        QList<QStringList> expected;
    } cases[] = {
        {"mixed line ends", "a,b\r\nc,d\ne,f\rg,h", {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
        {"quotes inside a quoted field", "\"他说\"\"好\"\"\",x\n", {{"他说\"好\"", "x"}}},
        {"comma and line break quoted", "\"北京,朝阳\r\n3号\",1\n", {{"北京,朝阳\r\n3号", "1"}}},
        {"empty fields kept", ",,\n", {{"", "", ""}}},
        {"quote never closed", "h\n\"abc,def", {{"h"}, {"refused", quoteNotClosed("文件", 2)}}},
        {"stray text after a closing quote", "\"a\"b,c", {{"ab", "c"}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(records(c.text), c.expected) << c.name;

    const RowLimits limits;
    const QString big(limits.cell, u'长');
    EXPECT_EQ(records("h\n\"" + big + "\",2\n"), (QList<QStringList>{{"h"}, {big, "2"}}));
}

// A row or a cell longer than the limits is refused, named by the line it begins on
// (lines counted as records end them, also inside quotes), and no row after it is given;
// a row past both limits is refused for its length, wherever the chunks end.
TEST(CsvRecords, ARowOrCellPastItsLimitIsRefusedNamingItsLine)
{
    const RowLimits small{40, 10};
    const QString ten(10, u'长'), eleven(11, u'长');
    const QString refused = QStringLiteral("refused");
    const struct {
        const char* name;
        QString text;
        QList<QStringList> expected;
    } cases[] = {
        {"cells at their limit in a row within its", "h\r\n" + ten + ',' + ten + ',' + ten + ",12345\r\n",
         {{"h"}, {ten, ten, ten, "12345"}}},
        {"a cell past its limit", "h\n1\n" + eleven + "\n2\n", {{"h"}, {"1"}, {refused, small.cellTooLong("文件", 3)}}},
        {"a quoted cell past its limit", "h\r\"a\r\nb\",2\r\"" + eleven + "\"\r3\r",
         {{"h"}, {"a\r\nb", "2"}, {refused, small.cellTooLong("文件", 4)}}},
        {"a row past its limit", "h\n" + ten + ',' + ten + ',' + ten + ',' + ten + ",1\n2\n",
         {{"h"}, {refused, small.rowTooLong("文件", 2)}}},
        {"a line that never ends", "h\n" + QString(200, u'x'), {{"h"}, {refused, small.rowTooLong("文件", 2)}}},
        {"an unclosed quote with rows after it", "h\n1\n\"2\n3,4\n5\n", {{"h"}, {"1"}, {refused, quoteNotClosed("文件", 3)}}},
        {"an unclosed quote past the row's limit", "h\n\"" + QString(30, u'\n') + QString(30, u','),
         {{"h"}, {refused, small.rowTooLong("文件", 2)}}},
        {"a cell and its row past their limits", "h\n" + QString(50, u'x') + "\n", {{"h"}, {refused, small.rowTooLong("文件", 2)}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records(c.text, small), c.expected) << c.name;
        for (qsizetype size : {1, 3, 64}) EXPECT_EQ(recordsInChunks(c.text, size, small), c.expected) << c.name;
    }
}

// A file is read a chunk at a time: wherever a chunk ends (inside a quoted field, between
// the CR and LF of a line end, between two quotes of a doubled one), the records are
// those of the whole text.
TEST(CsvRecords, ChunksSplitAsTheWholeText)
{
    const QString texts[] = {
        "a,b\r\nc,d\ne,f\rg,h",
        "\"他说\"\"好\"\"\",x\r\n\"北京,朝阳\r\n3号\",1\r\n",
        ",,\r\n\r\n,\n",
        "\"abc,def",
        "\"a\"b,c\r",
        "h\r\n\"\"\"\"\r\n\"\"",
    };
    for (const QString& text : texts)
        for (qsizetype size : {1, 2, 3, 5, 64})
            EXPECT_EQ(recordsInChunks(text, size), records(text)) << text.toStdString() << " in chunks of " << size;
}

// Files of several chunks read from the disk: the rows are those of the whole text,
// and the encoding is told from all the bytes, not from the first chunk.
TEST(CsvRecords, AFileReadInChunksGivesTheRowsOfItsWholeText)
{
    QTemporaryDir dir;
    QString body;
    for (int i = 0; i < 40000; ++i)
        body += QStringLiteral("N%1,张三%1,\"浙江省杭州市\r\n西湖区\"\"%1\"\"号\",%2\r\n").arg(i).arg(QString(i % 97, u'长'));
    QString ascii = QString("h1,h2\r\n");
    while (ascii.size() < 1500000) ascii += QString(60, u'x') + ",y\r\n";
    // Lines that fill the first chunk exactly, so that the next begins with a mark.
    QString chunkOfLines = ascii.left(1 << 20);
    chunkOfLines.chop(chunkOfLines.size() - chunkOfLines.lastIndexOf(u'\n') - 1);
    chunkOfLines += QString((1 << 20) - chunkOfLines.size() - 4, u'x') + ",y\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"GBK", toGbk(QStringLiteral("订单号,收件人,地址,备注\r\n") + body)},
        {"UTF-8", (QStringLiteral("订单号,收件人,地址,备注\r\n") + body).toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + (QStringLiteral("订单号,收件人,地址,备注\r\n") + body).toUtf8()},
        {"UTF-8 past the first chunk", (ascii + QStringLiteral("长,\"短\r\n\"")).toUtf8()},
        {"GBK past the first chunk", toGbk(ascii + QStringLiteral("长,\"短\r\n\""))},
        {"UTF-8 with a mark starting the second chunk", (chunkOfLines + QChar(0xFEFF) + QStringLiteral("长,y\r\n")).toUtf8()},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ASSERT_GT(c.bytes.size(), 1 << 20) << c.name;
        auto table = openCsvTable(path);
        EXPECT_EQ(rowsOf(*table), rowsOf(*csvTable(decodeImportedText(c.bytes)))) << c.name;
        EXPECT_EQ(table->percentRead(), 100) << c.name;
    }
    // A cancelled open gives no table.
    EXPECT_EQ(openCsvTable(dir.filePath("GBK"), [] { return true; }), nullptr);
}

// Whatever ends its lines (LF, CR LF, CR alone as old spreadsheet programs write, a mix,
// a CR inside a quoted field), a file of many chunks is not read whole before its first
// row, and its rows are those of the whole text.
TEST(CsvRecords, AFileIsReadAChunkAtATimeWhateverEndsItsLines)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QString ends[2];   // the line ends of even and of odd lines
    } cases[] = {
        {"LF", {"\n", "\n"}},
        {"CR LF", {"\r\n", "\r\n"}},
        {"CR", {"\r", "\r"}},
        {"CR and LF mixed", {"\r", "\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QStringLiteral("订单号,收件人,地址") + c.ends[0];
        for (int i = 0; i < 300000; ++i)
            text += QStringLiteral("N%1,张三%1,\"杭州\r西湖\"").arg(i) + c.ends[i % 2];
        const QByteArray bytes = toGbk(text);
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        auto table = openCsvTable(path);
        EXPECT_LT(table->percentRead(), 50) << "read past its header at once";
        EXPECT_EQ(rowsOf(*table), rowsOf(*csvTable(decodeImportedText(bytes))));
    }
}

// A file whose second row never ends: every reader refuses it having read little more
// than the limit past the row's start, however large the file.
TEST(CsvRecords, EveryReaderStopsReadingAtTheLimit)
{
    QTemporaryDir dir;
    constexpr qsizetype endless = 24 << 20;
    const qsizetype chunk = FileChunks::kChunkBytes;
    const auto write = [&](const char* name, QByteArray bytes) {
        while (bytes.size() < endless) bytes += "xxxxxxxxx,";
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    };
    ReportOrderRow order;
    order.number = madeOrderNumber(0);
    ReportItemRow item;
    item.number = order.number;
    const QByteArray report = orderReport({order});
    const QByteArray items = itemReport({item});
    const RowLimits limits;
    const struct {
        const char* name;
        QString path;
        std::function<void(FileChunks&)> read;   // until the refusal
        qint64 readAtMost;
    } cases[] = {
        {"order report", write("orders.csv", report + report.mid(report.indexOf("=\""))),
         [](FileChunks& f) {
             OrderReportReader reader(f);
             for (ReportOrder o; reader.next(o);) {}
         },
         limits.row + 2 * chunk},
        {"item report", write("items.csv", items + items.mid(items.indexOf("=\""))),
         [](FileChunks& f) {
             ItemReportReader reader(f);
             for (ReportItem i; reader.next(i);) {}
         },
         limits.row + 2 * chunk},
        {"fixed layout", write("orders.txt", toGbk(QStringLiteral("张三,13800000000,杭州市西湖区,货,红,1\r\n李四,"))),
         [](FileChunks& f) {
             FixedTemplateReader reader(f, true);
             for (TemplateOrder o; reader.next(o);) {}
         },
         limits.lineRead() + 2 * chunk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = FileChunks::open(c.path);
        ASSERT_TRUE(file);
        EXPECT_THROW(c.read(*file), Exception);
        EXPECT_LE(file->read(), c.readAtMost);
    }
    // The CSV table tells how much of the file its rows took.
    auto table = openCsvTable(write("mapped.csv", "h1,h2\r\n1,2\r\n3,"));
    QStringList cells;
    EXPECT_TRUE(table->nextRow(cells));
    EXPECT_THROW(table->nextRow(cells), Exception);
    EXPECT_LE(table->percentRead(), (limits.lineRead() + 2 * chunk) * 100 / endless);
}

TEST(CsvRecords, EncodingIsToldFromTheBytes)
{
    const QString header = QStringLiteral("收件人,电话");
    const QByteArray utf8 = header.toUtf8();
    EXPECT_EQ(decodeImportedText(toGbk(header)), header);
    EXPECT_EQ(decodeImportedText(utf8), header);
    EXPECT_EQ(decodeImportedText("\xEF\xBB\xBF" + utf8), header);
    // Only the first mark is the file's: one after it is a character of the text.
    EXPECT_EQ(decodeImportedText("\xEF\xBB\xBF\xEF\xBB\xBF" + utf8), QChar(0xFEFF) + header);
    // A mark and three characters: ten bytes that end inside the third character.
    EXPECT_EQ(decodeImportedText("\xEF\xBB\xBF" + QStringLiteral("商品名").toUtf8()), QStringLiteral("商品名"));
    EXPECT_EQ(decodeImportedText("plain,ascii\n"), "plain,ascii\n");
    // A character GBK lacks, written by a GB18030 program, is read.
    EXPECT_EQ(decodeImportedText(QByteArray("\x81\x30\x81\x30")), QString(QChar(0x80)));
    EXPECT_FALSE(isUtf8Text("abc", 3));
    EXPECT_FALSE(isUtf8Text("\xE5\x95", 2));
    EXPECT_TRUE(isUtf8Text("\xE5\x95\x86", 3));
}

TEST(CsvRecords, BadFilesAreRefusedWithAReason)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    };
    for (const QString& path : {write("empty.csv", ""), write("zip.csv", QByteArray("PK\x03\x04\0\0\x14\0", 8)),
                                write("blank.csv", ",\r\n"), dir.filePath("missing.csv"),
                                write("late-zero.csv", "h\r\n" + QByteArray(1500000, 'a') + '\0')}) {
        try {
            openCsvTable(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const Exception& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
    auto only = openCsvTable(write("header.csv", toGbk(QStringLiteral("收件人,电话,地址,\r\n"))));
    EXPECT_EQ(only->header(), (QStringList{"收件人", "电话", "地址"}));
    QStringList cells;
    EXPECT_FALSE(only->nextRow(cells));
}

TEST(AutoMap, ChannelAndHeaderScan)
{
    EXPECT_EQ(csvChannel("商品名称,数量,拼单成功时间"), "PIN_DUO_DUO");
    EXPECT_EQ(csvChannel("订单号,商品名称,拼单成功时间"), "OTHERS");
    EXPECT_EQ(csvChannel("订单号,京东价,拼单成功时间"), "JD");
    // An empty header cell ends the columns offered.
    EXPECT_EQ(csvTable("收件人,,电话\n")->header(), QStringList{"收件人"});
}

TEST(AutoMap, RulePrecedence)
{
    struct Case {
        QStringList headers;
        QStringList columns;   // proposed shou column per header
    } cases[] = {
        // Rule 14 overwrites rule 11, which then is spent for the later 宝贝标题.
        {{"宝贝总数量", "宝贝标题"}, {"数量", ""}},
        // Rule 6 takes only the first mobile column.
        {{"收件人手机", "联系手机"}, {"手机", ""}},
        // Rule 27 overwrites rule 8; rule 26 names the sender.
        {{"收件人电话", "发件人电话", "发件人"}, {"电话", "sendphone", "sendname"}},
        // A division column before the address makes it the street address.
        {{"省", "详细地址"}, {"省", "详细地址"}},
        {{"地址", "省"}, {"地址", "省"}},
        {{"收货地址省市区"}, {"详细地址"}},
        // 收件人 is exactly six bytes; names of agents and ID numbers are not recipients.
        {{"收件人", "代理商姓名", "身份证姓名"}, {"姓名", "", ""}},
        {{"发票地址", "订单编号", "微商订单号"}, {"", "订单号", ""}},
        {{"商品", "实付款", "邮政编码", "快递公司", "快递单号"}, {"品名", "付款总额", "邮编", "快递", "快递单号"}},
        {{"代收货款", "买家留言", "卖家备注", "会员等级备注"}, {"代收金额", "买家留言", "卖家备注", ""}},
    };
    for (const Case& c : cases) {
        QString channel = "OTHERS";
        const auto proposals = proposeMapping(c.headers, channel);
        QStringList columns;
        for (const ColumnProposal& p : proposals) columns << p.column;
        EXPECT_EQ(columns, c.columns) << c.headers.join(',').toStdString();
        EXPECT_EQ(channel, "OTHERS");
    }
    QString channel = "OTHERS";
    const auto jd = proposeMapping({"京东价", "发件人", "品名"}, channel);
    EXPECT_EQ(channel, "JD");
    EXPECT_EQ(jd[0].line, "京东价 => 单价");
    EXPECT_EQ(jd[1].line, "发件人 =>发件人姓名");
    EXPECT_EQ(jd[2].line, "品名 => 品名");
    EXPECT_EQ(proposeMapping({"备用"}, channel)[0].line, "备用 =>");
}

TEST(AutoMap, TheShippedReferenceWorkbookMapsEveryHeading)
{
    WorkbookReader book(shippedDir() + QStringLiteral("订单导入模板.xls"));
    QStringList headers;
    for (int c = 1; c <= book.columnCount(); ++c) headers << book.cellText(1, c);
    QString channel;
    const std::vector<ColumnProposal> proposals = proposeMapping(headers, channel);
    ASSERT_EQ(proposals.size(), size_t(headers.size()));
    for (size_t i = 0; i < proposals.size(); ++i) EXPECT_FALSE(proposals[i].column.isEmpty()) << headers[int(i)].toStdString();
    EXPECT_EQ(book.cellText(2, 2), QStringLiteral("张三"));
}
