#pragma once
// The mapped import's run: source rows made into order rows and written in batches,
// each batch one transaction on a connection of the run's own.
#include "MappedRow.h"
#include "SourceTable.h"
#include <memory>

class RegionTable;
class TADOConnection;

class MappedImportRun {
public:
    // `connectionString`: the order database's. `timeBase`: the program's clock base.
    MappedImportRun(SourceTable& source, const QString& connectionString, const QStringList& mapping,
                    const QString& channel, qint64 timeBase);
    ~MappedImportRun();

    // Imports rows for about `budgetMs` milliseconds as one batch; true once the
    // source has ended (its end, or a row without any value). Raises Exception on a
    // database failure: the batch is then undone, earlier batches stay.
    bool step(int budgetMs);
    int imported() const;            // rows written for good
    int percentRead() const { return source_.percentRead(); }

private:
    SourceTable& source_;
    std::unique_ptr<TADOConnection> connection_;
    std::unique_ptr<OrderRowWriter> writer_;
    std::unique_ptr<RegionTable> regions_;
    MappedRowBuilder builder_;
    qint64 timeBase_;
    int count_ = 0;                  // rows built, the one in hand included
};
