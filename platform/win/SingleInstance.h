#pragma once
// The program's single-instance mark: a lock on the file "RunOnlyOneInstance" in the
// user's runtime folder. Every running instance holds it, so the program counts as
// running until its last instance has ended. The kernel drops the lock when the
// process ends however it ends.
#include <QString>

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
    void unlock();
    bool locked() const { return fd_ >= 0; }

    // $XDG_RUNTIME_DIR/RunOnlyOneInstance, else a per-user file in /tmp.
    static QString lockFilePath();

private:
    int fd_ = -1;
};
