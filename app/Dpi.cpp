/*
 * Turns screen resolutions into class numbers and design sizes into screen pixels.
 */
#include "Dpi.h"
#include "Forms.h"

int dpiClassOf(int pixelsPerInch)
{
    switch (pixelsPerInch) {
    case 96: return 0;
    case 120: return 1;
    case 144: return 2;
    case 168: return 3;
    default: return pixelsPerInch;
    }
}

// Multiplying before dividing matters: 10 pixels at 120 dpi give 12, not 10.
int scaled(int pixels) { return pixels * Screen->PixelsPerInch() / 96; }
