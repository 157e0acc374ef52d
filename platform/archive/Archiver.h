#pragma once
// The archive jobs of the program through the 7-Zip command line: the encrypted order
// file (packed and extracted with its fixed password) and the database backups. Every
// job is run as an argument list, never through a shell, and waited for with a time
// limit; its exit status says whether it worked.
#include <QString>
#include <QStringList>

namespace archive {

// Encrypted order files carry this password in every installation.
inline constexpr char orderFilePassword[] = "7140";
// How long a job may run before it counts as failed (and is stopped).
inline constexpr int jobTimeoutMs = 120000;

// The argument lists, in the order the archiver takes them.
// Every member into `folder`, without stored folders, overwriting what is there.
QStringList extractOrderFileArgs(const QString& folder, const QString& archivePath);
// `archivePath` made holding the one file `listFile`, under the password, fastest level.
QStringList packOrderFileArgs(const QString& archivePath, const QString& listFile);
// A backup without password of every "*.dba" of the working folder.
QStringList backupArgs(const QString& archivePath);
// Only the marker member "wetcn.dba" of a backup, into "com" of the working folder.
QStringList backupProbeArgs(const QString& archivePath);
// Every member of a backup into the working folder, overwriting.
QStringList restoreArgs(const QString& archivePath);

struct Result {
    int status = -1;   // the archiver's exit status; -1: missing, crashed or timed out
    bool ok() const { return status == 0; }
    // What went wrong, for the seller; empty when the job worked.
    QString failure() const;
};

// Runs one job in `workDir` and waits for it (at most `timeoutMs`).
Result run(const QStringList& args, const QString& workDir, int timeoutMs = jobTimeoutMs);

} // namespace archive
