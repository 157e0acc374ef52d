#pragma once
// A merge pass that did not end whole (the program's end stopped it between two batches,
// or the program was killed) leaves rows whose item text is still to be built ("-"),
// and recipients not yet merged. From its first write until it has ended whole, the
// time window it works on is kept in a note in the program folder: the next start runs
// the pass again over that window, which need not be the one the start shows.
#include <QString>
#include <optional>

// The note is replaced whole (a rename): a kill leaves the old window or the new one.
// A folder that cannot be written keeps no note.
void keepUnfinishedPass(const QString& programFolder, const QString& timeWindow);
void removeUnfinishedPass(const QString& programFolder);
// The window of a pass that did not end whole, none when every pass ended whole. A note
// that holds no window as the list writes one (two quoted bounds on one time column)
// gives an empty window, which is the list's own: its text would go into statements.
std::optional<QString> unfinishedPassWindow(const QString& programFolder);
