#pragma once
// The merge and item-description pass done on the bare SQLite C API: the waiting
// unprinted rows of repeated recipients merged into parcels, the rows marked "-"
// described, and the order list read. The baseline of every benchmark whose work ends
// in the pass.
#include <QString>
#include <sqlite3.h>

struct BarePassWindow {
    QString timeCond;     // the list's payment window, as the program's list condition
    QString orderBy;      // the list's ordering
    QString filterWord;   // removed from every variant text
};

// The list of the orders paid in May 2024, in the list's usual order.
BarePassWindow paidInMay2024(const QString& filterWord = QString());

// The merge and the descriptions, in the caller's transaction.
void mergeAndDescribeBare(sqlite3* db, const BarePassWindow& window);
// The waiting unprinted orders of the window, every cell read; returns their rows.
int readWaitingListBare(sqlite3* db, const BarePassWindow& window);
// What the seller waits for after rows land in the order file `path`: the merge and the
// descriptions in one transaction, then the list read; returns the rows listed.
int mergeAndListBare(const QString& path, const BarePassWindow& window);
