#pragma once
// The program's single-instance mark: a lock on the file "RunOnlyOneInstance" in the
// user's runtime folder. The kernel drops the lock when the process ends however it ends.
#include <QString>

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only while another holder (in this or another process) has the mark.
    // When the lock file cannot be made at all the answer is true without a mark:
    // better two instances than a program that never starts.
    bool tryLock();
    void unlock();
    bool locked() const { return fd_ >= 0; }

    // $XDG_RUNTIME_DIR/RunOnlyOneInstance, else a per-user file in /tmp.
    static QString lockFilePath();

private:
    int fd_ = -1;
};
