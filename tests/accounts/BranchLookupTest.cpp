// The order details window's carrier buttons: the carrier's lookup page for the
// recipient's region, and the page's search field filled by script inside the
// carrier page window, with the seller's clipboard left as it was.
#include "AccountsFixture.h"
#include "Clipbrd.h"
#include "ServiceAddress.h"
#include "TForm7.h"
#include "TForm8.h"
#include <QTest>

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Whether the carrier page window shows a page of that text.
bool shows(const char* text)
{
    const auto document = Form8->CppWebBrowser1->Document(2000);
    return document && document->bodyText.trimmed() == u(text);
}

// Whether the page shown holds that text.
bool holds(const char* text)
{
    const auto document = Form8->CppWebBrowser1->Document(2000);
    return document && document->bodyText.contains(u(text));
}

void region(const char* province, const char* city, const char* district)
{
    Form7->Edit6->SetText(u(province));
    Form7->Edit7->SetText(u(city));
    Form7->Edit8->SetText(u(district));
}
}

class BranchLookupTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        for (const char* key : {"site_zto", "site_sto", "site_tt", "site_uc", "site_yunda"})
            setServiceAddressOverride(QString::fromLatin1(key), base(key));
    }
    void TearDown() override
    {
        Form8->SpeedButton4->Click();
        AccountsTest::TearDown();
    }
    // The query the carrier's page was asked for with.
    QByteArray requested(const QString& path)
    {
        EXPECT_TRUE(waitUntil([&] { return !web.requests(path).isEmpty(); })) << path.toStdString();
        return web.requests(path).value(0).query;
    }
};

TEST_F(BranchLookupTest, EachCarrierGetsItsRegionText)
{
    struct Case {
        const char* region[3];
        TSpeedButton* TForm7::*button;
        const char* path;
        const char* query;
        const char* fill;
        int step;
    } cases[] = {
        {{"北京市", "北京市", "朝阳区"}, &TForm7::SpeedButton6, "/site_zto/GuestService/SiteQuery",
         "Province=%E5%8C%97%E4%BA%AC%E5%B8%82-%E5%8C%97%E4%BA%AC%E5%B8%82", "", 0},
        {{"山西省", "大同市", "矿区"}, &TForm7::SpeedButton6, "/site_zto/GuestService/SiteQuery", nullptr, "大同矿新区", 1},
        {{"浙江省", "嘉兴市", "桐乡市"}, &TForm7::SpeedButton6, "/site_zto/GuestService/SiteQuery", nullptr, "桐乡", 1},
        {{"浙江省", "宁波市", "鄞州"}, &TForm7::SpeedButton11, "/site_tt/staticFile/pages/networkQuery.html", nullptr, "桐乡", 1},
        {{"浙江省", "鄞州市", "鄞州"}, &TForm7::SpeedButton11, "/site_tt/staticFile/pages/networkQuery.html", nullptr, "桐乡", 0},
        {{"广西壮族自治区", "南宁市", "青秀区"}, &TForm7::SpeedButton12, "/site_uc/service/queryCity.html",
         "city=%25E5%258D%2597%25E5%25AE%2581%25E5%25B8%2582&province=%25E5%25B9%25BF%25E8%25A5%25BF", "青秀", 1},
        {{"火星省", "某市", "某区"}, &TForm7::SpeedButton4, "/site_sto/Service/SiteList", "provinceId=", "某区", 1},
    };
    for (const Case& c : cases) {
        web.answer(u(c.path), FakeAnswer::utf8("<html><body>page</body></html>"));
        region(c.region[0], c.region[1], c.region[2]);
        (Form7->*c.button)->Click();
        EXPECT_EQ(Form8->fillText, u(c.fill)) << c.region[2];
        EXPECT_EQ(Form8->autoStep, c.step) << c.region[2];
        EXPECT_TRUE(Form8->Visible());
        if (c.query) {
            EXPECT_EQ(requested(u(c.path)), c.query) << c.path;
        }
        // The page comes and its step runs; the seller closes the window before the next.
        EXPECT_TRUE(waitUntil([] { return shows("page"); })) << c.region[2];
        Form8->SpeedButton4->Click();
        EXPECT_TRUE(waitUntil([] { return shows(""); })) << c.region[2];
    }
}

TEST_F(BranchLookupTest, PageFieldIsFilledByScriptAndTheClipboardIsLeftAlone)
{
    // The page keeps its search field and button where the page step looks for them:
    // the screen is 1920 wide and the page starts under the 34-pixel bar.
    web.answer("/site_yunda/fuwuwangdian.html",
               FakeAnswer::utf8("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
                                "<input id=\"q\" style=\"position:absolute;left:1171px;top:332px;width:100px;height:24px\">"
                                "<button style=\"position:absolute;left:1336px;top:327px;width:60px;height:24px\" "
                                "onclick=\"document.getElementById('r').textContent='查询:'+document.getElementById('q').value\">"
                                "查询</button><div id=\"r\"></div></body></html>"));
    Clipboard()->SetAsText(u("卖家自己的文字"));
    region("浙江省", "杭州市", "西湖区");
    Form7->SpeedButton8->Click();

    ASSERT_TRUE(waitUntil([] {
        const auto document = Form8->CppWebBrowser1->Document(2000);
        return document && document->bodyText.contains(u("查询:西湖区"));
    }));
    EXPECT_EQ(Form8->autoStep, 0);
    EXPECT_EQ(Clipboard()->AsText(), u("卖家自己的文字"));
}

// A region text holding what looks like a placeholder is typed as it stands; a page
// that no longer has its field where the step looks is left as it opened.
TEST_F(BranchLookupTest, ThePageStepTypesTheRegionAsItStandsAndClicksNothingWithoutItsField)
{
    struct Case {
        const char* what;
        const char* atField;    // what stands where the page's search field was
        const char* district;
        const char* shown;      // the page's text once the step has run
    };
    const Case cases[] = {
        {"field in place", "<input id=\"q\" style=\"position:absolute;left:1171px;top:332px;width:100px;height:24px\">",
         "西%1湖%2区", "查询:西%1湖%2区"},
        {"field moved away", "<a href=\"/site_yunda/away.html\" style=\"position:absolute;left:1171px;top:332px\">公告</a>"
                             "<input id=\"q\" style=\"position:absolute;left:10px;top:10px\">",
         "西湖区", "就绪"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        web.clearAnswers("/site_yunda/fuwuwangdian.html");
        web.answer("/site_yunda/fuwuwangdian.html",
                   FakeAnswer::utf8(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">")
                                    + u(c.atField)
                                    + QStringLiteral("<button style=\"position:absolute;left:1336px;top:327px;width:60px;height:24px\" "
                                                     "onclick=\"document.getElementById('r').textContent='查询:'+"
                                                     "document.getElementById('q').value\">查询</button><div id=\"r\">就绪</div>"
                                                     "</body></html>")));
        web.answer("/site_yunda/away.html", FakeAnswer::utf8("<html><body>away</body></html>"));
        region("浙江省", "杭州市", c.district);
        Form7->SpeedButton8->Click();

        ASSERT_TRUE(waitUntil([&] {
            const auto document = Form8->CppWebBrowser1->Document(2000);
            return document && document->bodyText.contains(u(c.shown)) && Form8->autoStep == 0;
        }));
        QTest::qWait(800);
        const auto document = Form8->CppWebBrowser1->Document(2000);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->bodyText.contains(u(c.shown))) << document->bodyText.toStdString();
        EXPECT_TRUE(web.requests("/site_yunda/away.html").isEmpty());
        Form8->SpeedButton4->Click();
    }
}

// Steps that only click (天天's, 中通's second, the click on the web search's page) act
// only on a control where the step expects it: a link in its place is never followed,
// and the page stays as it opened.
TEST_F(BranchLookupTest, ClickingStepsClickOnlyAControlWhereTheyExpectOne)
{
    setServiceAddressOverride(QStringLiteral("site_sf"), base("site_sf"));
    setServiceAddressOverride(QStringLiteral("websearch"), base("websearch"));
    const auto page = [](const QString& body) {
        return FakeAnswer::utf8(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                               "<body style=\"margin:0\">%1<div id=\"r\">就绪</div></body></html>").arg(body));
    };
    // What stands around a point of the page (the screen's point less the 34-pixel bar).
    const auto control = [](int x, int y) {
        return QStringLiteral("<button style=\"position:absolute;left:%1px;top:%2px;width:60px;height:24px\" "
                              "onclick=\"document.getElementById('r').textContent='按下'\">查询</button>").arg(x - 30).arg(y - 12);
    };
    const auto link = [](int x, int y) {
        return QStringLiteral("<a href=\"/away/notice.html\" style=\"position:absolute;left:%1px;top:%2px;width:60px;"
                              "height:24px;display:block\"><span>公告</span></a>").arg(x - 30).arg(y - 12);
    };
    // 中通's first step fills its field and presses the button that leads to the second page.
    web.answer("/site_zto/GuestService/SiteQuery",
               page(QStringLiteral("<input style=\"position:absolute;left:1046px;top:447px;width:60px;height:24px\">"
                                   "<button style=\"position:absolute;left:1290px;top:454px;width:60px;height:24px\" "
                                   "onclick=\"location.href='/site_zto/result.html'\">查询</button>")));
    web.answer("/away/notice.html", FakeAnswer::utf8("<html><body>away</body></html>"));
    struct Case {
        const char* what;
        const char* path;   // the page the step clicks on
        int x, y;           // where on it
        std::function<void()> open;
    };
    const Case cases[] = {
        {"天天", "/site_tt/staticFile/pages/networkQuery.html", 816, 455, [] {
             region("浙江省", "宁波市", "鄞州");
             Form7->SpeedButton11->Click();
         }},
        {"中通, second step", "/site_zto/result.html", 720, 639, [] {
             region("浙江省", "嘉兴市", "桐乡市");
             Form7->SpeedButton6->Click();
         }},
        {"web search", "/websearch/s", 1884, 22, [] {
             Form7->SpeedButton9->Click();
             EXPECT_TRUE(waitUntil([] { return holds("就绪"); }));
             Form8->SpeedButton2->Click();
         }},
    };
    for (const Case& c : cases)
        for (const bool inPlace : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (inPlace ? ", control in place" : ", a link in its place"));
            web.answer("/site_sf/cn/sc/dynamic_functions/range/", page(QString()));
            web.clearAnswers(u(c.path));
            web.answer(u(c.path), page(inPlace ? control(c.x, c.y) : link(c.x, c.y)));
            c.open();
            if (inPlace) {
                EXPECT_TRUE(waitUntil([] { return holds("按下"); }));
            } else {
                EXPECT_TRUE(waitUntil([&] { return !web.requests(u(c.path)).isEmpty() && holds("公告") && holds("就绪"); }));
                QTest::qWait(800);
                EXPECT_TRUE(holds("公告") && holds("就绪"));
                EXPECT_TRUE(web.requests("/away/notice.html").isEmpty());
            }
            Form8->SpeedButton4->Click();
            EXPECT_TRUE(waitUntil([] { return shows(""); }));
        }
}
