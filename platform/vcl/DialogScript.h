#pragma once
// What a test makes of the dialogs a program shows: the answers to give, in order,
// and a log of every box and modal window shown. While a script exists it answers
// every dialog; a dialog with no answer queued is logged as unexpected, reported,
// and gets the box's negative answer (a modal window is then not shown at all).
#include "Dialogs.h"
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QMessageBox;

struct DialogRecord {
    DialogKind kind = DialogKind::MessageBox;
    QString caption;
    QString text;
    int flags = MB_OK;
    TForm* form = nullptr;
    int result = 0;
    bool unexpected = false;
};

// One queued answer. A box returns `result` at once or, with `afterMs`, after a real
// nested event loop has run that long. A modal window is shown and its modal loop
// runs: `action` runs inside it first; if the window is still open, it is closed with
// `result` (after `afterMs`, when given).
// A message box may also be shown for real: `drive` runs inside its loop once it is up
// and answers it with the seller's input (clicks, keys); the result is the button
// the box was closed with.
struct DialogAnswer {
    int result = IDOK;
    int afterMs = 0;
    std::function<void(TForm*)> action;
    std::function<void(QMessageBox*)> drive;
};

class DialogScript {
public:
    // Becomes the active script (the previous one comes back when it goes) and makes
    // the exception dialog the exception handler, so escaped exceptions are logged too.
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& Answer(int result);
    DialogScript& AnswerAfter(int result, int milliseconds);
    DialogScript& Modal(std::function<void(TForm*)> action, int closeResult = IDCANCEL);
    DialogScript& Drive(std::function<void(QMessageBox*)> drive);

    const std::vector<DialogRecord>& Log() const { return log_; }
    QStringList Texts() const;       // the texts shown, in order
    int Pending() const { return int(answers_.size()); }
    bool HadUnexpected() const;
    void ClearLog() { log_.clear(); }

    // Who hears of an unexpected dialog (a test harness makes it a failure); returns
    // the reporter it replaces.
    using Reporter = std::function<void(const DialogRecord&)>;
    static Reporter SetUnexpectedReporter(Reporter report);

    // The dialog host's side. take() logs the request and hands out the next answer
    // (false when none is queued: the request is then logged as unexpected and
    // reported); finish() notes the result once the dialog has ended.
    static DialogScript* active();
    bool take(const DialogRequest& request, DialogAnswer& answer, size_t& logIndex);
    void finish(size_t logIndex, int result) { log_.at(logIndex).result = result; }

private:
    std::deque<DialogAnswer> answers_;
    std::vector<DialogRecord> log_;
    DialogScript* previous_;
};

// Tells of a dialog that nobody was there to answer.
void reportUnexpectedDialog(const DialogRecord& record);
