// The seller starts the program at each moment of an update's hand-over to the upgrade
// tool, or after a kill there: the built program and the built tool, in a program
// folder of their own. Each copy of the program notes which one it is as it starts and
// then runs the built program, whose start hands a checked update to the tool or clears
// what an update left.
#include "Housekeeping.h"
#include "RunUpdate.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "TestFiles.h"
#include "TestTime.h"
#include "UpdatePackage.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
constexpr int kSettleMs = 180000;   // a loaded machine starts the program several times meanwhile

bool settles(const std::function<bool()>& condition, int ms = kSettleMs) { return waitUntil(condition, ms); }

// A copy of the program: notes its name in starts.txt, then runs the built program
// (a second name of it in the folder, which no update replaces).
QByteArray programCopy(const QByteArray& name, int padding = 0)
{
    return "#!/bin/sh\necho " + name + " >> \"${0%/*}/starts.txt\"\nexec \"${0%/*}/tessdesk.bin\" \"$@\"\n" +
           QByteArray(padding, '#');
}

struct Moment {
    const char* name;
    // Brings the hand-over to its moment, killing what the row kills there.
    std::function<void(class UpdateHandoverTest&)> reach;
    bool unpackMayBeCut = false;   // the update may be lost whole: the old program stays
};
void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class UpdateHandoverTest : public ::testing::TestWithParam<Moment> {
public:
    void SetUp() override
    {
        if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
        // The program's mark, settings and caches stay in the test's folders.
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
            saved.emplace_back(name, qgetenv(name));
            qputenv(name, QFile::encodeName(own.filePath(QString::fromLatin1(name))));
            QDir().mkpath(own.filePath(QString::fromLatin1(name)));
        }
        ASSERT_EQ(::link(QFile::encodeName(builtProgramDir() + "tessdesk").constData(),
                         QFile::encodeName(file("tessdesk.bin")).constData()) == 0 ||
                      QFile::copy(builtProgramDir() + "tessdesk", file("tessdesk.bin")),
                  true);
        ASSERT_TRUE(QFile::copy(builtProgramDir() + "update", file("update")));
        oldTool = fileBytes(file("update"));
        writeExecutable(file("tessdesk"), oldProgram);
        writeBytes(file("libprint.so"), oldLibrary);

        const int padding = 8 * 1024 * 1024;   // an unpacking that takes its time
        newTool = oldTool + QByteArray(padding, '\0');
        newProgram = programCopy("new", padding);
        newLibrary = QByteArray(padding, 'L');
        ASSERT_NO_FATAL_FAILURE(pack());
    }

    // app.zip as the download brings it.
    void pack()
    {
        QFile::remove(file("app.zip"));
        QTemporaryDir packing;
        QStringList args{"a", file("app.zip")};
        for (const auto& [name, bytes] : {std::pair{"update", newTool}, {"tessdesk", newProgram}, {"libprint.so", newLibrary}}) {
            writeBytes(packing.filePath(name), bytes);
            args << name;
        }
        ASSERT_EQ(runArchiver(args, packing.path()), 0);
    }

    void TearDown() override
    {
        endProgramsOfTheFolder();
        for (const auto& [name, value] : saved) qputenv(name, value);
    }

    QString file(const QString& name) const { return folder.file(name); }
    QString staging() const { return update::stagingDir(folder.path()); }

    static void writeExecutable(const QString& path, const QByteArray& bytes)
    {
        writeBytes(path, bytes);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The download step's unpacking, in a process of its own (the package stays: the
    // program ended before it removed it).
    void startUnpacking()
    {
        unpacking.setChildProcessModifier([] { ::setpgid(0, 0); });   // the archiver goes with it
        unpacking.start(STAGE_UPDATE, {folder.path()});
        ASSERT_TRUE(unpacking.waitForStarted());
    }
    void unpack()
    {
        startUnpacking();
        ASSERT_TRUE(unpacking.waitForFinished(ceilingMs(kSettleMs)));
        ASSERT_EQ(unpacking.exitCode(), 0) << unpacking.readAllStandardError().toStdString();
        ASSERT_TRUE(update::checkedUpdateWaits(folder.path()));
    }
    void killUnpacking()
    {
        ::kill(-static_cast<pid_t>(unpacking.processId()), SIGKILL);
        unpacking.waitForFinished(ceilingMs(kSettleMs));
    }

    // The seller starts the program, as from the desktop (the restart after a restore
    // passes "-h").
    void sellerStarts(const QStringList& args = {})
    {
        auto* program = new QProcess;
        program->setWorkingDirectory(folder.path());
        program->setStandardInputFile(QProcess::nullDevice());
        program->start(file("tessdesk"), args);
        ASSERT_TRUE(program->waitForStarted());
        started.emplace_back(program);
    }

    // The program started on a checked update hands it to the tool and ends.
    void programHandsOver()
    {
        ASSERT_NO_FATAL_FAILURE(unpack());
        ASSERT_NO_FATAL_FAILURE(sellerStarts());
        ASSERT_TRUE(started.back()->waitForFinished(kSettleMs)) << "the program did not hand the update over";
    }

    // The processes running a file of the folder: the programs and tools started there.
    QList<pid_t> programsOfTheFolder() const
    {
        QList<pid_t> pids;
        QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
        while (processes.hasNext()) {
            const QString dir = processes.next();
            bool number = false;
            const pid_t pid = QFileInfo(dir).fileName().toInt(&number);
            if (number && QFile::symLinkTarget(dir + "/exe").startsWith(folder.path())) pids << pid;
        }
        return pids;
    }
    QList<pid_t> toolsRunning() const
    {
        QList<pid_t> tools;
        for (const pid_t pid : programsOfTheFolder())
            if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).startsWith(file("update"))) tools << pid;
        return tools;
    }
    // The program the tool started, known by its command line: a copy's shell runs the
    // copy's file, the program the folder's second name of it.
    pid_t startedByTheTool() const
    {
        QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
        while (processes.hasNext()) {
            const QString dir = processes.next();
            bool number = false;
            const pid_t pid = QFileInfo(dir).fileName().toInt(&number);
            if (!number || std::any_of(started.begin(), started.end(),
                                       [pid](const auto& p) { return pid_t(p->processId()) == pid; }))
                continue;
            const QList<QByteArray> args = fileBytes(dir + "/cmdline").split('\0');
            if (args.contains(QFile::encodeName(file("tessdesk"))) || args.value(0) == QFile::encodeName(file("tessdesk.bin")))
                return pid;
        }
        return 0;
    }
    // A killed process lets the mark go only as it ends, which a loaded machine may put
    // off: a start before then would rightly find the program running.
    void killTool()
    {
        for (const pid_t pid : toolsRunning()) ::kill(pid, SIGKILL);
        ASSERT_TRUE(settles([this] { return toolsRunning().isEmpty(); })) << "the killed tool does not end";
    }
    void endProgramsOfTheFolder()
    {
        for (const pid_t pid : programsOfTheFolder()) ::kill(pid, SIGKILL);
        for (auto& program : started) {
            program->kill();
            program->waitForFinished(kSettleMs);
        }
        settles([this] { return programsOfTheFolder().isEmpty(); }, 30000);
    }

    // For a row that does not settle: what of the folder still runs, and where it waits.
    std::string stillRunning() const
    {
        QStringList running;
        for (const pid_t pid : programsOfTheFolder()) {
            const QString proc = QStringLiteral("/proc/%1/").arg(pid);
            running << QStringLiteral("%1 %2%3 waiting in %4")
                           .arg(QFileInfo(QFile::symLinkTarget(proc + "exe")).fileName())
                           .arg(pid)
                           .arg(holdsTheMark(pid) ? QStringLiteral(" holding the mark") : QString())
                           .arg(QString::fromLatin1(fileBytes(proc + "wchan")));
        }
        return running.join(QStringLiteral("; ")).toStdString();
    }

    // Whether the process holds the program's single-instance mark.
    static bool holdsTheMark(pid_t pid)
    {
        const QString marker = QStringLiteral(" %1 ").arg(pid);
        return QString::fromLatin1(fileBytes("/proc/locks")).contains(marker);
    }
    static bool hasEnded(QProcess& process)
    {
        process.waitForFinished(10);
        return process.state() == QProcess::NotRunning;
    }
    static bool nobodyHoldsTheMark() { return SingleInstance().tryLock(); }

    bool keptCopiesLeft() const
    {
        for (const QString& name : update::programFiles())
            if (QFileInfo::exists(update::keptCopy(file(name)))) return true;
        return false;
    }
    QStringList starts() const { return QString::fromLatin1(fileBytes(file("starts.txt"))).split('\n', Qt::SkipEmptyParts); }

    std::vector<std::pair<const char*, QByteArray>> saved;
    QTemporaryDir own;
    TempProgramDir folder;
    QProcess unpacking;
    std::vector<std::unique_ptr<QProcess>> started;
    const QByteArray oldProgram = programCopy("old");
    const QByteArray oldLibrary = "old library";
    QByteArray oldTool, newTool, newProgram, newLibrary;
};

TEST_P(UpdateHandoverTest, TheStartFindsTheUpdateWholeAndFinishedOrNeverBegun)
{
    GetParam().reach(*this);
    sellerStarts();

    // Settled once a program runs on a folder without the update's package, staging
    // folder or kept copies: the new program has started, or the old one cleared an
    // unpacking cut short.
    ASSERT_TRUE(settles([this] {
        return !QFileInfo::exists(file("app.zip")) && !QFileInfo::exists(staging()) && !keptCopiesLeft() &&
               !starts().isEmpty();
    })) << "app.zip " << QFileInfo::exists(file("app.zip")) << ", staging " << QFileInfo::exists(staging())
        << ", kept copies " << keptCopiesLeft() << ", starts " << starts().join(' ').toStdString()
        << ", running: " << stillRunning();
    const bool updated = fileBytes(file("tessdesk")) == newProgram;
    EXPECT_TRUE(updated || GetParam().unpackMayBeCut);
    EXPECT_EQ(fileBytes(file("tessdesk")), updated ? newProgram : oldProgram);
    EXPECT_EQ(fileBytes(file("libprint.so")), updated ? newLibrary : oldLibrary);
    EXPECT_EQ(fileBytes(file("update")), updated ? newTool : oldTool);
    EXPECT_TRUE(QFileInfo(file("tessdesk")).isExecutable());
    EXPECT_TRUE(QFileInfo(file("update")).isExecutable());
    EXPECT_EQ(starts().last(), updated ? "new" : "old");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, UpdateHandoverTest,
    ::testing::Values(
        // The program has handed the update over and ended; the tool has not begun.
        Moment{"BeforeTheToolBegins", [](UpdateHandoverTest& t) { t.programHandsOver(); }},
        Moment{"ToolKilledBeforeItBegins",
               [](UpdateHandoverTest& t) {
                   t.programHandsOver();
                   t.killTool();
               }},
        // The tool puts the files in place.
        Moment{"ToolKilledPuttingFilesInPlace",
               [](UpdateHandoverTest& t) {
                   t.programHandsOver();
                   settles([&] { return QFileInfo::exists(t.file("libprint.so.old")); });
                   t.killTool();
               }},
        // The program unpacks the package: killed with the archiver.
        Moment{"ProgramKilledUnpacking",
               [](UpdateHandoverTest& t) {
                   t.startUnpacking();
                   settles([&] { return !QDir(t.staging()).isEmpty(); });
                   t.killUnpacking();
               },
               true},
        // Unpacked and checked, the package not yet removed, the tool not yet started.
        Moment{"ProgramKilledBeforeRemovingThePackage", [](UpdateHandoverTest& t) { t.unpack(); }},
        // The tool has put every file in place and lets the mark go.
        Moment{"AsTheToolLetsTheMarkGo",
               [](UpdateHandoverTest& t) {
                   t.programHandsOver();
                   settles([&] { return !QFileInfo::exists(t.staging()); });
               }},
        Moment{"ToolKilledAsItLetsTheMarkGo",
               [](UpdateHandoverTest& t) {
                   t.programHandsOver();
                   settles([&] { return !QFileInfo::exists(t.staging()); });
                   t.killTool();
               }}),
    [](const auto& info) { return std::string(info.param.name); });

using UpdateHandoverRoads = UpdateHandoverTest;

// A copy started beside the program (the restart after a restore) runs on the files it
// started from: the tool puts the update in place once that copy has ended too, and the
// new program then starts alone.
TEST_F(UpdateHandoverRoads, TheToolWaitsForACopyStartedBesideTheProgram)
{
    unpack();
    SingleInstance program;   // the program, running when its download is checked
    ASSERT_TRUE(program.tryLock());
    sellerStarts({"-h"});
    QProcess& beside = *started.back();
    ASSERT_TRUE(settles([&] { return holdsTheMark(pid_t(beside.processId())) || hasEnded(beside); }));
    ASSERT_FALSE(hasEnded(beside));

    // The update window's hand-over: the tool is started holding the mark, the program ends.
    ASSERT_TRUE(startUpgradeTool(program, folder.path()));
    program.unlock();
    // Room for a tool that does not wait to show itself; a slow one merely shows nothing.
    settles([this] { return fileBytes(file("tessdesk")) != oldProgram; }, 2000);
    EXPECT_TRUE(fileBytes(file("tessdesk")) == oldProgram && fileBytes(file("libprint.so")) == oldLibrary)
        << "files replaced under a running copy";

    beside.kill();
    beside.waitForFinished(ceilingMs(kSettleMs));
    ASSERT_TRUE(settles([this] { return !QFileInfo::exists(staging()) && !keptCopiesLeft() && starts().size() == 2; }))
        << starts().join(' ').toStdString();
    EXPECT_TRUE(fileBytes(file("tessdesk")) == newProgram);
    EXPECT_TRUE(fileBytes(file("libprint.so")) == newLibrary);
    EXPECT_EQ(starts(), (QStringList{"old", "new"}));
}

// The seller starts again while the tool waits for the program to end (a loaded machine
// lets the tool run late): that start is refused, and the program the tool starts is the
// one to finish the update. It writes to the output of the start that handed the update
// over, whose reader (the seller's launcher) has gone with that start.
TEST_F(UpdateHandoverRoads, TheNewProgramFinishesTheUpdateAfterAStartRefusedMeanwhile)
{
    unpack();
    SingleInstance program;   // the program, running when its download is checked
    ASSERT_TRUE(program.tryLock());
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    ::close(output[0]);
    const int out = ::dup(STDOUT_FILENO), err = ::dup(STDERR_FILENO);
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(output[1], STDERR_FILENO);
    ::close(output[1]);
    const bool toolStarted = startUpgradeTool(program, folder.path());
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(out);
    ::close(err);
    ASSERT_TRUE(toolStarted);

    sellerStarts();
    ASSERT_TRUE(started.back()->waitForFinished(ceilingMs(kSettleMs))) << "a start beside the tool was not refused";
    program.unlock();
    ASSERT_TRUE(settles([this] {
        return !QFileInfo::exists(file("app.zip")) && !QFileInfo::exists(staging()) && !keptCopiesLeft();
    })) << "starts " << starts().join(' ').toStdString() << ", running: " << stillRunning();
    EXPECT_TRUE(fileBytes(file("tessdesk")) == newProgram);
    EXPECT_TRUE(fileBytes(file("libprint.so")) == newLibrary);
    EXPECT_EQ(starts(), (QStringList{"old", "new"}));
}

// The program the tool starts holds the mark from its first moment: a start while it is
// still on its way (one that would run on the files it found, beside the new ones) is
// refused, and the new program finishes the update.
TEST_F(UpdateHandoverRoads, AStartWhileTheNewProgramIsOnItsWayIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(programHandsOver());
    ASSERT_TRUE(settles([this] { return starts().contains("new"); }));
    // Caught as the copy's shell, or as the program before it has looked at the mark.
    const pid_t onItsWay = startedByTheTool();
    ASSERT_GT(onItsWay, 0);
    ::kill(onItsWay, SIGSTOP);
    const bool toolEnded = settles([this] { return toolsRunning().isEmpty(); });
    if (toolEnded) {
        ASSERT_NO_FATAL_FAILURE(sellerStarts());
    }
    const bool refused = toolEnded && started.back()->waitForFinished(ceilingMs(kSettleMs));
    ::kill(onItsWay, SIGCONT);
    ASSERT_TRUE(toolEnded);
    ASSERT_TRUE(refused) << "a start took the mark from the new program: " << stillRunning();

    ASSERT_TRUE(settles([this] {
        return !QFileInfo::exists(file("app.zip")) && !QFileInfo::exists(staging()) && !keptCopiesLeft();
    })) << "starts " << starts().join(' ').toStdString() << ", running: " << stillRunning();
    EXPECT_TRUE(fileBytes(file("tessdesk")) == newProgram);
    EXPECT_EQ(starts(), (QStringList{"old", "new", "new"}));
}

// A new program the tool cannot start at all (its interpreter is missing): the old
// files go back, and the old program starts holding the mark, which a plain start then
// finds taken.
TEST_F(UpdateHandoverRoads, ANewProgramThatCannotBeStartedGivesWayToTheOldOne)
{
    newProgram = "#!/no/such/interpreter\n" + QByteArray(8 * 1024 * 1024, '#');
    ASSERT_NO_FATAL_FAILURE(pack());
    ASSERT_NO_FATAL_FAILURE(programHandsOver());
    ASSERT_TRUE(settles([this] {
        return starts().size() == 2 && !QFileInfo::exists(staging()) && !keptCopiesLeft() && toolsRunning().isEmpty();
    })) << "starts " << starts().join(' ').toStdString() << ", running: " << stillRunning();
    EXPECT_TRUE(fileBytes(file("tessdesk")) == oldProgram);
    EXPECT_TRUE(fileBytes(file("libprint.so")) == oldLibrary);
    EXPECT_TRUE(fileBytes(file("update")) == oldTool);
    EXPECT_EQ(starts(), (QStringList{"old", "old"}));

    ASSERT_NO_FATAL_FAILURE(sellerStarts());
    ASSERT_TRUE(started.back()->waitForFinished(ceilingMs(kSettleMs))) << "a start ran beside the old program";
    EXPECT_EQ(starts().size(), 3);
}

// The program the tool starts ends at once (a crash before it has looked at the mark):
// once the tool has ended too, the mark is free and the seller's next start runs.
TEST_F(UpdateHandoverRoads, AProgramThatEndsAtOnceLeavesTheMarkFree)
{
    newProgram = "#!/bin/sh\necho new >> \"${0%/*}/starts.txt\"\nkill -SEGV $$\n" + QByteArray(8 * 1024 * 1024, '#');
    ASSERT_NO_FATAL_FAILURE(pack());
    ASSERT_NO_FATAL_FAILURE(programHandsOver());
    ASSERT_TRUE(settles([this] { return starts().size() == 2 && programsOfTheFolder().isEmpty(); }))
        << "starts " << starts().join(' ').toStdString() << ", running: " << stillRunning();
    ASSERT_TRUE(waitUntil(nobodyHoldsTheMark, kSettleMs)) << "the mark outlived the program and the tool";
    ASSERT_NO_FATAL_FAILURE(sellerStarts());
    ASSERT_TRUE(settles([this] { return starts().size() == 3; })) << "the seller's start was refused";
    EXPECT_EQ(starts(), (QStringList{"old", "new", "new"}));
}

// A start that inherits a stale hand-over note (a launcher or helper that kept it, or
// a hostile value) is a plain start: it runs when the mark is free and is refused when
// another instance holds it.
TEST_F(UpdateHandoverRoads, AStaleHandOverNoteMakesAPlainStart)
{
    for (const char* note : {"", "x", "0,1", "1,0", "2,2", "-1,-1", "99999,99998", "3", "3,4,5", "2147483648,1"}) {
        SCOPED_TRACE(note);
        for (const bool heldElsewhere : {false, true}) {
            SingleInstance other;
            if (heldElsewhere) {
                ASSERT_TRUE(other.tryLock());
            }
            ASSERT_TRUE(waitUntil([&] { return heldElsewhere || nobodyHoldsTheMark(); }, kSettleMs));
            qputenv("TESS_HANDED_MARK", note);
            const qsizetype before = starts().size();
            sellerStarts();
            qunsetenv("TESS_HANDED_MARK");
            QProcess& start = *started.back();
            ASSERT_TRUE(settles([&] { return starts().size() > before; }));
            if (heldElsewhere) {
                EXPECT_TRUE(start.waitForFinished(ceilingMs(kSettleMs))) << "ran beside the running program";
            } else {
                EXPECT_TRUE(settles([&] { return holdsTheMark(pid_t(start.processId())) || hasEnded(start); }));
                EXPECT_FALSE(hasEnded(start)) << "a free mark was not taken";
                start.kill();
                start.waitForFinished(kSettleMs);
            }
        }
    }
}

// A runtime folder that is gone (no mark can be made: tool and program run without one)
// or one open to all: the hand-over still puts the update in place and starts the new
// program.
TEST_F(UpdateHandoverRoads, TheUpdateGoesThroughWhateverTheRuntimeFolderAllows)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const struct {
        QByteArray folder;
        QFile::Permissions permissions;
    } rows[] = {{runtime + "/gone", own}, {runtime, own | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder.toStdString());
        endProgramsOfTheFolder();
        started.clear();
        QFile::remove(file("starts.txt"));
        writeExecutable(file("tessdesk"), oldProgram);
        ASSERT_NO_FATAL_FAILURE(pack());
        qputenv("XDG_RUNTIME_DIR", row.folder);
        QFile::setPermissions(QFile::decodeName(row.folder), row.permissions);
        ASSERT_NO_FATAL_FAILURE(programHandsOver());
        const bool through = settles([this] {
            return !QFileInfo::exists(file("app.zip")) && !QFileInfo::exists(staging()) && !keptCopiesLeft() &&
                   starts().size() == 2;
        });
        qputenv("XDG_RUNTIME_DIR", runtime);
        QFile::setPermissions(QFile::decodeName(runtime), own);
        ASSERT_TRUE(through) << "starts " << starts().join(' ').toStdString() << ", running: " << stillRunning();
        EXPECT_TRUE(fileBytes(file("tessdesk")) == newProgram);
        EXPECT_EQ(starts(), (QStringList{"old", "new"}));
    }
}

// An upgrade tool that ends at once without doing its work (one that a missing library
// stops, or one of an earlier version): the seller's starts hand the update to it a few
// times, then drop it and run the old program on its old files.
TEST_F(UpdateHandoverRoads, AnUpdateTheToolNeverFinishesIsDroppedAfterAFewStarts)
{
    newTool = "#!/bin/sh\nexit 127\n";
    ASSERT_NO_FATAL_FAILURE(pack());
    unpack();
    for (int start = 0; start < 10 && QFileInfo::exists(staging()); ++start) {
        ASSERT_TRUE(waitUntil(nobodyHoldsTheMark));
        sellerStarts();
        QProcess& program = *started.back();
        ASSERT_TRUE(settles([&] { return hasEnded(program) || !QFileInfo::exists(staging()); }));
    }
    ASSERT_FALSE(QFileInfo::exists(staging())) << "every start handed the update to a tool that never finishes";
    EXPECT_FALSE(hasEnded(*started.back()));
    EXPECT_TRUE(fileBytes(file("tessdesk")) == oldProgram);
    EXPECT_TRUE(fileBytes(file("libprint.so")) == oldLibrary);
    EXPECT_TRUE(fileBytes(file("update")) == oldTool);
    EXPECT_FALSE(keptCopiesLeft());
    EXPECT_GE(starts().size(), 2);
}

// A program file the tool cannot keep a copy of (a folder stands at the copy's name):
// the files it had put in place go back to their old copies, the update is dropped and
// the old program starts, once.
TEST_F(UpdateHandoverRoads, AFileTheToolCannotReplaceTakesTheUpdateBackWhole)
{
    ASSERT_TRUE(QDir().mkpath(update::keptCopy(file("tessdesk")) + "/in the way"));
    ASSERT_NO_FATAL_FAILURE(programHandsOver());
    ASSERT_TRUE(settles([this] { return !QFileInfo::exists(staging()) && starts().size() == 2; }))
        << starts().join(' ').toStdString();
    EXPECT_TRUE(fileBytes(file("tessdesk")) == oldProgram);
    EXPECT_TRUE(fileBytes(file("libprint.so")) == oldLibrary);
    EXPECT_TRUE(fileBytes(file("update")) == oldTool);
    EXPECT_FALSE(QFileInfo::exists(update::keptCopy(file("libprint.so"))));
    EXPECT_FALSE(QFileInfo::exists(update::keptCopy(file("update"))));
    EXPECT_EQ(starts(), (QStringList{"old", "old"}));
}
}
