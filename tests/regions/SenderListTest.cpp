// The sender list: adding, renaming, choosing and deleting senders, with the sender
// box's entries kept in step with the table sendn (entry i is record i + 1).
#include "EditorFixture.h"
#include "TForm10.h"
#include <QApplication>

class SenderListTest : public EditorTest {
protected:
    // Three stored senders, read as the editor reads them when it is created.
    void SetUp() override
    {
        // The base starts the program, so Form10 and its query exist before the senders are
        // stored.
        EditorTest::SetUp();
        execSql("order.dba",
                "insert into sendn (sendname, sendphone) values ('张三', '13800000001'), ('李四', '13800000002'),"
                " ('王五', '13800000003')");
        // The rows were inserted past this query, so it is reopened to see them. The box is
        // emptied before it is refilled, which makes entry 0 the first record, entry 1 the second
        // and so on.
        TADOQuery* senders = Form10->ADOQuery2;
        senders->Close();
        senders->Open();
        Form10->ComboBox4->Items()->Clear();
        for (senders->First(); !senders->Eof(); senders->Next())
            Form10->ComboBox4->Items()->Add(senders->FieldByName(QStringLiteral("sendname"))->AsString());
    }

    static void enter(const QString& name, const QString& phone)
    {
        // The phone first: its change handler selects the name of a stored phone.
        Form10->Edit7->SetText(phone);
        // Set last, the name replaces whatever the phone's handler selected. In the other order,
        // 李小四 with the phone 13800000002 would end up as the stored 李四.
        Form10->ComboBox4->SetText(name);
    }

    // Reads the table itself and not the editor's query or box, so a change that reached only the
    // screen is found out. Ordering by id puts the newest sender last.
    static QStringList stored() { return rows(QStringLiteral("select sendname, sendphone from sendn order by id")); }

    // The box's entries must be the query's records, in order.
    static void expectInStep()
    {
        QStringList names;
        TADOQuery* q = Form10->ADOQuery2;
        // The walk moves the editor's own query, so its record is put back afterwards for the
        // steps that follow. Record numbers start at 1; anything lower means there is no record to
        // go back to.
        const int at = q->RecNo();
        for (q->First(); !q->Eof(); q->Next()) names << q->FieldByName(QStringLiteral("sendname"))->AsString();
        if (at > 0) q->SetRecNo(at);
        EXPECT_EQ(items(Form10->ComboBox4), names);
    }
};

TEST_F(SenderListTest, AddingANewPhoneAppendsOneTrimmedSender)
{
    ASSERT_EQ(items(Form10->ComboBox4), (QStringList{"张三", "李四", "王五"}));
    enter(QStringLiteral("  赵六 "), QStringLiteral(" 13800000004 "));
    Form10->SpeedButton15->Click();
    // A phone that is not stored yet is added without a question.
    EXPECT_TRUE(script.Log().empty());
    EXPECT_EQ(items(Form10->ComboBox4), (QStringList{"张三", "李四", "王五", "赵六"}));
    EXPECT_EQ(stored().last(), QStringLiteral("赵六|13800000004"));
    expectInStep();
}

TEST_F(SenderListTest, AddingAStoredPhoneRenamesItsSender)
{
    enter(QStringLiteral("李小四"), QStringLiteral("13800000002"));
    // The answer is queued before the click, since the message box opens and waits inside it.
    script.Answer(IDOK);
    Form10->SpeedButton15->Click();
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("电话号码已存在！")});
    EXPECT_EQ(stored(), (QStringList{"张三|13800000001", "李小四|13800000002", "王五|13800000003"}));
    EXPECT_EQ(items(Form10->ComboBox4), (QStringList{"张三", "李小四", "王五"}));
    // A rename keeps the record in its place: the phone belongs to record 2, so entry 1 is
    // selected.
    EXPECT_EQ(Form10->ComboBox4->ItemIndex(), 1);
    expectInStep();
}

TEST_F(SenderListTest, AddingWithoutPhoneOrNameIsRefusedAndWritesNothing)
{
    struct Case {
        const char* name;
        const char* phone;
        const char* message;
    };
    // The phone is checked before the name, so with both empty the message is about the phone.
    // Blanks alone count as empty in either field.
    const Case cases[] = {
        {"赵六", "  ", "请输入电话号码！"},
        {"", "", "请输入电话号码！"},
        {" ", "13800000009", "请输入发件人！"},
    };
    const QStringList before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Emptied for each case, so that Texts holds the one message of this case.
        script.ClearLog();
        enter(QString::fromUtf8(c.name), QString::fromUtf8(c.phone));
        script.Answer(IDOK);
        Form10->SpeedButton15->Click();
        EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(Form10->ComboBox4->Items()->Count(), 3);
    }
}

TEST_F(SenderListTest, ChoosingASenderFillsItsPhoneAndTypingAPhoneSelectsItsSender)
{
    // Entry 2 stands for record 3, which is where the phone comes from.
    pick(Form10->ComboBox4, 2);
    EXPECT_EQ(Form10->ComboBox4->Text(), QStringLiteral("王五"));
    EXPECT_EQ(Form10->Edit7->Text(), QStringLiteral("13800000003"));
    // The flag has to be back at 0 once the handlers of name and phone have finished.
    EXPECT_EQ(Form10->senderBusy, 0);
    EXPECT_EQ(Form10->editDirty, 1);

    // Starting from an empty field, the keys build up the whole number, and the sender is found
    // when it is complete.
    Form10->Edit7->SetText(QString());
    type(Form10->Edit7, QStringLiteral("13800000001"));
    EXPECT_EQ(Form10->ComboBox4->Text(), QStringLiteral("张三"));
    // This makes 138000000019, which no sender has; the name selected before stays.
    type(Form10->Edit7, QStringLiteral("9"));
    EXPECT_EQ(Form10->ComboBox4->Text(), QStringLiteral("张三"));
}

TEST_F(SenderListTest, DeletingASenderSelectsTheNextOneAndItsPhone)
{
    // The name alone picks the sender, with its blanks trimmed off, since no phone is given. Once
    // record 2 is gone, 王五 moves into its place and becomes the selection.
    enter(QStringLiteral(" 李四 "), QString());
    Form10->SpeedButton16->Click();
    EXPECT_EQ(stored(), (QStringList{"张三|13800000001", "王五|13800000003"}));
    EXPECT_EQ(items(Form10->ComboBox4), (QStringList{"张三", "王五"}));
    EXPECT_EQ(Form10->ComboBox4->Text(), QStringLiteral("王五"));
    EXPECT_EQ(Form10->Edit7->Text(), QStringLiteral("13800000003"));
    expectInStep();

    // The last of several: the new last one is selected.
    enter(QStringLiteral("王五"), QString());
    Form10->SpeedButton16->Click();
    EXPECT_EQ(items(Form10->ComboBox4), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(Form10->ComboBox4->Text(), QStringLiteral("张三"));
    EXPECT_EQ(Form10->Edit7->Text(), QStringLiteral("13800000001"));

    // A name that is not stored changes nothing.
    enter(QStringLiteral("无名"), QStringLiteral("1"));
    Form10->SpeedButton16->Click();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("张三|13800000001")});
    EXPECT_EQ(Form10->Edit7->Text(), QStringLiteral("1"));

    // The only one: both fields are emptied.
    enter(QStringLiteral("张三"), QString());
    Form10->SpeedButton16->Click();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(Form10->ComboBox4->Items()->Count(), 0);
    EXPECT_EQ(Form10->ComboBox4->Text(), QString());
    EXPECT_EQ(Form10->Edit7->Text(), QString());
    EXPECT_TRUE(script.Log().empty());
    EXPECT_EQ(Form10->senderBusy, 0);
}

TEST_F(SenderListTest, AddThenRenameThenDeleteKeepsTheListInStep)
{
    enter(QStringLiteral("赵六"), QStringLiteral("13800000004"));
    Form10->SpeedButton15->Click();
    // The same phone again leads to the rename, which shows a message, so an answer is needed from
    // here on.
    script.Answer(IDOK);
    enter(QStringLiteral("钱七"), QStringLiteral("13800000004"));
    Form10->SpeedButton15->Click();
    // 赵六 was appended as the fourth entry, and the rename leaves it there.
    EXPECT_EQ(Form10->ComboBox4->ItemIndex(), 3);
    Form10->SpeedButton16->Click();  // deletes 钱七, the selected last one
    EXPECT_EQ(items(Form10->ComboBox4), (QStringList{"张三", "李四", "王五"}));
    EXPECT_EQ(Form10->ComboBox4->Text(), QStringLiteral("王五"));
    EXPECT_EQ(Form10->Edit7->Text(), QStringLiteral("13800000003"));
    EXPECT_EQ(stored().size(), 3);
    expectInStep();
}
