#pragma once
// Exceptions, the handler dispatch that shows them, and TDateTime.
#include <QDateTime>
#include <QString>
#include <functional>
#include <stdexcept>

// The framework's exception: a message the standard exception dialog shows.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString Message() const { return message_; }

private:
    QString message_;
};

// Every event, timer tick and synchronised call reaches its handler through here,
// so an exception escaping a handler is shown in the exception dialog and swallowed.
void RunHandler(const std::function<void()>& handler);
// Who shows an escaped exception (the application installs its dialog; tests log it).
void SetExceptionHandler(std::function<void(const QString& message)> show);

// Days since 1899-12-30, the fraction being the time of day; no time zone is applied.
class TDateTime {
public:
    TDateTime() = default;
    TDateTime(double days) : val_(days) {}
    operator double() const { return val_; }
    double Val() const { return val_; }

    static TDateTime FromQDateTime(const QDateTime& dt);
    QDateTime ToQDateTime() const;

private:
    double val_ = 0;
};

// The stored text form of a date-time, "yyyy-MM-dd HH:mm:ss".
QString DateTimeToStoredText(TDateTime dt);
// Reads "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd" and the like; invalid text gives false.
bool StoredTextToDateTime(const QString& text, TDateTime& out);
