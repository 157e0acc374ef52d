/*
 * Two 20 ms timers poll the application's top-level widgets from whichever Qt event loop is
 * running. One presses buttons on message boxes; the other looks for the titled window and passes
 * it to the action. Neither fires while a test blocks without processing events, which is why
 * waits go through waitFor.
 */
#include "QtWindowDriver.h"
#include "TestTime.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

namespace {
const char* const answeredMark = "answeredByTheTest";
}

QtWindowDriver::QtWindowDriver()
{
    boxes_.setInterval(20);
    QObject::connect(&boxes_, &QTimer::timeout, [this] { answerBoxes(); });
    boxes_.start();
    windows_.setInterval(20);
    QObject::connect(&windows_, &QTimer::timeout, [this] { findWindow(); });
}

void QtWindowDriver::onWindow(const QString& title, std::function<void(QWidget*)> action)
{
    title_ = title;
    action_ = std::move(action);
    // The constructor leaves this timer stopped; findWindow stops it again on a match, so a later
    // call arms it for a new title.
    windows_.start();
}

void QtWindowDriver::answerBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible() || box->property(answeredMark).toBool() || box->buttons().isEmpty()) continue;
        // Marked before the click, because a box can stay among the top-level widgets and would be
        // recorded again at the next tick.
        box->setProperty(answeredMark, true);
        boxTexts_ << box->text();
        boxTitles_ << box->windowTitle();
        box->buttons().constFirst()->click();
    }
}

void QtWindowDriver::findWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || widget->windowTitle() != title_ || qobject_cast<QMessageBox*>(widget)) continue;
        // Stopped before the action runs: an action that processes events would otherwise be
        // entered again for the same window.
        windows_.stop();
        action_(widget);
        return;
    }
}

QAbstractButton* QtWindowDriver::button(QWidget* window, const QString& caption)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == caption) return b;
    return nullptr;
}

QString QtWindowDriver::progress(QWidget* window)
{
    static const QRegularExpression form(QStringLiteral("^\\d+ / \\d+$"));
    for (QLabel* label : window->findChildren<QLabel*>())
        if (form.match(label->text()).hasMatch()) return label->text();
    return QString();
}

bool QtWindowDriver::waitFor(const std::function<bool()>& condition, int ms)
{
    // Sleeps between looks instead of spinning, so a benchmark's CPU time is the work's.
    QTimer look;
    // No slot is connected. The ticks wake WaitForMoreEvents, which could otherwise sleep past the
    // deadline when nothing happens.
    look.start(20);
    QDeadlineTimer deadline(ceilingMs(ms));
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
