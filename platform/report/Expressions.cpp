/*
 * Goes through the text once, left to right: a looked-up value holding brackets is not expanded
 * again, and "[ a ]" looks up "a".
 */
#include "Expressions.h"

QString expandBrackets(const QString& text, const std::function<QString(const QString& name)>& lookup)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        out += lookup(text.mid(open + 1, close - open - 1).trimmed());
        pos = close + 1;
    }
    return out;
}
