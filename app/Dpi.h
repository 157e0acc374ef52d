#pragma once
// Screen resolution rules shared by the windows.

// The print library's DPI class: 96 -> 0, 120 -> 1, 144 -> 2, 168 -> 3, any other
// resolution passes as it is.
int dpiClassOf(int pixelsPerInch);
// A design size in pixels at 96 dpi, scaled to the screen (integer arithmetic).
int scaled(int pixels);
