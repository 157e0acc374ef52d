// Any bytes as the import's files: the platform's order and item reports, the fixed
// layout (as a CSV and as a text file), and the split of an address text against a
// small region table. The files are read as the import reads them, a chunk at a time:
// the first byte of the input chooses a chunk of 1 to 16 bytes, and every row must come
// out as it does from one chunk holding the whole file. Besides crashes, checks that
// every row read carries its number. The readers run with the import's limits of a row
// and a cell or with small ones the input chooses: a row refused is refused alike in both.
#include "ADODB.h"
#include "FileChunks.h"
#include "FixedTemplate.h"
#include "ImportAddress.h"
#include "RegionTable.h"
#include "ReportFile.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <variant>

namespace {

void check(bool holds)
{
    if (!holds) std::abort();
}

RegionTable* regions()
{
    static QTemporaryDir dir;
    static std::unique_ptr<TADOConnection> connection;
    static std::unique_ptr<RegionTable> table;
    if (!table) {
        const QString path = dir.filePath(QStringLiteral("order.dba"));
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE code (省份 TEXT, 城市 TEXT, 地区 TEXT, 代码 TEXT, 邮编 TEXT);"
                     "INSERT INTO code VALUES ('湖南省','长沙市','岳麓区','',''),('湖南省','长沙市','芙蓉区','','');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        connection = std::make_unique<TADOConnection>();
        connection->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                                        QStringLiteral(";Jet OLEDB:Database Password="));
        connection->Open();
        table = std::make_unique<RegionTable>(*connection);
    }
    return table.get();
}

QString fileOf(const QByteArray& bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.csv"));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// What a step of a reader gives: whether a row came, or why the reader refused it.
template <typename Step>
std::variant<bool, QString> outcome(Step step)
{
    try {
        return step();
    } catch (const Exception& e) {
        return e.Message();
    }
}

// The file read by two readers of one kind, in small chunks and in one; every row the
// same from both, and a refusal at the same row with the same reason.
template <typename Reader, typename Row, typename Same, typename... Args>
void readBoth(const QString& path, qsizetype chunk, Same same, Args... args)
{
    const auto small = FileChunks::open(path, 0, chunk);
    // Larger than any input -max_len lets through.
    const auto whole = FileChunks::open(path, 0, 1 << 16);
    check(small && whole);
    std::optional<Reader> a, b;
    const auto madeA = outcome([&] { return a.emplace(*small, args...), true; });
    check(madeA == outcome([&] { return b.emplace(*whole, args...), true; }));
    if (madeA != std::variant<bool, QString>(true)) return;
    Row ra, rb;
    for (int row = 1;; ++row) {
        const auto more = outcome([&] { return a->next(ra); });
        check(more == outcome([&] { return b->next(rb); }));
        if (more != std::variant<bool, QString>(true)) break;
        check(ra.row == row && rb.row == row);
        check(same(ra, rb));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const qsizetype chunk = 1 + data[0] % 16;
    // The last byte chooses the import's limits, or small ones.
    const uint8_t last = data[size - 1];
    const RowLimits limits = last & 0x80 ? RowLimits{1 + (last & 0x7F) * 8, 1 + (last & 0x1F) * 4} : RowLimits();
    const QByteArray text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    reportHeader(text);
    const QString path = fileOf(text);

    readBoth<OrderReportReader, ReportOrder>(path, chunk, [](const ReportOrder& a, const ReportOrder& b) {
        lineOid(a.orderNumber, a.lineCount.toInt(), 2);
        return a.orderNumber == b.orderNumber && a.buyer == b.buyer && a.paid == b.paid && a.status == b.status &&
               a.message == b.message && a.address == b.address && a.street == b.street && a.town == b.town &&
               a.phones == b.phones && a.title == b.title && a.lineCount == b.lineCount && a.memo == b.memo &&
               a.carrier == b.carrier && a.variant == b.variant && a.tradeFrom == b.tradeFrom;
    }, limits);
    readBoth<ItemReportReader, ReportItem>(path, chunk, [](const ReportItem& a, const ReportItem& b) {
        return a.orderNumber == b.orderNumber && a.price == b.price && a.quantity == b.quantity &&
               a.merchantCode == b.merchantCode && a.variant == b.variant && a.closed == b.closed;
    }, limits);
    for (bool textFile : {false, true}) {
        readBoth<FixedTemplateReader, TemplateOrder>(
            path, chunk,
            [](const TemplateOrder& a, const TemplateOrder& b) {
                check(!a.address.street.isEmpty());
                return a.recipient == b.recipient && a.phones == b.phones && a.address.address == b.address.address &&
                       a.address.street == b.address.street && a.title == b.title && a.variant == b.variant &&
                       a.quantity == b.quantity && a.price == b.price && a.note == b.note;
            },
            textFile, limits);
    }

    ImportedAddress address;
    address.address = QString::fromLocal8Bit(text.left(200));
    normaliseImportedAddress(address, *regions());
    districtKey(address.city, address.district, *regions());
    return 0;
}
