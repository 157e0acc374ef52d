#pragma once
// Bringing an order database made by an older version up to the table layout this
// build ships (data/order.sql).
#include <QString>

// How long the upgrade waits for other connections' locks on the file. The program and
// the print library finish their short transactions well within it.
inline constexpr int kLayoutBusyTimeoutMs = 30000;

// Creates the tables and indexes of the layout that the file lacks and adds the
// columns its tables lack, keeping every row and every column the layout does not
// know. All of it happens in one transaction: on failure the file is left as it was
// and `error` says why; `busy` tells whether the failure was another connection
// holding the file for longer than `busyTimeoutMs`. The file must exist; it is never
// created. The archive backup.dba beside it, where there is one, gets the columns its
// tables lack too (its shou those of the order table).
bool upgradeOrderTables(const QString& dbFile, QString* error, int busyTimeoutMs = kLayoutBusyTimeoutMs,
                        bool* busy = nullptr);
// Its two steps: the order database alone, and the archive beside it (nothing to do
// where there is none). The start tells a failure of the archive from one of the orders.
bool upgradeOrderDatabase(const QString& dbFile, QString* error, int busyTimeoutMs = kLayoutBusyTimeoutMs,
                          bool* busy = nullptr);
bool upgradeArchiveBeside(const QString& dbFile, QString* error, int busyTimeoutMs = kLayoutBusyTimeoutMs,
                          bool* busy = nullptr);

// Gives the template rows (report, cngra) of each renamed shipped template
// (RenamedTemplates.h) its new id, in one transaction as upgradeOrderTables; a row
// whose new id is taken already keeps the old one.
bool renameTemplateRows(const QString& dbFile, QString* error);

// Creates the indexes of the archive layout (data/backup.sql) that the archive file
// lacks, in one transaction, as upgradeOrderTables.
bool upgradeArchiveIndexes(const QString& dbFile, QString* error);
