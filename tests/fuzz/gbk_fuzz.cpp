// Any bytes through the GBK conversions and byte helpers. Besides crashes, checks
// the rule the helpers rest on: in text made by toGbk, every character's bytes are
// found where that character stands.
#include "Gbk.h"
#include "GbkBytes.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype p = size > 0 ? qsizetype(data[0]) - 8 : 0;
    const qsizetype n = size > 1 ? qsizetype(data[1]) - 8 : 0;

    // The helpers on raw bytes: whatever they hold.
    const QByteArray chunk = gbk::cut(raw, p, n);
    check(chunk.size() <= qMax<qsizetype>(n, 0));
    const QByteArray safe = gbk::safeCut(raw, n);
    check(safe.size() <= qMax<qsizetype>(n, 0) && (n < 1 || n >= raw.size() || safe.size() >= n - 1));
    const QByteArray sub = gbk::cut(raw, p, 2);
    const qsizetype at = gbk::pos(raw, sub);
    check(at == 0 || raw.mid(at - 1, sub.size()) == sub);
    QByteArray changed = raw;
    gbk::replaceAll(changed, sub, "ab");
    gbk::removeFirst(changed, "ab");
    gbk::trim(changed);
    fromGb18030(raw);

    // Text the program makes: every character is found at its own place.
    const QString text = fromGbk(raw);
    const QByteArray bytes = toGbk(text);
    check(fromGbk(bytes) == text);
    const qsizetype k = text.isEmpty() ? 0 : qsizetype(size % size_t(text.size()));
    const QByteArray before = toGbk(text.left(k));
    const QByteArray ch = toGbk(text.mid(k, 1));
    const qsizetype found = gbk::pos(bytes, ch);
    check(ch.isEmpty() || (found > 0 && found <= before.size() + 1));
    check(gbk::safeCut(bytes, before.size()) == before);

    const QString wide = QString::fromUtf8(raw);
    check(fromGbkKeepingAll(toGbkKeepingAll(text)) == text);
    // A service answer: any bytes read; one written in UTF-8 reads as written.
    toGbk(fromUtf8OrGbk(raw));
    check(fromUtf8OrGbk(wide.toUtf8()) == wide);
    fromGbkKeepingAll(toGbkKeepingAll(wide));
    return 0;
}
