#pragma once
// One test of this test program run again in a process of its own: how the program fares
// where this process cannot put it (another library, another user).
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ChildVerdict {
    bool passed = false;
    QByteArray said;   // everything the child wrote
};

// Runs the test `testFilter` with `environment`, started through `wrapper` (a program
// and its arguments, given the test program and its own) when one is given, and waits
// for its end. It passes when that one test passed.
ChildVerdict runChildTest(const QProcessEnvironment& environment, const QString& testFilter,
                          const QStringList& wrapper = {});
