// 一单多包: an order sent as several parcels gets one number per parcel over the
// template's channel, each request naming its parcel, the numbers kept in request
// order and blank-separated; a failing parcel keeps the numbers obtained before it.
#include "ADODB.h"
#include "Gbk.h"
#include "MemTableEh.h"
#include "NumberAnswer.h"
#include "FormBody.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm16.h"
#include "TForm27.h"
#include <QJsonArray>
#include <QTest>

namespace {

// Unlike kdnNumber(), the destination here ends in a dash and a short code, 310-01, so the test
// can expect 01 as the destination code taken from that text.
FakeAnswer kdnParcel(const QString& number)
{
    return FakeAnswer::utf8(QStringLiteral("{\"Order\":{\"LogisticCode\":\"%1\",\"MarkDestination\":\"杭州转运310-01\","
                                           "\"PackageName\":\"杭州 中转\"},\"Success\":true}")
                                .arg(number));
}

}  // namespace

class ParcelRunTest : public NumberWindowTest {
protected:
    // The seller on the order's row: 一单多包, the count typed, 确定.
    void runParcels(const QString& tid, const QString& count)
    {
        // Selecting the row and opening the window are repeated on each call, so this may be
        // called while the window is still open from an earlier try.
        selectOrder(tid);
        Form1->N30->Click();
        ASSERT_TRUE(Form27->Visible());
        Form27->Edit1->SetText(count);
        QTest::mouseClick(Form27->BitBtn1->Widget(), Qt::LeftButton);
        QApplication::processEvents();
    }
};

// One channel of the template: numbo chooses it, path is where its requests arrive, answer builds
// the fake's reply from a number, and the last two are the values expected in 目的地 and 目的地编码.
struct ParcelCase {
    const char* numbo;
    const char* path;
    FakeAnswer (*answer)(const QString&);
    const char* destination, *destinationCode;
};

// GoogleTest finds this by argument type and shows the path for a failing case instead of the
// struct's raw bytes.
void PrintTo(const ParcelCase& c, std::ostream* os) { *os << c.path; }

// WithParamInterface adds just the parameter; the test base already comes in through
// ParcelRunTest, and a second one would make it ambiguous.
class ParcelChannelTest : public ParcelRunTest, public ::testing::WithParamInterface<ParcelCase> {};

TEST_P(ParcelChannelTest, ThreeParcelsGetThreeNumbersInRequestOrder)
{
    const ParcelCase& c = GetParam();
    OrderLine o = waitingOrder(2);
    // The quote in the item text has to survive the escaping of each channel's message. The old
    // number shows that a parcel run replaces what was there: the result below has no OLD in it.
    o.items = QStringLiteral("商品\"2");
    o.waybill = QStringLiteral("OLD");
    start({waitingOrder(1), o}, QString::fromLatin1(c.numbo));
    // The first character decides: the terminator of an empty string means relay, O gateway, and
    // what remains, KT, KDNiao.
    FakeWebService& service = *c.numbo == 0 ? relay : *c.numbo == 'O' ? gateway : kdniao;
    for (const char* n : {"N-1", "N-2", "N-3"}) service.answer(c.path, c.answer(QString::fromLatin1(n)));

    selectOrder(QStringLiteral("T002"));
    // Opened here to see the proposed count; runParcels() opens it again and types 3 over it.
    Form1->N30->Click();
    EXPECT_EQ(Form27->Edit1->Text(), "2") << "an order of no weight opens on two parcels";
    runParcels(QStringLiteral("T002"), QStringLiteral("3"));

    EXPECT_TRUE(script.Log().empty()) << qPrintable(script.Texts().join('|'));
    EXPECT_FALSE(Form27->Visible());
    EXPECT_EQ(orderValue("T002", "快递单号"), "N-1 N-2 N-3");
    // 重量 takes the number of parcels asked for, not of numbers received; the failing runs below
    // store 4 with two numbers and 3 with one.
    EXPECT_EQ(orderValue("T002", "重量"), "3");
    EXPECT_EQ(orderValue("T002", "快递"), "中通热敏");
    EXPECT_EQ(orderValue("T002", "目的地"), QString::fromUtf8(c.destination));
    EXPECT_EQ(orderValue("T002", "目的地编码"), QString::fromUtf8(c.destinationCode));
    EXPECT_EQ(orderValue("T001", "快递单号"), "");
    EXPECT_EQ(gridValue("快递单号"), "N-1 N-2 N-3");
    EXPECT_EQ(gridValue("重量"), "3");

    const auto sent = service.requests(c.path);
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray body = sent[i].body;
        const QString parcel = QString::number(i + 1);
        if (*c.numbo == 'K') {
            // KDNiao's message is written with single quotes, which are turned back into double
            // ones before parsing. The item's own quote must therefore arrive escaped, or the
            // parse fails.
            QString data = QString::fromUtf8(decodedForm(body)["RequestData"]);
            const QJsonObject m = json(data.replace('\'', '"'));
            // The parcel number closes the order code, so the three requests end in T0021, T0022
            // and T0023 and do not share a code.
            EXPECT_EQ(m["OrderCode"].toString(), "ZTO0571-999999T002" + parcel);
            EXPECT_FALSE(m["Receiver"].toObject().contains("PostCode"));
            EXPECT_EQ(m["Commodity"].toArray()[0].toObject()["GoodsName"].toString(), "商品\"2");
            continue;
        }
        // Relay and gateway carry the same message under different form fields, with names in
        // snake case for the relay and camel case for the gateway.
        const bool relayed = *c.numbo == 0;
        const QJsonObject m = json(fromGbk(decodedForm(body)[relayed ? "argu" : "logistics_interface"]));
        const QJsonObject sender = m["sender"].toObject();
        EXPECT_EQ(sender["name"].toString(), "李四");
        // Of the three numbers start() stores for the account, the one in 电话 is sent; the mobile
        // is left out altogether.
        EXPECT_EQ(sender["phone"].toString(), "0571-99999999");
        EXPECT_FALSE(sender.contains("mobile"));
        const QJsonObject trade = m[relayed ? "trade_order_info_dtos" : "tradeOrderInfoDtos"].toArray()[0].toObject();
        const QJsonObject package = trade[relayed ? "package_info" : "packageInfo"].toObject();
        EXPECT_EQ(package["id"].toString(), parcel);
        EXPECT_EQ(package["items"].toArray()[0].toObject()["name"].toString(), "商品\"2");
        // 301 is the did value start() stores on the template row.
        EXPECT_TRUE(trade[relayed ? "template_url" : "templateUrl"].toString().endsWith("template_id=301"));
    }
}

// The code comes from a different place per channel: the relay's route code, nothing for the
// gateway, the end of the destination text for KDNiao. The name function says relay for the empty
// numbo because GoogleTest rejects an empty test name.
INSTANTIATE_TEST_SUITE_P(Channels, ParcelChannelTest,
                         ::testing::Values(ParcelCase{"", "/waybgeta1.jsp", NumberWindowTest::relayNumber, "300-A", "R9"},
                                           ParcelCase{"OT", "/gateway/link.do", NumberWindowTest::linkNumber, "310-B", ""},
                                           ParcelCase{"KT", "/api/Eorderservice", kdnParcel, "杭州转运310-01", "01"}),
                         [](const auto& info) { return std::string(*info.param.numbo ? info.param.numbo : "relay"); });

TEST_F(ParcelRunTest, AFailingParcelKeepsTheNumbersObtainedBeforeIt)
{
    start({waitingOrder(1)});
    relay.answer("/waybgeta1.jsp", relayNumber("N-1"));
    relay.answer("/waybgeta1.jsp", relayNumber("N-2"));
    // The third of four requests is refused. The answer has no number in it and is shown to the
    // seller word for word, which uses up the one queued IDOK.
    relay.answer("/waybgeta1.jsp", FakeAnswer::gbk("{\"sub_msg\":\"no stock\"}"));
    script.Answer(IDOK);
    runParcels(QStringLiteral("T001"), QStringLiteral("4"));

    EXPECT_EQ(script.Texts(), QStringList{"{\"sub_msg\":\"no stock\"}"});
    EXPECT_EQ(relay.requests("/waybgeta1.jsp").size(), 3) << "no request after the failing one";
    EXPECT_EQ(orderValue("T001", "快递单号"), "N-1 N-2");
    EXPECT_EQ(orderValue("T001", "重量"), "4");
    EXPECT_EQ(gridValue("快递单号"), "N-1 N-2");
    EXPECT_TRUE(Form27->Visible()) << "the seller may try again";
    EXPECT_NE(Form1->ADOQuery1->State(), TDataSetState::dsEdit) << "nothing of the failed answer waits to be posted";
}

// Differs from the relay in what happens to the window: here a failure closes it, there it stays
// open. Numbers obtained earlier and the count typed are kept in both.
TEST_F(ParcelRunTest, AKdniaoAnswerWithoutANumberEndsTheRunAndClosesTheWindow)
{
    start({waitingOrder(1)}, QStringLiteral("KT"));
    kdniao.answer("/api/Eorderservice", kdnParcel("K-1"));
    kdniao.answer("/api/Eorderservice", FakeAnswer::utf8("{\"Success\":false,\"Reason\":\"no site\"}"));
    script.Answer(IDOK);
    runParcels(QStringLiteral("T001"), QStringLiteral("3"));

    EXPECT_EQ(script.Texts(), QStringList{"{\"Success\":false,\"Reason\":\"no site\"}"});
    EXPECT_EQ(kdniao.requests("/api/Eorderservice").size(), 2);
    EXPECT_EQ(orderValue("T001", "快递单号"), "K-1");
    EXPECT_EQ(orderValue("T001", "重量"), "3");
    EXPECT_FALSE(Form27->Visible());
}

TEST_F(ParcelRunTest, OneParcelIsTheOrdersOwnRequestAndReplacesTheNumber)
{
    OrderLine o = waitingOrder(1);
    o.waybill = QStringLiteral("OLD1 OLD2");
    // A stored 重量 becomes the count the window proposes, 5 here, where an order without one gets
    // 2.
    o.extra[QStringLiteral("重量")] = 5;
    start({o});
    relay.answer("/waybgeta1.jsp", relayNumber("N-9"));
    selectOrder(QStringLiteral("T001"));
    Form1->N30->Click();
    EXPECT_EQ(Form27->Edit1->Text(), "5");
    screenshot(QStringLiteral("parcels-window"));
    runParcels(QStringLiteral("T001"), QStringLiteral("1"));

    const auto sent = relay.requests("/waybgeta1.jsp");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject m = json(fromGbk(decodedForm(sent[0].body)["argu"]));
    // A single parcel still carries the id 1, and its number takes the place of both old ones.
    EXPECT_EQ(m["trade_order_info_dtos"].toArray()[0].toObject()["package_info"].toObject()["id"].toString(), "1");
    EXPECT_EQ(orderValue("T001", "快递单号"), "N-9");
    EXPECT_EQ(orderValue("T001", "重量"), "1");
}

TEST_F(ParcelRunTest, NothingIsRequestedWithoutTheOrderRightOrAWholeCount)
{
    start({waitingOrder(1)});
    // An answer is waiting although no request is expected, so a request sent by mistake would
    // succeed and show up in the checks at the end.
    relay.answer("/waybgeta1.jsp", relayNumber("N-1"));
    selectOrder(QStringLiteral("T001"));
    TMemTableEh* user = Form16->MemTableEh1;
    user->Edit();
    // The right is read from the current user row in memory, so changing it here takes effect
    // without logging in again.
    user->FieldByName("odedit")->SetAsBoolean(false);
    user->Post();
    script.Answer(IDOK);
    Form1->N30->Click();
    EXPECT_FALSE(Form27->Visible());
    EXPECT_EQ(script.Texts(), QStringList{"无此权限，请用主账号登录！"});

    user->Edit();
    user->FieldByName("odedit")->SetAsBoolean(true);
    user->Post();
    // Empty, fractional and non-numeric counts each bring one message and leave the window open.
    // With the refusal above that makes the four texts checked below.
    for (const char* count : {"", "2.5", "abc"}) {
        script.Answer(IDOK);
        runParcels(QStringLiteral("T001"), QString::fromLatin1(count));
        EXPECT_TRUE(Form27->Visible());
    }
    EXPECT_EQ(script.Texts().size(), 4);
    EXPECT_TRUE(relay.requests().isEmpty());
    EXPECT_EQ(orderValue("T001", "重量"), "0");
}

// A dash is not enough for a code: X-7 gives 7, while X-95, X-Z1 and 300-A12 give none. With two
// dashes the last part counts, so 300-105-02 gives 02. No code is reported as an absent value, not
// as empty bytes.
TEST(ParcelDestinationCode, IsTheShortCodeAfterTheSortingTextsSecondPart)
{
    const struct {
        const char* sorting;
        std::optional<QByteArray> code;
    } cases[] = {
        {"杭州转运310-01", "01"}, {"300-105-02", "02"}, {"300-A12", std::nullopt},
        {"X-7", "7"},           {"X-95", std::nullopt}, {"X-Z1", std::nullopt},
        {"杭州转运", std::nullopt}, {"", std::nullopt},
    };
    // The function works on GBK bytes, so the text is converted first.
    for (const auto& c : cases)
        EXPECT_EQ(parcelDestinationCode(toGbk(QString::fromUtf8(c.sorting))), c.code) << c.sorting;
}

TEST_F(ParcelRunTest, OnAFurtherRowOfAMergedOrderEveryParcelIsTheFirstRows)
{
    std::vector<OrderLine> lines = orderOf(QStringLiteral("M001"), 2, waitingOrder(1));
    lines[1].orderNumber = QStringLiteral("M001-2");
    // The second row is made to look merged away: a marker for a name, no phone, a count of 0. A
    // request built from it would show these values instead of 收件人1.
    lines[1].name = QStringLiteral("已合并");
    lines[1].mobile.clear();
    lines[1].extra[QStringLiteral("电话")] = QString();
    lines[1].totalCount = 0;
    start(lines);
    relay.answer("/waybgeta1.jsp", relayNumber("N-1"));
    relay.answer("/waybgeta1.jsp", relayNumber("N-2"));
    // Done by hand because runParcels() selects the first row, and this test has to start from the
    // second.
    selectOrder(QStringLiteral("M001"), 2);
    Form1->N30->Click();
    Form27->Edit1->SetText(QStringLiteral("2"));
    Form27->BitBtn1->Click();

    EXPECT_TRUE(script.Log().empty()) << qPrintable(script.Texts().join('|'));
    EXPECT_EQ(orderValue("M001", "快递单号"), "N-1 N-2");
    EXPECT_EQ(orderValue("M001", "重量"), "2");
    EXPECT_EQ(queryValue("order.dba", "select 快递单号 from shou where orderno=2"), "");
    // The program itself has moved the grid from row 2 to row 1; the test did not select again.
    EXPECT_EQ(gridValue("orderno"), "1") << "the grid shows the row that got the numbers";
    EXPECT_EQ(gridValue("快递单号"), "N-1 N-2");

    const auto sent = relay.requests("/waybgeta1.jsp");
    ASSERT_EQ(sent.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject trade = json(fromGbk(decodedForm(sent[i].body)["argu"]))["trade_order_info_dtos"].toArray()[0].toObject();
        EXPECT_EQ(trade["order_info"].toObject()["trade_order_list"].toArray()[0].toString(), "M001") << i;
        EXPECT_EQ(trade["recipient"].toObject()["name"].toString(), "收件人1") << i;
        EXPECT_EQ(trade["package_info"].toObject()["id"].toString(), QString::number(i + 1));
    }
}
