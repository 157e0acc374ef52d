// The .xlsx reader: a zip package of XML parts, read with minizip and pugixml.
#include "SysUtils.h"
#include "WorkbookSource.h"

#include <QFile>
#include <QHash>
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <cstring>

namespace {

// A part larger than this is refused rather than inflated: a sheet of a million
// rows stays well below it, a zip bomb does not.
constexpr qint64 kMaxPartBytes = qint64(1) << 30;

class Package {
public:
    explicit Package(const QString& path) : path_(path)
    {
        zip_ = unzOpen64(QFile::encodeName(path).constData());
        if (!zip_) throw Exception(workbookUnreadable(path));
    }
    ~Package()
    {
        if (zip_) unzClose(zip_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // The part's bytes, or a null array when the package has no such part.
    QByteArray read(const QString& name) const
    {
        if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK) return {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > quint64(kMaxPartBytes) || unzOpenCurrentFile(zip_) != UNZ_OK)
            throw Exception(workbookUnreadable(path_));
        QByteArray data;
        data.reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            if (data.size() + got > kMaxPartBytes) break;
            data.append(buffer, got);
        }
        const int closed = unzCloseCurrentFile(zip_);  // reports a CRC mismatch
        if (got != 0 || closed != UNZ_OK) throw Exception(workbookUnreadable(path_));
        if (data.isNull()) data = QByteArray("");
        return data;
    }

private:
    QString path_;
    unzFile zip_ = nullptr;
};

// Parsed in place: the document keeps the bytes it was read from.
struct Xml {
    QByteArray bytes;
    pugi::xml_document doc;

    bool parse(QByteArray data)
    {
        bytes = std::move(data);
        if (bytes.isEmpty()) return false;
        return doc.load_buffer_inplace(bytes.data(), std::size_t(bytes.size()),
                                       pugi::parse_default | pugi::parse_ws_pcdata_single);
    }
};

// Element names carry whatever namespace prefix the writer chose.
bool named(const pugi::xml_node& node, const char* local)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, local) == 0;
}

pugi::xml_node child(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (named(c, local)) return c;
    return {};
}

pugi::xml_attribute attribute(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        const char* colon = std::strrchr(name, ':');
        if (std::strcmp(colon ? colon + 1 : name, local) == 0) return a;
    }
    return {};
}

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The text of a string item: its <t>, or the runs' <t> joined; phonetic hints left out.
QString itemText(const pugi::xml_node& item)
{
    QString text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (named(c, "t"))
            text += utf8(c.text().get());
        else if (named(c, "r"))
            text += itemText(c);
    }
    return text;
}

// Dates are numbers that a date format shows as dates. The built-in formats are known
// by number; a format of the workbook's own by its letters, outside quoted text,
// escapes and bracketed colours.
CellKind kindOfCode(const QString& code)
{
    bool date = false, time = false, quoted = false, bracket = false, hourSeen = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (bracket) {
            if (c == QLatin1Char(']')) bracket = false;
            else if (c == QLatin1Char('h') || c == QLatin1Char('s')) time = true;  // elapsed [h]:mm
            continue;
        }
        if (c == QLatin1Char('"')) quoted = true;
        else if (c == QLatin1Char('[')) bracket = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) ++i;
        else if (c == QLatin1Char(';')) break;  // the first section decides
        else if (c == QLatin1Char('y') || c == QLatin1Char('d')) date = true;
        else if (c == QLatin1Char('h') || c == QLatin1Char('s')) time = hourSeen = true;
        else if (c == QLatin1Char('m') && !hourSeen) date = true;
    }
    if (date && time) return CellKind::DateTime;
    if (date) return CellKind::Date;
    if (time) return CellKind::Time;
    return CellKind::Number;
}

CellKind kindOfBuiltIn(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return CellKind::Date;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47)) return CellKind::Time;
    if (id == 22) return CellKind::DateTime;
    return CellKind::Number;
}

// A whole number of more than 15 digits, written plainly ("-" and digits).
bool isLongWholeNumber(const char* value)
{
    const char* p = value + (*value == '-' ? 1 : 0);
    if (*p < '1' || *p > '9') return false;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    return !*p && p - digits > 15;
}

// "B12" gives column 2 and row 12; false when the reference is not of that form.
bool parseReference(const char* ref, int& row, int& column)
{
    int c = 0, r = 0;
    const char* p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p) {
        c = c * 26 + (*p - 'A' + 1);
        if (c > kMaxSheetColumns) return false;
    }
    if (p == ref) return false;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = r * 10 + (*p - '0');
        if (r > kMaxSheetRows) return false;
    }
    if (p == digits || *p) return false;
    row = r;
    column = c;
    return true;
}

// A part named by a relationship: relative to the workbook's folder, or absolute.
QString partName(const QString& target)
{
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QStringLiteral("xl/") + target;
}

class XlsxSource : public WorkbookSource {
public:
    explicit XlsxSource(const QString& path) : path_(path), package_(path)
    {
        Xml book;
        if (!book.parse(package_.read(QStringLiteral("xl/workbook.xml")))) throw Exception(workbookUnreadable(path));
        const pugi::xml_node root = book.doc.document_element();
        const pugi::xml_node pr = child(root, "workbookPr");
        const QString date1904 = utf8(attribute(pr, "date1904").value());
        dateShift_ = (date1904 == QLatin1String("1") || date1904 == QLatin1String("true")) ? 1462 : 0;
        active = child(child(root, "bookViews"), "workbookView").attribute("activeTab").as_int(0);

        QHash<QString, QString> targets;
        QString sharedPart = QStringLiteral("xl/sharedStrings.xml"), stylesPart = QStringLiteral("xl/styles.xml");
        Xml rels;
        if (rels.parse(package_.read(QStringLiteral("xl/_rels/workbook.xml.rels")))) {
            for (pugi::xml_node r = rels.doc.document_element().first_child(); r; r = r.next_sibling()) {
                const QString type = utf8(r.attribute("Type").value());
                const QString target = partName(utf8(r.attribute("Target").value()));
                if (type.endsWith(QLatin1String("/sharedStrings"))) sharedPart = target;
                else if (type.endsWith(QLatin1String("/styles"))) stylesPart = target;
                targets.insert(utf8(r.attribute("Id").value()), target);
            }
        }
        int number = 0;
        for (pugi::xml_node s = child(child(root, "sheets"), "sheet"); s; s = s.next_sibling()) {
            if (!named(s, "sheet")) continue;
            ++number;
            names << utf8(s.attribute("name").value());
            const QString id = utf8(attribute(s, "id").value());
            sheetParts_ << targets.value(id, QStringLiteral("xl/worksheets/sheet%1.xml").arg(number));
        }
        readSharedStrings(sharedPart);
        readStyles(stylesPart);
    }

    SheetCells load(int index) override
    {
        Xml sheet;
        if (!sheet.parse(package_.read(sheetParts_.value(index)))) throw Exception(workbookUnreadable(path_));
        SheetCells cells;
        int rowNumber = 0;
        for (pugi::xml_node row : child(sheet.doc.document_element(), "sheetData").children()) {
            if (!named(row, "row")) continue;
            rowNumber = row.attribute("r").as_int(rowNumber + 1);
            int column = 0;
            for (pugi::xml_node c : row.children()) {
                if (!named(c, "c")) continue;
                int r = rowNumber;
                if (!parseReference(c.attribute("r").value(), r, column)) ++column;
                if (r != rowNumber) continue;  // a cell claiming another row is not trusted
                addCell(cells, c, rowNumber, column);
            }
        }
        cells.finish();
        return cells;
    }

private:
    void readSharedStrings(const QString& part)
    {
        Xml xml;
        if (!xml.parse(package_.read(part))) return;
        for (pugi::xml_node si : xml.doc.document_element().children())
            if (named(si, "si")) shared_.push_back(itemText(si));
    }

    void readStyles(const QString& part)
    {
        Xml xml;
        if (!xml.parse(package_.read(part))) return;
        const pugi::xml_node root = xml.doc.document_element();
        QHash<int, CellKind> custom;
        for (pugi::xml_node f : child(root, "numFmts").children())
            custom.insert(f.attribute("numFmtId").as_int(), kindOfCode(utf8(f.attribute("formatCode").value())));
        for (pugi::xml_node xf : child(root, "cellXfs").children()) {
            if (!named(xf, "xf")) continue;
            const int id = xf.attribute("numFmtId").as_int();
            styleKinds_.push_back(custom.value(id, kindOfBuiltIn(id)));
        }
    }

    void addCell(SheetCells& cells, const pugi::xml_node& c, int row, int column) const
    {
        const char* type = c.attribute("t").value();
        const char* value = child(c, "v").text().get();
        if (std::strcmp(type, "s") == 0) {
            const long long i = child(c, "v").text().as_llong(-1);
            if (i >= 0 && std::size_t(i) < shared_.size()) cells.addText(row, column, shared_[std::size_t(i)]);
        } else if (std::strcmp(type, "inlineStr") == 0) {
            cells.addText(row, column, itemText(child(c, "is")));
        } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0) {
            cells.addText(row, column, utf8(value));
        } else if (std::strcmp(type, "b") == 0) {
            if (*value) cells.addText(row, column, std::strcmp(value, "0") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } else if (std::strcmp(type, "d") == 0) {
            addIsoDate(cells, row, column, utf8(value));
        } else if (isLongWholeNumber(value)) {
            // More digits than a number holds: the digits as written.
            cells.addText(row, column, QString::fromLatin1(value));
        } else if (*value) {
            bool ok = false;
            const double number = QByteArray(value).trimmed().toDouble(&ok);
            if (!ok) return;
            const int style = c.attribute("s").as_int(0);
            const CellKind kind = style >= 0 && std::size_t(style) < styleKinds_.size() ? styleKinds_[std::size_t(style)]
                                                                                       : CellKind::Number;
            // A date format over a serial a date cannot take shows the number.
            const double serial = number + dateShift_;
            if (kind != CellKind::Number && serial >= 0 && serial < 2958466)
                cells.addValue(row, column, kind, serial);
            else
                cells.addValue(row, column, CellKind::Number, number);
        }
    }

    static void addIsoDate(SheetCells& cells, int row, int column, const QString& iso)
    {
        const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
        if (dt.isValid())
            cells.addValue(row, column, CellKind::DateTime, TDateTime::FromQDateTime(dt));
        else
            cells.addText(row, column, iso);
    }

    QString path_;
    Package package_;
    QStringList sheetParts_;
    std::vector<QString> shared_;
    std::vector<CellKind> styleKinds_;
    int dateShift_ = 0;
};

} // namespace

std::unique_ptr<WorkbookSource> openXlsx(const QString& path) { return std::make_unique<XlsxSource>(path); }
