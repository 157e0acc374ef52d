/*
 * Runs the import in time-limited batches: each source row is built, converted to the column types
 * and inserted, and the batch is then committed as one transaction. The builder calls back into
 * this run for the address split and for taken order numbers, both answered through the writer. A
 * row read too late for one batch is held and opens the next.
 */
#include "MappedImport.h"
#include "ImportAddress.h"
#include "OrderWriter.h"
#include "TimeBase.h"
#include <QElapsedTimer>

namespace {
// The address columns split or composed with the region table, the street filled and
// the district key set.
void normaliseRowAddress(MappedOrder& row, RegionTable& regions)
{
    static const int addressSlots[] = {importedSlot(QStringLiteral("地址")), importedSlot(QStringLiteral("省")),
                                importedSlot(QStringLiteral("城市")), importedSlot(QStringLiteral("区")),
                                importedSlot(QStringLiteral("town")), importedSlot(QStringLiteral("详细地址"))};
    static const int districtKeySlot = importedSlot(QStringLiteral("国家"));
    ImportedAddress a;
    // Must list the parts in the order of addressSlots, as both loops pair them by index.
    QString* parts[] = {&a.address, &a.province, &a.city, &a.district, &a.town, &a.street};
    for (int i = 0; i < 6; ++i) *parts[i] = row.text(addressSlots[i]);
    normaliseImportedAddress(a, regions);
    fillEmptyStreet(a);
    for (int i = 0; i < 6; ++i) row.set(addressSlots[i], *parts[i]);
    if (const auto key = districtKey(a.city, a.district, regions)) row.set(districtKeySlot, *key);
}
}

// Members are initialised in declaration order: types_ needs writer_, and builder_ needs types_.
MappedImportRun::MappedImportRun(SourceTable& source, const QString& connectionString, const QStringList& mapping,
                                 const QString& channel, qint64 timeBase)
    : source_(source), writer_(std::make_unique<OrderWriter>(connectionString)),
      types_(writer_->typesOf(importedColumns())), builder_(mapping, channel, types_), timeBase_(timeBase)
{
    builder_.normaliseAddress = [this](MappedOrder& row) { normaliseRowAddress(row, writer_->regions()); };
    writer_->readKeys();
    builder_.orderNumberTaken = [this](const QString& number) { return writer_->firstRowOfOrder(number).has_value(); };
}

// Defined here because the unique_ptr needs the complete OrderWriter to delete it.
MappedImportRun::~MappedImportRun() = default;

int MappedImportRun::imported() const { return written_; }

bool MappedImportRun::step(int budgetMs)
{
    static const int orderNumberSlot = importedSlot(QStringLiteral("订单号"));
    QElapsedTimer clock;
    clock.start();
    QStringList cells;
    bool ended = false;
    int batch = 0;
    try {
        for (;;) {
            if (!held_) {
                const quint64 tick = tickCount64();
                if (!source_.nextRow(cells) ||
                    !builder_.build(cells, count_ + 1, timeBase_ + qint64(tick / 1000), tick, row_)) {
                    ended = true;
                    break;
                }
                ++count_;
                row_.convert(types_);
            }
            held_ = false;
            // A batch ends only between two orders: a stop after it never keeps some
            // lines of an order without the others.
            const QString& number = row_.text(orderNumberSlot);
            // Requiring batch > 0 makes a step write at least one row even when the budget is
            // already spent. If time runs out during rows A, A, B, the second A is still written
            // and B is held. Neighbouring rows with empty order numbers compare equal and stay
            // together too.
            if (batch > 0 && clock.elapsed() >= budgetMs && number != lastNumber_) {
                held_ = true;
                break;
            }
            writer_->insertFixed(importedColumns(), row_.present(), row_.values());
            lastNumber_ = number;
            ++batch;
        }
        writer_->commit();
    } catch (...) {
        writer_->rollback();
        throw;
    }
    // Reached only after a successful commit, so undone rows are not counted.
    written_ += batch;
    return ended;
}
