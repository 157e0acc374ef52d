/*
 * Words the messages that refuse a broken import file, giving the file, the line and, for lengths,
 * the limit that was passed.
 */
#include "RowLimits.h"

namespace {
// 1048576 as "1MB", 65536 as "64KB", 100 as "100B".
QString sizeText(qsizetype size)
{
    // The unit is the largest that divides the size evenly, so nothing is rounded: 1572864 gives
    // "1536KB" and 1536 gives "1536B".
    if (size >= (1 << 20) && size % (1 << 20) == 0) return QStringLiteral("%1MB").arg(size >> 20);
    if (size >= (1 << 10) && size % (1 << 10) == 0) return QStringLiteral("%1KB").arg(size >> 10);
    return QStringLiteral("%1B").arg(size);
}
}

QString RowLimits::rowTooLong(const QString& file, qint64 line) const
{
    return QStringLiteral("%1第%2行太长（一行不能超过%3），可能缺少换行或引号没有配对，无法导入！")
        .arg(file)
        .arg(line)
        .arg(sizeText(row));
}

QString RowLimits::cellTooLong(const QString& file, qint64 line) const
{
    return QStringLiteral("%1第%2行有一个单元格太长（一个单元格不能超过%3），可能引号没有配对，无法导入！")
        .arg(file)
        .arg(line)
        .arg(sizeText(cell));
}

QString quoteNotClosed(const QString& file, qint64 line)
{
    return QStringLiteral("%1第%2行的引号没有配对，无法导入！").arg(file).arg(line);
}
