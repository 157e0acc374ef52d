#pragma once
// A downloaded update, app.zip, brings new copies of the program's own files only. They
// are unpacked into a folder apart and checked whole while tessdesk runs; once tessdesk
// has ended, the upgrade tool puts each one in place by a rename, so a program file is
// at every moment either its whole old or its whole new copy. The old copies stay beside
// them until the new program starts.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace update {

// The files an update may replace, in the order they are put in place: the program
// comes last, so that a new program never starts with an old library it does not know.
QStringList programFiles();   // update, libprint.so, tessdesk
// The downloaded package, app.zip in the program folder `dir`: unpacked into the staging
// folder and then removed; the upgrade tool never reads it.
QString packagePath(const QString& dir);
// Writes the package as downloaded; false when the disk does not take it whole (what
// was written then stays for the caller to remove).
bool savePackage(const QString& path, const QByteArray& bytes);
// Where the checked files wait: a folder of the program folder `dir`.
QString stagingDir(const QString& dir);
// The copy of a replaced file kept until the new program has started.
QString keptCopy(const QString& path);

// Unpacks the program files of `archive` into the staging folder of `dir` and checks
// them: the archive must unpack whole, bring the program and the upgrade tool, and
// nothing else of it is taken. Then the new upgrade tool is put in place. False with
// `error` set when the archive does not pass; the program folder is then as before.
bool stage(const QString& dir, const QString& archive, QString* error);

// Whether the staging folder of `dir` holds a checked update: from then on it is the
// upgrade tool's to put in place, however the program ends.
bool checkedUpdateWaits(const QString& dir);
// Notes that a start of the program hands the checked update waiting in `dir` to the
// upgrade tool once more. False, with the update dropped, when starts handed it over a
// few times already and the tool never finished, or when the note cannot be written:
// then the program runs on its old files.
bool handOverAtStart(const QString& dir);
// Puts the kept copies back in place and removes the staging folder of `dir`.
void dropCheckedUpdate(const QString& dir);

// Puts the checked files of the staging folder of `dir` in place, each by one rename,
// keeping the copies they replace. A run cut short is taken up again by the next: the
// files it put in place are no longer in the staging folder. False with `error` set when
// there was nothing checked to put in place, or a file could not be replaced; the files
// put in place then go back to their old copies and the update is dropped, so that the
// program is never left half new.
bool replaceProgramFiles(const QString& dir, QString* error);
// After a failed start of the new program: the kept copies go back in place.
void restoreKeptCopies(const QString& dir);

// What an update leaves once the new program runs, or what one cut short by the end of
// the program leaves: the kept copies, the staging folder, the package. A checked update
// stays with its kept copies (checkedUpdateWaits): only the package goes then. A plain
// start never runs while the upgrade tool puts the staged files in place: the program
// hands the tool its single-instance mark.
void removeLeftovers(const QString& dir);

} // namespace update
