// 发货 as a seller drives it: the ticked orders (or the current one) go to the relay's
// shipment endpoint of the chosen mode, 20 orders of one shop per request; what the
// shop does not confirm, and what a failed request marked, ends up not shipped.
#include "ShipmentFixture.h"
#include "Gbk.h"
#include "TForm1.h"
#include "TForm11.h"
#include "TForm14.h"
#include "TForm16.h"
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// The notice puts the order numbers in front of this text, each followed by a comma, as in
// 订单号：T22,T30,
const QString check = QStringLiteral("未发货成功！请确认是否已录入快递单号、是否与快递已揽收单号重复或关联店铺是否已获取授权");

// Two digits make the text order of the SQL queries match the number order: T02 comes before T10,
// whereas T2 would come after it.
QString tidOf(int n) { return QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0')); }

std::vector<OrderLine> numbered(int count)
{
    std::vector<OrderLine> lines;
    for (int n = 1; n <= count; ++n) lines.push_back(ShipmentTest::order(tidOf(n), QStringLiteral("N") + tidOf(n)));
    return lines;
}

QStringList tidRange(int from, int to)
{
    QStringList tids;
    for (int n = from; n <= to; ++n) tids << tidOf(n);
    return tids;
}
}  // namespace

// Covers the batch size, the progress count and the refusals together: 45 orders make batches of
// 20, 20 and 5, and the label shows the running totals 20, 40 and 45.
TEST_F(ShipmentTest, FortyFiveTickedOrdersGoTwentyTwentyFiveAndTheRefusedOnesAreSetBack)
{
    start(numbered(45));
    tickOrders(QStringLiteral("1=1"));
    // The three answers are used in turn. An empty one and a bare line end both refuse nothing;
    // the middle one names two orders of the second batch, T21 to T40.
    relay.answer("/send.jsp", FakeAnswer::gbk(QString()));
    relay.answer("/send.jsp", FakeAnswer::gbk(QStringLiteral("T22,T30,\r\n")));
    relay.answer("/send.jsp", FakeAnswer::gbk(QStringLiteral("\r\n")));
    script.Answer(IDOK);

    EXPECT_EQ(ship(0), (QStringList{"已提交订单数量：20", "已提交订单数量：40", "已提交订单数量：45"}));
    EXPECT_EQ(Form14->Caption(), "数据处理中...");

    const QList<QStringList> requests = sent(QStringLiteral("send.jsp"));
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].size(), 21);
    EXPECT_EQ(requests[1].size(), 21);
    // The session entry plus the five orders left over, 45 - 40, which puts T45 at index 5.
    EXPECT_EQ(requests[2].size(), 6);
    EXPECT_EQ(requests[0].value(0), "sess=S1");
    EXPECT_EQ(requests[0].value(1), "ZTO,NT01,T01,");
    EXPECT_EQ(requests[2].value(5), "ZTO,NT45,T45,");
    QStringList confirmed = tidRange(1, 45);
    confirmed.removeAll("T22");
    confirmed.removeAll("T30");
    EXPECT_EQ(shippedTids(), confirmed);
    // Refused orders lose their tick too, unlike those of a failed request.
    EXPECT_EQ(tickedTids(), QStringList());
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("订单号：T22,T30,") + check});
    EXPECT_FALSE(Form11->Visible());
}

TEST_F(ShipmentTest, EachModeSendsAndMarksItsOwnOrders)
{
    // T1 holds two parcels' numbers, T2 none; T3 is an order of a shop outside the platform.
    OrderLine other = order("T3", "N3");
    // This order is never sent in the cases below, yet modes 0 and 5 mark it as shipped.
    other.extra["channel"] = "OTHERS";
    start({order("T1", "N1 N1b"), order("T2"), other});
    struct Case {
        int mode;
        const char* endpoint;
        QStringList records;
        QString answer;
        QStringList shipped;
        QString report;
    };
    const QStringList both{"ZTO,N1,T1,", "ZTO,,T2,"};
    // Mode 0 leaves out T2, which has no number, and reports it although the relay refused
    // nothing. The other modes send T2 with an empty number field. In each record only the first
    // of T1's two numbers travels, N1.
    for (const Case& c : {Case{0, "send.jsp", {"ZTO,N1,T1,"}, "", {"T1", "T3"}, QStringLiteral("订单号：T2,") + check},
                          Case{2, "sendone.jsp", both, "", {}, "发货成功！"},
                          Case{3, "sendonca.jsp", both, "T2,\r\n", {}, "对未发货或已揽收的订单无法取消！"},
                          Case{5, "dum.jsp", both, "", {"T1", "T2", "T3"}, "发货成功！"}}) {
        SCOPED_TRACE(c.mode);
        // The marks of the case before are cleared, since shippedTids() would otherwise count them
        // again.
        execSql("order.dba", "update shou set 已发货=false, sendtime=null");
        tickOrders("1=1");
        relay.answer(QLatin1Char('/') + c.endpoint, FakeAnswer::gbk(c.answer));
        script.ClearLog();
        script.Answer(IDOK);
        ship(c.mode);

        const QList<QStringList> requests = sent(c.endpoint);
        // The relay keeps requests from earlier cases, but each case has its own endpoint, so one
        // request is the whole count.
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].mid(1), c.records);
        EXPECT_EQ(shippedTids(), c.shipped);
        EXPECT_EQ(tickedTids(), QStringList());
        EXPECT_EQ(script.Texts(), QStringList{c.report});
    }
}

// Each case lets the first batch of 20 through and fails the second, which shows that only the
// failed batch is undone: T01 to T20 stay shipped, T21 to T25 are set back and keep their ticks.
TEST_F(ShipmentTest, AFailedRequestSetsBackWhatItMarkedAndKeepsItsOrdersTicked)
{
    start(numbered(25));
    // Well below the 3000 ms delay of the slow answer, so that case runs into the time-out.
    Form1->IdHTTP1->SetTimeout(400);
    struct Case {
        const char* what;
        FakeAnswer answer;
        QString message;
    };
    const QString network = QStringLiteral("请检查网络是否已连接？");
    FakeAnswer slow = FakeAnswer::gbk(QString());
    slow.delayMs = 3000;
    // A time-out and a 500 give the same network notice. Text that is no list of orders is quoted
    // back to the seller, even when it arrives with a normal status, and error_token_invalid leads
    // to the authorisation button instead.
    for (const Case& c : {Case{"time-out", slow, network},
                          Case{"500", FakeAnswer::gbk(QStringLiteral("oops"), 500), network},
                          Case{"error text", FakeAnswer::gbk(QStringLiteral("系统繁忙，请稍后再试")),
                               QStringLiteral("发货结果无法识别，本批订单未设为已发货：系统繁忙，请稍后再试")},
                          Case{"truncated", FakeAnswer::gbk(QStringLiteral("{\"code\":\"T2")),
                               QStringLiteral("发货结果无法识别，本批订单未设为已发货：{\"code\":\"T2")},
                          Case{"not authorised", FakeAnswer::gbk(QStringLiteral("error_token_invalid")),
                               QStringLiteral("店铺授权缺失或已失效，请在基础设置中重新获取授权！")}}) {
        SCOPED_TRACE(c.what);
        // Every order back as start() left it, the list read again as the program opens it.
        execSql("order.dba", "update shou set 已发货=false, sendtime=null, gid=0");
        Form1->reopenList();
        tickOrders("1=1");
        // A fresh service for each case keeps the request count at two; its address is handed to
        // the program through Label61.
        FakeWebService service;
        Form1->Label61->SetCaption(service.url("/"));
        service.answer("/send.jsp", FakeAnswer::gbk(QString()));
        service.answer("/send.jsp", c.answer);
        script.ClearLog();
        script.Answer(IDOK);
        // The authorisation window is its own subsystem's: here it is only counted.
        int authorisations = 0;
        // The button's own handler is replaced, so no authorisation window opens and waits for an
        // answer.
        Form1->SpeedButton7->OnClick = [&](TObject*) { ++authorisations; };

        ship(0);

        EXPECT_EQ(service.requests("/send.jsp").size(), 2);
        EXPECT_EQ(shippedTids(), tidRange(1, 20));
        EXPECT_EQ(tickedTids(), tidRange(21, 25));
        EXPECT_EQ(script.Texts().value(0), c.message);
        // The query above reads the database; this reads the row in the program's own list, which
        // must be set back as well.
        EXPECT_EQ(Form1->MemTableEh1->Locate("tid", "T21") && Form1->MemTableEh1->FieldByName("已发货")->AsBoolean(), false);
        EXPECT_EQ(authorisations, std::string(c.what) == "not authorised" ? 1 : 0);
        EXPECT_EQ(script.Pending(), 0);
    }
}

// The seller closes the main window while the shop has not answered yet: the run takes
// the answer and writes it whole first, and only then is the seller asked to end.
TEST_F(ShipmentTest, ClosingTheProgramDuringARequestAsksOnceTheAnswerIsWritten)
{
    start(numbered(3));
    tickOrders(QStringLiteral("1=1"));
    FakeAnswer late = FakeAnswer::gbk(QStringLiteral("T02,\r\n"));
    // The delay leaves the 20 ms timer below ample time to close the window while the request is
    // still unanswered.
    late.delayMs = 1500;
    relay.answer("/send.jsp", late);
    // The answers are taken in order: first the shipping report, then the question whether to
    // quit.
    script.Answer(IDOK).Answer(IDYES);
    QWidget* mainWindow = Form1->Widget();
    // winId() forces the native window into being; until then windowHandle() may be null and the
    // close below would crash.
    mainWindow->winId();
    // The × once the request is with the shop.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The timer polls until the relay has the request, so the close cannot come before the run
        // has sent anything.
        if (relay.requests("/send.jsp").isEmpty()) return;
        // Stopped before the close, so that the timer does not close the window a second time.
        closer.stop();
        mainWindow->windowHandle()->close();
    });
    closer.start(20);

    ship(0);
    // Lets events still queued by the close run before the results are checked.
    QCoreApplication::processEvents();

    // The order of the two texts is the point: the report on T02 comes first, the question about
    // quitting after it.
    EXPECT_EQ(script.Texts(), QStringList({QStringLiteral("订单号：T02,") + check, QStringLiteral("确定要退出程序吗？")}));
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(shippedTids(), QStringList({"T01", "T03"}));
    EXPECT_EQ(tickedTids(), QStringList());
}

// Nothing is ticked here, so the run takes the current row, which each case moves to T2.
TEST_F(ShipmentTest, ARefundingCurrentOrderIsSentOnlyWhenTheSellerInsistsTwice)
{
    OrderLine refunding = order("T2", "N2");
    refunding.refund = QStringLiteral("退款中");
    start({order("T1", "N1"), refunding});
    relay.answer("/send.jsp", FakeAnswer::gbk(QString()));
    struct Case {
        int first, second;
        int requests;
        QStringList shipped;
        QString refund;
        QString report;
    };
    // A 0 as the second answer means that the second question is not expected: one no is enough to
    // stop. Only two yeses send the order, and they also clear its refund state.
    for (const Case& c : {Case{IDNO, 0, 0, {}, "退款中", "以下订单：'T2'为退款中订单，未发货！"},
                          Case{IDYES, IDNO, 0, {}, "退款中", "以下订单：'T2'为退款中订单，未发货！"},
                          Case{IDYES, IDYES, 1, {"T2"}, "", "发货成功！"}}) {
        SCOPED_TRACE(c.first + c.second);
        Form1->MemTableEh1->Locate("tid", "T2");
        script.ClearLog();
        script.Answer(c.first);
        // Queued only where the second question comes up; otherwise the extra answer would be left
        // for the closing notice.
        if (c.second) script.Answer(c.second);
        script.Answer(IDOK);
        ship(0);

        // The count runs over all cases so far; the first two send nothing, so the third brings it
        // to 1.
        EXPECT_EQ(sent("send.jsp").size(), c.requests);
        EXPECT_EQ(shippedTids(), c.shipped);
        EXPECT_EQ(queryValue("order.dba", "select 退款 from shou where tid='T2'"), c.refund);
        EXPECT_EQ(script.Texts().last(), c.report);
    }
    EXPECT_EQ(sent("send.jsp").value(0).mid(1), QStringList{"ZTO,N2,T2,"});
}

TEST_F(ShipmentTest, MergedRowsGiveRecordsByTheirConfirmationKind)
{
    std::vector<OrderLine> lines;
    const struct {
        const char* tid;
        int headOdlb, furtherOdlb;
    } parcels[] = {{"P1", 1, 0}, {"P2", 1, 1}, {"P3", 2, 2}};
    for (const auto& p : parcels) {
        std::vector<OrderLine> rows = orderOf(p.tid, 2, order(p.tid, QStringLiteral("N") + p.tid));
        for (OrderLine& row : rows) {
            // Row 2 of P1 becomes P12, and its sub-order below SP12, so each record can be traced
            // to its row.
            row.orderNumber = p.tid + QString::number(row.orderno);
            row.extra["odlb"] = row.orderno == 1 ? p.headOdlb : p.furtherOdlb;
            row.extra["oid"] = QStringLiteral("S") + row.orderNumber;
        }
        lines.insert(lines.end(), rows.begin(), rows.end());
    }
    start(lines);
    tickOrders("1=1");
    relay.answer("/send.jsp", FakeAnswer::gbk(QString()));
    script.Answer(IDOK);
    ship(0);

    EXPECT_EQ(sent("send.jsp").value(0).mid(1),
              (QStringList{"ZTO,NP1,P11,", "ZTO,NP1,P12,", "ZTO,NP2,P21,", "ZTO,NP3,P31,SP31,", "ZTO,NP3,P32,SP32,"}));
    // Six rows are marked for five records: P22 counts as shipped with its parcel although it was
    // not sent itself.
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 已发货<>0"), "6");
}

// Requests follow the list order and break wherever the shop changes. T1 and T3 belong to the same
// shop, but T2 stands between them, so the sessions go S1, S2, S1 and T3 does not join T1's
// request.
TEST_F(ShipmentTest, OrdersOfAnotherShopGoInARequestOfTheirOwnWithThatShopsSession)
{
    OrderLine second = order("T2", "N2");
    second.shop = QStringLiteral("二店");
    start({order("T1", "N1"), second, order("T3", "N3")});
    execSql("order.dba", "insert into tuser (用户名, sess) values ('二店', 'S2')");
    tickOrders("1=1");
    relay.answer("/send.jsp", FakeAnswer::gbk(QString()));
    script.Answer(IDOK);
    ship(0);

    const QList<QStringList> requests = sent(QStringLiteral("send.jsp"));
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0], (QStringList{"sess=S1", "ZTO,N1,T1,"}));
    EXPECT_EQ(requests[1], (QStringList{"sess=S2", "ZTO,N2,T2,"}));
    EXPECT_EQ(requests[2], (QStringList{"sess=S1", "ZTO,N3,T3,"}));
    EXPECT_EQ(Form1->shopSess, "S1");
    EXPECT_EQ(shippedTids(), (QStringList{"T1", "T2", "T3"}));
}

TEST_F(ShipmentTest, ShippingNeedsTheOrderRightAndAnOrderList)
{
    // No number is given and nothing is ticked, so the current order has nothing to ship with and
    // the run must stop before any request.
    start({order("T1")});
    script.Answer(IDOK);
    Form1->MemTableEh1->SetRecNo(1);
    ship(0);
    EXPECT_EQ(script.Texts(), QStringList{"请先录入或获取快递单号！"});
    EXPECT_TRUE(relay.requests().isEmpty());

    script.ClearLog();
    TMemTableEh* user = Form16->MemTableEh1;
    user->Edit();
    // Taking this right from the signed-in user must stop the menu command before the ship window
    // opens.
    user->FieldByName("odedit")->SetAsBoolean(false);
    user->Post();
    script.Answer(IDOK);
    Form1->N29->Click();
    EXPECT_EQ(script.Texts(), QStringList{"无此权限，请用主账号登录！"});
    EXPECT_FALSE(Form11->Visible());
}

// Order numbers come from imports as they were typed. A value the relay would read as
// another record, another field or another text keeps its order out of the request,
// unmarked and named; values that only look like form syntax travel as they stand.
namespace {
const QString untravelled = QStringLiteral("以下订单的订单号或快递单号含有无法原样发送的字符，未发货：");
// Put into a record as it stands, the semicolon would end that record after H1 and the rest would
// read as a record for another order.
const QString injected = QStringLiteral("H1;ZTO,ZT6666,VICTIM9,");
// The & and = belong to form syntax, which escaping takes care of, so this order is expected to be
// sent.
const QString formLike = QStringLiteral("H2&sess=EVIL&x=");
// Unescaped, the relay would decode + as a blank and %41 as A, and read "H3 A".
const QString coded = QStringLiteral("H3+%41");
// GBK has no code for the emoji, so the number cannot be sent unchanged.
const QString emoji = QStringLiteral("H4😀");

std::vector<OrderLine> hostileOrders()
{
    std::vector<OrderLine> lines{ShipmentTest::order("T1", "N1"), ShipmentTest::order(injected, "N2"),
                                 ShipmentTest::order(formLike, "N3"), ShipmentTest::order(coded, "N4"),
                                 ShipmentTest::order(emoji, "N5"), ShipmentTest::order("T8", "N8,VICTIM")};
    // A merged parcel whose further row came in with a separator in its number.
    std::vector<OrderLine> parcel = orderOf("P6", 2, ShipmentTest::order("P6", "N6"));
    // With 1 on the head and 0 on the further row both rows need a record, so the semicolon in the
    // second row's number holds back the whole parcel.
    parcel[0].extra["odlb"] = 1;
    parcel[1].extra["odlb"] = 0;
    parcel[1].orderNumber = QStringLiteral("P6;2");
    lines.insert(lines.end(), parcel.begin(), parcel.end());
    // Confirmed per sub-order, with a separator in the sub-order.
    OrderLine sub = ShipmentTest::order("T7", "N7");
    // With 2 the sub-order becomes part of the record, so its separators matter as much as those
    // in an order number.
    sub.extra["odlb"] = 2;
    sub.extra["oid"] = QStringLiteral("S7;ZTO,N1,T1");
    lines.push_back(sub);
    return lines;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
}  // namespace

// Of the eight orders three can travel and five cannot. The five must not stop the other three,
// and both modes tried here have to follow the same rule.
TEST_F(ShipmentTest, TickedOrdersWhoseFieldsCannotTravelAsTheyStandAreNeitherSentNorMarked)
{
    start(hostileOrders());
    const struct {
        int mode;
        const char* endpoint;
    } cases[] = {{0, "send.jsp"}, {5, "dum.jsp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Only head rows are ticked, so P6 can be held back only if the run also looks at the
        // parcel's unticked second row.
        execSql("order.dba", "update shou set 已发货=false, sendtime=0, gid=1 where orderno=1");
        Form1->reopenList();
        relay.answer(QLatin1Char('/') + QString::fromLatin1(c.endpoint), FakeAnswer::gbk(QString()));
        script.ClearLog();
        script.Answer(IDOK);
        ship(c.mode);

        const QList<QStringList> requests = sent(QString::fromLatin1(c.endpoint));
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].value(0), "sess=S1");
        // Both sides are sorted because the order of the records is not what is being tested;
        // mid(1) drops the session entry.
        EXPECT_EQ(sorted(requests[0].mid(1)), (QStringList{"ZTO,N1,T1,", "ZTO,N3," + formLike + ",", "ZTO,N4," + coded + ","}));
        EXPECT_EQ(sorted(shippedTids()), sorted({"T1", formLike, coded}));
        // Still ticked, for the seller to correct.
        EXPECT_EQ(sorted(tickedTids()), sorted({injected, emoji, "P6", "T7", "T8"}));
        const QString report = script.Texts().value(0);
        // One order a line: a number holding commas reads as itself, not as several.
        const QStringList lines = report.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), untravelled) << report.toStdString();
        EXPECT_EQ(sorted(lines.mid(1)), sorted({injected, emoji, "P6", "T7", "T8"})) << report.toStdString();
        // Three orders did get through, but the notice must not read as a success while others
        // were held back.
        EXPECT_FALSE(report.contains(QStringLiteral("成功！"))) << report.toStdString();
        relay.clearAnswers(QLatin1Char('/') + QString::fromLatin1(c.endpoint));
    }
}

// The same rule for a single order without ticks: here a held-back order means no request at all,
// not a smaller one.
TEST_F(ShipmentTest, TheCurrentOrderIsSentOnlyWhenItsFieldsTravelAsTheyStand)
{
    start(hostileOrders());
    relay.answer("/send.jsp", FakeAnswer::gbk(QString()));
    const struct {
        QString tid;
        QString record;   // empty: nothing sent
    } cases[] = {
        {injected, {}}, {emoji, {}}, {"T8", {}}, {"P6", {}}, {"T7", {}},
        {formLike, "ZTO,N3," + formLike + ","}, {coded, "ZTO,N4," + coded + ","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tid.toStdString());
        // The relay keeps the requests of all cases, so the count before the run marks where this
        // run's own begin.
        const qsizetype before = relay.requests("/send.jsp").size();
        ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", c.tid));
        script.ClearLog();
        script.Answer(IDOK);
        ship(0);

        const QList<QStringList> requests = sent("send.jsp").mid(before);
        // The refusal is the heading, a line break and the number, so a number containing commas
        // or semicolons still reads as one.
        EXPECT_EQ(script.Texts(), QStringList{c.record.isEmpty() ? untravelled + "\n" + c.tid : QStringLiteral("发货成功！")});
        const QList<QStringList> expected = c.record.isEmpty() ? QList<QStringList>() : QList<QStringList>{{"sess=S1", c.record}};
        EXPECT_EQ(requests, expected);
        EXPECT_EQ(shippedTids().contains(c.tid), !c.record.isEmpty());
    }
}
