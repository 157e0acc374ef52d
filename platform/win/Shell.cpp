#include "Shell.h"
#include "SingleInstance.h"
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
QMutex recorderMutex;
ShellRecorder recorder;

std::optional<int> recorded(const ShellCall& call)
{
    ShellRecorder r;
    {
        QMutexLocker lock(&recorderMutex);
        r = recorder;
    }
    if (!r) return std::nullopt;
    return r(call);
}

QUrl documentUrl(const QString& pathOrUrl)
{
    const QUrl url(pathOrUrl);
    // A one-letter scheme would be a Windows drive letter, never an address.
    if (url.isValid() && url.scheme().size() > 1) return url;
    return QUrl::fromLocalFile(pathOrUrl);
}

// Openers still running once their answer time is over. They are kept here until
// they end and never deleted while running, which would end the program they opened;
// one still running when we exit is left to run on. Never destroyed, so it holds
// them to the very end.
QMutex openersMutex;
QSet<QProcess*>& runningOpeners()
{
    static auto* openers = new QSet<QProcess*>;
    return *openers;
}
}

void setShellRecorder(ShellRecorder r)
{
    QMutexLocker lock(&recorderMutex);
    recorder = std::move(r);
}

namespace {
bool startDetached(const QString& exe, const QStringList& args, const QString& workDir,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProgram(exe);
    process.setArguments(args);
    process.setWorkingDirectory(workDir);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}
}

bool startProgram(const QString& exe, const QStringList& args, const QString& workDir, bool hidden)
{
    if (auto result = recorded({ShellCall::StartProgram, exe, args, workDir, hidden})) return *result == 0;
    return startDetached(exe, args, workDir);
}

bool startProgramWithMark(SingleInstance& mark, const QString& exe, const QStringList& args, const QString& workDir)
{
    if (auto result = recorded({ShellCall::StartProgram, exe, args, workDir, false, true})) return *result == 0;
    return mark.handOver(
        [&](const QProcessEnvironment& environment) { return startDetached(exe, args, workDir, environment); });
}

bool openDocument(const QString& pathOrUrl)
{
    if (auto result = recorded({ShellCall::OpenDocument, pathOrUrl, {}, {}, false})) return *result == 0;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    const QUrl url = documentUrl(pathOrUrl);
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (process->waitForFinished(openerAnswerMs)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    {
        QMutexLocker lock(&openersMutex);
        runningOpeners().insert(process);
    }
    QObject::connect(process, &QProcess::finished, process, [process] {
        QMutexLocker lock(&openersMutex);
        runningOpeners().remove(process);
        process->deleteLater();
    });
    return true;
}

QString archiverCommand()
{
    static const QString command = [] {
        for (const char* name : {"7z", "7zz"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!path.isEmpty()) return path;
        }
        return QString();
    }();
    return command;
}

int runArchiver(const QStringList& args, const QString& workDir, int timeoutMs)
{
    if (auto result = recorded({ShellCall::RunArchiver, archiverCommand(), args, workDir, true})) return *result;
    if (archiverCommand().isEmpty()) return -1;
    QProcess process;
    process.setProgram(archiverCommand());
    process.setArguments(args);
    process.setWorkingDirectory(workDir);
    // A question from 7z (overwrite? password?) meets end of input and fails instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The job dies with the program, also with one that is killed: left running, it
    // would go on writing into the folder (a decrypted order list among its files) for
    // a program that no longer waits for it. The thread that starts it waits for it, so
    // that the signal comes no earlier than the program's end.
    const pid_t program = ::getpid();
    process.setChildProcessModifier([program] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program) ::_exit(127);
    });
    process.start();
    if (!process.waitForStarted()) return -1;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
