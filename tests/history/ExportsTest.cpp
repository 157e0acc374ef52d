// The exports read back: the HTML sheets byte for byte, the workbooks through the
// workbook reader, the carriers' CSV line by line, the Pinduoduo carrier names.
#include "DialogScript.h"
#include "Gbk.h"
#include "HistoryFixture.h"
#include "SaveDialog.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm20.h"
#include "WorkbookReader.h"
#include <QFile>

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportsTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        Application->CreateForm(Form20);
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            opened << call.program;
            return 0;
        });
    }
    void TearDown() override
    {
        setShellRecorder({});
        TSaveDialog::SetChooser({});
        // Workbooks made apart for the seller, as a spreadsheet program would keep them.
        for (const QString& path : opened)
            if (path.endsWith(QStringLiteral(".xlsx"))) QFile::remove(path);
        HistoryTest::TearDown();
    }
    // The order list over the order database's rows, in tid order.
    void listOrders()
    {
        Form1->ADOQuery1->Close();
        Form1->ADOQuery1->SQL()->Clear();
        Form1->ADOQuery1->SQL()->Add(QStringLiteral("select * from shou order by tid,orderno"));
        Form1->ADOQuery1->Open();
    }
    QStringList opened;
};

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

TEST_F(ExportsTest, TheIndependentWaybillSheetIsTheHtmlTableInGbkWithValuesEscaped)
{
    OrderLine a = archived(QStringLiteral("A"));
    a.name = QStringLiteral("张<三>&");
    a.waybill = QStringLiteral("0012");
    a.payTime = QStringLiteral("2024-05-02 08:00:00");
    archive({a});
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    Form1->N34Click(nullptr);

    const QString book = file(QStringLiteral("book.xls"));
    EXPECT_EQ(opened, QStringList{book});
    const QString expected = QStringLiteral(
        "<meta http-equiv='Content-Type' content='text/html; charset=gbk'><style type='text/css'><!--.STYLE1 {font-size: 16px;}"
        "@page{margin:.98in .2in .98in .2in;mso-header-margin:.51in;mso-footer-margin:.51in;}--></style><body>"
        "<table width='92%' border='1' align='center'><tr><td width='180' align='center'>订单号</td>"
        "<td width='150' align='center'>收件人</td><td width='180' align='center'>快递单号</td>"
        "<td width='180' align='center'>打印时间</td><td width='180' align='center'>发货时间</td>"
        "<td width='180' align='center'>创建时间</td></tr><tr><td align='left' style= 'vnd.ms-excel.numberformat:@'>A</td>"
        "<td align='left'>张&lt;三&gt;&amp;</td><td align='left' style= 'vnd.ms-excel.numberformat:@'>0012</td>"
        "<td align='left'>2024-05-03 12:00:00</td><td align='left'></td><td align='left'>2024-05-02 08:00:00</td></tr>"
        "</table></body>");
    EXPECT_EQ(fileBytes(book), toGbk(expected));
}

TEST_F(ExportsTest, NonTaobaoExportsTakeEveryChannelButTaobaoAndTmall)
{
    std::vector<OrderLine> rows;
    for (const char* channel : {"TB", "TM", "tb", "", "JD"}) {
        OrderLine line = archived(QStringLiteral("C-") + QString::fromLatin1(channel));
        line.extra.insert(QStringLiteral("channel"), QString::fromLatin1(channel));
        rows.push_back(line);
    }
    archive(rows);
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));

    Form1->N35Click(nullptr);  // the standard sheet: a workbook opened for the seller
    ASSERT_EQ(opened.size(), 1);
    WorkbookReader sheet(opened[0]);
    EXPECT_EQ(sheet.cellText(1, 1), QStringLiteral("订单号"));
    QStringList orderNumbers;
    for (int row = 2; row <= sheet.rowCount(); ++row) orderNumbers << sheet.cellText(row, 1);
    orderNumbers.sort();
    EXPECT_EQ(orderNumbers, QStringList({"C-", "C-JD", "C-tb"}));
    EXPECT_EQ(sheet.cellText(2, 2), QStringLiteral("2024-05-03 12:00:00"));

    Form1->xls2Click(nullptr);
    const QString html = fromGbk(fileBytes(file(QStringLiteral("book.xls"))));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 4);  // the heading and three orders
    EXPECT_FALSE(html.contains(QStringLiteral(">C-TB<")));
}

TEST_F(ExportsTest, AMissingSheetTemplateIsReportedAndNothingOpens)
{
    archive({archived(QStringLiteral("A"))});
    query(QStringLiteral("买家ID"), QStringLiteral("全部"));
    QFile::remove(file(QStringLiteral("booklme.xlt")));
    DialogScript script;
    script.Answer(IDOK);
    Form1->xls1Click(nullptr);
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
    QFile(target).open(QIODevice::WriteOnly);  // there already: the seller is asked
    int shown = 0;
    TSaveDialog::SetChooser([&](const TSaveDialog& d) -> std::optional<QString> {
        EXPECT_EQ(d.FileName(), shown == 0 ? QStringLiteral("new_import_excel.xlsx") : target);
        ++shown;
        return target;
    });
    DialogScript script;
    script.Answer(IDNO).Answer(IDYES).Answer(IDNO);
    Form1->N16Click(nullptr);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(script.Texts(), QStringList({"文件已存在，是否覆盖？", "文件已存在，是否覆盖？", "已成功导出，是否打开？"}));
    EXPECT_TRUE(opened.isEmpty());

    const QByteArray bytes = fileBytes(target);
    EXPECT_TRUE(bytes.startsWith("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"));
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("<td width='160' align='center'>order_sn</td>")));
    const QString cell = QStringLiteral("<td align='left' style= 'vnd.ms-excel.numberformat:@'>");
    for (const auto& [number, carrier] : {std::pair{"PDD-1", "中通快运"}, {"PDD-2a", "德邦物流"}, {"PDD-2b", "德邦物流"}, {"PDD-3", ""}})
        EXPECT_TRUE(text.contains(QStringLiteral("<tr>") + cell + QString::fromUtf8(number) + QStringLiteral("</td><td align='left'>")
                                  + QString::fromUtf8(carrier) + QStringLiteral("</td>") + cell + QStringLiteral("W1 W2</td></tr>")))
            << number;
    EXPECT_EQ(text.count(QStringLiteral("<tr>")), 6);  // two heading rows, four orders
}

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
    Form20->RadioGroup1->SetItemIndex(2);
    Form20->SpeedButton6Click(nullptr);

    const QString csv = file(QStringLiteral("bookl.csv"));
    EXPECT_EQ(opened, QStringList{csv});
    const QStringList lines = fromGbk(fileBytes(csv)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);  // heading, one order, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], QStringLiteral(
        "物流订单号(唯一标识),面单号（必填）,商品名称(必填),数量（必填）,买家姓名（必填）,买家收货省（必填）,买家收货市（必填）,"
        "买家收货区（必填）,买家收货地址（必填）,买家手机号码（必填）,发件人（必填）,发件人电话（必填）,发件人省（必填）,发件人市（必填）,"
        "发件人区（必填）,发件地址（必填）,发件人邮编（必填）,大头笔（必填）,代收货款,备注,买家邮编,买家电话,重量(KG),保价金额"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("'0001,'7007,")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",\"文三路 \"\"8\"\" 号\",")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",\"易碎,轻放\",")));
    EXPECT_TRUE(lines[2].isEmpty());
}
