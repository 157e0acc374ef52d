#pragma once
// The flat buttons of the borderless export and archive windows: a speed button on a
// sky-blue panel of its size, so that it reads as a button on the grey body.
#include "Buttons.h"
#include "Forms.h"

// Left, top and width in unscaled pixels; the height is 28.
TSpeedButton* flatButton(TForm* form, const char* name, const char* caption, int left, int top, int width);
