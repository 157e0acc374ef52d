#include "ImportedText.h"
#include "Gbk.h"

#include <QStringDecoder>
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

// UTF-8 bytes as text, a mark at their start kept: QString::fromUtf8 drops one, which
// takes a character from a chunk that begins with it, and a second mark from a file.
QString fromUtf8KeepingMarks(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

} // namespace

void Utf8Sniffer::add(const char* data, quint64 count)
{
    for (quint64 i = 0; i < count && valid_; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80) ascii_ = false;
        if (pending_ > 0) {
            if ((b & 0xC0) != 0x80) valid_ = false;
            --pending_;
        } else if (b >= 0x80) {
            if (b >= 0xFC && b <= 0xFD) pending_ = 5;
            else if (b >= 0xF8) pending_ = 4;   // 0xF8-0xFB, and 0xFE, 0xFF
            else if (b >= 0xF0) pending_ = 3;
            else if (b >= 0xE0) pending_ = 2;
            else if (b >= 0xC0) pending_ = 1;
            else valid_ = false;
        }
    }
}

bool isUtf8Text(const char* data, quint64 count)
{
    Utf8Sniffer sniffer;
    sniffer.add(data, count);
    return sniffer.utf8();
}

QString decodeImportedText(const QByteArray& bytes)
{
    if (const auto utf8 = utf8Body(bytes)) return fromUtf8KeepingMarks(*utf8);
    return fromGb18030(bytes);
}

QString decodeImportedChunk(const QByteArray& bytes, ImportedEncoding encoding, bool first)
{
    if (!encoding.utf8) return fromGb18030(bytes);
    const qsizetype skip = first && encoding.byteOrderMark && bytes.startsWith(kMark) ? kMark.size() : 0;
    return fromUtf8KeepingMarks(QByteArrayView(bytes).sliced(skip));
}

QByteArray importedChunkAsGbk(const QByteArray& bytes, ImportedEncoding encoding, bool first)
{
    return encoding.utf8 ? toGbkKeepingAll(decodeImportedChunk(bytes, encoding, first)) : bytes;
}
