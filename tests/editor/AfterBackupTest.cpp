// A backup closes the databases while the archiver packs them; afterwards every window
// reads and writes them as before.
#include "EditorFixture.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm16.h"
#include "TForm24.h"
#include "TestTime.h"
#include <QTemporaryDir>
#include <QTest>

TEST_F(EditorTest, AfterABackupTheEditorAndTheUserRightsWorkOnTheDatabases)
{
    startWith();
    QTemporaryDir backups;
    script.Answer(IDOK);  // 数据备份成功！
    Form1->SpeedButton43->Click();
    Form24->Edit1->SetText(backups.path() + QStringLiteral("/ordk.de"));
    Form24->SpeedButton6->Click();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Form24->busy(); }, ceilingMs(60000)));
    ASSERT_EQ(script.Texts(), QStringList{"    数据备份成功！    "});

    // 增单 with a sender: the sender list is written too.
    TForm10* e = typeNewOrder(QStringLiteral("张三"), QStringLiteral("T恤"));
    e->ComboBox4->SetText(QStringLiteral("王五"));
    e->Edit7->SetText(QStringLiteral("13900139000"));
    e->SpeedButton6->Click();
    EXPECT_EQ(values(QStringLiteral("sendname")), QStringList{"王五"});
    EXPECT_EQ(e->ADOQuery2->RecordCount(), 1);

    // 权限设置 lists the users.
    Form1->SpeedButton55->Click();
    EXPECT_TRUE(Form16->Visible());
    EXPECT_GT(Form16->MemTableEh1->RecordCount(), 0);
    EXPECT_EQ(script.Texts(), QStringList{"    数据备份成功！    "});
}
