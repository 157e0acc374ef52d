#pragma once
// How orders reach the archive database and keep their copies there up to date. An
// order row's archive state is shou.outb: 0 new, 1 printed and waiting to be copied,
// 2 copied, 3 shipped after it was copied (the copy still lacks the ship flag).

#include <QString>

class TADOConnection;
class TADOQuery;

// The two databases a transfer works on, each with the query that carries its
// statements.
struct ArchiveFiles {
    TADOConnection* archive;
    TADOConnection* orders;     // the order database the program works on
    TADOQuery* archiveQuery;    // on `archive`
    TADOQuery* orderQuery;      // on `orders`
};

// Copies the printed rows (outb 1) of the order database into the archive and marks
// them copied (outb 2); returns the rows marked. Columns are paired by name: once the
// upgrade tool has added columns to the order database, the archive's table lacks
// them, and a copy by position would fail. An order group's archive copy is replaced
// whole (by tid), its lines copied earlier (outb 2 or 3) included, so a run cut off
// between copy and mark, a re-entered order and two PCs transferring at once never
// double it, and no line copied earlier loses its copy.
int transferPrintedOrders(const ArchiveFiles& files);

// Gives the archive copies of the rows shipped after archiving (outb 3) the ship flag
// and ship time those rows hold, matched by platform order number, and marks the rows
// copied again (outb 2); returns the rows marked.
int copyShipFlags(const ArchiveFiles& files);

// Copies every archive row of the group `tid` into the order database as printed
// rows waiting for the archive (outb 1): the next transfer copies them back. The
// rows get new ids of the order database. A group still there is not copied; its
// copied rows wait for the archive again instead. Returns whether it was copied.
bool copyGroupToOrders(const ArchiveFiles& files, const QString& tid);
