#pragma once
// The printer of a held queue that prints as fast as pages come: it takes every page
// off the queue as it is spooled, until it goes. A batch run that paces itself by the
// printer's queue then runs at the speed of its own work.
// Header only: the programs that use it link the tests' support.
#include "PrivateCups.h"
#include <QThread>
#include <atomic>
#include <thread>

class DrainingPrinter {
public:
    explicit DrainingPrinter(const PrivateCups& cups)
        : thread_([this, &cups] {
              while (!stop_) {
                  cups.run(QStringLiteral("cancel"), {QStringLiteral("-a"), cups.pdfQueue()});
                  QThread::msleep(30);
              }
          })
    {
    }
    ~DrainingPrinter()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
