#pragma once
// Installed printers and their print queues. This is the only code that talks to
// the print server (CUPS, wherever CUPS_SERVER or the client settings point).
// Every call opens its own connection with time-outs, so none of them hangs.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

QStringList installedPrinters();                 // in the print server's order; empty when it cannot be reached
QString defaultPrinter();                        // "" when none
// An unknown name or "默认打印机" gives defaultPrinter(); an installed name gives itself.
QString resolvePrinter(const QString& name);

struct PrintJobResult {
    int jobId = 0;      // > 0 on success
    QString error;      // for the seller, when jobId is 0
};
// One spool job holding the whole PDF (one page set), printed at 100 % on pages of
// pageSizeUm (micrometres; custom sizes such as 100 x 180 mm labels included), nothing
// fitted or scaled. Returns once the print server has accepted the whole job; the
// job is remembered as this program's own.
PrintJobResult submitPdf(const QString& printer, const QByteArray& pdf, const QString& title, QSize pageSizeUm);

// Pages of the jobs waiting or printing on the printer; a job whose page count is
// unknown counts 1; a queue that cannot be read counts 0.
int queuedPages(const QString& printer);
// The printer's queue in one read: its pages as queuedPages counts them, the ids of
// its jobs not finished yet, those of them that cannot start printing until someone
// lets them (held, or waiting on a stopped printer), whether the printer is stopped,
// and, when the printer cannot be reached at all (no print server, or no such printer
// any more), why, for the seller.
// Each of the `watched` jobs that is not in the printer's list is looked up by its id:
// one still waiting elsewhere (moved to another printer) counts among jobIds, one that
// ended goes to completedJobIds when the server says it completed and to failedJobIds
// when it was aborted or cancelled, to forgottenJobIds when the server no longer knows
// it (it keeps no job history, or purged it); one whose lookup went unanswered goes to
// none of them.
struct QueueState {
    bool read = false;      // the job list was read: the rest is the queue's
    int pages = 0;
    int watchedPages = 0;   // the pages of the watched jobs among them, counted alike
    QList<int> jobIds;
    QList<int> heldJobIds;
    QList<int> completedJobIds;
    QList<int> failedJobIds;
    QList<int> forgottenJobIds;
    bool stopped = false;
    QString problem;
};
QueueState readPrintQueue(const QString& printer, const QList<int>& watched = {});
// Where a job stands, looked up by its id alone: still to print (waiting, held or
// printing, on whatever printer it went to), completed, aborted or cancelled, no
// longer known to the server (it keeps no job history, or purged it), or not
// answered (no server, or no answer in time).
enum class JobEnd { Open, Completed, Failed, Forgotten, Unanswered };
QHash<int, JobEnd> jobEnds(const QString& printer, const QList<int>& ids);
// The print server the calls go to, told apart from another machine's server of the
// same address (its own local one): a job id means something only on its own server.
QString printServerId();

// Cancels the jobs this program submitted to the printer that are not finished yet,
// never another program's; returns how many.
int cancelOwnJobs(const QString& printer);
