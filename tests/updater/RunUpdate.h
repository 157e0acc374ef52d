#pragma once
// Runs the upgrade tool as a separate process, as tessdesk starts it.
#include "TestPaths.h"
#include "TestTime.h"
#include <QProcess>
#include <QStringList>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

struct UpdateRun {
    int exitCode = -1;
    QString errorOutput;
};

inline UpdateRun runUpdate(const QStringList& args, const QString& program = builtProgramDir() + "update")
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForFinished(ceilingMs(120000)) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}
