// The LAN server setting: a server is stored only after a write test on its share.
#include "AppFixture.h"
#include "TForm1.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// The immutable mark holds back the super-user too, whom file modes do not.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// A folder and its files made read-only for as long as the object lives.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder)
    {
        for (const QString& name : QDir(folder).entryList(QDir::Files)) paths_ << folder + name;
        paths_ << folder;
        for (const QString& path : paths_) {
            QFile::setPermissions(path, QFileInfo(path).isDir() ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
            setImmutable(path, true);
        }
        QFile probe(folder + "probe");
        holds_ = !probe.open(QIODevice::WriteOnly);
        if (!holds_) probe.remove();
    }
    ~ReadOnlyFolder()
    {
        for (const QString& path : paths_) {
            setImmutable(path, false);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    bool holds() const { return holds_; }

private:
    QStringList paths_;
    bool holds_ = false;
};
}

TEST_F(AppTest, BlanksStoreLocalModeWithoutAMessage)
{
    writeSettings("[rname]\nid=old\n");
    {
        DialogScript start;
        start.Answer(IDOK);  // the server is out of reach: this run works on the local files
        createMainWindow();
    }
    Form1->Edit21->SetText("   ");
    DialogScript script;

    Form1->SpeedButton62->Click();

    EXPECT_TRUE(script.Log().empty());
    EXPECT_TRUE(settingsLines().contains("id="));
}

class LanSettingTest : public AppTest {
protected:
    // The server "srv" is tried: the refusal says so and leaves the settings as they were.
    void expectServerRefused()
    {
        createMainWindow();
        const QStringList settingsBefore = settingsLines();
        Form1->Edit21->SetText("srv");
        DialogScript script;
        script.Answer(IDOK);

        Form1->SpeedButton62->Click();

        EXPECT_EQ(script.Texts(), QStringList{"服务器连接设置错误,请检查服务器名称和网络设置！"});
        EXPECT_EQ(settingsLines(), settingsBefore);
    }
};

TEST_F(LanSettingTest, AShareThatCannotBeWrittenIsRefused)
{
    // A file stands where the server's folder would be.
    QFile blocker(lanRoot() + "srv");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    expectServerRefused();
}

TEST_F(LanSettingTest, AReadOnlyShareIsRefusedThoughAnEarlierTestFileNamesTheServer)
{
    const QString share = lanRoot() + "srv/Tessaly/";
    ASSERT_TRUE(QDir().mkpath(share));
    QFile earlier(share + "temp.ini");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("[rname]\r\nid=srv\r\n");
    earlier.close();
    ReadOnlyFolder readOnly(share);
    if (!readOnly.holds()) GTEST_SKIP() << "this machine cannot make a folder read-only";
    expectServerRefused();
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
