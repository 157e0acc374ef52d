// 在线申请: the checks in their order, the branch stored, the postcode looked up,
// the application sent for the carriers that take one, the carrier-own code made.
#include "AccountsFixture.h"
#include "FormBody.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "Md5.h"
#include "TForm1.h"
#include "TForm6.h"
#include <QUrl>

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}

// Drives the application page through its controls: sender fills the seven sender fields, apply
// presses the button and returns the dialogs it raised. The region table gets two postcodes for
// the city, 310012 for 西湖区 and 310000 for its other districts, so a test can tell a district match
// from the fallback to the city.
class ApplicationTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // The shipped region table carries no postcodes; the city's first row then answers.
        execSql("order.dba", "update code set 邮编='310012' where 城市='杭州市' and 地区='西湖区';"
                             "update code set 邮编='310000' where 城市='杭州市' and 地区<>'西湖区'");
        Form6->RadioGroup2->SetItemIndex(2);
    }
    void sender(const char* province, const char* city, const char* district, const char* address, const char* name,
                const char* mobile, const char* landline)
    {
        Form6->ComboBox1->SetText(u(province));
        Form6->ComboBox2->SetText(u(city));
        Form6->ComboBox3->SetText(u(district));
        Form6->Edit3->SetText(u(address));
        Form6->Edit4->SetText(u(name));
        Form6->Edit5->SetText(u(mobile));
        Form6->Edit6->SetText(u(landline));
    }
    // One OK is queued, enough for a press that raises one dialog. The log is cleared first, so an
    // empty list means this press raised none.
    QStringList apply()
    {
        script.ClearLog();
        script.Answer(IDOK);
        Form6->SpeedButton1->Click();
        return script.Texts();
    }
};

// Each row spoils one thing and leaves the rest filled in. The last four are about form rather
// than presence: a mobile of ten digits, one of eleven that starts with 2, a landline without the
// leading 0 of its area code, and a province that does not exist.
TEST_F(ApplicationTest, ChecksComeInTheirOrder)
{
    chooseCarrier("中通");
    struct Case {
        std::array<const char*, 7> sender;
        const char* message;
    } cases[] = {
        {{"", "杭州市", "西湖区", "路1号", "王五", "13900000001", ""}, "省份必须录入！"},
        {{"浙江省", "", "西湖区", "路1号", "王五", "13900000001", ""}, "城市必须录入！"},
        {{"浙江省", "杭州市", "西湖区", "", "王五", "13900000001", ""}, "具体地址必须录入！"},
        {{"浙江省", "杭州市", "西湖区", "路1号", "", "13900000001", ""}, "寄件人必须录入！"},
        {{"浙江省", "杭州市", "西湖区", "路1号", "王五", "", ""}, "手机和固话必须至少录入一个！"},
        {{"浙江省", "杭州市", "西湖区", "路1号", "王五", "1390000000", ""}, "请输入正确的手机号码！"},
        {{"浙江省", "杭州市", "西湖区", "路1号", "王五", "23900000001", ""}, "请输入正确的手机号码！"},
        {{"浙江省", "杭州市", "西湖区", "路1号", "王五", "", "571-1"}, "固定电话请加区号！"},
        {{"火星省", "杭州市", "西湖区", "路1号", "王五", "", "0571-1"}, "地址录入有误！"},
    };
    for (const Case& c : cases) {
        const auto& s = c.sender;
        // All seven fields are set in each round, because the window stays open and would
        // otherwise keep values from the row before.
        sender(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
        EXPECT_EQ(apply(), QStringList{u(c.message)}) << c.message;
        // A refused application must not leave a carrier-own code in the field.
        EXPECT_EQ(Form6->Edit2->Text(), "");
    }
}

// The second press still fails, on the empty province, yet the branch is already in the template
// row. The apostrophe in its name also has to come through the SQL unharmed.
TEST_F(ApplicationTest, BranchIsStoredBeforeTheSenderIsChecked)
{
    chooseCarrier("韵达");
    sender("", "", "", "", "", "", "");
    EXPECT_EQ(apply(), QStringList{u("快递网点必须录入！")});
    // Setting the text from code does not move the focus into the field, so its enter handler is
    // called by hand.
    Form6->Edit9Enter(Form6->Edit9);
    Form6->Edit9->SetText(u("西湖'一部"));
    EXPECT_EQ(apply(), QStringList{u("省份必须录入！")});
    EXPECT_EQ(queryColumn("order.dba", "select typtext3 from report where gname='韵达' and \"group\"='热敏'"),
              QStringList{u("西湖'一部")});
}

// The service refuses here, and the code is made and the sender taken over all the same.
TEST_F(ApplicationTest, CarriersThatTakeApplicationsGetOneAndEveryOneGetsItsCode)
{
    chooseCarrier("韵达");
    Form6->Edit9Enter(Form6->Edit9);
    Form6->Edit9->SetText(u("一部"));
    sender("浙江省", "杭州市", "西湖区", "文'一路", "王五", "13900000001", "0571-1");
    web.answer("/kdniao/api/Eorderservice", FakeAnswer::utf8(R"({"Success":false,"Reason":"已 存在"})"));
    // A refusal is shown as the service's whole answer with the blanks taken out: "已 存在" is read
    // back as "已存在".
    EXPECT_EQ(apply(), QStringList{u(R"({"Success":false,"Reason":"已存在"})")});

    const auto form = decodedForm(web.requests("/kdniao/api/Eorderservice").value(0).body);
    EXPECT_EQ(form["RequestType"], "1107");
    const QString data = QString::fromUtf8(form["RequestData"]);
    // This message is quoted with apostrophes, so one inside the address has to arrive with a
    // backslash before it.
    EXPECT_TRUE(data.startsWith(u("{'ShipperCode':'YD','Company':'快递鸟','Name':'王五','Mobile': '13900000001'"))) << data.toStdString();
    EXPECT_TRUE(data.contains(u("'Address':'文\\'一路','StationName':'一部'}"))) << data.toStdString();
    EXPECT_FALSE(data.contains("StationCode"));

    // The code is the MD5 of carrier, address, sender, mobile and landline joined without
    // separators; province, city and district do not enter it. Changing the order or the parts
    // would give existing senders another code.
    EXPECT_EQ(Form6->ownAccountCode, md5Hex(u("韵达文'一路王五139000000010571-1")));
    EXPECT_EQ(Form6->Edit2->Text(), Form6->ownAccountCode);
    // 西湖区 has a row of its own, so its postcode is found and not the city's 310000.
    EXPECT_EQ(Form1->Edit5->Text(), "310012");
    EXPECT_EQ(Form1->Edit3->Text(), u("文'一路"));
    EXPECT_EQ(Form1->Edit1->Text(), u("王五"));
    EXPECT_EQ(Form1->Edit4->Text(), "0571-1");
}

// The address mixes characters with a meaning in a form (&, % and +) with those that need escaping
// inside the message (the quote and the backslash). Either layer left out would change the decoded
// text or cut it short.
TEST_F(ApplicationTest, ATypedAddressReachesTheServiceWholeAndSigned)
{
    chooseCarrier("韵达");
    Form6->Edit9Enter(Form6->Edit9);
    Form6->Edit9->SetText(u("一部"));
    sender("浙江省", "杭州市", "西湖区", "A&B 50%+1号\"楼\"\\2", "王五", "13900000001", "");
    web.answer("/kdniao/api/Eorderservice", FakeAnswer::utf8(R"({"Success":true})"));
    EXPECT_EQ(apply(), QStringList{u("已成功提交，请等待审核结果！")});

    const auto form = decodedForm(web.requests("/kdniao/api/Eorderservice").value(0).body);
    EXPECT_EQ(form["RequestType"], "1107");
    EXPECT_EQ(form["EBusinessID"], ServiceSetting(Service::KdniaoId).toLatin1());
    const QString data = QString::fromUtf8(form["RequestData"]);
    EXPECT_TRUE(data.contains(u("'Address':'A&B 50%+1号\\\"楼\\\"\\\\2','StationName':'一部'}"))) << data.toStdString();
    // Checked against the decoded form, so the signature has to cover the data as it was before
    // URL coding.
    EXPECT_TRUE(kdniaoSignatureHolds(form, ServiceSetting(Service::KdniaoKey).toLatin1()));
}

// The e-order service kept silent through both tries: the seller reads which
// services.ini line it waited for, without the address's user and password.
TEST_F(ApplicationTest, ASilentApplicationServiceIsNamed)
{
    // The login part goes into the overridden address only. The expected message is built from the
    // plain base, so a shown user or password fails the comparison.
    QUrl withUser(base("kdniao"));
    withUser.setUserInfo("u:secret");
    setServiceAddressOverride("kdniao", withUser.toString());
    chooseCarrier("韵达");
    Form6->Edit9Enter(Form6->Edit9);
    Form6->Edit9->SetText(u("一部"));
    sender("浙江省", "杭州市", "西湖区", "文一路", "王五", "13900000001", "");
    // One error answer for each of the two tries; the request count at the end confirms that both
    // were made.
    web.answer("/kdniao/api/Eorderservice", FakeAnswer::gbk("busy", 503));
    web.answer("/kdniao/api/Eorderservice", FakeAnswer::gbk("busy", 503));
    script.ClearLog();
    // Two dialogs follow, the network message and then "err", so two answers are queued and apply,
    // which queues one, is not used.
    script.Answer(IDOK);
    script.Answer(IDOK);
    Form6->SpeedButton1->Click();
    EXPECT_EQ(script.Texts(), (QStringList{u("网络连接错误！\n没有应答的服务：services.ini 文件 [services] 一节 kdniao=") + base("kdniao"), "err"}));
    EXPECT_EQ(web.requests("/kdniao/api/Eorderservice").size(), 2);
}

// Two halves: a carrier that takes applications refuses a sender without a mobile, though the
// landline satisfies the general check, and a carrier used directly raises no dialog.
TEST_F(ApplicationTest, ApplyingCarrierNeedsAMobileAndDirectCarriersSendNothing)
{
    chooseCarrier("优速");
    Form6->Edit9Enter(Form6->Edit9);
    Form6->Edit9->SetText("S1");
    // A district the table lacks: the city's postcode, in before the refusal.
    sender("浙江省", "杭州市", "未名区", "路1号", "王五", "", "0571-1");
    EXPECT_EQ(apply(), QStringList{u("手机号用于接收开通短信和重要信息必须录入！")});
    // 未名区 has no row, so the city's first one answers. The value is there although the press was
    // refused, which shows the lookup comes before the mobile check.
    EXPECT_EQ(Form1->Edit5->Text(), "310000");

    Form6->RadioGroup2->SetItemIndex(0);
    Form6->RadioGroup4->SetItemIndex(0);  // 顺丰, used directly
    EXPECT_FALSE(Form6->Panel11->Visible());
    EXPECT_EQ(apply(), QStringList{});
    // Covers both halves: neither the refused application nor the direct carrier reached the fake
    // service.
    EXPECT_TRUE(web.requests().isEmpty());
    // The empty mobile adds nothing to the joined text, so the landline follows the name directly.
    EXPECT_EQ(Form6->Edit2->Text(), md5Hex(u("顺丰路1号王五0571-1")));
}

// A branch or sender text that GBK peers would read as another text is refused by
// name, on 在线申请 and on 确定 of the carrier's own account, before anything is stored.
TEST_F(ApplicationTest, TextsThatCannotTravelAreRefusedByField)
{
    chooseCarrier("韵达");
    Form6->Edit9Enter(Form6->Edit9);
    const QString senderBefore = Form1->Edit3->Text();
    // The emoji has no GBK form, while the letters around it do.
    const QString odd = u("E😀X");
    const std::pair<const char*, std::function<void()>> fields[] = {
        {"快递网点", [&] { Form6->Edit9->SetText(odd); }}, {"省份", [&] { Form6->ComboBox1->SetText(odd); }},
        {"城市", [&] { Form6->ComboBox2->SetText(odd); }},   {"区县", [&] { Form6->ComboBox3->SetText(odd); }},
        {"乡镇", [&] { Form6->Edit10->SetText(odd); }},      {"具体地址", [&] { Form6->Edit3->SetText(odd); }},
        {"寄件人", [&] { Form6->Edit4->SetText(odd); }},     {"手机", [&] { Form6->Edit5->SetText(odd); }},
        {"固话", [&] { Form6->Edit6->SetText(odd); }},
    };
    const QString templates = "select typtext3 from report where gname='韵达' and \"group\"='热敏'";
    const QStringList branchBefore = queryColumn("order.dba", templates);
    // ifnull keeps one null column from making the joined text null, which would hide a change in
    // the other two.
    const QString shopBefore = queryValue("order.dba", "select ifnull(sesst,'') || ifnull(详址,'') || ifnull(姓名,'') from tuser");
    for (const auto& [field, typeIt] : fields) {
        SCOPED_TRACE(field);
        // All fields are put back to good values before one is spoiled, so the message can only
        // come from the field under test.
        Form6->Edit9->SetText(u("一部"));
        sender("浙江省", "杭州市", "西湖区", "文一路1号", "王五", "13900000001", "0571-1");
        Form6->Edit10->SetText(u("蒋村"));
        typeIt();
        const QString message = untravellableMessage(u(field));
        EXPECT_EQ(apply(), QStringList{message});
        EXPECT_EQ(queryColumn("order.dba", templates), branchBefore);
        EXPECT_TRUE(web.requests("/kdniao/api/Eorderservice").isEmpty());
        EXPECT_EQ(Form6->Edit2->Text(), "");
        EXPECT_EQ(Form1->Edit3->Text(), senderBefore);

        // 确定 with a code the window made earlier stores nothing either.
        Form6->ownAccountCode = "CODE";
        Form6->Edit7->SetText("C1");
        Form6->Edit8->SetText("P1");
        Form6->Edit2->SetText("CODE");
        script.ClearLog();
        script.Answer(IDOK);
        Form6->SpeedButton4->Click();
        EXPECT_EQ(script.Texts(), QStringList{message});
        EXPECT_EQ(queryValue("order.dba", "select ifnull(sesst,'') || ifnull(详址,'') || ifnull(姓名,'') from tuser"), shopBefore);
        // Emptied for the next round, which expects this field to be empty after its refused
        // application.
        Form6->Edit2->Clear();
    }
}

// The e-order service's answer read as the JSON it is: spaced over lines it is still
// an acceptance; the words in an escaped text of a refusal are none.
TEST_F(ApplicationTest, TheAnswerIsReadAsWritten)
{
    chooseCarrier("韵达");
    Form6->Edit9Enter(Form6->Edit9);
    Form6->Edit9->SetText(u("一部"));
    sender("浙江省", "杭州市", "西湖区", "文一路", "王五", "13900000001", "");
    const char* const submitted = "已成功提交，请等待审核结果！";
    // The first answer is an acceptance that a search for the exact text "Success":true would
    // miss. The second holds those words inside its Reason and is still a refusal, shown as it
    // came since it has no blanks. The third loses the blank in its Reason.
    struct Case {
        const char* answer;
        const char* shown;
    } cases[] = {
        {"{ \"EBusinessID\" : \"1\" ,\r\n\t\"Success\" :\r\n true }", submitted},
        {R"({"Success":false,"Reason":"\"Success\":true"})", R"({"Success":false,"Reason":"\"Success\":true"})"},
        {R"({"Success":false,"Reason":"网点 不存在"})", R"({"Success":false,"Reason":"网点不存在"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Removes what an earlier round left queued, so each press meets the answer of its own
        // row.
        web.clearAnswers("/kdniao/api/Eorderservice");
        web.answer("/kdniao/api/Eorderservice", FakeAnswer::utf8(c.answer));
        EXPECT_EQ(apply(), QStringList{u(c.shown)});
    }
}
