#pragma once
// Settings files in INI form (GBK text): "[section]" lines, "key=value" lines. A
// character GBK lacks is written in its GB18030 four-byte form, so it reads back.
#include "TObject.h"
#include <QString>

// Keeps nothing open and nothing cached: every read reads the file afresh, and
// every write re-reads it, changes one line and replaces the file at once, so two
// writers of one file (the program and the print library) keep each other's keys.
// Section and key names compare without regard to case. A missing file, section or
// key reads as the default; the first write creates the file. Lines the writer does
// not touch (other keys, comments, unknown lines) keep their text and order.
class TIniFile : public TObject {
public:
    explicit TIniFile(const QString& fileName) : fileName_(fileName) {}

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // A value that is not a decimal number reads as the default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;

    // A write that cannot reach the disk raises Exception and leaves the old file
    // as it was (the new text goes to a temporary file, synced, then renamed).
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);

private:
    QString fileName_;
};
