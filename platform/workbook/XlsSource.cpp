// The .xls reader (the binary format of older spreadsheet programs), over libfreexl.
#include "SysUtils.h"
#include "WorkbookSource.h"

#include <QFile>
#include <freexl.h>

namespace {

// A workbook saved with an opening password is a compound file holding an encrypted
// package (newer format) or a BIFF stream marked as protected (older format).
bool holdsEncryptedPackage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return file.readAll().contains(name);
}

class XlsSource : public WorkbookSource {
public:
    explicit XlsSource(const QString& path) : path_(path)
    {
        if (holdsEncryptedPackage(path)) throw Exception(workbookProtected(path));
        if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK) {
            close();
            throw Exception(workbookUnreadable(path));
        }
        unsigned int info = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
            close();
            throw Exception(workbookProtected(path));
        }
        unsigned int count = 0;
        freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            const char* name = nullptr;
            freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
            names << QString::fromUtf8(name ? name : "");
        }
    }
    ~XlsSource() override { close(); }
    XlsSource(const XlsSource&) = delete;
    XlsSource& operator=(const XlsSource&) = delete;

    SheetCells load(int index) override
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
            throw Exception(workbookUnreadable(path_));
        SheetCells cells;
        for (unsigned int r = 0; r < rows && r < unsigned(kMaxSheetRows); ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v{};
                if (freexl_get_cell_value(handle_, r, c, &v) != FREEXL_OK) continue;
                add(cells, int(r) + 1, int(c) + 1, v);
            }
        }
        cells.finish();
        return cells;
    }

private:
    static void add(SheetCells& cells, int row, int column, const FreeXL_CellValue& v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT: cells.addValue(row, column, CellKind::Number, v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: cells.addValue(row, column, CellKind::Number, v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_TIME: cells.addText(row, column, QString::fromUtf8(v.value.text_value)); break;
        case FREEXL_CELL_DATETIME: {
            // "yyyy-MM-dd HH:mm:ss", shown without the time at midnight as other dates are.
            QString text = QString::fromUtf8(v.value.text_value);
            if (text.endsWith(QLatin1String(" 00:00:00"))) text.chop(9);
            cells.addText(row, column, text);
            break;
        }
        default: break;
        }
    }

    void close()
    {
        if (handle_) freexl_close(handle_);
        handle_ = nullptr;
    }

    QString path_;
    const void* handle_ = nullptr;
};

} // namespace

std::unique_ptr<WorkbookSource> openXls(const QString& path) { return std::make_unique<XlsSource>(path); }
