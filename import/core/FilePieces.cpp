#include "FilePieces.h"

#include "ImportedText.h"
#include "SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

FilePieces::FilePieces(std::FILE* file, QString path, qint64 size, qsizetype pieceBytes)
    : file_(file, &std::fclose), path_(std::move(path)), size_(size), pieceBytes_(std::max<qsizetype>(pieceBytes, 1))
{
}

std::unique_ptr<FilePieces> FilePieces::open(const QString& path, qsizetype shortest, qsizetype pieceBytes)
{
    if (path.isEmpty()) return nullptr;
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) return nullptr;
    std::unique_ptr<FilePieces> pieces(new FilePieces(file, path, QFileInfo(path).size(), pieceBytes));
    while (pieces->window().size() < std::max<qsizetype>(shortest, 1) && pieces->readMore()) {}
    if (pieces->window().size() < shortest) return nullptr;
    return pieces;
}

bool FilePieces::readMore()
{
    if (ended_) return false;
    // What was let go of goes now, once per piece rather than once per row.
    held_.remove(0, start_);
    start_ = 0;
    const qsizetype had = held_.size();
    held_.resize(had + pieceBytes_);
    const std::size_t got = std::fread(held_.data() + had, 1, std::size_t(pieceBytes_), file_.get());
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
    // A piece held and let go of must not keep its room: the window stays a piece or two.
    if (held_.capacity() > 4 * std::max(held_.size(), pieceBytes_)) held_.squeeze();
    return held_.size() > had;
}

qsizetype FilePieces::find(QByteArrayView mark, qsizetype from)
{
    for (qsizetype searched = from;;) {
        const qsizetype at = window().indexOf(mark, searched);
        if (at >= 0) return at;
        // A mark cut by the end of what is held is found again once the next piece is in.
        searched = std::max(from, window().size() - mark.size() + 1);
        if (!readMore()) return -1;
    }
}

bool FilePieces::skipTo(QByteArrayView mark)
{
    for (;;) {
        const qsizetype at = window().indexOf(mark);
        if (at >= 0) {
            release(at);
            return true;
        }
        // Only the last bytes can be the beginning of a mark cut by the end of a piece.
        release(std::max<qsizetype>(0, window().size() - mark.size() + 1));
        if (!readMore()) return false;
    }
}

QByteArray FilePieces::takeLines(QByteArrayView lineEnds)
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
        if (!readMore()) break;
    }
    if (window().isEmpty()) return {};
    QByteArray rest = window().toByteArray();
    release(window().size());
    return rest;
}

void FilePieces::rewind()
{
    std::rewind(file_.get());
    held_.clear();
    start_ = 0;
    read_ = 0;
    ended_ = zero_ = false;
}

std::optional<ImportedEncoding> readEncoding(FilePieces& file, const std::function<bool()>& cancelled)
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
