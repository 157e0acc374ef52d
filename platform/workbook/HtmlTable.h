#pragma once
// The HTML-table spreadsheet: one table in a short HTML text, which spreadsheet
// programs open as a sheet when it is saved under a spreadsheet extension. Values are
// HTML-escaped, so a "<" or "&" in an order never cuts the table; in a GBK table a
// character GBK lacks is written as a character reference, which every reader of HTML
// takes back as the character. A value is cut to what one cell holds (CellText.h).
#include <QString>
#include <QStringList>

class HtmlTable {
public:
    enum class Encoding { Gbk, Utf8 };
    // A data cell's opening tag. Every cell of a text carries a text number format, so
    // that a spreadsheet shows the text as it is: long numbers stay digits, not
    // exponents, codes keep their leading zeros, and a buyer's "=..." is never a formula.
    // Only the cells of numbers go without one. Some spreadsheet programs read only the
    // styles, others only CalcText, reading a cell without it as typed input (a "=" runs
    // as a formula, "00" becomes 0): a text cell carries both.
    static const QString CalcText;   // "sdnum='2052;0;@'": the text format "@"
    static const QString TextFormat; // "style='mso-number-format:\"\\@\"' " + CalcText
    static const QString TextCell;   // "<td align='left' style= 'vnd.ms-excel.numberformat:@' " + CalcText + ">"
    static const QString LeftCell;   // "<td align='left' " + TextFormat + ">"
    static const QString RightCell;  // "<td align='right'>", for numbers

    // The standard head: the meta line for the encoding, the page style, "<body>" and
    // the table's opening tag.
    explicit HtmlTable(Encoding encoding);
    // A head of the caller's own, written as it stands.
    HtmlTable(Encoding encoding, const QString& head);

    // "<tr>", then per heading "<td width='W' align='center'>" + heading + "</td>", "</tr>";
    // `cellAttributes` goes after align='center' (" valign='bottom'").
    void headingRow(const QList<QPair<QString, int>>& headings, const QString& cellAttributes = QString());
    // "<tr>", each value after its opening tag and before "</td>", "</tr>"; true when a
    // value was cut to what one cell holds.
    bool row(const QStringList& openingTags, const QStringList& values);

    QByteArray bytes() const;
    // Writes the finished table ("</table></body>" added); the file is replaced in one
    // step, and a file that cannot be written raises Exception.
    void save(const QString& path) const;

private:
    QString escaped(const QString& value) const;

    Encoding encoding_;
    QString text_;
};
