#include "ParcelNotes.h"
#include "SysUtils.h"

namespace {
// Held as a whole text between blanks, never as a piece of a longer one (碎 in 易碎).
bool holds(const QString& joined, const QString& text)
{
    return (QLatin1Char(' ') + joined + QLatin1Char(' ')).contains(QLatin1Char(' ') + text + QLatin1Char(' '));
}
}

QString joinNotes(const QStringList& texts)
{
    QString joined;
    for (const QString& text : texts) {
        const QString t = Trim(text);
        if (t.isEmpty() || holds(joined, t)) continue;
        if (!joined.isEmpty()) joined += QLatin1Char(' ');
        joined += t;
    }
    return joined;
}
