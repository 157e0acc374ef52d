#pragma once
// A text file read a chunk at a time, for readers of files too large to hold whole.
// The reader sees a window of the file: the bytes it has not let go of yet. It asks
// for the next mark a row ends at, and a chunk more is read only while the mark has
// not come and the row is not too long to be one, so a row is always whole in the
// window, however the chunks fall, and the window never holds much more than the
// longest row; what it has read it lets go of. The text ends at the end of the file or
// at its first zero byte (what follows one is not text).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

struct ImportedEncoding;

class FileChunks {
public:
    // The bytes read from the file at a time.
    static constexpr qsizetype kChunkBytes = 1 << 20;

    // The file at `path` with its first chunk read; null when it cannot be opened, or
    // its text is shorter than `shortest` bytes. Raises Exception on a read error.
    static std::unique_ptr<FileChunks> open(const QString& path, qsizetype shortest = 0,
                                            qsizetype chunkBytes = kChunkBytes);

    // The bytes held and not let go of; positions below count from its start.
    QByteArrayView window() const { return QByteArrayView(held_).sliced(start_); }
    // The position of the first `mark` at or after `from`, reading chunks until it
    // comes; -1 when the text ends without it (the window then holds all of the rest),
    // or when more than `longest` bytes past `from` have come without it.
    qsizetype find(QByteArrayView mark, qsizetype from, qsizetype longest);
    // Lets go of the bytes before the first `mark`, reading chunks until it comes, so
    // that the window then begins with it; false when the text ends without it (the
    // window then holds too few bytes to begin one).
    bool skipTo(QByteArrayView mark);
    // The window's bytes up to and including the last of the `lineEnds` bytes in it,
    // reading chunks until one comes (all of the rest at the end of the text), and lets
    // go of them; null when nothing is left. Lines cut there are whole, and so is every
    // character: neither CR nor LF is ever part of a GBK or UTF-8 character. Once more
    // than `longest` bytes have come without a line end, they are taken as they are:
    // the start of a line too long, which the caller refuses.
    QByteArray takeLines(QByteArrayView lineEnds, qsizetype longest);
    // The bytes from `from` up to `to`, of the window.
    QByteArray bytes(qsizetype from, qsizetype to) const { return window().sliced(from, to - from).toByteArray(); }
    // Lets go of the window's first `count` bytes.
    void release(qsizetype count);
    // The line of the text the window begins on, from 1: the LFs let go of, and one.
    qint64 line() const { return lines_ + 1; }
    // Reads one chunk more onto the window; false, with nothing added, at the end.
    bool readMore();
    // Back to the start of the text, for one more pass over it.
    void rewind();
    // True once the text has ended at a zero byte.
    bool endedAtZero() const { return zero_; }
    // Bytes read of the file, and its size.
    qint64 read() const { return read_; }
    qint64 size() const { return size_; }

private:
    FileChunks(std::FILE* file, QString path, qint64 size, qsizetype chunkBytes);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    QString path_;
    qint64 size_;
    qsizetype chunkBytes_;
    qint64 read_ = 0;
    QByteArray held_;
    qsizetype start_ = 0;   // the bytes of held_ before it are let go of
    qint64 lines_ = 0;      // LFs in the bytes let go of
    bool ended_ = false;
    bool zero_ = false;
};

// The encoding of the file's text, told from all of its bytes in one pass over the
// rest of it (the window holding its start); rewind() then reads the text. nullopt
// when `cancelled` says so between two chunks.
std::optional<ImportedEncoding> readEncoding(FileChunks& file, const std::function<bool()>& cancelled = {});
