/*
 * Reads the first worksheet by having the unzip program print three parts of the package and
 * streaming through each as XML. The shared strings and the cell formats are collected first,
 * because cells and columns refer to them by position. Cell values then go into a map keyed by row
 * number, which is finally spread into a list without gaps.
 */
#include "SheetXml.h"
#include <QMap>
#include <QProcess>
#include <QXmlStreamReader>

namespace {
// With -p, unzip writes the member's bytes to standard output, so no temporary file is needed. If
// nothing is printed, the XML loops end at once and the sheet stays empty.
QByteArray part(const QString& xlsxPath, const QString& name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsxPath, name});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// "B12" -> 2
int columnOf(const QString& reference)
{
    // Letters count in base 26 without a zero: "AA12" gives 1 * 26 + 1 = 27, and the first digit
    // ends the loop.
    int column = 0;
    for (QChar c : reference) {
        if (!c.isLetter()) break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column;
}
}

SheetXml SheetXml::read(const QString& xlsxPath)
{
    QStringList shared;
    QXmlStreamReader strings(part(xlsxPath, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
            shared << strings.readElementText();

    // Cell formats in order, and which of them show text ("@" is built-in format 49).
    QList<bool> textStyle;
    QXmlStreamReader styles(part(xlsxPath, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        const auto token = styles.readNext();
        // Other style lists hold xf elements too, but a column's style number counts only those
        // inside cellXfs, so the flag is on just between its start and end tags.
        if (styles.name() == QLatin1String("cellXfs")) inCellXfs = token == QXmlStreamReader::StartElement;
        else if (token == QXmlStreamReader::StartElement && inCellXfs && styles.name() == QLatin1String("xf"))
            textStyle << (styles.attributes().value(QLatin1String("numFmtId")) == QLatin1String("49"));
    }

    SheetXml sheet;
    QXmlStreamReader xml(part(xlsxPath, QStringLiteral("xl/worksheets/sheet1.xml")));
    QMap<int, QStringList> rows;
    int row = 0, column = 0;
    QString type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("col")) {
            // A col element covers a whole range: min 2 and max 4 mark columns 2, 3 and 4.
            const int style = a.value(QLatin1String("style")).toInt();
            if (style < textStyle.size() && textStyle[style])
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                    sheet.textColumns.insert(c);
        } else if (xml.name() == QLatin1String("row")) {
            row = a.value(QLatin1String("r")).toInt();
        } else if (xml.name() == QLatin1String("c")) {
            column = columnOf(a.value(QLatin1String("r")).toString());
            type = a.value(QLatin1String("t")).toString();
        } else if (xml.name() == QLatin1String("v")) {
            const QString value = xml.readElementText();
            // Empty cells may be absent from the XML, so the row is padded up to the cell's own
            // column: a first value in D gets three blanks before it.
            QStringList& cells = rows[row];
            while (cells.size() < column) cells << QString();
            cells[column - 1] = type == QLatin1String("s") ? shared.value(value.toInt()) : value;
        }
    }
    // Rows without values become empty lists, so list index 2 is row 3 even when row 2 is absent.
    // The check for an empty map comes first since lastKey needs an entry.
    for (int r = 1; r <= (rows.isEmpty() ? 0 : rows.lastKey()); ++r) sheet.rows << rows.value(r);
    return sheet;
}
