#pragma once
// The program's single-instance mark: a lock on the file "RunOnlyOneInstance" in the
// user's runtime folder. Every running instance holds it, so the program counts as
// running until its last instance has ended. The kernel drops the lock when the
// process ends however it ends.
#include <QProcessEnvironment>
#include <QString>
#include <functional>

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the mark as the only holder: false while another holder (in this or another
    // process) has it, and nothing is held then. Once taken it is held shared, so that
    // an instance started beside this one can hold it too.
    // When the lock file cannot be made at all the answer is true without a mark:
    // better two instances than a program that never starts.
    bool tryLock();
    // Holds the mark beside the other holders: an instance started beside a running one.
    void lockBeside();
    // Holds the mark alone when no other process holds it (a mark held shared is
    // changed): a start beside then waits until it is let go, a plain start finds the
    // program running. False, the mark held as before, while another holds it.
    bool tryLockAlone();
    void unlock();
    bool locked() const { return fd_ >= 0; }

    // Hands the mark to a program that `start` starts with the environment it is given:
    // the started program shares the mark from its first moment on, so that no start of
    // the program comes between this process's end and the other's work. It learns this
    // process's end from a pipe whose writing end only this process holds, until it ends
    // or lets the mark go. Without a mark held the program is started plainly. False
    // when `start` fails.
    bool handOver(const std::function<bool(const QProcessEnvironment&)>& start);

    enum class Handed { None, Held, HolderStillRunning };
    // In a program started so: holds the mark it was handed (shared), and waits at most `waitMs`
    // for the process that handed it over to end. HolderStillRunning when that process
    // still runs then (the mark is let go); None when no mark was handed over.
    Handed takeHandedOver(int waitMs);

    // $XDG_RUNTIME_DIR/RunOnlyOneInstance, else a per-user file in /tmp.
    static QString lockFilePath();

private:
    int fd_ = -1;
    int handedOverEnd_ = -1;   // the pipe's writing end, after a hand-over
};
