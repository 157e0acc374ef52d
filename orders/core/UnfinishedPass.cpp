#include "UnfinishedPass.h"
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
QString notePath(const QString& programFolder) { return programFolder + QStringLiteral("mergestop.txt"); }
}

void keepUnfinishedPass(const QString& programFolder, const QString& timeWindow)
{
    QSaveFile note(notePath(programFolder));
    if (!note.open(QIODevice::WriteOnly)) return;
    note.write(timeWindow.toUtf8());
    note.commit();
}

void removeUnfinishedPass(const QString& programFolder) { QFile::remove(notePath(programFolder)); }

std::optional<QString> unfinishedPassWindow(const QString& programFolder)
{
    QFile note(notePath(programFolder));
    if (!note.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString window = QString::fromUtf8(note.read(1024));
    static const QRegularExpression listWindow(
        QStringLiteral("^(pay_time|creatime)>='[^']*' and \\1<='[^']*'$"));
    return listWindow.match(window).hasMatch() ? window : QString();
}
