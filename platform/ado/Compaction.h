#pragma once
#include <QString>

// Compacts the database file `path` through the temporary file `tempPath`: a
// leftover temporary file is removed first, the compacted copy is written and
// synced there, and then renamed over the original in one step. The original
// stays untouched until the copy is complete, so there is never a moment
// without a whole database file, and a leftover copy is never deleted while
// the original is missing. A file that any connection of ours has open (in this
// or another process, or through a LAN share), or that another program is writing,
// is left as it is; no connection of ours opens it, and no write begins, while the
// compaction runs.
// Raises Exception when the file is in use or the copy cannot be made; the
// original is then as it was.
void compactDatabase(const QString& path, const QString& tempPath);

// Whether a compaction of `path` gives back enough to be worth copying the whole
// file: a tenth of its pages or more are free. True when the file cannot be
// read, so that compactDatabase reports why.
bool worthCompacting(const QString& path);
