/*
 * Reruns one test through runChildTest, wrapped in setpriv when this process is root so that the
 * child loses root's power to ignore file modes; other users need no wrapper.
 */
#include "BoundByFileModes.h"
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
constexpr uid_t unprivileged = 65534;   // nobody

QString setpriv() { return QStandardPaths::findExecutable(QStringLiteral("setpriv")); }
}

bool fileModesBindAChild() { return ::geteuid() != 0 || !setpriv().isEmpty(); }

ChildVerdict runBoundByFileModes(const char* variable, const QString& testFilter)
{
    QTemporaryDir home;
    QStringList wrapper;
    if (::geteuid() == 0) {
        // The temporary folder is open to its owner alone, so without this the child could not
        // enter its home.
        if (::chown(QFile::encodeName(home.path()).constData(), unprivileged, unprivileged) != 0)
            return {false, "the child's home could not be handed over"};
        const QString id = QString::number(unprivileged);
        // Root's extra groups are dropped too; the closing -- ends setpriv's own options, so what
        // follows is taken as the command to run.
        wrapper << setpriv() << QStringLiteral("--reuid=") + id << QStringLiteral("--regid=") + id
                << QStringLiteral("--clear-groups") << QStringLiteral("--");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"})
        environment.insert(QString::fromLatin1(name), home.path());
    environment.remove(QStringLiteral("GTEST_OUTPUT"));   // a report file the child may not write
    environment.insert(QString::fromLatin1(variable), QStringLiteral("1"));
    return runChildTest(environment, testFilter, wrapper);
}
