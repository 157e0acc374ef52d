#include "HtmlTable.h"
#include "Classes.h"
#include "Gbk.h"

const QString HtmlTable::TextCell = QStringLiteral("<td align='left' style= 'vnd.ms-excel.numberformat:@'>");
const QString HtmlTable::LeftCell = QStringLiteral("<td align='left'>");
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

void HtmlTable::headingRow(const QList<QPair<QString, int>>& headings, const QString& cellAttributes)
{
    text_ += QStringLiteral("<tr>");
    for (const auto& [heading, width] : headings)
        text_ += QStringLiteral("<td width='%1' align='center'").arg(width) + cellAttributes + QLatin1Char('>')
            + heading.toHtmlEscaped() + QStringLiteral("</td>");
    text_ += QStringLiteral("</tr>");
}

void HtmlTable::row(const QStringList& openingTags, const QStringList& values)
{
    text_ += QStringLiteral("<tr>");
    for (int i = 0; i < values.size(); ++i)
        text_ += openingTags.value(i, LeftCell) + values[i].toHtmlEscaped() + QStringLiteral("</td>");
    text_ += QStringLiteral("</tr>");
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
