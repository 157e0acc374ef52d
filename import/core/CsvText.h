#pragma once
// Reading the CSV files other programs write: records split the way spreadsheet
// programs write them (the text's encoding is told by ImportedText.h).
#include "ImportedText.h"

#include <QString>
#include <QStringList>

// Records of CSV text, one after the other. Fields are separated by commas; a record
// ends at CR LF, LF or CR alone (files mix them); a field that starts with a double
// quote runs to the quote that closes it, takes commas and line breaks inside, and a
// doubled quote in it is one quote.
class CsvRecords {
public:
    explicit CsvRecords(QString text) : text_(std::move(text)) {}
    // The next record's fields; false at the end of the text.
    bool next(QStringList& fields);
    // Characters read so far, and in all.
    qsizetype position() const { return pos_; }
    qsizetype size() const { return text_.size(); }

private:
    QString field();

    QString text_;
    qsizetype pos_ = 0;
};
