/*
 * Starts this same executable again with one test selected and a text file named libcurl.so.4
 * first on the loader's path, then judges the child by its exit and its output.
 */
#include "WithoutNetworkLibrary.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

ChildVerdict runWithoutNetworkLibrary(const char* variable, const QString& value, const QString& testFilter)
{
    ChildVerdict verdict;
    QTemporaryDir broken;
    QFile fake(broken.filePath(QStringLiteral("libcurl.so.4")));
    if (!fake.open(QIODevice::WriteOnly) || fake.write("not a library") <= 0) {
        verdict.said = "the broken library could not be made";
        return verdict;
    }
    // Closing flushes the text to disk before the child's loader looks for it.
    fake.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), broken.path());
    environment.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testFilter});
    const bool finished = child.waitForFinished(ceilingMs(120000));
    verdict.said = child.readAll();
    // Exit code 0 is not enough: a filter that matches no test also exits with 0, but reports 0
    // tests passed.
    verdict.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                     && verdict.said.contains("[  PASSED  ] 1 test");
    return verdict;
}
