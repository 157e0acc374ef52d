#pragma once
// Order numbers for imported rows that bring none: the seconds of the program's clock,
// the row count's last three digits and the tick count's last two. The three digits
// repeat every thousand rows, so each thousand takes a second of its own, later than
// the thousand before; a number the order table already holds (an earlier import in
// the same seconds) moves its thousand on to a later second. Every number made is new.
#include <QString>
#include <functional>

class GeneratedOrderNumbers {
public:
    // `taken`: whether the order table holds that order number.
    using Taken = std::function<bool(const QString&)>;

    // The number of row `count` (from 1) of the import, at `seconds` and `tickMs`.
    QString next(qint64 seconds, int count, quint64 tickMs, const Taken& taken);

private:
    int block_ = -1;       // the thousand of rows now numbered
    qint64 second_ = 0;    // its second
};
