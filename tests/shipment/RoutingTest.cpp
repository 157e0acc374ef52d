// Carrier services on the order grid: the sorting mark from the region service, the
// relay's reachability of the orders for the current carrier, the parcel's tracking
// page, the proof page.
#include "ShipmentFixture.h"
#include "FormBody.h"
#include "Gbk.h"
#include "Registry.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm8.h"
#include "TestTime.h"
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

// Drives menu commands of the order grid against local fake web services and then compares the
// requests sent, the rows left in order.dba and the texts of the message boxes. A test builds its
// orders, hands them to start(), usually picks a carrier tab, queues the answers to the boxes it
// expects and only then clicks, because a box opens inside the click. The message log lives in the
// shared script object, so several loops clear it before each round. TrackingTest extends the
// fixture with a server for the carrier pages and a recorder for what the shell is asked to open.
class RoutingTest : public ShipmentTest {
protected:
    void SetUp() override
    {
        ShipmentTest::SetUp();
        setServiceAddressOverride(Service::Zto, zto.url("/"));
        // Position 0 is 中通快递 and position 1 is 圆通速递, the indexes the tests give to chooseTab().
        // The list has to be in place before a test calls start().
        writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通快递\nitem1=圆通速递\n"));
    }
    void chooseTab(int index)
    {
        Form1->TabControl1->SetTabIndex(index);
        // The change handler is called by hand, so the switch does not depend on SetTabIndex()
        // raising the event itself.
        Form1->TabControl1Change(Form1->TabControl1);
    }
    static OrderLine at(const QString& tid, const QString& province, const QString& city, const QString& district)
    {
        OrderLine o = order(tid);
        o.province = province;
        o.city = city;
        o.district = district;
        // With the town blank, the address in an expected request ends at the district; a test
        // that needs a town sets it on the returned line.
        o.town = QString();
        return o;
    }
    // Reads the stored row instead of the grid, so a mark that was only displayed would not
    // satisfy a test. The tid goes into the SQL as it is and must not contain a quote.
    QString destination(const QString& tid) const
    {
        return queryValue("order.dba", QStringLiteral("select 目的地 from shou where tid='%1'").arg(tid));
    }
    FakeWebService zto;
};

// All cases share one started program and one order list. Each round selects its own order and
// gets its own service, so the request count belongs to that case alone.
TEST_F(RoutingTest, TheSortingMarkComesFromTheAreaOfTheOrdersAddress)
{
    struct Case {
        const char* what;
        OrderLine line;
        int tab;
        QString answer;
        const char* area;     // sent; empty: nothing sent
        QString mark;
        QString message;
    };
    // The two marks differ so that the stored text tells which one was used: tab 0 stores the
    // printMark 京A-01, tab 1 stores the mark 京东 A1. On tab 0 an empty printMark falls back to
    // mark, as T3 shows with 京B.
    const QString both = QStringLiteral("{\"result\":{\"mark\":\"京东 A1\",\"printMark\":\"京A-01\"}}");
    // Two failures end differently. An address that matches no area (T5) sends nothing and leaves
    // the mark empty, while an answer without a usable mark (T8, T9, TA) leaves the earlier 旧 in
    // place. T3 and T9 also have their marks at the top level instead of under "result".
    const Case cases[] = {
        {"city and district, ZTO", at("T1", "北京市", "北京市", "西城区"), 0, both, "110102", "京A-01", ""},
        {"another carrier", at("T2", "北京市", "北京市", "西城区"), 1, both, "110102", "京东 A1", ""},
        {"empty printMark", at("T3", "北京市", "北京市", "西城区"), 0, "  {\"mark\":\"京B\",\"printMark\":\"\"}", "110102", "京B", ""},
        {"city alone: its third area", at("T4", "北京市", "北京市", ""), 0, both, "110105", "京A-01", ""},
        {"nowhere", at("T5", "火星", "", ""), 0, both, "", "", "地址录入不规范，无法获取大头笔！"},
        // The answer as the JSON it is: written another way, the same mark; without a
        // readable mark, the order keeps its own and is named.
        {"blanks and line breaks", at("T6", "北京市", "北京市", "西城区"), 0,
         QStringLiteral("{ \"result\" :\r\n { \"printMark\" : \"京A-01\" ,\n \"mark\" : \"京东 A1\" } }"), "110102", "京A-01", ""},
        {"escaped", at("T7", "北京市", "北京市", "西城区"), 1, QStringLiteral("{\"result\":{\"mark\":\"\\u4eac\\u4e1c\\/A1\"}}"), "110102",
         "京东/A1", ""},
        {"garbage", at("T8", "北京市", "北京市", "西城区"), 0, QStringLiteral("<html>502</html>"), "110102", "旧",
         QStringLiteral("未能读取大头笔，以下订单的大头笔未更改：\nT8")},
        {"empty marks", at("T9", "北京市", "北京市", "西城区"), 0, QStringLiteral("{\"mark\":\"\",\"printMark\":\"\"}"), "110102", "旧",
         QStringLiteral("未能读取大头笔，以下订单的大头笔未更改：\nT9")},
        {"cut short", at("TA", "北京市", "北京市", "西城区"), 0, both.chopped(2), "110102", "旧",
         QStringLiteral("未能读取大头笔，以下订单的大头笔未更改：\nTA")},
    };
    std::vector<OrderLine> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    start(lines);
    // A known old value on every row makes "kept" distinguishable from "emptied" and from "newly
    // written".
    execSql("order.dba", "update shou set 目的地='旧'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chooseTab(c.tab);
        FakeWebService service;
        setServiceAddressOverride(Service::Zto, service.url("/"));
        service.answer("/zto/api_utf8/baseArea", FakeAnswer::utf8(c.answer));
        // An answer is queued only for a case that should show a box; the texts are compared below
        // either way.
        if (!c.message.isEmpty()) script.Answer(IDOK);
        script.ClearLog();
        // N28 works on the grid's current row, so the order has to be located before the click.
        Form1->MemTableEh1->Locate("tid", c.line.tid);
        Form1->N28->Click();

        EXPECT_EQ(destination(c.line.tid), c.mark);
        EXPECT_EQ(script.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        const QList<FakeRequest> sent = service.requests();
        // A null or empty area stands for no request at all. The assertion ends the test on a
        // wrong count, which keeps sent[0] below within range.
        ASSERT_EQ(sent.size(), QString(c.area).isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            EXPECT_EQ(sent[0].method, "POST");
            EXPECT_EQ(sent[0].query, QByteArray("msg_type=GET_AREA&data=") + c.area);
        }
    }
}

// Here the service does reply, but with status 500 and a body that is not JSON. The seller gets
// the network message instead of the list of unchanged orders, and 旧 stays.
TEST_F(RoutingTest, AnUnreachableRegionServiceLeavesTheMark)
{
    start({at("T1", "北京市", "北京市", "西城区")});
    execSql("order.dba", "update shou set 目的地='旧'");
    chooseTab(0);
    zto.answer("/zto/api_utf8/baseArea", FakeAnswer::utf8("busy", 500));
    script.Answer(IDOK);
    Form1->N26->Click();
    EXPECT_EQ(script.Texts(), QStringList{"数据获取失败！请检查网络是否已连接？"});
    EXPECT_EQ(destination("T1"), "旧");
}

// T2 consists of two order rows, yet it is sent as one record, and the answer leaves both rows
// without a mark. The records are expected in the order T1, T2, T3 although T3 was added before
// T2.
TEST_F(RoutingTest, ReachabilityMarksTheTickedOrdersAndClearsTheOnesTheCarrierDoesNotServe)
{
    std::vector<OrderLine> lines{at("T1", "北京市", "北京市", "西城区"), at("T3", "天津市", "天津市", "和平区")};
    for (const OrderLine& row : orderOf("T2", 2, at("T2", "北京市", "北京市", "朝阳区"))) lines.push_back(row);
    lines.push_back(at("T9", "北京市", "北京市", "西城区"));
    start(lines);
    chooseTab(0);
    tickOrders("tid in ('T1','T2','T3','T9')");
    // T9 stays ticked but leaves the waiting list: shipped elsewhere, the list read again.
    execSql("order.dba", "update shou set statu='已发货' where tid='T9'");
    Form1->reopenList();
    relay.answer("/reach.jsp", FakeAnswer::gbk(QStringLiteral(" T2")));
    // What the database holds while the seller reads the answer, the moment a program
    // ended there would leave.
    const char* const marks = "select tid || ':' || 到达 from shou order by tid, orderno";
    QStringList whileShown;
    // The box stays open for 300 ms, long enough for the 20 ms polling below to read the database
    // while it is showing.
    script.AnswerAfter(IDOK, 300);
    // Read once the box is up, however long the request took to get there; the
    // looking ends with the test.
    QObject looking;
    // The function schedules itself again until a box text has been logged, then reads the marks
    // once. It captures itself by reference, which is why it is a named std::function that
    // outlives the click.
    std::function<void()> readWhileShown = [&] {
        if (script.Texts().isEmpty()) QTimer::singleShot(20, &looking, readWhileShown);
        else whileShown = queryColumn("order.dba", marks);
    };
    // Has to be scheduled before the click, because Click() returns only after the box has been
    // answered; the timer fires from the event loop that runs meanwhile.
    QTimer::singleShot(20, &looking, readWhileShown);
    Form1->N13->Click();

    ASSERT_EQ(relay.requests("/reach.jsp").size(), 1);
    EXPECT_EQ(fromGbk(decodedForm(relay.requests("/reach.jsp")[0].body).value("sn")),
              "北京市西城区,T1,;北京市朝阳区,T2,;天津市和平区,T3,;");
    // The relay answered " T2" with a leading blank; the box shows the number without it.
    EXPECT_EQ(script.Texts(), QStringList{"T2"});
    const QStringList reached{"T1:√", "T2:", "T2:", "T3:√", "T9:"};
    EXPECT_EQ(queryColumn("order.dba", marks), reached);
    // Equal to the final marks, so they were written before the box opened and do not depend on
    // the seller closing it.
    EXPECT_EQ(whileShown, reached);
}

namespace {
const QString unasked = QStringLiteral("以下订单含有无法原样发送的字符，未查询是否可达：");
}

// Every field travels as it stands, "&", "+" and "%" included; an order whose record
// the relay would read otherwise (a separator of the list, a character GBK lacks) is
// not asked about, keeps its mark and is named after the answer.
TEST_F(RoutingTest, ReachabilityRecordsArriveWholeAndOnlyAnAnswerThatWasReadMarksOrders)
{
    // "&" here and "%" and "+" in T2's town have a meaning in form encoding, so they arrive intact
    // only if the values are escaped.
    OrderLine t1 = at("T1", "北京市", "北京市", "A&B区");
    OrderLine t2 = at("T2", "北京市", "北京市", "西城区");
    t2.town = QStringLiteral("1%2+3号");
    OrderLine t3 = at("T3", "天津市", "天津,;市", "和平区");
    OrderLine t4 = at("T4", "天津市", "天津市", "和平区");
    t4.town = QStringLiteral("😀大街");
    start({t1, t2, t3, t4});
    chooseTab(0);
    tickOrders("1=1");
    // The unasked orders share one box with the relay's answer: the answer comes first, then a
    // line break and this text. With an empty answer this text stands alone.
    const QString named = unasked + "\nT3\nT4";
    struct Case {
        const char* answer;
        QStringList reach;     // 到达 of T1..T4 afterwards
        QStringList messages;
    };
    // T1 and T2 are the only orders asked about. An empty answer marks both; "T2" marks T1 and
    // clears T2; a list with quotes between the numbers clears both. An answer that names none of
    // the orders asked about, such as "T3" or an HTML page, changes nothing, so T1 stays blank and
    // T2 keeps its √.
    const Case cases[] = {
        {"", {"√", "√", "", "√"}, {named}},
        {"T2", {"√", "", "", "√"}, {"T2\n" + named}},
        {"T1','T2", {"", "", "", "√"}, {"T1','T2\n" + named}},
        // T3 was not asked about: the answer cannot be about it.
        {"T3", {"", "√", "", "√"}, {"T3\n" + named}},
        {"<html>502 Bad Gateway</html>", {"", "√", "", "√"}, {"<html>502 Bad Gateway</html>\n" + named}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The starting marks are mixed on purpose: T1 must gain a mark and T2 must lose one for a
        // change to show, while T3 (blank) and T4 (√) reveal any write to an order that was not
        // asked about.
        execSql("order.dba", "update shou set 到达=''; update shou set 到达='√' where tid in ('T2','T4')");
        FakeWebService service;
        // The reachability request goes to the address in this caption, so replacing it directs
        // each round to its own service.
        Form1->Label61->SetCaption(service.url("/"));
        service.answer("/reach.jsp", FakeAnswer::gbk(QString::fromUtf8(c.answer)));
        script.ClearLog();
        for (int i = 0; i < c.messages.size(); ++i) script.Answer(IDOK);
        Form1->N13->Click();

        EXPECT_EQ(script.Texts(), c.messages);
        EXPECT_EQ(queryColumn("order.dba", "select 到达 from shou order by tid"), c.reach);
        const QMap<QByteArray, QByteArray> form = decodedForm(service.requests("/reach.jsp").value(0).body);
        // An unescaped "A&B区" would end sn after the A and start another key, so exactly two keys
        // show that the district stayed whole.
        EXPECT_EQ(form.keys(), (QList<QByteArray>{"prid", "sn"}));
        EXPECT_EQ(fromGbk(form.value("sn")), "北京市A&B区,T1,;北京市西城区1%2+3号,T2,;");
    }
}

// Order numbers come from imports as they were typed: on both roads (the ticked orders,
// the current one) the relay is asked about exactly the orders it reads back as sent.
TEST_F(RoutingTest, ReachabilityAsksOnlyAboutOrderNumbersThatTravelAsTheyStand)
{
    // The first number contains the list's own separators: split at ";" it would read as two
    // records. The second looks like further form fields, and the third would turn into "H3 A" if
    // it were decoded once too often. The last has a character GBK lacks. Only the second and
    // third can be sent.
    const QString injected = QStringLiteral("H1;ZTO,ZT6666,VICTIM9,"), formLike = QStringLiteral("H2&sess=EVIL&x="),
                  coded = QStringLiteral("H3+%41"), emoji = QStringLiteral("H4😀");
    start({at(injected, "北京市", "北京市", "西城区"), at(formLike, "北京市", "北京市", "西城区"),
           at(coded, "北京市", "北京市", "西城区"), at(emoji, "北京市", "北京市", "西城区")});
    chooseTab(0);
    const QString reach = QStringLiteral("select 到达 from shou where tid=%1");
    auto mark = [&](const QString& tid) { return queryValue("order.dba", reach.arg("'" + tid + "'")); };

    // Ticked: the answer names an order by its number as it was sent.
    tickOrders("1=1");
    relay.answer("/reach.jsp", FakeAnswer::gbk(coded));
    script.Answer(IDOK);
    Form1->N13->Click();
    const QMap<QByteArray, QByteArray> form = decodedForm(relay.requests("/reach.jsp").value(0).body);
    EXPECT_EQ(form.keys(), (QList<QByteArray>{"prid", "sn"}));
    EXPECT_EQ(fromGbk(form.value("sn")), "北京市西城区," + formLike + ",;北京市西城区," + coded + ",;");
    EXPECT_EQ(script.Texts(), QStringList{coded + "\n" + unasked + "\n" + injected + "\n" + emoji});
    EXPECT_EQ(mark(formLike), "√");
    EXPECT_EQ(mark(coded), "");
    EXPECT_EQ(mark(injected), "");
    EXPECT_EQ(mark(emoji), "");

    // The current order, nothing ticked.
    execSql("order.dba", "update shou set gid=0, 到达=''");
    Form1->reopenList();
    // Removes the answer that named the third order; otherwise it could still be served to the
    // requests below.
    relay.clearAnswers("/reach.jsp");
    relay.answer("/reach.jsp", FakeAnswer::gbk(QString()));
    for (const QString& tid : {injected, emoji, formLike, coded}) {
        SCOPED_TRACE(tid.toStdString());
        const bool travels = tid == formLike || tid == coded;
        // The relay keeps its requests across rounds, so each round is measured by the growth of
        // the list.
        const qsizetype before = relay.requests("/reach.jsp").size();
        ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", tid));
        script.ClearLog();
        if (!travels) script.Answer(IDOK);
        Form1->N13->Click();
        EXPECT_EQ(relay.requests("/reach.jsp").size(), before + (travels ? 1 : 0));
        // For a single order an empty answer shows no box; the √ in its row is the only result the
        // seller sees.
        EXPECT_EQ(script.Texts(), travels ? QStringList{} : QStringList{unasked + "\n" + tid});
        EXPECT_EQ(mark(tid), travels ? "√" : "");
        if (travels) {
            EXPECT_EQ(fromGbk(decodedForm(relay.requests("/reach.jsp").last().body).value("sn")), "北京市西城区," + tid + ",;");
        }
    }
}

TEST_F(RoutingTest, ReachabilityOfTheCurrentOrderChangesOnlyItsRow)
{
    start({at("T1", "北京市", "北京市", "西城区"), at("T2", "北京市", "北京市", "东城区")});
    chooseTab(0);
    // The order of the two rounds matters: the first sets T2's √, which the second then has to
    // clear. T1 stays blank throughout, and no box is expected even when the answer names T2.
    for (const auto& [answer, reach] : {std::pair{"", "√"}, std::pair{"T2", ""}}) {
        SCOPED_TRACE(answer);
        FakeWebService service;
        Form1->Label61->SetCaption(service.url("/"));
        service.answer("/reach.jsp", FakeAnswer::gbk(answer));
        Form1->MemTableEh1->Locate("tid", "T2");
        Form1->N13->Click();
        // Compares the raw body instead of the decoded one, which pins the GBK bytes, the
        // lowercase hex digits and the escaped "," (%2c) and ";" (%3b).
        EXPECT_EQ(fromGbk(service.requests("/reach.jsp").value(0).body), "prid=ZTO&sn=%b1%b1%be%a9%ca%d0%b6%ab%b3%c7%c7%f8%2cT2%2c%3b");
        EXPECT_EQ(queryColumn("order.dba", "select 到达 from shou order by tid"), (QStringList{"", reach}));
        // The grid has to show the new mark as well, without the list being read again by the
        // test.
        EXPECT_EQ(Form1->MemTableEh1->FieldByName("到达")->AsString(), reach);
    }
    FakeWebService down;
    Form1->Label61->SetCaption(down.url("/"));
    down.answer("/reach.jsp", FakeAnswer::gbk("", 500));
    script.Answer(IDOK);
    Form1->N13->Click();
    EXPECT_EQ(script.Texts(), QStringList{"请检查网络是否已连接？"});
}

TEST_F(RoutingTest, TheProofPageIsForShopsOfThePlatformInterface)
{
    QStringList opened;
    // Records the address and returns 0, so no browser is started during the test.
    setShellRecorder([&](const ShellCall& call) -> std::optional<int> {
        opened << call.program;
        return 0;
    });
    setServiceAddressOverride("waybillquery", "http://127.0.0.1:9/");
    start({order("T1")});
    for (const auto& [type, opens] : {std::pair{"TB", true}, std::pair{"TM", true}, std::pair{"OTHERS", false}}) {
        SCOPED_TRACE(type);
        opened.clear();
        script.ClearLog();
        // The type is changed in the shop's own record between clicks, so the command has to look
        // at it on every click.
        Form1->ADOTable1->Edit();
        Form1->ADOTable1->FieldByName("type")->SetAsString(type);
        Form1->ADOTable1->Post();
        if (!opens) script.Answer(IDOK);
        Form1->N41->Click();
        EXPECT_EQ(opened, opens ? QStringList{"http://127.0.0.1:9/waybillsQuery.htm"} : QStringList());
        EXPECT_EQ(script.Texts(), opens ? QStringList() : QStringList{"需要通过淘宝天猫接口申请电子面单才能使用此功能！"});
    }
    // The recorder holds a reference to the local list and must be gone before that list is.
    setShellRecorder({});
}

class TrackingTest : public RoutingTest {
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        setServiceAddressOverride("tracksearch", pages.url("/search/"));
        setServiceAddressOverride("trackhome", pages.url("/home/"));
        pages.answer("/search/s", FakeAnswer::utf8("<html><body>track</body></html>"));
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            opened << call.program;
            return 0;
        });
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it is removed before the fixture goes away.
        setShellRecorder({});
        if (Form8) Form8->SpeedButton4->Click();
        RoutingTest::TearDown();
    }
    static OrderLine parcel(const QString& tid, const QString& carrier, const QString& waybill)
    {
        OrderLine o = order(tid, waybill);
        o.carrier = carrier;
        return o;
    }
    // The query the carrier page window asked the search page with, once it has.
    QByteArray searched(int count)
    {
        // The page loads asynchronously, and qWaitFor keeps events running until the request
        // arrives. The count is cumulative within a test and starts at 1. On a timeout the
        // expectation fails and value() returns an empty query instead of reading past the end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pages.requests("/search/s").size() >= count; }, ceilingMs(20000)));
        return pages.requests("/search/s").value(count - 1).query;
    }
    FakeWebService pages;
    QStringList opened;
};

TEST_F(TrackingTest, TheCarrierPageWindowSearchesTheFirstNumberWithTheCarriersCode)
{
    // Only gname changes; the orders still refer to the template by name. T3 is therefore expected
    // as 安能 with ANE66 although its carrier text is 申通热敏.
    execSql("order.dba", "update report set gname='安能' where name='申通热敏'");
    execSql("order.dba", "update report set gname='龙邦' where name='韵达热敏'");
    struct Case {
        OrderLine line;
        const char* query;
        const char* carrier;
    };
    // Blanks around and between numbers separate them, so "  LB01 LB02 LB03" searches for LB01.
    // The "&" in "E1&x" has to arrive as %26, or the number would be cut at E1.
    const Case cases[] = {
        {parcel("T1", "中通快递", "7310001"), "q=7310001&cpcode=ZTO", "中通"},
        {parcel("T2", "邮政快递包裹", "9870001"), "q=9870001&cpcode=POST", "邮政"},
        {parcel("T3", "申通热敏", "A-1"), "q=A-1&cpcode=ANE66", "安能"},
        {parcel("T4", "韵达热敏", "  LB01 LB02 LB03"), "q=LB01&cpcode=LB", "龙邦"},
        {parcel("T5", "EMS", "E1&x"), "q=E1%26x&cpcode=EMS", "EMS"},
        // No template of that name: the seller's chosen template (中通快递) is tracked.
        {parcel("T6", "已删除的模板", "X9"), "q=X9&cpcode=ZTO", "中通"},
    };
    std::vector<OrderLine> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    start(lines);
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.tid.toStdString());
        Form1->MemTableEh1->Locate("tid", c.line.tid);
        Form1->N38->Click();
        EXPECT_EQ(searched(++count), c.query);
        EXPECT_EQ(Form8->carrierName, QString::fromUtf8(c.carrier));
        EXPECT_EQ(Form8->homeUrl, pages.url("/home/"));
        EXPECT_TRUE(Form8->Visible());
    }
    EXPECT_EQ(opened, QStringList());
    EXPECT_EQ(script.Texts(), QStringList());
}

// The two marks in the answer reveal the carrier in force: had tracking T1 left 圆通速递 selected, T2
// would receive 京东 A1 instead of 京A-01.
TEST_F(TrackingTest, TrackingAnotherCarriersOrderLeavesTheChosenTemplateToTheNextSortingMark)
{
    OrderLine other = at("T2", "北京市", "北京市", "西城区");
    start({parcel("T1", "圆通速递", "YT1"), other});
    chooseTab(0);
    Form1->MemTableEh1->Locate("tid", "T1");
    Form1->N38->Click();
    EXPECT_EQ(searched(1), "q=YT1&cpcode=YTO");
    EXPECT_EQ(Form2->field("name"), "中通快递");

    // 获取大头笔 then applies the chosen carrier's rule (its print mark).
    zto.answer("/zto/api_utf8/baseArea", FakeAnswer::utf8("{\"result\":{\"mark\":\"京东 A1\",\"printMark\":\"京A-01\"}}"));
    Form1->MemTableEh1->Locate("tid", "T2");
    Form1->N28->Click();
    EXPECT_EQ(destination("T2"), "京A-01");
    EXPECT_EQ(script.Texts(), QStringList());
}

TEST_F(TrackingTest, AnOrderWithoutANumberIsRefusedAndAnOldBrowserGetsTheDefaultOne)
{
    // T1's number is a single blank, which has to count as no number.
    start({parcel("T1", "中通快递", " "), parcel("T2", "中通快递", "7310002")});
    Form1->MemTableEh1->Locate("tid", "T1");
    script.Answer(IDOK);
    Form1->N38->Click();
    EXPECT_EQ(script.Texts(), QStringList{"请先录入或获取快递单号！"});

    const QString ie = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer");
    // With svcVersion empty, Version decides; its leading 9 counts as too old for the page window,
    // and the address goes to the shell instead.
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, ie, "svcVersion", ""));
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, ie, "Version", "9.11.9600"));
    Form1->MemTableEh1->Locate("tid", "T2");
    Form1->N38->Click();
    EXPECT_EQ(opened, QStringList{pages.url("/search/s?q=7310002&cpcode=ZTO")});

    // A version the program cannot read is reported, and nothing opens.
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, ie, "svcVersion", "x.0"));
    script.ClearLog();
    script.Answer(IDOK);
    RunHandler([] { Form1->N38->Click(); });
    EXPECT_EQ(script.Texts().size(), 1);
    // The one entry is T2's earlier page; the failed click added none.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(Form8->Visible());
    EXPECT_TRUE(pages.requests("/search/s").isEmpty());
}
