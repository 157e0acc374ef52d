#pragma once
// The archive transfers on the program's own two databases (ArchiveCopy.h), and the
// order list brought up to date after them.
#include "ArchiveCopy.h"

class TDataSet;

// The archive and order databases of the main window, with its queries on them.
ArchiveFiles programArchiveFiles();

// Whether the archive database (history, goods catalogue, province list) is open; a
// start that found it missing or unreadable went on without it, and it is looked for
// again here by each road that needs it. When it still cannot be
// opened, the seller is told which file is missing and false is returned.
bool archiveReady();

// Copies the printed orders (transferPrintedOrders), then reloads the order list on
// its row when rows changed: what the start and the history and statistics queries run
// before they read the archive. False, the seller told as archiveReady tells, when the
// archive is held or turns out damaged; a damaged one stays closed for the run.
bool transferPrintedOrdersAndReload();

// Brings the archive copies of shipped rows up to date (copyShipFlags); the order
// list reloads on its row when rows changed.
void syncShipFlags();

// Renews the archive copies of the archived group `tid` after the seller changed it
// (renewArchiveCopies), from the order database the program works on.
void renewArchivedOrder(const QString& tid);

// The seller changed the group `tid` of the order database the program works on: its
// rows with a copy wait for the archive again (archiveAgain), and the next history
// query by print time transfers them.
void archiveChangedOrder(const QString& tid);

// Posts `row`, a row of the order list's query in edit, and when it has an archive copy
// marks its group to be archived again (archiveChangedOrder), in one transaction: a
// stop between the two cannot leave a change the start-up purge drops with the row.
// `doneElsewhere` stands over the notice of a database that stops the post (see
// onProgramDatabases).
void postOrderRow(TDataSet* row, const QString& doneElsewhere = QString());
