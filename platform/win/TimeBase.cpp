/*
 * Derives local time from the boot clock plus one wall-clock reading.
 */
#include "TimeBase.h"
#include <QDateTime>
#include <ctime>

quint64 tickCount64()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return quint64(ts.tv_sec) * 1000 + quint64(ts.tv_nsec) / 1000000;
}

qint64 captureTimeBase()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The zone offset is fixed here, so a later daylight-saving change does not shift the result.
    const qint64 localSeconds = now.toSecsSinceEpoch() + now.offsetFromUtc();
    return localSeconds - qint64(tickCount64() / 1000);
}

TDateTime timeBaseDateTime(qint64 base, quint64 tickMs)
{
    const qint64 seconds = base + qint64(tickMs / 1000);
    // 25569 is 1970-01-01 in days; 43200 seconds give 25569.5, noon that day.
    return TDateTime(double(seconds) / 86400.0 + 25569.0);
}

TDateTime timeBaseNow(qint64 base) { return timeBaseDateTime(base, tickCount64()); }
