#pragma once
// The life of the program: the single-instance rule, the splash, the creation of
// every window in its fixed order, and the event loop.
#include "Forms.h"
#include <functional>

class SingleInstance;

// The entry point; `firstArgument` is the first command-line argument, if any (any
// argument lets a second instance start beside a running one). Returns 0.
int WinMain(const QString& firstArgument);

// The single-instance mark this program holds (none held when the windows were made
// without WinMain).
SingleInstance& programMark();

// True for an instance started beside a running one: what lies in the program folder
// may be the running one's work in hand.
bool startedBesideAnother();

// Creates the splash window, shows it at once and starts its timer.
void showSplash();

// Creates every window once, in the program's order; each window's create handler
// runs inside its creation, before the next window exists. The login is shown
// modally inside the creation of the users window.
void createWindows();

// Tests watch the creation: called after each window has been created.
void setWindowCreatedHook(std::function<void(TForm*)> hook);
