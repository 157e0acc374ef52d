#pragma once
// The destination-code block of waybill templates: the code's sorting part, the
// destination line, and the code drawn as a watermark picture. Print and the
// designer's live view share these, so the designer shows what prints.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// The part of the code the block shows: for POSTB the digits of the hub's last 8
// characters, for YTO the part after the first blank or "-" up to the next, for the
// other carriers the part before the first blank or "-".
QString shortCode(const QString& code, const QString& carrier, const QString& hub);
// The destination variable: the destination alone while the code is under two
// characters, the code alone for YTO, else destination, a blank and the code.
QString destinationText(const QString& destination, const QString& code, const QString& carrier);
// The grey of depth 1-9: 225 down to 25.
inline int codeGrey(int depth) { return 250 - 25 * depth; }
// "黑体" bold, 72 points, smaller on screens of DPI class 1-4.
QFont codeFont(int dpiClass);
// The text as drawn in the font, the picture as high and as wide as its glyphs
// reach with a small blank margin; with no text a blank 150 by 90.
QImage codeBitmap(const QString& text, const QFont& font, const QColor& colour);
