// 取消电子面单号 and 更新电子面单信息 on the grid's current order: each number cancelled at
// its issuer, the order's waybill fields cleared only for what was cancelled; the
// order's present data sent to the issuer and its verdict told.
#include "ShipmentFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "FormBody.h"
#include "Gbk.h"
#include "TForm1.h"
#include "TemplateFiles.h"
#include "WaitingOrdersList.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <optional>

class CancelUpdateTest : public ShipmentTest {
protected:
    // The grid on the first order.
    void startOn(const std::vector<OrderLine>& lines)
    {
        start(lines);
        onRow(lines.front().tid);
    }
    void onRow(const QString& tid) { ASSERT_TRUE(Form1->MemTableEh1->Locate("tid", tid)); }
    static OrderLine thermal(const QString& waybill, const QString& tid = QStringLiteral("T1"))
    {
        OrderLine o = order(tid, waybill);
        o.carrier = QStringLiteral("中通热敏");
        o.extra["outb"] = 2;
        o.extra["目的地"] = "杭州";
        o.extra["重量"] = 1;
        return o;
    }
    QString orderValue(const char* column, const QString& tid = QStringLiteral("T1")) const
    {
        return queryValue("order.dba", QStringLiteral("select %1 from shou where tid='%2'").arg(QString::fromUtf8(column), tid));
    }
};

TEST_F(CancelUpdateTest, EachNumberIsCancelledAtTheRelayAndTheOrderAndItsArchiveCopyAreCleared)
{
    // The copy archived when the order was printed: the same line of the same order.
    execSql("backup.dba", "insert into shou (id, tid, 订单号, orderno, 快递单号) values (1, 'T1', 'T1', 1, 'N1 N2 N3')");
    startOn({thermal(QStringLiteral(" N1 N2 N3 "))});
    relay.answer("/cancel1.jsp", FakeAnswer::gbk(QStringLiteral("ok")));
    Form1->N10->Click();

    QStringList bodies;
    for (const FakeRequest& r : relay.requests("/cancel1.jsp")) bodies << fromGbk(r.body);
    EXPECT_EQ(bodies, (QStringList{"sess=S1&cp=ZTO&outid=N1", "sess=S1&cp=ZTO&outid=N2", "sess=S1&cp=ZTO&outid=N3"}));
    EXPECT_EQ(queryValue("order.dba", "select 快递单号||'|'||快递||'|'||目的地||'|'||重量 from shou"), "|||0");
    EXPECT_EQ(Form1->MemTableEh1->FieldByName("快递单号")->AsString(), "");
    EXPECT_EQ(queryColumn("backup.dba", "select 快递单号 from shou where tid='T1'"), QStringList{""});
    EXPECT_EQ(script.Texts(), QStringList());
}

TEST_F(CancelUpdateTest, ANumberTheIssuerDidNotCancelStaysWithTheOrder)
{
    startOn({thermal(QStringLiteral("N1 N2 N3"))});
    relay.answer("/cancel1.jsp", FakeAnswer::gbk(QStringLiteral("ok")));
    relay.answer("/cancel1.jsp", FakeAnswer::gbk(QStringLiteral("error: already collected")));
    relay.answer("/cancel1.jsp", FakeAnswer::gbk(QStringLiteral("ok")));
    script.Answer(IDOK);
    Form1->N10->Click();
    EXPECT_EQ(relay.requests("/cancel1.jsp").size(), 3);
    EXPECT_EQ(orderValue("快递单号"), "N2");
    EXPECT_EQ(orderValue("快递"), "中通热敏");
    EXPECT_EQ(script.Texts(), QStringList{"以下单号未能取消，仍保留在订单中：N2"});
}

// The order database held or damaged when the numbers the relay has just cancelled
// are to be cleared: the notice names the file and the numbers the order still shows
// though they are dead, the order and its grid row keep them, and the next cancel, in
// the same run or after a restart, clears them without asking the relay, which now
// refuses them as cancelled already; the note of cancelled numbers is empty after.
TEST_F(CancelUpdateTest, NumbersCancelledBeforeTheOrderWriteFailedAreNamedAndTheNextCancelClearsThem)
{
    const struct {
        const char* what;
        QString tid, numbers;
        std::optional<Unusable> trouble;
        bool restart = false;
    } cases[] = {{"free", "T1", "A1 A2", std::nullopt},
                 {"held", "T2", "B1 B2", Unusable::Held},
                 {"damaged", "T3", "C1 C2", Unusable::Damaged},
                 {"held, then a restart", "T4", "E1 E2", Unusable::Held, true},
                 {"damaged, then a restart", "T5", "F1 F2", Unusable::Damaged, true}};
    std::vector<OrderLine> lines;
    for (const auto& c : cases) lines.push_back(thermal(c.numbers, c.tid));
    startOn(lines);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        relay.clearAnswers("/cancel1.jsp");
        for (const char* answer : {"ok", "ok", "error: already cancelled", "error: already cancelled"})
            relay.answer("/cancel1.jsp", FakeAnswer::gbk(QString::fromUtf8(answer)));
        const qsizetype sentBefore = relay.requests("/cancel1.jsp").size();
        onRow(c.tid);
        script.ClearLog();
        if (c.trouble) {
            ASSERT_NO_FATAL_FAILURE(clickWithTheOrderDatabase(*c.trouble, [] { Form1->N10->Click(); }));
            const QString notice = script.Texts().value(0);
            EXPECT_TRUE(notice.contains(c.numbers) && notice.contains("仍显示")) << notice.toStdString();
            EXPECT_EQ(orderValue("快递单号", c.tid), c.numbers);
            onRow(c.tid);
            EXPECT_EQ(Form1->MemTableEh1->FieldByName("快递单号")->AsString(), c.numbers);
            script.ClearLog();
        }
        if (c.restart) {
            answerLogin(script);
            startAgain();
            listWaitingOrdersOfMay();
            Form1->reopenList();
            onRow(c.tid);
            script.ClearLog();
        }
        Form1->N10->Click();
        EXPECT_EQ(relay.requests("/cancel1.jsp").size(), sentBefore + 2);
        EXPECT_EQ(orderValue("快递单号", c.tid), "");
        EXPECT_EQ(Form1->MemTableEh1->FieldByName("快递单号")->AsString(), "");
        EXPECT_EQ(script.Texts(), QStringList());
        EXPECT_FALSE(QFile::exists(file("waybillnumbers.txt")));
    }
}

// After a failed write the numbers the relay cancelled are cleared without asking it
// again, and only those: one it refused is asked again, a second failed write names
// them again, and another order showing a cancelled number is cleared as well.
TEST_F(CancelUpdateTest, ARetryAsksTheRelayOnlyForNumbersItHasNotCancelled)
{
    const struct {
        const char* what;
        QString tid, numbers;
        std::vector<const char*> answers;  // the relay's, in the order it is asked
        bool heldAgain;                    // the file still held at the first retry
        std::vector<QString> retries;      // the orders cancelled again
        QString named;                     // the numbers the notice says are cancelled yet shown
        qsizetype asked;                   // requests of the retries
    } cases[] = {
        {"one refused", "M", "M1 M2", {"error: busy", "ok", "ok"}, false, {"M"}, "M2", 1},
        {"held again", "R", "R1 R2", {"ok", "ok"}, true, {"R"}, "R1 R2", 0},
        {"shown on two orders", "S", "S1", {"ok", "error: already cancelled"}, false, {"S2", "S"}, "S1", 0},
    };
    std::vector<OrderLine> lines;
    for (const auto& c : cases) lines.push_back(thermal(c.numbers, c.tid));
    lines.push_back(thermal("S1", "S2"));
    startOn(lines);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        relay.clearAnswers("/cancel1.jsp");
        for (const char* answer : c.answers) relay.answer("/cancel1.jsp", FakeAnswer::gbk(QString::fromUtf8(answer)));
        onRow(c.tid);
        script.ClearLog();
        ASSERT_NO_FATAL_FAILURE(clickWithTheOrderDatabase(Unusable::Held, [] { Form1->N10->Click(); }));
        const QString notice = script.Texts().value(0);
        EXPECT_TRUE(notice.startsWith(QStringLiteral("以下单号已在快递公司取消，不能再用，但订单中仍显示：\n") + c.named
                                       + QStringLiteral("\n稍后请再次取消电子面单号，把它们从订单中清除。\n")))
            << notice.toStdString();
        const qsizetype sentBefore = relay.requests("/cancel1.jsp").size();
        if (c.heldAgain) {
            onRow(c.tid);
            script.ClearLog();
            ASSERT_NO_FATAL_FAILURE(clickWithTheOrderDatabase(Unusable::Held, [] { Form1->N10->Click(); }));
            EXPECT_TRUE(script.Texts().value(0).contains(c.named)) << script.Texts().value(0).toStdString();
        }
        for (const QString& tid : c.retries) {
            onRow(tid);
            script.ClearLog();
            Form1->N10->Click();
            EXPECT_EQ(script.Texts(), QStringList());
        }
        EXPECT_EQ(relay.requests("/cancel1.jsp").size(), sentBefore + c.asked);
        for (const QString& tid : c.retries) EXPECT_EQ(orderValue("快递单号", tid), "") << tid.toStdString();
    }
}

// The archive held or damaged when the cancelled numbers are to leave the order and its
// archived copy: both keep them, the notice names the archive and the numbers, and the
// next cancel, the file free and whole again, clears both without asking the relay.
TEST_F(CancelUpdateTest, TheArchiveUnusableKeepsTheOrderAndItsCopyWholeAndTheNextCancelClearsBoth)
{
    const struct {
        const char* what;
        QString tid, numbers;
        Unusable trouble;
    } cases[] = {{"held", "T1", "H1 H2", Unusable::Held}, {"damaged", "T2", "D1 D2", Unusable::Damaged}};
    std::vector<OrderLine> lines;
    for (const auto& c : cases) {
        execSql("backup.dba", QStringLiteral("insert into shou (tid, 订单号, orderno, 快递单号) values ('%1', '%1', 1, '%2')").arg(c.tid, c.numbers));
        lines.push_back(thermal(c.numbers, c.tid));
    }
    startOn(lines);
    const QString path = file("backup.dba");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        relay.clearAnswers("/cancel1.jsp");
        relay.answer("/cancel1.jsp", FakeAnswer::gbk(QStringLiteral("ok")));
        const qsizetype sentBefore = relay.requests("/cancel1.jsp").size();
        onRow(c.tid);
        script.ClearLog();
        {
            DatabaseHolder other(archiveDbConnectionString(QFileInfo(path).path() + '/', QString()));
            QFile dba(path);
            ASSERT_TRUE(other.opened() && dba.open(QIODevice::ReadWrite));
            const QByteArray header = dba.read(100);
            if (c.trouble == Unusable::Held) ASSERT_EQ(other.run("begin exclusive"), "ok");
            else ASSERT_TRUE(dba.seek(0) && dba.write(QByteArray(100, '\xA5')) == 100 && dba.flush());
            script.Answer(IDOK);
            RunHandler([] { Form1->N10->Click(); });
            if (c.trouble == Unusable::Held) ASSERT_EQ(other.run("rollback"), "ok");
            else ASSERT_TRUE(dba.seek(0) && dba.write(header) == 100 && dba.flush());
        }
        const QString notice = script.Texts().join('|');
        EXPECT_TRUE(notice.contains(path) && notice.contains(c.trouble == Unusable::Held ? "占用" : "已损坏")
                    && notice.contains("仍显示：\n" + c.numbers))
            << notice.toStdString();
        EXPECT_EQ(orderValue("快递单号", c.tid), c.numbers);
        EXPECT_EQ(queryColumn("backup.dba", QStringLiteral("select 快递单号 from shou where tid='%1'").arg(c.tid)), QStringList{c.numbers});
        onRow(c.tid);
        script.ClearLog();
        Form1->N10->Click();
        EXPECT_EQ(relay.requests("/cancel1.jsp").size(), sentBefore + 2);
        EXPECT_EQ(orderValue("快递单号", c.tid), "");
        EXPECT_EQ(queryColumn("backup.dba", QStringLiteral("select 快递单号 from shou where tid='%1'").arg(c.tid)), QStringList{""});
        EXPECT_EQ(script.Texts(), QStringList());
    }
}

// A hand-typed number goes to the relay as it stands; one the relay would read as
// another number (a character GBK lacks) is not sent and stays with the order.
TEST_F(CancelUpdateTest, ANumberIsCancelledAsItStandsOrKeptWhenItCannotTravel)
{
    startOn({thermal(QStringLiteral("N1+2&x=%41 H4😀"))});
    relay.answer("/cancel1.jsp", FakeAnswer::gbk(QStringLiteral("ok")));
    script.Answer(IDOK);
    Form1->N10->Click();
    const auto sent = relay.requests("/cancel1.jsp");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(decodedForm(sent[0].body)["outid"], "N1+2&x=%41");
    EXPECT_EQ(orderValue("快递单号"), "H4😀");
    EXPECT_EQ(script.Texts(), QStringList{"以下单号未能取消，仍保留在订单中：H4😀"});
}

TEST_F(CancelUpdateTest, AnOwnAccountNumberIsDroppedWithoutARequestAndItsSerialAdvances)
{
    // The template authorised for the carrier's own account in an earlier session; T1 has
    // never had a number cancelled there, T2 three times.
    execSql("order.dba", "update report set numbo='KT' where name='中通热敏'");
    OrderLine first = thermal(QStringLiteral("K1")), second = thermal(QStringLiteral("K2"), QStringLiteral("T2"));
    second.extra["付款方式"] = "3";
    startOn({first, second});
    for (const auto& [tid, after] : {std::pair{"T1", "0"}, std::pair{"T2", "4"}}) {
        SCOPED_TRACE(tid);
        onRow(tid);
        Form1->N10->Click();
        EXPECT_EQ(orderValue("付款方式", tid), after);
        EXPECT_EQ(orderValue("快递单号", tid), "");
    }
    EXPECT_TRUE(relay.requests().isEmpty());
}

TEST_F(CancelUpdateTest, RefusalsBeforeAnyRequest)
{
    OrderLine paper = thermal(QStringLiteral("N1"));
    paper.carrier = QStringLiteral("中通快递");
    startOn({paper, thermal(QString(), QStringLiteral("T2"))});
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    Form1->N10->Click();
    Form1->N12->Click();
    onRow("T2");
    Form1->N10->Click();
    EXPECT_EQ(script.Texts(), (QStringList{"普通面单无需取消！", "普通面单无需更新！", "尚未获取单号，无需取消！"}));
    EXPECT_TRUE(relay.requests().isEmpty());
}

TEST_F(CancelUpdateTest, TheUpdateSendsTheOrdersPresentDataAndTellsTheVerdict)
{
    OrderLine line = thermal(QStringLiteral("N1 N2"));
    line.items = QStringLiteral("围巾 A&B 50%");
    line.name = QStringLiteral("王\"小\"二");
    line.extra["详细地址"] = "文三路1号\n2楼";
    startOn({line});
    const QString ok = QStringLiteral("电子面单信息已同步更新！"), collected = QStringLiteral("更新失败!请检查快件是否已揽收。");
    struct Case {
        const char* what;
        FakeAnswer answer;
        QString message;
    };
    for (const Case& c : {Case{"empty", FakeAnswer::gbk(""), ok},
                          Case{"false from the relay", FakeAnswer::gbk("false"), ok},
                          Case{"error", FakeAnswer::gbk("error_code:1"), collected},
                          Case{"error late in the answer", FakeAnswer::gbk("{\"result\":\"error\"}"), collected},
                          Case{"service change", FakeAnswer::gbk("error 不允许删除或增加新的服务"),
                               "更新失败!不允许增加会减少代收货款等新的服务只能改变数额或其它信息。"},
                          Case{"unreachable", FakeAnswer::gbk("", 500), "请检查网络是否已连接？"}}) {
        SCOPED_TRACE(c.what);
        relay.clearAnswers("/update1.jsp");
        relay.answer("/update1.jsp", c.answer);
        const qsizetype sentBefore = relay.requests("/update1.jsp").size();
        script.ClearLog();
        script.Answer(IDOK);
        Form1->N12->Click();
        EXPECT_EQ(script.Texts(), QStringList{c.message});
        ASSERT_EQ(relay.requests("/update1.jsp").size(), sentBefore + 1);

        const auto form = decodedForm(relay.requests("/update1.jsp").last().body);
        ASSERT_EQ(form.keys(), (QList<QByteArray>{"argu", "sess"}));
        ASSERT_EQ(form["sess"], "S1");
        const QString body = fromGbk(form["argu"]);
        QJsonParseError error;
        const QJsonObject message = QJsonDocument::fromJson(body.toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(body);
        EXPECT_EQ(message.keys(), (QStringList{"cp_code", "package_info", "recipient", "sender", "waybill_code"}));
        EXPECT_EQ(message["waybill_code"].toString(), "N1 N2");
        EXPECT_EQ(message["recipient"]["name"].toString(), "王\"小\"二");
        EXPECT_EQ(message["recipient"]["address"]["detail"].toString(), "文三路1号\n2楼");
        EXPECT_EQ(message["package_info"]["items"][0]["name"].toString(), "围巾 A&B 50%");
        EXPECT_EQ(message["package_info"]["items"][0]["count"].toInt(), 1);
        EXPECT_TRUE(body.contains("\"recipient\":{\"address\": {\"district\""));
    }
    EXPECT_EQ(orderValue("快递单号"), "N1 N2");
}

// Cancel and update pick the template the order's number came from by the carrier the
// order holds, matched as the seller sees the name (an older row may hold it with blanks
// at either end), whatever tab the strip is on; a carrier no template bears is refused
// with 找不到模板 and nothing goes to the relay for another carrier's template.
namespace {
struct HeldCarrier {
    const char* name;
    QString carrier;
    bool found;
};
struct CarrierRoad {
    const char* name;
    const char* endpoint;
    void (*press)();
};
const HeldCarrier heldCarriers[] = {
    {"AsNamed", QStringLiteral("中通热敏"), true},
    {"FullWidthBlankAtTheEnd", QStringLiteral("中通热敏　"), true},
    {"BlanksOfEveryKind", QStringLiteral("\t 中通热敏\u00a0　"), true},
    {"NoSuchTemplate", QStringLiteral("中通热敏二"), false},
    {"BlankInside", QStringLiteral("中通　热敏"), false},
};
const CarrierRoad carrierRoads[] = {
    {"Cancel", "/cancel1.jsp", [] { Form1->N10->Click(); }},
    {"Update", "/update1.jsp", [] { Form1->N12->Click(); }},
};
}  // namespace

class HeldCarrierTest : public CancelUpdateTest, public testing::WithParamInterface<std::tuple<HeldCarrier, CarrierRoad>> {};

TEST_P(HeldCarrierTest, TheOrdersCarrierPicksTheTemplateOrTheRoadRefuses)
{
    const auto& [held, road] = GetParam();
    writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通热敏\nitem1=圆通热敏\n"));
    OrderLine line = thermal(QStringLiteral("N1"));
    line.carrier = held.carrier;
    relay.answer("/cancel1.jsp", FakeAnswer::gbk(QStringLiteral("ok")));
    relay.answer("/update1.jsp", FakeAnswer::gbk(QString()));
    startOn({line});
    // The strip on another carrier's template.
    QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(1), Qt::LeftButton);
    script.ClearLog();
    script.Answer(IDOK);
    road.press();

    const QString refusal = missingTemplateText(held.carrier);
    if (!held.found) {
        EXPECT_TRUE(relay.requests().isEmpty());
        EXPECT_EQ(script.Texts(), QStringList{refusal});
        EXPECT_EQ(orderValue("快递单号"), "N1");
        return;
    }
    EXPECT_FALSE(script.Texts().contains(refusal));
    ASSERT_EQ(relay.requests(QString::fromLatin1(road.endpoint)).size(), 1);
    const auto form = decodedForm(relay.requests(QString::fromLatin1(road.endpoint)).last().body);
    EXPECT_EQ(form.value("sess"), "S1");
    if (std::string(road.name) == "Cancel") EXPECT_EQ(form.value("cp"), "ZTO");
    else EXPECT_EQ(QJsonDocument::fromJson(fromGbk(form.value("argu")).toUtf8()).object()["cp_code"].toString(), "ZTO");
}

INSTANTIATE_TEST_SUITE_P(CarriersAndRoads, HeldCarrierTest, testing::Combine(testing::ValuesIn(heldCarriers), testing::ValuesIn(carrierRoads)),
                         [](const testing::TestParamInfo<std::tuple<HeldCarrier, CarrierRoad>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
