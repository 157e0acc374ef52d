#pragma once
// A run of the program in a child process, for tests that kill it part way: this test
// program again, on the child test that `filter` names. The environment variable
// `infoVariable` tells the child the file in which to name its order database; the
// parent reads the database there while the child writes it.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class ChildRun {
public:
    ChildRun(const char* infoVariable, const QString& filter);
    ~ChildRun();
    bool started();
    // Waits until `underWay` holds for the database the child named, or the child
    // ends, or the ceiling `timeoutMs` (TestTime) passes; true when it held.
    bool waitUntil(const std::function<bool(const QString& database)>& underWay, int timeoutMs);
    // Waits up to `timeoutMs` for the child to end by itself, then reads what it named;
    // true when it ended.
    bool waitForEnd(int timeoutMs);
    // The database the child named; "" until it has.
    const QString& database() const { return database_; }
    // The first column of every row of `sql` on that database while the child writes
    // it: read-only, waiting while the child commits.
    QStringList peek(const char* sql) const;
    void kill();

private:
    // Reads the database the child named, once it has.
    void readInfo();

    QTemporaryDir scratch_;
    QString info_;
    QProcess child_;
    QString database_;
};
