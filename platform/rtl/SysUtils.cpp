/*
 * Runs event handlers behind a catch-all, converts day-number date-times and numbers to and from
 * text, and blocks the calling thread on request. Date text passes through QDateTime in UTC both
 * ways: the three readers share parseDateTime, and the display forms are built by FormatDateTime.
 * Bad text raises Exception, except where a bool result or a default reports it. The exception
 * display and the sleep replacement are process-wide slots without a lock, so set them before the
 * threads that use them start.
 */
#include "SysUtils.h"
#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {
// A function-local static is built on first use, so the display can be installed even during
// another file's static initialisation.
std::function<void(const QString&)>& exceptionHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}
// The day that counts as 0: 1900-01-01 has Julian day 2415021 and so becomes 2.
constexpr qint64 kJulianDayOf18991230 = 2415019;
}

void SetExceptionHandler(std::function<void(const QString& message)> show)
{
    exceptionHandler() = std::move(show);
}

void RunHandler(const std::function<void()>& handler)
{
    QString message;
    // EAbort derives from Exception, so its catch must stay first; behind the other it would be
    // shown with an empty message.
    try {
        handler();
        return;
    } catch (const EAbort&) {
        return;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    if (exceptionHandler()) exceptionHandler()(message);
    else qWarning("Unhandled exception: %s", qPrintable(message));
}

TDateTime TDateTime::FromQDateTime(const QDateTime& dt)
{
    // Takes the date and clock fields as they stand, whatever the time zone: 1900-01-01 06:00
    // gives 2 + 21600 / 86400 = 2.25.
    const qint64 days = dt.date().toJulianDay() - kJulianDayOf18991230;
    const double secs = dt.time().msecsSinceStartOfDay() / 1000.0;
    return TDateTime(double(days) + secs / 86400.0);
}

QDateTime TDateTime::ToQDateTime() const
{
    // Rounding down keeps the time of day positive before day 0 as well: -0.25 splits into day -1
    // and 0.75, which is 1899-12-29 18:00.
    const double dayPart = std::floor(val_);
    qint64 msecs = qint64(std::llround((val_ - dayPart) * 86400000.0));
    qint64 days = qint64(dayPart);
    // Rounding can fill the whole day: a fraction of 0.999999999 gives 86400000 ms, which QTime
    // cannot hold, so it becomes midnight of the next day.
    if (msecs >= 86400000) { msecs -= 86400000; ++days; }
    // UTC, so that no daylight-saving gap of the local zone can move the time.
    return QDateTime(QDate::fromJulianDay(days + kJulianDayOf18991230),
                     QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}

QString DateTimeToStoredText(TDateTime dt)
{
    // Milliseconds are cut off, not rounded: 10:00:59.900 is stored as 10:00:59.
    return dt.ToQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
// Reads the program-wide date form, optionally followed by a time; see StrToDateTime.
bool parseDateTime(const QString& text, bool allowTime, TDateTime& out)
{
    QString t = Trim(text);
    // This changes the time part too, so "10.30" as a time becomes "10-30" and fails the pattern.
    t.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ ]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch()) return false;
    // A date-only caller refuses text with a time rather than dropping the time silently.
    if (!allowTime && m.capturedLength(4) > 0) return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that did not match read as 0, so "2024-3-5 9:07" means 09:07:00. On failure `out`
    // keeps its old value.
    const int h = m.captured(4).toInt(), min = m.captured(5).toInt(), sec = m.captured(6).toInt();
    if (!date.isValid() || h > 23 || min > 59 || sec > 59) return false;
    out = TDateTime::FromQDateTime(QDateTime(date, QTime(h, min, sec), Qt::UTC));
    return true;
}

// Widens but never cuts: 7 at width 2 gives "07", 12 at width 1 stays "12".
QString padded(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

std::function<void(unsigned)>& sleepFunction()
{
    static std::function<void(unsigned)> sleep;
    return sleep;
}
}

bool StoredTextToDateTime(const QString& text, TDateTime& out)
{
    return parseDateTime(text, true, out);
}

// Walks the format in runs of one repeated letter; the run's length picks the width, and a flag
// decides whether "m" is month or minutes.
QString FormatDateTime(const QString& format, TDateTime dt)
{
    const QDateTime v = dt.ToQDateTime();
    const QDate d = v.date();
    const QTime t = v.time();
    QString result;
    bool afterHour = false;  // "m" right after an hour means minutes
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(c, i + 1);
            // A quote without its partner takes the rest of the format as literal text.
            const qsizetype stop = end < 0 ? format.size() : end;
            result += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n).toLower() == c) ++n;
        const int w = n >= 2 ? 2 : 1;
        switch (c.unicode()) {
        case 'y': result += n <= 2 ? padded(d.year() % 100, 2) : padded(d.year(), 4); break;
        case 'm': result += padded(afterHour ? t.minute() : d.month(), w); break;
        case 'd': result += padded(d.day(), w); break;
        case 'h': result += padded(t.hour(), w); break;
        case 'n': result += padded(t.minute(), w); break;
        case 's': result += padded(t.second(), w); break;
        case 'z': result += padded(t.msec(), n >= 2 ? 3 : 1); break;
        default: result += format.mid(i, n); break;
        }
        // Separators and quoted text leave the flag alone, so in "hh:mm" the colon does not turn
        // the minutes back into a month.
        if (QStringLiteral("ymdnsz").contains(c)) afterHour = false;
        else if (c == QLatin1Char('h')) afterHour = true;
        i += n;
    }
    return result;
}

QString DateToStr(TDateTime dt) { return FormatDateTime(QStringLiteral("yyyy-MM-dd"), dt); }
QString TimeToStr(TDateTime dt) { return FormatDateTime(QStringLiteral("HH:mm:ss"), dt); }

QString DateTimeToStr(TDateTime dt)
{
    // Tested after rounding to milliseconds, so a value that misses midnight by a tiny
    // floating-point error still shows as a date alone.
    if (dt.ToQDateTime().time().msecsSinceStartOfDay() == 0) return DateToStr(dt);
    return DateToStr(dt) + QLatin1Char(' ') + TimeToStr(dt);
}

TDateTime StrToDate(const QString& text)
{
    TDateTime v;
    if (!parseDateTime(text, false, v))
        throw Exception(QStringLiteral("'%1' is not a valid date").arg(text));
    return v;
}

TDateTime StrToDateTime(const QString& text)
{
    TDateTime v;
    if (!parseDateTime(text, true, v))
        throw Exception(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return v;
}

QString IntToStr(long long value) { return QString::number(value); }

int StrToInt(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[\\x01-\\x20]*[+-]?\\d+$"));
    bool ok = form.match(text).hasMatch();
    // The pattern does not limit the size: 2147483648 matches, but toInt clears `ok` because it
    // exceeds int. Blanks after the digits are already refused by the pattern.
    const int v = ok ? Trim(text).toInt(&ok) : 0;
    if (!ok) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int StrToIntDef(const QString& text, int defaultValue)
{
    // Overflow yields the default too, since StrToInt raises the same Exception for it.
    try {
        return StrToInt(text);
    } catch (const Exception&) {
        return defaultValue;
    }
}

QString FloatToStr(double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0) return QStringLiteral("0");
    // Rounded to 15 significant digits: "-d.dddddddddddddde+x".
    char buf[40];
    // Rounding here hides binary noise: 0.1 + 0.2 prints as 3.00000000000000e-01 and ends as
    // "0.3".
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const QString s = QString::fromLatin1(buf);
    const bool negative = s.startsWith(QLatin1Char('-'));
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    QString digits = s.mid(negative ? 1 : 0, e - (negative ? 1 : 0)).remove(QLatin1Char('.'));
    const int exponent = s.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);

    QString result;
    // The exponent is the one after rounding, so 999999999999999.9 already prints as "1E15".
    if (exponent >= 15 || exponent < -5) {
        result = digits.left(1);
        if (digits.size() > 1) result += QLatin1Char('.') + digits.mid(1);
        result += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent >= 0) {
        // Zeros stripped above are put back where they carry magnitude: 1500 has digits "15" and
        // exponent 3, padded to "1500". For 12.5, "125" splits into "12" and "5".
        const QString whole = digits.left(exponent + 1).leftJustified(exponent + 1, QLatin1Char('0'));
        const QString fraction = digits.mid(exponent + 1);
        result = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    } else {
        // 0.00001 has exponent -5, so four zeros go before the "1".
        result = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    return negative ? QLatin1Char('-') + result : result;
}

double StrToFloat(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = Trim(text);
    bool ok = form.match(t).hasMatch();
    const double v = ok ? t.toDouble(&ok) : 0;
    if (!ok) throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

QString Trim(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).unicode() <= ' ') ++from;
    while (to > from && text.at(to - 1).unicode() <= ' ') --to;
    // Text of blanks alone gives an empty string. Unlike QString::trimmed, this removes all
    // control characters but keeps Unicode spaces such as U+3000.
    return text.mid(from, to - from);
}

void Sleep(unsigned milliseconds)
{
    if (const auto& fake = sleepFunction()) fake(milliseconds);
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetSleepFunction(std::function<void(unsigned)> sleep) { sleepFunction() = std::move(sleep); }
