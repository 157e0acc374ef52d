/*
 * Runs a cupsd in a temporary folder, gives it jobs and reads back what its device wrote. The
 * constructor points CUPS_SERVER at the private socket and then starts the server, so the
 * command-line tools that `run` launches reach it through the inherited environment. Those tools
 * do the queue work, and their printed answers are parsed for job ids. Files in the `out` folder
 * link the test to the device script: `failJob` leaves an exit code there before the job runs, and
 * the script leaves the finished job there for `printedFile` to find.
 */
#include "PrivateCups.h"
#include "TestTime.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const int kStartTimeoutMs = ceilingMs(15000);
const int kCommandTimeoutMs = ceilingMs(15000);
const char* const kCupsLibDir = "/usr/lib/cups";

// The device: each job's file (from the filters on stdin, or named when none ran)
// lands under the folder of its device URI as job-<id>.pdf, complete or not at all;
// a job the test chose to fail ends with the exit code the test gave.
const char* const kBackend = R"SH(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct tesscopy "Unknown" "Test copy"'; exit 0; fi
dir="${DEVICE_URI#tesscopy:}"
if [ -f "$dir/.fail-$1" ]; then exit "$(cat "$dir/.fail-$1")"; fi
if [ $# -ge 6 ]; then cp "$6" "$dir/.job-$1" || exit 1; else cat > "$dir/.job-$1" || exit 1; fi
mv "$dir/.job-$1" "$dir/job-$1.pdf"
)SH";

// A printer that takes PDF as it is, on A4 by default and on any custom page size.
const char* const kPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TESSPDF.PPD"
*Manufacturer: "Tessaly"
*Product: "(Test PDF printer)"
*ModelName: "Tessaly test PDF printer"
*ShortNickName: "Tessaly test PDF printer"
*NickName: "Tessaly test PDF printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: ""
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 12 583 830"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*VariablePaperSize: True
*MaxMediaWidth: "14400"
*MaxMediaHeight: "14400"
*HWMargins: 12 12 12 12
*CustomPageSize True: ""
*ParamCustomPageSize Width: 1 points 36 14400
*ParamCustomPageSize Height: 2 points 36 14400
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 0
)PPD";

// The last `count` non-empty lines, or all of them when there are fewer: 3 lines with `count` 10
// start at max(0, -7) = 0. An unreadable file gives an empty text.
QString lastLines(const QString& file, int count)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(qMax(0, lines.size() - count)).join(QLatin1Char('\n'));
}

} // namespace

// The environment must point at the socket before `start`, whose lpstat and lpadmin calls depend
// on it. After a failed start, `stop` ends a cupsd that may already run, while `error_` stays set
// and `started` remains false.
PrivateCups::PrivateCups(const QString& settings) : dir_(QStringLiteral("/tmp/tess-cups-XXXXXX")), settings_(settings)
{
    // Kept apart from the value, because qgetenv gives an empty array both for an unset variable
    // and for an empty one, and the destructor must restore the right one of the two.
    hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    savedServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", path(QStringLiteral("cups.sock")).toUtf8());
    if (!start()) stop();
}

PrivateCups::~PrivateCups()
{
    stop();
    if (hadServer_) qputenv("CUPS_SERVER", savedServer_);
    else qunsetenv("CUPS_SERVER");
}

void PrivateCups::writeServerFolder() const
{
    // As root, cupsd runs its filters as lp, which must reach the folder.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // mkpath also creates the parent `bin`, which the links below need.
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log", "bin/backend", "out"})
        QDir().mkpath(path(QString::fromLatin1(sub)));
    // The server's programs are the installed ones, except the backend folder,
    // which holds only the test's own device.
    for (const QString& sub : QDir(QString::fromLatin1(kCupsLibDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sub != QLatin1String("backend"))
            QFile::link(QString::fromLatin1(kCupsLibDir) + QLatin1Char('/') + sub, path(QStringLiteral("bin/") + sub));
    writeFile(QStringLiteral("bin/backend/tesscopy"), kBackend);
    // Mode 0700: cupsd runs the device as the folder's owner, who can write the output folder.
    QFile::setPermissions(path(QStringLiteral("bin/backend/tesscopy")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(QStringLiteral("queue.ppd"), kPpd);

    // `settings_` is appended after the placeholder is filled in, so a percent sign in a test's
    // own lines stays as it is. The policy asks for no login, which lets lpadmin and lpmove run
    // unattended.
    writeFile(QStringLiteral("cupsd.conf"), QStringLiteral("LogLevel info\n"
                                                           "Listen %1\n"
                                                           "Browsing No\n"
                                                           "WebInterface No\n"
                                                           "DefaultAuthType None\n"
                                                           "MaxJobs 0\n"
                                                           "<Policy default>\n"
                                                           "<Limit All>\n"
                                                           "Order deny,allow\n"
                                                           "</Limit>\n"
                                                           "</Policy>\n")
                                                    .arg(path(QStringLiteral("cups.sock")))
                                                    .toUtf8()
                                                + settings_.toUtf8());
    QString files;
    // Only root can switch to another user, so User and Group are written only then. Otherwise the
    // server keeps the caller's identity and the caller's group becomes SystemGroup, or `users`
    // when that group id has no name.
    if (geteuid() == 0) {
        files += QStringLiteral("User lp\nGroup lp\nSystemGroup root\n");
    } else {
        const group* g = getgrgid(getegid());
        files += QStringLiteral("SystemGroup %1\n").arg(QString::fromLocal8Bit(g ? g->gr_name : "users"));
    }
    files += QStringLiteral("ServerRoot %1/conf\nServerBin %1/bin\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                            "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                            "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nPrintcap %1/printcap\n")
                 .arg(dir_.path());
    writeFile(QStringLiteral("cups-files.conf"), files.toUtf8());
}

// After `-p`, the option `-E` enables the queue and makes it accept jobs. The part of the device
// URI after `tesscopy:` is the folder the script copies into.
bool PrivateCups::addQueue(const QString& queue, QString* output) const
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                           QStringLiteral("tesscopy:") + path(QStringLiteral("out")), QStringLiteral("-P"),
                                           path(QStringLiteral("queue.ppd"))},
               output);
}

// Each failing step puts its reason in `error_` before returning false. `started` tests only that
// text, so a new failure path must set it too.
bool PrivateCups::start()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder for the print server: ") + dir_.errorString();
        return false;
    }
    const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
    if (!QFile::exists(cupsd)) {
        error_ = cupsd + QStringLiteral(" is missing (Debian package cups-daemon)");
        return false;
    }
    writeServerFolder();
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // A test killed midway takes its server with it.
    cupsd_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // `-f` keeps cupsd in the foreground. Were it to detach, `cupsd_` would follow only the
    // short-lived launcher, and neither the exit check below nor `stop` would reach the server.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                         QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
    if (!cupsd_.waitForStarted(kStartTimeoutMs)) {
        error_ = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
        return false;
    }
    // A started process may not listen on its socket yet, so lpstat is asked until it reports a
    // running scheduler. The deadline is looked at between tries, so a slow lpstat can stretch the
    // wait by its own time-out.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QString answer;
    while (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &answer)
           || !answer.contains(QLatin1String("scheduler is running"))) {
        // Waiting for its end is the pause between two tries, and notices a cupsd that gave up.
        const bool ended = cupsd_.waitForFinished(50) || cupsd_.state() == QProcess::NotRunning;
        if (ended || deadline.hasExpired()) {
            error_ = QStringLiteral("cupsd %1 on %2: %3\n%4")
                         .arg(ended ? QStringLiteral("stopped with exit code %1").arg(cupsd_.exitCode())
                                    : QStringLiteral("did not answer within %1 ms").arg(kStartTimeoutMs),
                              path(QStringLiteral("cups.sock")), QString::fromLocal8Bit(cupsd_.readAll()),
                              lastLines(path(QStringLiteral("log/error_log")), 10));
            return false;
        }
    }
    for (const QString& queue : {pdfQueue(), secondQueue()}) {
        if (!addQueue(queue, &answer)) {
            error_ = QStringLiteral("the queue %1 could not be added: %2").arg(queue, answer);
            return false;
        }
    }
    if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), pdfQueue()}, &answer)) {
        error_ = QStringLiteral("the default printer could not be set: ") + answer;
        return false;
    }
    return true;
}

// Can be called again, as the destructor does after a test has stopped the server: with no process
// running it returns at once. A kill follows only when cupsd outlasts the time-out after the
// polite request.
void PrivateCups::stop()
{
    if (cupsd_.state() == QProcess::NotRunning) return;
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(kCommandTimeoutMs)) {
        cupsd_.kill();
        cupsd_.waitForFinished(kCommandTimeoutMs);
    }
}

// Start and end have a time-out each, so one call can take about twice `kCommandTimeoutMs`.
// Success needs a normal exit with code 0, so a crash does not count. `output` gets both streams
// merged, on success as on failure.
bool PrivateCups::run(const QString& program, const QStringList& arguments, QString* output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Answers are read in English ("request id is ...", "scheduler is running").
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished = process.waitForStarted(kCommandTimeoutMs) && process.waitForFinished(kCommandTimeoutMs);
    if (!finished) process.kill();
    QString text = QString::fromLocal8Bit(process.readAll());
    if (!finished) text = QStringLiteral("%1 did not finish: %2 %3").arg(program, process.errorString(), text);
    if (output) *output = text;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int PrivateCups::printForeign(const QString& queue, const QString& file) const
{
    QString answer;
    if (!run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, file}, &answer)) return 0;
    // "request id is <queue>-<id> (1 file(s))"
    static const QRegularExpression id(QStringLiteral("request id is \\S+-(\\d+) "));
    // From `request id is tess-pdf-12 (1 file(s))` the greedy `\S+` takes `tess-pdf`, and the
    // digits after the last hyphen give 12. An answer that does not match captures nothing, which
    // toInt turns into 0, the failure value.
    return id.match(answer).captured(1).toInt();
}

// For `tess-pdf-12 user ...` the first section is `tess-pdf-12` and its last hyphen part 12, so
// hyphens in queue names do no harm. A failing lpstat gives an empty list, the same as an idle
// queue.
QList<int> PrivateCups::queuedJobs(const QString& queue) const
{
    QString out;
    QList<int> jobs;
    if (!run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}, &out)) return jobs;
    // "<queue>-<id> user size date", oldest first
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        jobs << line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
    return jobs;
}

int PrivateCups::printOldest(const QString& queue) const
{
    // `value(0)` gives 0 for an empty list, which the next line treats as no job waiting.
    const int id = queuedJobs(queue).value(0);
    if (id <= 0 || !run(QStringLiteral("lpmove"), {QString::number(id), secondQueue()})) return 0;
    // The trailing blank ends the id: without it `tess-second-1` would also match
    // `tess-second-12`.
    const QString moved = QStringLiteral("%1-%2 ").arg(secondQueue()).arg(id);
    const QDeadlineTimer deadline(kCommandTimeoutMs);
    QString out;
    while (!deadline.hasExpired()) {
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), secondQueue()}, &out)
            && out.contains(moved))
            return id;
        QThread::msleep(50);
    }
    return 0;
}

// The device script looks for this file when it runs the job, so the call must come before that,
// for instance while the queue is stopped. The name does not fit `job-*.pdf`, which keeps it out
// of `printedFiles`.
void PrivateCups::failJob(int jobId, int exitCode) const
{
    writeFile(QStringLiteral("out/.fail-%1").arg(jobId), QByteArray::number(exitCode));
}

QString PrivateCups::printedFile(int jobId, int timeoutMs) const
{
    const QString file = path(QStringLiteral("out/job-%1.pdf").arg(jobId));
    // Existence is enough to tell a complete file, since the script writes under a hidden name and
    // renames it within the same folder.
    return waitUntil([&] { return QFile::exists(file); }, timeoutMs) ? file : QString();
}

QStringList PrivateCups::printedFiles() const
{
    QStringList files;
    const QDir out(path(QStringLiteral("out")));
    // Sorted as text, not by id: `job-10.pdf` comes before `job-9.pdf`.
    for (const QString& name : out.entryList({QStringLiteral("job-*.pdf")}, QDir::Files, QDir::Name))
        files << out.filePath(name);
    return files;
}

void PrivateCups::writeFile(const QString& name, const QByteArray& content) const
{
    // Opening for writing truncates, so a second `failJob` on the same job replaces the exit code.
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly)) f.write(content);
}
