#include "MappedImport.h"
#include "ImportAddress.h"
#include "ImportedRows.h"
#include "OrderWriter.h"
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
    for (int i = 0; i < 6; ++i) row[QString::fromUtf8(columns[i])] = *parts[i];
    if (const auto key = districtKey(a.city, a.district, regions)) row[QStringLiteral("国家")] = *key;
}
}

MappedImportRun::MappedImportRun(SourceTable& source, const QString& connectionString, const QStringList& mapping,
                                 const QString& channel, qint64 timeBase)
    : source_(source), writer_(std::make_unique<OrderWriter>(connectionString)),
      builder_(mapping, channel, [this](const QString& c, const QString& v) { return columnRefuses(*writer_, c, v); }),
      timeBase_(timeBase)
{
    builder_.normaliseAddress = [this](OrderValues& row) { normaliseRowAddress(row, writer_->regions()); };
}

MappedImportRun::~MappedImportRun() = default;

int MappedImportRun::imported() const { return written_; }

bool MappedImportRun::step(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    QStringList cells;
    OrderValues row;
    bool ended = false;
    int batch = 0;
    try {
        do {
            const quint64 tick = tickCount64();
            if (!source_.nextRow(cells) || !builder_.build(cells, count_ + 1, timeBase_ + qint64(tick / 1000), tick, row)) {
                ended = true;
                break;
            }
            ++count_;
            writer_->insert(writerValues(*writer_, row));
            ++batch;
        } while (clock.elapsed() < budgetMs);
        writer_->commit();
    } catch (...) {
        writer_->rollback();
        throw;
    }
    written_ += batch;
    return ended;
}
