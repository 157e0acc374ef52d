#pragma once
// Our code that the web engine calls back (the load handler, the navigation and
// new-window decisions, script answers) runs through here.
#include <functional>

// Runs `call`, which must not throw. Under AddressSanitizer the frames below it (the
// engine's) are cut off from the allocation stacks the leak check records: the leak
// check exempts the engine by its library, which matches any frame of a stack, and
// would otherwise also exempt whatever our callbacks leak.
void runOutsideEngineFrames(const std::function<void()>& call);
