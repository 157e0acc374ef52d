// The .xls reader (the binary format of older spreadsheet programs), over libfreexl.
// The library trusts the lengths a file gives and can overrun its buffers on a broken
// file, so it runs in a child process: what the child reads reaches us through a
// pipe, and a child that crashes, hangs or refuses the file makes the file unreadable
// without harming the program.
#include "SysUtils.h"
#include "WorkbookReader.h"
#include "WorkbookSource.h"
#include "XlsWindow.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's exit codes.
constexpr int kRead = 0, kUnreadable = 2, kProtected = 3;
// A child that sends nothing for this long is taken for hung.
constexpr int kSilenceMs = 60000;
// How often the wait for the child looks at 取消.
constexpr int kCancelLookMs = 50;
// Far above what the format's 65,536 rows take; the file is read whole, here and in
// the child, so a larger one is refused before it fills the memory.
constexpr qint64 kMaxXlsMegabytes = 200;

enum CellTag : unsigned char { kNumber = 1, kText = 2, kDateTime = 3 };

// ---- The child's side: plain system calls into the pipe, nothing of Qt ----

class Sender {
public:
    explicit Sender(int fd) : fd_(fd) {}
    ~Sender() { flush(); }
    void bytes(const void* data, size_t size)
    {
        if (used_ + size > sizeof buffer_) flush();
        if (size > sizeof buffer_) {
            send(data, size);
            return;
        }
        std::memcpy(buffer_ + used_, data, size);
        used_ += size;
    }
    template <class T> void value(T v) { bytes(&v, sizeof v); }
    void text(const char* s)
    {
        const auto size = static_cast<unsigned int>(s ? std::strlen(s) : 0);
        value(size);
        bytes(s, size);
    }
    void flush()
    {
        send(buffer_, used_);
        used_ = 0;
    }

private:
    void send(const void* data, size_t size)
    {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::write(fd_, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(kUnreadable);
            p += n;
            size -= size_t(n);
        }
    }
    int fd_;
    char buffer_[65536];
    size_t used_ = 0;
};

// Opens the workbook; exits the child when it cannot.
const void* openInChild(const char* path)
{
    const void* handle = nullptr;
    if (freexl_open(path, &handle) != FREEXL_OK) _exit(kUnreadable);
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        _exit(kProtected);
    return handle;
}

// Sheet names: a count, then each name.
void sendNames(const char* path, int fd)
{
    const void* handle = openInChild(path);
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    if (count > 65535) count = 65535;
    Sender out(fd);
    out.value(count);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        out.text(name);
    }
}

// The cells of one sheet: row, column, tag and value, one after another.
void sendCells(const char* path, int sheet, int fd)
{
    const void* handle = openInChild(path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(sheet)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        _exit(kUnreadable);
    Sender out(fd);
    for (unsigned int r = 0; r < rows && r < unsigned(kMaxSheetRows); ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
            unsigned char tag = 0;
            switch (v.type) {
            case FREEXL_CELL_INT:
            case FREEXL_CELL_DOUBLE: tag = kNumber; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_TIME: tag = kText; break;
            case FREEXL_CELL_DATETIME: tag = kDateTime; break;
            default: continue;
            }
            out.value(r + 1);
            out.value(static_cast<unsigned int>(c) + 1);
            out.value(tag);
            if (tag == kNumber) out.value(v.type == FREEXL_CELL_INT ? double(v.value.int_value) : v.value.double_value);
            else out.text(v.value.text_value);
        }
    }
}

// ---- The parent's side ----

// Runs `work` in a child with the write end of a pipe and gives what it sent; raises
// the seller's message when the child did not end well, and WorkbookCancelled, the
// child ended, once `cancelled` says true.
template <class Work> QByteArray runChild(const QString& path, const std::function<bool()>& cancelled, Work work)
{
    int fds[2];
    if (::pipe(fds) != 0) throw Exception(workbookUnreadable(path));
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw Exception(workbookUnreadable(path));
    }
    if (pid == 0) {
        ::close(fds[0]);
        work(file.constData(), fds[1]);
        _exit(kRead);
    }
    ::close(fds[1]);
    QByteArray data;
    bool hung = false, stopped = false;
    int silentMs = 0;
    for (;;) {
        if (cancelled && cancelled()) {
            stopped = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, kCancelLookMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0 && (silentMs += kCancelLookMs) < kSilenceMs) continue;
        if (ready <= 0) {
            hung = true;
            break;
        }
        silentMs = 0;
        char buffer[65536];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, n);
    }
    ::close(fds[0]);
    if (hung || stopped) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped) throw WorkbookCancelled();
    if (!hung && WIFEXITED(status) && WEXITSTATUS(status) == kRead) return data;
    if (!hung && WIFEXITED(status) && WEXITSTATUS(status) == kProtected) throw Exception(workbookProtected(path));
    throw Exception(workbookUnreadable(path));
}

// Reads what the child sent, refusing anything cut short.
class Received {
public:
    Received(const QByteArray& data, const QString& path) : data_(data), path_(path) {}
    bool atEnd() const { return at_ >= data_.size(); }
    template <class T> T value()
    {
        T v;
        take(&v, sizeof v);
        return v;
    }
    QString text()
    {
        const auto size = value<unsigned int>();
        if (size > unsigned(data_.size() - at_)) throw Exception(workbookUnreadable(path_));
        const QString s = QString::fromUtf8(data_.constData() + at_, qsizetype(size));
        at_ += size;
        return s;
    }

private:
    void take(void* into, qsizetype size)
    {
        if (data_.size() - at_ < size) throw Exception(workbookUnreadable(path_));
        std::memcpy(into, data_.constData() + at_, size_t(size));
        at_ += size;
    }
    const QByteArray& data_;
    const QString& path_;
    qsizetype at_ = 0;
};

// A workbook saved with an opening password in the newer format is a compound file
// holding an encrypted package.
bool holdsEncryptedPackage(const QByteArray& file)
{
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return file.contains(name);
}

class XlsSource : public WorkbookSource {
public:
    XlsSource(const QString& path, const std::function<bool()>& cancelled) : path_(path), cancelled_(cancelled)
    {
        QFile file(path);
        if (file.size() > kMaxXlsMegabytes * 1024 * 1024) throw Exception(workbookTooLarge(path, kMaxXlsMegabytes));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (holdsEncryptedPackage(bytes)) throw Exception(workbookProtected(path));
        const QByteArray data = runChild(path, cancelled, sendNames);
        Received in(data, path);
        const auto count = in.value<unsigned int>();
        for (unsigned int i = 0; i < count; ++i) names << in.text();
        active = std::max(0, xlsActiveSheet(bytes));
    }

    SheetCells load(int index) override
    {
        const QByteArray data =
            runChild(path_, cancelled_, [index](const char* file, int fd) { sendCells(file, index, fd); });
        Received in(data, path_);
        SheetCells cells;
        for (unsigned read = 1; !in.atEnd(); ++read) {
            if (read % 65536 == 0 && cancelled_ && cancelled_()) throw WorkbookCancelled();
            const int row = int(in.value<unsigned int>());
            const int column = int(in.value<unsigned int>());
            const auto tag = in.value<unsigned char>();
            if (tag == kNumber) {
                cells.addValue(row, column, CellKind::Number, in.value<double>());
            } else {
                QString text = in.text();
                // "yyyy-MM-dd HH:mm:ss", shown without the time at midnight as other dates are.
                if (tag == kDateTime && text.endsWith(QLatin1String(" 00:00:00"))) text.chop(9);
                if (!cells.addText(row, column, text)) throw Exception(workbookTooManyTexts(path_));
            }
        }
        cells.finish();
        return cells;
    }

private:
    QString path_;
    std::function<bool()> cancelled_;
};

} // namespace

std::unique_ptr<WorkbookSource> openXls(const QString& path, const std::function<bool()>& cancelled)
{
    return std::make_unique<XlsSource>(path, cancelled);
}
