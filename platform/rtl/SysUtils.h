#pragma once
// Exceptions, the handler dispatch that shows them, TDateTime, and the text forms
// of dates and numbers the program uses.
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

// A database file that a statement could not use: nothing of the statement was written.
class DatabaseTrouble : public Exception {
public:
    using Exception::Exception;
};

// A database file another connection (another PC, another program) held for longer
// than a statement waits.
class DatabaseBusy : public DatabaseTrouble {
public:
    using DatabaseTrouble::DatabaseTrouble;
};

// A database file whose pages do not read as a database (damaged inside, or no
// database at all): a retry would not help.
class DatabaseDamaged : public DatabaseTrouble {
public:
    using DatabaseTrouble::DatabaseTrouble;
};

// Stops a handler whose trouble the seller was already told of: shown by nobody.
class EAbort : public Exception {
public:
    EAbort() : Exception(QString()) {}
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

// Formats with the framework's letters, case-insensitive: yyyy/yy, m/mm (the month,
// or minutes right after an hour), d/dd, h/hh, n/nn, s/ss, z/zzz; text in quotes and
// any other character is copied.
QString FormatDateTime(const QString& format, TDateTime dt);
// The program-wide formats: "yyyy-MM-dd" and "HH:mm:ss".
QString DateToStr(TDateTime dt);
QString TimeToStr(TDateTime dt);
// Date, a blank and time; the time is left out when it is exactly midnight.
QString DateTimeToStr(TDateTime dt);
// Year-month-day with "-" ("/" and "." are read as "-"), then optionally a time
// "H:m" or "H:m:s"; one-digit fields are accepted. Other text raises Exception.
TDateTime StrToDate(const QString& text);
TDateTime StrToDateTime(const QString& text);

QString IntToStr(long long value);
// Optional leading blanks and sign, then decimal digits; anything else raises Exception.
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);
// General form: at most 15 significant digits, no trailing zeros; plain digits while
// the integer part has at most 15 digits and the value is not below 0.00001,
// otherwise "d.dddE[-]x".
QString FloatToStr(double value);
// A decimal number with "." (surrounding blanks allowed); anything else raises Exception.
double StrToFloat(const QString& text);
// Removes leading and trailing characters up to and including the blank.
QString Trim(const QString& text);

// Blocking wait of the calling thread, with no event processing. Tests replace the
// clock behind it; an empty function restores the real one.
void Sleep(unsigned milliseconds);
void SetSleepFunction(std::function<void(unsigned milliseconds)> sleep);
