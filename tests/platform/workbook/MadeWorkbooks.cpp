/*
 * Builds workbooks byte by byte for tests to read. For xlsx, the parts are composed as XML, packed
 * into a zip and, where a test wants it, the finished zip is edited to declare a smaller size. For
 * xls, cells become records, records become sheet streams, and these follow the globals in one
 * stream that is wrapped in a compound file. The xls bytes are returned rather than written to
 * disk.
 */
#include "MadeWorkbooks.h"

#include <QFile>
#include <QtEndian>
#include <minizip/zip.h>

#include <cstring>
#include <stdexcept>

void writeZip(const QString& path, const Parts& parts, bool stored)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("cannot create the zip");
    for (const auto& [name, data] : parts) {
        // Stored parts use method 0 and level 0, so their bytes stand in the zip unchanged.
        zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                              stored ? 0 : Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Rewrites the declared uncompressed size of the parts whose name starts with the prefix, leaving
// their data alone. Returns the number of headers changed, normally two for each part, or 0 if the
// file cannot be opened.
int understatePartSize(const QString& path, const QByteArray& prefix)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return 0;
    QByteArray zip = f.readAll();
    int patched = 0;
    // A zip describes each part twice, in a local header and in the central directory, with the
    // same fields at different offsets.
    const struct {
        QByteArray signature;
        int sizeAt, nameLengthAt, nameAt;
    } headers[] = {{QByteArray("PK\x03\x04"), 22, 26, 30}, {QByteArray("PK\x01\x02"), 24, 28, 46}};
    for (const auto& h : headers) {
        for (qsizetype at = zip.indexOf(h.signature); at >= 0; at = zip.indexOf(h.signature, at + 4)) {
            // Little-endian; the uchar casts keep a byte above 0x7F from turning negative.
            const int nameLength = uchar(zip[at + h.nameLengthAt]) | uchar(zip[at + h.nameLengthAt + 1]) << 8;
            if (!zip.mid(at + h.nameAt, nameLength).startsWith(prefix)) continue;
            // The length is given because the bytes begin with a zero, where a plain C string
            // would end.
            zip.replace(at + h.sizeAt, 4, QByteArray("\x00\x10\x00\x00", 4));   // 4096
            ++patched;
        }
    }
    // Four bytes replaced four, so the length is unchanged and writing from the start covers the
    // whole old file.
    f.seek(0);
    f.write(zip);
    return patched;
}

// Sheet names, rows and shared strings are inserted as they are, so they must already be valid
// XML. activeTab counts from 0.
Parts xlsxParts(const QList<QPair<QString, QByteArray>>& sheets, int activeTab, const QByteArray& sharedStrings)
{
    const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                          R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    QByteArray book = "<workbook " + ns + "><bookViews><workbookView activeTab=\"" +
                      QByteArray::number(activeTab) + "\"/></bookViews><sheets>";
    QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                      R"(<Relationship Id="rIdS" Type="http://x/styles" Target="styles.xml"/>)"
                      R"(<Relationship Id="rIdT" Type="http://x/sharedStrings" Target="sharedStrings.xml"/>)";
    Parts parts;
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        book += "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        // Sheet parts named against their order, so that only the relationships find them.
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"http://x/worksheet\" Target=\"worksheets/data" +
                QByteArray::number(sheets.size() - i) + ".xml\"/>";
        // Of three sheets the first has rId1 but lies in data3.xml, the last in data1.xml.
        parts.append({"xl/worksheets/data" + QString::number(sheets.size() - i) + ".xml",
                      "<worksheet " + ns + "><sheetData>" + sheets[i].second + "</sheetData></worksheet>"});
    }
    parts.append({"xl/workbook.xml", book + "</sheets></workbook>"});
    parts.append({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    // A cell's style number is a position in cellXfs: 1 gives the built-in date format 14, 2 the
    // custom format 164 and 3 the built-in time format 20.
    parts.append({"xl/styles.xml", "<styleSheet " + ns +
                                       R"(><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/m/d\ h:mm;@"/></numFmts>)"
                                       R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/>)"
                                       R"(<xf numFmtId="20"/></cellXfs></styleSheet>)"});
    if (!sharedStrings.isEmpty()) parts.append({"xl/sharedStrings.xml", "<sst " + ns + ">" + sharedStrings + "</sst>"});
    return parts;
}

namespace {

void put16(QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}
// The length counts the body without these four leading bytes and has 16 bits, so a body must fit
// in it; nothing here splits a longer one.
QByteArray record(int type, const QByteArray& body)
{
    QByteArray r;
    put16(r, type);
    put16(r, int(body.size()));
    return r + body;
}
QByteArray bof(int kind)
{
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return record(0x0809, b);
}
QByteArray utf16(const QString& s)
{
    QByteArray b;
    for (QChar c : s) put16(b, c.unicode());
    return b;
}

// kFree marks an unused FAT entry, kNone a missing directory link; the format gives both the same
// value.
constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kNone = 0xFFFFFFFF;

QByteArray directoryEntry(const QString& name, int type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e = utf16(name);
    put16(e, 0);
    // Taken before the padding, and with the terminator: "Workbook" gives 8 * 2 + 2 = 18. Names
    // may have at most 31 characters to fit the 64 bytes.
    const int nameBytes = int(e.size());
    e.resize(64, '\0');
    put16(e, nameBytes);
    e.append(char(type)).append(char(1));
    put32(e, kNone);
    put32(e, kNone);
    put32(e, child);
    e.append(QByteArray(16 + 4 + 16, '\0'));
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
}

} // namespace

QByteArray makeXls(const QString& sheet, const QList<XlsCell>& cells) { return makeXls({{sheet, cells}}); }

QByteArray makeXls(const QList<XlsSheet>& sheets, int activeTab)
{
    QByteArray sst;
    // Runs on across the sheets, since all share one string table. Each text cell stores its index
    // here and appends its text to sst in the same step, which keeps the two in line.
    int strings = 0;
    QList<QByteArray> sheetStreams;
    for (const XlsSheet& sheet : sheets) {
        QByteArray sheetBody;
        for (const XlsCell& c : sheet.cells) {
            QByteArray b;
            // Cells are given counting from 1, the file counts from 0.
            put16(b, c.row - 1);
            put16(b, c.column - 1);
            put16(b, 0);
            if (c.value.typeId() == QMetaType::QString) {
                put32(b, quint32(strings++));
                sheetBody += record(0x00FD, b);
                put16(sst, int(c.value.toString().size()));
                sst.append(char(1));
                sst += utf16(c.value.toString());
            } else {
                const double d = c.value.toDouble();
                char raw[8];
                std::memcpy(raw, &d, 8);
                b.append(raw, 8);
                sheetBody += record(0x0203, b);
            }
        }
        QByteArray dims;
        put32(dims, 0);
        put32(dims, 100);
        put16(dims, 0);
        put16(dims, 20);
        put16(dims, 0);
        sheetStreams << bof(sheet.chart ? 0x20 : 0x10) + record(0x0200, dims) + sheetBody + record(0x000A, {});
    }
    QByteArray sstRecord;
    // Total and distinct counts agree because repeated texts are not merged.
    put32(sstRecord, quint32(strings));
    put32(sstRecord, quint32(strings));
    sstRecord = record(0x00FC, sstRecord + sst);

    // The globals end where the first sheet begins, which each sheet's entry has to name.
    auto globals = [&](quint32 firstSheetAt) {
        QByteArray g = bof(0x05);
        // A negative activeTab leaves the window record out, so the file names no active sheet.
        if (activeTab >= 0) {
            QByteArray window;
            for (int v : {0, 0, 20000, 10000, 0x38, activeTab, 0, 1, 600}) put16(window, v);
            g += record(0x003D, window);
        }
        quint32 at = firstSheetAt;
        for (int i = 0; i < sheets.size(); ++i) {
            QByteArray bound;
            put32(bound, at);
            bound.append(char(0)).append(char(sheets[i].chart ? 2 : 0));
            bound.append(char(sheets[i].name.size())).append(char(1));
            bound += utf16(sheets[i].name);
            g += record(0x0085, bound);
            at += quint32(sheetStreams[i].size());
        }
        return g + sstRecord + record(0x000A, {});
    };
    // The first pass only measures. Offsets take four bytes whatever their value, so the second
    // pass has the same length: globals of 300 bytes put the first sheet at 300, and the next at
    // 300 plus the first one's size.
    QByteArray stream = globals(0);
    stream = globals(quint32(stream.size()));
    for (const QByteArray& sheetStream : sheetStreams) stream += sheetStream;
    // Kept above the small-stream limit, so that it lives in ordinary sectors.
    stream.resize(std::max<qsizetype>(4096, (stream.size() + 511) / 512 * 512), '\0');
    const quint32 sectors = quint32(stream.size() / 512);

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x3E);
    put16(header, 3);
    put16(header, 0xFFFE);
    // Sizes are powers of two: 2^9 = 512 bytes for a sector, 2^6 = 64 for a small one.
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);      // directory sectors (version 3)
    put32(header, 1);      // FAT sectors
    put32(header, 1);      // first directory sector
    put32(header, 0);
    put32(header, 4096);   // small-stream limit
    put32(header, kEnd);   // no mini FAT
    put32(header, 0);
    put32(header, kEnd);   // no further FAT list
    put32(header, 0);
    put32(header, 0);      // the FAT is sector 0
    while (header.size() < 512) put32(header, kFree);

    QByteArray fat;
    put32(fat, 0xFFFFFFFD);
    put32(fat, kEnd);
    // The stream starts at sector 2, each entry naming the next: 4096 bytes fill sectors 2 to 9,
    // and entry 9 ends the chain. One FAT sector has 128 entries, two of them taken above, so the
    // stream may fill at most 126 sectors.
    for (quint32 i = 0; i < sectors; ++i) put32(fat, i + 1 < sectors ? 3 + i : kEnd);
    while (fat.size() < 512) put32(fat, kFree);

    // The root's child is entry 1, the Workbook stream, which starts at sector 2.
    QByteArray dir = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0) +
                     directoryEntry(QStringLiteral("Workbook"), 2, kNone, 2, quint32(stream.size()));
    dir.resize(512, '\0');
    // The order fixes the sector numbers used above: the header has none, the FAT is 0, the
    // directory 1, and the stream follows from 2.
    return header + fat + dir + stream;
}
