// The .xlsx reader: a zip package of XML parts, read with minizip; the small parts
// (workbook, relationships, styles) with pugixml, the parts that grow with the data
// (sheets, shared strings) with a streaming reader, so that no tree of them is built.
#include "SysUtils.h"
#include "WorkbookReader.h"
#include "WorkbookSource.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <minizip/unzip.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// A part that would inflate to more than this is refused, named as the limit: a few
// small compressed megabytes can inflate to gigabytes. A sheet of several hundred
// thousand orders stays below it.
constexpr qint64 kMaxPartMegabytes = 200;
constexpr qint64 kMaxPartBytes = kMaxPartMegabytes * 1024 * 1024;
// The longest stretch of a part between marks ("<" or ">", blanks aside) that is read:
// a cell of the most characters a spreadsheet program holds, each written as a
// character reference, stays below it. The XML reader holds such a stretch whole, so
// a longer one is refused as a cell too long before it is held.
constexpr qint64 kMaxStretchBytes = 1024 * 1024;
// What a part is inflated by at a time, and so how much is read between two looks at
// 取消; below the stretch, so a stretch passes the limit only across reads.
constexpr unsigned kChunkBytes = 65536;

class Package {
public:
    Package(const QString& path, const std::function<bool()>& cancelled) : path_(path), cancelled_(cancelled)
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
    QByteArray read(const QString& name)
    {
        if (!open(name)) return {};
        QByteArray data;
        char buffer[kChunkBytes];
        qint64 got = 0;
        while ((got = readSome(buffer, sizeof buffer)) > 0) data.append(buffer, qsizetype(got));
        close();
        if (data.isNull()) data = QByteArray("");
        return data;
    }

    // Parses the part as it is inflated, its bytes never held whole; false when the
    // package has no such part or its XML breaks off. What `parse` raises closes the
    // part and passes on.
    template <typename Parse>
    bool parse(const QString& name, Parse parse)
    {
        if (!open(name)) return false;
        PartDevice device(*this);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&device);
        xml.setNamespaceProcessing(false);   // a prefix nobody declared is no reason to refuse
        try {
            parse(xml);
        } catch (...) {
            end();
            throw;
        }
        close();
        return !xml.hasError();
    }

private:
    // The part open in the package, as the streaming reader reads it.
    class PartDevice : public QIODevice {
    public:
        explicit PartDevice(Package& package) : package_(package) {}
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char* data, qint64 max) override { return package_.readSome(data, max); }
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        Package& package_;
    };

    enum class Stop { None, Broken, TooLarge, StretchTooLong, Cancelled };

    // Opens the part for reading; false when the package has none. The part is read
    // as stored and inflated here, so that its size is what it inflates to: the size
    // the package states is checked first, but it may understate.
    bool open(const QString& name)
    {
        if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK) return false;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw Exception(workbookUnreadable(path_));
        if (info.uncompressed_size > quint64(kMaxPartBytes)) throw Exception(workbookInflatesTooLarge(path_, kMaxPartMegabytes));
        const bool encrypted = info.flag & 1;
        if (encrypted || (info.compression_method != 0 && info.compression_method != Z_DEFLATED) ||
            unzOpenCurrentFile2(zip_, nullptr, nullptr, 1) != UNZ_OK)
            throw Exception(workbookUnreadable(path_));
        stored_ = info.compression_method == 0;
        stream_ = z_stream{};
        if (!stored_ && inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
            unzCloseCurrentFile(zip_);
            throw Exception(workbookUnreadable(path_));
        }
        declared_ = qint64(info.uncompressed_size);
        crc_ = info.crc;
        inflated_ = stretch_ = 0;
        stretchHoldsText_ = false;
        running_ = crc32(0, nullptr, 0);
        ended_ = false;
        stop_ = Stop::None;
        return true;
    }

    // Up to `max` more bytes of the open part: 0 at its end, -1 once it stops.
    qint64 readSome(char* data, qint64 max)
    {
        if (stop_ == Stop::None && cancelled_ && cancelled_()) stop_ = Stop::Cancelled;
        if (stop_ != Stop::None) return -1;
        if (ended_ || max <= 0) return 0;   // the device asks for nothing at times
        const qint64 got = stored_ ? readStored(data, max) : inflateSome(data, max);
        if (got < 0) {
            stop_ = Stop::Broken;
            return -1;
        }
        if (got == 0) ended_ = true;
        inflated_ += got;
        running_ = crc32(running_, reinterpret_cast<const Bytef*>(data), uInt(got));
        if (inflated_ > kMaxPartBytes) stop_ = Stop::TooLarge;
        else if (!stretchFits(data, got)) stop_ = Stop::StretchTooLong;
        return stop_ == Stop::None ? got : -1;
    }

    qint64 readStored(char* data, qint64 max)
    {
        return unzReadCurrentFile(zip_, data, unsigned(qMin<qint64>(max, kChunkBytes)));
    }

    // Inflates the raw stream; -1 when it breaks or its stored bytes end before its end mark.
    qint64 inflateSome(char* data, qint64 max)
    {
        stream_.next_out = reinterpret_cast<Bytef*>(data);
        stream_.avail_out = uInt(qMin<qint64>(max, kChunkBytes));
        bool exhausted = false;
        while (stream_.avail_out > 0) {
            if (stream_.avail_in == 0) {
                const int got = unzReadCurrentFile(zip_, input_, sizeof input_);
                if (got < 0) return -1;
                exhausted = got == 0;
                stream_.next_in = reinterpret_cast<Bytef*>(input_);
                stream_.avail_in = uInt(got);
            }
            const uInt before = stream_.avail_out;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) break;
            if (result != Z_OK && result != Z_BUF_ERROR) return -1;
            if (exhausted && stream_.avail_out == before) return -1;
        }
        return qint64(stream_.next_out - reinterpret_cast<Bytef*>(data));
    }

    // Follows the stretch between marks ("<" or ">") that reaches the end of what was
    // read; false once one holding more than blanks passes the limit (blanks between
    // elements are no cell, and a part of them is bounded by its size).
    bool stretchFits(const char* data, qint64 size)
    {
        const char* end = data + size;
        const auto mark = [](char c) { return c == '<' || c == '>'; };
        const char* first = std::find_if(data, end, mark);
        extendStretch(data, first);
        if (stretch_ > kMaxStretchBytes && stretchHoldsText_) return false;
        if (first != end) {
            stretch_ = 0;
            stretchHoldsText_ = false;
            extendStretch(std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), mark).base(), end);
        }
        return true;
    }

    void extendStretch(const char* from, const char* to)
    {
        stretch_ += to - from;
        if (!stretchHoldsText_)
            stretchHoldsText_ = std::any_of(from, to, [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
    }

    // Closes the open part whatever became of it.
    void end()
    {
        if (!stored_) inflateEnd(&stream_);
        unzCloseCurrentFile(zip_);
    }

    // Closes the open part; raises what stopped it, and Exception when it was read to
    // its end but is not what the package states (its size and CRC).
    void close()
    {
        end();
        switch (stop_) {
        case Stop::Cancelled: throw WorkbookCancelled();
        case Stop::TooLarge: throw Exception(workbookInflatesTooLarge(path_, kMaxPartMegabytes));
        case Stop::StretchTooLong: throw Exception(workbookCellTooLong(path_));
        case Stop::Broken: throw Exception(workbookUnreadable(path_));
        case Stop::None: break;
        }
        // A part read to its end is checked against what the package states of it.
        if (ended_ && (inflated_ != declared_ || running_ != crc_)) throw Exception(workbookUnreadable(path_));
    }

    QString path_;
    std::function<bool()> cancelled_;
    unzFile zip_ = nullptr;
    z_stream stream_{};
    char input_[kChunkBytes];
    bool stored_ = false, ended_ = false, stretchHoldsText_ = false;
    qint64 declared_ = 0, inflated_ = 0, stretch_ = 0;
    uLong crc_ = 0, running_ = 0;
    Stop stop_ = Stop::None;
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

// Element names of the streaming reader, with whatever prefix, as `named` reads them.
bool named(const QXmlStreamReader& xml, QLatin1StringView local)
{
    const QStringView name = xml.qualifiedName();
    const qsizetype colon = name.lastIndexOf(u':');
    return (colon < 0 ? name : name.sliced(colon + 1)) == local;
}

// The text of a string item (the reader stands on it; read to its end): its <t>, or the
// runs' <t> joined; phonetic hints left out. Raises the seller's message once it is
// longer than a cell holds.
QString itemText(QXmlStreamReader& xml, const QString& path)
{
    QString text;
    while (xml.readNextStartElement()) {
        if (named(xml, QLatin1StringView("t")))
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (named(xml, QLatin1StringView("r")))
            text += itemText(xml, path);
        else
            xml.skipCurrentElement();
        if (text.size() > kMaxCellCharacters) throw Exception(workbookCellTooLong(path));
    }
    return text;
}

// An attribute's leading whole number; `missing` when it is absent or empty.
int attributeInt(const QXmlStreamReader& xml, QLatin1StringView name, int missing)
{
    const QStringView value = xml.attributes().value(name);
    if (value.isEmpty()) return missing;
    return int(std::strtol(value.toLatin1().constData(), nullptr, 10));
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
    XlsxSource(const QString& path, const std::function<bool()>& cancelled) : path_(path), package_(path, cancelled)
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
        SheetCells cells(shared_);
        const bool read = package_.parse(sheetParts_.value(index), [&](QXmlStreamReader& xml) {
            if (!xml.readNextStartElement()) return;
            bool dataSeen = false;
            while (xml.readNextStartElement()) {
                if (dataSeen || !named(xml, QLatin1StringView("sheetData"))) {
                    xml.skipCurrentElement();
                    continue;
                }
                dataSeen = true;
                readRows(xml, cells);
            }
        });
        if (!read) throw Exception(workbookUnreadable(path_));
        cells.finish();
        return cells;
    }

private:
    // The rows of <sheetData>, the reader standing on it.
    void readRows(QXmlStreamReader& xml, SheetCells& cells) const
    {
        int rowNumber = 0;
        while (xml.readNextStartElement()) {
            if (!named(xml, QLatin1StringView("row"))) {
                xml.skipCurrentElement();
                continue;
            }
            rowNumber = attributeInt(xml, QLatin1StringView("r"), rowNumber + 1);
            int column = 0;
            while (xml.readNextStartElement()) {
                if (!named(xml, QLatin1StringView("c"))) {
                    xml.skipCurrentElement();
                    continue;
                }
                int r = rowNumber;
                const QXmlStreamAttributes attributes = xml.attributes();
                if (!parseReference(attributes.value(QLatin1StringView("r")).toLatin1().constData(), r, column)) ++column;
                Cell cell;
                cell.type = attributes.value(QLatin1StringView("t")).toUtf8();
                cell.style = attributeInt(xml, QLatin1StringView("s"), 0);
                bool valueSeen = false, inlineSeen = false;
                while (xml.readNextStartElement()) {
                    if (!valueSeen && named(xml, QLatin1StringView("v"))) {
                        valueSeen = true;
                        cell.value = xml.readElementText(QXmlStreamReader::SkipChildElements).toUtf8();
                    } else if (!inlineSeen && named(xml, QLatin1StringView("is"))) {
                        inlineSeen = true;
                        cell.inlineText = itemText(xml, path_);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                if (r != rowNumber) continue;  // a cell claiming another row is not trusted
                addCell(cells, cell, rowNumber, column);
            }
        }
    }

    // A part that breaks off keeps the strings before the break: a cell naming a later
    // one finds none.
    void readSharedStrings(const QString& part)
    {
        auto shared = std::make_shared<TextTable>();
        package_.parse(part, [&](QXmlStreamReader& xml) {
            if (!xml.readNextStartElement()) return;
            while (xml.readNextStartElement()) {
                if (!named(xml, QLatin1StringView("si"))) xml.skipCurrentElement();
                else if (!shared->append(itemText(xml, path_))) throw Exception(workbookTooManyTexts(path_));
            }
        });
        shared_ = std::move(shared);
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

    // A cell as the sheet writes it: its type, style, value text and inline string.
    struct Cell {
        QByteArray type;
        int style = 0;
        QByteArray value;
        QString inlineText;
    };

    void addCell(SheetCells& cells, const Cell& c, int row, int column) const
    {
        const char* type = c.type.constData();
        const char* value = c.value.constData();
        if (std::strcmp(type, "s") == 0) {
            cells.addShared(row, column, *value ? qsizetype(std::strtoll(value, nullptr, 10)) : -1);
        } else if (std::strcmp(type, "inlineStr") == 0) {
            addText(cells, row, column, c.inlineText);
        } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0) {
            addText(cells, row, column, utf8(value));
        } else if (std::strcmp(type, "b") == 0) {
            if (*value) addText(cells, row, column, std::strcmp(value, "0") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } else if (std::strcmp(type, "d") == 0) {
            addIsoDate(cells, row, column, utf8(value));
        } else if (isLongWholeNumber(value)) {
            // More digits than a number holds: the digits as written.
            cells.addText(row, column, QString::fromLatin1(value));
        } else if (*value) {
            bool ok = false;
            const double number = QByteArray(value).trimmed().toDouble(&ok);
            if (!ok) return;
            const int style = c.style;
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

    void addIsoDate(SheetCells& cells, int row, int column, const QString& iso) const
    {
        const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
        if (dt.isValid())
            cells.addValue(row, column, CellKind::DateTime, TDateTime::FromQDateTime(dt));
        else
            addText(cells, row, column, iso);
    }

    void addText(SheetCells& cells, int row, int column, const QString& text) const
    {
        if (text.size() > kMaxCellCharacters) throw Exception(workbookCellTooLong(path_));
        if (!cells.addText(row, column, text)) throw Exception(workbookTooManyTexts(path_));
    }

    QString path_;
    Package package_;
    QStringList sheetParts_;
    std::shared_ptr<const TextTable> shared_;
    std::vector<CellKind> styleKinds_;
    int dateShift_ = 0;
};

} // namespace

std::unique_ptr<WorkbookSource> openXlsx(const QString& path, const std::function<bool()>& cancelled)
{
    return std::make_unique<XlsxSource>(path, cancelled);
}
