#include "ParcelNotes.h"
#include "SysUtils.h"

QString joinNotes(const QStringList& texts)
{
    QString joined;
    for (const QString& text : texts) {
        const QString t = Trim(text);
        if (t.isEmpty() || joined.contains(t)) continue;
        if (!joined.isEmpty()) joined += QLatin1Char(' ');
        joined += t;
    }
    return joined;
}
