#pragma once
// Another writer of a database in this process that writes in short transactions
// back to back, as the merge pass does, from when it is made until it goes: each
// transaction holds the file a few milliseconds, and the next one begins at once.
#include <QString>
#include <atomic>
#include <thread>

class BackToBackWriter {
public:
    // What each transaction holds until its commit: the file for writing (other writers
    // wait, readers go on), or the file alone, as a large batch does once its writes
    // outgrow its cache and go to the file before the commit (readers wait too).
    enum class Holds { ForWriting, Alone };

    explicit BackToBackWriter(const QString& connectionString, Holds holds = Holds::ForWriting);
    // Stops after the transaction under way.
    ~BackToBackWriter();
    BackToBackWriter(const BackToBackWriter&) = delete;
    BackToBackWriter& operator=(const BackToBackWriter&) = delete;

    // Transactions committed so far.
    int transactions() const { return transactions_; }
    // What stopped it early: empty while it writes.
    QString failure() const;

private:
    std::atomic<bool> stop_ = false;
    std::atomic<int> transactions_ = 0;
    QString failure_;
    std::atomic<bool> failed_ = false;
    std::thread thread_;
};
