#pragma once
// The mapped import's run: source rows made into order rows and written in batches,
// each batch one transaction on a connection of the run's own. Made, used and ended
// on one thread (the import's worker).
#include "MappedRow.h"
#include "SourceTable.h"
#include <memory>

class OrderWriter;

class MappedImportRun {
public:
    // `connectionString`: the order database's. `timeBase`: the program's clock base.
    MappedImportRun(SourceTable& source, const QString& connectionString, const QStringList& mapping,
                    const QString& channel, qint64 timeBase);
    ~MappedImportRun();

    // Imports rows for about `budgetMs` milliseconds as one batch, which ends between
    // two orders (rows of one order number); true once the source has ended (its end,
    // or a row without any value). Raises Exception on a
    // database failure: the batch is then undone, earlier batches stay.
    bool step(int budgetMs);
    int imported() const;            // rows written for good
    int percentRead() const { return source_.percentRead(); }

private:
    SourceTable& source_;
    std::unique_ptr<OrderWriter> writer_;
    std::vector<TFieldType> types_;  // of the imported columns, in their order
    MappedRowBuilder builder_;
    MappedOrder row_;
    qint64 timeBase_;
    bool held_ = false;              // row_ is built and waits for the next batch
    QString lastNumber_;             // order number of the row written last
    int count_ = 0;                  // rows built, the one in hand included
    int written_ = 0;                // rows in committed batches
};
