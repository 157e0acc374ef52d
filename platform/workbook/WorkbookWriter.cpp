/*
 * Builds a one-sheet workbook through libxlsxwriter in a temporary file and copies the finished
 * bytes to the target. The constructor reserves the temporary name and creates the sheet; the
 * column and cell calls only record their errors, and save() closes the book, reports the first
 * error and writes the target. Book owns both the library's workbook and the temporary file, and
 * its destructor clears up whether or not save() was reached.
 */
#include "WorkbookWriter.h"

#include "CellText.h"
#include "Classes.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <xlsxwriter.h>

// The library writes only to a file name of its own: the book is made in a temporary
// file and then laid over the target as a whole.
struct WorkbookWriter::Book {
    QString tempPath;
    lxw_workbook* workbook = nullptr;
    // The sheet and the format belong to the workbook and are freed with it by close(), so no
    // column or cell call may follow save().
    lxw_worksheet* sheet = nullptr;
    lxw_format* textFormat = nullptr;
    lxw_error firstError = LXW_NO_ERROR;

    void check(lxw_error error)
    {
        if (firstError == LXW_NO_ERROR) firstError = error;
    }
    lxw_error close()
    {
        // workbook_close frees the workbook even when it fails; clearing the pointer keeps the
        // destructor from closing it again after save().
        const lxw_error error = workbook ? workbook_close(workbook) : LXW_NO_ERROR;
        workbook = nullptr;
        return error;
    }
    ~Book()
    {
        // Closing writes the file, so it comes first; the other way round the temporary file would
        // reappear after its removal.
        close();
        if (!tempPath.isEmpty()) QFile::remove(tempPath);
    }
};

WorkbookWriter::WorkbookWriter() : book_(std::make_unique<Book>())
{
    QTemporaryFile reserve(QDir::tempPath() + QStringLiteral("/workbook-XXXXXX.xlsx"));
    // The name must outlive `reserve`; from the next lines on, Book removes the file, also when
    // this constructor raises.
    reserve.setAutoRemove(false);
    if (!reserve.open()) throw Exception(QStringLiteral("Cannot create a temporary file: ") + reserve.errorString());
    book_->tempPath = reserve.fileName();
    book_->workbook = workbook_new(QFile::encodeName(book_->tempPath).constData());
    book_->sheet = book_->workbook ? workbook_add_worksheet(book_->workbook, nullptr) : nullptr;
    if (!book_->sheet) throw Exception(QStringLiteral("Cannot create a workbook"));
    book_->textFormat = workbook_add_format(book_->workbook);
    format_set_num_format_index(book_->textFormat, 49);  // the built-in text format "@"
}

WorkbookWriter::~WorkbookWriter() = default;

void WorkbookWriter::setColumn(int column, double width, bool text)
{
    book_->check(worksheet_set_column(book_->sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width,
                                      text ? book_->textFormat : nullptr));
}

bool WorkbookWriter::writeText(int row, int column, const QString& value)
{
    bool cut = false;
    const QByteArray utf8 = cellText(value, &cut).toUtf8();
    book_->check(worksheet_write_string(book_->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(),
                                        nullptr));
    return cut;
}

void WorkbookWriter::writeNumber(int row, int column, double value)
{
    book_->check(worksheet_write_number(book_->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, nullptr));
}

void WorkbookWriter::save(const QString& path)
{
    const lxw_error error = book_->close();
    // Kept only if no cell or column call failed before, so the earliest cause is the one
    // reported.
    book_->check(error);
    if (book_->firstError != LXW_NO_ERROR)
        throw Exception(QStringLiteral("Cannot write the workbook %1: %2")
                            .arg(path, QString::fromUtf8(lxw_strerror(book_->firstError))));
    QFile made(book_->tempPath);
    if (!made.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot write the workbook %1: %2").arg(path, made.errorString()));
    TMemoryStream stream;
    stream.Write(made.readAll());
    stream.SaveToFile(path);
}
