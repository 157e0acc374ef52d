#include "ExitQuestion.h"
#include "Forms.h"
#include "TForm1.h"
#include "TestTime.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <memory>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
// Counts the presses that reach a widget: the application's filters have let them by.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }
};

constexpr int clicksBeforeTheAnswer = 5;
// A failure's bound only: a step in hand ends long before on any machine.
constexpr int restBoundMs = 120000;
}

ExitQuestion::ExitQuestion(DialogScript& script, ExitAnswer answer) : answer_(answer)
{
    script.Drive([this](QMessageBox* box) {
        asked = true;
        EXPECT_EQ(box->text(), QStringLiteral("确定要退出程序吗？"));
        if (progress_) progressAsked = progress_();
        // The text's label: clicks there reach the box and answer nothing.
        QLabel* text = nullptr;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == box->text()) text = label;
        if (!text) {
            ADD_FAILURE() << "the question has no text label";
            box->done(-1);
            return;
        }
        // The seller's input comes as events, whichever loop is running: through a
        // timer, as it would through the window system, not from inside this box.
        auto* counter = new PressCounter;
        counter->setParent(box);
        text->installEventFilter(counter);
        auto* seller = new QTimer(box);
        // First a pause long enough for a run's timer to start its next step.
        seller->setInterval(40);
        QTimer::singleShot(200, seller, qOverload<>(&QTimer::start));
        const auto restBound = std::make_shared<QDeadlineTimer>(ceilingMs(restBoundMs));
        QObject::connect(seller, &QTimer::timeout, box, [this, box, text, counter, seller, restBound] {
            if (clicksSent == 0 && atRest_ && !atRest_()) {
                if (!restBound->hasExpired()) return;
                ADD_FAILURE() << "the work never came to rest beneath the question";
            }
            if (clicksSent < clicksBeforeTheAnswer) {
                if (clicksSent == 0 && progress_) progressFirstClick = progress_();
                QTest::mouseClick(text, Qt::LeftButton);
                ++clicksSent;
                return;
            }
            seller->stop();
            clicksTaken = counter->presses;
            switch (answer_) {
            case ExitAnswer::Yes: QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); break;
            case ExitAnswer::No: QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton); break;
            case ExitAnswer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
            }
            closedAtOnce = box->isHidden();
            if (progress_) progressAnswered = progress_();
            // An answer that never arrives: the box gives up rather than hold the test.
            if (!closedAtOnce) QTimer::singleShot(5000, box, [box] { box->done(-1); });
        });
    });
}

void ExitQuestion::closeWhen(std::function<bool()> when, std::function<int()> progress)
{
    progress_ = std::move(progress);
    QWidget* mainWindow = Form1->Widget();
    mainWindow->winId();
    closer_.setInterval(10);
    QObject::connect(&closer_, &QTimer::timeout, [this, when = std::move(when), mainWindow] {
        if (!when()) return;
        closer_.stop();
        mainWindow->windowHandle()->close();
    });
    closer_.start();
}

void ExitQuestion::runUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(ceilingMs(timeoutMs));
    while (!done() && !Application->Terminated() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(deadline.hasExpired()) << "the work did not end";
}

int ExitQuestion::resultOf(ExitAnswer answer) { return answer == ExitAnswer::Yes ? IDYES : IDNO; }
