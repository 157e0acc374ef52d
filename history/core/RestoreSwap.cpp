#include "RestoreSwap.h"
#include "DiskSync.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

namespace {
namespace fs = std::filesystem;
fs::path fsPath(const QString& path) { return fs::path(path.toStdString()); }

QString keptFolder(const QString& programFolder) { return programFolder + QStringLiteral("com/before-restore/"); }
QString mark(const QString& programFolder) { return restoreStagingFolder(programFolder) + QStringLiteral("complete"); }

bool moveOver(const QString& from, const QString& to)
{
    std::error_code error;
    fs::rename(fsPath(from), fsPath(to), error);
    return !error;
}

void clearLeftovers(const QString& programFolder)
{
    QFile::remove(mark(programFolder));
    QDir(restoreStagingFolder(programFolder)).removeRecursively();
    QDir(keptFolder(programFolder)).removeRecursively();
}

// Puts every kept database back: those already replaced get their old file again, the
// others are the same file under both names.
bool rollBackRestore(const QString& programFolder)
{
    const QString kept = keptFolder(programFolder);
    for (const QString& name : QDir(kept).entryList({QStringLiteral("*.dba")}, QDir::Files))
        if (!moveOver(kept + name, programFolder + name)) return false;
    if (!syncToDisk(programFolder)) return false;
    clearLeftovers(programFolder);
    return true;
}
}  // namespace

QString restoreStagingFolder(const QString& programFolder) { return programFolder + QStringLiteral("com/restore/"); }

bool commitRestore(const QString& programFolder)
{
    QDir(keptFolder(programFolder)).removeRecursively();
    if (!QDir().mkpath(keptFolder(programFolder))) return false;
    // The unpacked databases reach the disk before the mark, and the mark before any of
    // them is moved: after a power cut, a moved database always has its mark to finish.
    const QString staging = restoreStagingFolder(programFolder);
    for (const QString& name : QDir(staging).entryList({QStringLiteral("*.dba")}, QDir::Files))
        if (!syncToDisk(staging + name)) return false;
    QSaveFile file(mark(programFolder));
    return file.open(QIODevice::WriteOnly) && file.write("complete") == 8 && file.commit() && syncToDisk(staging);
}

bool finishRestore(const QString& programFolder)
{
    const QString staging = restoreStagingFolder(programFolder), kept = keptFolder(programFolder);
    if (!QDir().mkpath(kept)) return false;
    for (const QString& name : QDir(staging).entryList({QStringLiteral("*.dba")}, QDir::Files)) {
        const QString target = programFolder + name;
        if (QFileInfo::exists(target) && !QFileInfo::exists(kept + name)) {
            std::error_code error;
            fs::create_hard_link(fsPath(target), fsPath(kept + name), error);
            if (error && !QFile::copy(target, kept + name)) return false;
        }
        if (!moveOver(staging + name, target)) return false;
    }
    // The moves reach the disk before the mark that would finish them goes.
    if (!syncToDisk(programFolder)) return false;
    clearLeftovers(programFolder);
    return true;
}

bool finishInterruptedRestore(const QString& programFolder)
{
    if (QFileInfo::exists(mark(programFolder)))
        return finishRestore(programFolder) || rollBackRestore(programFolder);
    clearLeftovers(programFolder);
    return true;
}
