#include "StartUpdateCheck.h"
#include "BackgroundRequest.h"
#include "Gbk.h"
#include "Housekeeping.h"
#include "IdHTTP.h"
#include "RelayForm.h"
#include "TForm1.h"
#include "TForm22.h"
#include "TForm3.h"
#include <memory>

namespace {
// Owned by the application until the housekeeping window takes the answers; freed with
// that window at the latest, so that no answer reaches a window that is gone.
class StartQuestions : public TComponent {
public:
    using TComponent::TComponent;
    ~StartQuestions() override;

    std::unique_ptr<BackgroundRequest> version;
    std::unique_ptr<BackgroundRequest> confirmation;
    std::optional<BackgroundRequest::Answer> latest;   // once the host has answered
    TForm3* window = nullptr;
    bool housekeepingDone = false;
};

StartQuestions* questions = nullptr;

StartQuestions::~StartQuestions()
{
    if (questions == this) questions = nullptr;
}

// The splash still keeps the login hidden, and no update has taken the start over.
bool loginHeldBack() { return Form22 && Form22->Timer1->Enabled() && Form22->updatePending != 1; }

void takeStartOver()
{
    Form22->updatePending = 1;
    Form3->showBusy(QStringLiteral("正在做必要的下载更新，请耐心等待..."));
    Form22->Hide();
    Form22->Timer1->SetEnabled(false);
    removeOldUpdateFiles(Form1->exeDir);
    Form3->Timer2->SetEnabled(true);
}

void confirmed(const BackgroundRequest::Answer& answer)
{
    updateAnswer = Trim(answer.value_or(QString()));
    // Only a confirmed update takes over the start, and only while the login has not been
    // shown: any other answer, or none, or one that comes too late, leaves the seller to
    // log in as usual (the update button still offers the version).
    const bool takeOver = updateAnswer == QStringLiteral("1") && loginHeldBack();
    updateAnswer = QStringLiteral("1");
    if (takeOver) takeStartOver();
}

// At start only a new tens digit is offered ("370" to "360"); the update button offers
// every newer version.
void offerAtStart(StartQuestions* q)
{
    const QString latest = q->window->latestVersion, own = q->window->ownVersion;
    if (latest.isEmpty() || latest.right(2).left(1) == own.right(2).left(1) || own.toInt() >= latest.toInt()) return;
    if (!loginHeldBack() || q->confirmation) return;
    const QString url = Form1->Label61->Caption() + QStringLiteral("noticea.jsp");
    const QByteArray form = relayForm({{"user", Form1->ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString()}});
    q->confirmation = std::make_unique<BackgroundRequest>(
        [url, form](TIdHTTP& http) -> BackgroundRequest::Answer { return fromGbk(http.Post(url, form)); }, confirmed);
}

void apply(StartQuestions* q)
{
    if (!q->window || !q->latest) return;
    // Not learned is as good as none offered here.
    q->window->latestVersion = q->latest->value_or(QString());
    if (q->housekeepingDone) offerAtStart(q);
}
}

void askLatestVersionAtStart()
{
    delete questions;
    questions = new StartQuestions(Application);
    StartQuestions* q = questions;
    const QString address = latestVersionAddress();
    q->version = std::make_unique<BackgroundRequest>(
        [address](TIdHTTP& http) { return fetchLatestVersion(http, address); },
        [q](const BackgroundRequest::Answer& latest) {
            q->latest = latest;
            apply(q);
        });
}

void takeLatestVersion(TForm3* window, bool housekeepingDone)
{
    if (!questions) return;
    questions->window = window;
    questions->housekeepingDone = housekeepingDone;
    apply(questions);
}

void dropStartQuestions() { delete questions; }

bool startQuestionsPending()
{
    return questions && ((questions->version && questions->version->pending()) ||
                         (questions->confirmation && questions->confirmation->pending()));
}
