/*
 * Stretches wait ceilings by one factor and polls conditions against them.
 */
#include "TestTime.h"
#include <QDeadlineTimer>
#include <QThread>
#include <QtGlobal>
#include <limits>

namespace {
double scale()
{
    // Worked out once per process, so later changes to the variable have no effect. Unset,
    // unreadable, zero or negative values count as 1.
    static const double factor = [] {
        bool ok = false;
        const double set = qEnvironmentVariable("TESS_TEST_TIME_SCALE").toDouble(&ok);
        double f = ok && set > 0 ? set : 1.0;
#if defined(TESS_TSAN)
        f *= 4;   // the race checker slows the program several times
#elif defined(TESS_SANITIZE)
        f *= 2;
#endif
        return f;
    }();
    return factor;
}
}

// Clamped before the cast: 60000 ms times 100000 would not fit an int.
int ceilingMs(int quietMs) { return int(qMin(quietMs * scale(), double(std::numeric_limits<int>::max()))); }

bool waitUntil(const std::function<bool()>& condition, int quietMs)
{
    const QDeadlineTimer deadline(ceilingMs(quietMs));
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(5);
    }
    return true;
}
