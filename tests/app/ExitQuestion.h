#pragma once
// The seller ends the program in the middle of some work: the main window's × at a
// moment the test chooses, and the exit question "确定要退出程序吗？" answered on the
// real box with real input. Before the answer the seller clicks the question's text a
// few times, letting the program run in between, so that a question whose input is
// held back is seen.
#include "DialogScript.h"
#include <QTimer>
#include <functional>

enum class ExitAnswer { Yes, No, Escape };

class ExitQuestion {
public:
    // Queues the question's driver as the script's next answer.
    ExitQuestion(DialogScript& script, ExitAnswer answer);

    // Presses the main window's × the first time `when` holds (looked at every 10 ms,
    // also inside the work's own waits). `progress` counts what the work has done so
    // far (requests sent, rows written); it is read when the question comes up and
    // when it has been answered.
    void closeWhen(std::function<bool()> when, std::function<int()> progress);
    // The seller's first click waits until `atRest` holds: the step the work had in hand
    // when the question came has ended, and the work waits for the answer. From then on
    // its progress must stand, however slow the machine.
    void restWhen(std::function<bool()> atRest) { atRest_ = std::move(atRest); }

    // Runs the events until `done` holds or the program has been told to end.
    static void runUntil(const std::function<bool()>& done, int timeoutMs = 30000);

    static int resultOf(ExitAnswer answer);   // IDYES or IDNO

    bool asked = false;          // the question came up
    bool closedAtOnce = false;   // the answer closed the box at once
    int clicksSent = 0;
    int clicksTaken = 0;         // the clicks that reached the question's text
    int progressAsked = -1;      // `progress` when the question came up
    int progressFirstClick = -1; // at the seller's first click, a moment later
    int progressAnswered = -1;   // and once it had been answered

private:
    ExitAnswer answer_;
    std::function<int()> progress_;
    std::function<bool()> atRest_;
    QTimer closer_;
};
