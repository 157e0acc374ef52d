#pragma once
// The HTML-table spreadsheet: one table in a short HTML text, which spreadsheet
// programs open as a sheet when it is saved under a spreadsheet extension. Values are
// HTML-escaped, so a "<" or "&" in an order never cuts the table.
#include <QString>
#include <QStringList>

class HtmlTable {
public:
    enum class Encoding { Gbk, Utf8 };
    // A data cell's opening tag: text cells carry the text number format, so that long
    // numbers stay digits, not exponents.
    static const QString TextCell;   // "<td align='left' style= 'vnd.ms-excel.numberformat:@'>"
    static const QString LeftCell;   // "<td align='left'>"
    static const QString RightCell;  // "<td align='right'>"

    // The standard head: the meta line for the encoding, the page style, "<body>" and
    // the table's opening tag.
    explicit HtmlTable(Encoding encoding);
    // A head of the caller's own, written as it stands.
    HtmlTable(Encoding encoding, const QString& head);

    // "<tr>", then per heading "<td width='W' align='center'>" + heading + "</td>", "</tr>";
    // `cellAttributes` goes after align='center' (" valign='bottom'").
    void headingRow(const QList<QPair<QString, int>>& headings, const QString& cellAttributes = QString());
    // "<tr>", each value after its opening tag and before "</td>", "</tr>".
    void row(const QStringList& openingTags, const QStringList& values);

    QByteArray bytes() const;
    // Writes the finished table ("</table></body>" added); the file is replaced in one
    // step, and a file that cannot be written raises Exception.
    void save(const QString& path) const;

private:
    Encoding encoding_;
    QString text_;
};
