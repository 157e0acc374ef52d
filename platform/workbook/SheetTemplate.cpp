/*
 * Turns a JSON description into the first row and the column settings of a new workbook. The whole
 * header and column count are checked before the first call to the writer, so a refused
 * description leaves the book untouched; each column entry then goes through setColumn and
 * writeText in turn.
 */
#include "SheetTemplate.h"
#include "SysUtils.h"
#include "WorkbookWriter.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
[[noreturn]] void refuse(const QString& path, const QString& why)
{
    throw Exception(QStringLiteral("表格模板 %1 无法使用：%2").arg(path, why));
}
}

void applySheetTemplate(const QString& path, WorkbookWriter& book)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) refuse(path, file.errorString());
    QJsonParseError error;
    // At most 1 MiB is read: JSON running past that is cut short and refused below as unparsable.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(1 << 20), &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || root.value(QStringLiteral("format")).toString() != QStringLiteral("tessaly-sheet-template"))
        refuse(path, QStringLiteral("不是表格模板"));
    if (root.value(QStringLiteral("version")).toInt() != 1) refuse(path, QStringLiteral("版本不符"));
    const QJsonArray columns = root.value(QStringLiteral("columns")).toArray();
    // A spreadsheet has 16384 columns; a description naming more is no template of ours.
    if (columns.size() > 16384) refuse(path, QStringLiteral("列数过多"));
    for (int c = 0; c < columns.size(); ++c) {
        const QJsonObject column = columns[c].toObject();
        // A missing or non-numeric width counts as 12; 0 becomes 1 and 300 becomes 255.
        const double width = qBound(1.0, column.value(QStringLiteral("width")).toDouble(12), 255.0);
        book.setColumn(c + 1, width, column.value(QStringLiteral("text")).toBool());
        book.writeText(1, c + 1, column.value(QStringLiteral("heading")).toString());
    }
}
