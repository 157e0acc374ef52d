#pragma once
// The printer of a held queue that prints as fast as pages come: while it lives the
// queue takes documents as they are (no filters), is let go, and completes each page
// once it is whole. A batch run that paces itself by the printer's queue then runs at
// the speed of its own work, and one that watches its jobs sees them printed; a page
// cancelled off the queue would count as one that did not come out. When it goes, the
// queue is the held PDF queue again.
// Header only: the programs that use it link the tests' support.
#include "PrivateCups.h"

class DrainingPrinter {
public:
    explicit DrainingPrinter(const PrivateCups& cups) : cups_(cups)
    {
        // Raw queues are on their way out of CUPS, but still the cheapest printer there is.
        cups_.run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), cups_.pdfQueue(), QStringLiteral("-m"), QStringLiteral("raw")});
        cups_.run(QStringLiteral("cupsenable"), {cups_.pdfQueue()});
    }
    ~DrainingPrinter()
    {
        cups_.addQueue(cups_.pdfQueue());
        cups_.run(QStringLiteral("cupsdisable"), {cups_.pdfQueue()});
    }
    DrainingPrinter(const DrainingPrinter&) = delete;
    DrainingPrinter& operator=(const DrainingPrinter&) = delete;

private:
    const PrivateCups& cups_;
};
