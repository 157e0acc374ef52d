/*
 * Walks a folder with all its subfolders, hidden entries included, and writes one text line per
 * entry, so that two snapshots can be compared as strings.
 */
#include "FolderState.h"
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
QString line(const QFileInfo& entry, const QString& name)
{
    QString text = name + '|' + QString::number(entry.size()) + '|' +
                   QString::number(entry.lastModified().toMSecsSinceEpoch());
    QFile file(entry.filePath());
    // A file that cannot be opened keeps its line, without the digest.
    if (entry.isFile() && file.open(QIODevice::ReadOnly))
        text += '|' + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
    return text;
}
}

std::string folderState(const QString& folder)
{
    QStringList lines{line(QFileInfo(folder), QStringLiteral("."))};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        lines << line(it.fileInfo(), QDir(folder).relativeFilePath(it.filePath()));
    }
    // The iterator promises no order, so sorting keeps equal folders equal.
    lines.sort();
    return lines.join('\n').toStdString();
}
