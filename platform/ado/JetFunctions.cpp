// The SQL functions that translated Jet statements call (see JetSql.h).
#include "JetSql.h"
#include "SysUtils.h"
#include <sqlite3.h>

namespace jet {

namespace {

bool isText(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_TEXT; }

// sqlite3_value_bytes counts the text only once sqlite3_value_text has made it.
QByteArray utf8Of(sqlite3_value* v)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QByteArray(text, sqlite3_value_bytes(v));
}

QString textOf(sqlite3_value* v) { return QString::fromUtf8(utf8Of(v)); }

// Jet's '+': two texts are joined, anything else is added; NULL on either side
// gives NULL.
void jetAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    if (sqlite3_value_type(a) == SQLITE_NULL || sqlite3_value_type(b) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
    } else if (isText(a) && isText(b)) {
        const QByteArray joined = utf8Of(a) + utf8Of(b);
        sqlite3_result_text(ctx, joined.constData(), int(joined.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_int64 sum = 0;
        const bool whole = sqlite3_value_numeric_type(a) == SQLITE_INTEGER && sqlite3_value_numeric_type(b) == SQLITE_INTEGER;
        if (whole && !__builtin_add_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &sum))
            sqlite3_result_int64(ctx, sum);
        else
            sqlite3_result_double(ctx, sqlite3_value_double(a) + sqlite3_value_double(b));
    }
}

// Whole hours since a fixed day of a stored date-time text; false when it is none.
bool hourNumber(sqlite3_value* v, qint64& hours)
{
    TDateTime dt;
    if (!isText(v) || !StoredTextToDateTime(textOf(v), dt)) return false;
    const QDateTime q = dt.ToQDateTime();
    hours = q.date().toJulianDay() * 24 + q.time().hour();
    return true;
}

// datediff('h', a, b): the hour boundaries crossed from a to b.
void dateDiff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (textOf(argv[0]).compare(QLatin1String("h"), Qt::CaseInsensitive) != 0) {
        sqlite3_result_error(ctx, "datediff: only the interval 'h' is supported", -1);
        return;
    }
    qint64 from = 0, to = 0;
    if (hourNumber(argv[1], from) && hourNumber(argv[2], to))
        sqlite3_result_int64(ctx, to - from);
    else
        sqlite3_result_null(ctx);
}

// jet_hour_start(value, shift): the stored text of the start of the hour `shift`
// hours from the value's, the bound a translated datediff comparison tests a
// column against; NULL when the value is no date-time text. A bound beyond the
// years a stored text can hold lies below or above every such text.
void hourStart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 hours = 0;
    if (!hourNumber(argv[0], hours)) {
        sqlite3_result_null(ctx);
        return;
    }
    static const qint64 firstHour = QDate(1, 1, 1).toJulianDay() * 24;
    static const qint64 endHour = (QDate(9999, 12, 31).toJulianDay() + 1) * 24;
    const qint64 shift = sqlite3_value_int64(argv[1]);
    QByteArray text;
    if (__builtin_add_overflow(hours, shift, &hours)) text = shift < 0 ? "0" : ":";
    else if (hours < firstHour) text = "0";
    else if (hours >= endHour) text = ":";
    else {
        const QDate date = QDate::fromJulianDay(hours / 24);
        text = QString::asprintf("%04d-%02d-%02d %02d:00:00", date.year(), date.month(), date.day(), int(hours % 24)).toLatin1();
    }
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void registerFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "jet_add", 2, flags, nullptr, jetAdd, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "datediff", 3, flags, nullptr, dateDiff, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_hour_start", 2, flags, nullptr, hourStart, nullptr, nullptr, nullptr);
}

}  // namespace jet
