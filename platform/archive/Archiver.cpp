/*
 * Builds the 7-Zip argument lists for order files and backups, runs them and turns the exit status
 * into a message. A caller passes one of the lists to run, then asks the Result for ok or failure.
 */
#include "Archiver.h"
#include "Shell.h"

namespace archive {

namespace {
// Switch and password form one argument, as 7-Zip expects the value attached to -p.
QString password() { return QStringLiteral("-p") + QLatin1String(orderFilePassword); }
}

QStringList extractOrderFileArgs(const QString& folder, const QString& archivePath)
{
    return {QStringLiteral("e"), QStringLiteral("-o") + folder, archivePath, password(), QStringLiteral("-y")};
}

QStringList packOrderFileArgs(const QString& archivePath, const QString& listFile)
{
    // Without a leading @, listFile is itself packed rather than read as a list of names.
    return {QStringLiteral("a"), archivePath, listFile, password(), QStringLiteral("-mx1")};
}

QStringList backupArgs(const QString& archivePath)
{
    // No shell expands the pattern; 7-Zip matches it in the job's working folder.
    return {QStringLiteral("a"), archivePath, QStringLiteral("*.dba"), QStringLiteral("-mx1")};
}

QStringList backupProbeArgs(const QString& archivePath)
{
    // -y: an earlier marker is replaced instead of a question nobody answers.
    return {QStringLiteral("e"), QStringLiteral("-ocom"), archivePath, QStringLiteral("wetcn.dba"),
            QStringLiteral("-y")};
}

QStringList restoreArgs(const QString& archivePath)
{
    // With no -o, the members land in the working folder.
    return {QStringLiteral("e"), archivePath, QStringLiteral("-y")};
}

QString Result::failure() const
{
    switch (status) {
    case 0: return {};
    // One status covers several causes; an empty archiver command tells a missing archiver from a
    // failed run.
    case -1:
        return archiverCommand().isEmpty() ? QStringLiteral("压缩程序缺失，请安装7-Zip后重试！")
                                           : QStringLiteral("压缩程序未能完成（超时或异常退出）！");
    // A mere warning also counts as failure, since ok accepts only 0.
    case 1: return QStringLiteral("压缩程序报告警告，文件可能不完整！");
    case 2: return QStringLiteral("文件已损坏、密码错误或不是有效的压缩文件！");
    case 7: return QStringLiteral("压缩程序命令行错误！");
    case 8: return QStringLiteral("内存不足，压缩程序未能完成！");
    default: return QStringLiteral("压缩程序出错（代码%1）！").arg(status);
    }
}

Result run(const QStringList& args, const QString& workDir, int timeoutMs)
{
    return {runArchiver(args, workDir, timeoutMs)};
}

} // namespace archive
