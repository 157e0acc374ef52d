// Unpacks and checks a downloaded update as tessdesk's download step does, in a process
// of its own, so that a test can kill it part-way.
#include "UpdatePackage.h"
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM-FOLDER/\n", argv[0]);
        return 2;
    }
    const QString dir = QFile::decodeName(argv[1]);
    QString error;
    if (update::stage(dir, dir + QStringLiteral("app.zip"), &error)) return 0;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
}
