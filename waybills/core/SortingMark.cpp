#include "SortingMark.h"

namespace {
// A value starts after the key's closing quote, the colon and the opening quote and
// runs to the next quote; only 100 bytes from there are looked at.
QByteArray valueOf(const QByteArray& text, const QByteArray& key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0) return {};
    const QByteArray window = text.mid(at + key.size() + 3, 100);
    const qsizetype end = window.indexOf('"');
    return end < 0 ? window : window.left(end);
}
}

QString sortingMark(const QByteArray& answer, bool zto)
{
    const QByteArray trimmed = answer.trimmed();
    const QByteArray cut = trimmed.mid(std::max<qsizetype>(0, trimmed.indexOf("mark")), 200);
    if (zto) {
        const QByteArray printMark = valueOf(cut, "printMark");
        if (!printMark.isEmpty()) return QString::fromUtf8(printMark);
    }
    return QString::fromUtf8(valueOf(cut, "mark"));
}
