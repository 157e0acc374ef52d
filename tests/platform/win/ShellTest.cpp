// Programs, documents and the archiver: recorded in tests, and the archiver for real.
#include "Shell.h"
#include "TestFiles.h"
#include "TestTime.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


TEST(Shell, RecorderSeesEveryCallAndDecidesItsResult)
{
    QList<ShellCall> calls;
    // The number returned here stands in for the outcome of the call: 0 makes startProgram and
    // openDocument report true, while runArchiver hands the 2 back unchanged as its status.
    setShellRecorder([&](const ShellCall& call) -> std::optional<int> {
        calls.append(call);
        return call.kind == ShellCall::RunArchiver ? 2 : 0;
    });
    EXPECT_TRUE(startProgram("/opt/t/tessdesk", {"-h"}, "/opt/t/", false));
    EXPECT_TRUE(openDocument("https://example.test/help"));
    EXPECT_EQ(runArchiver({"x", "app.zip", "-y"}, "/opt/t/"), 2);
    // The recorder holds a reference to the local list, so it must be removed before the test
    // ends; later tests would otherwise call into a dead variable.
    setShellRecorder({});

    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].kind, ShellCall::StartProgram);
    EXPECT_EQ(calls[0].program, "/opt/t/tessdesk");
    EXPECT_EQ(calls[0].args, QStringList{"-h"});
    EXPECT_EQ(calls[0].workDir, "/opt/t/");
    EXPECT_EQ(calls[1].kind, ShellCall::OpenDocument);
    EXPECT_EQ(calls[1].program, "https://example.test/help");
    EXPECT_EQ(calls[2].kind, ShellCall::RunArchiver);
    EXPECT_EQ(calls[2].args, (QStringList{"x", "app.zip", "-y"}));
}

// The desktop's opener, a stand-in on the PATH that notes what it was asked and then
// runs `answer`.
TEST(Shell, OpeningADocumentTakesTheOpenersAnswer)
{
    QTemporaryDir bin;
    const QString asked = bin.filePath("asked");
    const QByteArray savedPath = qgetenv("PATH");
    // The PATH holds nothing but this folder, so a real xdg-open cannot be found. For the same
    // reason the script below calls sleep by its full path.
    qputenv("PATH", QFile::encodeName(bin.path()));
    // An opener that runs the program itself ends with it, long after: until the test
    // lets it go, at most a ceiling later.
    const QString letGo = bin.filePath("let-go"), ended = bin.filePath("ended");
    // Each round sleeps 0.05 s, so a ceiling of 60000 ms gives 60000 / 50 = 1200 rounds. The file
    // "ended" is written just after the loop, which makes it the sign that the opener ran to its
    // end.
    const QByteArray runsTheProgram = "i=0; while [ ! -e '" + letGo.toUtf8() + "' ] && [ $i -lt " +
                                      QByteArray::number(ceilingMs(60000) / 50) + " ]; do /bin/sleep 0.05; i=$((i+1)); done; : > '" +
                                      ended.toUtf8() + "'";
    struct Case {
        const char* what;
        QByteArray answer;   // empty: no opener at all
        bool opened;
    };
    const Case cases[] = {{"a program opened it", "exit 0", true},
                          {"no program opens it", "exit 3", false},
                          {"the opener runs the program itself", runsTheProgram, true},
                          {"no opener", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go before each case: a leftover opener would answer for "no opener", and an
        // old note could pass for a new one.
        QFile::remove(bin.filePath("xdg-open"));
        QFile::remove(asked);
        if (!c.answer.isEmpty()) {
            writeBytes(bin.filePath("xdg-open"), "#!/bin/sh\necho \"$1\" > '" + asked.toUtf8() + "'\n" + c.answer + "\n");
            // Without the execute permission the script could not be started as a program.
            QFile(bin.filePath("xdg-open")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        EXPECT_EQ(openDocument(bin.filePath("订单 1.xlsx")), c.opened);
        // Still missing in the third case because the loop is waiting for "let-go": openDocument
        // has answered true while its opener was running.
        EXPECT_FALSE(QFile::exists(ended)) << "the opener was waited for to its end";
        if (!c.answer.isEmpty()) {
            // The name contains a blank, so this also shows that it arrived whole as one argument.
            // The newline comes from echo.
            EXPECT_EQ(fileBytes(asked), bin.filePath("订单 1.xlsx").toUtf8() + "\n");
        }
    }
    // Lets the opener of the third case finish now instead of at its ceiling.
    writeBytes(letGo, "");
    qputenv("PATH", savedPath);
}

TEST(Shell, ArchiverPacksAndUnpacksAPasswordedArchive)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    QTemporaryDir dir;
    const QString d = dir.path() + '/';
    writeBytes(d + "order.dba", "orders");
    writeBytes(d + "backup.dba", QByteArray(100000, 'b'));
    writeBytes(d + "notes.txt", "not packed");
    QDir().mkpath(d + "com");

    // The pattern is relative and matches in the working folder d, so notes.txt stays out.
    ASSERT_EQ(runArchiver({"a", d + "ordk.de", "*.dba", "-p7140", "-mx1"}, d), 0);
    ASSERT_TRUE(QFile::exists(d + "ordk.de"));

    // The output folder "com" is relative too, and lands under d.
    ASSERT_EQ(runArchiver({"e", "-ocom", d + "ordk.de", "-p7140", "-y"}, d), 0);
    EXPECT_EQ(fileBytes(d + "com/order.dba"), "orders");
    EXPECT_EQ(fileBytes(d + "com/backup.dba"), QByteArray(100000, 'b'));
    EXPECT_FALSE(QFile::exists(d + "com/notes.txt"));

    // No password given: 7z would ask for one; with no input it fails at once.
    QDir(d + "com").removeRecursively();
    const int status = runArchiver({"e", "-ocom", d + "ordk.de", "-y"}, d, 30000);
    EXPECT_GT(status, 0);
    // Compares contents rather than existence, since a failed extraction may leave an empty or
    // partial file behind.
    EXPECT_NE(fileBytes(d + "com/order.dba"), "orders");
}

TEST(Shell, ArchiverReportsAFailure)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    QTemporaryDir dir;
    EXPECT_GT(runArchiver({"x", "missing.zip", "-y"}, dir.path()), 0);
}
