#include "GbkBytes.h"

namespace gbk {

qsizetype charLength(const QByteArray& text, qsizetype i)
{
    return i + 1 < text.size() && isLead(text[i]) && isTrail(text[i + 1]) ? 2 : 1;
}

namespace {

// The first character start at or after index i, walking on from start, a
// character start at or before i.
qsizetype charStartFrom(const QByteArray& text, qsizetype start, qsizetype i)
{
    while (start < i) start += charLength(text, start);
    return start;
}

// 0-based index of the first character-aligned match at or after the character
// start `start`, or -1.
qsizetype alignedIndexOf(const QByteArray& text, const QByteArray& sub, qsizetype start)
{
    if (sub.isEmpty()) return -1;
    qsizetype walk = start;
    for (qsizetype j = text.indexOf(sub, start); j >= 0; j = text.indexOf(sub, walk)) {
        walk = charStartFrom(text, walk, j);
        if (walk == j) return j;
        // j was a second byte; walk is now the start of the next character.
    }
    return -1;
}

} // namespace

QByteArray cut(const QByteArray& text, qsizetype p, qsizetype n)
{
    if (p < 1) p = 1;
    if (n < 1 || p > text.size()) return {};
    return text.mid(p - 1, qMin(n, text.size() - p + 1));
}

QByteArray from(const QByteArray& text, qsizetype p)
{
    return cut(text, p, text.size());
}

QByteArray safeCut(const QByteArray& text, qsizetype n)
{
    if (n >= text.size()) return text;
    if (n < 1) return {};
    // The start of the character holding byte n.
    qsizetype last = 0;
    while (last + charLength(text, last) < n) last += charLength(text, last);
    return text.left(last + charLength(text, last) > n ? last : n);
}

bool isFourByteForm(const QByteArray& text, qsizetype i)
{
    const auto digit = [&text](qsizetype j) { return text[j] >= '0' && text[j] <= '9'; };
    return i >= 0 && i + 3 < text.size() && isLead(text[i]) && digit(i + 1) && isLead(text[i + 2]) && digit(i + 3);
}

QByteArray safeCutKeepingAll(const QByteArray& text, qsizetype n)
{
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype length = isFourByteForm(text, end) ? 4 : charLength(text, end);
        if (end + length > n) break;
        end += length;
    }
    return text.left(end);
}

qsizetype pos(const QByteArray& text, const QByteArray& sub)
{
    return alignedIndexOf(text, sub, 0) + 1;
}

qsizetype bytePos(const QByteArray& text, const QByteArray& sub)
{
    if (sub.isEmpty()) return 0;
    return text.indexOf(sub) + 1;
}

qsizetype lastBytePos(const QByteArray& text, const QByteArray& sub)
{
    if (sub.isEmpty()) return 0;
    return text.lastIndexOf(sub) + 1;
}

void removeFirst(QByteArray& text, const QByteArray& sub)
{
    replaceFirst(text, sub, {});
}

void replaceFirst(QByteArray& text, const QByteArray& sub, const QByteArray& by)
{
    const qsizetype j = alignedIndexOf(text, sub, 0);
    if (j >= 0) text.replace(j, sub.size(), by);
}

void replaceAll(QByteArray& text, const QByteArray& sub, const QByteArray& by)
{
    qsizetype j = alignedIndexOf(text, sub, 0);
    if (j < 0) return;
    QByteArray out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (j >= 0) {
        out.append(text.constData() + copied, j - copied);
        out.append(by);
        copied = j + sub.size();
        // The rest of the text is searched as a text of its own.
        j = alignedIndexOf(text, sub, copied);
    }
    out.append(text.constData() + copied, text.size() - copied);
    text = out;
}

QByteArray trim(const QByteArray& text)
{
    auto isBlank = [](char b) { return static_cast<unsigned char>(b) <= 0x20; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

} // namespace gbk
