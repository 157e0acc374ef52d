#include "DialogScript.h"
#include "Forms.h"
#include "TestTime.h"
#include "Threads.h"
#include "Timers.h"
#include "TitledApplication.h"
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <numeric>
#include <vector>
#include <gtest/gtest.h>

namespace {
// A worker running the function it was given.
class Worker : public TThread {
public:
    explicit Worker(std::function<void(Worker*)> run, bool* freed = nullptr)
        : TThread(true), run_(std::move(run)), freed_(freed) {}
    ~Worker() override
    {
        if (freed_) *freed_ = true;
    }
    using TThread::Synchronize;

protected:
    void Execute() override { run_(this); }

private:
    std::function<void(Worker*)> run_;
    bool* freed_;
};
}

TEST_F(TitledApplication, ATimerTicksInsideAModalBoxButItsOwnHandlerIsNeverReentered)
{
    DialogScript script;
    script.AnswerAfter(IDOK, 200);  // a real nested loop, as a user reading the box
    TTimer batch, splash;
    batch.SetInterval(1);
    splash.SetInterval(1);
    int batchDepth = 0, batchMaxDepth = 0, batchTicks = 0, splashTicks = 0, splashTicksInBox = 0;
    bool boxShown = false, boxOpen = false;
    batch.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &batch);
        ++batchTicks;
        batchMaxDepth = std::max(batchMaxDepth, ++batchDepth);
        if (!boxShown) {
            // Restarted inside its handler the timer is a fresh Qt timer, which Qt
            // itself would not hold back while the old one's tick is under way.
            batch.SetEnabled(false);
            batch.SetEnabled(true);
            boxShown = boxOpen = true;
            Application->MessageBox("单号获取失败！", "提示", MB_OK);
            boxOpen = false;
            batch.SetEnabled(false);
        }
        --batchDepth;
    };
    splash.OnTimer = [&](TObject*) {
        ++splashTicks;
        if (boxOpen) ++splashTicksInBox;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxShown && !boxOpen; }, ceilingMs(10000)));

    EXPECT_EQ(batchMaxDepth, 1);
    EXPECT_EQ(batchTicks, 1);
    EXPECT_GT(splashTicksInBox, 1);
    EXPECT_EQ(script.Texts(), QStringList{"单号获取失败！"});
}

// The splash's timer keeps ticking while the login is modal, and it is the timer that
// ends the login's modal loop.
TEST_F(TitledApplication, ATimerTicksInsideAModalWindowAndCanEndIt)
{
    TForm login(nullptr);
    DialogScript script;
    script.AnswerAfter(mrCancel, ceilingMs(10000));  // the user would cancel, much later
    TTimer splash;
    splash.SetInterval(5);
    int ticks = 0;
    splash.OnTimer = [&](TObject*) {
        if (++ticks == 3) login.SetModalResult(mrOk);
    };

    EXPECT_EQ(login.ShowModal(), mrOk);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(login.Visible());
}

TEST_F(TitledApplication, ATimerMayStopOrFreeItselfInItsHandler)
{
    DialogScript script;
    script.Answer(IDOK);
    auto* timer = new TTimer(nullptr);
    timer->SetInterval(1);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        delete timer;
        throw Exception("失败的一次");
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, ceilingMs(10000)));
    QTest::qWait(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(script.Texts(), QStringList{"失败的一次"});  // the exception dialog, and on it goes

    TTimer stopped;
    stopped.SetInterval(0);  // a zero interval never fires
    stopped.OnTimer = [&](TObject*) { ++ticks; };
    QTest::qWait(20);
    EXPECT_EQ(ticks, 1);
}

namespace {
// A worker that shows 1 to `updates` in a label through Synchronize, then frees itself.
struct LabelReports {
    static constexpr int updates = 200;
    QLabel label;
    std::atomic<int> served = 0;
    std::atomic<bool> allOnUiThread = true;
    bool freed = false;
    std::function<void()> onServed;  // on the UI thread, after each update
    Worker* worker = new Worker(
        [this](Worker* self) {
            for (int i = 1; i <= updates; ++i) {
                self->Synchronize([this, i] {
                    if (QThread::currentThread() != label.thread()) allOnUiThread = false;
                    label.setText(QString::number(i));
                    ++served;
                    if (onServed) onServed();
                });
            }
        },
        &freed);

    LabelReports() { worker->SetFreeOnTerminate(true); }
    void expectEveryUpdateShown() const
    {
        EXPECT_EQ(served, updates);
        EXPECT_EQ(label.text(), QString::number(updates));
        EXPECT_TRUE(allOnUiThread);
    }
};
}

TEST_F(TitledApplication, SynchronizedCallsAreServedInsideAModalWindowWithNoUpdateLost)
{
    LabelReports reports;
    TForm progress(nullptr);
    DialogScript script;
    script.Modal([&](TForm* f) {
        reports.worker->Resume();
        // The user looks at the window while the worker reports through it.
        QEventLoop looking;
        QTimer poll;
        poll.callOnTimeout([&] {
            if (reports.served == LabelReports::updates) looking.quit();
        });
        poll.start(1);
        QTimer::singleShot(10000, &looking, &QEventLoop::quit);  // rather than hang
        looking.exec();
        if (reports.served == LabelReports::updates) f->SetModalResult(mrOk);
    });
    const int result = progress.ShowModal();

    EXPECT_EQ(result, mrOk);
    reports.expectEveryUpdateShown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.freed; }, ceilingMs(10000)));  // the finished worker went
}

TEST_F(TitledApplication, SynchronizedCallsAreServedWhileAMessageBoxIsOpenWithNoUpdateLost)
{
    LabelReports reports;
    bool boxOpen = false;
    int servedInBox = 0;
    reports.onServed = [&] {
        if (boxOpen) ++servedInBox;
    };
    DialogScript script;
    script.AnswerAfter(IDOK, 300);  // the user reads the box while the worker reports
    reports.worker->Resume();
    boxOpen = true;
    EXPECT_EQ(Application->MessageBox("正在下载订单，请稍候", "提示", MB_OK), IDOK);
    boxOpen = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.freed; }, ceilingMs(10000)));

    EXPECT_GT(servedInBox, 0);
    reports.expectEveryUpdateShown();
    EXPECT_EQ(script.Texts(), QStringList{"正在下载订单，请稍候"});
}

TEST_F(TitledApplication, ExceptionsOfAWorkerReachTheExceptionDialog)
{
    DialogScript script;
    script.Answer(IDOK).Answer(IDOK);
    bool freed = false;
    auto* worker = new Worker(
        [](Worker* self) {
            self->Synchronize([] { throw Exception("同步调用失败"); });
            throw Exception("下载失败");
        },
        &freed);
    worker->SetFreeOnTerminate(true);
    worker->Resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return freed; }, ceilingMs(10000)));

    EXPECT_EQ(script.Texts(), (QStringList{"同步调用失败", "下载失败"}));
    EXPECT_EQ(script.Log()[1].kind, DialogKind::Exception);
}

// A reader that found the rest of a list tells the window without waiting for it.
TEST_F(TitledApplication, QueuedCallsRunLaterOnTheUiThreadInOrderWhileTheWorkerGoesOn)
{
    constexpr int calls = 100;
    std::atomic<bool> queuedAll = false;
    std::vector<int> ran;
    bool allOnUiThread = true;
    bool freed = false;
    auto* worker = new Worker(
        [&](Worker*) {
            for (int i = 0; i < calls; ++i) {
                TThread::Queue([&, i] {
                    if (QThread::currentThread() != QCoreApplication::instance()->thread()) allOnUiThread = false;
                    ran.push_back(i);
                });
            }
            queuedAll = true;
        },
        &freed);
    worker->SetFreeOnTerminate(true);
    worker->Resume();
    // This thread handles no events meanwhile, so none of the calls can have run yet.
    while (!queuedAll) QThread::yieldCurrentThread();
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return freed; }, ceilingMs(10000)));

    std::vector<int> inOrder(calls);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(ran, inOrder);
    EXPECT_TRUE(allOnUiThread);
}

TEST(Threads, SynchronizeOnTheUiThreadRunsAtOnce)
{
    bool ran = false;
    TThread::Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}
