#pragma once
// Writes a file or a folder's entries through the system's cache to the disk: a mark
// that says "done" of other files is only true once they survive a power cut.
#include <QString>

// False when the path cannot be opened or the disk refuses the write.
bool syncToDisk(const QString& path);
