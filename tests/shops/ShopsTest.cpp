// Shops and the sender record, driven through the main window and the shops window:
// the shop switch from both choosers, the sender save, the e-waybill tick, adding and
// deleting shops.
#include "AppFixture.h"
#include "ShopChooser.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm31.h"
#include "TForm6.h"
#include "Typing.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {
// Shops 2 to 4 beside the installation's "admin"; shop2 carries a full sender record.
const char* const moreShops =
    "update tuser set 姓名='管理员', sess='s-1';"
    "insert into tuser (用户名, lb, type, sess, 密码, 姓名, 始发地, 单位名称, 地址, prov, city, area, town, 固话, 手机,"
    " 邮编, 签名, 网址, 自定义1, 自定义2, 备注) values"
    " ('shop2', '淘宝', 'OTHERS', 's-2', '1', '张三', '杭州', '张记', '文一路1号', '浙江省', '杭州市', '西湖区',"
    "  '蒋村街道', '0571-1', '13900000002', '310000', '张', 'http://z.example', '甲', '乙', '丙');"
    "insert into tuser (用户名, type, sess, 密码, 姓名) values ('shop3', 'others', 's-3', '0', '李四');"
    "insert into tuser (用户名, type, sess, 密码, 姓名) values ('shop4', 'TB', 's-4', '11', '王五');";

class ShopsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        execSql("order.dba", moreShops);
        prepareDatabase();
        logIn();
        startProgram();
        script.ClearLog();
    }
    // Runs on the order database before the program starts.
    virtual void prepareDatabase() {}
    virtual void logIn() { answerLogin(script); }
    void TearDown() override
    {
        senderChanged = 0;
        AppTest::TearDown();
    }

    // The shops window, shown from the settings page as the user opens it.
    static void openShopsWindow()
    {
        Form1->SpeedButton32->Click();
        QApplication::processEvents();
    }

    // A click on a cell of the shops window's grid (row and column from 0).
    static void clickShopCell(int row, int column)
    {
        QTableView* view = Form31->DBGridEh1->view();
        const QPoint at = view->visualRect(view->model()->index(row, column)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // The seller types a category over what the add-shop panel's box shows.
    static void typeCategory(const char* text)
    {
        auto* combo = static_cast<QComboBox*>(Form31->ComboBox1->Widget());
        combo->lineEdit()->selectAll();
        typeInto(combo, QString::fromUtf8(text));
    }

    // A column of tuser in natural order, as the file holds it.
    QStringList shopColumn(const char* column) const
    {
        return queryColumn(QStringLiteral("order.dba"),
                           QStringLiteral("select %1 from tuser order by rowid").arg(QString::fromUtf8(column)));
    }

    QStringList senderEdits() const
    {
        QStringList texts;
        for (TEdit* e : {Form1->Edit1, Form1->Edit11, Form1->Edit2, Form1->Edit3, Form1->Edit26, Form1->Edit27,
                         Form1->Edit28, Form1->Edit29, Form1->Edit4, Form1->Edit10, Form1->Edit5, Form1->Edit6,
                         Form1->Edit7, Form1->Edit8, Form1->Edit9, Form1->Edit12})
            texts << e->Text();
        return texts;
    }

    DialogScript script;
};
}

TEST_F(ShopsTest, ASwitchFromEitherChooserAppliesTheChosenShop)
{
    EXPECT_EQ(Form1->Edit1->Text(), "管理员");   // the first shop, applied at start
    const struct {
        LookupComboBase* chooser;
        int entry;
        const char* shop;
        const char* session;
        int channel;
        bool ticked;
    } switches[] = {
        {Form1->DBLookupComboBox1, 1, "shop2", "s-2", 2, true},     // "OTHERS" exactly
        {Form1->DBLookupComboboxEh1, 2, "shop3", "s-3", 1, false},  // "others"
        {Form1->DBLookupComboBox1, 3, "shop4", "s-4", 1, false},    // 密码 "11"
        {Form1->DBLookupComboboxEh1, 0, "admin", "s-1", 1, false},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.shop);
        chooseShop(s.chooser, s.entry);
        EXPECT_EQ(Form1->shopSess, s.session);
        EXPECT_EQ(Form1->waybillChannel, s.channel);
        EXPECT_EQ(Form1->CheckBox83->Checked(), s.ticked);
        EXPECT_EQ(Form1->DBLookupComboBox1->KeyValue().toString(), s.shop);
        EXPECT_EQ(Form1->DBLookupComboboxEh1->KeyValue().toString(), s.shop);
        EXPECT_EQ(Form12->shopRecNo, s.entry + 1);
        EXPECT_EQ(Form1->ADOTable1->RecNo(), s.entry + 1);
    }
    chooseShop(Form1->DBLookupComboBox1, 1);
    EXPECT_EQ(senderEdits(), QStringList({"张三", "杭州", "张记", "文一路1号", "浙江省", "杭州市", "西湖区", "蒋村街道",
                                          "0571-1", "13900000002", "310000", "张", "http://z.example", "甲", "乙", "丙"}));
    EXPECT_EQ(senderChanged, 0);
    // The hidden tick writes 密码 back only when a switch changes it.
    EXPECT_EQ(shopColumn("密码"), QStringList({"", "1", "0", "11"}));

    // Typing marks the record changed; closing the list unpicked reloads the shop.
    QTest::keyClicks(Form1->Edit3->Widget(), "x");
    EXPECT_EQ(senderChanged, 1);
    QTest::keyClicks(Form1->Edit10->Widget(), "9");
    EXPECT_EQ(senderChanged, 2);
    chooseShop(Form1->DBLookupComboboxEh1, -1);
    EXPECT_EQ(Form1->Edit3->Text(), "文一路1号");
    EXPECT_EQ(Form1->shopSess, "s-2");
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(ShopsTest, TheSenderIsSavedIntoTheShopItWasLoadedFromAfterAClickInTheShopsWindow)
{
    chooseShop(Form1->DBLookupComboBox1, 1);   // shop2
    openShopsWindow();
    clickShopCell(2, 1);                   // shop3 becomes the table's current row
    ASSERT_EQ(Form1->ADOTable1->FieldByName("用户名")->AsString(), "shop3");

    const struct {
        const char* landline;
        const char* mobile;
        const char* phone;
    } phones[] = {{"0571-2", "13900000009", "0571-2 13900000009"},
                  {"", "13900000009", "13900000009"},
                  {"0571-2", "", "0571-2"},
                  {"", "", ""}};
    for (const auto& p : phones) {
        SCOPED_TRACE(p.phone);
        Form1->Edit1->SetText(QString());
        typeInto(Form1->Edit1->Widget(), "张三丰");
        Form1->Edit4->SetText(p.landline);
        Form1->Edit10->SetText(p.mobile);
        ASSERT_EQ(senderChanged, 1);
        Form1->SpeedButton9->Click();
        EXPECT_EQ(senderChanged, 0);
        EXPECT_EQ(shopColumn("电话")[1], p.phone);
        EXPECT_EQ(shopColumn("固话")[1], p.landline);
    }
    EXPECT_EQ(shopColumn("姓名"), QStringList({"管理员", "张三丰", "李四", "王五"}));
    EXPECT_EQ(shopColumn("地址")[1], "文一路1号");
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(ShopsTest, TheEwaybillTickSetsTheAccountMarkAndClosingKeepsTheShopTheSettingsPageShows)
{
    openShopsWindow();
    for (const bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        clickShopCell(2, 3);   // shop3's tick
        EXPECT_EQ(shopColumn("密码")[2], tick ? "1" : "0");
        EXPECT_EQ(Form1->ADOTable1->State(), TDataSetState::dsEdit);   // the tick waits for the row to be left
        Form31->SpeedButton3->Click();
        EXPECT_FALSE(Form31->Visible());
        EXPECT_EQ(shopColumn("cp")[2], tick ? "-1" : "0");
        // The shop the choosers, the sender edits and the session name is the current row again.
        EXPECT_EQ(Form1->ADOTable1->FieldByName("用户名")->AsString(), "admin");
        EXPECT_EQ(Form1->DBLookupComboBox1->KeyValue().toString(), "admin");
        EXPECT_EQ(Form1->shopSess, "s-1");
        EXPECT_FALSE(Form1->CheckBox83->Checked());
        openShopsWindow();
    }
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(ShopsTest, SenderEditsTypedBeforeTheShopsWindowClosesAreSavedWhenTheSellerSaysYes)
{
    chooseShop(Form1->DBLookupComboBox1, 1);   // shop2
    Form1->SpeedButton2->Click();          // the settings page
    Form1->Edit1->SetText(QString());
    typeInto(Form1->Edit1->Widget(), "赵六");
    ASSERT_EQ(senderChanged, 1);

    for (const int clickedRow : {-1, 2}) {   // closed as opened, and after a click on shop3
        SCOPED_TRACE(clickedRow);
        openShopsWindow();
        if (clickedRow >= 0) clickShopCell(clickedRow, 1);
        Form31->SpeedButton3->Click();
        EXPECT_EQ(Form1->Edit1->Text(), "赵六");
        EXPECT_EQ(Form1->ADOTable1->FieldByName("用户名")->AsString(), "shop2");
    }
    script.Answer(IDYES);
    Form1->SpeedButton1->Click();   // to the orders page

    EXPECT_EQ(script.Texts(), QStringList{"寄件信息已更改，是否保存？"});
    EXPECT_EQ(shopColumn("姓名"), QStringList({"管理员", "赵六", "李四", "王五"}));
    EXPECT_EQ(senderChanged, 0);
}

TEST_F(ShopsTest, AddingAShopOpensTheAuthorisationOnlyForTheShopPlatform)
{
    openShopsWindow();
    Form31->SpeedButton1->Click();
    EXPECT_TRUE(Form31->Panel1->Visible());
    EXPECT_EQ(Form31->ComboBox1->Text(), "淘宝");

    Form31->ComboBox1->SetItemIndex(4);   // 京东
    script.Answer(IDOK);
    Form31->SpeedButton4->Click();
    EXPECT_EQ(script.Texts(), QStringList{"暂未提供，敬请期待！"});
    EXPECT_TRUE(Form31->Panel1->Visible());

    // A category typed over an earlier pick is judged by what it says: 京东 typed over
    // 淘宝 is refused, and a text that is no category opens the authorisation as 淘宝 does.
    const struct {
        int picked;
        const char* typed;
        bool authorised;
    } typings[] = {{0, "京东", false}, {4, "我的小店", true}};
    for (const auto& t : typings) {
        SCOPED_TRACE(t.typed);
        script.ClearLog();
        Form31->SpeedButton1->Click();
        Form31->ComboBox1->SetItemIndex(t.picked);
        typeCategory(t.typed);
        TForm* shown = nullptr;
        if (t.authorised) script.Modal([&](TForm* f) { shown = f; });
        else script.Answer(IDOK);
        Form31->SpeedButton4->Click();
        EXPECT_EQ(shown, t.authorised ? Form6 : nullptr);
        if (!t.authorised) {
            EXPECT_EQ(script.Texts(), QStringList{"暂未提供，敬请期待！"});
        }
    }

    // Nothing chosen (the box only shows 淘宝), or 天猫: the authorisation window.
    for (const int index : {-1, 1}) {
        Form31->SpeedButton1->Click();
        Form31->ComboBox1->SetItemIndex(index);
        TForm* shown = nullptr;
        script.Modal([&](TForm* f) { shown = f; });
        Form31->SpeedButton4->Click();
        EXPECT_EQ(shown, Form6);
        EXPECT_FALSE(Form31->Panel1->Visible());
    }
    EXPECT_EQ(shopColumn("用户名").size(), 4);
}

// Two shops, admin and shop2, and the seller logged in as the main account (`user`
// "boss") or as a clerk without the order right ("clerk").
class ShopDeletionTest : public ShopsTest {
protected:
    void prepareDatabase() override
    {
        execSql("order.dba", "delete from tuser where 用户名 in ('shop3', 'shop4');"
                             "insert into userid (user,pass,odedit,mbedit,sysedit,useredit,bz,\"index\") values "
                             "('boss','135790',-1,-1,-1,-1,1,1), ('clerk','135790',0,0,0,0,0,2)");
    }
    void logIn() override { logInAs(script, user(), "135790"); }
    virtual QString user() const { return QStringLiteral("boss"); }
};

class ClerkShopDeletionTest : public ShopDeletionTest {
protected:
    QString user() const override { return QStringLiteral("clerk"); }
};

TEST_F(ClerkShopDeletionTest, WithoutTheOrderRightNothingIsTouched)
{
    openShopsWindow();
    clickShopCell(0, 1);
    script.Answer(IDOK);

    Form31->SpeedButton2->Click();

    EXPECT_EQ(script.Texts(), QStringList{"无此权限，请用主账号登录！"});
    EXPECT_EQ(shopColumn("用户名"), QStringList({"admin", "shop2"}));
}

TEST_F(ShopDeletionTest, DeletingAShopAppliesTheNextOneAndTheLastShopStays)
{
    openShopsWindow();

    // No keeps the shop; Yes deletes the selected one and applies the one now current.
    clickShopCell(0, 1);
    script.Answer(IDNO).Answer(IDYES);
    Form31->SpeedButton2->Click();
    Form31->SpeedButton2->Click();
    EXPECT_EQ(shopColumn("用户名"), QStringList{"shop2"});
    EXPECT_EQ(Form1->Edit1->Text(), "张三");
    EXPECT_EQ(Form1->shopSess, "s-2");
    EXPECT_EQ(Form1->DBLookupComboBox1->KeyValue().toString(), "shop2");
    EXPECT_EQ(Form1->DBLookupComboboxEh1->KeyValue().toString(), "shop2");

    script.Answer(IDOK);
    Form31->SpeedButton2->Click();
    EXPECT_EQ(script.Texts(), QStringList({"确定要删除该店铺吗？", "确定要删除该店铺吗？", "只有一个店铺无法删除！"}));
    EXPECT_EQ(script.Log().back().caption, "提示信息");
    EXPECT_EQ(shopColumn("用户名"), QStringList{"shop2"});
}
