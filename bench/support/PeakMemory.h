#pragma once
// The program's resident memory, as the kernel counts it, for the benchmarks that
// weigh what a run takes against the size of its file.
#include <QtGlobal>

// Resident memory in kilobytes: now ("VmRSS:"), or at most since the last reset ("VmHWM:").
qint64 residentKb(const char* key);
// Starts the count of the most resident memory again from now.
void resetPeakMemory();
