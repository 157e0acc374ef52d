/*
 * Takes the test folders from environment variables, with the current directory as the fallback,
 * and fills a temporary program folder by copying the shipped one recursively.
 */
#include "TestPaths.h"
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
QString withSlash(QString p)
{
    if (!p.endsWith('/')) p += '/';
    return p;
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString src = it.next();
        const QFileInfo fi(src);
        const QString dst = withSlash(to) + fi.fileName();
        // Directories are tested first, since their execute permission would make the other branch
        // skip them. Executables and .so files stay out of the copy.
        if (fi.isDir()) copyTree(src, dst);
        else if (!fi.isExecutable() && !fi.fileName().endsWith(".so")) QFile::copy(src, dst);
    }
}
}

QString sourceDir() { return withSlash(qEnvironmentVariable("TESS_SOURCE_DIR", QStringLiteral("."))); }
QString builtProgramDir() { return withSlash(qEnvironmentVariable("TESS_PROGRAM_DIR", QStringLiteral("."))); }
// Without its own variable this is the built program folder.
QString shippedDir() { return withSlash(qEnvironmentVariable("TESS_SHIPPED_DIR", builtProgramDir())); }

TempProgramDir::TempProgramDir() : dir_(std::make_unique<QTemporaryDir>())
{
    copyTree(shippedDir(), dir_->path());
}

QString TempProgramDir::path() const { return withSlash(dir_->path()); }
