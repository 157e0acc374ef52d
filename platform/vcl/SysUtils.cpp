/*
 * Keeps an exception from escaping an event handler by passing its message to one process-wide
 * display function, and converts day-count date-times to and from QDateTime and text. Both text
 * functions go through the QDateTime conversions.
 */
#include "SysUtils.h"
#include <cmath>

namespace {
std::function<void(const QString&)>& exceptionHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}
constexpr qint64 kJulianDayOf18991230 = 2415019;
}

void SetExceptionHandler(std::function<void(const QString& message)> show)
{
    exceptionHandler() = std::move(show);
}

void RunHandler(const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return;
    } catch (const Exception& e) {
        // Exception derives from std::exception, so this catch must stay ahead of the general one.
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    // With no display function installed, the message is dropped.
    if (exceptionHandler()) exceptionHandler()(message);
}

TDateTime TDateTime::FromQDateTime(const QDateTime& dt)
{
    const qint64 days = dt.date().toJulianDay() - kJulianDayOf18991230;
    const double secs = dt.time().msecsSinceStartOfDay() / 1000.0;
    return TDateTime(double(days) + secs / 86400.0);
}

QDateTime TDateTime::ToQDateTime() const
{
    // Floor keeps the time part positive before the epoch: -0.25 becomes day -1 at 18:00.
    const double dayPart = std::floor(val_);
    qint64 msecs = qint64(std::llround((val_ - dayPart) * 86400000.0));
    qint64 days = qint64(dayPart);
    // Rounding can fill the day: 1.999999999 gives 86400000 ms, carried to day 2 at 00:00.
    if (msecs >= 86400000) { msecs -= 86400000; ++days; }
    return QDateTime(QDate::fromJulianDay(days + kJulianDayOf18991230),
                     QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString DateTimeToStoredText(TDateTime dt)
{
    return dt.ToQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool StoredTextToDateTime(const QString& text, TDateTime& out)
{
    const QString t = text.trimmed();
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(fmt));
        // The first matching format wins; on failure `out` stays untouched.
        if (dt.isValid()) { out = TDateTime::FromQDateTime(dt); return true; }
    }
    return false;
}
