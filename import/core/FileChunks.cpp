#include "FileChunks.h"

#include "ImportedText.h"
#include "SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

FileChunks::FileChunks(std::FILE* file, QString path, qint64 size, qsizetype chunkBytes)
    : file_(file, &std::fclose), path_(std::move(path)), size_(size), chunkBytes_(std::max<qsizetype>(chunkBytes, 1))
{
}

std::unique_ptr<FileChunks> FileChunks::open(const QString& path, qsizetype shortest, qsizetype chunkBytes)
{
    if (path.isEmpty()) return nullptr;
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) return nullptr;
    std::unique_ptr<FileChunks> chunks(new FileChunks(file, path, QFileInfo(path).size(), chunkBytes));
    while (chunks->window().size() < std::max<qsizetype>(shortest, 1) && chunks->readMore()) {}
    if (chunks->window().size() < shortest) return nullptr;
    return chunks;
}

bool FileChunks::readMore()
{
    if (ended_) return false;
    // What was let go of goes now, once per chunk rather than once per row.
    held_.remove(0, start_);
    start_ = 0;
    const qsizetype had = held_.size();
    held_.resize(had + chunkBytes_);
    const std::size_t got = std::fread(held_.data() + had, 1, std::size_t(chunkBytes_), file_.get());
    if (std::ferror(file_.get())) throw Exception(QStringLiteral("无法读取文件：") + path_);
    held_.truncate(had + qsizetype(got));
    read_ += qint64(got);
    const qsizetype zero = held_.indexOf('\0', had);
    if (zero >= 0) {
        held_.truncate(zero);
        ended_ = zero_ = true;
    } else if (got == 0) {
        ended_ = true;
    }
    // A chunk held and let go of must not keep its room: the window stays a chunk or two.
    if (held_.capacity() > 4 * std::max(held_.size(), chunkBytes_)) held_.squeeze();
    return held_.size() > had;
}

void FileChunks::release(qsizetype count)
{
    const char* begin = window().data();
    lines_ += std::count(begin, begin + count, '\n');
    start_ += count;
}

qsizetype FileChunks::find(QByteArrayView mark, qsizetype from, qsizetype longest)
{
    for (qsizetype searched = from;;) {
        const qsizetype at = window().indexOf(mark, searched);
        if (at >= 0) return at;
        if (window().size() - from > longest) return -1;
        // A mark cut by the end of what is held is found again once the next chunk is in.
        searched = std::max(from, window().size() - mark.size() + 1);
        if (!readMore()) return -1;
    }
}

bool FileChunks::skipTo(QByteArrayView mark)
{
    for (;;) {
        const qsizetype at = window().indexOf(mark);
        if (at >= 0) {
            release(at);
            return true;
        }
        // Only the last bytes can be the beginning of a mark cut by the end of a chunk.
        release(std::max<qsizetype>(0, window().size() - mark.size() + 1));
        if (!readMore()) return false;
    }
}

QByteArray FileChunks::takeLines(QByteArrayView lineEnds, qsizetype longest)
{
    for (qsizetype searched = 0;;) {
        // The bytes before `searched` hold none: they are not searched again.
        const QByteArrayView w = window();
        for (qsizetype i = w.size(); i > searched; --i) {
            if (lineEnds.contains(w[i - 1])) {
                QByteArray lines = bytes(0, i);
                release(i);
                return lines;
            }
        }
        searched = w.size();
        if (w.size() > longest || !readMore()) break;
    }
    if (window().isEmpty()) return {};
    QByteArray rest = window().toByteArray();
    release(window().size());
    return rest;
}

void FileChunks::rewind()
{
    std::rewind(file_.get());
    held_.clear();
    start_ = 0;
    lines_ = 0;
    read_ = 0;
    ended_ = zero_ = false;
}

std::optional<ImportedEncoding> readEncoding(FileChunks& file, const std::function<bool()>& cancelled)
{
    ImportedEncoding encoding;
    encoding.byteOrderMark = file.window().startsWith("\xEF\xBB\xBF");
    Utf8Sniffer sniffer;
    do {
        if (cancelled && cancelled()) return std::nullopt;
        const QByteArrayView bytes = file.window();
        sniffer.add(bytes.data(), quint64(bytes.size()));
        file.release(bytes.size());
    } while (file.readMore());
    encoding.utf8 = encoding.byteOrderMark || sniffer.utf8();
    return encoding;
}
