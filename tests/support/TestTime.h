#pragma once
// How long a test lets the program take. A test waits for a condition, never for a
// time: the ceiling of a wait is only there to end a test whose program hangs, so it
// lies far above what the wait takes on a quiet machine, and every ceiling goes
// through ceilingMs. TESS_TEST_TIME_SCALE (a number, 1 when unset) stretches them all
// for a machine known slower still; instrumented builds stretch them by their own
// slowdown on top.
#include <functional>

// `quietMs`, a ceiling for a quiet machine, stretched for this run.
int ceilingMs(int quietMs);

// Looks at `condition` every few milliseconds, without processing events, until it
// holds (true) or the ceiling passes (false).
bool waitUntil(const std::function<bool()>& condition, int quietMs = 60000);
