// Reading the services' answers: the number and routing marks where the answer
// carries them, nothing where it does not, and the seller's message otherwise.
#include "Gbk.h"
#include "WaybillAnswer.h"
#include <gtest/gtest.h>

namespace {
// Literals here are UTF-8, while the readers under test take GBK bytes.
QByteArray g(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }

// The platform answer: print data as JSON inside a JSON string.
QByteArray platformAnswer(const char* innerUtf8)
{
    QByteArray inner = g(innerUtf8);
    // Escaping after the conversion is sound because the second byte of a GBK character is never a
    // double quote. {"a":1} becomes {\"a\":1} inside the outer string.
    inner.replace("\"", "\\\"");
    return "{\"waybill_cloud_print_response\":{\"print_data\":\"" + inner + "\"}}";
}
}

TEST(WaybillAnswer, PlatformAnswerGivesNumberAndMarks)
{
    const WaybillMarks m = readPlatformAnswer(platformAnswer(
        "{\"data\":{\"consolidation\":{\"code\":\"C1\",\"name\":\"杭州\"},\"sortation\":{\"name\":\"300-A\"},"
        "\"routingInfo\":{\"routeCode\":\"R9\"}},\"waybillCode\":\"123\"}"));
    ASSERT_TRUE(m.number);
    EXPECT_EQ(*m.number, "123");
    // value_or("?") turns an absent field into a failed comparison, where reading an empty
    // optional would be undefined.
    EXPECT_EQ(m.hubCode.value_or("?"), "C1");
    EXPECT_EQ(fromGbk(m.hub.value_or("?")), QString::fromUtf8("杭州"));
    EXPECT_EQ(m.destination.value_or("?"), "300-A");
    EXPECT_EQ(m.destinationCode.value_or("?"), "R9");
}

// The members come in the other order than in the test above, so the reader may not rely on code
// standing before name.
TEST(WaybillAnswer, ConsolidationNameBeforeCode)
{
    const WaybillMarks m =
        readPlatformAnswer(platformAnswer("{\"consolidation\":{\"name\":\"上海\",\"code\":\"SH01\"},\"waybillCode\":\"9\"}"));
    EXPECT_EQ(fromGbk(m.hub.value_or("?")), QString::fromUtf8("上海"));
    EXPECT_EQ(m.hubCode.value_or("?"), "SH01");
}

// What an answer lacks stays unwritten: no destination is read out of unrelated text.
TEST(WaybillAnswer, MissingOrCutFieldsAreAbsent)
{
    const WaybillMarks none = readPlatformAnswer(platformAnswer("{\"waybillCode\":\"77\",\"x\":\"abcdefghijklmnopqrstuvwxyz\"}"));
    EXPECT_EQ(none.number.value_or("?"), "77");
    EXPECT_FALSE(none.destination);
    EXPECT_FALSE(none.destinationCode);
    EXPECT_FALSE(none.hub);
    EXPECT_FALSE(none.hubCode);

    // Cuts the answer at each length from 0 to one byte short. A field may be missing or whole but
    // never partial: a number of "12" fails, and the streamed n tells at which length.
    const QByteArray whole = platformAnswer("{\"sortation\":{\"name\":\"300-A\"},\"waybillCode\":\"123\"}");
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const WaybillMarks cut = readPlatformAnswer(whole.left(n));
        if (cut.number) {
            EXPECT_EQ(*cut.number, "123") << n;
        }
        if (cut.destination) {
            EXPECT_EQ(*cut.destination, "300-A") << n;
        }
    }
    EXPECT_FALSE(readKdnAnswer("{\"Success\":false,\"Reason\":\"x\"}", false).number);
    // The value's closing quote is missing, so "12" may be only the start of a number and is not
    // taken.
    EXPECT_FALSE(readKdnAnswer("{\"LogisticCode\":\"12", false).number);
}

TEST(WaybillAnswer, PlatformFailureMessages)
{
    // Answers that are not JSON are recognised by words inside them. Those with nothing
    // recognisable, the empty one included, get the general message.
    const struct {
        const char* answer;
        const char* message;
    } cases[] = {
        {"{\"code\":\"invalid-sessionkey\"}", "店铺授权已失效或尚未获取，请到基础设置中获取店铺授权！"},
        {"subscribe service not found", "请点右键，在获取电子面单号中查看是否开通此快递电子面单！"},
        {"shipping address cannot match any service", "获取电子面单号失败，请点右键，在获取电子面单号中重试！"},
        {"cpcode or cpId can not both be nullthen", "获取电子面单号失败，请点右键，在获取电子面单号中重试！"},
        {"余额不足", "获取电子面单号失败，请检查可用单号数量！"},
        {"Missing session", "获取电子面单号失败，请到基础设置中获取授权或手动录入快递单号！"},
        {"{\"sub_msg\":\"地址不可达\",\"x\":1}", "地址不可达"},
        // Cut short, the answer says nothing readable of its own.
        {"{\"sub_msg\":\"cut", "获取电子面单号失败,请点右键-获取电子面单号重试！"},
        {"鉴权失败", "软件zuvu电子面单授权失效，请在基础设置中重新获取授权或点右键-获取电子面单号重试！"},
        {"", "获取电子面单号失败,请点右键-获取电子面单号重试！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platformFailureMessage(g(c.answer)), QString::fromUtf8(c.message)) << c.answer;
}

TEST(WaybillAnswer, KdnMarkTextSplit)
{
    // The split needs a dash followed by a capital letter: "杭州-A01" gives 杭州 and A01, while "-a01"
    // and "-西湖" stay in the name. With yto set, the whole text becomes the code. A code member of
    // its own loses its leading dash, so "-B2" gives B2.
    const struct {
        const char* marks;   // the answer's mark members
        bool yto;
        const char* destination;
        const char* code;
    } cases[] = {
        {"\"MarkDestination\":\"杭州-A01\"", false, "杭州", "A01"},
        // The blanks of KDNiao's values go before the text is split.
        {"\"MarkDestination\":\"杭州 7\"", false, "杭州7", ""},
        {"\"MarkDestination\":\"杭州-a01\"", false, "杭州-a01", ""},
        {"\"MarkDestination\":\"杭州-西湖\"", false, "杭州-西湖", ""},
        {"\"MarkDestination\":\"杭州-A01\"", true, "", "杭州-A01"},
        {"\"DestinatioName\":\"宁波\",\"DestinatioCode\":\"-B2\"", false, "宁波", "B2"},
    };
    for (const auto& c : cases) {
        const WaybillMarks m = readKdnAnswer(g("{\"LogisticCode\":\"KD1\",") + g(c.marks) + "}", c.yto);
        EXPECT_EQ(m.number.value_or("?"), "KD1");
        // An expected "" means present but empty; an absent field would read "?" and fail.
        EXPECT_EQ(fromGbk(m.destination.value_or("?")), QString::fromUtf8(c.destination)) << c.marks;
        EXPECT_EQ(fromGbk(m.destinationCode.value_or("?")), QString::fromUtf8(c.code)) << c.marks;
    }
    // Without any mark member the destination is absent, not empty, and the hub is still read.
    const WaybillMarks hub = readKdnAnswer("{\"LogisticCode\":\"KD1\",\"PackageCode\":\"P7\",\"PackageName\":\"HZ\"}", false);
    EXPECT_EQ(hub.hubCode.value_or("?"), "P7");
    EXPECT_EQ(hub.hub.value_or("?"), "HZ");
    EXPECT_FALSE(hub.destination);
}

TEST(WaybillAnswer, PostalMarks)
{
    // The hub is the province and city without their suffixes, joined by a dash.
    EXPECT_EQ(fromGbk(postalHub(g("广西壮族自治区"), g("南宁市"))), QString::fromUtf8("广西-南宁"));
    EXPECT_EQ(fromGbk(postalHub(g("浙江省"), g("杭州市"))), QString::fromUtf8("浙江-杭州"));
    // The number is padded to two digits, so 5 gives 05 and 0 gives 00. Without a district the
    // city stands alone and the number is dropped, as in the last line.
    EXPECT_EQ(fromGbk(postalDestination(g("西湖区"), g("杭州市"), 5)), QString::fromUtf8("西湖区05"));
    EXPECT_EQ(fromGbk(postalDestination(g("西湖区"), g("杭州市"), 12)), QString::fromUtf8("西湖区12"));
    EXPECT_EQ(fromGbk(postalDestination(g("西湖区"), g("杭州市"), 0)), QString::fromUtf8("西湖区00"));
    EXPECT_EQ(fromGbk(postalDestination({}, g("杭州市"), 3)), QString::fromUtf8("杭州市"));
}
