#pragma once
// A window whose controls stand at fixed places but may not all fit the screen
// (1366 x 768 at 150 %): they lie on a surface that scrolls inside the window.
class QWidget;

// Fills the window with a scroll area and returns the surface inside it, which the
// window hands out as its client widget. The surface follows the window's size down
// to its minimum size; below that, it scrolls.
QWidget* makeScrollingSurface(QWidget* window);
