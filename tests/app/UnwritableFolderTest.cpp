// A program folder the seller cannot write, or one of the databases and settings files
// in it: the start names what cannot be written, once, and ends before writing anything.
#include "AppFixture.h"
#include "BoundByFileModes.h"
#include "FolderState.h"
#include "IniFiles.h"
#include "Program.h"
#include "TForm1.h"
#include "TForm22.h"
#include <QDir>
#include <QFile>

namespace {
const char* const ChildFlag = "TESS_UNWRITABLE_START_CHILD";

// A place of the program folder: "" is the folder itself.
struct Unwritable {
    const char* name;
    const char* place;
};

void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }

const Unwritable places[] = {{"TheFolder", ""},          {"OrderDatabase", "order.dba"},
                             {"ArchiveDatabase", "backup.dba"}, {"Settings", "zered.dba"},
                             {"PrinterSettings", "rm.dba"}, {"Notices", "notice.ini"}};

std::string placeName(const ::testing::TestParamInfo<Unwritable>& info) { return info.param.name; }

// Whether this user can still write `path`: a file opened for writing (nothing is
// written), a file made in a folder.
bool stillWritable(const QString& path)
{
    if (path.endsWith('/')) {
        QFile probe(path + QStringLiteral("probe"));
        const bool made = probe.open(QIODevice::WriteOnly);
        if (made) probe.remove();
        return made;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Makes `place` read-only, starts the program as the seller does, and expects one box
// naming it, no window, and every folder of `folders` as it was.
void expectNamedWritingNothing(const QString& place, const QStringList& folders)
{
    const auto state = [&] {
        std::string all;
        for (const QString& folder : folders) all += folderState(folder);
        return all;
    };
    const std::string before = state();
    const QFile::Permissions rights = QFile::permissions(place);
    ASSERT_TRUE(QFile::setPermissions(place, rights & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther)));
    ASSERT_FALSE(stillWritable(place)) << "this user writes what is read-only";
    DialogScript script;
    script.Answer(IDOK);
    // A start that goes on ends with its windows made, rather than waiting in its event loop.
    setWindowCreatedHook([](TForm*) { Application->Terminate(); });

    const int result = WinMain(QString());

    const std::string after = state();
    QFile::setPermissions(place, rights);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(script.Texts().join(" | ").toStdString(),
              ("以下文件夹或文件不能写入，程序无法保存订单和设置：\n\n" + place +
               "\n\n请为当前用户开放它们的写入权限（文件去掉只读属性）后重新启动程序！").toStdString());
    EXPECT_EQ(Form22, nullptr);   // neither the splash nor any window
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(after, before);
}
}

class UnwritableStartChild : public AppTest, public ::testing::WithParamInterface<Unwritable> {};

// Runs only as the child of the test below, as a user whom the file modes bind.
TEST_P(UnwritableStartChild, NamesItAndEndsWritingNothing)
{
    if (qEnvironmentVariableIsEmpty(ChildFlag)) GTEST_SKIP() << "run by UnwritableStartTest";
    // What earlier runs left: the printer settings and the notices seen.
    printWaybillsTo(QStringLiteral("queue"));
    TIniFile(file(QStringLiteral("notice.ini"))).WriteString(QStringLiteral("news"), QStringLiteral("item"), QStringLiteral("360"));
    expectNamedWritingNothing(file(QString::fromLatin1(GetParam().place)), {dir.path()});
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritableStartChild, ::testing::ValuesIn(places), placeName);

class UnwritableStartTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableStartTest, NamesItAndEndsWritingNothing)
{
    if (!fileModesBindAChild()) GTEST_SKIP() << "an administrator without setpriv: no user here is bound by file modes";
    const ChildVerdict child = runBoundByFileModes(
        ChildFlag, QStringLiteral("Places/UnwritableStartChild.NamesItAndEndsWritingNothing/") + GetParam().name);
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritableStartTest, ::testing::ValuesIn(places), placeName);

namespace {
const char* const ShareChildFlag = "TESS_UNWRITABLE_SHARE_CHILD";

// A place of the LAN server's share: "" is the share's folder itself.
const Unwritable sharePlaces[] = {{"TheShare", ""}, {"SharedOrderDatabase", "order.dba"}, {"SharedArchiveDatabase", "backup.dba"}};
}

// The LAN server set: the databases are the share's, which the start checks as it checks
// its own folder; a share that cannot be reached is not named (the run works locally).
class UnwritableShareChild : public AppTest, public ::testing::WithParamInterface<Unwritable> {};

// Runs only as the child of the test below, as a user whom the file modes bind.
TEST_P(UnwritableShareChild, NamesItAndEndsWritingNothing)
{
    if (qEnvironmentVariableIsEmpty(ShareChildFlag)) GTEST_SKIP() << "run by UnwritableShareTest";
    writeSettings(QStringLiteral("[rname]\r\nid=srv\r\n"));
    const QString share = lanRoot() + QStringLiteral("srv/Tessaly/");
    ASSERT_TRUE(QDir().mkpath(share));
    for (const char* name : {"order.dba", "backup.dba"})
        ASSERT_TRUE(QFile::copy(file(QString::fromLatin1(name)), share + QString::fromLatin1(name)));
    expectNamedWritingNothing(share + QString::fromLatin1(GetParam().place), {dir.path(), share});
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritableShareChild, ::testing::ValuesIn(sharePlaces), placeName);

class UnwritableShareTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableShareTest, NamesItAndEndsWritingNothing)
{
    if (!fileModesBindAChild()) GTEST_SKIP() << "an administrator without setpriv: no user here is bound by file modes";
    const ChildVerdict child = runBoundByFileModes(
        ShareChildFlag, QStringLiteral("Places/UnwritableShareChild.NamesItAndEndsWritingNothing/") + GetParam().name);
    EXPECT_TRUE(child.passed) << child.said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritableShareTest, ::testing::ValuesIn(sharePlaces), placeName);
