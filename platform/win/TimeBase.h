#pragma once
// The program's clock. "Now" is a base taken once at start-up plus the seconds a
// monotonic 64-bit tick count has advanced, so a change of the computer's clock
// while the program runs moves no time stamp, and the count never wraps.
#include "SysUtils.h"
#include <QtGlobal>

// Milliseconds since the computer started, counting suspended time; never wraps.
quint64 tickCount64();

// The base: the wall clock as seconds since 1970-01-01 00:00 local time, less the
// whole seconds of the tick count, so that base + tickCount64() / 1000 is the time
// of day (the print library adds its own reading of the same count).
qint64 captureTimeBase();

// base + tick / 1000 (whole seconds) as a date-time: days since 1899-12-30, no time-zone shift.
TDateTime timeBaseDateTime(qint64 base, quint64 tickMs);
// The same with the tick count now.
TDateTime timeBaseNow(qint64 base);
