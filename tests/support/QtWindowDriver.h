#pragma once
// Works the windows of code that no dialog script of this process reaches (the print
// library carries its own copy of the window layer), through Qt, which the whole
// process shares: while it lives, it looks among the top-level widgets every few
// milliseconds, hands a shown window with a given title to the test once, and
// answers every message box with its first button, keeping the box's text and title.
// The windows must really open: run under a Qt platform that shows them (minimal).
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QWidget;

class QtWindowDriver {
public:
    QtWindowDriver();

    // `action` runs once, inside the window's own event loop, when a window titled
    // `title` is shown; it may wait (processing events) while boxes are answered.
    void onWindow(const QString& title, std::function<void(QWidget*)> action);
    QStringList boxTexts() const { return boxTexts_; }
    QStringList boxTitles() const { return boxTitles_; }

    // The window's shown button with this caption, or null.
    static QAbstractButton* button(QWidget* window, const QString& caption);
    // The first label whose text has the form "n / total", as a progress label shows.
    static QString progress(QWidget* window);
    // Processes events until `condition` holds (true) or the ceiling `ms` (TestTime) passes (false).
    static bool waitFor(const std::function<bool()>& condition, int ms = 60000);

private:
    void answerBoxes();
    void findWindow();

    QTimer boxes_;
    QTimer windows_;   // a timer of its own: an action that waits must not hold up the boxes
    QString title_;
    std::function<void(QWidget*)> action_;
    QStringList boxTexts_;
    QStringList boxTitles_;
};
