#pragma once
// Reads the rest of a statement's rows on a thread of its own, while the program
// goes on with the first rows: a list of 100,000 rows shows at once.
//
// A statement being read holds a shared lock on its file, which holds back every
// writer (other threads, the print library, other PCs) until it is read out. So the
// rest is read at once and without pause, and no write of this process starts
// before every reader has finished (waitForPendingReads, which the data layer calls
// before any statement that writes): a write on the reader's own connection would
// change rows the reader has not reached, and one on another connection of this
// thread could otherwise wait on a read that waits on it.
#include "Row.h"
#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class SqlStatement;
struct sqlite3_stmt;

// The statement's current row, every column a cell as it is stored.
Row currentRow(RowBuilder& builder, sqlite3_stmt* statement);

class RowReader {
public:
    // Reads on from the statement's next row. `arrived` runs on the thread that made
    // the reader, from its event loop, once the rest is read (not after the reader goes).
    RowReader(std::unique_ptr<SqlStatement> statement, std::function<void()> arrived);
    // Stops reading and ends the statement's read.
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Waits for the rest and hands it over; raises what stopped the reading.
    std::vector<Row> take();

    // Whether the thread calling could read on behind: one with an event loop to
    // hear of the rest.
    static bool canReadBehind();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<SqlStatement> statement_;
    std::thread thread_;
};

// Returns once no statement is being read on behind anywhere in the process.
void waitForPendingReads();
