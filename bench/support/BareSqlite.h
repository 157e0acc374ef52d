#pragma once
// The baselines' side: statements run straight on the SQLite C API.
#include <QByteArray>
#include <climits>
#include <sqlite3.h>

// Throws with SQLite's message unless `rc` reports success (a row or the end counts).
void check(sqlite3* db, int rc);

// Runs a query and touches every cell of every row (or of the first `maxRows`), as a
// grid reading the rows would; returns the number of rows read.
int readEveryCell(sqlite3* db, const QByteArray& sql, int maxRows = INT_MAX);
