// CSV sources of the mapped import, read from the file chunk by chunk.
#include "AutoMap.h"
#include "CsvText.h"
#include "FileChunks.h"
#include "SourceTable.h"
#include "SysUtils.h"

namespace {

// The text of the file in chunks that end after a line break, CR or LF, so that no
// character is cut: a file whose lines end in CR alone is read a chunk at a time as well.
// A line too long to be a row comes cut, and the records refuse it.
class CsvFile {
public:
    CsvFile(std::unique_ptr<FileChunks> file, ImportedEncoding encoding)
        : file_(std::move(file)), encoding_(encoding)
    {
    }

    QString chunk()
    {
        for (;;) {
            const QByteArray bytes = file_->takeLines("\r\n", RowLimits().lineRead());
            if (bytes.isNull()) return {};
            const QString text = decodeImportedChunk(bytes, encoding_, first_);
            first_ = false;
            if (!text.isEmpty()) return text;
        }
    }

    int percentRead() const
    {
        const qint64 size = file_->size();
        return size <= 0 ? 100 : int(qMin<qint64>(file_->read(), size) * 100 / size);
    }

private:
    std::unique_ptr<FileChunks> file_;
    ImportedEncoding encoding_;
    bool first_ = true;
};

class CsvTable : public SourceTable {
public:
    explicit CsvTable(CsvRecords records) : records_(std::move(records)) { readHeader(); }
    CsvTable(std::unique_ptr<CsvFile> file)
        : file_(std::move(file)), records_([f = file_.get()] { return f->chunk(); })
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
    std::unique_ptr<FileChunks> file = FileChunks::open(path);
    if (!file) throw Exception(QStringLiteral("无法打开文件：") + path);
    const std::optional<ImportedEncoding> encoding = readEncoding(*file, cancelled);
    if (!encoding) return nullptr;
    if (file->endedAtZero()) throw Exception(QStringLiteral("文件不是CSV文本文件，无法导入！"));
    file->rewind();
    auto table = std::make_unique<CsvTable>(std::make_unique<CsvFile>(std::move(file), *encoding));
    if (table->header().isEmpty()) throw Exception(QStringLiteral("文件中没有列名，无法导入！"));
    return table;
}
