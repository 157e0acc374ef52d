// The archive jobs: their argument lists, and the encrypted order file packed and
// extracted by the real archiver, with the failures a seller meets.
#include "Archiver.h"
#include "Shell.h"
#include "TestFiles.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


TEST(Archiver, JobsAreArgumentListsInTheArchiversOrder)
{
    // Nothing is run here. Each path is one whole list entry, so the space and quotes in the first
    // case stay as they are, with no escaping; the comparison also fixes the order.
    struct Case {
        QStringList args;
        QStringList expected;
    } cases[] = {
        {archive::extractOrderFileArgs("/p/com", "/d/a \"b\".de"), {"e", "-o/p/com", "/d/a \"b\".de", "-p7140", "-y"}},
        {archive::packOrderFileArgs("/d/order.de", "/p/com/bookmd.det"),
         {"a", "/d/order.de", "/p/com/bookmd.det", "-p7140", "-mx1"}},
        {archive::backupArgs("/b/ordk.de"), {"a", "/b/ordk.de", "*.dba", "-mx1"}},
        {archive::backupProbeArgs("/b/ordk.de"), {"e", "-ocom", "/b/ordk.de", "wetcn.dba", "-y"}},
        {archive::restoreArgs("/b/ordk_1.de"), {"e", "/b/ordk_1.de", "-y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.args, c.expected);
}

TEST(Archiver, FailuresAreReportedNotTakenForSuccess)
{
    QList<int> statuses = {2, -1, 1, 0};
    // Stands in for the archiver: each run takes the next status, so the four runs below get 2,
    // -1, 1 and 0 in that order. A fifth would find the list empty.
    setShellRecorder([&](const ShellCall&) -> std::optional<int> { return statuses.takeFirst(); });
    const archive::Result wrong = archive::run({"e"}, "/");
    const archive::Result gone = archive::run({"e"}, "/");
    const archive::Result warned = archive::run({"e"}, "/");
    const archive::Result fine = archive::run({"e"}, "/");
    // The recorder refers to the local list, so it must go before the test ends; the round trip
    // below also needs the real archiver.
    setShellRecorder({});
    EXPECT_FALSE(wrong.ok());
    EXPECT_NE(wrong.failure(), "");
    EXPECT_FALSE(gone.ok());
    EXPECT_NE(gone.failure(), "");
    // 7-Zip ends with 1 on a warning, such as a file it could not read; that counts as a failure
    // too.
    EXPECT_FALSE(warned.ok());
    EXPECT_TRUE(fine.ok());
    EXPECT_EQ(fine.failure(), "");
}

TEST(Archiver, OrderFileRoundTripAndItsBadCopies)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    QTemporaryDir dir;
    // Spaces and quotes in the folder name try the argument passing with the real program.
    const QString d = dir.path() + "/a \"quoted\" folder/";
    QDir().mkpath(d + "com");
    QDir().mkpath(d + "out");
    const QByteArray list = "T1,张三,13800000000,\xe5\x9c\xb0,\r\n";
    writeBytes(d + "com/bookmd.det", list);
    const QString target = d + "order.de";

    ASSERT_TRUE(archive::run(archive::packOrderFileArgs(target, d + "com/bookmd.det"), d).ok());
    ASSERT_TRUE(archive::run(archive::extractOrderFileArgs(d + "out", target), d).ok());
    EXPECT_EQ(fileBytes(d + "out/bookmd.det"), list);

    // Without the password the member stays locked.
    QFile::remove(d + "out/bookmd.det");
    // A wrong password is given rather than none, since 7-Zip would otherwise ask for one and wait
    // for input.
    const archive::Result locked = archive::run({"e", "-o" + d + "out", target, "-pwrong", "-y"}, d, 30000);
    EXPECT_FALSE(locked.ok());
    // A failed extraction may leave an empty or garbled file behind, so the contents are compared
    // instead of asking whether the file exists.
    EXPECT_NE(fileBytes(d + "out/bookmd.det"), list);

    // A copy cut short, a foreign file and a missing one all fail with a reason.
    const QByteArray whole = fileBytes(target);
    writeBytes(d + "cut.de", whole.left(whole.size() / 2));
    writeBytes(d + "foreign.de", "not an archive at all");
    for (const QString name : {"cut.de", "foreign.de", "missing.de"}) {
        // Clears what an earlier round left, so the comparison below judges this archive alone.
        QFile::remove(d + "out/bookmd.det");
        const archive::Result r = archive::run(archive::extractOrderFileArgs(d + "out", d + name), d, 30000);
        EXPECT_FALSE(r.ok()) << name.toStdString();
        EXPECT_NE(r.failure(), "") << name.toStdString();
        EXPECT_NE(fileBytes(d + "out/bookmd.det"), list) << name.toStdString();
    }
}
