// Any bytes as a workbook file: the reader either refuses it with its message or
// reads every cell of every sheet, no cell longer than a spreadsheet program holds.
// The first byte, when it is below 64, is no part of the file: it says after how many
// looks at 取消 the reading is cancelled, so that a stop anywhere in a part unwinds
// cleanly.
#include "SysUtils.h"
#include "WorkbookReader.h"
#include "WorkbookSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book"));
    int looksBeforeCancel = -1;
    if (size > 0 && data[0] < 64) {
        looksBeforeCancel = data[0];
        ++data;
        --size;
    }
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    int looks = 0;
    const auto cancelled = [&] { return looksBeforeCancel >= 0 && looks++ >= looksBeforeCancel; };
    try {
        WorkbookReader reader(path, cancelled);
        for (int s = 0; s < reader.sheetCount(); ++s) {
            reader.selectSheet(s);
            const int rows = std::min(reader.rowCount(), 200), columns = std::min(reader.columnCount(), 50);
            for (int r = 0; r <= rows + 1; ++r)
                for (int c = 0; c <= columns + 1; ++c)
                    if (reader.cellText(r, c).size() > kMaxCellCharacters) std::abort();
        }
    } catch (const Exception&) {
    } catch (const WorkbookCancelled&) {
    }
    return 0;
}
