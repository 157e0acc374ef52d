// The print task as the component receives it: which waybill contents an order
// gets, where its print data comes from, and that any text an order holds gives a
// valid task.
#include "FakeWebService.h"
#include "FormBody.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "PrintDataRequest.h"
#include "PrintTask.h"
#include "RowValuesOf.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The sender shared by the cases; only the test of awkward texts builds its own.
const RowValues shop = valuesOf({{"姓名", "发件人"}, {"手机", "139"}, {"固话", "0571"}, {"地址", "西湖区"},
                                 {"prov", "浙江"}, {"city", "杭州"}, {"area", "西湖"}, {"town", "文新"}, {"自定义1", "备"}});

// An issuer's answer carrying the print data of `number` as an escaped JSON text.
QString issuerAnswer(const QString& number)
{
    // The print data is a JSON text inside a JSON string, so its quotes arrive as \" and have to
    // be unescaped before they can go into a task.
    return QStringLiteral("{\"result\":\"{\\\"encryptedData\\\":\\\"E-%1\\\",\\\"signature\\\":\\\"S\\\","
                          "\\\"templateURL\\\":\\\"http://t/1\\\"}\"}").arg(number);
}

QJsonObject parsed(const PrintTask& task)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(task.text.toUtf8(), &error);
    // EXPECT lets the test go on after a parse error: the object returned is then empty, and the
    // lookups on it yield empty values instead of crashing.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << task.text.toStdString();
    return document.object();
}

QJsonObject documentOf(const QJsonObject& command)
{
    // Only the first document is looked at. A missing level turns into an empty object or array,
    // so a wrong shape shows up as a failed comparison.
    return command.value("task").toObject().value("documents").toArray().at(0).toObject();
}

QJsonArray contentsOf(const QJsonObject& command) { return documentOf(command).value("contents").toArray(); }

// Each content as what it is: "plain:<number>", "encrypted:<data>" or "area:<custom area id>".
QStringList kinds(const QJsonArray& contents)
{
    // The order of the checks matters: encrypted data is looked for first, then a waybill code
    // under data, and whatever is left is taken for a custom area, named by the last part of its
    // template address. An address ending in /561843 gives "area:561843".
    QStringList out;
    for (const QJsonValue& v : contents) {
        const QJsonObject c = v.toObject();
        if (c.contains("encryptedData"))
            out << "encrypted:" + c.value("encryptedData").toString();
        else if (c.value("data").toObject().contains("waybillCode"))
            out << "plain:" + c.value("data").toObject().value("waybillCode").toString();
        else
            out << "area:" + c.value("templateURL").toString().section('/', -1);
    }
    return out;
}

// One order and the settings it prints with, then the expected outcome: the document's id, the
// contents in kinds() form, and the numbers asked of the issuer, in order. An empty fetched list
// means that no request may be made.
struct Case {
    const char* name;
    QMap<QString, QString> order;
    QString numbo, cmid, parcelNumber;
    QString documentId;
    QStringList contents;
    QStringList fetched;
};

class PrintTaskCase : public ::testing::TestWithParam<Case> {};

TEST_P(PrintTaskCase, ContentsFollowTheOrdersNumbersAndRouting)
{
    const Case& c = GetParam();
    QStringList fetched;
    // Starts empty, so encrypted contents can come only through the fetch below, which records
    // each number it is asked for.
    PrintData printData;
    // The settings take cmid before numbo, the reverse of their order in Case; swapping them would
    // still compile, as both are strings.
    PrintTaskInput in{valuesOf(c.order), shop, {"YTO", "101", c.cmid, c.numbo}, c.parcelNumber, "P1", 1, &printData,
                      [&](const QString& number) -> std::optional<QString> { fetched << number; return issuerAnswer(number); }};
    const PrintTask task = composePrintTask(in);
    // Has to stop the test here, since the checks below read the text of a finished task.
    ASSERT_EQ(task.status, PrintTask::Ready);
    const QJsonObject command = parsed(task);
    EXPECT_EQ(documentOf(command).value("documentID").toString(), c.documentId);
    EXPECT_EQ(kinds(contentsOf(command)), c.contents);
    EXPECT_EQ(fetched, c.fetched);
}

// Three things decide the contents. With a destination or its code the waybill is plain and
// nothing is fetched; without one its data is fetched, except under "KT", which stays plain. Each
// number gets a waybill followed by its area, so "A1 A2" gives four contents. The number passed in
// may choose one parcel of several: "ZT751#3" picks the third place of "ZT751 ZT752 ZT751" and
// prints ZT751 once, without the mark. The document id is the first number printed. The case names
// become test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(, PrintTaskCase, ::testing::Values(
    Case{"SingleWithRoutingIsPlainWithTheDefaultArea", {{"id", "1"}, {"重量", "1"}, {"快递单号", "A1"}, {"目的地", "北京"}},
         "", "77", "A1", "A1", {"plain:A1", "area:561843"}, {}},
    Case{"SingleWithoutRoutingFetchesItsOwnPrintData", {{"id", "1"}, {"重量", "1"}, {"快递单号", "A1"}},
         "", "77", "A1", "A1", {"encrypted:E-A1", "area:77"}, {"A1"}},
    Case{"TwoParcelsOnTheGatewayFetchEachNumber", {{"id", "1"}, {"重量", "2"}, {"快递单号", "A1 A2"}},
         "OT", "", "A1 A2", "A1", {"encrypted:E-A1", "area:561843", "encrypted:E-A2", "area:561843"}, {"A1", "A2"}},
    Case{"ThreeParcelsWithOneChosenNumber", {{"id", "1"}, {"重量", "3"}, {"目的地编码", "571"}},
         "", "", "A2", "A2", {"plain:A2", "area:561843"}, {}},
    Case{"BlanksAroundTheNumbersAddNoLabelWithoutANumber", {{"id", "1"}, {"重量", "2"}, {"目的地", "北京"}},
         "", "", " A1  A2 ", "A1", {"plain:A1", "area:561843", "plain:A2", "area:561843"}, {}},
    // The parcels are the order's numbers when 重量 is missing or says fewer: each
    // number its own waybill, never one waybill over two numbers.
    Case{"TwoNumbersWithoutAParcelCountPrintEach", {{"id", "1"}, {"重量", ""}, {"快递单号", "ZT751 ZT752"}, {"目的地", "北京"}},
         "", "", "ZT751 ZT752", "ZT751", {"plain:ZT751", "area:561843", "plain:ZT752", "area:561843"}, {}},
    Case{"TwoNumbersOfWeightZeroPrintTheOneChosen", {{"id", "1"}, {"重量", "0"}, {"快递单号", "ZT751 ZT752"}, {"目的地", "北京"}},
         "", "", "ZT752", "ZT752", {"plain:ZT752", "area:561843"}, {}},
    Case{"TwoNumbersOfWeightOneAsARunPassesThem", {{"id", "1"}, {"重量", "1"}, {"快递单号", " ZT751  ZT752 "}},
         "OT", "", " ZT751  ZT752 ", "ZT751", {"encrypted:E-ZT751", "area:561843", "encrypted:E-ZT752", "area:561843"},
         {"ZT751", "ZT752"}},
    // Numbers parted by a tab as imports leave them, and a 重量 of text: still one
    // waybill per number.
    Case{"NumbersPartedByATabWithAParcelCountOfTextPrintEach", {{"id", "1"}, {"重量", "两件"}, {"快递单号", "ZT751\tZT752"}, {"目的地", "北京"}},
         "", "", "ZT751\tZT752", "ZT751", {"plain:ZT751", "area:561843", "plain:ZT752", "area:561843"}, {}},
    Case{"ANumberListedTwiceChosenAtItsSecondPlace", {{"id", "1"}, {"重量", "5"}, {"快递单号", "ZT751 ZT752 ZT751"}, {"目的地", "北京"}},
         "", "", "ZT751#3", "ZT751", {"plain:ZT751", "area:561843"}, {}},
    Case{"OwnAccountNeverFetches", {{"id", "1"}, {"重量", "2"}},
         "KT", "", "A1 A2", "A1", {"plain:A1", "area:561843", "plain:A2", "area:561843"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Print data obtained for one order never goes onto another order's waybill.
TEST(PrintTaskData, PrintDataIsUsedOnlyForItsOwnOrderAndNumber)
{
    const RowValues order = valuesOf({{"id", "2"}, {"重量", "1"}, {"快递单号", "B1"}});
    // Order id 2 and number B1 both match the order, and no fetch is given, so "MINE" can only
    // come from this kept data.
    PrintData kept{"2", "B1", "\"encryptedData\":\"MINE\""};
    PrintTaskInput in{order, shop, {"YTO", "101", "", ""}, "B1", "P1", 1, &kept, {}};
    EXPECT_EQ(kinds(contentsOf(parsed(composePrintTask(in)))).value(0), "encrypted:MINE");

    PrintData other{"1", "A1", "\"encryptedData\":\"OTHER\""};
    in.printData = &other;
    EXPECT_EQ(composePrintTask(in).status, PrintTask::NoPrintData) << "refused without a way to fetch";

    QStringList fetched;
    // The same input as the refused one, now with a way to fetch: the foreign data is passed over,
    // B1 is asked for once, and the result is written through the pointer into other.
    in.fetch = [&](const QString& number) -> std::optional<QString> { fetched << number; return issuerAnswer(number); };
    EXPECT_EQ(kinds(contentsOf(parsed(composePrintTask(in)))).value(0), "encrypted:E-B1");
    EXPECT_EQ(fetched, QStringList{"B1"});
    EXPECT_EQ(other.orderId, "2") << "the fetched data is kept with its order";

    // A fresh holder is needed, because other now carries B1's data and would answer without any
    // fetch.
    PrintData none;
    in.printData = &none;
    // An answer that arrives but holds no print data is told apart from no answer at all, the
    // nullopt below, which counts as a network failure.
    in.fetch = [](const QString&) -> std::optional<QString> { return QStringLiteral("{\"error_response\":{}}"); };
    EXPECT_EQ(composePrintTask(in).status, PrintTask::NoPrintData);
    in.fetch = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    EXPECT_EQ(composePrintTask(in).status, PrintTask::NetworkFailed);
}

TEST(PrintTaskData, PrintDataIsCutFromTheIssuersEscapedText)
{
    // The cut begins at the quote before encryptedData, ends before the closing brace and loses
    // the backslashes, leaving members ready to be placed inside another object. Without a closing
    // brace the result is empty.
    EXPECT_EQ(cutPrintData(issuerAnswer("A1")), "\"encryptedData\":\"E-A1\",\"signature\":\"S\",\"templateURL\":\"http://t/1\"");
    EXPECT_EQ(cutPrintData("\"encryptedData\":\"X\"}"), "") << "a quote at the very start carries nothing";
    EXPECT_EQ(cutPrintData("x\"encryptedData\":\"no brace\""), "");
}

// Quotes, backslashes, tabs and line breaks in every text the task carries.
TEST(PrintTaskData, AnyTextGivesAValidTask)
{
    const QString nasty = QStringLiteral("a\"b\\c\td\r\ne'f");
    // Texts meant for reading have the straight quote replaced by ”, while backslash, tab, line
    // break and apostrophe must come back from the JSON unchanged.
    const QString shownNasty = QString(nasty).replace('"', QStringLiteral("”"));
    // A blank of any kind parts waybill numbers, so the number carries the rest.
    const QString nastyNumber = QStringLiteral("a\"b\\c'f");
    QMap<QString, QString> row{{"id", "1"}, {"重量", "1"}, {"代收金额", "12.5"}, {"快递单号", nastyNumber}};
    for (const char* column : {"城市", "详细地址", "区", "省", "town", "手机", "姓名", "固话", "集包地", "集包地编码", "目的地",
                               "目的地编码", "sendphone", "sendname", "内件信息", "昵称", "卖家备注", "买家留言"})
        row[QString::fromUtf8(column)] = nasty;
    QMap<QString, QString> sender{{"地址", nasty}, {"prov", nasty}, {"自定义1", nasty}};
    // No print data and no fetch are given: the destination filled in above makes this a plain
    // waybill, which needs neither.
    PrintTaskInput in{valuesOf(row), valuesOf(sender), {"YTO", nasty, nasty, ""}, nastyNumber, nasty, 1, nullptr, {}};

    const QJsonObject command = parsed(composePrintTask(in));
    const QJsonObject plain = contentsOf(command).at(0).toObject().value("data").toObject();
    EXPECT_EQ(plain.value("recipient").toObject().value("name").toString(), shownNasty);
    // Codes, unlike the recipient's name, must keep their straight quotes, so the replacement
    // can't be applied to the finished task as a whole.
    EXPECT_EQ(plain.value("routingInfo").toObject().value("routeCode").toString(), nasty) << "passed on unchanged";
    EXPECT_EQ(plain.value("shippingOption").toObject().value("services").toObject().value("SVC-COD").toObject()
                  .value("value").toString(), "12.5");
    EXPECT_EQ(plain.value("waybillCode").toString(), nastyNumber);
    EXPECT_EQ(command.value("task").toObject().value("printer").toString(), nasty);
    const QJsonObject area = contentsOf(command).at(1).toObject().value("data").toObject();
    EXPECT_EQ(area.value("sn_memo").toString(), shownNasty);

    // The encrypted single-parcel task keeps the item text's quotes.
    row["目的地"] = row["目的地编码"] = QString();
    // With the destination and its code emptied the order takes the encrypted way. The id and
    // number here match the row, so the task is composed without a fetch.
    PrintData data{"1", nastyNumber, "\"encryptedData\":\"E\""};
    // The input was filled from the row before it changed, so the order values are built again.
    in.order = valuesOf(row);
    in.printData = &data;
    const QJsonArray encrypted = contentsOf(parsed(composePrintTask(in)));
    EXPECT_EQ(encrypted.at(0).toObject().value("addData").toObject().value("sender").toObject().value("address").toObject()
                  .value("province").toString(), nasty);
    // The item text is compared with nasty rather than shownNasty: here the straight quote stays.
    EXPECT_EQ(encrypted.at(1).toObject().value("data").toObject().value("sn_item").toString(), nasty);
    EXPECT_FALSE(encrypted.at(1).toObject().contains("signature"));
}

TEST(PrintTaskData, PreviewTaskHasNoPrinter)
{
    const RowValues order = valuesOf({{"id", "1"}, {"重量", "1"}, {"快递单号", "A1"}, {"目的地", "北京"}});
    // The empty printer makes this a preview, and the number after it, 1 in the other tests, comes
    // back as the task id.
    const QJsonObject task = parsed(composePrintTask({order, shop, {"YTO", "101", "", ""}, "A1", "", 1700000005, nullptr, {}})).value("task").toObject();
    // Compared as a JSON value, so the text "true" would fail; likewise toString below gives an
    // empty text for a number, so the task id has to be a string.
    EXPECT_EQ(task.value("preview"), QJsonValue(true));
    EXPECT_EQ(task.value("printer").toString(), "");
    EXPECT_EQ(task.value("taskID").toString(), "1700000005");
}

TEST(PrintTaskData, RelayIsAskedForEachNumbersPrintData)
{
    FakeWebService relay;
    // The blanks and line break before the answer are there to be trimmed: the fetch must return
    // the bare JSON text.
    relay.answer("/waybgetcode.jsp", FakeAnswer::gbk("  \r\n" + issuerAnswer("A1")));
    TIdHTTP http;
    const PrintDataFetch fetch = relayPrintDataFetch(&http, relay.url("/"), "SESS", "YTO");
    EXPECT_EQ(fetch("A1").value_or("<failed>"), issuerAnswer("A1"));
    ASSERT_EQ(relay.requests().size(), 1);
    const auto form = decodedForm(relay.requests()[0].body);
    EXPECT_EQ(form.keys(), (QList<QByteArray>{"argu", "sess"}));
    EXPECT_EQ(form["sess"], "SESS");
    // The whole text is compared, so the order of the members and the absence of blanks count too.
    EXPECT_EQ(form["argu"], "{\"cp_code\":\"YTO\",\"object_id\":\"1\",\"waybill_code\":\"A1\"}");

    FakeWebService down;
    down.answer("/waybgetcode.jsp", FakeAnswer::gbk("down", 500));
    // A server error gives no value rather than an empty text, the outcome a composed task reports
    // as NetworkFailed.
    EXPECT_FALSE(relayPrintDataFetch(&http, down.url("/"), "SESS", "YTO")("A2").has_value());

    // A typed number goes as it stands; one the relay would read as another is not
    // asked about, and its answer holds no print data.
    EXPECT_EQ(fetch("A3+&x=%41").value_or("<failed>"), issuerAnswer("A1"));
    ASSERT_EQ(relay.requests().size(), 2);
    EXPECT_EQ(decodedForm(relay.requests()[1].body)["argu"],
              "{\"cp_code\":\"YTO\",\"object_id\":\"1\",\"waybill_code\":\"A3+&x=%41\"}");
    // GBK has no code for this character. The result is an empty text, not a missing value, which
    // would read "<failed>", and the request count staying at 2 proves that nothing was sent.
    EXPECT_EQ(fetch(QStringLiteral("A4😀")).value_or("<failed>"), QString());
    EXPECT_EQ(relay.requests().size(), 2);
}

} // namespace
