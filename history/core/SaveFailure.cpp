/*
 * Examines the path of a failed save and words the first obstacle found, going from the folder to
 * the file and then to the disk.
 */
#include "SaveFailure.h"
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
QString cause(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) return QStringLiteral("保存它的文件夹不存在，也无法创建：") + QDir::toNativeSeparators(folder.filePath());
    if (!folder.isWritable())
        return QStringLiteral("当前用户没有写入这个文件夹的权限，请开放写入权限或另选位置后重试。");
    if (file.isDir()) return QStringLiteral("这个位置已有一个同名的文件夹，请另选文件名后重试。");
    if (file.exists() && !file.isWritable()) return QStringLiteral("文件是只读的，请去掉只读属性后重试。");
    // Well below what any export needs, so that a disk with room is never blamed.
    constexpr qint64 kLittleRoom = 16 << 20;
    const QStorageInfo disk(folder.absoluteFilePath());
    // The limit, 16 << 20, is 16 MiB. When the disk cannot be queried, space is not blamed and the
    // last message applies.
    if (disk.isValid() && disk.bytesAvailable() < kLittleRoom) return QStringLiteral("磁盘空间不足，请清理磁盘后重试。");
    // Reached by elimination: no test above explained the failure.
    return QStringLiteral("文件可能正被其他程序（如电子表格程序）打开，请关闭它后重试。");
}
}  // namespace

QString cannotSaveMessage(const QString& path)
{
    return QStringLiteral("文件未能保存：") + QDir::toNativeSeparators(path) + QStringLiteral("\n") + cause(path);
}
