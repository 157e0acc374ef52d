#include "ChildTest.h"
#include "TestTime.h"
#include <QCoreApplication>
#include <QProcess>

ChildVerdict runChildTest(const QProcessEnvironment& environment, const QString& testFilter, const QStringList& wrapper)
{
    ChildVerdict verdict;
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath() << QStringLiteral("--gtest_filter=") + testFilter;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Not the parent's folder: the program moves there into its own folder, which an
    // earlier test of the same run may have removed, and a child bound by file modes may
    // not enter a private one.
    child.setWorkingDirectory(QCoreApplication::applicationDirPath());
    child.start(command.takeFirst(), command);
    const bool finished = child.waitForFinished(ceilingMs(120000));
    verdict.said = child.readAll();
    verdict.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                     && verdict.said.contains("[  PASSED  ] 1 test");
    return verdict;
}
