#pragma once
// Pictures of the accounts windows' small buttons.
class TBitmap;

// The close cross of the frameless windows, in its normal look and under the mouse.
void paintCloseGlyph(TBitmap* glyph, int width, int height, bool hovered);
// Two overlapping sheets: copy the link.
void paintCopyGlyph(TBitmap* glyph, int width, int height);
