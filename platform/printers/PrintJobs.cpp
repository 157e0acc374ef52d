/*
 * Submits PDFs as print jobs, reads a printer's queue, looks up how single jobs ended and cancels
 * the jobs submitted from here. Each public call that talks to the server opens one connection and
 * passes it to the helpers, which build a request, send it and reduce the answer to a small value.
 * The calls share one piece of state, the set behind ownJobs(): submitPdf adds to it and
 * cancelOwnJobs takes from it, both under ownJobsLock. The set lives in memory, so after a restart
 * earlier jobs no longer count as own.
 */
#include "CupsServer.h"
#include "PdfPageCount.h"
#include "Printers.h"
#include <QMutex>
#include <QSet>
#include <QSysInfo>

namespace {

// Job ids are only unique on one server, so the server is part of the key; printer
// names compare without case, as the server compares them.
struct JobKey {
    JobKey(const QString& server, const QString& printer, int id)
        : server(server), printer(printer.toCaseFolded()), id(id) {}
    QString server;
    // Kept case-folded for comparing; requests use the name as the caller gave it.
    QString printer;
    int id;
    bool operator==(const JobKey&) const = default;
};
// QSet needs equal keys to hash alike, so this covers the same three fields as operator==.
size_t qHash(const JobKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.server, key.printer, key.id);
}

// Hold this for every use of ownJobs(); the function itself does not lock.
QMutex ownJobsLock;
QSet<JobKey>& ownJobs()
{
    static QSet<JobKey> jobs;
    return jobs;
}

struct QueuedJob {
    // 0 means no job-id has been seen yet, and readQueue drops such an entry.
    int id = 0;
    int pages = 0;   // 0 when the job gave no page count
    ipp_jstate_t state = IPP_JSTATE_PENDING;
};

// The printer's jobs not finished yet; false when the list cannot be read (with
// `status`, when given, saying why).
bool readQueue(http_t* http, const QString& printer, QList<QueuedJob>& jobs, ipp_status_t* status = nullptr)
{
    const Cups& cups = libcups();
    IppMessage request = newPrinterRequest(IPP_OP_GET_JOBS, printer);
    cups.ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    static const char* const wanted[] = {"job-id", "job-impressions", "job-state"};
    // The 3 is the length of wanted; change both together.
    cups.ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    IppMessage answer = sendRequest(http, std::move(request));
    // Without an answer there is no status to read, so the library's last error stands in for it.
    if (status) *status = answer ? cups.ippGetStatusCode(answer.get()) : cups.cupsLastError();
    if (!succeeded(answer)) return false;
    QueuedJob job;
    // Each job is one attribute group; a group ends at an attribute without a name.
    for (ipp_attribute_t* a = cups.ippFirstAttribute(answer.get());; a = cups.ippNextAttribute(answer.get())) {
        const char* name = a ? cups.ippGetName(a) : nullptr;
        // Two cases end a group: a nameless separator and the end of the answer, where a is null.
        // Testing the id first stores the last job before the loop breaks, and keeps the leading
        // operation group or two separators in a row from adding an empty job.
        if (!name) {
            if (job.id > 0) jobs << job;
            job = {};
            if (!a) break;
            continue;
        }
        if (cups.ippGetGroupTag(a) != IPP_TAG_JOB) continue;
        if (!strcmp(name, "job-id")) job.id = cups.ippGetInteger(a, 0);
        if (!strcmp(name, "job-impressions")) job.pages = cups.ippGetInteger(a, 0);
        if (!strcmp(name, "job-state")) job.state = ipp_jstate_t(cups.ippGetInteger(a, 0));
    }
    return true;
}

// Where one job stands, by its id, wherever it is queued.
JobEnd endOf(http_t* http, const QString& printer, int id)
{
    const Cups& cups = libcups();
    IppMessage request = newPrinterRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer);
    cups.ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    cups.ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    IppMessage answer = sendRequest(http, std::move(request));
    // Must come before the succeeded() test, which not-found fails too: the job would then be
    // reported as Unanswered instead of Forgotten.
    if (answer && cups.ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND) return JobEnd::Forgotten;
    if (!succeeded(answer)) return JobEnd::Unanswered;
    switch (cups.ippGetInteger(cups.ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM), 0)) {
    case IPP_JSTATE_COMPLETED: return JobEnd::Completed;
    case IPP_JSTATE_ABORTED:
    case IPP_JSTATE_CANCELED: return JobEnd::Failed;
    // Pending, held, processing and stopped jobs all may still print.
    default: return JobEnd::Open;
    }
}

// False also when the printer gives no successful answer, so readPrintQueue then lists as held
// just the jobs that are held themselves.
bool printerStopped(http_t* http, const QString& printer)
{
    const Cups& cups = libcups();
    IppMessage request = newPrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printer);
    cups.ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    IppMessage answer = sendRequest(http, std::move(request));
    return succeeded(answer) &&
           cups.ippGetInteger(cups.ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM), 0) == IPP_PSTATE_STOPPED;
}

QString millimetres(int micrometres)
{
    // Gives a decimal point in any locale and no trailing zeros: 100000 becomes "100" and 101600
    // becomes "101.6".
    return QString::number(micrometres / 1000.0, 'g', 10);
}

QString notFound(const QString& printer) { return QStringLiteral("找不到打印机“%1”，它可能已被删除。").arg(printer); }

// Reads the error the last CUPS call left behind, so call it before any further request on this
// thread.
QString submitError(const QString& printer)
{
    const Cups& cups = libcups();
    switch (cups.cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return notFound(printer);
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("打印机“%1”现在不接受打印任务。").arg(printer);
    default:
        return QStringLiteral("打印机“%1”没有收下打印任务：%2")
            .arg(printer, QString::fromUtf8(cups.cupsLastErrorString()));
    }
}

const QString kNoServer = QStringLiteral("无法连接打印服务，请确认打印服务（CUPS）已经启动。");

} // namespace

PrintJobResult submitPdf(const QString& printer, const QByteArray& pdf, const QString& title, QSize pageSizeUm)
{
    const Cups& cups = libcups();
    PrintJobResult result;
    if (pdf.isEmpty()) {
        result.error = QStringLiteral("没有要打印的页面。");
        return result;
    }
    CupsConnection http = connectToCups();
    if (!http) {
        result.error = kNoServer;
        return result;
    }
    IppMessage request = newPrinterRequest(IPP_OP_PRINT_JOB, printer);
    cups.ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.toUtf8().constData());
    cups.ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    // The queue's page count is read back from here while the job waits.
    if (int pages = pdfPageCount(pdf))
        cups.ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-impressions", pages);
    cups_option_t* options = nullptr;
    int optionCount = 0;
    // A size with a zero or negative side sends no media option, which leaves the paper to the
    // queue's own default. A label of 100000 x 180000 micrometres gives "Custom.100x180mm".
    if (!pageSizeUm.isEmpty()) {
        const QString media = QStringLiteral("Custom.%1x%2mm")
                                  .arg(millimetres(pageSizeUm.width()), millimetres(pageSizeUm.height()));
        optionCount = cups.cupsAddOption("media", media.toUtf8().constData(), optionCount, &options);
    }
    // Labels and pre-printed forms only line up at 100 %.
    optionCount = cups.cupsAddOption("print-scaling", "none", optionCount, &options);
    optionCount = cups.cupsAddOption("fit-to-page", "false", optionCount, &options);
    // Copies the options into the request as job attributes, so the list can be freed right after.
    // It must happen before the length is taken below.
    cups.cupsEncodeOptions2(request.get(), optionCount, options, IPP_TAG_JOB);
    cups.cupsFreeOptions(optionCount, options);

    // Print-Job carries the whole file in one request: the job exists complete or not at all.
    const size_t length = cups.ippLength(request.get()) + size_t(pdf.size());
    // The file follows only once the server has agreed to take it; otherwise cupsGetResponse
    // fetches the refusal. Unlike cupsDoRequest behind sendRequest, cupsSendRequest does not free
    // the request, so it stays owned here.
    if (cups.cupsSendRequest(http.get(), request.get(), "/", length) == HTTP_STATUS_CONTINUE)
        cups.cupsWriteRequestData(http.get(), pdf.constData(), size_t(pdf.size()));
    IppMessage answer(cups.cupsGetResponse(http.get(), "/"));
    if (!answer) {
        result.error = kNoServer;
        return result;
    }
    const int jobId = cups.ippGetInteger(cups.ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER), 0);
    // A job counts as accepted only with both a successful status and a real id, which keeps the
    // promise that jobId is above 0 on success.
    if (!succeeded(answer) || jobId <= 0) {
        result.error = submitError(printer);
        return result;
    }
    result.jobId = jobId;
    QMutexLocker lock(&ownJobsLock);
    // cupsServerKey() names the server that connectToCups() has just looked up, so the key belongs
    // to the server that gave the id.
    ownJobs().insert({cupsServerKey(), printer, result.jobId});
    return result;
}

int queuedPages(const QString& printer) { return readPrintQueue(printer).pages; }

// Reads the list first and then asks one by one for the watched jobs missing from it, all on one
// connection.
QueueState readPrintQueue(const QString& printer, const QList<int>& watched)
{
    QueueState queue;
    CupsConnection http = connectToCups();
    if (!http) {
        queue.problem = kNoServer;
        return queue;
    }
    QList<QueuedJob> jobs;
    ipp_status_t status = IPP_STATUS_OK;
    // Only a missing printer gets a problem text here. After any other failure read stays false
    // and problem empty, and no watched job is looked up.
    if (!readQueue(http.get(), printer, jobs, &status)) {
        if (status == IPP_STATUS_ERROR_NOT_FOUND) queue.problem = notFound(printer);
        return queue;
    }
    queue.read = true;
    queue.stopped = printerStopped(http.get(), printer);
    for (const QueuedJob& job : jobs) {
        // A job of 3 pages and one without a count make 4 pages together.
        const int pages = job.pages > 0 ? job.pages : 1;
        queue.pages += pages;
        if (watched.contains(job.id)) queue.watchedPages += pages;
        queue.jobIds << job.id;
        // A pending job is stuck only while the printer is stopped, so printerStopped() has to be
        // asked before this loop.
        if (job.state == IPP_JSTATE_HELD || (job.state == IPP_JSTATE_PENDING && queue.stopped)) queue.heldJobIds << job.id;
    }
    // Leaving the queue says only that a job ended: its final state says whether it printed.
    for (int id : watched) {
        if (queue.jobIds.contains(id)) continue;
        switch (endOf(http.get(), printer, id)) {
        case JobEnd::Completed: queue.completedJobIds << id; break;
        case JobEnd::Failed: queue.failedJobIds << id; break;
        case JobEnd::Forgotten: queue.forgottenJobIds << id; break;
        case JobEnd::Open:
            // The job now waits on another printer and endOf asks for no page count, so it counts
            // 1. It is left out of pages, which stays this printer's own total.
            queue.jobIds << id;
            ++queue.watchedPages;
            break;
        case JobEnd::Unanswered: break;
        }
    }
    return queue;
}

QHash<int, JobEnd> jobEnds(const QString& printer, const QList<int>& ids)
{
    QHash<int, JobEnd> ends;
    CupsConnection http = connectToCups();
    // A server that did not answer one is not asked the rest: each would wait its time-out.
    bool answering = bool(http);
    for (int id : ids) {
        const JobEnd end = answering ? endOf(http.get(), printer, id) : JobEnd::Unanswered;
        // Once false it stays false, as the remaining ids get Unanswered without a request. With
        // ids 4, 5 and 6 and no answer for 5, both 5 and 6 end up Unanswered.
        answering = end != JobEnd::Unanswered;
        ends.insert(id, end);
    }
    return ends;
}

QString printServerId()
{
    libcups().cupsSetServer(nullptr);   // as every call looks it up afresh
    const QString server = QString::fromUtf8(libcups().cupsServer());
    // A leading slash is the path of a local socket. Such names and the loopback ones are the same
    // on every machine, so the host name is put in front to tell them apart.
    const bool local = server.startsWith(QLatin1Char('/')) || server == QStringLiteral("localhost") ||
                       server == QStringLiteral("127.0.0.1") || server == QStringLiteral("::1");
    return local ? QSysInfo::machineHostName() + QLatin1Char('|') + cupsServerKey() : cupsServerKey();
}

int cancelOwnJobs(const QString& printer)
{
    CupsConnection http = connectToCups();
    QList<QueuedJob> jobs;
    // Stopping here matters for the set as well: an unread queue would look empty, and the
    // clean-up below would forget every own job of this printer.
    if (!http || !readQueue(http.get(), printer, jobs)) return 0;
    const QString server = cupsServerKey();
    // Held during the cancel requests too, so a submitPdf on another thread waits to record its
    // job until this returns.
    QMutexLocker lock(&ownJobsLock);
    QSet<JobKey> queued;
    int cancelled = 0;
    for (const QueuedJob& job : jobs) {
        const JobKey key(server, printer, job.id);
        queued.insert(key);
        if (!ownJobs().contains(key)) continue;
        // A job the server refuses to cancel stays in the set, so a later call tries it again.
        if (libcups().cupsCancelJob2(http.get(), printer.toUtf8().constData(), job.id, 0) > IPP_STATUS_OK_CONFLICTING) continue;
        ownJobs().remove(key);
        ++cancelled;
    }
    // Own jobs of this printer that left its queue have finished: forget them.
    const JobKey here(server, printer, 0);
    // The id 0 in here is a filler; it serves for its server and folded printer name. With own
    // jobs 7 and 8 and a queue of 8 and 9, 8 is cancelled, 9 is left alone, 7 is forgotten and the
    // result is 1.
    ownJobs().removeIf([&](const JobKey& key) {
        return key.server == here.server && key.printer == here.printer && !queued.contains(key);
    });
    return cancelled;
}
