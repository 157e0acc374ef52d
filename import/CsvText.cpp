#include "CsvText.h"
#include "Gbk.h"

bool isUtf8Text(const char* data, quint64 count)
{
    int pending = 0;
    bool ascii = true;
    for (quint64 i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80) ascii = false;
        if (pending > 0) {
            if ((b & 0xC0) != 0x80) return false;
            --pending;
        } else if (b >= 0x80) {
            if (b >= 0xFC && b <= 0xFD) pending = 5;
            else if (b >= 0xF8) pending = 4;   // 0xF8-0xFB, and 0xFE, 0xFF
            else if (b >= 0xF0) pending = 3;
            else if (b >= 0xE0) pending = 2;
            else if (b >= 0xC0) pending = 1;
            else return false;
        }
    }
    return pending == 0 && !ascii;
}

QString decodeImportedText(const QByteArray& bytes)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    if (bytes.startsWith(mark)) return QString::fromUtf8(bytes.mid(mark.size()));
    // The whole text is tested, not a few first bytes: a cut through a character in a
    // short prefix would read a UTF-8 file as GBK.
    if (isUtf8Text(bytes.constData(), quint64(bytes.size()))) return QString::fromUtf8(bytes);
    return fromGb18030(bytes);
}

QString CsvRecords::field()
{
    const qsizetype n = text_.size();
    if (pos_ < n && text_[pos_] == u'"') {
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
            if (q + 1 < n && text_[q + 1] == u'"') {
                value += u'"';
                p = q + 2;
                continue;
            }
            pos_ = q + 1;
            break;
        }
        // Text after the closing quote (a stray quote) stays part of the field.
        while (pos_ < n && text_[pos_] != u',' && text_[pos_] != u'\n' && text_[pos_] != u'\r')
            value += text_[pos_++];
        return value;
    }
    const qsizetype start = pos_;
    while (pos_ < n && text_[pos_] != u',' && text_[pos_] != u'\n' && text_[pos_] != u'\r') ++pos_;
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
        const QChar c = text_[pos_++];
        if (c == u',') continue;
        if (c == u'\r' && pos_ < n && text_[pos_] == u'\n') ++pos_;
        return true;
    }
}
