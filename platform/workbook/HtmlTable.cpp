/*
 * Builds the sheet as one growing string and encodes it only on output. A constructor puts down
 * the head, headingRow and row append complete rows, and bytes adds the closing tags to a copy, so
 * rows can still be added after a save. Headings and values pass through escaped; opening tags,
 * attributes and the head go in as they stand, so callers must supply valid markup there.
 */
#include "HtmlTable.h"
#include "CellText.h"
#include "Classes.h"
#include "Gbk.h"
#include "GbkHolds.h"

const QString HtmlTable::CalcText = QStringLiteral("sdnum='2052;0;@'");
// Must stay below CalcText: constants in one source file are initialised in order of definition,
// and this one copies its value.
const QString HtmlTable::TextFormat = QStringLiteral("style='mso-number-format:\"\\@\"' ") + CalcText;
const QString HtmlTable::TextCell = QStringLiteral("<td align='left' style= 'vnd.ms-excel.numberformat:@' ") + CalcText + QLatin1Char('>');
const QString HtmlTable::LeftCell = QStringLiteral("<td align='left' ") + TextFormat + QLatin1Char('>');
const QString HtmlTable::RightCell = QStringLiteral("<td align='right'>");

HtmlTable::HtmlTable(Encoding encoding)
    : HtmlTable(encoding,
                (encoding == Encoding::Gbk ? QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=gbk'>")
                                           : QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"))
                    + QStringLiteral("<style type='text/css'><!--.STYLE1 {font-size: 16px;}"
                                     "@page{margin:.98in .2in .98in .2in;mso-header-margin:.51in;mso-footer-margin:.51in;}"
                                     "--></style><body><table width='92%' border='1' align='center'>"))
{
}

HtmlTable::HtmlTable(Encoding encoding, const QString& head) : encoding_(encoding), text_(head) {}

QString HtmlTable::escaped(const QString& value) const
{
    QString text = value.toHtmlEscaped();
    // Most texts hold only what GBK has: one conversion tells.
    if (encoding_ != Encoding::Gbk || gbkHolds(text)) return text;
    QString kept;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tested and written as one character: U+1F600 becomes "&#x1f600;".
        // References are added after the HTML escaping, which would otherwise turn their "&" into
        // "&amp;".
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        kept += gbkHolds(character) ? character : QStringLiteral("&#x%1;").arg(uint(character.toUcs4().value(0)), 0, 16);
        i += character.size();
    }
    return kept;
}

void HtmlTable::headingRow(const QList<QPair<QString, int>>& headings, const QString& cellAttributes)
{
    text_ += QStringLiteral("<tr>");
    for (const auto& [heading, width] : headings)
        text_ += QStringLiteral("<td width='%1' align='center'").arg(width) + cellAttributes + QLatin1Char('>')
            + escaped(heading) + QStringLiteral("</td>");
    text_ += QStringLiteral("</tr>");
}

bool HtmlTable::row(const QStringList& openingTags, const QStringList& values)
{
    bool cut = false;
    text_ += QStringLiteral("<tr>");
    // Cutting comes before escaping, so the limit counts the characters of the value and never
    // splits an "&amp;". cellText only ever sets the flag, so one flag serves the whole row. A
    // value without a tag of its own gets LeftCell and stays text.
    for (int i = 0; i < values.size(); ++i)
        text_ += openingTags.value(i, LeftCell) + escaped(cellText(values[i], &cut)) + QStringLiteral("</td>");
    text_ += QStringLiteral("</tr>");
    return cut;
}

QByteArray HtmlTable::bytes() const
{
    const QString whole = text_ + QStringLiteral("</table></body>");
    return encoding_ == Encoding::Gbk ? toGbk(whole) : whole.toUtf8();
}

void HtmlTable::save(const QString& path) const
{
    TMemoryStream file;
    file.Write(bytes());
    file.SaveToFile(path);
}
