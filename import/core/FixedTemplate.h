#pragma once
// Orders typed into the fixed layout of the ordinary import: a CSV file beginning
// with one of the two fixed headers, or a text file, one order per line, every
// field ended by an ASCII comma (no quoting):
//   收件人, 电话[, 第二个电话], 地址 | 省,市,区县,乡镇街道具体地址, 品名, 规格, 数量
//   [, 单价, 付款总额, 代收金额], 备注 (the rest of the line)
// A header line (its first 10 bytes hold 人 or 姓名) decides the layout: four address
// columns when it holds 省, three price columns when it holds 单价; a text without
// one is all data, with one address column and no prices. Fields are GBK bytes.
#include "ImportAddress.h"
#include "ImportedText.h"
#include "RowLimits.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct TemplateOrder {
    int row = 0;                   // counted rows, from 1
    QString recipient;             // 姓名, name
    QString phones, mobile, landline;  // 电话, 手机, 固话
    ImportedAddress address;       // town left empty by the four-column layout
    QString title;                 // 品名
    QString variant;               // 规格, properties
    QString quantity;              // 数量, 总数量: "1" when blank
    std::optional<QString> price;  // 单价, when given
    std::optional<QString> paid;   // 付款总额, when given
    std::optional<QString> cashOnDelivery;  // 代收金额, when above 0
    std::optional<QString> note;   // 卖家备注: the rest of the line, when the line goes on
};

class FileChunks;

class FixedTemplateReader {
public:
    // `file`: GBK or UTF-8, told from all its bytes (one pass over it first), then read
    // as it comes, a run of whole lines at a time. `textFile`: full-width commas
    // separate fields too (a file typed in a text editor).
    FixedTemplateReader(FileChunks& file, bool textFile, RowLimits limits = {});
    // The next order; false at the end. A line that is empty, holds no comma or begins
    // with one (an empty spreadsheet row) is passed over and not counted. A line or a
    // field longer than the limits raises Exception naming the line.
    // The split of a one-column address asks `regions` nothing; the caller adds the
    // district key.
    bool next(TemplateOrder& order);

private:
    // The next run of whole lines as GBK; false at the end of the file.
    bool nextLines();
    // The line from at_ up to its LF (not taken), refused when too long.
    QByteArray lineAt(qsizetype end) const;

    FileChunks& file_;
    ImportedEncoding encoding_;
    bool textFile_;
    RowLimits limits_;
    bool first_ = true;
    QByteArray text_;       // the run of lines being read
    qsizetype at_ = 0;
    int row_ = 0;
    qint64 line_ = 0;       // the lines of the file taken
    bool prices_ = false;
    bool splitAddress_ = false;
};

// The one-column address split of this layout, on GBK text.
void splitTemplateAddress(ImportedAddress& address);
