#pragma once
// What a folder holds, to tell that a step wrote nothing in it.
#include <QString>
#include <string>

// One line per file and folder under `folder` (itself included): its path, its size and
// time of last change, and for a file a digest of its bytes; as text, so that a
// difference shows.
std::string folderState(const QString& folder);
