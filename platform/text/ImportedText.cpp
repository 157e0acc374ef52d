#include "ImportedText.h"
#include "Gbk.h"

#include <optional>

namespace {

const QByteArray kMark("\xEF\xBB\xBF");

// The UTF-8 bytes of the file without their mark; nullopt for a GBK file. The whole
// text is tested, not a few first bytes: a cut through a character in a short prefix
// would read a UTF-8 file as GBK.
std::optional<QByteArrayView> utf8Body(const QByteArray& bytes)
{
    if (bytes.startsWith(kMark)) return QByteArrayView(bytes).sliced(kMark.size());
    if (isUtf8Text(bytes.constData(), quint64(bytes.size()))) return QByteArrayView(bytes);
    return std::nullopt;
}

} // namespace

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
    if (const auto utf8 = utf8Body(bytes)) return QString::fromUtf8(*utf8);
    return fromGb18030(bytes);
}

QByteArray importedTextAsGbk(const QByteArray& bytes)
{
    if (const auto utf8 = utf8Body(bytes)) return toGbkKeepingAll(QString::fromUtf8(*utf8));
    return bytes;
}
