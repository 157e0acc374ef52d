// A number answer written another way that means the same (blanks, line breaks,
// members in another order, escapes) gives the same number and marks on every channel,
// for 获取单号 on one order and for the batch; an answer without a readable, non-empty
// number is a failure: the orders keep their old numbers and marks, and the batch names them.
#include "ADODB.h"
#include "NumberFixture.h"
#include "OrderNames.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm27.h"
#include <QTest>
#include <map>
#include <optional>

namespace {

enum Channel { Relay = 1, Gateway = 2, Kdniao = 3 };

// How the services' JSON is written this time.
struct Style {
    QString ws;                 // between tokens
    bool reversed = false;      // members in the other order, at every level
    std::optional<QString> number = QStringLiteral("\"ZN0001\"");   // the number as JSON; none: no such member
    QString sortation = QStringLiteral("\"300-A\"");
};

using Members = QList<QPair<QString, QString>>;

QString object(Members members, const Style& s)
{
    if (s.reversed) std::reverse(members.begin(), members.end());
    QStringList parts;
    for (const auto& [key, value] : members) parts << QLatin1Char('"') + key + QLatin1Char('"') + s.ws + ':' + s.ws + value;
    return '{' + s.ws + parts.join(s.ws + ',' + s.ws) + s.ws + '}';
}

// A JSON document as the text of a member: the platforms' print data.
QString asText(QString json)
{
    return '"' + json.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) + '"';
}

Members withNumber(const char* key, const Style& s, Members rest)
{
    if (s.number) rest.prepend({QString::fromLatin1(key), *s.number});
    return rest;
}

QString answer(Channel channel, const Style& s)
{
    const QString printData = asText(object(
        {{"data", object({{"sortation", object({{"name", s.sortation}}, s)}, {"routingInfo", object({{"routeCode", "\"R9\""}}, s)}}, s)}},
        s));
    switch (channel) {
    case Relay: return s.ws + object(withNumber("waybill_code", s, {{"print_data", printData}}), s);
    case Gateway:
        return object({{"success", "\"true\""},
                       {"waybillCloudPrintResponseList", '[' + s.ws + object(withNumber("waybillCode", s, {{"printData", printData}}), s) + s.ws + ']'}},
                      s);
    case Kdniao:
        return object({{"EBusinessID", "\"5093861\""},
                       {"Order", object(withNumber("LogisticCode", s, {{"MarkDestination", s.sortation}}), s)},
                       {"Success", "true"}},
                      s);
    }
    return {};
}

struct Spelling {
    const char* what;
    bool gives;   // ZN0001 comes, with its marks
    std::function<QString(Channel)> text;
};

Style with(std::function<void(Style&)> change)
{
    Style s;
    change(s);
    return s;
}

const Spelling spellings[] = {
    {"usual", true, [](Channel c) { return answer(c, {}); }},
    {"blanks", true, [](Channel c) { return answer(c, with([](Style& s) { s.ws = " "; })); }},
    {"line breaks", true, [](Channel c) { return answer(c, with([](Style& s) { s.ws = "\r\n\t"; })); }},
    {"reordered", true, [](Channel c) { return answer(c, with([](Style& s) { s.reversed = true; })); }},
    {"escaped", true,
     [](Channel c) {
         return answer(c, with([](Style& s) {
                           s.number = QStringLiteral("\"\\u005AN\\u0030001\"");
                           s.sortation = QStringLiteral("\"300\\u002d\\u0041\"");
                       }));
     }},
    {"empty number", false, [](Channel c) { return answer(c, with([](Style& s) { s.number = QStringLiteral("\"\""); })); }},
    {"blank number", false, [](Channel c) { return answer(c, with([](Style& s) { s.number = QStringLiteral("\" \""); })); }},
    {"number not a text", false, [](Channel c) { return answer(c, with([](Style& s) { s.number = QStringLiteral("1"); })); }},
    {"missing number", false, [](Channel c) { return answer(c, with([](Style& s) { s.number.reset(); })); }},
    {"number twice", false,
     [](Channel c) {
         const QString once = answer(c, {});
         const QString key = c == Relay ? "\"waybill_code\":" : c == Gateway ? "\"waybillCode\":" : "\"LogisticCode\":";
         return QString(once).insert(once.indexOf(key), key + "\"ZN0002\",");
     }},
    // The service says it failed, whatever number stands beside.
    {"refused with a number", false,
     [](Channel c) {
         const QString usual = answer(c, {});
         switch (c) {
         case Relay: return QStringLiteral("{\"error_response\":{\"code\":15,\"sub_msg\":\"x\"},") + usual.mid(1);
         case Gateway: return QString(usual).replace("\"success\":\"true\"", "\"success\":\"false\"");
         case Kdniao: return QString(usual).replace("\"Success\":true", "\"Success\":false");
         }
         return usual;
     }},
    {"garbage", false, [](Channel) { return QStringLiteral("<html>502 Bad Gateway</html>"); }},
    {"cut short", false, [](Channel c) { return answer(c, {}).chopped(2); }},
};

class AnswerSpellingTest : public NumberWindowTest, public ::testing::WithParamInterface<Channel> {
protected:
    void serve(const QString& text)
    {
        const FakeAnswer a = FakeAnswer::utf8(text);
        switch (GetParam()) {
        case Relay: relay.clearAnswers("/waybgeta1.jsp"), relay.answer("/waybgeta1.jsp", FakeAnswer::gbk(text)); break;
        case Gateway: gateway.clearAnswers("/gateway/link.do"), gateway.answer("/gateway/link.do", a); break;
        case Kdniao: kdniao.clearAnswers("/api/Eorderservice"), kdniao.answer("/api/Eorderservice", a); break;
        }
    }
    // The routing KDNiao's account carrier (ZTO) files from the mark text; the platforms
    // give the sortation and the route code.
    QStringList newMarks() const
    {
        return GetParam() == Kdniao ? QStringList{"300", "A"} : QStringList{"300-A", "R9"};
    }
    QStringList stored(const QString& tid) const
    {
        return {orderValue(tid, "快递单号"), orderValue(tid, "目的地"), orderValue(tid, "目的地编码")};
    }
};

const char* numbo(Channel c) { return c == Relay ? "" : c == Gateway ? "OT" : "KT"; }

}  // namespace

TEST_P(AnswerSpellingTest, TheNumberIsTheAnswersValueOrNothingIsStoredAndTheOrdersAreNamed)
{
    start({waitingOrder(1), waitingOrder(2), waitingOrder(3)}, QString::fromLatin1(numbo(GetParam())));
    enum Road { OneOrder, Batch, Parcels };
    // What the usual answer leaves in the order on each road: every spelling that gives
    // the number gives the same.
    std::map<Road, QStringList> usual;
    for (const Spelling& sp : spellings) {
        const QString text = sp.text(GetParam());
        for (Road road : {OneOrder, Batch, Parcels}) {
            SCOPED_TRACE(std::string(sp.what) + (road == Batch ? ", batch" : road == Parcels ? ", 一单多包" : ", one order") + ": "
                         + text.toStdString());
            // Each order already holds a number with its marks, the program started on the list.
            execSql("order.dba", "update shou set gid=0, 重量=0, 目的地='旧', 目的地编码='旧码'");
            for (const char* n : {"001", "002", "003"})
                execSql("order.dba", QStringLiteral("update shou set 快递单号='OLD%1' where tid='T%1'").arg(QLatin1String(n)));
            Form1->reopenList();
            if (road == Batch) tickOrders(QStringLiteral("tid in ('T001','T002')"));
            serve(text);
            selectOrder(QStringLiteral("T001"));
            script.ClearLog();
            script.Answer(IDOK);
            if (road == Parcels) {
                Form1->N30->Click();
                Form27->Edit1->SetText(QStringLiteral("2"));
                QTest::mouseClick(Form27->BitBtn1->Widget(), Qt::LeftButton);
                Form27->Close();
            } else {
                Form12->Show();
                pressGetNumber();
                if (road == Batch) runBatch();
            }

            const QStringList tids = road == Batch ? QStringList{"T001", "T002"} : QStringList{"T001"};
            for (const QString& tid : tids) {
                const QStringList old{"OLD" + tid.mid(1), "旧", "旧码"};
                if (!sp.gives) {
                    EXPECT_EQ(stored(tid), old) << tid.toStdString();
                } else if (road == Parcels) {
                    if (!usual.count(road)) usual[road] = stored(tid);
                    EXPECT_EQ(stored(tid), usual[road]) << tid.toStdString();
                    EXPECT_EQ(orderValue(tid, "快递单号"), "ZN0001 ZN0001") << tid.toStdString();
                } else {
                    EXPECT_EQ(stored(tid), QStringList{"ZN0001"} + newMarks()) << tid.toStdString();
                }
            }
            EXPECT_EQ(stored("T003"), (QStringList{"OLD003", "旧", "旧码"})) << "an order not asked about";
            if (sp.gives) {
                EXPECT_EQ(script.Texts(), QStringList());
            } else if (road == Batch) {
                EXPECT_EQ(script.Texts(),
                          QStringList{namingOrders(QStringLiteral("2个单号获取失败！请检查地址是否规范以及可用单号数量。"), tids)});
            } else {
                EXPECT_EQ(script.Texts().size(), 1) << "the failure is told";
            }
            EXPECT_FALSE(Form1->ADOQuery1->State() == TDataSetState::dsEdit) << "no half-written order row is left open";
        }
    }
}

// A batch of three whose second answer is garbage: the first and third are stored, the
// second keeps its number and marks and is named, alone, on one line though its order
// number holds a line break.
TEST_P(AnswerSpellingTest, ABatchStoresTheReadableAnswersAroundAGarbledOne)
{
    start({waitingOrder(1), waitingOrder(2), waitingOrder(3)}, QString::fromLatin1(numbo(GetParam())));
    const QString broken = QStringLiteral("T002\r\nT9");
    execSql("order.dba", "update shou set gid=0, 目的地='旧', 目的地编码='旧码', 快递单号='OLD'");
    execSql("order.dba", QStringLiteral("update shou set tid='%1' where tid='T002'").arg(broken));
    Form1->reopenList();
    tickOrders(QStringLiteral("tid like 'T00%'"));
    serve(answer(GetParam(), {}));
    const QString path = GetParam() == Relay ? "/waybgeta1.jsp" : GetParam() == Gateway ? "/gateway/link.do" : "/api/Eorderservice";
    FakeWebService& service = GetParam() == Relay ? relay : GetParam() == Gateway ? gateway : kdniao;
    const QString garbled = answer(GetParam(), {}).chopped(1);
    service.answer(path, GetParam() == Relay ? FakeAnswer::gbk(garbled) : FakeAnswer::utf8(garbled));
    service.answer(path, GetParam() == Relay ? FakeAnswer::gbk(answer(GetParam(), {})) : FakeAnswer::utf8(answer(GetParam(), {})));
    selectOrder(QStringLiteral("T001"));
    script.Answer(IDOK);
    Form12->Show();
    pressGetNumber();
    runBatch();

    ASSERT_EQ(service.requests(path).size(), 3);
    // Which order each answer went to: the request names its order.
    QStringList answeredInTurn;
    for (const auto& r : service.requests(path))
        for (const QString& tid : {QStringLiteral("T001"), broken, QStringLiteral("T003")})
            if (r.body.contains(tid.left(4).toLatin1())) answeredInTurn << tid;
    ASSERT_EQ(answeredInTurn.size(), 3);
    EXPECT_EQ(stored(answeredInTurn[0]), QStringList{"ZN0001"} + newMarks());
    EXPECT_EQ(stored(answeredInTurn[1]), (QStringList{"OLD", "旧", "旧码"}));
    EXPECT_EQ(stored(answeredInTurn[2]), QStringList{"ZN0001"} + newMarks());
    EXPECT_EQ(script.Texts(),
              QStringList{namingOrders(QStringLiteral("1个单号获取失败！请检查地址是否规范以及可用单号数量。"), {answeredInTurn[1]})});
    if (answeredInTurn[1] == broken) {
        EXPECT_EQ(script.Texts().value(0).split('\n').size(), 2) << "the heading, then the order on one line";
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, AnswerSpellingTest, ::testing::Values(Relay, Gateway, Kdniao),
                         [](const auto& info) { return std::string(info.param == Relay ? "Relay" : info.param == Gateway ? "Gateway" : "Kdniao"); });

// 取消电子面单号 and 更新电子面单信息 take the issuer's verdict from what its JSON answer
// says, not from words inside its values: "no error" in a remark or an address in
// "falsetown" is no refusal, and a refusal spelled with escapes is one.
class IssuerVerdictTest : public AnswerSpellingTest {};

TEST_P(IssuerVerdictTest, CancelAndUpdateFollowTheAnswersVerdict)
{
    if (GetParam() == Kdniao) GTEST_SKIP() << "the carrier's own account sends no cancel or update";
    OrderLine o = waitingOrder(1);
    o.waybill = QStringLiteral("ZT1");
    o.carrier = QStringLiteral("中通热敏");
    start({o}, QString::fromLatin1(numbo(GetParam())));
    const QString updated = QStringLiteral("电子面单信息已同步更新！"), refused = QStringLiteral("更新失败!请检查快件是否已揽收。");
    const struct {
        const char* what;
        QString answer;
        QString update;   // the message 更新 shows
    } cases[] = {
        {"words inside values", QStringLiteral("{\"success\":\"true\",\"remark\":\"no error\",\"address\":\"falsetown\"}"), updated},
        {"relay's refusal escaped", QStringLiteral("{\"\\u0065rror_response\":{\"code\":15}}"), refused},
        {"gateway's refusal escaped", QStringLiteral("{\"success\":\"\\u0066alse\"}"), refused},
        {"service change escaped",
         QStringLiteral("{\"error_response\":{\"sub_msg\":\"\\u4e0d\\u5141\\u8bb8\\u5220\\u9664\\u6216\\u589e\\u52a0\\u65b0\\u7684\\u670d\\u52a1\"}}"),
         QStringLiteral("更新失败!不允许增加会减少代收货款等新的服务只能改变数额或其它信息。")},
    };
    const QString cancelPath = GetParam() == Relay ? "/cancel1.jsp" : "/gateway/link.do";
    const QString updatePath = GetParam() == Relay ? "/update1.jsp" : "/gateway/link.do";
    FakeWebService& service = GetParam() == Relay ? relay : gateway;
    int issued = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& path : {cancelPath, updatePath}) {
            service.clearAnswers(path);
            service.answer(path, GetParam() == Relay ? FakeAnswer::gbk(c.answer) : FakeAnswer::utf8(c.answer));
        }
        // A number of its own each time: one the issuer has cancelled is never issued again.
        const QString number = QStringLiteral("ZT%1").arg(++issued);
        execSql("order.dba", QStringLiteral("update shou set 快递单号='%1', 快递='中通热敏' where tid='T001'").arg(number));
        Form1->reopenList();
        selectOrder(QStringLiteral("T001"));
        script.ClearLog();
        script.Answer(IDOK);
        Form1->N12->Click();
        EXPECT_EQ(script.Texts(), QStringList{c.update});

        script.ClearLog();
        script.Answer(IDOK);
        Form1->N10->Click();
        if (c.update == updated) {
            EXPECT_EQ(orderValue("T001", "快递单号"), "");
            EXPECT_EQ(script.Texts(), QStringList());
        } else {
            EXPECT_EQ(orderValue("T001", "快递单号"), number);
            EXPECT_EQ(script.Texts(), QStringList{"以下单号未能取消，仍保留在订单中：" + number});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, IssuerVerdictTest, ::testing::Values(Relay, Gateway),
                         [](const auto& info) { return std::string(info.param == Relay ? "Relay" : "Gateway"); });
