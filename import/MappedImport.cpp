#include "MappedImport.h"
#include "ADODB.h"
#include "TimeBase.h"
#include <QElapsedTimer>

MappedImportRun::MappedImportRun(SourceTable& source, const QString& connectionString, const QStringList& mapping,
                                 const QString& channel, qint64 timeBase)
    : source_(source), connection_(std::make_unique<TADOConnection>()),
      builder_(mapping, channel, [this](const QString& c, const QString& v) { return writer_->refuses(c, v); }),
      timeBase_(timeBase)
{
    connection_->SetConnectionString(connectionString);
    connection_->Open();
    writer_ = std::make_unique<OrderRowWriter>(connection_->handle());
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
