#include "CellText.h"
#include <QRegularExpression>

QString cellText(const QString& value, bool* cut)
{
    if (value.size() <= kCellCharacters) return value;
    if (cut) *cut = true;
    qsizetype length = kCellCharacters;
    if (value[length - 1].isHighSurrogate()) --length;
    return value.left(length);
}

bool readAsOtherThanText(const QString& value)
{
    if (value.isEmpty()) return false;
    switch (value[0].unicode()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': case '\n': return true;
    default: break;
    }
    // Digits, perhaps with a fraction or an exponent, are read as a number and shown
    // in the number's own form.
    static const QRegularExpression number(QStringLiteral("^([0-9]*)(\\.([0-9]*))?([eE][+-]?[0-9]+)?$"));
    const QRegularExpressionMatch parts = number.match(value);
    const QString whole = parts.captured(1), fraction = parts.captured(3);
    if (!parts.hasMatch() || (whole.isEmpty() && fraction.isEmpty())) return false;
    if (parts.hasCaptured(4) || whole.isEmpty()) return true;
    if (parts.hasCaptured(2) && (fraction.isEmpty() || fraction.endsWith(QLatin1Char('0')))) return true;
    // A spreadsheet keeps 15 significant digits of a number.
    const bool leadingZero = whole.size() > 1 && whole[0] == QLatin1Char('0');
    return leadingZero || whole.size() + fraction.size() > 15;
}

QString csvField(const QString& value, CsvCell kind, bool* cut)
{
    const bool guarded = kind == CsvCell::Code || (kind == CsvCell::Text && readAsOtherThanText(value));
    // The apostrophe takes a place of the cell, so it is cut with the value.
    QString field = cellText(guarded ? QLatin1Char('\'') + value : value, cut);
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    return QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void CellChanges::add(QStringList& rows, const QString& row)
{
    // A name as long as the values it stands for would bury the message.
    constexpr qsizetype kNameCharacters = 40;
    const QString name = row.size() <= kNameCharacters ? row : row.left(kNameCharacters) + QStringLiteral("…");
    // A row is named once however many of its values changed; rows come in order.
    if (rows.isEmpty() || rows.last() != name) rows.append(name);
}

void CellChanges::add(const CellChanges& other)
{
    for (const QString& row : other.cut_) cut(row);
    for (const QString& row : other.replaced_) replaced(row);
}

namespace {
QString named(const QStringList& rows)
{
    constexpr int kNamed = 20;
    const QString listed = rows.mid(0, kNamed).join(QStringLiteral("、"));
    return rows.size() <= kNamed ? listed : listed + QStringLiteral(" 等%1个").arg(rows.size());
}
}  // namespace

QString CellChanges::note() const
{
    QStringList lines;
    if (!cut_.isEmpty())
        lines << QStringLiteral("以下%1有内容超过文件一格能容纳的长度，已截断：%2").arg(rows_, named(cut_));
    if (!replaced_.isEmpty())
        lines << QStringLiteral("以下%1含有GBK编码无法保存的字符，已写为“?”：%2").arg(rows_, named(replaced_));
    return lines.join(QLatin1Char('\n'));
}
