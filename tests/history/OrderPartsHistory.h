#pragma once
// The orders page over a downloaded order X (ten T恤) and an order WS the seller typed
// (衬衫 and 裤子), with the real print library printing into the private print queue and
// a fake relay giving e-waybill numbers: the seller's buttons that print, split, edit,
// ship and archive them, and the history they leave.
#include "FakeWebService.h"
#include "GridCell.h"
#include "ListWindow.h"
#include "OrderFileImport.h"
#include "OrderGenerator.h"
#include "ReportImportRun.h"
#include "SellerPageText.h"
#include "TForm19.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TForm10.h"
#include "TForm11.h"
#include "TForm12.h"
#include "TForm7.h"
#include "TMyThreada.h"
#include "TradePages.h"
#include "WaitingOrdersList.h"
#include "WaybillPrintTest.h"

#include <functional>

inline const QString orderDb = QStringLiteral("order.dba");
inline const QString archiveDb = QStringLiteral("backup.dba");

class OrderPartsHistoryTest : public WaybillPrintTest<AppTest> {
public:
    DialogScript script;
    // The steps the tables' rows take.
    using WaybillPrintTest<AppTest>::archive;
    using WaybillPrintTest<AppTest>::shipSync;

    void SetUp() override
    {
        WaybillPrintTest<AppTest>::SetUp();
        setServiceAddressOverride(Service::Relay, relay.url("/"));
        setServiceAddressOverride(QStringLiteral("relay2"), relay.url("/"));
    }

    // In a child of a kill test (ChildRun): the program folder the parent built, taken as
    // the seller left it, and its order database named to the parent. False outside one.
    bool takeParentsFolder(const char* fromVariable, const char* infoVariable)
    {
        const QString from = qEnvironmentVariable(fromVariable);
        if (from.isEmpty()) return false;
        takeFilesOf(from);
        writeBytes(qEnvironmentVariable(infoVariable), QFile::encodeName(file(orderDb)));
        return true;
    }

    void TearDown() override
    {
        clearServiceAddressOverrides();
        EXPECT_EQ(script.Pending(), 0) << "answers left unused";
        AppTest::TearDown();
    }

    // The orders as the download and the editor wrote them, in a database of this build
    // or of a build before the own-money columns (the archive of that install lacks
    // them too); the program started on them.
    void start(bool upgraded);

    // The order grid on the head row of the order part `condition` (SQL on shou) picks,
    // among the waiting or the shipped orders of May.
    void goTo(const QString& condition)
    {
        const QString id = queryValue(orderDb, QStringLiteral("select id from shou where orderno=1 and ") + condition);
        ASSERT_FALSE(id.isEmpty()) << "no order part " << condition.toStdString();
        Form1->ComboBox5->SetText(QStringLiteral("等待发货"));
        listWaitingOrdersOfMay();
        if (Form1->MemTableEh1->Locate(QStringLiteral("id"), id.toInt())) return;
        Form1->ComboBox5->SetText(QStringLiteral("已发货"));
        Form1->SpeedButton22->Click();
        clickTab(Form1->TabControl2, 0);
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("id"), id.toInt())) << condition.toStdString() << " is not listed";
    }

    // 拆分订单 on X, 5 moved to a parcel of their own, 确定.
    void splitQuantity()
    {
        splitQuantityOf(QStringLiteral("订单号='X'"), "5");
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select group_concat(数量) from shou where 订单号='X'")), "5,5");
    }

    // 拆分订单 on the part `condition` picks, `units` moved to a parcel of their own, 确定.
    void splitQuantityOf(const QString& condition, const char* units)
    {
        openEditor(condition);
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        ASSERT_TRUE(Form10->Panel20->Visible());
        Form10->Edit20->SetText(QString::fromLatin1(units));
        Form10->Button2Click(Form10->Button2);
        Form10->SpeedButton8->Click();
    }

    // 修改订单 on X, a line of 袜子 added, ticked, 分单, 确定: the added line, which has no
    // platform line number, is a part of its own under X's order number.
    void splitAddedLine()
    {
        openEditor(QStringLiteral("订单号='X'"));
        Form10->SpeedButton1->Click();
        Form10->ComboBox5->SetText(QStringLiteral("袜子"));
        Form10->ComboBox5Change(Form10->ComboBox5);
        Form10->Edit17->SetText(QStringLiteral("5"));
        Form10->Edit3->SetText(QStringLiteral("1"));
        Form10->MemTableEh1->SetRecNo(2);
        Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        Form10->SpeedButton8->Click();
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select count(distinct tid) from shou where 订单号='X'")), "2");
    }

    // 拆分订单 on WS, the 裤子 ticked, 分单, 确定.
    void splitOrder()
    {
        openEditor(QStringLiteral("订单号='WS'"));
        Form10->MemTableEh1->SetRecNo(2);
        Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
        Form10->SpeedButton11Click(Form10->SpeedButton11);
        Form10->SpeedButton8->Click();
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select count(distinct tid) from shou where 订单号='WS'")), "2");
    }

    // The number of the next paper form (ZT1, ZT2 ...) typed on the part with 录入单号 on
    // the paper template 中通快递, then 快递单打印 into the private print queue.
    void print(const QString& condition)
    {
        typeNumber([&] { goTo(condition); }, QStringLiteral("ZT%1").arg(++numbers));
        printWaybillOf([&] { goTo(condition); });
    }

    // The part ticked, 批量修改备注 with `memo`, 确定.
    void batchMemo(const QString& condition, const QString& memo)
    {
        goTo(condition);
        tickOrders(condition);
        Form1->N40->Click();
        Form1->Edit25->SetText(memo);
        Form1->Button6->Click();
    }

    // The thermal template 中通热敏 chosen in the strip and the number window's 获取单号
    // pressed on the part: the relay gives it the e-waybill number `number` in place of
    // the one it was printed with.
    void thermalNumber(const QString& condition, const QString& number)
    {
        goTo(condition);
        QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(4), Qt::LeftButton);
        relay.clearAnswers(QStringLiteral("/waybgeta1.jsp"));
        relay.answer(QStringLiteral("/waybgeta1.jsp"), FakeAnswer::gbk(QStringLiteral("{\"waybill_code\":\"%1\"}").arg(number)));
        goTo(condition);
        Form12->Show();
        QTest::mouseClick(Form12->SpeedButton5->Widget(), Qt::LeftButton);
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select 快递单号||'|'||快递 from shou where orderno=1 and ") + condition),
                  number + QStringLiteral("|中通热敏"));
    }

    // 取消电子面单号 on the part; the relay takes the cancel.
    void cancelNumber(const QString& condition)
    {
        goTo(condition);
        relay.answer(QStringLiteral("/cancel1.jsp"), FakeAnswer::gbk(QStringLiteral("{\"success\":\"true\"}")));
        Form1->N10->Click();
        ASSERT_EQ(queryValue(orderDb, QStringLiteral("select 快递单号 from shou where orderno=1 and ") + condition), "");
    }

    // The part as a build before platform line numbers stored it: without its oid.
    void storedWithoutLineNumber(const QString& condition)
    {
        execSql(orderDb, QStringLiteral("update shou set oid=NULL where ") + condition);
    }

    // The part ticked and 发货 to the relay, every order taken marked shipped.
    void ship(const QString& condition)
    {
        goTo(condition);
        WaybillPrintTest<AppTest>::ship(relay, condition);
    }

    // 全量下载 through the shop's interface (极速接口) of the waiting orders, which bring X
    // as the shop holds it now: ten T恤 at 10, its line refunded when `refunded`.
    void download(bool refunded)
    {
        FakeTrade x = fakeTrade(QStringLiteral("X"));
        x.address = QStringLiteral("文三路1号");
        x.mobile = QStringLiteral("13800138000");
        FakeTradeLine& line = x.lines.front();
        line.oid = QStringLiteral("X");
        line.title = QStringLiteral("T恤");
        line.sku.clear();
        line.num = 10;
        line.price = line.totalFee = QStringLiteral("10.00");
        if (refunded) line.refund = QStringLiteral("SUCCESS");
        relay.clearAnswers(QStringLiteral("/order.jsp"));
        relay.answerFor(QStringLiteral("/order.jsp"), "page", "1", FakeAnswer::gbk(tradePage({x}, false)));
        Form1->ComboBox5->SetText(QStringLiteral("等待发货"));
        listWaitingOrdersOfMay();
        Form1->RadioGroup1->SetItemIndex(2);
        Form1->MenuItem5->Click();
        const QDeadlineTimer deadline(ceilingMs(120000));
        while ((Form1->downloadThread || Form1->mergeThread) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(Form1->downloadThread) << "the download did not end";
        ASSERT_FALSE(Form1->mergeThread) << "the merge pass did not end";
        Form14->Hide();
    }

    // A shop report that brings X again as the shop holds it now, with the seller's memo
    // `memo`, waiting for its parcel; with `items`, its item report beside it (ten T恤 at 10),
    // the line closed when `refunded`.
    void reportBrings(const QString& memo, bool items = false, bool refunded = false)
    {
        ReportOrderRow x;
        x.number = QStringLiteral("X");
        x.paid = QStringLiteral("100");
        x.postage = QStringLiteral("0");
        x.title = QStringLiteral("T恤");
        x.total = QStringLiteral("10");
        x.variant.clear();
        x.memo = memo;
        ReportItemRow item;
        item.number = x.number;
        item.price = QStringLiteral("10");
        item.quantity = x.total;
        item.attributes.clear();
        if (refunded) item.status = QStringLiteral("交易关闭");
        importReport(file(QStringLiteral("orders.csv")), {x}, items ? QList<ReportItemRow>{item} : QList<ReportItemRow>{});
    }

    // An encrypted order file that lists X as a peer installation holding it exports it:
    // ten T恤 to 张三 at the mobile `mobile`, without a waybill.
    void fileBrings(const QString& mobile)
    {
        importOrderFile({{"X", "张三", mobile, "文三路1号", "T恤*10", "", "", "", "", "", "", "", "", "", ""}},
                        file(QStringLiteral("out")));
    }

    // 下载 through the seller's web pages of the waiting orders, which show X as the shop
    // holds it now (ten T恤 at 10), with the seller's memo `memo`, the line in the state
    // `state`.
    void readerBrings(const QString& memo, const QString& state = QStringLiteral("未发货"))
    {
        FakeWebService site;
        setServiceAddressOverride(QStringLiteral("tradesite"), site.url());
        setServiceAddressOverride(QStringLiteral("tradesitehttp"), site.url());
        site.answer(QStringLiteral("/trade/itemlist/list_sold_items.htm"),
                    FakeAnswer::gbk(pageAround(soldListText({{"X", '0', {"A1"}}}, "1"), "gbk")));
        DetailOrder x;
        x.memo = memo;
        x.title = QStringLiteral("T恤");
        x.lines = {{QStringLiteral("X"), QStringLiteral("10.00"), QStringLiteral("10"), state, {}, QString()}};
        site.answerFor(QStringLiteral("/trade/detail/trade_order_detail.htm"), "biz_order_id", "X",
                       FakeAnswer::gbk(pageAround(detailText(x), "gbk")));
        Form1->ComboBox5->SetText(QStringLiteral("等待发货"));
        listWaitingOrdersOfMay();
        Form1->RadioGroup1->SetItemIndex(0);
        Form1->SpeedButton10->Click();
        const QDeadlineTimer deadline(ceilingMs(60000));
        while ((Form19->Visible() || Form1->mergeThread) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(Form19->Visible()) << qPrintable(Form19->Label3->Caption());
        ASSERT_FALSE(Form1->mergeThread) << "the merge pass did not end";
        setServiceAddressOverride(Service::Relay, relay.url("/"));
    }

    // 详单 on the part, a new recipient name, 保存.
    void renameRecipient(const QString& condition, const QString& name)
    {
        goTo(condition);
        Form1->SpeedButton17->Click();
        Form7->Edit5->SetText(name);
        Form7->SpeedButton1->Click();
    }

    // 修改订单 on the part, a memo typed, 确定.
    void typeMemo(const QString& condition, const QString& memo)
    {
        openEditor(condition);
        Form10->Edit19->SetText(memo);
        Form10->SpeedButton8->Click();
    }

    // 修改订单 on the part, its 付款总额 typed, 确定.
    void typePaid(const QString& condition, const QString& paid)
    {
        openEditor(condition);
        Form10->Edit4->SetText(paid);
        Form10->SpeedButton8->Click();
    }

    // Some days pass (the print times move back beyond the one-day retention) and the
    // program starts again: its start-up transfer, then its purge.
    void daysPass()
    {
        for (const QString& db : {orderDb, archiveDb})
            execSql(db, QStringLiteral("update shou set printime=datetime(printime,'-3 days') where printime is not null"));
        answerLogin(script);
        startAgain();
        ASSERT_FALSE(Application->Terminated());
        Form1->CheckBox47->SetChecked(false);
    }

    // Each archived line: order number, whether it is archived under its own order
    // number, item, quantity, recipient, memo, shipped.
    QStringList archivedLines() const
    {
        return queryColumn(archiveDb, QStringLiteral("select 订单号||'|'||(tid=订单号)||'|'||品名||'|'||数量||'|'||姓名||'|'||"
                                                     "ifnull(卖家备注,'')||'|'||(ifnull(已发货,0)<>0) from shou "
                                                     "order by 订单号,品名,(tid=订单号) desc,数量,(ifnull(已发货,0)<>0)"));
    }

    // Each archived line's order number, waybill number and carrier template.
    QStringList archivedNumbers() const
    {
        return queryColumn(archiveDb, QStringLiteral("select 订单号||'|'||ifnull(快递单号,'')||'|'||ifnull(快递,'') from shou order by 订单号"));
    }

    // The archive state (outb) of the rows `condition` picks.
    QString archiveStates(const QString& condition) const
    {
        return queryValue(orderDb, QStringLiteral("select group_concat(outb) from shou where ") + condition);
    }

    // Each archived line's order number and refund mark.
    QStringList archivedRefunds() const
    {
        return queryColumn(archiveDb, QStringLiteral("select 订单号||'|'||ifnull(退款,'') from shou order by 订单号,id"));
    }

    // X's rows in the order database: parcel, platform line number, quantity, refund mark,
    // paid.
    QStringList partsLeft() const
    {
        return queryColumn(orderDb, QStringLiteral("select tid||'|'||ifnull(oid,'')||'|'||数量||'|'||ifnull(退款,'')||'|'||"
                                                   "printf('%g',付款总额) from shou where 订单号='X' order by id"));
    }

    // The column `column` of X's rows in the order database.
    QStringList leftOfX(const char* column) const
    {
        return queryColumn(orderDb, QStringLiteral("select %1 from shou where 订单号='X' order by id").arg(QString::fromUtf8(column)));
    }

    // The archived recipients, as the history shows them.
    QStringList archivedNames() const { return queryColumn(archiveDb, QStringLiteral("select 姓名 from shou")); }

    FakeWebService relay;

private:
    int numbers = 0;

    void openEditor(const QString& condition)
    {
        goTo(condition);
        if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12Click(Form10->SpeedButton12);
        Form1->MenuItem3Click(Form1->MenuItem3);
        ASSERT_TRUE(Form10->Visible());
    }
};
