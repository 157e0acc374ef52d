#pragma once
// The lasting record of the prints whose orders are marked printed before their paper
// is out: for each order, the jobs its page sets went out as, the queue and print
// server that took them, and each of its rows' marks as they stood before. It lives in
// the order database (table printjob, made by the first print that needs it), so that
// whoever runs next (the batch's watch, the main window, the next start) settles a
// print when its jobs end, whatever closed or killed the run that sent it.
// Its readers tell a missing table (an older order database: nothing recorded) from a
// file that cannot be read now: a held or damaged one passes on as its DatabaseBusy or
// DatabaseDamaged, for the caller to decide what the seller needs.
#include "PrintedMarks.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TADOQuery;

// One order's print as it went out.
struct SentPrint {
    QString printer;
    QList<int> jobs;
    PrintedMarks before;   // its rows' marks before this print (or its number request) set any
    QString orderName;     // as the seller knows it, for messages
};

// Records a print before its rows are marked; returns its key. `marked` is the print
// time the marks carry; none when the caller of the print marks the rows after it
// returns (stampCallerMarks). Runs `statements` on the order database.
QString recordPrint(TADOQuery* statements, const SentPrint& print, std::optional<TDateTime> marked);
// A print whose end the run that sent it settled itself.
void dropPrint(TADOQuery* statements, const QString& key);
// The main program marked the order whose head row is `headId` (its waybill, or its
// delivery note) at `when`, after the print library printed it: the record that call
// left learns the marks to look for.
void stampCallerMarks(TADOQuery* statements, qint64 headId, bool note, TDateTime when);

// The order rows a reprint marked whose label is still out (rows printed before it):
// should the label fail, they go back to the earlier print's marks. No table: none.
QStringList rowsOfOpenReprints(TADOQuery* statements);
// What settling told: the orders set back to waiting (a job aborted or cancelled), those
// whose job failed but which stay printed (an earlier print of theirs, or archived since:
// PrintRecord.cpp says why), the orders whose
// jobs the server no longer knows (they may have printed; their marks stay), whether
// some print still waits for its jobs, and whether some job's end could not be learnt
// (no print server, no answer).
struct SettledPrints {
    QStringList failed;
    QStringList kept;
    QStringList unsure;
    bool open = false;
    bool unanswered = false;
    bool ended = false;   // some print's jobs ended: its rows no longer wait for them
    bool changed() const { return !failed.isEmpty() || !kept.isEmpty() || !unsure.isEmpty(); }
    // For the seller; "" when there is nothing to say.
    QString message() const;
};
// Settles every recorded print of this program's print server whose jobs have ended:
// completed keeps the marks; aborted or cancelled sets each row back to its marks before,
// where the row still carries the marks this print set (a later print, or the seller's
// own change, stays; a later print still open gets them as its marks before); forgotten
// keeps the marks. Nothing to do, and no table: nothing done.
SettledPrints settlePrints(TADOQuery* statements);

// The texts that name orders whose jobs failed, or may have printed.
QString failedPrintsText(const QStringList& names);
QString unsurePrintsText(const QStringList& names);
