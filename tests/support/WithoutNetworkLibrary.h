#pragma once
// Runs one test of this test program again, in a process of its own whose loader finds
// only a broken copy of the network library: how the program fares on a PC where that
// library cannot be loaded. `variable` = `value` in its environment tells the child
// test to run (and what to try).
#include "ChildTest.h"

ChildVerdict runWithoutNetworkLibrary(const char* variable, const QString& value, const QString& testFilter);
