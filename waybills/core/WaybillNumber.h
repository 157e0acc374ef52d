#pragma once
// Paper waybill numbers count on in their last 8 characters (the counter part); what
// comes before is a fixed prefix.
#include <QString>
#include <optional>

// The counter part as a number; none when it is not all decimal digits (a number the
// seller typed with letters at its end cannot be counted on).
std::optional<int> waybillCounter(const QString& number);

// The number with its counter part replaced by `counter`, zero-padded to the counter
// part's width, so 8800000123 is followed by 8800000124; a counter that outgrows the
// width keeps all its digits.
QString withWaybillCounter(const QString& number, int counter);
