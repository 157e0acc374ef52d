#pragma once
// A small square picture of one colour, as PNG bytes: what a fake server hands out
// for an item's picture.
#include <QByteArray>
#include <QColor>

QByteArray pngPicture(int side, const QColor& colour);
