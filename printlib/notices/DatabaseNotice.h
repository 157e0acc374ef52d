#pragma once
// What the seller reads when a database file cannot be used: which file, what became
// of the step, and what to do. The program and the print library both tell it, in
// the same words.
#include <QString>
#include <QStringList>

// What to do about a damaged file, or one another program holds.
QString damagedDatabaseTodo();
QString heldDatabaseTodo();

// That the step stopped with nothing written, on a line of its own.
QString nothingWrittenLine();

// The sentence that names the order database `path` as held by another program,
// wherever the seller is told so.
QString orderDatabaseHeldText(const QString& path);

// The order database `path`, damaged or held, met by a step that wrote nothing of its own.
QString orderDatabaseNotice(const QString& path, bool damaged);

// The files `paths`, neither held nor damaged, refused a step all the same (a full disk,
// a table older than this build reads); the step wrote nothing.
QString refusedDatabaseNotice(const QString& paths);

// An order as these notices name it: its number and its recipient.
QString noticeOrderName(const QString& tid, const QString& recipient);

// The order's pages went to the printer, and it is not marked printed; or, `stillMarked`,
// it stays marked (by the write of the number it was printed with, or by an earlier print).
QString unmarkedPrintText(const QString& orderName, bool stillMarked);
// Orders marked printed whose pages may not have come out.
QString stillMarkedText(const QStringList& orderNames);
