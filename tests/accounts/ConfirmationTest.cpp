// 确定 of the authorisation window: the shop session through the relay's profile,
// the logistics access code proven at the gateway, the carrier's own account, and
// the carrier's template moved to the front of the strip.
#include "GrantFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "FormBody.h"
#include "Gbk.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm16.h"
#include "TForm2.h"
#include "TForm31.h"
#include "TForm6.h"
#include <QRegularExpression>
#include <QUrl>
#include <memory>

namespace {
// Decodes this file's UTF-8 literals into the text that captions, messages and stored columns are
// compared with; u("小店A") is three characters, although the literal holds seven bytes.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}


TEST_F(ConfirmationTest, ShopSessionTakesOverAdminThenAddsAndUpdatesShops)
{
    // The relay answers the three confirmations in turn.
    web.answer("/relay2/addr.jsp", FakeAnswer::gbk(u(profileA)));
    // The answers are used up in the order they are queued, so the second confirmation reads 小店B
    // and the third meets the first nick again. The "C" here is expected back as TB in the type
    // column, while profileA's type is stored as TM.
    web.answer("/relay2/addr.jsp", FakeAnswer::gbk(u(R"({"nick":"小店B","type":"C"})")));
    web.answer("/relay2/addr.jsp", FakeAnswer::gbk(u(profileA)));
    Form31->Edit1->SetText(u("我的店"));
    Form6->RadioGroup2->SetItemIndex(0);
    // The reply is queued before confirm because the message box opens inside that call; without a
    // queued reply the box would have nothing to close it.
    script.Answer(IDOK);
    // The code is split at its first ampersand and no further: "AT1" becomes sess, and the rest,
    // "RT1&x", becomes resess with its own ampersand kept. The relay is sent the first part alone.
    confirm("AT1&RT1&x");

    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
    EXPECT_EQ(web.requests("/relay2/addr.jsp").value(0).body, "sess=AT1");
    // Still one row: the shop takes over the row of the first login, admin, instead of being added
    // beside it. The userid table, checked below, likewise holds the nick and no admin.
    EXPECT_EQ(shops(), 1);
    const QString a = u("小店A");
    EXPECT_EQ(shopValue(a, "sess"), "AT1");
    EXPECT_EQ(shopValue(a, "resess"), "RT1&x");
    // "1" marks the shop that serves as the waybill account. The first shop gets it, the second
    // one is stored with an empty value, and CheckBox83 follows it for the shop just granted.
    EXPECT_EQ(shopValue(a, "密码"), "1");
    EXPECT_EQ(shopValue(a, "cp"), "-1");
    // The name typed in Form31 goes into the shop column of the waybill account, and the box is
    // then emptied. A grant that does not use the name leaves the box as typed, as the second shop
    // shows.
    EXPECT_EQ(shopValue(a, "shop"), u("我的店"));
    EXPECT_EQ(shopValue(a, "type"), "TM");
    EXPECT_EQ(shopValue(a, "ver"), "1");
    EXPECT_EQ(shopValue(a, "seller_id"), "2088001");
    EXPECT_EQ(shopValue(a, "地址"), u("文一路1号"));
    EXPECT_FALSE(shopValue(a, "firsttime").isEmpty());
    EXPECT_EQ(Form31->Edit1->Text(), "");
    EXPECT_EQ(Form1->Label61->Caption(), Form1->Label65->Caption());
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 2);
    // The channel follows the kind of grant: 1 after a shop session, 2 after an access code.
    EXPECT_EQ(Form1->waybillChannel, 1);
    EXPECT_EQ(Form1->shopSess, "AT1");
    EXPECT_EQ(Form1->Edit1->Text(), u("张三"));
    EXPECT_EQ(Form6->Edit2->Text(), "");
    EXPECT_EQ(queryColumn("order.dba", "select user from userid"), QStringList{a});

    // A second shop is added beside the first; it takes no shop name and is no
    // waybill account.
    Form31->Edit1->SetText(u("别的店"));
    script.Answer(IDOK);
    confirm("AT2&RT2");
    EXPECT_EQ(shops(), 2);
    EXPECT_EQ(shopValue(u("小店B"), "sess"), "AT2");
    EXPECT_EQ(shopValue(u("小店B"), "密码"), "");
    EXPECT_EQ(shopValue(u("小店B"), "type"), "TB");
    EXPECT_EQ(Form31->Edit1->Text(), u("别的店"));
    EXPECT_FALSE(Form1->CheckBox83->Checked());

    // The first nick again: its row is renewed in place.
    const QString firstTime = shopValue(a, "firsttime");
    // firsttime was read before this renewal so that it can be compared afterwards: renewing
    // replaces sess but must keep the date of the first grant. The row count stays at two for the
    // same reason.
    script.Answer(IDOK);
    confirm("AT3&RT3");
    EXPECT_EQ(shops(), 2);
    EXPECT_EQ(shopValue(a, "sess"), "AT3");
    EXPECT_EQ(shopValue(a, "firsttime"), firstTime);
    EXPECT_TRUE(Form1->CheckBox83->Checked());
}

TEST_F(ConfirmationTest, RefusedShopSessionsStoreNothing)
{
    // An answer the relay did give, naming an error, asks for a new authorisation; a service that
    // does not answer properly is reported as a network failure.
    struct Case {
        FakeAnswer answer;
        const char* message;
    } cases[] = {
        {FakeAnswer::gbk(u(R"({"error_response":{"msg":"invalid session"}})")), "店铺授权失败，请重新获取授权！"},
        {FakeAnswer::gbk("busy", 503), "数据获取失败！请检查网络是否已连接？"},
    };
    for (const Case& c : cases) {
        // The 503 case expects a second line in the same message, naming the setting and the
        // address that stayed silent. The error_response case came from a working service, so
        // nothing is appended to it.
        const QString named = c.answer.status == 503
                                  ? u("\n没有应答的服务：services.ini 文件 [services] 一节 relay2=") + base("relay2")
                                  : QString();
        web.clearAnswers("/relay2/addr.jsp");
        web.answer("/relay2/addr.jsp", c.answer);
        script.ClearLog();
        script.Answer(IDOK);
        confirm("AT1&RT1");
        EXPECT_EQ(script.Texts(), QStringList{u(c.message) + named});
        // One comparison checks two things: the row is still called admin, and its sess is empty.
        // In SQL a NULL sess would make the whole joined text NULL, so the column has to hold an
        // empty text.
        EXPECT_EQ(queryValue("order.dba", "select 用户名 || sess from tuser"), "admin");
        // A refused code stays in the box so that it can be confirmed again, whereas a stored
        // grant empties the box.
        EXPECT_EQ(Form6->Edit2->Text(), "AT1&RT1");
    }
}

TEST_F(ConfirmationTest, CodeBoxRefusesEmptyCodesAndAddresses)
{
    // Three replies for the three messages below: two empty codes and one address.
    script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    confirm("");
    // The wording depends on the chosen kind: with index 2 the seller is sent to the offline
    // application button instead of the button that fetches an authorisation.
    Form6->RadioGroup2->SetItemIndex(2);
    confirm("");
    QStringList opened;
    // Stands in for the shell, so the address is noted in opened and no browser starts. It reports
    // 0 as the result of the call.
    setShellRecorder([&](const ShellCall& call) -> std::optional<int> { opened << call.program; return 0; });
    confirm("http://example.test/page");
    // The recorder holds a reference to the local list opened, so it is taken out before the test
    // ends and the list is destroyed.
    setShellRecorder({});
    EXPECT_EQ(script.Texts(), (QStringList{u("  授权码不能是空的，请先点击上面获取授权按钮！  "),
                                           u("  授权码不能是空的，请先点击线下申请按钮！  "),
                                           u("这是一个网址不是授权码，请将复制的网址粘贴到一个常用的浏览器中！")}));
    EXPECT_EQ(opened, QStringList{"http://example.test/page"});
    // An address is removed from the box, unlike a refused code, since confirming it again could
    // never grant anything.
    EXPECT_EQ(Form6->Edit2->Text(), "");
}

TEST_F(ConfirmationTest, AccessCodeIsStoredOnlyWhenTheGatewayProvesIt)
{
    Form6->RadioGroup2->SetItemIndex(1);
    chooseCarrier("中通");
    // Forty equal characters pass as a code, so what happens next depends on the gateway's answer
    // alone.
    const QString code(40, QLatin1Char('K'));
    const QString path = "/gateway/gateway/link.do";
    // Two refusals, then the proof.
    web.answer(path, FakeAnswer::gbk(R"({"success":"false","errorCode":"S12"})"));
    // An empty body counts as a refusal here and gets the same message as an explicit
    // "success":"false"; it is not reported as unreadable.
    web.answer(path, FakeAnswer::gbk(""));
    web.answer(path, FakeAnswer::gbk(u(R"({"success":"true","result":{"waybill_apply_subscription_info":[{"cpCode":"ZTO",)"
                                         R"("province":"浙江省","city":"杭州市","district":"西湖区","detail":"文三路2号"}]}})")));
    for (int refusal = 0; refusal < 2; ++refusal) {
        script.ClearLog();
        script.Answer(IDOK);
        confirm(code);
        EXPECT_EQ(script.Texts(), QStringList{u("请稍等几分钟待授权码生效后重试，您也可以先申请开通电子面单再进行授权！")});
        // Neither the code nor the waybill mark may be written before the gateway has confirmed
        // the code.
        EXPECT_EQ(queryValue("order.dba", "select sesst || 密码 from tuser"), "");
    }

    script.ClearLog();
    script.Answer(IDOK);
    confirm(code);
    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
    // The two refused rounds sent requests as well, so the last one belongs to the round that was
    // granted.
    const QByteArray body = web.requests(path).last().body;
    const auto form = decodedForm(body);
    // The code itself is the provider id of the query; the gateway proves it by answering with a
    // subscription.
    EXPECT_EQ(form["logistic_provider_id"], code.toLatin1());
    EXPECT_EQ(form["msg_type"], "TMS_WAYBILL_SUBSCRIPTION_QUERY");
    EXPECT_EQ(form["logistics_interface"], "{}");
    const QString admin = "admin";
    EXPECT_EQ(shopValue(admin, "sesst"), code);
    EXPECT_EQ(shopValue(admin, "密码"), "1");
    EXPECT_EQ(shopValue(admin, "快递"), "ZTO");
    EXPECT_EQ(shopValue(admin, "区县"), u("西湖区"));
    // The answer has no "town", so the street is stored as an empty text while the other address
    // parts are filled.
    EXPECT_EQ(shopValue(admin, "街道"), "");
    EXPECT_EQ(shopValue(admin, "地址"), u("文三路2号"));
    EXPECT_EQ(shopValue(admin, "type"), "OTHERS");
    EXPECT_EQ(shopValue(admin, "seller_id"), "12");
    // The carrier's thermal template is marked with the kind of grant: OT for an access code here,
    // KT for the carrier's own account in the tests below.
    EXPECT_EQ(queryValue("order.dba", "select numbo from report where name='中通热敏'"), "OT");
    EXPECT_EQ(Form1->waybillChannel, 2);
    EXPECT_EQ(Form1->Edit28->Text(), u("西湖区"));
}


TEST_F(OwnAccountTest, AppliedAccountWritesItsTemplatesAndLeadsTheStrip)
{
    // Index 2 is the carrier's own account, the kind that first applies with SpeedButton1 and then
    // confirms with SpeedButton4.
    Form6->RadioGroup2->SetItemIndex(2);
    chooseCarrier("圆通");
    typeSender();
    Form6->Edit9Enter(Form6->Edit9);
    // The apostrophe is there on purpose, as are the quotes in the customer code, password and
    // sender below: each of these texts must reach the database unchanged and must not end an SQL
    // literal early.
    Form6->Edit9->SetText(u("西湖'网点"));
    // The blank before the colon must not hide the success: the answer has to be read as JSON and
    // not searched for a fixed piece of text.
    web.answer("/kdniao/api/Eorderservice", FakeAnswer::utf8(R"({"EBusinessID":"5093861","Success" : true})"));
    script.Answer(IDOK);
    Form6->SpeedButton1->Click();
    EXPECT_EQ(script.Texts(), QStringList{u("已成功提交，请等待审核结果！")});
    // A successful application puts the code for the confirmation into the box itself; the seller
    // does not type it.
    EXPECT_EQ(Form6->Edit2->Text(), Form6->ownAccountCode);

    // A wrong code and a customer code still showing its hint are refused.
    script.ClearLog();
    // Two replies, one for the wrong code and one for the missing customer code. The code is
    // checked first: "0123" is refused for itself although the customer code is missing too.
    script.Answer(IDOK).Answer(IDOK);
    confirm("0123");
    Form6->Edit2->SetText(Form6->ownAccountCode);
    Form6->SpeedButton4->Click();
    EXPECT_EQ(script.Texts(), (QStringList{u("  授权码不正确！  "), u("客户编码必须录入！")}));

    // Entering comes before typing, as it does when a seller clicks into the box. Until then Edit7
    // shows its hint, and the refusal just above shows that the hint counts as no entry.
    Form6->Edit7Enter(Form6->Edit7);
    Form6->Edit7->SetText("O'Brien");
    Form6->Edit8->SetText("p\"w'd");
    script.ClearLog();
    script.Answer(IDOK);
    Form6->SpeedButton4->Click();
    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});

    // Customer code, password, branch and mark are joined so that one comparison covers a
    // template's whole login. In SQL a NULL in one of them would make the joined text NULL and
    // fail the comparison.
    const QStringList rows = queryColumn("order.dba", "select typtext1 || '|' || typtext2 || '|' || typtext3 || '|' || numbo "
                                                      "from report where gname='圆通' and \"group\"='热敏' order by sort");
    // Both thermal templates of the carrier, 圆通热敏 and 圆通热敏-2, must carry the same account, not
    // just the first one.
    EXPECT_EQ(rows, QStringList(2, u("O'Brien|p\"w'd|西湖'网点|KT")));
    EXPECT_EQ(shopValue("admin", "快递"), "YTO");
    EXPECT_EQ(shopValue("admin", "姓名"), u("王\"五"));
    EXPECT_EQ(shopValue("admin", "地址"), u("文一路'1号"));
    EXPECT_EQ(shopValue("admin", "邮编"), "310012");

    // The granted carrier's thermal templates move to the front and the other tabs follow. 圆通速递
    // stays last although it belongs to the same carrier, because it is not a thermal template.
    const QStringList strip{u("圆通热敏"), u("圆通热敏-2"), u("中通快递"), u("圆通速递")};
    // The tab text puts a line end after its last name too, which would split off an empty piece;
    // SkipEmptyParts drops it.
    EXPECT_EQ(Form2->TabControl1->Tabs()->Text().split("\r\n", Qt::SkipEmptyParts), strip);
    EXPECT_EQ(Form1->TabControl1->Tabs()->Text().split("\r\n", Qt::SkipEmptyParts), strip);
    EXPECT_EQ(Form1->TabControl3->Tabs()->Text().split("\r\n", Qt::SkipEmptyParts), strip);
    // The stored index must equal the place in the strip, counted from 0: 圆通热敏 is 0 and 圆通速递 is 3.
    // Otherwise the strip would come back in another order when it is read from the table.
    for (int i = 0; i < strip.size(); ++i)
        EXPECT_EQ(queryValue("order.dba", "select \"index\" from report where name='" + strip[i] + "'"), QString::number(i));
    // A template with index -1 has no tab, and reordering the strip must not give it one.
    EXPECT_EQ(queryValue("order.dba", "select \"index\" from report where name='顺丰热敏'"), "-1");
}

// This carrier asks for no customer code from Guangdong, so Edit7 is left showing its hint, which
// in the previous test led to a refusal.
TEST_F(OwnAccountTest, EmsInGuangdongNeedsNoCustomerCode)
{
    Form6->RadioGroup2->SetItemIndex(2);
    chooseCarrier("EMS");
    EXPECT_EQ(Form6->Edit7->Text(), u("大客户号,广东网点不需要"));
    EXPECT_FALSE(Form6->Edit8->Visible());
    typeSender();
    // The region is set after typeSender, because the sender it types would otherwise replace
    // Guangdong and the customer code would be required again.
    Form6->ComboBox1->SetText(u("广东省"));
    Form6->ComboBox2->SetText(u("广州市"));
    Form6->ComboBox3->SetText(u("天河区"));
    Form6->SpeedButton1->Click();   // the application, which shows the code to confirm with
    // Without a code the confirmation below would test the empty box instead, so the test stops
    // here.
    ASSERT_FALSE(Form6->Edit2->Text().isEmpty());
    script.Answer(IDOK);
    Form6->SpeedButton4->Click();
    // The log has not been emptied since the start, so this also shows that the application itself
    // opened no message.
    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
    // The hint is no customer code.
    EXPECT_EQ(queryValue("order.dba", "select typtext1 || numbo from report where name='EMS热敏'"), "KT");
}

TEST_F(ConfirmationTest, ShopAnswerIsReadAsWrittenOrNothingIsStored)
{
    Form6->RadioGroup2->SetItemIndex(0);
    struct Case {
        const char* answer;
        const char* message;
        const char* nick;     // the row stored; nullptr: none
        const char* address;  // its 详址
        const char* type;
    } cases[] = {
        {"{ \"nick\" : \"店A\" ,\r\n \"type\" : \"B\" , \"addr\" : \"文一路1号\" }", "授权成功！", "店A", "文一路1号", "TM"},
        {R"({"addr":"\u83ab\u5e72\u5c71\u8def","type":"B","nick":"店\"B\\"})", "授权成功！", "店\"B\\", "莫干山路", "TM"},
        {R"({"nick":"店C","addr":""})", "授权成功！", "店C", "", "TB"},
        {R"({"nick":"店D","addr":"文一)", "店铺资料无法读取，未保存授权，请稍后重试！", nullptr, nullptr, nullptr},
        {"<html>busy</html>", "店铺资料无法读取，未保存授权，请稍后重试！", nullptr, nullptr, nullptr},
        {R"({"nick":"店E","city":["x"]})", "店铺资料无法读取，未保存授权，请稍后重试！", nullptr, nullptr, nullptr},
        {R"({"nick":""})", "店铺授权失败，请重新获取授权！", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        web.clearAnswers("/relay2/addr.jsp");
        web.answer("/relay2/addr.jsp", FakeAnswer::gbk(u(c.answer)));
        // Granted shops pile up from case to case, so the table is read anew in each round. The
        // ifnull calls matter: a NULL would make a row's text NULL, and group_concat leaves such
        // rows out, hiding a change in them.
        const QString before = queryValue("order.dba", "select group_concat(用户名 || '|' || ifnull(详址,'') || '|' || ifnull(type,''), ';') from tuser");
        script.ClearLog();
        script.Answer(IDOK);
        confirm("AT&RT");
        EXPECT_EQ(script.Texts(), QStringList{u(c.message)});
        if (!c.nick) {
            EXPECT_EQ(queryValue("order.dba", "select group_concat(用户名 || '|' || ifnull(详址,'') || '|' || ifnull(type,''), ';') from tuser"),
                      before);
            // The code must survive an unreadable answer, since the message asks the seller to try
            // again later.
            EXPECT_EQ(Form6->Edit2->Text(), "AT&RT");
            continue;
        }
        EXPECT_EQ(shopValue(u(c.nick), "详址"), u(c.address));
        EXPECT_EQ(shopValue(u(c.nick), "type"), c.type);
    }
}

// A code may hold characters that have a meaning in a form body. They must arrive as part of the
// code or, if the encoding cannot carry them, stop the request before it is sent.
TEST_F(ConfirmationTest, AccessCodeTravelsAsTypedOrIsRefused)
{
    Form6->RadioGroup2->SetItemIndex(1);
    chooseCarrier("中通");
    const QString path = "/gateway/gateway/link.do";
    // Here success is a JSON true and result a single object, while the earlier proof had the text
    // "true" and a list inside result. Both shapes count as a proof.
    const QString proof = u(R"({ "result" : { "cpCode" : "ZTO" , "city" : "杭州市" } , "success" : true })");
    const QString padding(30, QLatin1Char('K'));
    // The first code would add fields of its own if its ampersands were sent bare, and %41 and +
    // would be decoded into other characters. The second has quotes, a tab and a line end. The
    // third has a character that takes two bytes in GBK and is over four thousand characters long.
    const QString sendable[] = {
        padding + "C1&msg_type=EVIL&x=%41+;", padding + "a=b,c;d\"e\\f\tg\r\nh", padding + u("莫") + QString(4000, 'L'),
    };
    for (const QString& code : sendable) {
        SCOPED_TRACE(code.left(80).toStdString());
        // Emptied in each round, so that the value found afterwards was written by this round and
        // not left by the one before.
        execSql("order.dba", "update tuser set sesst=''");
        web.answer(path, FakeAnswer::gbk(proof));
        script.ClearLog();
        script.Answer(IDOK);
        confirm(code);
        EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
        const auto form = decodedForm(web.requests(path).last().body);
        EXPECT_EQ(fromGbk(form["logistic_provider_id"]), code);
        // If the first code were sent unescaped, a second msg_type with the value EVIL would
        // compete with the real one.
        EXPECT_EQ(form["msg_type"], "TMS_WAYBILL_SUBSCRIPTION_QUERY");
        // Exactly four fields: an unescaped "&x=" from the first code would turn up as a fifth.
        EXPECT_EQ(form.size(), 4);
        EXPECT_EQ(shopValue("admin", "sesst"), code);
    }

    // A character GBK lacks: nothing is sent, nothing stored, the seller is told which field.
    execSql("order.dba", "update tuser set sesst='OLD'");
    // Counted before the attempt, because the three accepted codes have already left requests on
    // this path.
    const qsizetype sent = web.requests(path).size();
    script.ClearLog();
    script.Answer(IDOK);
    // The emoji has no GBK form. Replacing it with a question mark would send a code other than
    // the one typed, so the whole grant is refused.
    confirm(padding + u("E😀X"));
    EXPECT_EQ(script.Texts(), QStringList{u("授权码含有无法原样发送的字符（如表情符号或生僻字），未发送也未保存，请修改后重试！")});
    EXPECT_EQ(web.requests(path).size(), sent);
    EXPECT_EQ(shopValue("admin", "sesst"), "OLD");
}

TEST_F(ConfirmationTest, SubscriptionAnswerIsReadAsWrittenOrNothingIsStored)
{
    Form6->RadioGroup2->SetItemIndex(1);
    chooseCarrier("中通");
    const QString path = "/gateway/gateway/link.do";
    const QString code(40, QLatin1Char('K'));
    const char* const refusal = "请稍等几分钟待授权码生效后重试，您也可以先申请开通电子面单再进行授权！";
    const char* const unreadable = "订阅信息无法读取，未保存授权，请稍后重试！";
    // An answer that says "false" is a refusal and asks the seller to wait for the code to become
    // valid. One that is cut off, holds an object where the city's text belongs or is no JSON says
    // nothing about the code, so it gets the other message.
    struct Case {
        const char* answer;
        const char* message;
    } cases[] = {
        {R"({ "errorCode" : "S12" , "errorMsg" : "accessCode invalid" , "success" : "false" })", refusal},
        {R"({"success":true,"result":[{"cpCode":"ZTO","city":"杭)", unreadable},
        {R"({"success":true,"result":[{"cpCode":"ZTO","city":{"name":"x"}}]})", unreadable},
        {"Service Unavailable", unreadable},
    };
    // A first grant, as the seller made it earlier.
    web.answer(path, FakeAnswer::gbk(u(R"({"success":true,"result":[{"detail":"旧址","city":"旧城","district":"旧区",)"
                                         R"("town":"旧街","province":"旧省","cpCode":"YTO"}]})")));
    script.Answer(IDOK);
    // The first grant uses a code of J where the later ones use K, so a sesst written by mistake
    // in a refused round shows up in the comparison.
    confirm(QString(40, QLatin1Char('J')));
    ASSERT_EQ(script.Texts(), QStringList{u("授权成功！")});
    ASSERT_EQ(shopValue("admin", "街道"), u("旧街"));
    // The six address and carrier columns are joined without ifnull, so a NULL in one would make
    // the whole text NULL and blind the comparison; the first grant has just filled all six.
    const QString before = queryValue("order.dba", "select 详址||城市||区县||街道||省||快递||ifnull(sesst,'')||ifnull(密码,'') from tuser");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        web.clearAnswers(path);
        web.answer(path, FakeAnswer::gbk(u(c.answer)));
        script.ClearLog();
        script.Answer(IDOK);
        confirm(code);
        EXPECT_EQ(script.Texts(), QStringList{u(c.message)});
        EXPECT_EQ(queryValue("order.dba", "select 详址||城市||区县||街道||省||快递||ifnull(sesst,'')||ifnull(密码,'') from tuser"), before);
    }

    // Written with blanks, reordered and escaped, the subscription stores the same.
    web.clearAnswers(path);
    // After unescaping for C++ the province is still a JSON escape and reads 浙江省, and the street
    // number keeps its quotes. The list sits one level deeper than in the first grant, and town is
    // present but empty.
    web.answer(path, FakeAnswer::gbk(u("\r\n{ \"success\" : \"true\" ,\n \"result\" : { \"list\" : [ { \"town\" : \"\" , "
                                       "\"province\" : \"\\u6d59\\u6c5f\\u7701\" , \"detail\" : \"文三路\\\"2\\\"号\" , "
                                       "\"cpCode\" : \"ZTO\" , \"district\" : \"西湖区\" , \"city\" : \"杭州市\" } ] } }")));
    script.ClearLog();
    script.Answer(IDOK);
    confirm(code);
    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
    EXPECT_EQ(shopValue("admin", "详址"), u("文三路\"2\"号"));
    EXPECT_EQ(shopValue("admin", "省"), u("浙江省"));
    EXPECT_EQ(shopValue("admin", "城市"), u("杭州市"));
    EXPECT_EQ(shopValue("admin", "区县"), u("西湖区"));
    // The earlier grant stored 旧街 here. An empty town must overwrite it, or the new address would
    // keep a street from the old one.
    EXPECT_EQ(shopValue("admin", "街道"), "");
    EXPECT_EQ(shopValue("admin", "快递"), "ZTO");
}

TEST_F(ConfirmationTest, SilentServiceIsNamed)
{
    // kind is the index set in RadioGroup2, and key is the name of the service both in the
    // override and in the message the seller reads.
    struct Case {
        int kind;
        const char* path;
        const char* message;
        const char* key;
    } cases[] = {
        {0, "/relay2/addr.jsp", "数据获取失败！请检查网络是否已连接？", "relay2"},
        {1, "/gateway/gateway/link.do", "网络连接错误！", "gateway"},
    };
    chooseCarrier("中通");
    // This local is the text of a query and hides the fixture's shops() within the test.
    const QString shops = "select group_concat(用户名 || ifnull(sess,'') || ifnull(sesst,'') || ifnull(密码,''), ';') from tuser";
    const QString before = queryValue("order.dba", shops);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The address as the seller may write it, with a user and password.
        QUrl withUser(base(c.key));
        // The password must work as part of the address but must not show: the expected message
        // names the address without user and password, and the log is searched for "secret" as
        // well.
        withUser.setUserInfo("u:secret");
        setServiceAddressOverride(c.key, withUser.toString());
        web.clearAnswers(c.path);
        // Two failing answers are queued, so a second request in the same round would meet the
        // same silence instead of an empty queue.
        web.answer(c.path, FakeAnswer::gbk("busy", 503));
        web.answer(c.path, FakeAnswer::gbk("busy", 503));
        Form6->RadioGroup2->SetItemIndex(c.kind);
        // Label65 carries the relay's address, so it is set again after the override; otherwise it
        // would still show the address from before.
        Form1->Label65->SetCaption(ServiceAddress("relay2"));
        script.ClearLog();
        script.Answer(IDOK);
        // Each kind needs a code of its own shape: two parts joined by an ampersand for a shop
        // session, one long text for an access code.
        confirm(c.kind == 0 ? "AT&RT" : QString(40, 'K'));
        const QString expected = u(c.message) + u("\n没有应答的服务：services.ini 文件 [services] 一节 ") + c.key + "=" + base(c.key);
        EXPECT_EQ(script.Texts(), QStringList{expected});
        EXPECT_FALSE(script.Texts().join("").contains("secret"));
        EXPECT_EQ(queryValue("order.dba", shops), before);
    }
}

// Answers as a relay or gateway may also write them: a byte-order mark, line ends
// between tokens, a name written twice, numbers as texts and texts as numbers, a
// value the columns take whole, the same name nested beside the shop's own. Each is
// stored as it reads or refused whole; after a refusal the same code grants.
TEST_F(ConfirmationTest, HostileShopAnswersAreReadWholeOrRefusedWhole)
{
    Form6->RadioGroup2->SetItemIndex(0);
    const QString unreadable = u("店铺资料无法读取，未保存授权，请稍后重试！");
    // One Chinese character and 3999 letters make 4000 characters, which the address column must
    // return without cutting any off.
    const QString longAddress = u("文") + QString(3999, QLatin1Char('L'));
    // Where an answer contradicts itself it is refused instead of guessed at: a UTF-8 mark before
    // GBK bytes, or city given as both 甲 and 乙. A name inside a nested object or list is no
    // contradiction: the shop's own city wins whether it stands before or after the nested one.
    // zip_code and user_id may be a number or a text, but a user_id of thirty digits is refused.
    struct Case {
        const char* what;
        QByteArray answer;
        const char* nick;       // the row stored; nullptr: none, and the seller reads `unreadable`
        const char* column;
        QString value;
    } cases[] = {
        {"bom", "\xEF\xBB\xBF" + toGbk(u(R"({"nick":"店B","city":"杭州市"})")), nullptr, nullptr, {}},
        {"lineEnds", toGbk(u("{\r\n\"nick\"\r\n:\r\n\"店C\",\r\n\"city\":\"杭州市\"\r\n}\r\n{'name':'王五','mem':'a'}\r\n")), "店C", "姓名", u("王五")},
        {"twice", toGbk(u(R"({"nick":"店D","city":"甲","city":"乙"})")), nullptr, nullptr, {}},
        {"numbersAsTexts", toGbk(u(R"({"nick":"店E","user_id":"2088009","zip_code":310012})")), "店E", "seller_id", "2088009"},
        {"zipAsNumber", toGbk(u(R"({"nick":"店F","zip_code":310012})")), "店F", "邮编", "310012"},
        {"hugeNumber", toGbk(u(R"({"nick":"店G","user_id":123456789012345678901234567890})")), nullptr, nullptr, {}},
        {"nestedArrays", toGbk(u(R"({"nick":"店H","addr":[["文一路"]]})")), nullptr, nullptr, {}},
        {"long", toGbk(u(R"({"nick":"店I","addr":")") + longAddress + u(R"("})")), "店I", "详址", longAddress},
        {"nestedAfter", toGbk(u(R"({"nick":"店J","city":"杭州市","area":{"city":"别城"}})")), "店J", "城市", u("杭州市")},
        {"nestedList", toGbk(u(R"({"nick":"店K","zzz":[{"nick":"店Z","city":"别城"}],"city":"杭州市"})")), "店K", "城市", u("杭州市")},
    };
    const QString rows = "select group_concat(用户名 || '|' || ifnull(详址,'') || '|' || ifnull(城市,'') || '|' || ifnull(sess,''), ';') from tuser";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        web.clearAnswers("/relay2/addr.jsp");
        // The bytes go out exactly as written in the table. FakeAnswer::gbk is not used because
        // the first case needs a mark in front that is not part of the GBK text.
        web.answer("/relay2/addr.jsp", FakeAnswer{c.answer});
        const QString before = queryValue("order.dba", rows);
        script.ClearLog();
        script.Answer(IDOK);
        confirm("AT&RT");
        if (!c.nick) {
            EXPECT_EQ(script.Texts(), QStringList{unreadable});
            EXPECT_EQ(queryValue("order.dba", rows), before);
            // The same code again, answered as written before: granted.
            web.clearAnswers("/relay2/addr.jsp");
            web.answer("/relay2/addr.jsp", FakeAnswer::gbk(u(R"({"nick":"店A","city":"杭州市"})")));
            script.ClearLog();
            script.Answer(IDOK);
            // The code is taken from the box and not written again, so this also proves that the
            // refusal left it there for another attempt.
            confirm(Form6->Edit2->Text());
            EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
            EXPECT_EQ(shopValue(u("店A"), "sess"), "AT");
            continue;
        }
        EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
        EXPECT_EQ(shopValue(u(c.nick), QString::fromUtf8(c.column)), c.value);
    }
}

TEST_F(ConfirmationTest, HostileSubscriptionAnswersAreReadWholeOrRefusedWhole)
{
    Form6->RadioGroup2->SetItemIndex(1);
    chooseCarrier("中通");
    const QString path = "/gateway/gateway/link.do";
    const QString unreadable = u("订阅信息无法读取，未保存授权，请稍后重试！");
    // These answers are UTF-8, while the earlier gateway tests use GBK, and both must be read.
    // With several entries the first city is taken, so nestedLists stores 温州市 and not 别城. A
    // success written twice with different values is unreadable, even though the later one says
    // true.
    struct Case {
        const char* what;
        QByteArray answer;
        const char* city;   // 城市 stored; nullptr: refused, nothing stored
    } cases[] = {
        {"utf8Bom", "\xEF\xBB\xBF" + u(R"({"success":true,"result":[{"cpCode":"ZTO","city":"杭州市"}]})").toUtf8(), "杭州市"},
        {"twice", u(R"({"success":true,"result":[{"cpCode":"ZTO","city":"甲","city":"乙"}]})").toUtf8(), nullptr},
        {"cpCodeAsNumber", u(R"({"success":true,"result":[{"cpCode":100,"city":"宁波市"}]})").toUtf8(), "宁波市"},
        {"nestedLists", u(R"({"success":true,"result":[[{"cpCode":"ZTO","city":"温州市"}],[{"city":"别城"}]]})").toUtf8(), "温州市"},
        {"outerBeforeNested", u(R"({"success":true,"result":{"cpCode":"ZTO","city":"湖州市","branch":{"city":"别城"}}})").toUtf8(), "湖州市"},
        {"successTwice", u(R"({"success":"false","success":true,"result":[{"cpCode":"ZTO","city":"别城"}]})").toUtf8(), nullptr},
    };
    const QString row = "select 详址||'|'||城市||'|'||ifnull(sesst,'')||'|'||ifnull(快递,'') from tuser";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        web.clearAnswers(path);
        web.answer(path, FakeAnswer{c.answer});
        // Read in each round, because an accepted case changes the row that the next refusal has
        // to leave alone.
        const QString before = queryValue("order.dba", row);
        script.ClearLog();
        script.Answer(IDOK);
        confirm(QString(40, QLatin1Char('K')));
        if (!c.city) {
            EXPECT_EQ(script.Texts(), QStringList{unreadable});
            EXPECT_EQ(queryValue("order.dba", row), before);
            continue;
        }
        EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
        EXPECT_EQ(shopValue("admin", "城市"), u(c.city));
        EXPECT_EQ(shopValue("admin", "sesst"), QString(40, QLatin1Char('K')));
    }
}

namespace {
// What keeps the grant out of the order database.
enum class Refusal {
    Writing,     // another PC's program writes: the file is taken for writing before the grant begins
    Locked,      // another PC's program holds the file whole (its commit, a compaction): nothing can even be read
    Reading,     // another PC's program reads through the grant: its commit cannot take the file
    ShopRow,     // the database refuses the shop row
    Templates,   // the database refuses the templates, after the shop row and the login were written
    StripOrder,  // the database refuses the templates' places in the strip, the grant's last writes
};
// One way to be refused for one kind of grant; name becomes the last part of the test's name.
struct RefusedGrant {
    const char* name;
    GrantKind kind;
    Refusal refusal;
};
// The three kinds of grant each meet the three locks, the refused shop row and the refused strip
// order. The refusal of the templates as a whole is listed for the shop session.
const RefusedGrant refusedGrants[] = {
    {"ShopSessionHeld", GrantKind::ShopSession, Refusal::Writing},
    {"ShopSessionRefused", GrantKind::ShopSession, Refusal::ShopRow},
    {"ShopSessionLocked", GrantKind::ShopSession, Refusal::Locked},
    {"ShopSessionReadThroughItsCommit", GrantKind::ShopSession, Refusal::Reading},
    {"ShopSessionTemplatesRefused", GrantKind::ShopSession, Refusal::Templates},
    {"ShopSessionStripOrderRefused", GrantKind::ShopSession, Refusal::StripOrder},
    {"AccessCodeHeld", GrantKind::AccessCode, Refusal::Writing},
    {"AccessCodeRefused", GrantKind::AccessCode, Refusal::ShopRow},
    {"AccessCodeLocked", GrantKind::AccessCode, Refusal::Locked},
    {"AccessCodeReadThroughItsCommit", GrantKind::AccessCode, Refusal::Reading},
    {"AccessCodeStripOrderRefused", GrantKind::AccessCode, Refusal::StripOrder},
    {"OwnAccountHeld", GrantKind::OwnAccount, Refusal::Writing},
    {"OwnAccountRefused", GrantKind::OwnAccount, Refusal::ShopRow},
    {"OwnAccountLocked", GrantKind::OwnAccount, Refusal::Locked},
    {"OwnAccountReadThroughItsCommit", GrantKind::OwnAccount, Refusal::Reading},
    {"OwnAccountStripOrderRefused", GrantKind::OwnAccount, Refusal::StripOrder},
};
}  // namespace

// GrantTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second fixture base.
class RefusedGrantTest : public GrantTest, public ::testing::WithParamInterface<RefusedGrant> {
protected:
    void prepareDatabase() override
    {
        // The base has to run first, since it provides the tables that the update below changes.
        GrantTest::prepareDatabase();
        // Gives every template a mark that no grant writes. After a refusal it must still be X;
        // after a grant it has become OT, KT or, for a shop session, empty. An untouched template
        // can therefore not pass for a stored one.
        execSql("order.dba", "update report set numbo='X'");
    }
};

// A grant is the shop row and the carrier's templates together: when the order
// database refuses the write, neither table changes, the windows show what is stored
// and the seller is told in words of the program's own; once the database takes
// writes again, the same code grants.
TEST_P(RefusedGrantTest, ChangesNeitherTheShopNorTheTemplatesUntilTheDatabaseTakesIt)
{
    const RefusedGrant& c = GetParam();
    Form31->Edit1->SetText(u("我的店"));
    const QString code = chooseGrant(c.kind);
    ASSERT_FALSE(code.isEmpty());
    const int channel = Form1->waybillChannel;
    // The tables, the login and the strips are read before the database is held, because an
    // exclusive hold would block this reading too.
    const QString before = grantTables();

    const QString login = shownLogin();
    const QStringList stripsBefore = strips();

    // Stays empty for the refusals made with triggers, which need no second connection; the code
    // after the confirmation tests for that.
    std::unique_ptr<DatabaseHolder> other;
    // Opens a connection of its own, since a lock taken on the program's connection would not
    // stand in its way. The lambda returns nothing because ASSERT macros leave a function with a
    // bare return.
    const auto hold = [&](const char* sql) {
        other = std::make_unique<DatabaseHolder>(orderDbConnectionString(dir.path() + '/', QString()));
        ASSERT_TRUE(other->opened());
        ASSERT_EQ(other->run(sql), "ok");
    };
    switch (c.refusal) {
    // An immediate transaction reserves the file for one writer, so others can still read but
    // cannot begin to write. The update sets the column to its own value and changes no data.
    case Refusal::Writing: hold("begin immediate; update tuser set 备注=备注"); break;
    // An exclusive transaction keeps readers out as well, so the grant already fails when it
    // reads.
    case Refusal::Locked: hold("begin exclusive"); break;
    // A select inside an open transaction keeps its read lock until the transaction ends. The
    // grant can begin and write, but its commit needs the file to itself, so the failure comes at
    // the very last step.
    case Refusal::Reading: hold("begin; select count(*) from tuser"); break;
    case Refusal::ShopRow:
        // Two triggers, because a grant may update an existing row or insert a new one, and both
        // ways have to be refused.
        execSql("order.dba", "create trigger refuse_grant before update on tuser begin select raise(abort, 'no'); end;"
                             "create trigger refuse_new_shop before insert on tuser begin select raise(abort, 'no'); end");
        break;
    case Refusal::Templates:
        // Fires on an update of any column of a template, so the grant fails at its first change
        // to this table.
        execSql("order.dba", "create trigger refuse_grant before update on report begin select raise(abort, 'no'); end");
        break;
    case Refusal::StripOrder:
        // Fires when an update sets "index", so the marks and logins of the templates are written
        // first and must then be undone. The column name is quoted because INDEX is an SQL
        // keyword.
        execSql("order.dba", "create trigger refuse_grant before update of \"index\" on report begin select raise(abort, 'no'); end");
        break;
    }
    pressConfirm(code);
    // Exactly one message, and the test stops otherwise, since first() below needs a list that is
    // not empty.
    ASSERT_EQ(script.Texts().size(), 1) << script.Texts().join(" | ").toStdString();
    const QString told = script.Texts().first();
    EXPECT_TRUE(told.contains(u("授权未保存"))) << told.toStdString();
    // The database engine words its errors in English, so a single Latin letter in the message
    // would mean that its text was passed on to the seller.
    EXPECT_FALSE(told.contains(QRegularExpression("[A-Za-z]"))) << "no words of the engine: " << told.toStdString();
    // The hold ends before the tables are read again; under an exclusive one the comparison below
    // could not read them. Rolling back also leaves nothing of the holder's own in the file.
    if (other) {
        EXPECT_EQ(other->run("rollback"), "ok");
    }
    other.reset();
    EXPECT_EQ(grantTables(), before);
    EXPECT_EQ(Form1->waybillChannel, channel);
    // The shop table must be back in browse state. Left in edit or insert state, the unsaved
    // values would still be shown and could be posted later.
    EXPECT_EQ(Form1->ADOTable1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Form1->ADOTable1->FieldByName("密码")->AsString(), queryValue("order.dba", "select ifnull(密码,'') from tuser"));
    // The templates are also kept in memory, so the mark there must be the stored X and not the
    // one the failed grant was about to write.
    EXPECT_EQ(Form2->MemTableEh1->FieldByName("numbo")->AsString(), "X");
    EXPECT_EQ(Form31->Edit1->Text(), u("我的店")) << "the typed shop name waits for a grant that is stored";
    EXPECT_TRUE(Form1->ADOTable1->Active()) << "the main window keeps its shops";
    EXPECT_EQ(shownLogin(), login) << "the login shown is the one stored";
    EXPECT_EQ(strips(), stripsBefore) << "the strips show the order stored";

    // "if exists" lets one statement serve every case, as the lock refusals created no trigger.
    execSql("order.dba", "drop trigger if exists refuse_grant; drop trigger if exists refuse_new_shop");
    // The same code is confirmed again, which shows that the refusal left nothing behind that
    // blocks it. The log is expected to hold just the message of this second press.
    pressConfirm(code);
    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
    // The carrier depends on the kind: the own account is granted for EMS, the other two kinds for
    // 中通.
    const QString carrierTemplate = c.kind == GrantKind::OwnAccount ? u("EMS热敏") : u("中通热敏");
    EXPECT_EQ(queryValue("order.dba", "select numbo from report where name='" + carrierTemplate + "'"),
              c.kind == GrantKind::ShopSession ? "" : c.kind == GrantKind::AccessCode ? "OT" : "KT");
    // The waybill mark "1" and the typed name read together as 1我的店, so the name that waited
    // through the refusal is used now.
    EXPECT_EQ(queryValue("order.dba", "select 密码 || shop from tuser"), u("1我的店"));
    EXPECT_EQ(queryValue("order.dba", "select \"index\" from report where name='" + carrierTemplate + "'"), "0");
    // The three strips must be equal to each other as well as right, so each is compared with the
    // tabs of Form2.
    EXPECT_EQ(strips(), QStringList(3, Form2->TabControl1->Tabs()->Text()));
    EXPECT_EQ(Form2->TabControl1->Tabs()->Strings(0), carrierTemplate);
    EXPECT_EQ(Form31->Edit1->Text(), "");
    // The shop's session takes the first login's name over, as a grant stored at once does.
    if (c.kind == GrantKind::ShopSession) {
        EXPECT_EQ(queryColumn("order.dba", "select user from userid"), QStringList{u("小店A")});
    }
}

// The name generator replaces the default numbering, so a failure shows its case by name.
// GoogleTest accepts letters, digits and underscores here, and the names must differ within the
// list.
INSTANTIATE_TEST_SUITE_P(Kinds, RefusedGrantTest, ::testing::ValuesIn(refusedGrants),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// A kind of grant joined with an older state of the shop table.
struct OlderShopTable {
    const char* name;
    GrantKind kind;
    const char* sql;   // turns this build's shop table into the older one
};
// Drops four columns from the table, so the start has to add them before a grant can write to
// them.
const char* const withoutNewerColumns = "alter table tuser drop column ver; alter table tuser drop column sesst; "
                                        "alter table tuser drop column cp; alter table tuser drop column branch_code";
// The columns exist here but hold NULL, which code that expects an empty text may trip over. The
// test recognises this case by comparing the pointer, so entries in the list must use this
// constant and not a copy of its text.
const char* const nullsInNewerColumns = "update tuser set ver=NULL, sesst=NULL, type=NULL, seller_id=NULL, 密码=NULL, shop=NULL";
const OlderShopTable olderShopTables[] = {
    {"ShopSessionWithoutNewerColumns", GrantKind::ShopSession, withoutNewerColumns},
    {"ShopSessionNullsInNewerColumns", GrantKind::ShopSession, nullsInNewerColumns},
    {"AccessCodeWithoutNewerColumns", GrantKind::AccessCode, withoutNewerColumns},
    {"AccessCodeNullsInNewerColumns", GrantKind::AccessCode, nullsInNewerColumns},
    {"OwnAccountWithoutNewerColumns", GrantKind::OwnAccount, withoutNewerColumns},
    {"OwnAccountNullsInNewerColumns", GrantKind::OwnAccount, nullsInNewerColumns},
};
}  // namespace

// A shop table an older install left, through the real start, then the grant: stored
// whole, in the columns the start added too.
class OlderShopTableGrantTest : public GrantTest, public ::testing::WithParamInterface<OlderShopTable> {
protected:
    void prepareDatabase() override
    {
        // The current table is built first and then turned into the older one; the other way round
        // there would be nothing to alter.
        GrantTest::prepareDatabase();
        execSql("order.dba", GetParam().sql);
    }
};

TEST_P(OlderShopTableGrantTest, StoresTheWholeGrant)
{
    const OlderShopTable& c = GetParam();
    Form31->Edit1->SetText(u("我的店"));
    const QString code = chooseGrant(c.kind);
    ASSERT_FALSE(code.isEmpty());
    pressConfirm(code);
    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
    // A shop session renames the first login's row to the nick, while the other two kinds store
    // into the row that is still called admin.
    const QString nick = c.kind == GrantKind::ShopSession ? u("小店A") : QStringLiteral("admin");
    // cp, 密码 and shop are joined without ifnull on purpose: the grant must leave a value in them,
    // and a NULL would make the whole text NULL and fail the comparison. The other columns may
    // stay NULL for some kinds.
    const QString stored = queryValue("order.dba", "select ifnull(ver,'')||'|'||ifnull(sesst,'')||'|'||cp||'|'||密码||'|'||shop||'|'||"
                                                   "ifnull(type,'')||'|'||ifnull(seller_id,'') from tuser where 用户名='" + nick + "'");
    // A column the grant leaves alone keeps what the start gave it.
    const QString ver = c.sql == nullsInNewerColumns ? QString() : QStringLiteral("0");
    // The order is ver, sesst, cp, 密码, shop, type, seller_id. An access code on the table with
    // dropped columns gives 0, the code, -1, 1, 我的店, OTHERS and 12. With NULLs the first part is
    // empty instead, since this kind does not write ver. The own account also stores its code in
    // sesst but leaves type and seller_id empty.
    const QString expected = c.kind == GrantKind::ShopSession ? u("1||-1|1|我的店|TM|2088001")
                             : c.kind == GrantKind::AccessCode ? ver + '|' + code + u("|-1|1|我的店|OTHERS|12")
                                                               : ver + '|' + code + u("|-1|1|我的店||");
    EXPECT_EQ(stored, expected);
    const QString carrierTemplate = c.kind == GrantKind::OwnAccount ? u("EMS热敏") : u("中通热敏");
    EXPECT_EQ(queryValue("order.dba", "select \"index\" from report where name='" + carrierTemplate + "'"), "0");
    EXPECT_EQ(Form2->TabControl1->Tabs()->Strings(0), carrierTemplate);
}

INSTANTIATE_TEST_SUITE_P(Layouts, OlderShopTableGrantTest, ::testing::ValuesIn(olderShopTables),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// A kind of grant joined with a lock that ends while the grant is waiting.
struct ShortHold {
    const char* name;
    GrantKind kind;
    const char* hold;   // what another PC's program begins, then ends while the grant waits
};
// Keeps the grant from starting to write, whereas the reading hold below lets it write and stops
// it at its commit. Waiting has to work at both points.
const char* const writing = "begin immediate; update tuser set 备注=备注";
const char* const reading = "begin; select count(*) from tuser";
const ShortHold shortHolds[] = {
    {"ShopSessionWhileWriting", GrantKind::ShopSession, writing},
    {"ShopSessionWhileReading", GrantKind::ShopSession, reading},
    {"AccessCodeWhileWriting", GrantKind::AccessCode, writing},
    {"AccessCodeWhileReading", GrantKind::AccessCode, reading},
    {"OwnAccountWhileWriting", GrantKind::OwnAccount, writing},
    {"OwnAccountWhileReading", GrantKind::OwnAccount, reading},
};
}  // namespace

class ShortHoldGrantTest : public GrantTest, public ::testing::WithParamInterface<ShortHold> {};

// Another PC's program that holds the order database for a moment is waited for: the
// grant is stored whole once it lets go.
TEST_P(ShortHoldGrantTest, IsWaitedForAndTheGrantStoredWhole)
{
    const ShortHold& c = GetParam();
    Form31->Edit1->SetText(u("我的店"));
    const QString code = chooseGrant(c.kind);
    ASSERT_FALSE(code.isEmpty());
    DatabaseHolder other(orderDbConnectionString(dir.path() + '/', QString()));
    ASSERT_TRUE(other.opened());
    // run returns once the lock is in place, so the grant cannot slip in first. The long statement
    // after it is handed over with send, which leaves this thread free to press the button while
    // the holder is still working.
    ASSERT_EQ(other.run(c.hold), "ok");
    // Works about half a second, far below the program's ten seconds of patience, then lets go.
    other.send("with recursive n(x) as (select 1 union all select x+1 from n where x<2000000) select count(*) from n; commit");
    pressConfirm(code);
    // "ok" covers the count and the commit, so the lock was given up by the holder's own commit
    // and not by an error.
    EXPECT_EQ(other.answer(), "ok");
    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
    const QString carrierTemplate = c.kind == GrantKind::OwnAccount ? u("EMS热敏") : u("中通热敏");
    // Place and mark are read together: "0OT" is the first tab with an access code, "0KT" the
    // first tab with an own account. For a shop session there is no mark and "0" stands alone,
    // hence the ifnull.
    EXPECT_EQ(queryValue("order.dba", "select \"index\" || ifnull(numbo,'') from report where name='" + carrierTemplate + "'"),
              c.kind == GrantKind::ShopSession ? "0" : c.kind == GrantKind::AccessCode ? "0OT" : "0KT");
    EXPECT_EQ(queryValue("order.dba", "select 密码 || shop from tuser where 密码='1'"), u("1我的店"));
    EXPECT_EQ(Form2->TabControl1->Tabs()->Strings(0), carrierTemplate);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShortHoldGrantTest, ::testing::ValuesIn(shortHolds),
                         [](const auto& info) { return std::string(info.param.name); });
