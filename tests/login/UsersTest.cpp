// The users window and the rights check: refusals, the main account's protection,
// password changes on the right row, and saving the list.
#include "FakeWebService.h"
#include "FormBody.h"
#include "Gbk.h"
#include "LoginFixture.h"
#include "Rights.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm15.h"
#include "TForm16.h"

namespace {
// The list in the users window works on this in-memory copy. Its current row serves both as the
// selection and as the logged-in user, which is why the tests keep checking where it stands.
TMemTableEh* copy() { return Form16->MemTableEh1; }
QString copyUser() { return copy()->FieldByName("user")->AsString(); }

QStringList listed()
{
    QStringList names;
    // Walking the list moves the current row, so it is put back; otherwise reading the list would
    // change which user the next click acts on.
    const int at = copy()->RecNo();
    for (copy()->First(); !copy()->Eof(); copy()->Next()) names << copyUser();
    copy()->SetRecNo(at);
    return names;
}

// The ASSERT leaves only this helper, not the test that called it.
void select(const QString& user) { ASSERT_TRUE(copy()->Locate("user", user)) << qPrintable(user); }

// The seller types another name over a user's name in the list.
void renameUser(const QString& user, const QString& name)
{
    // This changes the copy alone. The table keeps the old name until the list is saved with
    // SpeedButton4.
    select(user);
    copy()->Edit();
    copy()->FieldByName("user")->SetAsString(name);
    copy()->Post();
}

TColumnEh* column(const char* field)
{
    // A cell click takes the column itself, so it is looked up by its field and does not depend on
    // the column order.
    for (int i = 0; i < Form16->DBGridEh2->Columns()->Count(); ++i)
        if (Form16->DBGridEh2->Columns()->Items(i)->FieldName() == field) return Form16->DBGridEh2->Columns()->Items(i);
    return nullptr;
}
}

class UsersTest : public LoginTest {
protected:
    // boss and clerk log in by themselves: they have the automatic login.
    void SetUp() override
    {
        LoginTest::SetUp();
        // helper is the one without an automatic login. clerk has it with sess 0 and only the
        // first right; helper has all four rights but is not the main account.
        addUsers({{"boss", "135790", 1, "1111", "1", "1", "boss@shop.cn"},
                  {"clerk", "2468", 0, "1000", "0", "1", "clerk@shop.cn"},
                  {"helper", "3579", 0, "1111", "0", "0"}});
    }

    void startAs(const QString& user, const QString& password)
    {
        // The splash goes by the remembered name, so it has to be written before the start for the
        // right user to come up.
        writeSettings("[login]\r\nitem=" + user + "\r\n");
        startWithLogin([=] {
            // boss and clerk are already logged in at this point; only helper needs the password.
            if (Form15->ModalResult() == mrNone) logIn(user, password);
        });
        ASSERT_EQ(copyUser(), user);
        // Drops the login window from the log, so a test can expect an empty log or count its own
        // messages.
        script.ClearLog();
    }

    // Runs a button or a click that must be refused with `message`.
    void expectRefused(const std::function<void()>& action, const QString& message, const char* what)
    {
        // The answer has to wait in the script, since the action does not return while its message
        // is open.
        script.Answer(IDOK);
        action();
        // If no message came up, value() gives an empty string and the check fails without reading
        // past the list.
        EXPECT_EQ(script.Texts().value(script.Texts().size() - 1), message) << what;
    }
};

TEST_F(UsersTest, AUserWithoutARightIsRefusedEverywhere)
{
    startAs("clerk", "2468");
    const QString refused = "无此权限，请用主账号登录！";

    expectRefused([] { Form1->SpeedButton2->Click(); }, refused, "settings page");
    EXPECT_NE(Form1->PageControl1->ActivePageIndex(), 2);
    // Asking for a right the user lacks shows the refusal itself; callers only have to stop on
    // false.
    expectRefused([] { EXPECT_FALSE(hasRight(Right::mbedit)); }, refused, "template right");
    EXPECT_TRUE(Form1->odedit());

    Form1->SpeedButton55->Click();
    // The window still opens, because a user without rights may change his own password, but it is
    // read-only and lists only his own row.
    EXPECT_TRUE(Form16->Visible());
    EXPECT_TRUE(Form16->DBGridEh2->ReadOnly());
    EXPECT_EQ(listed(), QStringList{"clerk"});
    expectRefused([] { Form16->SpeedButton1->Click(); }, refused, "add");
    expectRefused([] { Form16->SpeedButton2->Click(); }, refused, "insert");
    expectRefused([] { Form16->SpeedButton3->Click(); }, refused, "delete");
    expectRefused([] { Form16->DBGridEh2CellClick(column("mbedit")); }, refused, "switch a right");
    expectRefused([] { Form16->SpeedButton10->Click(); }, "只有主账号才能取消！", "cancel automatic login");
    // None of the refused buttons may have touched the list before it was refused.
    EXPECT_EQ(listed(), QStringList{"clerk"});
    EXPECT_FALSE(copy()->FieldByName("mbedit")->AsBoolean());

    // The own password changes without typing the old one.
    Form16->SpeedButton6->Click();
    EXPECT_FALSE(Form16->Edit1->Visible());
    Form16->Edit2->SetText("1357");
    Form16->Edit3->SetText("1357");
    Form16->SpeedButton7->Click();
    EXPECT_EQ(stored("clerk", "pass"), "1357");
    // Changing the password must leave the mail address and the automatic login as they were.
    EXPECT_EQ(stored("clerk", "email"), "clerk@shop.cn");
    EXPECT_EQ(stored("clerk", "resess"), "1");
    Form16->SpeedButton5->Click();
    EXPECT_EQ(copyUser(), "clerk");
}

TEST_F(UsersTest, TheMainAccountCannotBeChangedAndNobodyDeletesHimself)
{
    // helper holds every right, so the refusals below come from the protection of the row and not
    // from a missing right.
    startAs("helper", "3579");
    Form1->SpeedButton55->Click();
    EXPECT_EQ(listed(), QStringList({"boss", "clerk", "helper"}));

    select("boss");
    expectRefused([] { Form16->DBGridEh2CellClick(column("odedit")); }, "主账号默认拥有全部权限，无法设置！", "main's right");
    expectRefused([] { Form16->SpeedButton3->Click(); }, "主账号不可删除！", "delete main");
    select("helper");
    expectRefused([] { Form16->SpeedButton3->Click(); }, "不能删除自己，请用主账号登录后删除！", "delete self");
    // A check that compared names in the list would no longer recognise him here.
    renameUser("helper", "帮手");   // not saved: still himself
    expectRefused([] { Form16->SpeedButton3->Click(); }, "不能删除自己，请用主账号登录后删除！", "delete renamed self");
    // The name goes back because the save below writes the whole list.
    renameUser("帮手", "helper");

    select("clerk");
    Form16->DBGridEh2CellClick(column("mbedit"));
    // A click outside the rights columns must not switch anything.
    Form16->DBGridEh2CellClick(column("user"));
    EXPECT_TRUE(copy()->FieldByName("mbedit")->AsBoolean());
    EXPECT_EQ(stored("clerk", "mbedit"), "0");  // held until saved
    Form16->SpeedButton4->Click();

    EXPECT_EQ(stored("clerk", "mbedit"), "-1");
    EXPECT_EQ(listed(), QStringList({"boss", "clerk", "helper"}));
    EXPECT_FALSE(Form16->Visible());
    // clerk was selected for the change; after the save the copy has to return to helper, or the
    // rights checked from then on would be clerk's.
    EXPECT_EQ(copyUser(), "helper");
}

TEST_F(UsersTest, PasswordAndAutomaticLoginChangesFindTheirUserPastUnsavedInsertsAndDeletes)
{
    startAs("boss", "135790");
    Form1->SpeedButton55->Click();
    EXPECT_FALSE(Form16->DBGridEh2->ReadOnly());

    // Unsaved: a new first row and helper gone, so the list's row numbers no longer
    // match the table's.
    copy()->First();
    Form16->SpeedButton2->Click();
    select("helper");
    Form16->SpeedButton3->Click();
    // The list now reads blank, boss, clerk, and the table boss, clerk, helper. clerk is third in
    // the list, but the third row of the table is helper, who would get the new password if it
    // were written by row number.
    EXPECT_EQ(listed(), QStringList({"", "boss", "clerk"}));

    select("clerk");
    Form16->SpeedButton6->Click();
    // The main account sees the present password of another user filled in.
    EXPECT_EQ(Form16->Edit1->Text(), "2468");
    Form16->Edit2->SetText("8642");
    Form16->Edit3->SetText("8642");
    Form16->SpeedButton7->Click();
    Form16->SpeedButton10->Click();

    EXPECT_EQ(stored("clerk", "pass"), "8642");
    EXPECT_EQ(stored("helper", "pass"), "3579");
    EXPECT_EQ(stored("boss", "pass"), "135790");
    EXPECT_EQ(stored("clerk", "email"), "clerk@shop.cn");
    // clerk is selected, but the button cancels the automatic login of the logged-in user, boss.
    EXPECT_EQ(stored("boss", "resess"), "0");
    EXPECT_EQ(stored("clerk", "resess"), "1");
    EXPECT_FALSE(Form16->SpeedButton10->Enabled());

    // Closed without saving: the table keeps its users, the copy stands on boss again.
    Form16->SpeedButton5->Click();
    EXPECT_EQ(stored("helper", "user"), "helper");
    // The blank row existed only in the copy.
    EXPECT_EQ(stored("", "user"), "<no user>");
    EXPECT_EQ(copyUser(), "boss");
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(UsersTest, ARenameLeavesPasswordAndAutomaticLoginChangesOnTheirUser)
{
    startAs("boss", "135790");
    Form1->SpeedButton55->Click();
    renameUser("boss", "chief");
    Form16->SpeedButton4->Click();
    // The main account's mark has to follow the new name, or the rest of the test would run
    // without a main account.
    ASSERT_EQ(stored("chief", "bz"), "1");

    Form1->SpeedButton55->Click();
    renameUser("clerk", "clara");   // not saved
    // The list says clara while the table still says clerk, so the change must find its row by the
    // stored name.
    Form16->SpeedButton6->Click();
    Form16->Edit2->SetText("8642");
    Form16->Edit3->SetText("8642");
    Form16->SpeedButton7->Click();
    Form16->SpeedButton10->Click();

    EXPECT_EQ(stored("clerk", "pass"), "8642");
    // The login was made as boss, but the row is called chief since the save, and that is the row
    // to change.
    EXPECT_EQ(stored("chief", "resess"), "0");
    EXPECT_FALSE(Form16->SpeedButton10->Enabled());
    // Closed without saving: the new name goes, the password written at once stays.
    Form16->SpeedButton5->Click();
    EXPECT_EQ(stored("clerk", "pass"), "8642");
    EXPECT_EQ(copyUser(), "chief");
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(UsersTest, ASaveThatFailsStaysOpenAndLeavesTheRightsWithTheLoggedInUser)
{
    // helper is the last row and now has no rights. If the failed save left the copy standing
    // there, the rights checks below would fail.
    execSql("order.dba", "update userid set odedit=0, mbedit=0, sysedit=0, useredit=0 where user='helper'");
    startAs("boss", "135790");
    Form1->SpeedButton55->Click();
    select("clerk");
    Form16->DBGridEh2CellClick(column("sysedit"));
    // The pending change to clerk has no row left to go to, which makes the save fail.
    execSql("order.dba", "delete from userid where user='clerk'");   // by another PC of the office

    script.Answer(IDOK);
    // Run this way, the exception ends in a dialog as it would for a real click, instead of
    // leaving the test.
    RunHandler([] { Form16->SpeedButton4->Click(); });   // the button's dispatch point

    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].kind, DialogKind::Exception);
    EXPECT_TRUE(Form16->Visible());
    EXPECT_EQ(copyUser(), "boss");
    EXPECT_TRUE(hasRight(Right::sysedit));
    Form16->SpeedButton5->Click();
    EXPECT_EQ(copyUser(), "boss");
    EXPECT_TRUE(hasRight(Right::mbedit));
    // Closing after the failure does not try the save again, so no second message comes.
    EXPECT_EQ(script.Log().size(), 1u);
}

TEST_F(UsersTest, ANewPasswordMustBeConfirmedAndIsStoredAsTheLoginBoxTypesIt)
{
    startAs("boss", "135790");
    Form1->SpeedButton55->Click();
    select("boss");
    Form16->SpeedButton6->Click();
    // The main account has to type the old password for his own row; the box starts out visible
    // for it.
    EXPECT_TRUE(Form16->Edit1->Visible());
    EXPECT_EQ(Form16->Edit4->Text(), "boss@shop.cn");

    const struct {
        // Each row has a single fault. The second confirmation differs only in the case of one
        // letter, so the comparison must respect case.
        const char *old, *next, *confirm, *email, *message;
    } refusals[] = {{"", "abc1", "abc1", "boss@shop.cn", "    原密码错误！    "},
                    {"135790", "abc1", "aBc1", "boss@shop.cn", "两次输入的新密码不一致！"},
                    {"135790", "abc1", "abc1", "", "为便于找回密码，邮箱必须输入！"}};
    for (const auto& r : refusals) {
        // All four boxes are set each time, so nothing from the row before decides the result.
        Form16->Edit1->SetText(r.old);
        Form16->Edit2->SetText(r.next);
        Form16->Edit3->SetText(r.confirm);
        Form16->Edit4->SetText(r.email);
        expectRefused([] { Form16->SpeedButton7->Click(); }, QString::fromUtf8(r.message), r.message);
        EXPECT_TRUE(Form16->Panel3->Visible());
    }
    EXPECT_EQ(stored("boss", "pass"), "135790");

    // The other boxes still hold the valid values of the last row, so the address is all that was
    // missing.
    Form16->Edit4->SetText("new@shop.cn");
    Form16->SpeedButton7->Click();
    EXPECT_FALSE(Form16->Panel3->Visible());
    EXPECT_EQ(stored("boss", "email"), "new@shop.cn");
    // The login box may change what is typed into it. The stored password is compared with the
    // box's own version, since a login will compare it with that.
    Form15->Edit2->SetText("abc1");
    EXPECT_EQ(stored("boss", "pass"), Form15->Edit2->Text());
}

TEST_F(UsersTest, AddingListsTheShopsSubAccountsNotYetListedAndSavingRenumbers)
{
    FakeWebService relay;
    setServiceAddressOverride(Service::Relay, relay.url("/"));
    // The answer has blanks in front and names clerk, who is listed already, so only 新人 may be
    // added.
    relay.answer("/read.jsp", FakeAnswer::gbk(R"(  {"users":[{"nick":"clerk"},{"nick":"新人"}]})"));
    // A session holding the form's own separators arrives whole.
    execSql("order.dba", "update tuser set sess='S1&user=x+%41'");
    startAs("boss", "135790");
    Form1->SpeedButton55->Click();

    Form16->SpeedButton1->Click();
    ASSERT_EQ(relay.requests("/read.jsp").size(), 1);
    EXPECT_EQ(decodedForm(relay.requests("/read.jsp")[0].body),
              (QMap<QByteArray, QByteArray>{{"user", "admin"}, {"sess", "S1&user=x+%41"}}));
    EXPECT_EQ(listed(), QStringList({"boss", "clerk", "helper", "新人"}));
    select("clerk");
    Form16->SpeedButton3->Click();
    Form16->SpeedButton4->Click();

    EXPECT_EQ(stored("clerk", "user"), "<no user>");
    // With clerk gone, helper moves from 3 to 2 and the new user takes 3, so the order has no gap.
    const std::pair<const char*, const char*> expected[] = {{"boss", "1"}, {"helper", "2"}, {"新人", "3"}};
    for (const auto& [user, index] : expected) EXPECT_EQ(stored(user, "index"), index) << user;
    // A user taken from the shop's list starts with all four rights.
    for (const char* right : {"odedit", "mbedit", "sysedit", "useredit"}) EXPECT_EQ(stored("新人", right), "-1");
    EXPECT_EQ(copyUser(), "boss");
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(UsersTest, ASubAccountListThatCannotBeFetchedSaysSoAndLeavesOneBlankRow)
{
    FakeWebService relay;   // answers nothing but 404
    setServiceAddressOverride(Service::Relay, relay.url("/"));
    execSql("order.dba", "update tuser set sess='S1'");
    startAs("boss", "135790");
    Form1->SpeedButton55->Click();

    script.Answer(IDOK);
    Form16->SpeedButton1->Click();

    EXPECT_EQ(script.Texts(), QStringList{"网络连接失败！"});
    // The blank row was added in spite of the failure, so a name can still be typed by hand.
    EXPECT_EQ(listed(), QStringList({"boss", "clerk", "helper", ""}));
}
