// 取消电子面单号 and 更新电子面单信息 on the grid's current order: each number cancelled at
// its issuer, the order's waybill fields cleared only for what was cancelled; the
// order's present data sent to the issuer and its verdict told.
#include "ShipmentFixture.h"
#include "Gbk.h"
#include "TForm1.h"
#include "TForm2.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

class CancelUpdateTest : public ShipmentTest {
protected:
    void startOn(const OrderLine& line)
    {
        start({line});
        Form1->MemTableEh1->Locate("tid", line.tid);
    }
    static OrderLine thermal(const QString& waybill)
    {
        OrderLine o = order("T1", waybill);
        o.carrier = QStringLiteral("中通热敏");
        o.extra["outb"] = 2;
        o.extra["目的地"] = "杭州";
        o.extra["重量"] = 1;
        return o;
    }
    void templateNumbo(const QString& numbo)
    {
        execSql("order.dba", QStringLiteral("update report set numbo='%1' where name='中通热敏'").arg(numbo));
        Form2->ADOQuery1->Close();
        Form2->MemTableEh1->Close();
        Form2->MemTableEh1->Open();
    }
    QString orderValue(const char* column) const
    {
        return queryValue("order.dba", QStringLiteral("select %1 from shou where tid='T1'").arg(QString::fromUtf8(column)));
    }
};

TEST_F(CancelUpdateTest, EachNumberIsCancelledAtTheRelayAndTheOrderAndItsArchiveCopyAreCleared)
{
    startOn(thermal(QStringLiteral(" N1 N2 N3 ")));
    execSql("backup.dba", "insert into shou (tid, 快递单号) values ('T1', 'N1 N2 N3')");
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
    startOn(thermal(QStringLiteral("N1 N2 N3")));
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

TEST_F(CancelUpdateTest, AnOwnAccountNumberIsDroppedWithoutARequestAndItsSerialAdvances)
{
    for (const auto& [before, after] : {std::pair{"", "0"}, std::pair{"3", "4"}}) {
        SCOPED_TRACE(before);
        OrderLine line = thermal(QStringLiteral("K1"));
        line.tid = QStringLiteral("T1");
        line.extra["付款方式"] = QString::fromUtf8(before);
        if (std::string(before).empty()) {
            startOn(line);
            templateNumbo("KT");
        } else {
            execSql("order.dba", QStringLiteral("update shou set 快递单号='K1', 快递='中通热敏', 付款方式='%1'").arg(before));
            Form1->reloadListRows(1);
        }
        Form1->N10->Click();
        EXPECT_EQ(orderValue("付款方式"), after);
        EXPECT_EQ(orderValue("快递单号"), "");
    }
    EXPECT_TRUE(relay.requests().isEmpty());
}

TEST_F(CancelUpdateTest, RefusalsBeforeAnyRequest)
{
    OrderLine paper = thermal(QStringLiteral("N1"));
    paper.carrier = QStringLiteral("中通快递");
    startOn(paper);
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    Form1->N10->Click();
    Form1->N12->Click();
    execSql("order.dba", "update shou set 快递单号=''");
    Form1->reloadListRows(1);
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
    startOn(line);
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
        FakeWebService service;
        Form1->Label61->SetCaption(service.url("/"));
        service.answer("/update1.jsp", c.answer);
        script.ClearLog();
        script.Answer(IDOK);
        Form1->N12->Click();
        EXPECT_EQ(script.Texts(), QStringList{c.message});
        ASSERT_EQ(service.requests("/update1.jsp").size(), 1);

        const QString body = fromGbk(service.requests("/update1.jsp")[0].body);
        ASSERT_TRUE(body.startsWith("sess=S1&argu="));
        QJsonParseError error;
        const QJsonObject message = QJsonDocument::fromJson(body.mid(13).toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(body);
        EXPECT_EQ(message.keys(), (QStringList{"cp_code", "package_info", "recipient", "sender", "waybill_code"}));
        EXPECT_EQ(message["waybill_code"].toString(), "N1 N2");
        EXPECT_EQ(message["recipient"]["name"].toString(), "王\"小\"二");
        EXPECT_EQ(message["recipient"]["address"]["detail"].toString(), "文三路1号\n2楼");
        EXPECT_EQ(message["package_info"]["items"][0]["name"].toString(), "围巾 A＆B 50％");
        EXPECT_EQ(message["package_info"]["items"][0]["count"].toInt(), 1);
        EXPECT_TRUE(body.contains("\"recipient\":{\"address\": {\"district\""));
    }
    EXPECT_EQ(orderValue("快递单号"), "N1 N2");
}
