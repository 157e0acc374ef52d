// CSV sources of the mapped import.
#include "AutoMap.h"
#include "CsvText.h"
#include "SourceTable.h"
#include "SysUtils.h"
#include <QFile>

namespace {

class CsvTable : public SourceTable {
public:
    explicit CsvTable(const QString& text) : records_(text)
    {
        QStringList fields;
        records_.next(fields);
        headerLine_ = fields.join(u',');
        for (const QString& f : fields) {
            if (f.isEmpty()) break;
            header_.append(f);
        }
    }
    QStringList header() const override { return header_; }
    QString channel() const override { return csvChannel(headerLine_); }
    bool nextRow(QStringList& cells) override { return records_.next(cells); }
    int percentRead() const override
    {
        return records_.size() == 0 ? 100 : int(records_.position() * 100 / records_.size());
    }

private:
    CsvRecords records_;
    QString headerLine_;
    QStringList header_;
};

} // namespace

std::unique_ptr<SourceTable> csvTable(const QString& text) { return std::make_unique<CsvTable>(text); }

std::unique_ptr<SourceTable> openCsvTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("无法打开文件：") + path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw Exception(QStringLiteral("无法读取文件：") + path);
    // Text files hold no zero byte; a workbook or a picture renamed .csv does.
    if (bytes.contains('\0')) throw Exception(QStringLiteral("文件不是CSV文本文件，无法导入！"));
    auto table = csvTable(decodeImportedText(bytes));
    if (table->header().isEmpty()) throw Exception(QStringLiteral("文件中没有列名，无法导入！"));
    return table;
}
