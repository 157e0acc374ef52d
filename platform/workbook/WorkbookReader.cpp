/*
 * Picks a format reader by the file's first bytes and serves cells from the one sheet loaded last.
 * The constructor opens the source and loads the active sheet, so the row, column and text queries
 * have a sheet to answer from as soon as it returns. selectSheet replaces that sheet with another.
 * The messages shared by both format readers are worded here too.
 */
#include "WorkbookReader.h"

#include "SysUtils.h"
#include "TextTable.h"
#include "WorkbookSource.h"

#include <QFile>

struct WorkbookReader::Book {
    std::unique_ptr<WorkbookSource> source;
    SheetCells cells;
    int current = 0;
};

QString workbookUnreadable(const QString& path)
{
    return QStringLiteral("文件不是有效的Excel工作簿或已损坏：") + path;
}

QString workbookProtected(const QString& path)
{
    return QStringLiteral("Excel工作簿设有打开密码，请取消密码后再导入：") + path;
}

QString workbookTooLarge(const QString& path, qint64 limitMegabytes)
{
    return QStringLiteral("Excel文件过大（超过%1MB），请分成几个较小的文件后再导入：").arg(limitMegabytes) + path;
}

QString workbookInflatesTooLarge(const QString& path, qint64 limitMegabytes)
{
    return QStringLiteral("Excel文件解压后过大（超过%1MB），请分成几个较小的文件后再导入：").arg(limitMegabytes) + path;
}

QString workbookTooManyTexts(const QString& path)
{
    // The message counts in units of 万 (10,000), so the limits read as 800 and 6400.
    return QStringLiteral("Excel文件中的文字过多（超过%1万条或%2万字），请分成几个较小的文件后再导入：")
               .arg(TextTable::kMaxTexts / 10000)
               .arg(TextTable::kMaxCharacters / 10000) +
           path;
}

QString workbookCellTooLong(const QString& path)
{
    return QStringLiteral("Excel文件中有超过%1个字的单元格，请改短后再导入：").arg(kMaxCellCharacters) + path;
}

WorkbookReader::WorkbookReader(const QString& path, std::function<bool()> cancelled) : book_(std::make_unique<Book>())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Excel文件打开失败：") + path + QStringLiteral("（") + file.errorString() +
                        QStringLiteral("）"));
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        book_->source = openXlsx(path, cancelled);
    else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        book_->source = openXls(path, cancelled);
    else
        throw Exception(workbookUnreadable(path));
    // At least one sheet is needed here, since the fallback to sheet 0 below must find one.
    if (book_->source->names.isEmpty()) throw Exception(workbookUnreadable(path));
    const int active = book_->source->active;
    selectSheet(active >= 0 && active < sheetCount() ? active : 0);
}

// Defaulted here rather than in the header, because unique_ptr can delete Book only where the type
// is complete.
WorkbookReader::~WorkbookReader() = default;

int WorkbookReader::sheetCount() const { return int(book_->source->names.size()); }

QString WorkbookReader::sheetName(int index) const { return book_->source->names.value(index); }

int WorkbookReader::currentSheet() const { return book_->current; }

void WorkbookReader::selectSheet(int index)
{
    if (index < 0 || index >= sheetCount()) throw Exception(QStringLiteral("Excel工作簿没有第%1个工作表").arg(index + 1));
    // Loaded before `current` changes: when load raises, the earlier sheet and its index both stay
    // in place.
    book_->cells = book_->source->load(index);
    book_->current = index;
}

int WorkbookReader::rowCount() const { return book_->cells.rowCount(); }

int WorkbookReader::columnCount() const { return book_->cells.columnCount(); }

QString WorkbookReader::cellText(int row, int column) const { return book_->cells.text(row, column); }
