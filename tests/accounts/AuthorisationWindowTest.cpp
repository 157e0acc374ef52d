// The authorisation window as the main window's 电子面单授权 prepares it: the
// interface-kind row, the carrier of the current template, the sender; and the
// window's own rules: the account fields per carrier, the code kept per kind, the
// province panel over the region table.
#include "AccountsFixture.h"
#include "Reach.h"
#include "ShopChooser.h"
#include "TForm1.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TForm31.h"
#include "TForm6.h"

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}

class AuthorisationWindowTest : public AccountsTest {
protected:
    // The template of the strip's first tab (中通快递 as shipped) prints for 圆通.
    void prepareDatabase() override { setFirstTemplate("圆通", ""); }
    void setFirstTemplate(const char* gname, const char* numbo)
    {
        execSql("order.dba", u("update report set gname='%1', numbo='%2' where name='中通快递'").arg(u(gname), u(numbo)));
    }
    // 电子面单授权 on the main window, with the strip's first tab current, as at the start.
    void openAuthorisation()
    {
        ASSERT_EQ(Form1->TabControl1->Tabs()->Strings(Form1->TabControl1->TabIndex()), u("中通快递"));
        script.Modal([](TForm*) {}, mrCancel);
        Form1->SpeedButton7->Click();
    }
    static QString carrier3() { return Form6->RadioGroup3->ItemIndex() < 0 ? QString() : Form6->RadioGroup3->Items()->Strings(Form6->RadioGroup3->ItemIndex()); }
    static QString carrier4() { return Form6->RadioGroup4->ItemIndex() < 0 ? QString() : Form6->RadioGroup4->Items()->Strings(Form6->RadioGroup4->ItemIndex()); }
};

struct TemplateCarrier {
    const char* gname;
    const char* numbo;
    const char* list3;
    const char* list4;
};

class CarrierOfTemplateTest : public AuthorisationWindowTest, public ::testing::WithParamInterface<TemplateCarrier> {
protected:
    void prepareDatabase() override { setFirstTemplate(GetParam().gname, GetParam().numbo); }
};

TEST_P(CarrierOfTemplateTest, CarrierFollowsTheCurrentTemplate)
{
    openAuthorisation();
    EXPECT_EQ(carrier3(), u(GetParam().list3));
    EXPECT_EQ(carrier4(), u(GetParam().list4));
}

INSTANTIATE_TEST_SUITE_P(Templates, CarrierOfTemplateTest,
                         ::testing::Values(TemplateCarrier{"圆通", "", "圆通", ""}, TemplateCarrier{"邮政", "KT", "", "邮政"},
                                           TemplateCarrier{"中通", "KT", "", "邮政包裹"},
                                           TemplateCarrier{"火箭快递", "OT", "九曳", ""}));

// The shop carries a sender.
class ShopSenderTest : public AuthorisationWindowTest {
protected:
    void prepareDatabase() override
    {
        AuthorisationWindowTest::prepareDatabase();
        execSql("order.dba", "update tuser set 姓名='张三', 地址='文一路1号', 手机='13900000001', prov='浙江省', city='杭州市'");
    }
};

TEST_F(ShopSenderTest, SenderComesFromTheShopUntilTheSellerTypesOne)
{
    Form6->Edit3->SetText("");
    openAuthorisation();
    EXPECT_EQ(Form6->Edit4->Text(), u("张三"));
    EXPECT_EQ(Form6->Edit3->Text(), u("文一路1号"));
    EXPECT_EQ(Form6->ComboBox2->Text(), u("杭州市"));

    Form6->Edit4->SetText(u("李四"));
    // The seller saves another sender name for the shop on the settings page.
    Form1->Edit1->SetText(u("王五"));
    Form1->SpeedButton9->Click();
    ASSERT_EQ(shopValue("admin", "姓名"), u("王五"));
    openAuthorisation();
    EXPECT_EQ(Form6->Edit4->Text(), u("李四"));
}

TEST_F(AuthorisationWindowTest, AccountHelpLinkShowsTheCarriersWay)
{
    setServiceAddressOverride("ucphone", "400-000-0000");
    QStringList opened;
    setShellRecorder([&](const ShellCall& call) -> std::optional<int> { opened << call.program; return 0; });
    Form6->RadioGroup2->SetItemIndex(2);
    script.Answer(IDOK).Answer(IDOK);
    chooseCarrier("德邦");
    Form6->Label55->Click();
    chooseCarrier("优速");
    Form6->Label55->Click();
    chooseCarrier("圆通");
    Form6->Label55->Click();
    setShellRecorder({});
    EXPECT_EQ(script.Texts(), (QStringList{u("联系快递网点开通后，在软件客户编码中输入月结编码点确定即可！"),
                                           u("在线申请审核通过后将收到内有客户编码的短信，输入客户编码后点确定即可！电话:400-000-0000")}));
    EXPECT_EQ(opened, QStringList{base("landing") + "kdn/yt.html"});
}

// A shop of the platform, and a second one of another platform, neither with an access
// code stored.
class KindRowTest : public AuthorisationWindowTest {
protected:
    void prepareDatabase() override
    {
        AuthorisationWindowTest::prepareDatabase();
        execSql("order.dba", "update tuser set type='TB', sesst='';"
                             "insert into tuser (用户名, type, sess, sesst) values ('other', 'OTHERS', 's-2', '')");
    }
};

TEST_F(KindRowTest, KindRowFollowsTheShopAndTheHelpButtonStaysHidden)
{
    openAuthorisation();
    EXPECT_FALSE(Form6->RadioGroup2->Visible());
    EXPECT_FALSE(Form6->SpeedButton9->Visible());

    chooseShop(Form1->DBLookupComboBox1, 1);
    ASSERT_EQ(Form1->DBLookupComboBox1->KeyValue().toString(), "other");
    openAuthorisation();
    EXPECT_TRUE(Form6->RadioGroup2->Visible());
    EXPECT_FALSE(Form6->SpeedButton9->Visible());
}

TEST_F(AuthorisationWindowTest, ShopWindowAuthorisesTheShopAlone)
{
    Form6->RadioGroup2->SetItemIndex(1);
    Form31->ComboBox1->SetItemIndex(0);
    script.Modal([](TForm*) {}, mrCancel);
    Form31->SpeedButton4->Click();
    EXPECT_EQ(Form6->RadioGroup2->ItemIndex(), 0);
    for (TControl* hidden : std::initializer_list<TControl*>{Form6->RadioGroup2, Form6->RadioGroup3, Form6->RadioGroup4,
                                                             Form6->Panel14, Form6->Label49})
        EXPECT_FALSE(hidden->Visible()) << hidden->Name().toStdString();

    // The main window's button shows the carriers and the third step again.
    openAuthorisation();
    for (TControl* shown : std::initializer_list<TControl*>{Form6->RadioGroup2, Form6->RadioGroup3, Form6->RadioGroup4,
                                                            Form6->Panel14, Form6->Label49})
        EXPECT_TRUE(shown->Visible()) << shown->Name().toStdString();
}

TEST_F(AuthorisationWindowTest, AccountFieldsFollowTheCarrierInTheOwnKind)
{
    Form6->RadioGroup2->SetItemIndex(2);
    chooseCarrier("德邦");
    EXPECT_TRUE(Form6->Edit7->Visible());
    EXPECT_FALSE(Form6->Edit8->Visible());
    EXPECT_FALSE(Form6->Edit9->Visible());
    EXPECT_EQ(Form6->Edit7->Text(), u("月结编码"));
    EXPECT_TRUE(TForm6::showsPlaceholder(Form6->Edit7));
    Form6->Edit7Enter(Form6->Edit7);
    EXPECT_EQ(Form6->Edit7->Text(), "");
    EXPECT_FALSE(TForm6::showsPlaceholder(Form6->Edit7));

    chooseCarrier("安能");
    EXPECT_EQ(Form6->Edit9->Text(), u("网点编号"));
    EXPECT_FALSE(Form6->Edit8->Visible());
    chooseCarrier("顺丰");
    EXPECT_FALSE(Form6->Edit7->Visible());
    EXPECT_FALSE(Form6->Label55->Visible());
    EXPECT_FALSE(Form6->Panel11->Visible());

    // The direct-use list takes over from the carrier list.
    chooseCarrier("圆通");
    Form6->RadioGroup4->SetItemIndex(2);
    EXPECT_EQ(Form6->RadioGroup3->ItemIndex(), -1);
    EXPECT_FALSE(Form6->Edit7->Visible());
}

TEST_F(AuthorisationWindowTest, CodeIsKeptPerKind)
{
    // As created: kind 0, whose first step has no page.
    EXPECT_EQ(Form6->SpeedButton7->Caption(), u("获取接口授权码"));
    EXPECT_FALSE(Form6->Panel12->Visible());
    Form6->RadioGroup2->SetItemIndex(0);
    Form6->Edit2->SetText("shop-code");
    Form6->RadioGroup2->SetItemIndex(2);
    EXPECT_EQ(Form6->Edit2->Text(), "");
    Form6->Edit2->SetText("own-code");
    Form6->RadioGroup2->SetItemIndex(0);
    EXPECT_EQ(Form6->Edit2->Text(), "shop-code");
    EXPECT_EQ(Form6->SpeedButton7->Caption(), u("获取接口授权码"));
    EXPECT_FALSE(Form6->Panel12->Visible());
    Form6->RadioGroup2->SetItemIndex(1);
    EXPECT_TRUE(Form6->Panel12->Visible());
    EXPECT_EQ(Form6->SpeedButton7->Caption(), u("获取淘外菜鸟授权"));
}

TEST_F(AuthorisationWindowTest, ProvincePanelFillsTheBoxesFromTheRegionTable)
{
    Form6->ComboBox1->SetText(u("广东省"));
    Form6->ComboBox2->SetText(u("广州市"));
    Form6->ComboBox1Enter(Form6->ComboBox1);
    Form6->ComboBox1CloseUp(Form6->ComboBox1);
    EXPECT_TRUE(Form6->Panel8->Visible());
    const auto label = [](const char* caption) {
        for (TLabel* l : Form6->provinceLabels)
            if (l->Caption() == u(caption)) return l;
        return static_cast<TLabel*>(nullptr);
    };
    ASSERT_EQ(Form6->provinceLabels.size(), 30u);
    label("广东")->Click();
    EXPECT_EQ(Form6->ComboBox2->Text(), u("广州市"));  // the same province keeps its city
    EXPECT_FALSE(Form6->Panel8->Visible());

    label("浙江")->Click();
    EXPECT_EQ(Form6->ComboBox1->Text(), u("浙江省"));
    EXPECT_EQ(Form6->ComboBox2->Text(), "");
    Form6->ComboBox2DropDown(Form6->ComboBox2);
    EXPECT_GT(Form6->ComboBox2->Items()->IndexOf(u("杭州市")), -1);

    // A quote in a typed province finds nothing and breaks nothing.
    Form6->ComboBox1->SetText(u("浙江'省"));
    Form6->ComboBox2->Clear();
    Form6->ComboBox2DropDown(Form6->ComboBox2);
    EXPECT_EQ(Form6->ComboBox2->Items()->Count(), 0);

    label("北京")->Click();
    EXPECT_EQ(Form6->ComboBox1->Text(), u("北京市"));
    EXPECT_EQ(Form6->ComboBox2->Text(), u("北京市"));
    EXPECT_GT(Form6->ComboBox3->Items()->Count(), 10);
    EXPECT_EQ(Form6->ComboBox3->ItemIndex(), 0);
}

TEST_F(AuthorisationWindowTest, ClosingWithACodeOffersToConfirmOnce)
{
    Form6->Edit2->SetText("pending");
    script.Answer(IDNO);
    Form6->SpeedButton5->Click();
    EXPECT_EQ(script.Texts(), QStringList{u("授权码已获取，是否授权？")});
    EXPECT_EQ(Form6->Edit2->Text(), "pending");
}

// 1366 x 768 at 100 %, at 150 % (the same screen seen as 910 x 512), and 800 x 600: the
// window opens within the screen, and its close button, the code box and every step with
// its copy button lie whole on its surface, which scrolls where the screen is too low,
// but never sideways: nobody looks for 确定 beyond the right edge.
TEST_F(AuthorisationWindowTest, EveryStepIsWithinReachOnSmallScreens)
{
    for (const QSize screen : {QSize(1366, 768), QSize(910, 512), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        Screen->SetSize(screen.width(), screen.height());
        script.Modal(
            [screen](TForm*) {
                // The logistics platform's three steps, each with its copy button.
                Form6->RadioGroup2->SetItemIndex(1);
                Form6->RadioGroup1->SetItemIndex(1);
                EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(Form6->Widget()->frameGeometry()));
                for (TControl* c : std::initializer_list<TControl*>{
                         Form6->SpeedButton5, Form6->Edit2, Form6->SpeedButton4, Form6->SpeedButton6, Form6->SpeedButton12,
                         Form6->SpeedButton7, Form6->SpeedButton13, Form6->SpeedButton8, Form6->SpeedButton11}) {
                    EXPECT_TRUE(c->Widget()->isVisible()) << c->Name().toStdString();
                    EXPECT_TRUE(reachableOn(Form6->ClientWidget(), c->Widget())) << c->Name().toStdString();
                    EXPECT_LE(c->Widget()->mapTo(Form6->Widget(), QPoint(c->Widget()->width(), 0)).x(),
                              Form6->Widget()->width())
                        << c->Name().toStdString();
                }
            },
            mrCancel);
        Form1->SpeedButton7->Click();
    }
    EXPECT_EQ(script.Pending(), 0);
}
