#pragma once
// A print server of the test's own: a cupsd started in a temporary folder, reached
// through its own socket (CUPS_SERVER points there while the object lives), with
// two PDF queues whose device copies every job's file into a folder the test reads.
// The machine's printers and its /etc/cups are never touched. Stopped and removed
// when the object goes.
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateCups {
public:
    // `settings` are further lines of the server's cupsd.conf (e.g. how long it keeps job history).
    explicit PrivateCups(const QString& settings = QString());
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool started() const { return error_.isEmpty(); }
    QString error() const { return error_; }   // why it did not start

    // Both queues print PDF onto the page size each job asks for (A4 otherwise).
    QString pdfQueue() const { return QStringLiteral("tess-pdf"); }   // the default printer
    QString secondQueue() const { return QStringLiteral("tess-second"); }

    // Adds a PDF queue like the two above (a test may remove it again with lpadmin -x).
    bool addQueue(const QString& queue, QString* output = nullptr) const;
    // Runs a CUPS command line (lpadmin, cupsdisable, lp, ...) against this server;
    // false, with the reason in output, when it fails or outlasts its time-out.
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr) const;
    // Prints a file as another program would, with lp; the job id, 0 on failure.
    int printForeign(const QString& queue, const QString& file) const;
    // The ids of the queue's jobs not finished yet, oldest first.
    QList<int> queuedJobs(const QString& queue) const;
    // The printer prints the oldest job waiting in the (stopped) queue: the job moves to
    // the second queue, which prints it. Its id once the job has completed; 0 when none
    // waited or it did not complete in time.
    int printOldest(const QString& queue) const;
    // The device fails the job when it comes to it, ending with `exitCode`: 1 is an
    // error, which the queue's printer-error-policy answers (abort-job aborts the job),
    // 5 cancels the job.
    void failJob(int jobId, int exitCode) const;
    // The file the queue's device received for the job; "" when none came in time.
    QString printedFile(int jobId, int timeoutMs = 20000) const;
    QStringList printedFiles() const;
    // Stops the server before the object goes (the "server down" case).
    void stop();

private:
    bool start();
    // The server's configuration, programs, queue description and output folder.
    void writeServerFolder() const;
    void writeFile(const QString& name, const QByteArray& content) const;
    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir_;
    QProcess cupsd_;
    QByteArray savedServer_;
    bool hadServer_ = false;
    QString settings_;
    QString error_;
};
