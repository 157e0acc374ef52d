#pragma once
// The print offsets as the seller types them into a print dialog: centimetres shown
// with two decimals, stored in rm.dba in 1/10000 cm. Every dialog that writes the
// offsets reads and refuses them here, so that the same text means the same offset
// in the program and in the print library.
#include <QString>
#include <optional>

// The shown text is read as decimal digits, never through a binary fraction, so that
// "0.57" is 5700 and "-0.25" is -2500; digits past the fourth decimal are cut off.
// Anything that is not such a number, or does not fit the stored integer, gives nothing.
std::optional<int> offsetFromText(const QString& centimetres);
QString offsetText(int stored);

// The message that refuses an offset box's text, naming the box by `label`
// ("上下偏移"); empty when the text is an offset that may be stored.
QString offsetRefusal(const QString& label, const QString& centimetres);
