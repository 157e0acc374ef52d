#pragma once
// Rows read straight from a database file, past the program's own connections.
#include <QList>
#include <QStringList>

// Every row of a statement as text, one list of cells per row; NULL reads "<null>".
QList<QStringList> sqlRows(const QString& databaseFile, const QString& sql);
