// A backup or restore killed part-way, before each of its file steps in turn: the older
// backups stay whole under their names, and the databases each hold either every
// order they held before or every order of the backup.
#include "Archiver.h"
#include "HistoryFixture.h"
#include "OrderGenerator.h"
#include "Shell.h"
#include "SqlRows.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "TestTime.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// One string comes back per row of shou, sorted by tid, so a database holding a mix of old and
// restored orders shows up as a longer list than the single letter the tests expect.
QStringList tids(const QString& database)
{
    QStringList all;
    for (const QStringList& row : sqlRows(database, QStringLiteral("select tid from shou order by tid"))) all << row[0];
    return all;
}

// The job runs as a child process on the folders held here, because its SIGKILL goes to the whole
// process group. The test itself only prepares files beforehand and reads what is left afterwards.
class ArchiveKillTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.file(name); }
    // Leaves exactly one order in the database. Its tid then serves as a marker of which state the
    // file is in, read back through tids().
    void replaceOrders(const QString& database, const QString& tid)
    {
        sqlRows(file(database), QStringLiteral("delete from shou"));
        OrderLine line;  // a waiting order: the program's start leaves it where it is
        line.tid = tid;
        insertOrders(file(database), {line});
    }
    // The program folder's databases packed as a backup of its own.
    void pack(const QString& archivePath)
    {
        // Opening for writing creates the file empty, and the temporary object closes it at the
        // end of the statement, before the archiver runs in this folder.
        QFile(file(QStringLiteral("wetcn.dba"))).open(QIODevice::WriteOnly);
        ASSERT_EQ(runArchiver(archive::backupArgs(archivePath), dir.path()), 0);
    }
    // Runs the job in a process of its own that dies before its `killAt`th file step;
    // false when it got through instead.
    bool killedAt(const char* job, const QString& archivePath, int killAt)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The job counts its steps from 1 and dies only on an exact match, so a number past its
        // last step lets it run to the end.
        env.insert(QStringLiteral("TESS_KILL_AT_STEP"), QString::number(killAt));
        env.insert(QStringLiteral("TESSALY_LAN_ROOT"), lan.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(ARCHIVE_JOB), {QString::fromLatin1(job), dir.path(), archivePath});
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(process.waitForFinished(ceilingMs(180000)));
        // The exit code means something only after a normal exit. A killed job has none to check.
        if (process.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        }
        // Qt reports a process ended by a signal as CrashExit, which is how the job's SIGKILL is
        // told from a run that finished.
        return process.exitStatus() == QProcess::CrashExit;
    }
    // The program started again on the folder, through its start-up.
    void startAgain()
    {
        const QString go = file(QStringLiteral("go"));
        // The "start" mode waits until this file exists. Made beforehand, it lets the start-up go
        // on at once. That mode does not arm the step counter, so nothing kills it.
        QFile(go).open(QIODevice::WriteOnly);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESSALY_LAN_ROOT"), lan.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(ARCHIVE_JOB), {QStringLiteral("start"), dir.path(), go});
        ASSERT_TRUE(process.waitForFinished(ceilingMs(180000)));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    TempProgramDir dir;
    QTemporaryDir lan;
    // Apart from the program folder, so that a round can empty it without touching the databases.
    QTemporaryDir backups;
};
}  // namespace

TEST_F(ArchiveKillTest, AKilledBackupLeavesTheOlderBackupsWholeAndANewestOneInPlace)
{
    const QString folder = backups.path() + QLatin1Char('/');
    // Order A goes into the older backup and B into the newest. order.dba is left holding B, which
    // the last check of each round relies on.
    replaceOrders(QStringLiteral("order.dba"), QStringLiteral("A"));
    pack(folder + QStringLiteral("ordk_1.de"));
    replaceOrders(QStringLiteral("order.dba"), QStringLiteral("B"));
    pack(folder + QStringLiteral("ordk.de"));
    const QByteArray newest = fileBytes(folder + QStringLiteral("ordk.de"));
    const QByteArray older = fileBytes(folder + QStringLiteral("ordk_1.de"));

    bool killed = true;
    // Each round kills one step later. A job of 7 steps would die in rounds 1 to 7 and get through
    // in round 8, which ends the loop. The limit of 300 stops a job that never finishes.
    for (int step = 1; killed && step < 300; ++step) {
        SCOPED_TRACE(step);
        // Also removes what the previous round left half done, such as ordk.new.de, so that every
        // round starts from the same two backups.
        for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + name);
        for (const auto& [name, bytes] : {std::pair{"ordk.de", newest}, std::pair{"ordk_1.de", older}}) {
            QFile f(folder + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }

        killed = killedAt("backup", folder + QStringLiteral("ordk.de"), step);

        // A kill in the middle of the rotation may leave a backup under another number, so the
        // contents are compared and not the names. ordk.new.de matches the pattern too but may be
        // half written, so it does not count.
        QList<QByteArray> kept;
        for (const QString& name : QDir(folder).entryList({QStringLiteral("ordk*.de")}, QDir::Files))
            if (name != QStringLiteral("ordk.new.de")) kept << fileBytes(folder + name);
        EXPECT_TRUE(kept.contains(newest));
        EXPECT_TRUE(kept.contains(older));
        // There is always a newest backup to restore from: the one before, or a whole new one.
        const QByteArray now = fileBytes(folder + QStringLiteral("ordk.de"));
        // If the bytes are no longer the old ones, the archiver's t command reads the whole file
        // through and must exit with 0.
        EXPECT_TRUE(now == newest || runArchiver({QStringLiteral("t"), folder + QStringLiteral("ordk.de")}, folder) == 0);
        EXPECT_EQ(tids(file(QStringLiteral("order.dba"))), QStringList{"B"});
    }
    ASSERT_FALSE(killed) << "the backup never got through";
    // The folder is now as the last, unkilled round left it: a new archive in front and both older
    // backups one place further on.
    EXPECT_NE(fileBytes(folder + QStringLiteral("ordk.de")), newest);
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ordk_1.de")), newest);
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ordk_2.de")), older);
}

TEST_F(ArchiveKillTest, AKilledRestoreLeavesBothDatabasesOldOrBothRestoredAtTheNextStart)
{
    // The archive holds A in order.dba and X in backup.dba. The live databases are then set to B
    // and Y, so each tid tells both its file and its side.
    const QString archivePath = backups.path() + QStringLiteral("/ordk.de");
    replaceOrders(QStringLiteral("order.dba"), QStringLiteral("A"));
    replaceOrders(QStringLiteral("backup.dba"), QStringLiteral("X"));
    pack(archivePath);
    replaceOrders(QStringLiteral("order.dba"), QStringLiteral("B"));
    replaceOrders(QStringLiteral("backup.dba"), QStringLiteral("Y"));
    const QString before = backups.path() + QStringLiteral("/before/");
    QDir().mkpath(before);
    for (const char* name : {"order.dba", "backup.dba"})
        ASSERT_TRUE(QFile::copy(file(QString::fromLatin1(name)), before + QString::fromLatin1(name)));

    bool killed = true;
    for (int step = 1; killed && step < 300; ++step) {
        SCOPED_TRACE(step);
        // A killed round may leave these working folders behind. Without their removal the next
        // round's start could act on the earlier round's files.
        QDir(file(QStringLiteral("com/restore"))).removeRecursively();
        QDir(file(QStringLiteral("com/before-restore"))).removeRecursively();
        for (const char* name : {"order.dba", "backup.dba"}) {
            // QFile::copy does not overwrite an existing file and returns false, so the old one
            // has to go first.
            QFile::remove(file(QString::fromLatin1(name)));
            ASSERT_TRUE(QFile::copy(before + QString::fromLatin1(name), file(QString::fromLatin1(name))));
        }

        killed = killedAt("restore", archivePath, step);
        // The databases are judged only after the next start, since the kill can fall between the
        // work on one file and on the other. The start also runs after the round that got through.
        startAgain();

        // A/X is a full restore and B/Y the untouched state. A mix such as A/Y, or two orders in
        // one file such as A,B/X, fails.
        const QString pair = tids(file(QStringLiteral("order.dba"))).join(',') + QLatin1Char('/')
                             + tids(file(QStringLiteral("backup.dba"))).join(',');
        EXPECT_TRUE(pair == QStringLiteral("A/X") || pair == QStringLiteral("B/Y")) << pair.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("com/restore")))) << "left for a later start";
    }
    ASSERT_FALSE(killed) << "the restore never got through";
    EXPECT_EQ(tids(file(QStringLiteral("order.dba"))), QStringList{"A"});
    EXPECT_EQ(tids(file(QStringLiteral("backup.dba"))), QStringList{"X"});
}
