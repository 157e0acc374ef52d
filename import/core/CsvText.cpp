#include "CsvText.h"

#include "SysUtils.h"

namespace {
const QString kFile = QStringLiteral("文件");

// Line ends as records end: CR LF, LF or CR alone.
qint64 lineBreaks(QStringView text)
{
    qint64 breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) ++breaks;
    return breaks;
}
}

QString CsvRecords::field()
{
    const qsizetype n = text_.size();
    const QChar* t = text_.constData();
    if (pos_ < n && t[pos_] == u'"') {
        QString value;
        qsizetype p = pos_ + 1;
        for (;;) {
            const qsizetype q = text_.indexOf(u'"', p);
            if (q < 0) {   // not closed in the text held: the rest of it, so far
                value += QStringView(text_).mid(p);
                pos_ = n;
                cut_ = open_ = true;
                break;
            }
            value += QStringView(text_).mid(p, q - p);
            if (q + 1 < n && t[q + 1] == u'"') {
                value += u'"';
                p = q + 2;
                continue;
            }
            pos_ = q + 1;
            break;
        }
        // Text after the closing quote (a stray quote) stays part of the field.
        while (pos_ < n && t[pos_] != u',' && t[pos_] != u'\n' && t[pos_] != u'\r') value += t[pos_++];
        if (pos_ >= n) cut_ = true;
        return checkedCell(value);
    }
    const qsizetype start = pos_;
    while (pos_ < n && t[pos_] != u',' && t[pos_] != u'\n' && t[pos_] != u'\r') ++pos_;
    if (pos_ >= n) cut_ = true;
    return checkedCell(text_.mid(start, pos_ - start));
}

QString CsvRecords::checkedCell(QString value)
{
    if (value.size() > limits_.cell) longCell_ = true;
    return value;
}

bool CsvRecords::record(QStringList& fields)
{
    fields.clear();
    const qsizetype n = text_.size();
    if (pos_ >= n) {
        cut_ = true;
        return false;
    }
    for (;;) {
        fields.append(field());
        if (pos_ >= n) return true;
        const QChar c = text_.at(pos_++);
        if (c == u',') continue;
        if (c == u'\r') {
            if (pos_ >= n) cut_ = true;   // its LF may open the next chunk
            else if (text_.at(pos_) == u'\n') ++pos_;
        }
        return true;
    }
}

bool CsvRecords::takeMore()
{
    dropped_ += pos_;
    text_.remove(0, pos_);
    pos_ = 0;
    // At least as much again as is held: a record longer than a chunk is split again
    // a few times, not once per chunk.
    const qsizetype want = qMax<qsizetype>(text_.size(), 1);
    qsizetype got = 0;
    while (got < want) {
        const QString chunk = more_();
        if (chunk.isEmpty()) {
            ended_ = true;
            break;
        }
        text_ += chunk;
        got += chunk.size();
    }
    return got > 0;
}

bool CsvRecords::next(QStringList& fields)
{
    for (;;) {
        const qsizetype start = pos_;
        cut_ = open_ = longCell_ = false;
        const bool got = record(fields);
        // The row's length first, as soon as it is passed, so that the reading stops
        // there; a cell's only once the row is whole, so that the reason is the same
        // however the text comes.
        if (pos_ - start > limits_.row) throw Exception(limits_.rowTooLong(kFile, line_));
        if (cut_ && !ended_) {
            // The record may go on in the text still to come: split it again with more.
            pos_ = start;
            takeMore();
            continue;
        }
        if (longCell_) throw Exception(limits_.cellTooLong(kFile, line_));
        if (open_) throw Exception(quoteNotClosed(kFile, line_));
        line_ += lineBreaks(QStringView(text_).sliced(start, pos_ - start));
        return got;
    }
}
