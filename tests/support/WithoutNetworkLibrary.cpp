#include "WithoutNetworkLibrary.h"
#include <QFile>
#include <QTemporaryDir>

ChildVerdict runWithoutNetworkLibrary(const char* variable, const QString& value, const QString& testFilter)
{
    QTemporaryDir broken;
    QFile fake(broken.filePath(QStringLiteral("libcurl.so.4")));
    if (!fake.open(QIODevice::WriteOnly) || fake.write("not a library") <= 0) return {false, "the broken library could not be made"};
    fake.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), broken.path());
    environment.insert(QString::fromLatin1(variable), value);
    return runChildTest(environment, testFilter);
}
