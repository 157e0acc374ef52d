#pragma once
// How orders reach the archive database and keep their copies there up to date. An
// order row's archive state is shou.outb: 0 new, 1 printed and waiting to be copied,
// 2 copied, 3 shipped after it was copied (the copy still lacks the ship flag).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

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

// Whether a row in archive state `outb` has a copy in the archive (2, or 3 when shipped
// since): every change to such a row renews its copy. The same as a condition on shou.
bool hasArchiveCopy(int outb);
extern const QString withArchiveCopy;

// For an SQLite statement that writes `columns` over one stored row, their values bound
// at places 1 to n in that order: the assignment, to append to its SET list, that has the
// row wait for the archive again (outb 1) when it has a copy there and any of the values
// differs from what the row holds. A download or an import that brings an archived or
// shipped order again with a changed memo, refund or status thus renews its copy; one
// that brings nothing new leaves it alone. Empty when `columns` sets outb itself.
QByteArray archiveAgainWhenChanged(const std::vector<const char*>& columns);
// The same for a row written through a dataset: the archive state it is posted with,
// from the state `outb` it holds and whether the write changed any of its values.
int archiveStateAfterWrite(int outb, bool changed);
// How many rows of the order database `orders` wait to be copied (outb 1). Writes never
// take a row out of that state, so a count that grew over them made an archived row wait
// for the archive again: a transfer has something to copy.
qint64 rowsWaitingForArchive(TADOConnection& orders);
// The same for a statement whose SET list assigns each column the SQL expression paired
// with it (evaluated, as SQLite does, over the row as it was).
QByteArray archiveAgainWhenChanged(const std::vector<std::pair<const char*, QByteArray>>& assignments);

// The history never loses a printed line. An archive row is replaced only by a newer
// copy of the same line: the same platform order (订单号) and the same row of the
// order database (id) or the same platform line (oid); the parts of a split order,
// which share their order number, are each a line of its own. A copy printed later than the
// row, or holding a waybill number the row lacks, stays: a shop report that brings a
// printed order back with its creation time and without its waybill number leaves the
// printed copy as it was. Copies of lines the
// order database no longer holds (purged after the retention) stay as they are. Columns are paired by name: once the upgrade tool has
// added columns to the order database, the archive's table lacks them, and a copy by
// position would fail.

// The order database's waiting lines (outb 0) that the archive holds a copy of, by the
// rule above, as their ids: a purged order that a download or a report brings again is
// such a line, waiting once more, also where its copy knows it only by its place.
QStringList archivedWaitingLines(TADOConnection* archive, TADOConnection* orders);

// Copies the printed rows (outb 1) of the order database into the archive and marks
// them copied (outb 2); returns the rows marked. The lines of their groups copied
// earlier (outb 2 or 3) are copied again with them, under the rule above, so a run
// cut off between copy and mark, a reprint and two PCs transferring at once never
// double a line.
int transferPrintedOrders(const ArchiveFiles& files);

// Renews the archive copies of the group `tid` from the order database, under the
// rule above, after the seller changed an archived order; all or nothing.
void renewArchiveCopies(const ArchiveFiles& files, const QString& tid);

// Renews the archive copies of the group `tid` as renewArchiveCopies does, after the
// seller cancelled its waybill numbers: the copies lose the numbers too. Runs inside
// the transaction the caller holds on the order database, writing the archive through
// that connection, so that the cancel and the copies commit together or not at all.
void renewCopiesOfCancelledNumbers(const ArchiveFiles& files, const QString& tid);

// The group `tid` of the order database on `orders` changed: its rows with a copy in
// the archive wait for it again (outb 1), so that the next transfer renews their copies
// line by line. Run in the transaction that writes the change, so that a stop after it
// leaves the group waiting for the transfer, which the start runs before its purge.
// Returns the rows set.
int archiveAgain(TADOQuery* orders, const QString& tid);

// Gives the archive copies of the rows shipped after archiving (outb 3) the ship flag
// and ship time those rows hold, each copy of its own line only, and marks the rows
// copied again (outb 2); returns the rows marked.
int copyShipFlags(const ArchiveFiles& files);

// Copies every archive row of the group `tid` into the order database as printed
// rows waiting for the archive (outb 1): the next transfer copies them back. The
// rows get new ids of the order database. A group still there is not copied; its
// copied rows wait for the archive again instead, and only its lines the order
// database no longer holds are copied beside it. Returns whether it was copied.
bool copyGroupToOrders(const ArchiveFiles& files, const QString& tid);
