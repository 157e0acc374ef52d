/*
 * Keeps the note of windows still owed a merge pass, one file per program folder. A PendingPass
 * adds its windows with keep, takes them out with done and gives up its hold when destroyed. A
 * count per folder and window, shared by the holders in this process, decides when a window may
 * leave the note. The count and the file change together under noteMutex.
 */
#include "UnfinishedPass.h"
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <mutex>

namespace {

// The threads of this program that write the note, and the windows each one keeps.
std::mutex noteMutex;
// Counts holders by folder and window; an entry is removed when its last holder lets go.
QHash<QString, int>& heldWindows()
{
    static QHash<QString, int> held;
    return held;
}

QString notePath(const QString& programFolder) { return programFolder + QStringLiteral("mergestop.txt"); }
QString heldKey(const QString& programFolder, const QString& window) { return programFolder + QLatin1Char('\n') + window; }

bool isWindow(const QString& line)
{
    // The \1 makes both bounds name the same column, and a quote inside a bound must be doubled,
    // so a line cannot carry further SQL after its literal.
    static const QRegularExpression listWindow(
        QStringLiteral("^(pay_time|creatime)>='(?:[^']|'')*' and \\1<='(?:[^']|'')*'$"));
    return listWindow.match(line).hasMatch();
}

// A note larger than any the program writes is not read further.
constexpr qint64 maxNoteBytes = 1 << 16;

std::optional<QStringList> readNote(const QString& programFolder)
{
    QFile note(notePath(programFolder));
    // No note at all is told apart from a note without a usable line, which gives an empty list.
    if (!note.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList windows;
    for (const QString& read : QString::fromUtf8(note.read(maxNoteBytes)).split(QLatin1Char('\n'))) {
        const QString line = read.trimmed();   // a note that went through an editor
        if (isWindow(line) && !windows.contains(line)) windows << line;
    }
    return windows;
}

// Under noteMutex.
void writeNote(const QString& programFolder, const QStringList& windows)
{
    if (windows.isEmpty()) {
        QFile::remove(notePath(programFolder));
        return;
    }
    QSaveFile note(notePath(programFolder));
    if (!note.open(QIODevice::WriteOnly)) return;
    note.write(windows.join(QLatin1Char('\n')).toUtf8());
    note.commit();
}

}  // namespace

PendingPass::PendingPass(QString programFolder) : folder_(std::move(programFolder)) {}

PendingPass::~PendingPass()
{
    // Only the counts drop here; the file is not touched, so a window not yet done stays owed.
    std::lock_guard lock(noteMutex);
    for (const QString& window : windows_) letGo(window);
}

// Under noteMutex: this holder keeps the window no longer; true when no other does.
bool PendingPass::letGo(const QString& window)
{
    const QString key = heldKey(folder_, window);
    if (--heldWindows()[key] > 0) return false;
    heldWindows().remove(key);
    return true;
}

void PendingPass::keep(const QStringList& given)
{
    QStringList windows = given;
    windows.removeDuplicates();
    std::lock_guard lock(noteMutex);
    const QStringList read = readNote(folder_).value_or(QStringList());
    QStringList note = read;
    // A window in both the old and the new list keeps its count; one dropped leaves the note only
    // if no other holder has it. Lines left by an earlier run stay.
    for (const QString& window : std::as_const(windows_))
        if (!windows.contains(window) && letGo(window)) note.removeAll(window);
    for (const QString& window : windows)
        if (!windows_.contains(window)) ++heldWindows()[heldKey(folder_, window)];
    windows_ = windows;
    for (const QString& window : windows)
        if (isWindow(window) && !note.contains(window)) note << window;
    if (note != read || !QFile::exists(notePath(folder_))) writeNote(folder_, note);
}

void PendingPass::done()
{
    std::lock_guard lock(noteMutex);
    const std::optional<QStringList> read = readNote(folder_);
    if (!read) return;
    QStringList note = *read;
    // This holder's own count is 1, so a window also held by a second writer stands at 2 and stays
    // noted. The counts themselves fall later, in keep or the destructor.
    for (const QString& window : std::as_const(windows_))
        if (heldWindows().value(heldKey(folder_, window)) <= 1) note.removeAll(window);
    writeNote(folder_, note);
}

std::optional<QStringList> unfinishedPassWindows(const QString& programFolder)
{
    std::lock_guard lock(noteMutex);
    return readNote(programFolder);
}

QString anyOfWindows(const QStringList& windows)
{
    // Windows A and B give ((A) or (B)); the outer parentheses hold the alternatives together when
    // a caller joins the condition with and.
    if (windows.size() == 1) return windows.front();
    return QStringLiteral("((") + windows.join(QStringLiteral(") or (")) + QStringLiteral("))");
}
