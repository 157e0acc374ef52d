// CSV sources of the mapped import, read from the file piece by piece.
#include "AutoMap.h"
#include "CsvText.h"
#include "SourceTable.h"
#include "SysUtils.h"
#include <QFile>
#include <cstdio>

namespace {

constexpr qsizetype kPieceBytes = 1 << 20;

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FileHandle openFile(const QString& path)
{
    FileHandle file(std::fopen(QFile::encodeName(path).constData(), "rb"), &std::fclose);
    if (!file) throw Exception(QStringLiteral("无法打开文件：") + path);
    return file;
}

// Reads up to one piece; raises Exception on a read error.
QByteArray readPiece(std::FILE* file, const QString& path)
{
    QByteArray bytes(kPieceBytes, Qt::Uninitialized);
    const std::size_t got = std::fread(bytes.data(), 1, std::size_t(kPieceBytes), file);
    if (std::ferror(file)) throw Exception(QStringLiteral("无法读取文件：") + path);
    bytes.truncate(qsizetype(got));
    return bytes;
}

// The text of the file in pieces that end after a line break, CR or LF, so that no
// character is cut (neither byte is ever part of a GBK or UTF-8 character): a file whose
// lines end in CR alone is read a piece at a time as well.
class CsvFile {
    // Just past the last line break of `bytes`, 0 when there is none; the bytes before
    // `from` hold none, and are not searched again.
    static qsizetype lineBreakEnd(const QByteArray& bytes, qsizetype from)
    {
        for (qsizetype i = bytes.size(); i > from; --i)
            if (bytes[i - 1] == '\n' || bytes[i - 1] == '\r') return i;
        return 0;
    }

public:
    CsvFile(FileHandle file, const QString& path, ImportedEncoding encoding, qint64 size)
        : file_(std::move(file)), path_(path), encoding_(encoding), size_(size)
    {
    }

    QString piece()
    {
        while (!atEnd_) {
            QByteArray bytes = readPiece(file_.get(), path_);
            read_ += bytes.size();
            atEnd_ = bytes.isEmpty();
            const qsizetype held = carry_.size();
            carry_ += bytes;
            const qsizetype cut = atEnd_ ? carry_.size() : lineBreakEnd(carry_, held);
            if (cut == 0) continue;   // a line longer than a piece: read on
            const QString text = decodeImportedPiece(carry_.first(cut), encoding_, first_);
            first_ = false;
            carry_.remove(0, cut);
            if (!text.isEmpty()) return text;
        }
        return {};
    }

    int percentRead() const { return size_ <= 0 ? 100 : int(qMin<qint64>(read_, size_) * 100 / size_); }

private:
    FileHandle file_;
    QString path_;
    ImportedEncoding encoding_;
    qint64 size_;
    qint64 read_ = 0;
    QByteArray carry_;
    bool first_ = true;
    bool atEnd_ = false;
};

class CsvTable : public SourceTable {
public:
    explicit CsvTable(CsvRecords records) : records_(std::move(records)) { readHeader(); }
    CsvTable(std::unique_ptr<CsvFile> file)
        : file_(std::move(file)), records_([f = file_.get()] { return f->piece(); })
    {
        readHeader();
    }
    QStringList header() const override { return header_; }
    QString channel() const override { return csvChannel(headerLine_); }
    bool nextRow(QStringList& cells) override { return records_.next(cells); }
    int percentRead() const override
    {
        if (file_) return file_->percentRead();
        return records_.size() == 0 ? 100 : int(records_.position() * 100 / records_.size());
    }

private:
    void readHeader()
    {
        QStringList fields;
        records_.next(fields);
        headerLine_ = fields.join(u',');
        for (const QString& f : fields) {
            if (f.isEmpty()) break;
            header_.append(f);
        }
    }

    std::unique_ptr<CsvFile> file_;
    CsvRecords records_;
    QString headerLine_;
    QStringList header_;
};

} // namespace

std::unique_ptr<SourceTable> csvTable(const QString& text) { return std::make_unique<CsvTable>(CsvRecords(text)); }

std::unique_ptr<SourceTable> openCsvTable(const QString& path, const std::function<bool()>& cancelled)
{
    // One pass over the whole file first: a zero byte anywhere refuses it (text files
    // hold none; a workbook or a picture renamed .csv does), and the encoding is told
    // from all of its bytes.
    FileHandle file = openFile(path);
    Utf8Sniffer sniffer;
    ImportedEncoding encoding;
    qint64 size = 0;
    for (;;) {
        if (cancelled && cancelled()) return nullptr;
        const QByteArray bytes = readPiece(file.get(), path);
        if (bytes.isEmpty()) break;
        if (size == 0) encoding.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
        if (bytes.contains('\0')) throw Exception(QStringLiteral("文件不是CSV文本文件，无法导入！"));
        sniffer.add(bytes.constData(), quint64(bytes.size()));
        size += bytes.size();
    }
    encoding.utf8 = encoding.byteOrderMark || sniffer.utf8();
    std::rewind(file.get());
    auto table = std::make_unique<CsvTable>(std::make_unique<CsvFile>(std::move(file), path, encoding, size));
    if (table->header().isEmpty()) throw Exception(QStringLiteral("文件中没有列名，无法导入！"));
    return table;
}
