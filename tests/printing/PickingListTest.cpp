// 备货单 on the orders page: the goods of the listed orders summed, the library
// called with the shown list's conditions, and both exports read back.
#include "ExportReadBack.h"
#include "Gbk.h"
#include "HtmlTable.h"
#include "ListFixture.h"
#include "ReportSettings.h"
#include "Shell.h"
#include "SheetXml.h"
#include "TForm13.h"
#include "TForm14.h"
#include "TForm3.h"
#include "TForm5.h"
#include "DialogScript.h"
#include "WaitingOrdersList.h"
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

namespace {
OrderLine item(const QString& tid, const QString& name, const QString& code, const QString& variant, int quantity)
{
    OrderLine line = order(tid);
    line.merchantCode = code;
    line.extra = {{QStringLiteral("品名"), name}, {QStringLiteral("规格"), variant}, {QStringLiteral("数量"), quantity}};
    return line;
}

const QString screw = QStringLiteral("螺丝<M3>&垫片");

// A and B: the same goods; C: the same goods in another colour;
// D: paid before the listed week, so not on the list.
std::vector<OrderLine> goods()
{
    OrderLine d = item(QStringLiteral("D"), screw, QStringLiteral("00123"), QStringLiteral("黑色"), 100);
    d.payTime = QStringLiteral("2024-04-01 12:00:00");
    return {item(QStringLiteral("A"), screw, QStringLiteral("00123"), QStringLiteral("黑色"), 2),
            item(QStringLiteral("B"), screw, QStringLiteral("00123"), QStringLiteral("黑色"), 3),
            item(QStringLiteral("C"), screw, QStringLiteral("00123"), QStringLiteral("白色"), 1), d};
}

class PickingListTest : public ListTest {
protected:
    // The exports write into the seller's home, here a folder of the test's own; the
    // desktop's opener answers `openResult` (0: a program opened the file).
    void SetUp() override
    {
        ListTest::SetUp();
        savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            opened << call.program;
            return openResult;
        });
    }
    // The orders page over the lines, with the progress and picking-list windows.
    void open(const std::vector<OrderLine>& lines)
    {
        insertOrders(file(QStringLiteral("order.dba")), lines);
        createMainWindow();
        Application->CreateForm(Form14);
        Application->CreateForm(Form3);
        Application->CreateForm(Form13);
        Application->CreateForm(Form5);
        chooseFirstWeekOfMay();
        query(QStringLiteral("收件人"), QStringLiteral("全部"));
    }
    void TearDown() override
    {
        setShellRecorder({});
        ListTest::TearDown();
        qputenv("HOME", savedHome);
    }
    QString exported(const QString& name) const { return home.path() + QStringLiteral("/订单导出/") + name; }

    // The picking list as the window holds it: "name|code|variant|quantity" per line.
    static QStringList lines()
    {
        QStringList out;
        TMemTableEh* t = Form13->MemTableEh1;
        for (t->First(); !t->Eof(); t->Next()) {
            QStringList cells;
            for (const char* c : {"品名", "商家编码", "规格", "数量"})
                cells << t->FieldByName(QString::fromUtf8(c))->AsString();
            out << cells.join('|');
        }
        return out;
    }
    // The print library's calls; its texts arrive as GBK.
    QStringList libraryCalls() const
    {
        QFile log(file(QStringLiteral("print-calls.log")));
        if (!log.open(QIODevice::ReadOnly)) return {};
        QStringList calls = fromGbk(log.readAll()).split('\n', Qt::SkipEmptyParts);
        calls.removeIf([](const QString& call) { return !call.startsWith('2') || call.startsWith(QStringLiteral("20|")); });
        return calls;
    }
    QStringList opened;
    int openResult = 0;
    QTemporaryDir home;
    QByteArray savedHome;
};
}

TEST_F(PickingListTest, SumsTheListedOrderLinesTickedOrNot)
{
    open(goods());
    tickOrders(QStringLiteral("tid='A'"));
    click(Form1->SpeedButton23);

    ASSERT_TRUE(Form13->Visible());
    EXPECT_EQ(lines(), QStringList({screw + "|00123|白色|1", screw + "|00123|黑色|5"}));
    // The window covers the screen; the item name stands once per group.
    EXPECT_EQ(Form13->Width(), Screen->Width());
    EXPECT_EQ(Form13->Height(), Screen->Height());
    const QAbstractItemModel* shown = Form13->DBGridEh1->view()->model();
    EXPECT_EQ(shown->index(0, 0).data().toString(), screw);
    EXPECT_EQ(shown->index(1, 0).data().toString(), QString());
    EXPECT_EQ(shown->index(1, 2).data().toString(), QStringLiteral("黑色"));
}

TEST_F(PickingListTest, AMergedSearchSumsOnlyTheMatchingLines)
{
    std::vector<OrderLine> parcel = orderOf(QStringLiteral("K"), 3, order(QStringLiteral("K")));
    for (OrderLine& line : parcel) {
        line.orderNumber = QStringLiteral("K-%1").arg(line.orderno);
        line.extra = {{QStringLiteral("品名"), QStringLiteral("杯子")}, {QStringLiteral("数量"), 4}};
    }
    open(parcel);
    query(QStringLiteral("订单号"), QStringLiteral("K-2"));
    ASSERT_EQ(rows(), QStringList({"K/1", "K/2", "K/3"}));

    click(Form1->SpeedButton23);
    EXPECT_EQ(lines(), QStringList({QStringLiteral("杯子|||4")}));
}

TEST_F(PickingListTest, DesignPreviewAndPrintPassTheShownListToTheLibrary)
{
    open(goods());
    click(Form1->SpeedButton23);
    const QString shown = Form1->listTimeCond + Form1->listStatusCond + Form1->listSearchCond + Form1->listTabCond;
    const QString shop = QString::number(Form1->ADOTable1->RecNo());

    // A page set-up stored by an earlier print must not carry over; printer and offsets stay.
    const QString rm = file(QStringLiteral("rm.dba"));
    ReportSettings earlier;
    earlier.printerName = QStringLiteral("PDF");
    earlier.offsetTop = 5700;
    earlier.autoLoad = false;
    earlier.taoda = true;
    earlier.pages = {PageSettings{10, 20, 30, 40, 2}};
    earlier.write(rm, QStringLiteral("A4b.rmf"));

    // The order list moves on; the window still shows, and passes, what was summed.
    query(QStringLiteral("订单号"), QStringLiteral("C"));
    click(Form13->SpeedButton3);
    click(Form13->SpeedButton1);
    // 打印 goes through the print dialog, on the printer and offsets kept for the list.
    QString printer, top;
    bool logoShown = true;
    DialogScript script;
    script.Modal([&](TForm* f) {
        ASSERT_EQ(f, Form5);
        printer = Form5->ComboBox1->Text();
        top = Form5->Edit1->Text();
        logoShown = Form5->CheckBox1->Visible();
        EXPECT_TRUE(libraryCalls().size() == 2) << "nothing printed before 确定";
        Form5->BitBtn2->Click();
    });
    click(Form13->SpeedButton2);
    EXPECT_EQ(printer, "PDF");
    EXPECT_EQ(top, "0.57");
    EXPECT_FALSE(logoShown);
    const QString texts = '|' + shown + "||" + shop + "|0|0|0";
    EXPECT_EQ(libraryCalls(), QStringList({"27|1" + texts, "28|1" + texts, "29|1" + texts}));
    EXPECT_EQ(Form1->templateFile, QStringLiteral("A4b.rmf"));
    EXPECT_EQ(Form1->printKind, 2);
    const ReportSettings now = ReportSettings::read(rm, QStringLiteral("A4b.rmf"), 1);
    EXPECT_EQ(now.printerName, QStringLiteral("PDF"));
    EXPECT_EQ(now.offsetTop, 5700);
    EXPECT_TRUE(now.autoLoad);
    EXPECT_FALSE(now.taoda.has_value());
    EXPECT_TRUE(now.pages.empty());
}

TEST_F(PickingListTest, AnEmptyListIsDesignedButNotPreviewedOrPrinted)
{
    open(goods());
    query(QStringLiteral("订单号"), QStringLiteral("nothing"));
    click(Form1->SpeedButton23);
    ASSERT_TRUE(lines().isEmpty());

    click(Form13->SpeedButton3);
    click(Form13->SpeedButton1);
    click(Form13->SpeedButton2);
    ASSERT_EQ(libraryCalls().size(), 1);
    EXPECT_TRUE(libraryCalls()[0].startsWith(QStringLiteral("27|")));
}

TEST_F(PickingListTest, WithoutThePrintLibraryTheCommandsSaySo)
{
    removePrintLibrary();
    DialogScript script;
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);  // once at start, then for each command
    open(goods());
    click(Form1->SpeedButton23);
    click(Form13->SpeedButton3);
    click(Form13->SpeedButton1);
    EXPECT_EQ(script.Texts(), QStringList(3, QStringLiteral("文件缺失，请重新安装程序！")));
}

TEST_F(PickingListTest, TheWorkbookKeepsCodesNamesAndSums)
{
    open(goods());
    click(Form1->SpeedButton23);
    DialogScript script;
    script.Answer(IDNO);
    click(Form13->SpeedButton7);

    const QString book = exported(QStringLiteral("book.xlsx"));
    EXPECT_EQ(opened, QStringList({book}));
    EXPECT_EQ(script.Texts(), QStringList{"已导出到：\n" + book + "\n\n是否打开所在文件夹？"});
    const SheetXml sheet = SheetXml::read(book);
    EXPECT_EQ(sheet.rows, QList<QStringList>({{"品名", "商家编码", "规格属性", "数量"},
                                              {screw, "00123", "白色", "1"},
                                              {screw, "00123", "黑色", "5"}}));
    EXPECT_EQ(sheet.textColumns, QSet<int>({2}));
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("book.xlsx"))));
}

// A workbook that no program opens is named, and its folder offered.
TEST_F(PickingListTest, AWorkbookNoProgramOpensIsNamedWithItsFolder)
{
    open(goods());
    click(Form1->SpeedButton23);
    openResult = 3;
    DialogScript script;
    script.Answer(IDYES).Answer(IDOK);
    click(Form13->SpeedButton7);

    const QString book = exported(QStringLiteral("book.xlsx"));
    EXPECT_EQ(opened, QStringList({book, home.path() + QStringLiteral("/订单导出")}));
    ASSERT_EQ(script.Texts().size(), 2);
    EXPECT_EQ(script.Texts()[0], "本机没有能打开此文件的程序，请安装电子表格程序后打开：\n" + book + "\n\n是否打开所在文件夹？");
    EXPECT_TRUE(script.Texts()[1].contains(home.path() + QStringLiteral("/订单导出"))) << qPrintable(script.Texts()[1]);
}

TEST_F(PickingListTest, AWorkbookThatCannotBeWrittenGivesTheHtmlTableEscaped)
{
    open(goods());
    // Something in the way of the workbook, as a copy held open by a spreadsheet program.
    QDir().mkpath(exported(QStringLiteral("book.xlsx")));
    click(Form1->SpeedButton23);
    DialogScript script;
    script.Answer(IDOK).Answer(IDNO);
    click(Form13->SpeedButton7);

    const QString book = exported(QStringLiteral("book.xls"));
    EXPECT_EQ(script.Texts(), QStringList({QStringLiteral("Excel未安装或安装不完整！可在导出后另存为xls格式"),
                                           "已导出到：\n" + book + "\n\n是否打开所在文件夹？"}));
    EXPECT_EQ(opened, QStringList({book}));
    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = fromGbk(f.readAll());
    EXPECT_FALSE(html.contains('\n'));
    EXPECT_TRUE(html.contains(HtmlTable::LeftCell + QStringLiteral("螺丝&lt;M3&gt;&amp;垫片</td>"
                                             "<td align='left' style= 'vnd.ms-excel.numberformat:@' sdnum='2052;0;@'>00123</td>")
                              + HtmlTable::LeftCell + QStringLiteral("黑色</td><td align='right'>5</td>")))
        << qPrintable(html);
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 3);
    EXPECT_FALSE(Form3->Visible());
}

// The goods names, codes and variants come from shops: both sheets show them as the
// texts they are, read back by a reader of their own, and name the row cut to a cell.
TEST_F(PickingListTest, BothSheetsWriteHostileTextsAsTheTextTheyAre)
{
    open({});
    for (const HostileText& h : hostileTexts()) {
        for (const bool blocked : {false, true}) {
            SCOPED_TRACE(std::string(h.what) + (blocked ? " / html" : " / xlsx"));
            execSql(QStringLiteral("order.dba"), QStringLiteral("delete from shou"));
            insertOrders(file(QStringLiteral("order.dba")), {item(QStringLiteral("A"), h.value, h.value, h.value, 2)});
            query(QStringLiteral("收件人"), QStringLiteral("全部"));
            QDir(exported(QString())).removeRecursively();
            // A folder in the workbook's place: the HTML table is written instead.
            if (blocked) QDir().mkpath(exported(QStringLiteral("book.xlsx")));
            click(Form1->SpeedButton23);
            opened.clear();
            DialogScript script;
            script.Answer(IDOK).Answer(IDNO);
            click(Form13->SpeedButton7);

            const QString path = exported(blocked ? QStringLiteral("book.xls") : QStringLiteral("book.xlsx"));
            EXPECT_EQ(opened, QStringList{path});
            const ReadRows rows = readExport(blocked ? QStringLiteral("html-gbk") : QStringLiteral("xlsx"), path);
            ASSERT_EQ(rows.size(), 2);
            for (int column : {0, 1, 2}) {
                EXPECT_TRUE(rows[1].value(column).text == h.inSheet) << column << qPrintable(rows[1].value(column).text.left(60));
                EXPECT_TRUE(rows[1].value(column).asText) << column;
                EXPECT_FALSE(rows[1].value(column).formula) << column;
            }
            EXPECT_EQ(rows[1].value(3).text, QStringLiteral("2"));
            EXPECT_FALSE(rows[1].value(3).asText);
            EXPECT_EQ(script.Texts().last().contains(QStringLiteral("已截断：第2行")), h.cut) << qPrintable(script.Texts().last().left(200));
        }
    }
}
