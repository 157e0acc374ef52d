#pragma once
// Rows whose merge pass is still to run (item text "-", recipients not yet merged) are
// owed a pass over a time window. From before the first such row is stored until a pass
// over that window has ended whole, the window is kept in a note in the program folder,
// one a line: whatever stops the writer or the pass (the program's end, a kill) leaves it
// there, and the next start runs the pass over every window the note holds, which need not
// be the one the start shows.
#include <QString>
#include <QStringList>
#include <optional>

// Held by a writer of such rows, and by the pass itself, for as long as it runs.
class PendingPass {
public:
    explicit PendingPass(QString programFolder);
    ~PendingPass();   // lets go of the windows; the note keeps them until a pass ends whole
    PendingPass(const PendingPass&) = delete;
    PendingPass& operator=(const PendingPass&) = delete;

    // Before rows are stored: the windows that hold every row stored so far and to come,
    // in place of those kept before. They are in the note from now on; the note is
    // replaced whole (a rename), and a folder that cannot be written keeps none.
    void keep(const QStringList& windows);
    QStringList kept() const { return windows_; }
    // The pass over the windows kept here has ended whole: they leave the note, but for
    // those another writer keeps now, whose rows may come after the pass's read.
    void done();

private:
    bool letGo(const QString& window);

    QString folder_;
    QStringList windows_;
};

// The windows of the passes owed; none when no pass is owed. A line that holds no window
// as the list writes one (quoted bounds on one time column) is passed over, its text would
// go into statements: a note of none but such lines owes a pass over the list's own window.
std::optional<QStringList> unfinishedPassWindows(const QString& programFolder);

// One condition that holds in any of the windows.
QString anyOfWindows(const QStringList& windows);
