#pragma once
// Settings files in INI form (GBK text): "[section]" lines, "key=value" lines. A
// character GBK lacks is written in its GB18030 four-byte form, so it reads back.
#include "TObject.h"
#include <QString>
#include <QStringList>
#include <vector>

// Keeps nothing open: every read reads the file afresh. Writes are kept by the object
// and written together, the file re-read, the changed lines set and the file replaced
// once (a temporary file, synced, then renamed): when UpdateFile is called, and when
// the object goes. A burst of writes (the settings at close) costs one replace, two
// writers of one file (the program and the print library) keep each other's keys, and
// a crash loses at most the writes of the object not yet written. Reads through the
// same object see its writes at once; another object, process or the print library
// sees them once written, so a caller that hands the file on calls UpdateFile first.
// Section and key names compare without regard to case. A missing file, section or
// key reads as the default; the first write creates the file. Lines the writer does
// not touch (other keys, comments, unknown lines) keep their text and order.
class TIniFile : public TObject {
public:
    explicit TIniFile(const QString& fileName) : fileName_(fileName) {}
    // Writes what is left to write; a failure goes to the exception handler
    // (RunHandler), as an exception escaping an event handler does.
    ~TIniFile() override;
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // A value that is not a decimal number reads as the default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    // The keys of a section, in their order as the file has them (those written since
    // after them); none for a missing section.
    QStringList ReadSection(const QString& Section) const;

    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    // Writes the values written since the last time. A write that cannot reach the disk
    // raises Exception and leaves the old file as it was; those values are given up.
    void UpdateFile();

private:
    struct Change {
        QString section, ident, value;
    };

    QString fileName_;
    std::vector<Change> pending_;
};
