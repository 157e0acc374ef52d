// Runs one backup or restore through the archive window, headless, in a process of its
// own, so that a test can kill it part-way. With TESS_KILL_AT_STEP=N the process and
// its archiver die just before the job's Nth file step (a rename, link or removal);
// a run that gets through prints how many steps it took. "start" runs the program's
// start-up alone, once the file GO-FILE (the third argument) exists, so that a test can
// start two programs on one folder at the same moment.
#include "DialogScript.h"
#include "Forms.h"
#include "Program.h"
#include "ProgramDir.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm24.h"
#include "TForm3.h"
#include <QApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

namespace {
bool armed = false;
int steps = 0;

// Counts a file step of the job and dies before the chosen one, taking the archiver
// (same process group) with it.
void step()
{
    if (!armed) return;
    ++steps;
    static const int killAt = qEnvironmentVariableIntValue("TESS_KILL_AT_STEP");
    if (steps == killAt) kill(0, SIGKILL);
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// The calls by which Qt, the C++ library and SQLite rename, link and remove files.
extern "C" {
int rename(const char* from, const char* to)
{
    step();
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    step();
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    step();
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to, flags);
}
int link(const char* from, const char* to)
{
    step();
    return real<int (*)(const char*, const char*)>("link")(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    step();
    return real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}
int unlink(const char* path)
{
    step();
    return real<int (*)(const char*)>("unlink")(path);
}
int unlinkat(int dir, const char* path, int flags)
{
    step();
    return real<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}
}

int main(int argc, char** argv)
{
    if (argc != 4 || (qstrcmp(argv[1], "backup") != 0 && qstrcmp(argv[1], "restore") != 0 && qstrcmp(argv[1], "start") != 0)) {
        std::fprintf(stderr, "usage: %s backup|restore|start PROGRAM-FOLDER ARCHIVE|GO-FILE\n", argv[0]);
        return 2;
    }
    setpgid(0, 0);  // the archiver joins this group, and dies with it
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");  // as in the tests: the main window holds a browser view
    QApplication qt(argc, argv);
    TApplication app;
    Application = &app;
    Screen->SetSize(1920, 1080);
    Screen->SetPixelsPerInch(96);
    DialogScript::SetUnexpectedReporter([](const DialogRecord&) {});
    DialogScript script;
    script.Answer(IDOK).Answer(IDOK);
    setShellRecorder([](const ShellCall& call) -> std::optional<int> {
        if (call.kind == ShellCall::RunArchiver) return std::nullopt;
        return 0;  // the restart after a restore
    });
    setExeDirOverride(QString::fromLocal8Bit(argv[2]));
    showSplash();
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    if (qstrcmp(argv[1], "start") == 0) {
        while (!QFile::exists(QString::fromLocal8Bit(argv[3]))) QThread::usleep(200);
        Application->CreateForm(Form3);  // the start-up's work on the databases
        std::fflush(nullptr);
        _exit(0);
    }
    Application->CreateForm(Form3);
    Application->CreateForm(Form24);

    armed = true;
    if (qstrcmp(argv[1], "backup") == 0) Form1->SpeedButton43Click(nullptr);
    else Form1->SpeedButton45Click(nullptr);
    Form24->Edit1->SetText(QString::fromLocal8Bit(argv[3]));
    Form24->SpeedButton6Click(nullptr);
    while (Form24->busy()) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    armed = false;
    std::printf("%d\n", steps);
    for (const QString& text : script.Texts()) std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(nullptr);
    _exit(0);  // the windows are not torn down: only the files count
}
