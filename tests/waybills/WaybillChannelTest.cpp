// The gateway and KDNiao clients of the main window against fake services: the
// envelope field by field, the signatures, the one retry of KDNiao, and what the
// seller is told when a service cannot be reached.
#include "GatewayPrintData.h"
#include "AppFixture.h"
#include "Base64.h"
#include "FakeWebService.h"
#include "FormBody.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "IniFiles.h"
#include "Md5.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "UrlCoding.h"
#include "WaybillSenders.h"

namespace {

// The gateway content is compared and signed as GBK bytes, while the literals here are UTF-8, so
// expected content passes through this before it is hashed or compared.
QByteArray g(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }

class WaybillChannelTest : public AppTest {
protected:
    // The addresses are redirected before any test calls start(). Starting is left to the tests,
    // because some must first put the print library and services.ini in place.
    void SetUp() override
    {
        AppTest::SetUp();
        setServiceAddressOverride(Service::Gateway, gateway.url("/"));
        setServiceAddressOverride(Service::Kdniao, kdniao.url("/"));
        setWaybillRequestTimeout(2000);
    }
    // The login's answer is queued before the program starts, and the log is cleared afterwards.
    // An empty or one-entry log in a test therefore speaks of the request alone, not of the login.
    void start()
    {
        answerLogin(script);
        startProgram();
        script.ClearLog();
    }
    void TearDown() override
    {
        clearServiceAddressOverrides();
        setWaybillRequestTimeout(15000);
        AppTest::TearDown();
    }

    DialogScript script;
    FakeWebService gateway;
    FakeWebService kdniao;
};

TEST_F(WaybillChannelTest, GatewayEnvelopeIsSignedByThePrintLibrary)
{
    installPrintLibrary(QStringLiteral(PRINT_LIBRARY));
    const QByteArray secret = "0123456789abcdef0123456789abcdef";
    // Written before start(), so the secret is in place whenever the program comes to read it.
    TIniFile(file(QStringLiteral("services.ini"))).WriteString(QStringLiteral("services"), QStringLiteral("gatewaysecret"),
                                                              QString::fromLatin1(secret));
    start();
    // The blanks and line ends around the JSON are there to be trimmed: the answer is expected
    // without them.
    gateway.answer("/gateway/link.do", FakeAnswer::gbk(" \r\n{\"success\":\"true\",\"cpCode\":\"YTO\"}\t\n"));

    // The content is handed over in the same variable that waybget fills with the answer. The
    // request has to be built and signed from it before it is overwritten, or the body check below
    // fails.
    answerText = QString::fromUtf8("{\"cpCode\":\"YTO\",\"x\":\"上海 +&%\"}");
    const QString answer = Form1->waybget(QStringLiteral("PROV1"), answerText, QStringLiteral("TMS_WAYBILL_SUBSCRIPTION_QUERY"));

    const auto sent = gateway.requests("/gateway/link.do");
    ASSERT_EQ(sent.size(), 1);
    const QByteArray content = g("{\"cpCode\":\"YTO\",\"x\":\"上海 +&%\"}");
    // The secret is appended to the GBK content before hashing and is not itself sent. An MD5
    // digest of 16 bytes takes exactly 24 Base64 characters, padding included, so left(24) keeps
    // all of it. The result is form-encoded because Base64 may contain '+', '/' and '='.
    const QByteArray digest = formUrlEncode(base64Encode(md5Raw(content + secret)).left(24));
    EXPECT_EQ(sent[0].method, "POST");
    // Every value form-encoded, so the gateway reads the content as it was signed.
    EXPECT_EQ(sent[0].body, "logistic_provider_id=PROV1&msg_type=TMS_WAYBILL_SUBSCRIPTION_QUERY&logistics_interface=" +
                                formUrlEncode(content) + "&data_digest=" + digest);
    EXPECT_EQ(decodedForm(sent[0].body)["logistics_interface"], content);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded;charset=gbk");
    EXPECT_EQ(answer, "{\"success\":\"true\",\"cpCode\":\"YTO\"}");
    EXPECT_EQ(answerText, answer);
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(WaybillChannelTest, UnreachableGatewayIsToldOnceAndGivesAnEmptyAnswer)
{
    start();
    // Far below the 3000 of the slow answer, so that case ends by timeout and not by the answer
    // arriving late.
    Form1->IdHTTP1->SetTimeout(500);
    struct Case {
        const char* what;
        FakeAnswer answer;
    };
    const Case cases[] = {
        {"error status", FakeAnswer::gbk("busy", 500)},
        {"too slow", FakeAnswer{"{\"success\":\"true\"}", 200, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each case starts its request count at zero, which lets the check for a
        // single attempt hold for both cases.
        FakeWebService down;
        setServiceAddressOverride(Service::Gateway, down.url("/"));
        down.answer("/gateway/link.do", c.answer);
        script.ClearLog();
        script.Answer(IDOK);
        // Filled beforehand to show that a failure empties the variable. A caller reading it
        // afterwards must not find the answer of an earlier request.
        answerText = QStringLiteral("stale");
        EXPECT_EQ(Form1->waybget("P", "{}", "TMS_WAYBILL_GET"), QString());
        EXPECT_EQ(answerText, QString());
        EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8("网络连接错误！\n没有应答的服务：services.ini 文件 [services] 一节 gateway=") +
                                              down.url("/")});
        EXPECT_EQ(down.requests("/gateway/link.do").size(), 1) << "no second attempt";
    }
}

// The line end between the two members reaches the service as a single ';', so CR and LF together
// become one character. The answer's surrounding blanks are cut off as for the gateway.
TEST_F(WaybillChannelTest, KdniaoRequestIsSentAsSignedUtf8AndTheAnswerComesBackInGbk)
{
    start();
    kdniao.answer("/api/Eorderservice", FakeAnswer::utf8(QString::fromUtf8("  {\"Reason\":\"成功\",\"Success\":true}\r\n")));

    const QString answer = Form1->waybgetk(QString::fromUtf8("{'Name':'张三',\r\n'Tel':'+86 1'}"), QStringLiteral("1007"));

    const auto sent = kdniao.requests("/api/Eorderservice");
    ASSERT_EQ(sent.size(), 1);
    const QByteArray data = QString::fromUtf8("{'Name':'张三',;'Tel':'+86 1'}").toUtf8();
    // The three bytes e5 bc a0 are the UTF-8 form of 张; GBK would give two. The prefix also fixes
    // lower-case hex digits and apostrophes left unescaped.
    EXPECT_TRUE(sent[0].body.startsWith("RequestData=%7b'Name'%3a'%e5%bc%a0")) << sent[0].body.constData();
    const auto form = decodedForm(sent[0].body);
    // The keys come back sorted, not as sent: the body starts with RequestData, yet DataSign
    // stands first here. This checks which fields exist, not their order.
    EXPECT_EQ(form.keys(), (QList<QByteArray>{"DataSign", "DataType", "EBusinessID", "RequestData", "RequestType"}));
    EXPECT_EQ(form["RequestData"], data) << "the plus sign arrives as typed";
    EXPECT_EQ(form["EBusinessID"], "5093861");
    EXPECT_EQ(form["RequestType"], "1007");
    EXPECT_EQ(form["DataType"], "2");
    EXPECT_TRUE(kdniaoSignatureHolds(form, "3f0e9c21-b7d4-4e58-9a06-c1d2e8f47b35"));
    EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded;charset=gbk");
    EXPECT_EQ(answer, QString::fromUtf8("{\"Reason\":\"成功\",\"Success\":true}"));
    EXPECT_TRUE(script.Log().empty());
}

// Two answers on one path are served in turn, so the first attempt meets the 500 and the second
// succeeds. When both fail, the result is "err", unlike the gateway's empty string, and callers
// have to tell the two apart.
TEST_F(WaybillChannelTest, KdniaoIsTriedTwiceBeforeTheSellerIsTold)
{
    start();
    kdniao.answer("/api/Eorderservice", FakeAnswer::gbk("down", 500));
    kdniao.answer("/api/Eorderservice", FakeAnswer::utf8("{\"Success\":true}"));
    EXPECT_EQ(Form1->waybgetk("{}", "1127"), "{\"Success\":true}");
    EXPECT_EQ(kdniao.requests("/api/Eorderservice").size(), 2);
    EXPECT_TRUE(script.Log().empty()) << "a second attempt that works shows nothing";

    FakeWebService down;
    setServiceAddressOverride(Service::Kdniao, down.url("/"));
    down.answer("/api/Eorderservice", FakeAnswer::gbk("down", 500));
    script.Answer(IDOK);
    EXPECT_EQ(Form1->waybgetk("{}", "1007"), "err");
    EXPECT_EQ(down.requests("/api/Eorderservice").size(), 2);
    // This has to be an ASSERT, since first() on an empty list is not allowed.
    ASSERT_EQ(script.Texts().size(), 1);
    const QString told = script.Texts().first();
    EXPECT_TRUE(told.startsWith("网络连接错误！")) << told.toStdString();
    EXPECT_TRUE(told.contains("kdniao=" + down.url("/"))) << told.toStdString();
}

}  // namespace

TEST_F(WaybillChannelTest, APrintTaskAsksTheGatewayForTheIssuersPrintDataOfANumber)
{
    installPrintLibrary(QStringLiteral(PRINT_LIBRARY));
    start();
    gateway.answer("/gateway/link.do", FakeAnswer::gbk("{\"printData\":\"ENC\"}"));
    // The first call binds provider and carrier and returns a function that takes the number. The
    // quote in the number has to be escaped, or it would end the JSON string early.
    const std::optional<QString> answer = gatewayPrintDataFetch(QStringLiteral("PROV1"), QStringLiteral("ZTO"))(QStringLiteral("7300\"1"));
    const auto sent = gateway.requests("/gateway/link.do");
    ASSERT_EQ(sent.size(), 1);
    const auto form = decodedForm(sent[0].body);
    EXPECT_EQ(form["msg_type"], "TMS_WAYBILL_UPDATE");
    EXPECT_EQ(form["logistics_interface"], "{\"cpCode\":\"ZTO\",\"waybillCode\":\"7300\\\"1\"}");
    EXPECT_EQ(answer, QStringLiteral("{\"printData\":\"ENC\"}"));

    // One the gateway would read as another number is not asked about.
    EXPECT_EQ(gatewayPrintDataFetch(QStringLiteral("PROV1"), QStringLiteral("ZTO"))(QStringLiteral("7300😀")), QString());
    // The count is still the one from the first number, so nothing was sent for the second. Its
    // result is an optional holding an empty string: a nullopt would not compare equal to
    // QString().
    EXPECT_EQ(gateway.requests("/gateway/link.do").size(), 1);
}
