/*
 * Replaces five ASCII characters one after another; no replacement contains a character that a
 * later step looks for.
 */
#include "ReachField.h"

QString reachField(QString text)
{
    text.replace(QLatin1Char('%'), QStringLiteral("％")).replace(QLatin1Char('&'), QStringLiteral("＆"));
    text.replace(QLatin1Char('+'), QStringLiteral("＋")).replace(QLatin1Char(','), QStringLiteral("，"));
    return text.replace(QLatin1Char(';'), QStringLiteral("；"));
}
