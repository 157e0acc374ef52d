#pragma once
// Where a test finds the source tree and the built program folder, and a fresh
// copy of the program folder to work in.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

QString sourceDir();         // the repository root, ending in "/"
QString builtProgramDir();   // the build tree's program folder, ending in "/"
// The program folder's data files as the installation ships them, ending in "/":
// unlike the program folder, never changed by running the built program.
QString shippedDir();

// A temporary copy of the shipped data files (databases, settings, dictionaries,
// folders); removed when the object goes.
class TempProgramDir {
public:
    TempProgramDir();
    QString path() const;    // ending in "/"
    QString file(const QString& name) const { return path() + name; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
