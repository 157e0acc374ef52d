// The platform's order and item reports imported through the worker: one row per
// order line, the item pass filling each line, a re-import updating in place, and the
// files refused before anything is written.
#include "DialogScript.h"
#include "ImportFixture.h"
#include "ReportFile.h"
#include "ReportFiles.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm14.h"

#include <QCoreApplication>

namespace {

// Two orders: a three-line one (money and memo on line 1) and a shipped single line.
QList<ReportOrderRow> twoOrders()
{
    ReportOrderRow three;
    three.number = QStringLiteral("3001002003004005006");
    three.lineCount = QStringLiteral("3");
    // The sum of this order's item quantities, 1 + 2 + 1. After the item pass each line is
    // expected to show its own quantity in 总数量 instead of this 4.
    three.total = QStringLiteral("4");
    three.message = QStringLiteral("请尽快发货");
    // The apostrophe belongs to the way the report writes the memo; 卖家备注 must come out without it.
    three.memo = QStringLiteral("'备注一");
    three.variant = QStringLiteral("null");  // the items give each line its own
    ReportOrderRow single;
    single.number = QStringLiteral("3009008007006005004");
    single.status = QStringLiteral("卖家已发货，等待买家确认");
    single.recipient = QStringLiteral("李四");
    single.address = QStringLiteral("广东省 深圳市 南山区 ");  // no street
    single.landline = QStringLiteral("null");
    single.mobile = QStringLiteral("'13900139000");
    single.paidAt = QString();                               // paid when created
    single.carrier = QStringLiteral("EMS快递");
    single.mobileMark = QStringLiteral("1");
    single.variant = QStringLiteral("null");
    return {three, single};
}

QList<ReportItemRow> itemsOfTwoOrders()
{
    const QString three = QStringLiteral("3001002003004005006");
    return {
        {three, QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("A-1"), QStringLiteral("颜色：红色")},
        {QStringLiteral("3009008007006005004"), QStringLiteral("99"), QStringLiteral("1"), QStringLiteral("S-1"),
         QStringLiteral("尺码：L"), QStringLiteral("null"), QStringLiteral("交易关闭")},
        {three, QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("null"), QStringLiteral("颜色：蓝色"),
         QStringLiteral("套餐一")},
        {three, QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("A-3")},
    };
}

TEST_F(ImportTest, ReportsWriteOneRowPerLineAndTheItemsFillEachLine)
{
    // Names listed in ListBox2 are dropped from 规格 but kept in properties. With 颜色: listed, 颜色：红色
    // gives 红色 in the one and 颜色:红色 in the other, while 尺码:L stays whole in both because 尺码: isn't
    // listed.
    Form1->ListBox2->Items()->Add(QStringLiteral("颜色:"));
    const QString orders = writeFile(QStringLiteral("orders.csv"), orderReport(twoOrders()));
    const QString items = writeFile(QStringLiteral("items.csv"), itemReport(itemsOfTwoOrders()));
    runImport(ImportMode::Reports, orders, items);

    const QString columns = QStringLiteral(
        "oid,tid,orderno,ordercount,odlb,gid,statu,运费,付款总额,买家留言,message,卖家备注,总数量,数量,单价,商家编码,"
        "规格,properties,退款");
    const QList<QStringList> want = {
        {"3001002003004015006", "3001002003004005006", "1", "1", "1", "0", "等待发货", "8.0", "99.5", "请尽快发货", "-1",
         "备注一", "1", "1", "10.0", "A-1", "红色", "颜色:红色", ""},
        {"3001002003004025006", "3001002003004005006", "2", "1", "1", "0", "等待发货", "0.0", "0.0", "", "0", "", "2",
         "2", "20.0", "", "蓝色 套餐一", "颜色:蓝色 套餐一", ""},
        {"3001002003004035006", "3001002003004005006", "3", "1", "1", "0", "等待发货", "0.0", "0.0", "", "0", "", "1",
         "1", "30.0", "A-3", "红色", "颜色:红色", ""},
        {"3009008007006005004", "3009008007006005004", "1", "1", "0", "0", "已发货", "8.0", "99.5", "", "0", "", "1",
         "1", "99.0", "S-1", "尺码:L", "尺码:L", "已退款"},
    };
    QList<QStringList> got = rows(columns);
    ASSERT_EQ(got.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], QStringList(want[i])) << "row " << i + 1;

    // One row per order is enough for the fields its lines share. The apostrophes before the
    // phones are gone, and 电话 joins mobile and landline with a blank, or holds just the mobile
    // when the landline is "null". The second order has no payment time, so pay_time takes its
    // creation time. Its address has no street, so 详细地址 is the full-width space. The mobile mark
    // "1" turns trade_from from pc to wap.
    EXPECT_EQ(rows("姓名,地址,省,城市,区,town,详细地址,手机,固话,电话,品名,快递,trade_from,outb,printime,pay_time",
                   "orderno=1"),
              (QList<QStringList>{
                  {"张三", "浙江省 杭州市 西湖区 留下街道文三路1号", "浙江省", "杭州市", "西湖区", "留下街道",
                   "留下街道文三路1号", "13800138000", "0571-88886666", "13800138000 0571-88886666", "连衣裙", "",
                   "pc", "0", "<null>", "2024-05-03 10:05:00"},
                  {"李四", "广东省 深圳市 南山区 ", "广东省", "深圳市", "南山区", "", "\u3000", "13900139000", "", "13900139000", "连衣裙",
                   "EMS", "wap", "1", "2024-05-03 10:00:00", "2024-05-03 10:00:00"},
              }));
    // The import is counted as waiting for a merge even though the fixture switched automatic
    // merging off. With nothing to report, the progress box must be gone.
    EXPECT_EQ(Form1->mergePending, 1);
    EXPECT_FALSE(Form14->Visible());
}

TEST_F(ImportTest, StatusDecidesPrintTimeAndArchiveState)
{
    // Unshipped and partly shipped orders both become 等待发货. Where printime is set it is the
    // creation time, 10:00, not the payment time, 10:05. 交易关闭 shows that printime and outb are
    // separate: it gets a print time, yet outb stays 0.
    const struct {
        const char *platform, *status, *printime, *outb;
    } cases[] = {
        {"买家已付款，等待卖家发货", "等待发货", "<null>", "0"},
        {"卖家部分发货", "等待发货", "<null>", "0"},
        {"卖家已发货，等待买家确认", "已发货", "2024-05-03 10:00:00", "1"},
        {"等待买家付款", "待付款", "<null>", "0"},
        {"交易成功", "已成功", "2024-05-03 10:00:00", "1"},
        {"交易关闭", "已关闭", "2024-05-03 10:00:00", "0"},
    };
    QList<ReportOrderRow> orders;
    for (const auto& c : cases) {
        ReportOrderRow row;
        // Each case needs a number of its own, or its order would update the row of the case
        // before.
        row.number = QString::number(5000000000000000000LL + orders.size());
        row.status = QString::fromUtf8(c.platform);
        orders << row;
    }
    // With an empty second path the orders are imported alone, without an item pass.
    runImport(ImportMode::Reports, writeFile(QStringLiteral("o.csv"), orderReport(orders)), QString());
    const QList<QStringList> got = rows("statu,printime,outb");
    ASSERT_EQ(got.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[int(i)], (QStringList{cases[i].status, cases[i].printime, cases[i].outb})) << cases[i].platform;
}

TEST_F(ImportTest, ChangedAddressReplacesTheAddress)
{
    ReportOrderRow row = twoOrders()[1];
    // Text other than "null" in this field takes the place of the address, here one in 广东省. The
    // trailing blanks must go, and the parts are split from the new text. 详细地址 then joins town and
    // street without the blank that stood between them.
    row.changedAddress = QStringLiteral("江苏省 苏州市 昆山市 玉山镇 前进路1号   ");
    runImport(ImportMode::Reports, writeFile(QStringLiteral("o.csv"), orderReport({row})), QString());
    EXPECT_EQ(rows("地址,省,城市,区,town,详细地址"),
              (QList<QStringList>{{"江苏省 苏州市 昆山市 玉山镇 前进路1号", "江苏省", "苏州市", "昆山市", "玉山镇",
                                   "玉山镇前进路1号"}}));
}

TEST_F(ImportTest, TheListWindowWidensToTheLastOrderImported)
{
    TForm1* f = Form1;
    // Both orders count as paid on 2024-05-03, before this window begins, so its start has to move
    // back.
    f->DateTimePicker1->SetDate(StrToDate(QStringLiteral("2024-06-01")));
    f->DateTimePicker2->SetDate(StrToDate(QStringLiteral("2024-06-30")));
    runImport(ImportMode::Reports, writeFile(QStringLiteral("o.csv"), orderReport(twoOrders())), QString());
    EXPECT_EQ(DateToStr(f->DateTimePicker1->Date()), QStringLiteral("2024-05-02")) << "the day before the last payment";
    EXPECT_TRUE(f->listSql.contains(QStringLiteral("pay_time>='2024-05-02 "))) << "the list reloaded in it";
    EXPECT_TRUE(f->listTimeCond.startsWith(QStringLiteral("pay_time>='2024-05-02 "))) << f->listTimeCond.toStdString();

    // A window that already takes the orders in stays.
    f->DateTimePicker1->SetDate(StrToDate(QStringLiteral("2024-04-01")));
    // The same orders again, now with 2024-05-03 inside the window from 2024-04-01 to 2024-06-30,
    // so widening would be wrong.
    runImport(ImportMode::Reports, writeFile(QStringLiteral("o.csv"), orderReport(twoOrders())), QString());
    EXPECT_EQ(DateToStr(f->DateTimePicker1->Date()), QStringLiteral("2024-04-01"));
    EXPECT_TRUE(f->listTimeCond.startsWith(QStringLiteral("pay_time>='2024-04-01 ")));
}

TEST_F(ImportTest, AQuoteInsideAFieldStopsTheRunAtItsRow)
{
    QList<ReportOrderRow> orders = twoOrders();
    // The report builder doesn't escape the quotes around 快, so they end the field early for
    // whoever reads it. The long text behind them makes the broken field large as well.
    orders[1].message = QStringLiteral("他说\"快\"") + QString(30000, QChar(u'字'));  // 60 KB, within a cell
    DialogScript script;
    // The answer is set before the run, because the failure dialog opens while runImport is still
    // waiting.
    script.Answer(IDOK);
    runImport(ImportMode::Reports, writeFile(QStringLiteral("o.csv"), orderReport(orders)), QString());
    ASSERT_EQ(script.Texts().size(), 1);
    // Just the start and the end of the text are checked; the reason between them is left open.
    // The number in 第2条订单 counts records of the report, not rows of shou.
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("导入失败：第2条订单（3009008007006005004）：")));
    EXPECT_TRUE(script.Texts()[0].endsWith(QStringLiteral("\n已导入订单数量：1\n订单报表从第2条记录起未导入。")));
    // Grouping folds the three lines of the first order into one row, so this list also shows that
    // nothing of the second order was stored.
    EXPECT_EQ(rows("tid", "1=1 group by tid"), (QList<QStringList>{{"3001002003004005006"}}));
}

TEST_F(ImportTest, ReimportUpdatesEveryLineInPlace)
{
    const QString orders = writeFile(QStringLiteral("orders.csv"), orderReport(twoOrders()));
    runImport(ImportMode::Reports, orders, QString());
    // Puts the rows in the state a merge might leave. As tid is overwritten in all of them, the
    // second import can't find its rows by that column.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1, tid='merged', ordercount=3"));

    QList<ReportOrderRow> again = twoOrders();
    again[0].recipient = QStringLiteral("王五");
    runImport(ImportMode::Reports, writeFile(QStringLiteral("again.csv"), orderReport(again)), QString());

    // Still four rows, so the lines were updated and not added again. gid, tid and ordercount are
    // back to their unmerged values, and the new recipient has reached all three lines of his
    // order, not just the first.
    EXPECT_EQ(rows("gid,tid,ordercount,姓名,orderno"),
              (QList<QStringList>{
                  {"0", "3001002003004005006", "1", "王五", "1"},
                  {"0", "3001002003004005006", "1", "王五", "2"},
                  {"0", "3001002003004005006", "1", "王五", "3"},
                  {"0", "3009008007006005004", "1", "李四", "1"},
              }));
}

TEST_F(ImportTest, SwappedReportsAreTakenTheRightWayRound)
{
    const QString orders = writeFile(QStringLiteral("orders.csv"), orderReport(twoOrders()));
    const QString items = writeFile(QStringLiteral("items.csv"), itemReport(itemsOfTwoOrders()));
    // The item report is given where the order report belongs and the other way round. All four
    // lines with their prices show that the import told the two apart by content and still ran the
    // orders before the items.
    runImport(ImportMode::Reports, items, orders);
    EXPECT_EQ(rows("单价").size(), 4);
    EXPECT_EQ(rows("单价", "orderno=3"), (QList<QStringList>{{"30.0"}}));
}

TEST_F(ImportTest, AnEmptyFourthFieldShiftsTheLaterFields)
{
    ReportOrderRow row = twoOrders()[1];
    // The two fields written after the empty one must be passed over. If they weren't, "skipped"
    // would be read as the postage and the later columns would take values from two fields too
    // early.
    row.emptyField4 = true;
    runImport(ImportMode::Reports, writeFile(QStringLiteral("o.csv"), orderReport({row})), QString());
    EXPECT_EQ(rows("运费,付款总额,姓名,statu"), (QList<QStringList>{{"8.0", "99.5", "李四", "已发货"}}));
}

TEST_F(ImportTest, RefusedFilesWriteNothing)
{
    QByteArray resavedOrders = orderReport(twoOrders());
    // Taking out all the quotes leaves the same values and commas, so the missing quotes alone
    // must be what gets the file refused.
    resavedOrders.replace('"', "");
    QByteArray resavedItems = itemReport(itemsOfTwoOrders());
    resavedItems.replace('"', "");
    const QString orders = writeFile(QStringLiteral("o.csv"), orderReport(twoOrders()));
    const QString items = writeFile(QStringLiteral("i.csv"), itemReport(itemsOfTwoOrders()));
    const QString empty = writeFile(QStringLiteral("empty.csv"), {});
    // The length is given because the content has zero bytes; without it the array would end at
    // the first one.
    const QString binary = writeFile(QStringLiteral("binary.csv"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString headerOnly = writeFile(QStringLiteral("header.csv"), itemReport({}));
    const QString resavedO = writeFile(QStringLiteral("ro.csv"), resavedOrders);
    const QString resavedI = writeFile(QStringLiteral("ri.csv"), resavedItems);
    // Five bytes, a quote and four more, are refused with the same text as a file that can't be
    // opened. The next file puts a zero byte and then a complete report behind these five and must
    // fare no better. The one after it has six bytes without a zero, which is enough to be read
    // and then refused for its content.
    const QString five = writeFile(QStringLiteral("five.csv"), "\"\xB6\xA9\xB5\xA5");
    const QString fiveThenZero = writeFile(QStringLiteral("zero.csv"), QByteArray("\"\xB6\xA9\xB5\xA5\0", 6) + orderReport(twoOrders()));
    const QString six = writeFile(QStringLiteral("six.csv"), "\"\xB6\xA9\xB5\xA5\"");

    // The text tells which file was at fault and why: 订单报表 or 宝贝报表 for one that can't be used at
    // all, otherwise the path of the file itself. Two item reports, or an item report alone, are
    // refused by the first path, since swapping only helps when the second file holds the orders.
    const struct {
        QString edit1, edit2, says;
    } cases[] = {
        {file("missing.csv"), items, QStringLiteral("订单报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！")},
        {empty, items, QStringLiteral("订单报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！")},
        {binary, items, binary + QStringLiteral("不是一个订单报表文件！")},
        {resavedO, items, resavedO + QStringLiteral("是淘宝订单不允许编辑，请导出后直接导入或选其它订单导入！")},
        {items, headerOnly, items + QStringLiteral("不是一个订单报表文件！")},
        {items, QString(), items + QStringLiteral("不是一个订单报表文件！")},
        {orders, empty, QStringLiteral("宝贝报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！")},
        {orders, resavedI, resavedI + QStringLiteral("是淘宝订单不允许编辑，请导出后直接导入！")},
        {orders, orders, orders + QStringLiteral("不是一个宝贝报表文件！")},
        {five, items, QStringLiteral("订单报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！")},
        {fiveThenZero, items, QStringLiteral("订单报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！")},
        {six, items, six + QStringLiteral("不是一个订单报表文件！")},
        {orders, five, QStringLiteral("宝贝报表文件打开失败,请输入正确的文件名或关闭已打开的Excel！")},
    };
    for (const auto& c : cases) {
        runImport(ImportMode::Reports, c.edit1, c.edit2);
        EXPECT_EQ(notice(), c.says);
        // shou isn't emptied between the cases, so a row written by one of them would fail the
        // later ones too.
        EXPECT_TRUE(rows("id").isEmpty()) << c.says.toStdString();
        EXPECT_EQ(Form1->mergePending, 0);
        // Closes the notice, so the next case doesn't start with this one's box still up.
        Form14->Button1->Click();
    }
}

TEST_F(ImportTest, AnOrderNoColumnTakesStopsTheRunAfterTheWholeOrdersBeforeIt)
{
    QList<ReportOrderRow> orders = twoOrders();
    ReportOrderRow bad = orders[1];
    bad.number = QStringLiteral("3009008007006005999");
    // Text that is no number, meant for the money column 付款总额. The file itself is well formed, so
    // the fault shows when the order is stored and not when the file is checked.
    bad.paid = QStringLiteral("九十九");
    // Placed between the two good orders: the first must stay, and the last must not be reached
    // although nothing is wrong with it.
    orders.insert(1, bad);
    DialogScript script;
    script.Answer(IDOK);
    runImport(ImportMode::Reports, writeFile(QStringLiteral("o.csv"), orderReport(orders)), QString());
    EXPECT_EQ(script.Texts(), QStringList(QStringLiteral(
                                  "导入失败：第2条订单（3009008007006005999）：“九十九”不能写入付款总额\n已导入订单数量：1\n"
                                  "订单报表从第2条记录起未导入。")));
    EXPECT_EQ(rows("orderno").size(), 3) << "the three lines of the first order, nothing of the refused one";
    EXPECT_EQ(Form1->mergePending, 1) << "what was imported is handed over";
}

TEST_F(ImportTest, ItemRowsThatMatchNoLineAreReportedAndChangeNothing)
{
    const QString orders = writeFile(QStringLiteral("o.csv"), orderReport(twoOrders()));
    QList<ReportItemRow> items = itemsOfTwoOrders();
    items << ReportItemRow{QStringLiteral("3001002003004005006"), QStringLiteral("40")}   // a fourth line of three
          << ReportItemRow{QStringLiteral("7777777777777777777"), QStringLiteral("50")};  // no such order
    DialogScript script;
    script.Answer(IDOK);
    runImport(ImportMode::Reports, orders, writeFile(QStringLiteral("i.csv"), itemReport(items)));
    // One number per item row, not per order. The first number does exist in shou, but its three
    // lines are already taken by the items before.
    EXPECT_EQ(script.Texts(), QStringList(QStringLiteral(
                                  "2条宝贝记录找不到对应的订单，未导入：\n3001002003004005006\n7777777777777777777")));
    // Neither 40 nor 50 appears, so the surplus item didn't overwrite the last line of its order.
    EXPECT_EQ(rows("单价"), (QList<QStringList>{{"10.0"}, {"20.0"}, {"30.0"}, {"99.0"}}));
}

TEST_F(ImportTest, CancellingKeepsWholeOrdersAndSaysHowMany)
{
    // Three lines for each of 10000 orders make 30000 rows, enough work for the cancel to arrive
    // while the import is under way.
    QList<ReportOrderRow> orders;
    for (int i = 0; i < 10000; ++i) {
        ReportOrderRow row;
        row.number = QStringLiteral("%1").arg(4000000000000000000LL + i * 10000LL);
        row.lineCount = QStringLiteral("3");
        orders << row;
    }
    const QString path = writeFile(QStringLiteral("big.csv"), orderReport(orders));
    DialogScript script;
    script.Answer(IDOK);
    Form14->SetCaption(QStringLiteral("数据处理中..."));
    // The worker is driven by hand here, since runImport returns after the end of the run, too
    // late to cancel it.
    auto* worker = new TMyThread(true, QStringLiteral("已导入订单数量："), Form14->Label1, {ImportMode::Reports, path, {}});
    worker->Resume();
    // 取消 as soon as the count shows.
    while (TMyThread::running() && !Form14->Button2->Visible()) QCoreApplication::processEvents();
    while (TMyThread::running() && Form14->Label1->Caption().isEmpty()) QCoreApplication::processEvents();
    // Both waits above also stop when the worker ends by itself, so a run that fails early shows
    // up in the checks below and not as a hang.
    Form14->Button2->Click();
    while (TMyThread::running() || Form1->mergeThread) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // Grouped by tid, each result row is one order and holds its number of lines. With k orders
    // stored, the notice has to give k as the count and k + 1 as the first record left out.
    const QList<QStringList> perOrder = rows("count(*)", "1=1 group by tid");
    ASSERT_FALSE(script.Texts().isEmpty());
    const QString said = script.Texts().first();
    EXPECT_EQ(said, QStringLiteral("导入已取消。\n已导入订单数量：%1\n订单报表从第%2条记录起未导入。")
                        .arg(perOrder.size())
                        .arg(perOrder.size() + 1));
    // Fewer than all orders shows that the cancel cut the run short, and a count of 3 for each
    // shows that it fell between orders and not inside one.
    EXPECT_LT(perOrder.size(), 10000);
    for (const QStringList& count : perOrder) EXPECT_EQ(count, QStringList{"3"});
}

TEST(LineOid, KeepsTheLastFourDigitsAndCountsOnTheHead)
{
    // An order of one line keeps its number, so it may be as short as four digits.
    EXPECT_EQ(lineOid(QStringLiteral("1234"), 1, 1), QStringLiteral("1234"));
    EXPECT_EQ(lineOid(QStringLiteral("3001002003004005006"), 3, 2), QStringLiteral("3001002003004025006"));
    // The head 1234567890123456 plus 1 has 16 digits and comes out rounded to 15 significant ones
    // in exponent form, followed by the unchanged 7890. The literal is split to show where the two
    // meet.
    EXPECT_EQ(lineOid(QStringLiteral("12345678901234567890"), 2, 1), QStringLiteral("1.23456789012346E15" "7890"));
    // With more than one line there must be a head to count on. Four digits leave none, and in the
    // next case the head 12a4 is no number; both give no oid.
    EXPECT_EQ(lineOid(QStringLiteral("1234"), 2, 1), std::nullopt);
    EXPECT_EQ(lineOid(QStringLiteral("12a45678"), 2, 1), std::nullopt);
}

} // namespace

// Item rows of orders the order report lacks, listed apart: the notice names them in the
// order their first items come in the report, each order's rows together, and the
// lines of the orders between are filled as ever.
TEST_F(ImportTest, UnmatchedItemsListedApartAreNamedInTheOrderTheyFirstCome)
{
    const QString three = QStringLiteral("3001002003004005006");
    const QString single = QStringLiteral("3009008007006005004");
    const QString x = QStringLiteral("7777777777777777777");
    const QString y = QStringLiteral("8888888888888888888");
    // In the second case x comes first, then y, then x again at the very end. The notice must read
    // x, x, y: the late x joins its first row, and y follows because it first came later. The
    // count is of item rows, so it says 3 for two missing orders.
    const struct {
        const char* name;
        QList<ReportItemRow> items;
        QString says;
        QList<QStringList> prices;
    } cases[] = {
        {"one missing order around the others",
         {{x, "1"}, {three, "10"}, {three, "20"}, {three, "30"}, {single, "99"}, {x, "2"}},
         QStringLiteral("2条宝贝记录找不到对应的订单，未导入：\n%1\n%1").arg(x),
         {{"10.0"}, {"20.0"}, {"30.0"}, {"99.0"}}},
        {"a missing order around another missing one",
         {{x, "1"}, {y, "2"}, {three, "10"}, {three, "20"}, {three, "30"}, {single, "99"}, {x, "3"}},
         QStringLiteral("3条宝贝记录找不到对应的订单，未导入：\n%1\n%1\n%2").arg(x, y),
         {{"10.0"}, {"20.0"}, {"30.0"}, {"99.0"}}},
    };
    const QString orders = writeFile(QStringLiteral("o.csv"), orderReport(twoOrders()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        script.Answer(IDOK);
        // The second case imports the same orders again, so its prices go onto the rows the first
        // one left. The four prices must come out the same, with no line skipped or filled twice
        // because of the strangers around them.
        runImport(ImportMode::Reports, orders, writeFile(QStringLiteral("i.csv"), itemReport(c.items)));
        EXPECT_EQ(script.Texts(), QStringList(c.says));
        EXPECT_EQ(rows("单价"), c.prices);
    }
}
