#pragma once
// The close cross of the frameless browser windows, in its normal look and in its
// look under the mouse.
class TBitmap;

void paintCloseGlyph(TBitmap* glyph, int width, int height, bool hovered);
