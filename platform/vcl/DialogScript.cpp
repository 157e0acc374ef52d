/*
 * Answers dialogs from a queue prepared in advance and logs each request. Answer, AnswerAfter,
 * Modal and Drive append to the queue; take() uses up the front entry if it suits the request, and
 * otherwise logs the dialog as unexpected and reports it. Scripts stack through previous_, the
 * newest being active, so they must be destroyed in reverse order of creation.
 */
#include "DialogScript.h"
#include "SysUtils.h"
#include <QDebug>
#include <utility>

namespace {
DialogScript* activeScript = nullptr;

// A local static is built on first use, so it is ready whenever a caller asks.
std::function<void(const DialogRecord&)>& unexpectedReporter()
{
    static std::function<void(const DialogRecord&)> report;
    return report;
}
}

void reportUnexpectedDialog(const DialogRecord& record)
{
    if (unexpectedReporter()) {
        unexpectedReporter()(record);
        return;
    }
    qCritical().noquote() << "Unexpected dialog, nobody answered it: caption" << record.caption
                          << "text" << record.text;
}

DialogScript::DialogScript() : previous_(activeScript)
{
    activeScript = this;
    SetExceptionHandler(showExceptionDialog);
}

DialogScript::~DialogScript() { activeScript = previous_; }

DialogScript* DialogScript::active() { return activeScript; }

DialogScript::Reporter DialogScript::SetUnexpectedReporter(Reporter report)
{
    // Returns the former reporter so that the caller can put it back later.
    return std::exchange(unexpectedReporter(), std::move(report));
}

DialogScript& DialogScript::Answer(int result)
{
    answers_.push_back(DialogAnswer{result, 0, {}, {}});
    return *this;
}

DialogScript& DialogScript::AnswerAfter(int result, int milliseconds)
{
    answers_.push_back(DialogAnswer{result, milliseconds, {}, {}});
    return *this;
}

DialogScript& DialogScript::Modal(std::function<void(TForm*)> action, int closeResult)
{
    answers_.push_back(DialogAnswer{closeResult, 0, std::move(action), {}});
    return *this;
}

DialogScript& DialogScript::Drive(std::function<void(QMessageBox*)> drive)
{
    answers_.push_back(DialogAnswer{IDOK, 0, {}, std::move(drive)});
    return *this;
}

QStringList DialogScript::Texts() const
{
    QStringList texts;
    for (const DialogRecord& r : log_) texts << r.text;
    return texts;
}

bool DialogScript::HadUnexpected() const
{
    for (const DialogRecord& r : log_)
        if (r.unexpected) return true;
    return false;
}

bool DialogScript::take(const DialogRequest& request, DialogAnswer& answer, size_t& logIndex)
{
    DialogRecord record{request.kind, request.caption, request.text, request.flags, request.form, 0, false};
    // A window action cannot answer a message box, nor a box's driver a window.
    const bool fits = !answers_.empty()
        && (request.kind == DialogKind::ModalForm ? !answers_.front().drive : !answers_.front().action);
    // An answer that does not fit stays at the front for the next dialog, and the caller's answer
    // and logIndex are left untouched.
    if (!fits) {
        record.unexpected = true;
        record.result = request.kind == DialogKind::ModalForm ? IDCANCEL : defaultAnswer(request.flags);
        log_.push_back(record);
        reportUnexpectedDialog(record);
        return false;
    }
    answer = std::move(answers_.front());
    answers_.pop_front();
    // Read before the push, so it is the new record's own index: with two records logged, the
    // third gets 2.
    logIndex = log_.size();
    log_.push_back(record);
    return true;
}
