#include "CsvText.h"

QString CsvRecords::field()
{
    const qsizetype n = text_.size();
    const QChar* t = text_.constData();
    if (pos_ < n && t[pos_] == u'"') {
        QString value;
        qsizetype p = pos_ + 1;
        for (;;) {
            const qsizetype q = text_.indexOf(u'"', p);
            if (q < 0) {   // never closed: the rest of the text
                value += QStringView(text_).mid(p);
                pos_ = n;
                return value;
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
        return value;
    }
    const qsizetype start = pos_;
    while (pos_ < n && t[pos_] != u',' && t[pos_] != u'\n' && t[pos_] != u'\r') ++pos_;
    return text_.mid(start, pos_ - start);
}

bool CsvRecords::next(QStringList& fields)
{
    fields.clear();
    const qsizetype n = text_.size();
    if (pos_ >= n) return false;
    for (;;) {
        fields.append(field());
        if (pos_ >= n) return true;
        const QChar c = text_.at(pos_++);
        if (c == u',') continue;
        if (c == u'\r' && pos_ < n && text_.at(pos_) == u'\n') ++pos_;
        return true;
    }
}
