// The LAN server setting: a server is stored only after a write test on its share.
#include "AppFixture.h"
#include "TForm1.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

TEST_F(AppTest, BlanksStoreLocalModeWithoutAMessage)
{
    writeSettings("[rname]\nid=old\n");
    createMainWindow();
    Form1->Edit21->SetText("   ");
    DialogScript script;

    Form1->SpeedButton62->Click();

    EXPECT_TRUE(script.Log().empty());
    EXPECT_TRUE(settingsLines().contains("id="));
}

TEST_F(AppTest, AShareThatCannotBeWrittenIsRefused)
{
    // A file stands where the server's folder would be.
    QFile blocker(lanRoot() + "srv");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    createMainWindow();
    const QStringList settingsBefore = settingsLines();
    Form1->Edit21->SetText("srv");
    DialogScript script;
    script.Answer(IDOK);

    Form1->SpeedButton62->Click();

    EXPECT_EQ(script.Texts(), QStringList{"服务器连接设置错误,请检查服务器名称和网络设置！"});
    EXPECT_EQ(settingsLines(), settingsBefore);
}

TEST_F(AppTest, AWritableShareIsStoredAndKeepsTheTestFile)
{
    ASSERT_TRUE(QDir().mkpath(lanRoot() + "srv/Tessaly"));
    createMainWindow();
    Form1->Edit21->SetText("srv");
    DialogScript script;
    script.Answer(IDOK);

    Form1->SpeedButton62->Click();

    EXPECT_EQ(script.Texts(), QStringList{"服务器连接设置成功，重新启动软件后生效！"});
    EXPECT_TRUE(settingsLines().contains("id=srv"));
    QFile test(lanRoot() + "srv/Tessaly/temp.ini");
    ASSERT_TRUE(test.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(test.readAll()).contains("id=srv"));
    EXPECT_EQ(Form1->ADOConnection2->DatabaseFile(), file("order.dba"));  // in use from the next start
}
