#pragma once
// Reading the CSV files other programs write: the text's encoding told from its bytes,
// and records split the way spreadsheet programs write them.
#include <QString>
#include <QStringList>

// True when the bytes are UTF-8 with at least one byte that is not ASCII: every lead
// byte followed by its continuation bytes (lead bytes of 5- and 6-byte forms counted
// as such), none cut off by the end.
bool isUtf8Text(const char* data, quint64 count);

// The text of an imported file: UTF-8 when it starts with a byte-order mark or reads as
// UTF-8 throughout, otherwise GBK (read as GB18030, its superset). The mark is dropped.
QString decodeImportedText(const QByteArray& bytes);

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
