#pragma once
// Text files that other programs wrote: their encoding told from their bytes. A file
// that starts with the UTF-8 byte-order mark, or whose bytes are UTF-8 throughout with
// at least one that is not ASCII, is UTF-8; any other is GBK (read as GB18030, its
// superset).
#include <QByteArray>
#include <QString>

// True when the bytes are UTF-8 with at least one byte that is not ASCII: every lead
// byte followed by its continuation bytes (lead bytes of 5- and 6-byte forms counted
// as such), none cut off by the end.
bool isUtf8Text(const char* data, quint64 count);

// The same test over bytes given chunk by chunk, for a file read in parts: utf8() after
// the last chunk says what isUtf8Text says of the whole.
class Utf8Sniffer {
public:
    void add(const char* data, quint64 count);
    bool utf8() const { return valid_ && pending_ == 0 && !ascii_; }

private:
    int pending_ = 0;
    bool ascii_ = true;
    bool valid_ = true;
};

// The encoding of a file, told once from all its bytes (see above).
struct ImportedEncoding {
    bool utf8 = false;
    bool byteOrderMark = false;   // UTF-8 with its mark at the start
};
// A chunk of a file of that encoding, cut where no character is cut (after a line
// break); the mark is dropped when `first`.
QString decodeImportedChunk(const QByteArray& bytes, ImportedEncoding encoding, bool first);

// The same chunk as GBK bytes, for readers that count GBK bytes: a GBK chunk comes back
// as it is, a UTF-8 one converted (a character GBK lacks keeps its GB18030 form).
QByteArray importedChunkAsGbk(const QByteArray& bytes, ImportedEncoding encoding, bool first);

// The text of an imported file; the byte-order mark is dropped.
QString decodeImportedText(const QByteArray& bytes);
