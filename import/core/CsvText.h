#pragma once
// Reading the CSV files other programs write: records split the way spreadsheet
// programs write them (the text's encoding is told by ImportedText.h).
#include "ImportedText.h"
#include "RowLimits.h"

#include <QString>
#include <QStringList>
#include <functional>

// Records of CSV text, one after the other. Fields are separated by commas; a record
// ends at CR LF, LF or CR alone (files mix them); a field that starts with a double
// quote runs to the quote that closes it, takes commas and line breaks inside, and a
// doubled quote in it is one quote. A record longer than the limits, or one whose quote
// is never closed, raises Exception naming its line; no record is given after it.
class CsvRecords {
public:
    // The next chunk of the text; an empty one at its end.
    using MoreText = std::function<QString()>;

    // Over a text held whole.
    explicit CsvRecords(QString text, RowLimits limits = {}) : text_(std::move(text)), limits_(limits) {}
    // Over a text read chunk by chunk as the records need it: only the record being
    // split and the chunk it lies in are held.
    explicit CsvRecords(MoreText more, RowLimits limits = {})
        : more_(std::move(more)), ended_(false), limits_(limits)
    {
    }

    // The next record's fields; false at the end of the text.
    bool next(QStringList& fields);
    // Characters read so far, and held so far (the whole text, once it has all come).
    qsizetype position() const { return dropped_ + pos_; }
    qsizetype size() const { return dropped_ + text_.size(); }

private:
    bool record(QStringList& fields);
    QString field();
    QString checkedCell(QString value);
    bool takeMore();

    QString text_;
    qsizetype pos_ = 0;
    MoreText more_;
    bool ended_ = true;       // no more text to come
    bool cut_ = false;        // the record last split ran into the end of what is held
    bool open_ = false;       // and a quoted field of it was not closed
    bool longCell_ = false;   // a field of it is longer than the limit
    qsizetype dropped_ = 0;   // characters let go before text_
    RowLimits limits_;
    qint64 line_ = 1;         // the line the record at pos_ begins on
};
