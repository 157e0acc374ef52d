// 获取电子面单号: the subscription of the e-waybill account for the current thermal
// template over each channel, as the number window then shows it, and the branch
// the seller picks there.
#include "ADODB.h"
#include "Clipbrd.h"
#include "FormBody.h"
#include "NumberFixture.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "MemTableEh.h"
#include <QApplication>

// Adds two views of the shop table: account() asks the database for the acct row, shop() reads the
// row the running program stands on. Together they show that the subscription was written to acct
// while admin stayed the current shop.
class SubscriptionTest : public NumberWindowTest {
protected:
    QString account(const char* column) const
    {
        return queryValue("order.dba", QStringLiteral("select %1 from tuser where 用户名='acct'").arg(QString::fromUtf8(column)));
    }
    QString shop() const { return Form1->ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString(); }
};

TEST_F(SubscriptionTest, AnExhaustedFirstBranchGivesWayToTheNextWithNumbersLeft)
{
    start({waitingOrder(1)});
    // The first branch has no numbers left and no town, the second has 20 and a town. Both
    // differences are used: one for the automatic choice, the other for clearing the town when the
    // seller goes back.
    relay.answer("/waybserch1.jsp",
                 FakeAnswer::gbk(QString::fromUtf8(
                     "  {\"cainiao_waybill_subscription\":[{\"branch_code\":\"B1\",\"branch_name\":\"西湖网点\",\"quantity\":0,"
                     "\"province\":\"浙江省\",\"city\":\"杭州市\",\"district\":\"西湖区\",\"detail\":\"文一路1号\"},"
                     "{\"branch_code\":\"B2\",\"branch_name\":\"余杭网点\",\"quantity\":20,\"province\":\"浙江省\","
                     "\"city\":\"杭州市\",\"district\":\"余杭区\",\"town\":\"五常街道\",\"detail\":\"文二路2号\"}]}")));
    Form1->N3Click(Form1);

    ASSERT_TRUE(Form12->Visible());
    // The request carries the session of acct, the account named on the template, not S-ADMIN of
    // the current shop.
    EXPECT_EQ(relay.requests("/waybserch1.jsp").value(0).body, "sess=S-ACCT&argu=ZTO");
    EXPECT_EQ(Form12->ComboBox1->Items()->Count(), 2);
    EXPECT_EQ(Form12->ComboBox1->ItemIndex(), 1);
    EXPECT_EQ(Form12->Label6->Caption(), "20");
    EXPECT_EQ(Form12->Label4->Caption(), "中通");
    EXPECT_EQ(account("branch_code"), "B2");
    EXPECT_EQ(account("网点"), "余杭网点");
    // 详址 follows the chosen branch and replaces the 仓库2号 stored by start().
    EXPECT_EQ(account("详址"), "文二路2号");
    EXPECT_EQ(account("地址"), "文一路1号") << "the sender address is filled once, from the first branch";
    EXPECT_EQ(shop(), "admin");
    screenshot(QStringLiteral("number-window"));

    Form12->ComboBox1->SetItemIndex(0);
    // The handler is called directly after the index is set, so the test does not depend on the
    // setter raising a change by itself.
    Form12->ComboBox1Change(Form12->ComboBox1);
    EXPECT_EQ(account("branch_code"), "B1");
    EXPECT_EQ(account("网点"), "西湖网点");
    EXPECT_EQ(account("区县"), "西湖区");
    // 五常街道 was stored with B2 a moment ago; leaving it would mix the addresses of two branches.
    EXPECT_EQ(account("街道"), "") << "a branch without a town leaves none of the other's";
    // An exhausted branch is passed over by the automatic choice but can still be picked by hand,
    // and its 0 is shown.
    EXPECT_EQ(Form12->Label6->Caption(), "0");
    EXPECT_EQ(shop(), "admin");
}

TEST_F(SubscriptionTest, TheGatewayIsAskedAgainWhenItsFirstAnswerIsShortAndEmpty)
{
    start({waitingOrder(1)}, QStringLiteral("OT"));
    // Reports success yet lists no branches. Two answers are queued on the same path, and the
    // second is the one that fills the window.
    gateway.answer("/gateway/link.do", FakeAnswer::utf8("{\"success\":\"true\"}"));
    gateway.answer("/gateway/link.do",
                   FakeAnswer::utf8(QString::fromUtf8("{\"success\":\"true\",\"waybillApplySubscriptionCols\":[{\"cpCode\":\"ZTO\","
                                                      "\"branchCode\":\"G7\",\"branchName\":\"滨江网点\",\"quantity\":\"35\","
                                                      "\"province\":\"浙江省\",\"city\":\"杭州市\",\"district\":\"滨江区\"}]}")));
    Form1->N3Click(Form1);

    const auto sent = gateway.requests("/gateway/link.do");
    ASSERT_EQ(sent.size(), 2);
    // Looks at the repeated request, which must be complete in itself: the provider id is the
    // sesst value of acct, P-ACCT, and the carrier code comes from the template's shop row.
    const auto form = decodedForm(sent[1].body);
    EXPECT_EQ(form["logistic_provider_id"], "P-ACCT");
    EXPECT_EQ(form["msg_type"], "TMS_WAYBILL_SUBSCRIPTION_QUERY");
    EXPECT_EQ(form["logistics_interface"], "{\"cpCode\":\"ZTO\"}");
    EXPECT_TRUE(Form12->Visible());
    // The gateway sends the quantity as a string, the relay as a number; both end up as plain text
    // in the label.
    EXPECT_EQ(Form12->Label6->Caption(), "35");
    EXPECT_EQ(account("branch_code"), "G7");
    EXPECT_EQ(account("网点"), "滨江网点");
}

TEST_F(SubscriptionTest, ARefusedGrantOpensTheAuthorisationWindow)
{
    start({waitingOrder(1)}, QStringLiteral("OT"));
    gateway.answer("/gateway/link.do",
                   FakeAnswer::utf8(QString::fromUtf8("{\"success\":\"false\",\"errorMsg\":\"鉴权失败，请重新授权后再试一次\"}")));
    // Two dialogs follow one another: the message, closed with IDOK, and then a modal window whose
    // handler does nothing to it. The log lists that window as Form6 after the message.
    script.Answer(IDOK).Modal([](TForm*) {});
    Form1->N3Click(Form1);
    EXPECT_EQ(script.Texts(), (QStringList{"软件非淘电子面单授权失效，请在基础设置中重新获取授权！", "Form6"}));
    EXPECT_FALSE(Form12->Visible());
    EXPECT_EQ(shop(), "admin");
}

TEST_F(SubscriptionTest, CarriersOwnAccountsShowWhatKdniaoSaysIsLeft)
{
    // One carrier set on the template. A null answer means KDNiao must not be asked; carrier is
    // what 快递 of the account row becomes, which is not always the template's code: YUNDA turns
    // into YD. quantityLine tells whether the line with the count is visible.
    struct Case {
        const char* gname;
        const char* code;
        const char* answer;   // KDNiao's, or nothing asked
        const char* carrier, *quantityShown;
        bool quantityLine;
    };
    // A password holding what a form body would cut or change.
    start({waitingOrder(1)}, QStringLiteral("KT"), QStringLiteral("update report set typtext2='p&w+1%' where name='中通热敏'"));
    // A refusal hides the quantity line and shows no count. The third answer puts blanks and line
    // breaks around its tokens and changes the member order, and 56 must still be read. For SF a
    // fixed text stands in for a count, without a request.
    const Case cases[] = {
        {"中通", "ZTO", "{\"Success\" : true,\"AvailableNum\":1234,\"Reason\":\"\"}", "ZTO", "1234", true},
        {"中通", "ZTO", "{\"Success\":false}", "ZTO", "", false},
        {"优速", "UC", "{\n \"AvailableNum\" :\n 56,\r\n \"Success\" :\ttrue\n}", "UC", "56", true},
        {"顺丰", "SF", nullptr, "SF", "无数量限制", true},
        {"韵达", "YUNDA", nullptr, "YD", "", false},
    };
    // The service's answers in the order they are asked for.
    for (const Case& c : cases)
        if (c.answer) kdniao.answer("/api/Eorderservice", FakeAnswer::utf8(QString::fromUtf8(c.answer)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gname);
        execSql("order.dba", QStringLiteral("update report set gname='%1', code='%2' where name='中通热敏'").arg(c.gname, c.code));
        // The template row was changed behind the program's back, so both the query and the memory
        // table are reopened; otherwise the window would still work with the previous carrier.
        Form2->ADOQuery1->Close();
        Form2->ADOQuery1->Open();
        Form2->MemTableEh1->Close();
        Form2->MemTableEh1->Open();
        // The fake keeps its requests across rounds, so each round compares with the count before
        // it: one more where an answer is given, none for SF and YUNDA.
        const int asked = kdniao.requests().size();
        Form1->N3Click(Form1);
        ASSERT_TRUE(Form12->Visible());
        EXPECT_EQ(kdniao.requests().size(), asked + (c.answer ? 1 : 0));
        EXPECT_EQ(account("快递"), c.carrier);
        EXPECT_EQ(Form12->Label6->Caption(), QString::fromUtf8(c.quantityShown));
        EXPECT_EQ(Form12->Label3->Visible(), c.quantityLine);
        // Closed so that the visibility check of the next round proves a fresh opening.
        Form12->Close();
    }
    const auto form = decodedForm(kdniao.requests().value(0).body);
    // The password has to come back whole from the form body: unescaped, its & would end the
    // field, its + would be read as a blank and its % would start an escape. The one site name of
    // the template fills both station fields.
    EXPECT_EQ(form["RequestData"], "{'ShipperCode':'ZTO','CustomerName':'acct','CustomerPwd':'p&w+1%','StationCode':'site',"
                                   "'StationName':'site'}");
    EXPECT_EQ(form["RequestType"], "1127");
    EXPECT_TRUE(kdniaoSignatureHolds(form, ServiceSetting(Service::KdniaoKey).toLatin1()));
}

TEST_F(SubscriptionTest, AnAccountWithoutThisCarrierIsOfferedTheApplyPage)
{
    start({waitingOrder(1)});
    // An empty list is a valid answer and is treated differently from an unreadable one: the
    // window opens and offers to apply for the carrier.
    relay.answer("/waybserch1.jsp", FakeAnswer::gbk(QStringLiteral("{\"cainiao_waybill_subscription\":[]}")));
    Form1->N3Click(Form1);
    ASSERT_TRUE(Form12->Visible());
    EXPECT_TRUE(Form12->Label7->Visible());
    EXPECT_TRUE(Form12->SpeedButton12->Visible());
    EXPECT_EQ(Form12->Label6->Caption(), "");
    screenshot(QStringLiteral("number-window-apply"));

    // 获取单号 then only closes the window.
    Form12->SpeedButton5->Click();
    EXPECT_FALSE(Form12->Visible());
    EXPECT_TRUE(relay.requests("/waybgeta1.jsp").isEmpty());

    // The copy button, with the page's address set in services.ini (without it the
    // line to fill is named).
    setServiceAddressOverride("waybillservice", "http://waybill.example/");
    script.Answer(IDOK);
    Form12->SpeedButton12->Click();
    EXPECT_EQ(script.Texts(), QStringList{"链接已复制，请粘贴到一个常用浏览器中打开！"});
    // The override was set after the program had started, so the address is looked up when the
    // button is clicked; the page name is added to it.
    EXPECT_EQ(Clipboard()->AsText(), "http://waybill.example/activateServiceProviders.htm");
}

// The subscription read as the JSON it is: blanks and line breaks between tokens, the
// members in another order, escapes, a branch's address nested in it give the same
// branches; an answer the program cannot read (cut short, a key twice) changes neither
// the account row nor the window, and the seller is told. KDNiao's count likewise.
TEST_F(SubscriptionTest, TheSubscriptionIsReadAsJsonOrChangesNothing)
{
    const QString unreadable = QStringLiteral("电子面单订购信息无法读取，网点和可用数量未更改，请稍后重试！");
    const QString usual = QString::fromUtf8(
        "{\"cainiao_waybill_subscription\":[{\"branch_code\":\"B1\",\"branch_name\":\"西湖网点\",\"quantity\":0,"
        "\"province\":\"浙江省\",\"city\":\"杭州市\",\"district\":\"西湖区\",\"detail\":\"文一路1号\"},"
        "{\"branch_code\":\"B2\",\"branch_name\":\"余杭网点\",\"quantity\":20,\"province\":\"浙江省\","
        "\"city\":\"杭州市\",\"district\":\"余杭区\",\"town\":\"五常街道\",\"detail\":\"文二路2号\"}]}");
    // The first two variants must give the result of the usual text. Replacing punctuation adds
    // blanks around tokens only, as no value contains those characters, and the escapes spell 余杭网点
    // and B2. Chopping three characters removes the closing brackets, so the data looks complete
    // but the JSON is not. The doubled key offers both B2 and B9, and neither may be taken.
    const struct {
        const char* what;
        QString relay;   // its answer; the read is B2 余杭网点 20, or nothing
        bool read;
    } cases[] = {
        {"blanks and line breaks", QString(usual).replace(":", " :\r\n ").replace(",", " ,\n\t").replace("{", "{ ").replace("[", "[ "), true},
        {"members reordered, address nested, escapes",
         QString::fromUtf8("{\"cainiao_waybill_subscription\":[{\"quantity\":0,\"branch_name\":\"西湖网点\",\"branch_code\":\"B1\","
                           "\"address\":{\"detail\":\"文一路1号\",\"district\":\"西湖区\",\"city\":\"杭州市\",\"province\":\"浙江省\"}},"
                           "{\"address\":{\"town\":\"五常街道\",\"detail\":\"文二路2号\",\"district\":\"余杭区\",\"city\":\"杭州市\","
                           "\"province\":\"浙江省\"},\"quantity\":20,\"branch_name\":\"\\u4f59\\u676d\\u7f51\\u70b9\",\"branch_code\":\"B\\u0032\"}]}"),
         true},
        {"cut short", usual.chopped(3), false},
        {"a key twice", QString(usual).replace("\"branch_code\":\"B2\"", "\"branch_code\":\"B2\",\"branch_code\":\"B9\""), false},
    };
    start({waitingOrder(1)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back values that no answer contains, so a row left alone can be told from one
        // rewritten with the same branch.
        execSql("order.dba", "update tuser set branch_code='OLD', 网点='旧网点', 详址='旧址', 街道='旧街道' where 用户名='acct'");
        // Reopened so that the program's own copy of the row starts from the old values too, not
        // from those of the round before.
        Form1->ADOTable1->Close();
        Form1->ADOTable1->Open();
        Form12->Close();
        // A planted number: an unreadable answer must leave 7 standing, a readable one turns it
        // into 20.
        Form12->Label6->SetCaption(QStringLiteral("7"));
        // Drops what an earlier round may have left, so this round is served its own answer.
        relay.clearAnswers("/waybserch1.jsp");
        relay.answer("/waybserch1.jsp", FakeAnswer::gbk(c.relay));
        script.ClearLog();
        script.Answer(IDOK);
        Form1->N3Click(Form1);
        // Read straight after the click, as four columns that have to change together or not at
        // all.
        const QStringList row{account("branch_code"), account("网点"), account("详址"), account("街道")};
        if (c.read) {
            EXPECT_TRUE(Form12->Visible());
            EXPECT_EQ(script.Texts(), QStringList());
            EXPECT_EQ(row, (QStringList{"B2", "余杭网点", "文二路2号", "五常街道"}));
            EXPECT_EQ(Form12->Label6->Caption(), "20");
            EXPECT_EQ(Form12->ComboBox1->Items()->Count(), 2);
        } else {
            EXPECT_FALSE(Form12->Visible());
            EXPECT_EQ(script.Texts(), QStringList{unreadable});
            EXPECT_EQ(row, (QStringList{"OLD", "旧网点", "旧址", "旧街道"}));
            EXPECT_EQ(Form12->Label6->Caption(), "7");
        }
        EXPECT_EQ(shop(), "admin");
    }
}

TEST_F(SubscriptionTest, TheGatewaysSubscriptionIsReadAsJsonOrChangesNothing)
{
    start({waitingOrder(1)}, QStringLiteral("OT"));
    const QString usual = QString::fromUtf8("{\"success\":\"true\",\"waybillApplySubscriptionCols\":[{\"cpCode\":\"ZTO\","
                                            "\"branchCode\":\"G7\",\"branchName\":\"滨江网点\",\"quantity\":\"35\","
                                            "\"province\":\"浙江省\",\"city\":\"杭州市\",\"district\":\"滨江区\"}]}");
    // The last answer is a refusal with escapes: the first spells false, the others 鉴权失败. It must
    // lead to the authorisation message and not to the one for unreadable text, which shows that
    // values are compared after decoding.
    for (const auto& [what, answer, read] :
         {std::tuple{"spread over lines", QString(usual).replace(",", ",\n  ").replace(":", " : "), true},
          std::tuple{"cut short", usual.chopped(2), false},
          std::tuple{"a refusal escaped", QString::fromUtf8("{\"success\":\"\\u0066alse\",\"errorMsg\":\"\\u9274\\u6743\\u5931\\u8d25\"}"), false}}) {
        SCOPED_TRACE(what);
        execSql("order.dba", "update tuser set branch_code='OLD', 网点='旧网点' where 用户名='acct'");
        Form1->ADOTable1->Close();
        Form1->ADOTable1->Open();
        Form12->Close();
        gateway.clearAnswers("/gateway/link.do");
        gateway.answer("/gateway/link.do", FakeAnswer::utf8(answer));
        script.ClearLog();
        if (!read) script.Answer(IDOK);
        // The raw text u0066 marks the refusal case. Besides the message it opens a modal window,
        // which needs a handler of its own in the script.
        if (answer.contains("u0066")) script.Modal([](TForm*) {});
        Form1->N3Click(Form1);
        if (read) {
            EXPECT_EQ(script.Texts(), QStringList());
            EXPECT_EQ(account("branch_code"), "G7");
            EXPECT_EQ(Form12->Label6->Caption(), "35");
        } else {
            EXPECT_FALSE(Form12->Visible());
            EXPECT_EQ(account("branch_code"), "OLD");
            // Compares the first text alone, because the refusal logs its modal window as a second
            // entry.
            EXPECT_EQ(script.Texts().value(0), answer.contains("u0066") ? QStringLiteral("软件非淘电子面单授权失效，请在基础设置中重新获取授权！")
                                                                         : QStringLiteral("电子面单订购信息无法读取，网点和可用数量未更改，请稍后重试！"));
        }
    }
}
