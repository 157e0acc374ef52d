#include "UpdatePackage.h"
#include "DiskSync.h"
#include "Shell.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <unistd.h>

namespace update {
namespace {
// Written last into the staging folder: its files passed the check.
const QString checkedMark = QStringLiteral("checked");
// One byte for each start of the program that handed the checked update to the tool.
const QString handOversNote = QStringLiteral("handed");
// Enough for a tool killed part-way, twice; one that never finishes must not take every
// start of the program with it.
constexpr qint64 kStartHandOvers = 3;

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A second name for the old file, so that the rename over it leaves the old copy whole.
bool keep(const QString& path)
{
    const QString copy = keptCopy(path);
    QFile::remove(copy);
    if (!QFile::exists(path)) return true;
    return ::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0 ||
           QFile::copy(path, copy);
}

bool fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}
}

QStringList programFiles()
{
    return {QStringLiteral("update"), QStringLiteral("libprint.so"), QStringLiteral("tessdesk")};
}

QString packagePath(const QString& dir) { return dir + QStringLiteral("app.zip"); }

bool savePackage(const QString& path, const QByteArray& bytes)
{
    // Written in place: a package cut short is refused by the archiver's checksums, and
    // whatever stays of it carries the one name that the next start removes.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QString stagingDir(const QString& dir) { return dir + QStringLiteral("update.new/"); }

QString keptCopy(const QString& path) { return path + QStringLiteral(".old"); }

bool stage(const QString& dir, const QString& archive, QString* error)
{
    const QString staging = stagingDir(dir);
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) return fail(error, QStringLiteral("cannot make ") + staging);
    const auto refuse = [&](const QString& text) {
        QDir(staging).removeRecursively();
        return fail(error, text);
    };

    // Only the program's own names, at the top of the archive; the archiver checks every
    // file it unpacks against the archive's checksums.
    QStringList args{QStringLiteral("x"), QStringLiteral("-o") + staging, QStringLiteral("-y"), QStringLiteral("-r-"),
                     archive};
    args << programFiles();
    const int status = runArchiver(args, dir);
    if (status != 0) return refuse(QStringLiteral("app.zip does not unpack whole (archiver status %1)").arg(status));

    const QFileInfoList unpacked =
        QDir(staging).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : unpacked)
        if (!programFiles().contains(entry.fileName()) || entry.isSymLink() || !entry.isFile())
            return refuse(QStringLiteral("app.zip brings ") + entry.fileName() + QStringLiteral(", which is no program file"));
    // The archiver leaves its files to the system's cache: the mark may only say
    // "checked" of files that a power cut can no longer cut short.
    for (const QFileInfo& entry : unpacked)
        if (!syncToDisk(entry.filePath())) return refuse(QStringLiteral("cannot write ") + entry.fileName() + QStringLiteral(" to disk"));
    for (const char* needed : {"update", "tessdesk"}) {
        const QFileInfo file(staging + QString::fromLatin1(needed));
        if (!file.isFile() || file.size() == 0) return refuse(QStringLiteral("app.zip brings no ") + QString::fromLatin1(needed));
        QFile::setPermissions(file.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

    QSaveFile mark(staging + checkedMark);
    if (!mark.open(QIODevice::WriteOnly) || !mark.commit()) return refuse(QStringLiteral("cannot write ") + mark.fileName());
    // The tool that finishes the update is the new one.
    const QString tool = dir + QStringLiteral("update");
    if (!keep(tool) || !renameOver(staging + QStringLiteral("update"), tool))
        return refuse(QStringLiteral("cannot put the new upgrade tool in place"));
    return true;
}

bool checkedUpdateWaits(const QString& dir) { return QFile::exists(stagingDir(dir) + checkedMark); }

bool handOverAtStart(const QString& dir)
{
    QFile note(stagingDir(dir) + handOversNote);
    if (note.size() < kStartHandOvers && note.open(QIODevice::Append) && note.write("+", 1) == 1 && note.flush())
        return true;
    dropCheckedUpdate(dir);
    return false;
}

void dropCheckedUpdate(const QString& dir)
{
    restoreKeptCopies(dir);
    QDir(stagingDir(dir)).removeRecursively();
}

bool replaceProgramFiles(const QString& dir, QString* error)
{
    const QString staging = stagingDir(dir);
    if (!checkedUpdateWaits(dir)) return fail(error, QStringLiteral("no checked update waits in ") + staging);
    // A checked update left waiting is taken up at every start: one that cannot be put in
    // place is dropped, or the program and the tool would start each other for ever.
    const auto drop = [&](const QString& text) {
        dropCheckedUpdate(dir);
        return fail(error, text);
    };
    for (const QString& name : programFiles()) {
        const QString path = dir + name;
        if (!QFile::exists(staging + name)) continue;
        if (!keep(path)) return drop(QStringLiteral("cannot keep the old ") + name);
        if (!renameOver(staging + name, path)) return drop(QStringLiteral("cannot put the new ") + name + QStringLiteral(" in place"));
    }
    QDir(staging).removeRecursively();
    return true;
}

void restoreKeptCopies(const QString& dir)
{
    for (const QString& name : programFiles())
        if (QFile::exists(keptCopy(dir + name))) renameOver(keptCopy(dir + name), dir + name);
}

void removeLeftovers(const QString& dir)
{
    QFile::remove(packagePath(dir));
    if (checkedUpdateWaits(dir)) return;
    for (const QString& name : programFiles()) QFile::remove(keptCopy(dir + name));
    QDir(stagingDir(dir)).removeRecursively();
}

} // namespace update
