#pragma once
// The printer of a held queue that prints as fast as pages come: every page spooled is
// moved on at once to a queue that takes documents as they are (no filters) and
// completes them. A batch run that paces itself by the printer's queue then runs at the
// speed of its own work, and one that watches its jobs sees them printed; a page
// cancelled off the queue would count as one that did not come out.
// Header only: the programs that use it link the tests' support.
#include "PrivateCups.h"
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

class DrainingPrinter {
public:
    explicit DrainingPrinter(const PrivateCups& cups)
    {
        // Raw queues are on their way out of CUPS, but still the cheapest printer there is.
        cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), drain(), QStringLiteral("-E"), QStringLiteral("-v"),
                                             QStringLiteral("tesscopy:") + pages_.path(), QStringLiteral("-m"),
                                             QStringLiteral("raw")});
        thread_ = std::thread([this, &cups] {
            while (!stop_) {
                if (!cups.queuedJobs(cups.pdfQueue()).isEmpty()) cups.run(QStringLiteral("lpmove"), {cups.pdfQueue(), drain()});
                QThread::msleep(30);
            }
        });
    }
    ~DrainingPrinter()
    {
        stop_ = true;
        thread_.join();
    }

private:
    static QString drain() { return QStringLiteral("tess-drain"); }
    QTemporaryDir pages_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
