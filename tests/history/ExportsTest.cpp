// The exports read back: the HTML sheets byte for byte, the workbooks through the
// workbook reader, the carriers' CSV line by line, the Pinduoduo carrier names.
#include "DialogScript.h"
#include "ExitQuestion.h"
#include "ExportJob.h"
#include "ExportReadBack.h"
#include "Gbk.h"
#include "HistoryFixture.h"
#include "HtmlTable.h"
#include "SaveDialog.h"
#include "Shell.h"
#include "TestFiles.h"
#include "TForm1.h"
#include "TForm20.h"
#include "TForm14.h"
#include "TForm24.h"
#include "WorkbookReader.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Whether the workbook's cell (as "G2") holds a number rather than a text.
bool holdsNumber(const QString& workbook, const QString& cell)
{
    // With -p, unzip writes the sheet's XML to its standard output, so nothing is unpacked on
    // disk. The tool must be on the path; without it the output is empty and the match below fails
    // the test.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, QStringLiteral("xl/worksheets/sheet1.xml")});
    unzip.waitForFinished();
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // Catches just the cell's opening tag. The quote that closes the reference keeps G2 from
    // matching G20, and [^>]* stops before the cell's content.
    const QRegularExpressionMatch c = QRegularExpression(QStringLiteral("<c r=\"") + cell + QStringLiteral("\"[^>]*>")).match(sheet);
    EXPECT_TRUE(c.hasMatch()) << qPrintable(cell);
    // A text cell names its type in a t attribute, such as t="s"; a number may leave it out. So <c
    // r="G2" s="1"> counts as a number. A cell that is missing gives false, but the expectation
    // above has failed the test by then.
    return c.hasMatch() && !c.captured().contains(QStringLiteral("t=\""));
}

// The exports write into the seller's home, here a folder of the test's own; the
// shell answers `openResult` (0: a program opened the file).
class ExportsTest : public HistoryTest {
protected:
    // HOME is moved and the shop row written before HistoryTest::SetUp creates the main window, so
    // whatever reads them during start-up finds the test's own values. Form14 and Form20 come
    // after it.
    void SetUp() override
    {
        savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // The shop that sends: what the carrier export writes as sender.
        execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set 姓名='店主',电话='0571-88886666',省='浙江省',城市='杭州市',"
                                                            "区县='余杭区',详址='文一西路1号',邮编='011100'"));
        HistoryTest::SetUp();
        Application->CreateForm(Form14);
        Application->CreateForm(Form20);
        // Each shell call is noted in order and answered with openResult, so no program is
        // started. The progress flag latches: once the box was visible at one call, later calls
        // cannot clear it.
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            opened << call.program;
            progressShownAtOpen = progressShownAtOpen || exportBox()->Visible();
            return openResult;
        });
    }
    void TearDown() override
    {
        // Both hooks hold lambdas over this test or its locals, so they are taken out before the
        // base tears down and before those objects are gone.
        setShellRecorder({});
        TSaveDialog::SetChooser({});
        HistoryTest::TearDown();
        qputenv("HOME", savedHome);
    }
    // The export's worker has ended and its end has been taken.
    static void waitForExport()
    {
        // The export ends on its own worker, so a test has to wait here before it reads a file or
        // a message. The ASSERT leaves just this helper: after a timeout the calling test goes on
        // to its own checks.
        ExitQuestion::runUntil([] { return !exportRunning(); }, 120000);
        ASSERT_FALSE(exportRunning());
    }
    // Builds the path without looking whether the file exists. An empty name gives the export
    // folder itself, with its closing slash.
    QString exported(const QString& name) const { return home.path() + QStringLiteral("/订单导出/") + name; }
    // The order list over the order database's rows, in tid order.
    void listOrders()
    {
        // The old statement is closed and cleared first, because Add appends to the text that is
        // there. Call this after orders(): the rows are fetched by Open.
        Form1->ADOQuery1->Close();
        Form1->ADOQuery1->SQL()->Clear();
        Form1->ADOQuery1->SQL()->Add(QStringLiteral("select * from shou order by tid,orderno"));
        Form1->ADOQuery1->Open();
    }
    // Constructed before SetUp reads its path; its destructor deletes the folder with everything
    // exported into it.
    QTemporaryDir home;
    QByteArray savedHome;
    // What the shell was asked to open, in order. Tests that export in rounds clear it before each
    // one.
    QStringList opened;
    bool progressShownAtOpen = false;
    // Anything but 0 plays a machine on which no program opens the file.
    int openResult = 0;
};

// An order in the order database with gid 1, which the exports of the ticked orders take; gid 0
// keeps an order out of them. ticked("A", "TM") gives the recipient 收件人A on channel TM.
OrderLine ticked(const QString& tid, const QString& channel)
{
    OrderLine line;
    line.tid = tid;
    line.gid = 1;
    line.name = QStringLiteral("收件人") + tid;
    line.extra.insert(QStringLiteral("channel"), channel);
    return line;
}
}  // namespace

// The name has all three characters that must be escaped, and the waybill 0012 has zeros to lose.
// The print time comes from archived(); no ship time is set, so that cell stays empty; the pay
// time lands under 创建时间.
TEST_F(ExportsTest, TheIndependentWaybillSheetIsTheHtmlTableInGbkWithValuesEscaped)
{
    OrderLine a = archived(QStringLiteral("A"));
    a.name = QStringLiteral("张<三>&");
    a.waybill = QStringLiteral("0012");
    a.payTime = QStringLiteral("2024-05-02 08:00:00");
    archive({a});
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    DialogScript script;
    // IDNO declines opening the folder, so the file is the one thing handed to the shell.
    script.Answer(IDNO);
    Form1->N34Click(nullptr);
    waitForExport();

    const QString book = exported(QStringLiteral("book.xls"));
    EXPECT_EQ(opened, QStringList{book});
    // LEFT: the opening tag of a text cell.
    const QString expected = QStringLiteral(
        "<meta http-equiv='Content-Type' content='text/html; charset=gbk'><style type='text/css'><!--.STYLE1 {font-size: 16px;}"
        "@page{margin:.98in .2in .98in .2in;mso-header-margin:.51in;mso-footer-margin:.51in;}--></style><body>"
        "<table width='92%' border='1' align='center'><tr><td width='180' align='center'>订单号</td>"
        "<td width='150' align='center'>收件人</td><td width='180' align='center'>快递单号</td>"
        "<td width='180' align='center'>打印时间</td><td width='180' align='center'>发货时间</td>"
        "<td width='180' align='center'>创建时间</td></tr><tr><td align='left' style= 'vnd.ms-excel.numberformat:@' sdnum='2052;0;@'>A</td>"
        "LEFT张&lt;三&gt;&amp;</td><td align='left' style= 'vnd.ms-excel.numberformat:@' sdnum='2052;0;@'>0012</td>"
        "LEFT2024-05-03 12:00:00</td>LEFT</td>LEFT2024-05-02 08:00:00</td></tr>"
        "</table></body>").replace(QStringLiteral("LEFT"), HtmlTable::LeftCell);
    // Comparing raw bytes also proves the encoding, and that nothing stands before the meta tag or
    // after the table.
    EXPECT_EQ(fileBytes(book), toGbk(expected));
}

// The channel is compared with its case: TB and TM are left out, while tb, an empty channel and JD
// stay. Of five archived orders three are exported.
TEST_F(ExportsTest, NonTaobaoExportsTakeEveryChannelButTaobaoAndTmall)
{
    std::vector<OrderLine> rows;
    for (const char* channel : {"TB", "TM", "tb", "", "JD"}) {
        // The channel is part of the tid, and the order number column shows the tid here, so each
        // exported row tells which channel it came from.
        OrderLine line = archived(QStringLiteral("C-") + QString::fromLatin1(channel));
        line.extra.insert(QStringLiteral("channel"), QString::fromLatin1(channel));
        rows.push_back(line);
    }
    archive(rows);
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));

    DialogScript script;
    // One answer for each of the two exports below, both run under the same script.
    script.Answer(IDNO).Answer(IDNO);
    Form1->N35Click(nullptr);  // the standard sheet: a workbook opened for the seller
    waitForExport();
    ASSERT_EQ(opened.size(), 1);
    WorkbookReader sheet(opened[0]);
    EXPECT_EQ(sheet.cellText(1, 1), QStringLiteral("订单号"));
    QStringList orderNumbers;
    // The reader counts rows and columns from 1 and row 1 is the heading, so the orders start at
    // row 2. The list is sorted because the order of the rows is not what is checked.
    for (int row = 2; row <= sheet.rowCount(); ++row) orderNumbers << sheet.cellText(row, 1);
    orderNumbers.sort();
    EXPECT_EQ(orderNumbers, QStringList({"C-", "C-JD", "C-tb"}));
    // archived() gives the five orders the same print time, so this holds whichever order comes
    // first.
    EXPECT_EQ(sheet.cellText(2, 2), QStringLiteral("2024-05-03 12:00:00"));

    Form1->xls2Click(nullptr);
    waitForExport();
    // Read from its known place, since opened[0] is still the workbook of the first export.
    const QString html = fromGbk(fileBytes(exported(QStringLiteral("book.xls"))));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 4);  // the heading and three orders
    // The angle brackets make this a whole-cell match, and its case matters: the cell C-tb, which
    // belongs here, does not trip it.
    EXPECT_FALSE(html.contains(QStringLiteral(">C-TB<")));
}

TEST_F(ExportsTest, AMissingSheetTemplateIsReportedAndNothingOpens)
{
    archive({archived(QStringLiteral("A"))});
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    // Removed after the query has listed its rows, so the missing template is all that stands in
    // the export's way.
    QFile::remove(file(QStringLiteral("booklme.xlt")));
    DialogScript script;
    script.Answer(IDOK);
    Form1->xls1Click(nullptr);
    // There is no wait here: the message must be shown by the time the click returns, before any
    // worker has to end.
    EXPECT_EQ(script.Texts(), QStringList{"文件丢失，请重新安装程序！"});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportsTest, PinduoduoShipsEveryOrderOfATickedParcelUnderTheMarketsCarrierName)
{
    struct Row {
        const char* tid;
        const char* orderNumber;
        int gid;
        const char* channel;
        const char* carrier;
    };
    // P2 is one parcel of two orders, with gid 1 and gid 3, and both must be written. P3 has a
    // carrier without a market name, P4 has gid 0 and T1 is from another channel, so four of the
    // six rows are exported.
    const Row rows[] = {{"P1", "PDD-1", 1, "PIN_DUO_DUO", "中通快运"},     {"P2", "PDD-2a", 1, "PIN_DUO_DUO", "德邦快运"},
                        {"P2", "PDD-2b", 3, "PIN_DUO_DUO", "德邦快运"},   {"P3", "PDD-3", 1, "PIN_DUO_DUO", "ems经济"},
                        {"P4", "PDD-4", 0, "PIN_DUO_DUO", "中通快递"},    {"T1", "TB-1", 1, "TB", "中通快递"}};
    std::vector<OrderLine> lines;
    for (const Row& r : rows) {
        OrderLine line = ticked(QString::fromUtf8(r.tid), QString::fromUtf8(r.channel));
        line.gid = r.gid;
        line.orderNumber = QString::fromUtf8(r.orderNumber);
        line.carrier = QString::fromUtf8(r.carrier);
        line.waybill = QStringLiteral("W1 W2");
        lines.push_back(line);
    }
    orders(lines);
    listOrders();

    const QString target = file(QStringLiteral("pdd.xlsx"));
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(target).open(QIODevice::WriteOnly);  // there already: the seller is asked
    int shown = 0;
    // The first dialog proposes the default name. Refusing to overwrite brings the dialog back,
    // now proposing the path chosen before, and the same path is chosen again.
    TSaveDialog::SetChooser([&](const TSaveDialog& d) -> std::optional<QString> {
        EXPECT_EQ(d.FileName(), shown == 0 ? QStringLiteral("new_import_excel.xlsx") : target);
        ++shown;
        return target;
    });
    DialogScript script;
    // In order: do not overwrite, which reopens the dialog; overwrite; do not open the result.
    script.Answer(IDNO).Answer(IDYES).Answer(IDNO);
    Form1->N16Click(nullptr);
    waitForExport();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(script.Texts(), QStringList({"文件已存在，是否覆盖？", "文件已存在，是否覆盖？", "已成功导出到：\n" + target + "\n\n是否打开？"}));
    EXPECT_TRUE(opened.isEmpty());

    const QByteArray bytes = fileBytes(target);
    // This sheet is the HTML table in UTF-8, whereas book.xls is written in GBK.
    EXPECT_TRUE(bytes.startsWith("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"));
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("<td width='160' align='center'>order_sn</td>")));
    const QString cell = QStringLiteral("<td align='left' style= 'vnd.ms-excel.numberformat:@' sdnum='2052;0;@'>");
    // Each row is matched whole, from its <tr> to its </tr>. 德邦快运 becomes 德邦物流, 中通快运 stays as it
    // is, and ems经济 leaves the carrier cell empty. The waybill text W1 W2 goes out unsplit.
    for (const auto& [number, carrier] : {std::pair{"PDD-1", "中通快运"}, {"PDD-2a", "德邦物流"}, {"PDD-2b", "德邦物流"}, {"PDD-3", ""}})
        EXPECT_TRUE(text.contains(QStringLiteral("<tr>") + cell + QString::fromUtf8(number) + QStringLiteral("</td>") + HtmlTable::LeftCell
                                  + QString::fromUtf8(carrier) + QStringLiteral("</td>") + cell + QStringLiteral("W1 W2</td></tr>")))
            << number;
    EXPECT_EQ(text.count(QStringLiteral("<tr>")), 6);  // two heading rows, four orders
}

// The second order is from Tmall and must be missing from the file, which is why three parts are
// expected after the split and not four.
TEST_F(ExportsTest, TheCarriersCsvHasTheImportHeadingAndOneQuotedLinePerOrder)
{
    OrderLine a = ticked(QStringLiteral("A"), QStringLiteral("OTHERS"));
    a.orderNumber = QStringLiteral("0001");
    a.waybill = QStringLiteral("7007");
    a.memo = QStringLiteral("易碎,轻放");
    a.extra.insert(QStringLiteral("详细地址"), QStringLiteral("文三路 \"8\" 号"));
    OrderLine tmall = ticked(QStringLiteral("B"), QStringLiteral("TM"));
    orders({a, tmall});
    listOrders();
    // Index 2 is the CSV; 0 is the workbook and 1 the HTML sheet.
    Form20->RadioGroup1->SetItemIndex(2);
    DialogScript script;
    script.Answer(IDNO);
    Form20->SpeedButton6->Click();
    waitForExport();

    const QString csv = exported(QStringLiteral("bookl.csv"));
    EXPECT_EQ(opened, QStringList{csv});
    const QStringList lines = fromGbk(fileBytes(csv)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);  // heading, one order, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], QStringLiteral(
        "物流订单号(唯一标识),面单号（必填）,商品名称(必填),数量（必填）,买家姓名（必填）,买家收货省（必填）,买家收货市（必填）,"
        "买家收货区（必填）,买家收货地址（必填）,买家手机号码（必填）,发件人（必填）,发件人电话（必填）,发件人省（必填）,发件人市（必填）,"
        "发件人区（必填）,发件地址（必填）,发件人邮编（必填）,大头笔（必填）,代收货款,备注,买家邮编,买家电话,重量(KG),保价金额"));
    // The apostrophe before the codes is part of the file's text. These two fields have no comma
    // or quote in them and so stand without quotes.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("'0001,'7007,")));
    // A field with a quote in it is wrapped in quotes and each inner quote is doubled, so "8"
    // becomes ""8"".
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",\"文三路 \"\"8\"\" 号\",")));
    // The quotes keep the comma of the memo inside one field; without them the columns after it
    // would shift by one.
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",\"易碎,轻放\",")));
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST_F(ExportsTest, EveryCarrierFormatWritesTheOrdersLineWithTheShopAsSender)
{
    OrderLine a = ticked(QStringLiteral("A"), QStringLiteral("OTHERS"));
    a.orderNumber = QStringLiteral("0001");
    a.waybill = QStringLiteral("7007");
    a.mobile = QStringLiteral("13800000000");
    a.phone = QStringLiteral("0571-1234");
    a.totalCount = 3;
    // This replaces the whole map that ticked() filled, so the channel has to be given again.
    a.extra = {{QStringLiteral("channel"), QStringLiteral("OTHERS")}, {QStringLiteral("品名"), QStringLiteral("T恤")},
               {QStringLiteral("详细地址"), QStringLiteral("文三路8号")}, {QStringLiteral("目的地"), QStringLiteral("杭州")},
               {QStringLiteral("代收金额"), 12.5}, {QStringLiteral("卖家备注"), QStringLiteral("轻放")},
               {QStringLiteral("邮编"), QStringLiteral("310000")}, {QStringLiteral("重量"), 2}, {QStringLiteral("保价金额"), 100}};
    orders({a});
    listOrders();
    // The 24 columns in file order, the same for the three formats. Columns 11 to 17 are the shop
    // written in SetUp. The recipient's province, city and district are not set by this test; they
    // are what an order has when left alone.
    const QStringList line{"0001", "7007", "T恤", "3", "收件人A", "浙江省", "杭州市", "西湖区", "文三路8号", "13800000000",
                           "店主", "0571-88886666", "浙江省", "杭州市", "余杭区", "文一西路1号", "011100",
                           "杭州", "12.5", "轻放", "310000", "0571-1234", "2", "100"};

    for (int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        opened.clear();
        // Shown first, so that the check below proves the export has hidden it again.
        Form20->Show();
        Form20->RadioGroup1->SetItemIndex(format);
        DialogScript script;
        // IDYES opens the folder as well, which makes the second shell call.
        script.Answer(IDYES);
        Form20->SpeedButton6->Click();
        waitForExport();

        ASSERT_EQ(opened.size(), 2);  // the file, then its folder
        const QString path = opened[0];
        EXPECT_EQ(opened[1], home.path() + QStringLiteral("/订单导出"));
        EXPECT_EQ(script.Texts(), QStringList{"已导出到：\n" + path + "\n\n是否打开所在文件夹？"});
        // The progress box has to be gone before the file is opened, not just at the end.
        EXPECT_FALSE(progressShownAtOpen);
        EXPECT_FALSE(exportBox()->Visible());
        EXPECT_FALSE(Form20->Visible());

        QStringList written;
        if (format == 0) {
            WorkbookReader sheet(path);
            for (int c = 1; c <= 24; ++c) written << sheet.cellText(2, c);
            // Count, 代收金额, weight and insured value are numbers a spreadsheet can add up.
            for (const char* cell : {"D2", "S2", "W2", "X2"}) EXPECT_TRUE(holdsNumber(path, QString::fromLatin1(cell))) << cell;
            // Order number, waybill, mobile, the shop's phone and both zip codes look like numbers
            // but must be text, or 0001 would turn into 1.
            for (const char* cell : {"A2", "B2", "J2", "L2", "Q2", "U2"}) EXPECT_FALSE(holdsNumber(path, QString::fromLatin1(cell))) << cell;
        } else if (format == 1) {
            EXPECT_EQ(path, exported(QStringLiteral("book.xls")));
            const QString html = fromGbk(fileBytes(path));
            // Cut at </tr>, part 0 is the heading row and part 1 the order.
            const QString dataRow = html.section(QStringLiteral("</tr>"), 1, 1);
            auto cells = QRegularExpression(QStringLiteral("<td[^>]*>([^<]*)</td>")).globalMatch(dataRow);
            while (cells.hasNext()) written << cells.next().captured(1);
        } else {
            EXPECT_EQ(path, exported(QStringLiteral("bookl.csv")));
            // A plain split at commas is enough here because no value of this order has a comma or
            // a quote in it.
            written = fromGbk(fileBytes(path)).split(QStringLiteral("\r\n")).value(1).split(QLatin1Char(','));
            // The codes, and the zip code whose leading zero a spreadsheet would drop.
            for (int c : {0, 1, 16}) {
                // The apostrophe is checked and then taken off, so that the same expected line
                // serves the three formats.
                EXPECT_TRUE(written[c].startsWith(QLatin1Char('\'')));
                written[c].remove(0, 1);
            }
        }
        EXPECT_EQ(written, line);
    }
}

// Three rounds share one order: the file opens, no program takes it, or the folder cannot be made.
// The first two must leave a readable workbook, the third must leave nothing opened.
TEST_F(ExportsTest, AnExportEndsNamingItsFileOrSayingWhyThereIsNone)
{
    OrderLine a = ticked(QStringLiteral("A"), QStringLiteral("OTHERS"));
    a.orderNumber = QStringLiteral("0012");
    a.mobile = QStringLiteral("13800000000");
    a.paid = 120.45;
    orders({a});
    listOrders();
    struct Case {
        const char* what;
        int openResult;
        bool folderBlocked;
        const char* message;  // the start of the one message shown
    };
    const Case cases[] = {{"opened", 0, false, "已导出到：\n"},
                          {"no program opens it", 1, false, "本机没有能打开此文件的程序，请安装电子表格程序后打开：\n"},
                          {"the folder cannot be made", 0, true, "文件未能保存："}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A round leaves either a folder or, when blocked, a plain file under this name. The two
        // removals clear whichever is there.
        QDir(exported(QString())).removeRecursively();
        QFile::remove(home.path() + QStringLiteral("/订单导出"));
        // A plain file with the folder's name stands in the way, so the folder cannot be created.
        if (c.folderBlocked) QFile(home.path() + QStringLiteral("/订单导出")).open(QIODevice::WriteOnly);
        openResult = c.openResult;
        opened.clear();
        DialogScript script;
        script.Answer(IDNO);
        Form1->N7Click(nullptr);  // the simplified order sheet
        waitForExport();

        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QString::fromUtf8(c.message))) << qPrintable(script.Texts()[0]);
        EXPECT_FALSE(exportBox()->Visible());
        if (c.folderBlocked) {
            // The reason has to end with the folder's full path, so the seller can see which place
            // is meant.
            EXPECT_TRUE(script.Texts()[0].endsWith(QStringLiteral("\n保存它的文件夹不存在，也无法创建：") + home.path()
                                                   + QStringLiteral("/订单导出")))
                << qPrintable(script.Texts()[0]);
            EXPECT_TRUE(opened.isEmpty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(script.Texts()[0].contains(opened[0]));
        // Just the start of the name is fixed; what follows booklc- is left open, so the path is
        // taken from the shell call.
        EXPECT_TRUE(opened[0].startsWith(exported(QStringLiteral("booklc-"))));
        WorkbookReader sheet(opened[0]);
        EXPECT_EQ(sheet.cellText(2, 1), QStringLiteral("0012"));
        // Column 7 is G, the amount paid, which must read 120.45 and be stored as a number. The
        // order number in A2 stays a text with its zeros.
        EXPECT_EQ(sheet.cellText(2, 7), QStringLiteral("120.45"));
        EXPECT_FALSE(holdsNumber(opened[0], QStringLiteral("A2")));
        EXPECT_TRUE(holdsNumber(opened[0], QStringLiteral("G2")));
    }
}

// Every export of orders, from the seller's door, with a buyer's or shop's hostile text in
// every text it writes, read back by a reader of its own: each cell shows the text as it
// is (never a formula, never a number that lost digits), numbers stay numbers, and the
// closing message names the order whose value had to change.
TEST_F(ExportsTest, EveryExportWritesHostileTextsAsTheTextTheyAre)
{
    // The 加密 export leaves its closing note in this form, so it must exist before the first round.
    Application->CreateForm(Form24);
    // 22 digits with leading zeros: read as a number it would lose the zeros and, in a double, the
    // last digits too.
    const QString orderNumber = QStringLiteral("0012345678901234567890");
    struct Export {
        const char* what;
        const char* kind;
        bool history;                    // over the history page, else the ticked orders
        std::function<QString()> run;    // gives the written file
        // Counted from 0, so it equals the number of heading rows: 1 for most exports, 2 for
        // Pinduoduo, 0 for the det list.
        int dataRow;
        std::vector<int> hostileColumns;
        // At -1 the number check is skipped, for exports that do not write 代收金额.
        int numberColumn = -1;           // 代收金额, -5
    };
    const QString pdd = file(QStringLiteral("pdd.xlsx"));
    // Returns the export to run later, once the round's order is in place. If nothing was opened,
    // value(0) gives an empty path, which the round then refuses.
    const auto carrier = [this](int format) {
        return [this, format] {
            Form20->Show();
            Form20->RadioGroup1->SetItemIndex(format);
            Form20->SpeedButton6->Click();
            waitForExport();
            return opened.value(0);
        };
    };
    const auto command = [this](void (TForm1::*handler)(TObject*)) {
        return [this, handler] {
            (Form1->*handler)(nullptr);
            waitForExport();
            return opened.value(0);
        };
    };
    // Counted from 0 in the carriers' 24 columns. Left out are the count, the recipient's region,
    // the shop's own fields and the numbers, none of which takes the hostile text.
    const std::vector<int> carrierColumns{0, 1, 2, 4, 8, 9, 17, 19, 20, 21};
    const Export exports[] = {
        {"简化", "xlsx", false, command(&TForm1::N7Click), 1, {0, 1, 2, 3, 4, 5}},
        {"定制 标准xls", "xlsx", false, carrier(0), 1, carrierColumns, 18},
        {"定制 独立xls", "html-gbk", false, carrier(1), 1, carrierColumns, 18},
        {"定制 csv", "csv", false, carrier(2), 1, carrierColumns, 18},
        {"拼多多", "html-utf8", false, [&] {
             // This path is returned whether or not the file was written. The round removes the
             // old file first, so an export that wrote nothing cannot pass on an earlier one.
             Form1->N16Click(nullptr);
             waitForExport();
             return pdd;
         }, 2, {0, 2}},
        {"加密", "det", false, [this] { Form1->N36Click(nullptr); return file(QStringLiteral("com/bookmd.det")); }, 0, {0, 1, 2, 3, 4, 6, 7}},
        {"单号 标准xls", "xlsx", true, command(&TForm1::xls1Click), 1, {0, 1, 2}},
        {"单号 独立xls", "html-gbk", true, command(&TForm1::N34Click), 1, {0, 1, 2}},
        {"淘外 标准xls", "xlsx", true, command(&TForm1::N35Click), 1, {0, 2, 3, 4, 5, 6}},
        {"淘外 独立xls", "html-gbk", true, command(&TForm1::xls2Click), 1, {0, 2, 3, 4, 5, 6}},
    };
    TSaveDialog::SetChooser([&](const TSaveDialog&) -> std::optional<QString> { return pdd; });
    for (const HostileText& h : hostileTexts()) {
        for (const Export& e : exports) {
            SCOPED_TRACE(std::string(e.what) + " / " + h.what);
            OrderLine line = e.history ? archived(QStringLiteral("H1")) : ticked(QStringLiteral("H1"), QString());
            line.gid = 1;
            // A text long enough to be cut is kept out of the order number, because the closing
            // message must name the order by it. Other hostile texts go into the order number as
            // well.
            line.orderNumber = h.cut ? orderNumber : h.value;
            line.name = line.mobile = line.phone = line.items = line.waybill = line.memo = h.value;
            line.extra.insert(QStringLiteral("channel"), QStringLiteral("PIN_DUO_DUO"));
            // A negative amount begins with a minus sign, as a formula might, yet has to stay a
            // number.
            line.extra.insert(QStringLiteral("代收金额"), -5.0);
            for (const char* column : {"电话", "地址", "详细地址", "品名", "目的地", "邮编"}) line.extra.insert(QString::fromUtf8(column), h.value);
            // Each round uses the same tid H1, so both databases are emptied before the new order
            // goes in.
            execSql(QStringLiteral("order.dba"), QStringLiteral("delete from shou"));
            execSql(QStringLiteral("backup.dba"), QStringLiteral("delete from shou"));
            if (e.history) {
                archive({line});
                query(QStringLiteral("买家ID"), QStringLiteral("全部"));
            } else {
                orders({line});
                listOrders();
            }
            opened.clear();
            // With the file gone, the Pinduoduo export does not ask about overwriting, and the
            // single IDNO is left for its closing question.
            QFile::remove(pdd);
            DialogScript script;
            script.Answer(IDNO);
            const QString path = e.run();
            ASSERT_FALSE(path.isEmpty());

            const ReadRows rows = readExport(QString::fromLatin1(e.kind), path);
            ASSERT_GT(rows.size(), e.dataRow);
            const QList<ReadCell>& row = rows[e.dataRow];
            const bool csv = QByteArray(e.kind) == "csv", list = QByteArray(e.kind) == "det";
            // The expected text depends on the kind of file: the det list, the CSV and the sheets
            // each have their own form of the same value.
            const QString expected = list ? h.inList : csv ? h.inCsv : h.inSheet;
            for (int column : e.hostileColumns) {
                SCOPED_TRACE(column);
                ASSERT_LT(column, row.size());
                // Column 0 is the order number, which holds the plain number when the text is one
                // that gets cut.
                const QString wanted = column == 0 && h.cut ? orderNumber : expected;
                // The lengths are compared first and the texts through EXPECT_TRUE, so a failure
                // on a very long value prints two sizes and 60 characters instead of the whole
                // text.
                EXPECT_EQ(row[column].text.size(), wanted.size());
                EXPECT_TRUE(row[column].text == wanted) << qPrintable(row[column].text.left(60));
                EXPECT_TRUE(row[column].asText);
                EXPECT_FALSE(row[column].formula);
            }
            if (e.numberColumn >= 0) {
                EXPECT_EQ(row.value(e.numberColumn).text, QStringLiteral("-5"));
                EXPECT_FALSE(row.value(e.numberColumn).asText);
            }

            // The det list reports in its form, the others in the last box shown. With no box at
            // all, index -1 gives an empty text.
            const QString closing = list ? Form24->orderListNote : script.Texts().value(script.Texts().size() - 1);
            // Works both ways: the note must be there when a text was cut and must be absent when
            // none was.
            EXPECT_EQ(closing.contains(QStringLiteral("已截断：") + orderNumber), h.cut) << qPrintable(closing.left(300));
            // Every closing box sets the note apart from the file's path and its question.
            if (h.cut && !list) {
                EXPECT_TRUE(closing.contains(QStringLiteral("\n\n以下订单有内容超过"))) << qPrintable(closing.left(300));
            }
            // The note on characters written as a question mark belongs to the CSV alone; in the
            // other formats it must not appear.
            EXPECT_EQ(closing.contains(QStringLiteral("已写为“?”：") + line.orderNumber), csv && h.lostInCsv)
                << qPrintable(closing.left(300));
        }
    }
}

// A file that cannot be written is named with what stands in its way, whichever export
// and format wrote it, and no earlier file is touched.
TEST_F(ExportsTest, AFileThatCannotBeWrittenIsNamedWithTheRealReason)
{
    // The order list and the archive are both filled, because the carrier formats export the one
    // and the two history sheets the other.
    OrderLine a = ticked(QStringLiteral("A"), QStringLiteral("OTHERS"));
    orders({a});
    listOrders();
    archive({archived(QStringLiteral("A"))});
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    const auto carrier = [](int format) {
        return [format] {
            Form20->RadioGroup1->SetItemIndex(format);
            Form20->SpeedButton6->Click();
        };
    };
    const std::pair<const char*, std::function<void()>> exports[] = {
        {"bookl.csv", carrier(2)}, {"book.xls", carrier(1)}, {"book.xls", [] { Form1->N34Click(nullptr); }},
        {"book.xls", [] { Form1->xls2Click(nullptr); }}};
    for (const auto& [name, run] : exports) {
        SCOPED_TRACE(name);
        const QString path = exported(QString::fromUtf8(name));
        QDir(exported(QString())).removeRecursively();
        // Puts a folder where the file should go. Its subfolder keeps it from being empty, and
        // finding kept afterwards proves that the export did not clear the place.
        QDir().mkpath(path + QStringLiteral("/kept"));
        opened.clear();
        DialogScript script;
        script.Answer(IDOK);
        run();
        waitForExport();
        EXPECT_EQ(script.Texts(), QStringList{"文件未能保存：" + path + "\n这个位置已有一个同名的文件夹，请另选文件名后重试。"});
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(QFileInfo(path + QStringLiteral("/kept")).isDir());
        // The worker's temporary goes with the failed export.
        EXPECT_EQ(QDir(exported(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromUtf8(name)});
        EXPECT_FALSE(Form14->Visible());
    }
}
