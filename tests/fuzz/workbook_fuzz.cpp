// Any bytes as a workbook file: the reader either refuses it with its message or
// reads every cell of every sheet.
#include "SysUtils.h"
#include "WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        WorkbookReader reader(path);
        for (int s = 0; s < reader.sheetCount(); ++s) {
            reader.selectSheet(s);
            const int rows = std::min(reader.rowCount(), 200), columns = std::min(reader.columnCount(), 50);
            for (int r = 0; r <= rows + 1; ++r)
                for (int c = 0; c <= columns + 1; ++c) reader.cellText(r, c);
        }
    } catch (const Exception&) {
    }
    return 0;
}
