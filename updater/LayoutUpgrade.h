#pragma once
// Bringing an order database made by an older version up to the table layout this
// build ships (data/order.sql).
#include <QString>

// How long the upgrade waits for other connections' locks on the file. The program and
// the print library finish their short transactions well within it.
inline constexpr int kLayoutBusyTimeoutMs = 30000;

// Creates the tables and indexes of the layout that the file lacks and adds the
// columns its tables lack, keeping every row and every column the layout does not
// know; the archive backup.dba beside it, where there is one, gets the columns its
// tables lack (its shou those of the order table). Each file changes in one transaction,
// and both are held before either changes: a file another connection holds for longer
// than `busyTimeoutMs` leaves both as they were. On failure `error` says why, `busy`
// tells whether the file was held, and `failedFile` names it; an archive that fails
// otherwise (a damaged one) does not keep the order database from being brought up. The
// file must exist; it is never created.
bool upgradeOrderTables(const QString& dbFile, QString* error, int busyTimeoutMs = kLayoutBusyTimeoutMs,
                        bool* busy = nullptr, QString* failedFile = nullptr);

// Gives the template rows (report, cngra) of each renamed shipped template
// (RenamedTemplates.h) its new id, in one transaction as upgradeOrderTables; a row
// whose new id is taken already keeps the old one.
bool renameTemplateRows(const QString& dbFile, QString* error);

// Creates the indexes of the archive layout (data/backup.sql) that the archive file
// lacks, in one transaction, as upgradeOrderTables.
bool upgradeArchiveIndexes(const QString& dbFile, QString* error);
