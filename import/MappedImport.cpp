/*
 * Takes source rows through the builder and hands each order row to the writer, one transaction
 * per step. The builder calls back into the run twice: to ask the writer whether a column refuses
 * a value, and to normalise the address with the region table. Writer and region table both need
 * the connection, so it is opened before they are made.
 */
#include "MappedImport.h"
#include "ADODB.h"
#include "ImportAddress.h"
#include "RegionTable.h"
#include "TimeBase.h"
#include <QElapsedTimer>

namespace {
// The address columns split or composed with the region table, the street filled and
// the district key set.
void normaliseRowAddress(OrderValues& row, RegionTable& regions)
{
    const char* const columns[] = {"地址", "省", "城市", "区", "town", "详细地址"};
    ImportedAddress a;
    QString* parts[] = {&a.address, &a.province, &a.city, &a.district, &a.town, &a.street};
    for (int i = 0; i < 6; ++i) *parts[i] = row.value(QString::fromUtf8(columns[i]));
    normaliseImportedAddress(a, regions);
    fillEmptyStreet(a);
    // All six go back even when empty, so the writer stores an empty text there and not the
    // table's default.
    for (int i = 0; i < 6; ++i) row[QString::fromUtf8(columns[i])] = *parts[i];
    if (const auto key = districtKey(a.city, a.district, regions)) row[QStringLiteral("国家")] = *key;
}
}

// The lambda given to builder_ uses writer_, still null at that point; it must not run before the
// body has made the writer.
MappedImportRun::MappedImportRun(SourceTable& source, const QString& connectionString, const QStringList& mapping,
                                 const QString& channel, qint64 timeBase)
    : source_(source), connection_(std::make_unique<TADOConnection>()),
      builder_(mapping, channel, [this](const QString& c, const QString& v) { return writer_->refuses(c, v); }),
      timeBase_(timeBase)
{
    connection_->SetConnectionString(connectionString);
    connection_->Open();
    writer_ = std::make_unique<OrderRowWriter>(connection_->handle());
    regions_ = std::make_unique<RegionTable>(*connection_);
    builder_.normaliseAddress = [this](OrderValues& row) { normaliseRowAddress(row, *regions_); };
}

MappedImportRun::~MappedImportRun() = default;

int MappedImportRun::imported() const { return writer_->appended(); }

bool MappedImportRun::step(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    QStringList cells;
    OrderValues row;
    bool ended = false;
    writer_->begin();
    try {
        do {
            // One tick serves both time and order number: 12345 adds 12 seconds to timeBase_ and
            // gives the digits 45.
            const quint64 tick = tickCount64();
            if (!source_.nextRow(cells) || !builder_.build(cells, count_ + 1, timeBase_ + qint64(tick / 1000), tick, row)) {
                ended = true;
                break;
            }
            ++count_;
            writer_->append(row);
        } while (clock.elapsed() < budgetMs);
        writer_->commit();
    } catch (...) {
        writer_->rollback();
        throw;
    }
    return ended;
}
