#pragma once
// Runs one test of this test program again as a user whom the file modes bind, so that
// a file or folder the child makes read-only is one it cannot write. An administrator
// writes such files anyway: run as one, the child runs as an unprivileged user instead.
// The child finds `variable` = "1" and its own home, runtime, cache and temporary folders.
#include "ChildTest.h"

// False where no such user can be had (an administrator without setpriv).
bool fileModesBindAChild();
ChildVerdict runBoundByFileModes(const char* variable, const QString& testFilter);
