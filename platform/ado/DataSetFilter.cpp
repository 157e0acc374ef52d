/*
 * Turns a filter expression into a field and a typed value, then tests single cells against it.
 * The value's type, fixed while parsing, later picks the text or the number comparison.
 */
#include "DataSetFilter.h"

FilterCondition parseFilter(const QString& expression)
{
    FilterCondition c;
    const QString e = expression.trimmed();
    if (e.isEmpty()) return c;
    // Splitting at the first equals sign leaves later ones in the value: user='a=b' looks for a=b.
    const qsizetype eq = e.indexOf(QLatin1Char('='));
    const QString field = eq > 0 ? e.left(eq).trimmed() : QString();
    const QString value = eq > 0 ? e.mid(eq + 1).trimmed() : QString();
    const auto refuse = [&] { throw Exception(QStringLiteral("Filter expression not supported: %1").arg(expression)); };
    if (field.isEmpty() || field.contains(QLatin1Char(' ')) || value.isEmpty()) refuse();

    if (value.startsWith(QLatin1Char('\''))) {
        if (value.size() < 2 || !value.endsWith(QLatin1Char('\''))) refuse();
        QString text;
        for (qsizetype i = 1; i < value.size() - 1; ++i) {
            // A quote must be followed by its double before the closing one: 'O''Neil' yields
            // O'Neil, while 'O'Neil' is refused.
            if (value[i] == QLatin1Char('\'') && (i + 1 >= value.size() - 1 || value[++i] != QLatin1Char('\''))) refuse();
            text += value[i];
        }
        c.value = text;
    } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) refuse();
        c.value = number;
    }
    c.field = field;
    return c;
}

bool FilterCondition::matches(TFieldType type, const Row& row, int cell) const
{
    if (field.isEmpty()) return true;
    // A null cell fails every condition, even one for empty text.
    if (row.isNull(cell)) return false;
    if (value.typeId() == QMetaType::QString)
        return cellAsString(type, row, cell).compare(value.toString(), Qt::CaseInsensitive) == 0;
    try {
        return cellAsFloat(type, row, cell) == value.toDouble();
    } catch (const Exception&) {
        // A cell that cannot be read as a number simply does not match.
        return false;
    }
}
