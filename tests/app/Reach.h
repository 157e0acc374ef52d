#pragma once
// Whether a seller can reach a control of a window that may be larger than the screen.
class QWidget;

// Whether the control lies whole on the window's surface: no parent on the way cuts
// any of it off, unless that parent scrolls over it.
bool reachableOn(QWidget* surface, QWidget* control);
