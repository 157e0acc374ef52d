#pragma once
// Byte arithmetic on GBK text, as the address parser and the byte-counting
// readers do it. Positions and lengths count bytes and are 1-based; character
// starts are found by walking from the first byte, reading characters as the
// decoders do (charLength). Comparisons are plain QByteArray equality (byte-exact).
#include <QByteArray>

namespace gbk {

// A byte of 0x80 or more: part of a character that is not ASCII.
inline bool isHigh(char b) { return static_cast<unsigned char>(b) >= 0x80; }
// A byte that starts a double-byte character: 0x81 to 0xFE. Of the high bytes,
// 0x80 stands alone: code page 936 gives it to "€".
inline bool isLead(char b)
{
    const auto u = static_cast<unsigned char>(b);
    return u >= 0x81 && u <= 0xFE;
}
// A byte that may follow a lead byte in a double-byte character.
inline bool isTrail(char b)
{
    const auto u = static_cast<unsigned char>(b);
    return (u >= 0x40 && u <= 0x7E) || (u >= 0x80 && u <= 0xFE);
}

// The number of bytes of the character at 0-based index i: 2 for a lead byte and
// its trail byte, else 1. A lead byte cut off from its trail byte is a character of
// its own, and the byte after it starts the next one, as the decoder reads it.
qsizetype charLength(const QByteArray& text, qsizetype i);

// The n bytes from byte p. p < 1 counts as 1 without shortening n; n is shortened
// to what is left; p past the end or n < 1 gives "". May split a character.
QByteArray cut(const QByteArray& text, qsizetype p, qsizetype n);
// The bytes from byte p to the end (p < 1 counts as 1).
QByteArray from(const QByteArray& text, qsizetype p);
// The first n bytes, or n-1 when byte n starts a double-byte character, so that
// no character is split; the whole text when it has at most n bytes.
QByteArray safeCut(const QByteArray& text, qsizetype n);
// Whether a GB18030 four-byte form (lead, digit, lead, digit) starts at 0-based index i:
// how toGbkKeepingAll writes most characters GBK lacks.
bool isFourByteForm(const QByteArray& text, qsizetype i);
// safeCut of text written by toGbkKeepingAll: a four-byte form is one character too.
QByteArray safeCutKeepingAll(const QByteArray& text, qsizetype n);

// Position of the first match that begins on a character start, 0 for none
// (also for an empty sub).
qsizetype pos(const QByteArray& text, const QByteArray& sub);
// Position of the first match at any byte, 0 for none.
qsizetype bytePos(const QByteArray& text, const QByteArray& sub);
// Position of the last match at any byte, 0 for none.
qsizetype lastBytePos(const QByteArray& text, const QByteArray& sub);

// The first character-aligned occurrence of sub is removed or replaced.
void removeFirst(QByteArray& text, const QByteArray& sub);
void replaceFirst(QByteArray& text, const QByteArray& sub, const QByteArray& by);
// Every character-aligned occurrence, in one left-to-right pass over the text as
// it was: what was inserted is not searched again.
void replaceAll(QByteArray& text, const QByteArray& sub, const QByteArray& by);
inline void removeAll(QByteArray& text, const QByteArray& sub) { replaceAll(text, sub, {}); }

// Without leading and trailing bytes of value 0x20 or less.
QByteArray trim(const QByteArray& text);

} // namespace gbk
