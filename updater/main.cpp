// update 3695 [order database]: brings the order database's tables to this build's layout,
// the archive beside it (backup.dba) to this build's indexes, and the shipped print
// templates of the program folder and their rows to this build's.
// update 1514: finishes a downloaded update after tessdesk has ended.
#include "LayoutUpgrade.h"
#include "ProgramDir.h"
#include "TemplateUpgrade.h"
#include "UpdateInstall.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {
int report(bool ok, const QString& error)
{
    if (ok) return 0;
    std::fprintf(stderr, "update: %s\n", error.toLocal8Bit().constData());
    return 2;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString error;

    if (!args.isEmpty() && args.size() <= 2 && args[0] == QLatin1String("3695")) {
        const QString file = args.size() == 2 ? args[1] : exeDir() + QStringLiteral("order.dba");
        if (!upgradeOrderTables(file, &error)) return report(false, file + QStringLiteral(": ") + error);
        const QString archive = QFileInfo(file).dir().filePath(QStringLiteral("backup.dba"));
        if (QFileInfo::exists(archive) && !upgradeArchiveIndexes(archive, &error))
            return report(false, archive + QStringLiteral(": ") + error);
        // The files first: a row under its new id finds its file at once.
        if (!upgradeShippedTemplates(exeDir(), &error)) return report(false, error);
        return report(renameTemplateRows(file, &error), file + QStringLiteral(": ") + error);
    }
    if (args == QStringList{QStringLiteral("1514")}) {
        const bool ok = installDownloadedUpdate(&error);
        return report(ok, error);
    }

    std::fprintf(stderr, "usage: update 3695 [order database] | update 1514\n");
    return 1;
}
