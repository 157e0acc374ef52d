// Any bytes as the import's files: the platform's order and item reports, the fixed
// layout (as a CSV and as a text file), and the split of an address text against a
// small region table. Besides crashes, checks that every row read carries its number.
#include "ADODB.h"
#include "FixedTemplate.h"
#include "ImportAddress.h"
#include "RegionTable.h"
#include "ReportFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    reportHeader(text);

    OrderReportReader orders(text);
    ReportOrder order;
    for (int row = 1; orders.next(order); ++row) {
        check(order.row == row);
        lineOid(order.orderNumber, order.lineCount.toInt(), 2);
    }
    ItemReportReader items(text);
    ReportItem item;
    for (int row = 1; items.next(item); ++row) check(item.row == row);

    for (bool textFile : {false, true}) {
        FixedTemplateReader reader(text, textFile);
        TemplateOrder o;
        while (reader.next(o)) check(!o.address.street.isEmpty());
    }

    ImportedAddress address;
    address.address = QString::fromLocal8Bit(text.left(200));
    normaliseImportedAddress(address, *regions());
    districtKey(address.city, address.district, *regions());
    return 0;
}
