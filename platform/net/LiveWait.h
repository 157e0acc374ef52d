#pragma once
// Waiting for an outside service without freezing the windows.
#include <functional>

// Runs `work` (a blocking call that touches no window) and returns its result. Called
// on the user-interface thread, the work runs on a thread of its own; once it takes
// longer than a moment, the windows go on painting and the timers and queued calls run
// until it ends, the busy cursor shows, and the seller's mouse and key input is dropped,
// so that no other work starts while the caller waits for its answer. A box opened
// inside the wait takes input all the same; a window closed during the wait closes
// once the wait has ended (HeldCloses.h). Elsewhere the work simply runs.
int waitWithLiveWindows(const std::function<int()>& work);

// How long the user-interface thread waits plainly before it keeps the windows alive.
inline constexpr int plainWaitMs = 150;
