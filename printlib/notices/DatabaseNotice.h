#pragma once
// What the seller reads when a database file cannot be used: which file, what became
// of the step, and what to do. The program and the print library both tell it, in
// the same words.
#include <QString>
#include <QStringList>

// What to do about a damaged file, or one another program holds. `leftDone`: the step
// did something outside the databases before it met the file, which stays done; the
// seller is then led to the note of it, not to the step again.
QString damagedDatabaseTodo();
QString heldDatabaseTodo(bool leftDone = false);

// Once the file can be used: "再试", or with `leftDone`, what the note above says.
QString whenUsable(bool leftDone);

// That the step stopped with nothing written, on a line of its own.
QString nothingWrittenLine();

// The sentence that names the order database `path` as held by another program,
// wherever the seller is told so.
QString orderDatabaseHeldText(const QString& path);

// The order database `path`, damaged or held, met by a step; `outcome`, a line of its
// own, says what became of the step (by default that it wrote nothing).
QString orderDatabaseNotice(const QString& path, bool damaged, bool leftDone = false,
                            const QString& outcome = nothingWrittenLine());

// The files `paths`, neither held nor damaged, refused a step all the same (a full disk,
// a table older than this build reads); `outcome` as above.
QString refusedDatabaseNotice(const QString& paths, bool leftDone = false,
                              const QString& outcome = nothingWrittenLine());

// An order as these notices name it: its number and its recipient.
QString noticeOrderName(const QString& tid, const QString& recipient);

// The order's pages went to the printer, and it is not marked printed; or, `stillMarked`,
// it stays marked (by the write of the number it was printed with, or by an earlier print).
QString unmarkedPrintText(const QString& orderName, bool stillMarked);
// Orders marked printed whose pages may not have come out.
QString stillMarkedText(const QStringList& orderNames);

// `notice` with `doneElsewhere` (what the step did outside the databases, which stays
// done: a number the carrier gave, pages sent to the printer) standing first, so the
// seller reads what is done and what to do with it before the wait for the file.
QString leftDoneFirst(const QString& notice, const QString& doneElsewhere);
