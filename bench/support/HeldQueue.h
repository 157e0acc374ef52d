#pragma once
// A private print server with its PDF queue held, for the spooling benchmarks: jobs
// wait there, so what is measured is the spooling alone, not the filters' work.
// Header only: the programs that use it link the print queue and the tests' support.
#include "PrivateCups.h"

struct HeldQueue {
    PrivateCups cups;
    QString error;   // why there is no queue

    HeldQueue()
    {
        QString answer;
        if (!cups.started()) error = cups.error();
        else if (!cups.run(QStringLiteral("cupsdisable"), {cups.pdfQueue()}, &answer)) error = answer;
    }
    ~HeldQueue() { cups.run(QStringLiteral("cancel"), {QStringLiteral("-a"), cups.pdfQueue()}); }
};
