// libFuzzer target: any bytes in a sheet template file set up a workbook that saves, or
// are refused with a message; never a crash, a hang or undefined behaviour.
#include "SheetTemplate.h"
#include "SysUtils.h"
#include "WorkbookWriter.h"
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.xlt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    try {
        WorkbookWriter book;
        applySheetTemplate(path, book);
        book.save(dir.filePath(QStringLiteral("fuzz.xlsx")));
    } catch (const Exception&) {
    }
    return 0;
}
