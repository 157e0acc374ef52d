// What a number answer gives the order: the number under each channel's key, the
// encrypted print data taken whole, and the routing marks KDNiao files by carrier.
#include "Gbk.h"
#include "NumberAnswer.h"
#include <gtest/gtest.h>

namespace {

QByteArray g(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }
QString u(const std::optional<QByteArray>& v) { return v ? fromGbk(*v) : QStringLiteral("<absent>"); }

// The print data as JSON inside a JSON string, beside the number.
QByteArray issued(const char* numberKey, const char* printDataUtf8)
{
    QByteArray inner = g(printDataUtf8);
    inner.replace("\"", "\\\"");
    return QByteArray("{\"modules\":[{\"") + numberKey + "\":\"7701\",\"print_data\":\"" + inner + "\"}]}";
}

TEST(NumberAnswerTest, RelayAndGatewayNumbersStandUnderTheirOwnKeys)
{
    const char* plain = "{\"data\":{\"sortation\":{\"name\":\"300-A\"},\"routingInfo\":{\"routeCode\":\"R9\"}}}";
    const NumberAnswer relay = readRelayOrLinkAnswer(issued("waybill_code", plain), 1);
    EXPECT_EQ(u(relay.marks.number), "7701");
    EXPECT_EQ(u(relay.marks.destination), "300-A");
    EXPECT_EQ(u(relay.marks.destinationCode), "R9");
    EXPECT_FALSE(relay.printData);

    EXPECT_EQ(u(readRelayOrLinkAnswer(issued("waybillCode", plain), 2).marks.number), "7701");
    // Each channel reads its own key only.
    EXPECT_FALSE(readRelayOrLinkAnswer(issued("waybillCode", plain), 1).marks.number);
    EXPECT_FALSE(readRelayOrLinkAnswer(issued("waybill_code", plain), 2).marks.number);
    // Without marks the routing columns stay as they are.
    EXPECT_FALSE(readRelayOrLinkAnswer(issued("waybill_code", plain), 1, false).marks.destination);
    // A number cut before its closing quote is no number.
    EXPECT_FALSE(readRelayOrLinkAnswer("{\"waybill_code\":\"77", 1).marks.number);
}

TEST(NumberAnswerTest, EncryptedPrintDataIsTakenWholeAndNoMarksAreRead)
{
    const NumberAnswer read = readRelayOrLinkAnswer(
        issued("waybill_code", "{\"encryptedData\":\"AB+/=\",\"signature\":\"S1\",\"sortation\":{\"name\":\"X\"}}"), 1);
    EXPECT_EQ(u(read.marks.number), "7701");
    // The members beside the encrypted data, whole.
    EXPECT_EQ(u(read.printData), "\"encryptedData\":\"AB+/=\",\"signature\":\"S1\",\"sortation\":{\"name\":\"X\"}");
    EXPECT_FALSE(read.marks.destination);
    EXPECT_FALSE(read.marks.hub);
    // Cut short, the answer gives nothing: neither print data nor a number.
    const QByteArray whole = issued("waybill_code", "{\"encryptedData\":\"AB\"}");
    const NumberAnswer cut = readRelayOrLinkAnswer(whole.chopped(1), 1);
    EXPECT_FALSE(cut.printData);
    EXPECT_FALSE(cut.marks.number);
}

TEST(NumberAnswerTest, KdniaoMarksAreFiledByTheAccountsCarrier)
{
    struct Case {
        const char* carrier;
        const char* answer;
        const char* number, *destination, *destinationCode, *hub, *hubCode;
    };
    const char* marks = "{\"LogisticCode\":\"K1\",\"MarkDestination\":\"300-\",\"DestinatioName\":\"A\",\"DestinatioCode\":\"12\","
                        "\"PackageCode\":\"P7\"}";
    const Case cases[] = {
        {"ZTO", marks, "K1", "300", "A12", "<absent>", "P7"},
        {"YTO", marks, "K1", "", "300-A12", "<absent>", "P7"},
        {"UC", marks, "K1", "300", "12", "A", "P7"},
        {"UC", "{\"LogisticCode\":\"K1\",\"DestinatioName\":\"A\",\"PackageName\":\"HZ\"}", "K1", "", "", "HZ", "<absent>"},
        {"STO", "{\"LogisticCode\":\"K1\",\"MarkDestination\":\"杭州西湖\"}", "K1", "杭州西湖", "", "<absent>", "<absent>"},
        // No number and no marks: the sorting text is empty and empties both columns.
        {"ZTO", "{\"Success\":false,\"Reason\":\"余额不足\"}", "<absent>", "", "", "<absent>", "<absent>"},
        // Postal carriers take their routing from the order, not from the answer.
        {"EMS", marks, "K1", "<absent>", "<absent>", "<absent>", "<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.carrier) + " " + c.answer);
        const WaybillMarks m = readKdnNumberAnswer(g(c.answer), c.carrier);
        EXPECT_EQ(u(m.number), QString::fromUtf8(c.number));
        EXPECT_EQ(u(m.destination), QString::fromUtf8(c.destination));
        EXPECT_EQ(u(m.destinationCode), QString::fromUtf8(c.destinationCode));
        EXPECT_EQ(u(m.hub), QString::fromUtf8(c.hub));
        EXPECT_EQ(u(m.hubCode), QString::fromUtf8(c.hubCode));
    }

    const WaybillMarks postal = postalRouting(g("西湖区"), g("杭州市"), g("浙江省"), 3);
    EXPECT_EQ(u(postal.destination), QString::fromUtf8("西湖区03"));
    EXPECT_EQ(u(postal.hub), QString::fromUtf8("浙江-杭州"));
    EXPECT_FALSE(postal.destinationCode);
    EXPECT_EQ(u(postalRouting({}, g("杭州市"), g("浙江省"), 3).destination), QString::fromUtf8("杭州市"));
}

}  // namespace
