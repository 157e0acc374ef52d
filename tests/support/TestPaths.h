#pragma once
// Where a test finds the source tree and the built program folder, and a fresh
// copy of the program folder to work in.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

QString sourceDir();         // the repository root, ending in "/"
QString builtProgramDir();   // the build tree's program folder, ending in "/"

// A temporary copy of the built program folder's data files (databases, settings,
// dictionaries, folders); removed when the object goes.
class TempProgramDir {
public:
    TempProgramDir();
    QString path() const;    // ending in "/"
    QString file(const QString& name) const { return path() + name; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
