// Any bytes as a notification of the local print component: the readers must not
// fail, and what they find must be in the text. Also the issuer's answer cut for
// its print data.
#include "ComponentNotice.h"
#include "PrintTask.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void check(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const bool readable = noticeReadable(text);
    if (noticeRendered(text)) check(text.contains(QStringLiteral("rendered")));
    if (noticeFailed(text)) check(text.contains(QStringLiteral("failed")));

    // Only a notification names a task or speaks of a document; one that cannot spell
    // the member's name, even escaped, names none.
    const std::optional<QString> task = noticeTaskId(text);
    const QString anyDocument = QStringLiteral("\x01 any document");
    check(readable || (!task && !noticeSpeaksOf(text, anyDocument)));
    const bool escapes = text.contains(QLatin1Char('\\'));
    if (readable && !escapes && !text.contains(QStringLiteral("taskID"))) check(!task);
    if (readable && !escapes && !text.contains(QStringLiteral("documentID"))) check(noticeSpeaksOf(text, anyDocument));

    const QString picture = noticePreviewImage(text);
    if (!picture.isEmpty()) check(text.contains(picture) && picture.endsWith(QStringLiteral(".jpg")));
    check(previewImageFile(picture).size() <= picture.size());

    const PrinterSettingsReply settings = readPrinterSettings(text);
    check(settings.logoCount >= 0 && settings.logoCount <= 2);
    for (const auto& offset : {settings.horizontalOffsetCm, settings.verticalOffsetCm})
        check(!offset || !std::isnan(*offset));

    const QString printData = cutPrintData(text);
    check(printData.isEmpty()
          || (printData.contains(QStringLiteral("\"encryptedData")) && !printData.contains(QLatin1Char('\\'))));
    return 0;
}
