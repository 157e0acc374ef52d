#pragma once
// Rows read in bulk on a thread of their own (a list read on behind) are carved out of
// shared blocks of memory instead of being allocated one by one. Allocated one by one
// on such a thread, 100,000 rows grow that thread's heap row by row, and freeing the
// list gives the heap back to the system, so every read of the list faults in all its
// memory afresh. A block whose last row goes is kept for the next bulk read; what that
// read does not take back is given back to the system when it ends.
#include <cstddef>
#include <memory>

// While one lives on a thread, the rows that thread's builders finish are carved out of
// blocks; when it goes, the blocks no read has taken back are given back.
class BulkRows {
public:
    BulkRows();
    ~BulkRows();
    BulkRows(const BulkRows&) = delete;
    BulkRows& operator=(const BulkRows&) = delete;
};

// Room for a row of `size` bytes in the calling thread's current block; empty when no
// BulkRows lives on the thread or the row would fill much of a block.
std::shared_ptr<char[]> carveBulkRow(size_t size);
