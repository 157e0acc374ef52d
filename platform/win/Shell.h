#pragma once
// Starting programs, opening documents and web pages, and running the archiver.
// Tests install a recorder so that these calls are logged instead of run.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class SingleInstance;

struct ShellCall {
    enum Kind { StartProgram, OpenDocument, RunArchiver };
    Kind kind;
    QString program;     // the program, the document or address, or the archiver command
    QStringList args;
    QString workDir;
    bool hidden = false;
    bool withMark = false;   // started holding the program's single-instance mark
};

// Returns the result the call reports (0 = success; for the archiver its exit status),
// or nothing to let the call run for real. An empty function removes the recorder.
using ShellRecorder = std::function<std::optional<int>(const ShellCall& call)>;
void setShellRecorder(ShellRecorder recorder);

// Starts `exe` detached, stdin closed; true when it started. Linux has no hidden start:
// `hidden` only says what the caller asked for.
bool startProgram(const QString& exe, const QStringList& args, const QString& workDir, bool hidden);
// As startProgram, handing the started program the single-instance mark this process
// holds (SingleInstance::handOver).
bool startProgramWithMark(SingleInstance& mark, const QString& exe, const QStringList& args, const QString& workDir);

// Opens a file, folder or web address in the desktop's default program through the
// desktop's opener (xdg-open), and waits for its answer: false when it is missing or
// says it found no program. An opener still running after `openerAnswerMs` runs the
// program it found in its own stead: that counts as opened, and it is left running.
bool openDocument(const QString& pathOrUrl);
inline constexpr int openerAnswerMs = 3000;

// Runs the 7-Zip command line (`7z`, else `7zz`) in `workDir` with stdin closed and
// waits for it: its exit status, or -1 when it could not start, crashed or was still
// running after `timeoutMs` (then it is killed). The job ends with the program.
int runArchiver(const QStringList& args, const QString& workDir, int timeoutMs = 300000);
// The archiver command found on the PATH, empty when 7-Zip is not installed.
QString archiverCommand();
