// A number answer written another way that means the same (blanks, line breaks,
// members in another order, escapes) gives the same number and marks on every channel,
// for 获取单号 on one order and for the batch; an answer without a readable, non-empty
// number is a failure: the orders keep their old numbers and marks, and the batch names them.
#include "ADODB.h"
#include "NumberFixture.h"
#include "OrderNames.h"
#include "TForm1.h"
#include "TForm12.h"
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
    for (const Spelling& sp : spellings) {
        const QString text = sp.text(GetParam());
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(sp.what) + (batch ? ", batch" : ", one order") + ": " + text.toStdString());
            // Each order already holds a number with its marks, the program started on the list.
            execSql("order.dba", "update shou set gid=0, 目的地='旧', 目的地编码='旧码'");
            for (const char* n : {"001", "002", "003"})
                execSql("order.dba", QStringLiteral("update shou set 快递单号='OLD%1' where tid='T%1'").arg(QLatin1String(n)));
            Form1->reopenList();
            if (batch) tickOrders(QStringLiteral("tid in ('T001','T002')"));
            serve(text);
            selectOrder(QStringLiteral("T001"));
            script.ClearLog();
            script.Answer(IDOK);
            Form12->Show();
            pressGetNumber();
            if (batch) runBatch();

            const QStringList tids = batch ? QStringList{"T001", "T002"} : QStringList{"T001"};
            for (const QString& tid : tids) {
                const QStringList expected = sp.gives ? QStringList{"ZN0001"} + newMarks() : QStringList{"OLD" + tid.mid(1), "旧", "旧码"};
                EXPECT_EQ(stored(tid), expected) << tid.toStdString();
            }
            EXPECT_EQ(stored("T003"), (QStringList{"OLD003", "旧", "旧码"})) << "an order not asked about";
            if (sp.gives) {
                EXPECT_EQ(script.Texts(), QStringList());
            } else if (batch) {
                EXPECT_EQ(script.Texts(),
                          QStringList{namingOrders(QStringLiteral("2个单号获取失败！请检查地址是否规范以及可用单号数量。"), tids)});
            } else {
                EXPECT_EQ(script.Texts().size(), 1) << "the failure is told";
            }
            EXPECT_FALSE(Form1->ADOQuery1->State() == TDataSetState::dsEdit) << "no half-written order row is left open";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, AnswerSpellingTest, ::testing::Values(Relay, Gateway, Kdniao),
                         [](const auto& info) { return std::string(info.param == Relay ? "Relay" : info.param == Gateway ? "Gateway" : "Kdniao"); });
