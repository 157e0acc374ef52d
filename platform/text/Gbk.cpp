#include "Gbk.h"
#include "GbkBytes.h"
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace {

constexpr const char* kGbk = "CP936";
constexpr const char* kGb18030 = "GB18030";
constexpr const char* kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
constexpr size_t kFailed = size_t(-1);

// One iconv handle per thread and direction: opening one costs far more than
// converting an address, and a handle must not be shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == iconv_t(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Back to the initial state, in case the last call stopped half-way.
    iconv_t reset()
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

iconv_t encoder()
{
    thread_local Converter c(kGbk, kUtf16);
    return c.reset();
}

iconv_t gb18030Encoder()
{
    thread_local Converter c(kGb18030, kUtf16);
    return c.reset();
}

iconv_t gbkDecoder()
{
    thread_local Converter c(kUtf16, kGbk);
    return c.reset();
}

iconv_t gb18030Decoder()
{
    thread_local Converter c(kUtf16, kGb18030);
    return c.reset();
}

// Converts all of `in` with `cd` into `out`; false when it cannot.
bool convertWhole(iconv_t cd, char* in, size_t inLeft, char*& out, size_t& outLeft)
{
    return iconv(cd, &in, &inLeft, &out, &outLeft) != kFailed && inLeft == 0;
}

// Two bytes that GBK reads as no character.
bool unassignedPair(const char* bytes, qsizetype size)
{
    if (size != 2) return false;
    char16_t unit[2];
    char* out = reinterpret_cast<char*>(unit);
    size_t outLeft = sizeof unit;
    return !convertWhole(gbkDecoder(), const_cast<char*>(bytes), 2, out, outLeft);
}

QString decode(const QByteArray& bytes, iconv_t cd, bool keepAll = false)
{
    if (bytes.isEmpty()) return {};
    // A character never gives more UTF-16 units than it has bytes: 1 or 2 bytes
    // give one unit, a GB18030 4-byte form one or two.
    QString out(bytes.size(), Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* const begin = reinterpret_cast<char*>(out.data());
    char* o = begin;
    size_t outLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != kFailed) break;
        if (errno == E2BIG) break; // cannot happen with the size above
        // An invalid byte, an unassigned pair, or a lead byte without its second byte.
        // An unassigned pair is skipped whole, so the next character is read in step.
        const auto b = reinterpret_cast<const unsigned char*>(in);
        size_t skip = 1;
        char* const mark = o;
        const size_t room = outLeft;
        if (keepAll && gbk::isFourByteForm(bytes, in - bytes.constData()) && convertWhole(gb18030Decoder(), in, 4, o, outLeft)) {
            skip = 4;
        } else if (keepAll && inLeft >= 2 && gbk::isLead(char(b[0])) && gbk::isTrail(char(b[1]))
                   && convertWhole(gb18030Decoder(), in, 2, o, outLeft)) {
            skip = 2;   // a GB18030 two-byte form on a pair GBK leaves unassigned
        } else {
            o = mark;
            outLeft = room;
            // The byte helpers walk the text the same way.
            skip = size_t(gbk::charLength(bytes, in - bytes.constData()));
            const char16_t question = u'?';
            memcpy(o, &question, 2);
            o += 2;
            outLeft -= 2;
        }
        in += skip;
        inLeft -= skip;
    }
    out.truncate((o - begin) / 2);
    return out;
}

QByteArray encode(const QString& text, bool keepAll)
{
    if (text.isEmpty()) return {};
    // Every UTF-16 unit gives at most 2 bytes (a surrogate pair gives one "?"), or
    // 4 when a character GBK lacks keeps its four-byte form.
    QByteArray out(text.size() * (keepAll ? 4 : 2), Qt::Uninitialized);
    iconv_t cd = encoder();
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != kFailed) break;
        if (errno == E2BIG) break; // cannot happen with the size above
        // EILSEQ: no GBK form (or a lone surrogate); EINVAL: a high surrogate at the end.
        const char16_t* u = reinterpret_cast<const char16_t*>(in);
        size_t skip = 2;
        if (QChar::isHighSurrogate(u[0]) && inLeft >= 4 && QChar::isLowSurrogate(u[1])) skip = 4;
        char* const mark = o;
        const size_t room = outLeft;
        // A four-byte form, or a two-byte one on a pair GBK leaves unassigned: one GBK
        // assigns would read back as another character.
        if (!keepAll || !convertWhole(gb18030Encoder(), in, skip, o, outLeft) || !(o - mark == 4 || unassignedPair(mark, o - mark))) {
            o = mark;
            outLeft = room;
            *o++ = '?';
            --outLeft;
        }
        in += skip;
        inLeft -= skip;
    }
    out.truncate(o - out.data());
    return out;
}

} // namespace

QByteArray toGbk(const QString& text)
{
    return encode(text, false);
}

QByteArray toGbkKeepingAll(const QString& text)
{
    return encode(text, true);
}

QString fromGbk(const QByteArray& bytes)
{
    return decode(bytes, gbkDecoder());
}

QString fromGbkKeepingAll(const QByteArray& bytes)
{
    return decode(bytes, gbkDecoder(), true);
}

QString fromUtf8OrGbk(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromGbk(bytes) : text;
}

QString fromGb18030(const QByteArray& bytes)
{
    return decode(bytes, gb18030Decoder());
}
