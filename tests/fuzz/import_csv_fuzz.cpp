// Any bytes as an imported CSV file: the encoding sniff, the record splitter, the
// header mapping and the row builder. Besides crashes, checks that the splitter always
// moves on and never gives more text than it was given, and that the text handed over
// in chunks (as a file is read) splits into the same records as the whole, and that the
// file's bytes cut after line breaks and decoded chunk by chunk give the whole's text.
// The splitter runs with the limits of the import and with small ones the input
// chooses: a record it refuses is refused alike, with the same line, in chunks.
#include "AutoMap.h"
#include "CsvText.h"
#include "ImportedText.h"
#include "MappedRow.h"
#include "SysUtils.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool holds)
{
    if (!holds) std::abort();
}

// The imported columns' types: the money and quantity columns numeric, as in the table.
std::vector<TFieldType> columnTypes()
{
    std::vector<TFieldType> types;
    for (const char* column : importedColumns()) {
        const QString name = QString::fromUtf8(column);
        types.push_back(name == "数量" || name == "总数量" ? TFieldType::ftInteger
                        : name == "单价" || name == "付款总额" || name == "代收金额" || name == "运费" ? TFieldType::ftFloat
                        : name == "cod" ? TFieldType::ftBoolean
                                        : TFieldType::ftString);
    }
    return types;
}

// The records, then the reason of a refusal as one more record.
QList<QStringList> allRecords(CsvRecords& records)
{
    QList<QStringList> all;
    QStringList fields;
    try {
        while (records.next(fields)) all << fields;
    } catch (const Exception& e) {
        all << QStringList{QStringLiteral("refused"), e.Message()};
    }
    return all;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = decodeImportedText(raw);
    // The last two bytes choose the small limits.
    const RowLimits small{size < 2 ? 1 : 1 + data[size - 1] % 64, size < 2 ? 1 : 1 + data[size - 2] % 16};
    const RowLimits limits = size > 0 && data[0] & 0x80 ? small : RowLimits();
    CsvRecords records(text, limits);
    QStringList fields;
    qsizetype before = 0, chars = 0;
    bool header = true;
    QStringList mapping;
    static const std::vector<TFieldType> types = columnTypes();
    static const int tid = importedSlot("tid");
    MappedRowBuilder builder({}, "OTHERS", types);
    int count = 0;
    bool refused = false;
    for (;;) {
        try {
            if (!records.next(fields)) break;
        } catch (const Exception&) {
            refused = true;
            break;
        }
        check(records.position() > before || records.position() == records.size());
        check(!fields.isEmpty());
        before = records.position();
        for (const QString& f : fields) chars += f.size();
        check(chars <= text.size());
        if (header) {
            QString channel = csvChannel(fields.join(','));
            for (const ColumnProposal& p : proposeMapping(fields, channel)) mapping << p.column;
            builder = MappedRowBuilder(mapping, channel, types);
            header = false;
            continue;
        }
        MappedOrder row;
        if (builder.build(fields, ++count, 1700000000, 12345, row)) {
            check(!row.text(tid).isEmpty());
            try {
                row.convert(types);
            } catch (const Exception&) {
            }
        }
    }
    check(refused || records.position() == records.size());

    // The first byte chooses the chunks' size, so that every cut is tried somewhere.
    const qsizetype chunkSize = size == 0 ? 1 : 1 + data[0] % 8;
    qsizetype at = 0;
    CsvRecords whole(text, limits);
    CsvRecords chunks(
        [&] {
            const QString chunk = text.mid(at, chunkSize);
            at += chunk.size();
            return chunk;
        },
        limits);
    const QList<QStringList> fromWhole = allRecords(whole);
    check(fromWhole == allRecords(chunks));
    check(refused == (!fromWhole.isEmpty() && fromWhole.last().value(0) == QStringLiteral("refused") &&
                      fromWhole.last().size() == 2));

    // The bytes cut where the file reader may cut them: after a CR or LF, wherever the
    // reader's chunk happened to end.
    ImportedEncoding encoding;
    encoding.byteOrderMark = raw.startsWith("\xEF\xBB\xBF");
    Utf8Sniffer sniffer;
    sniffer.add(raw.constData(), quint64(raw.size()));
    encoding.utf8 = encoding.byteOrderMark || sniffer.utf8();
    QString joined;
    qsizetype from = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if ((raw[i] != '\n' && raw[i] != '\r') || (i + data[i]) % 3 != 0) continue;
        joined += decodeImportedChunk(raw.sliced(from, i + 1 - from), encoding, from == 0);
        from = i + 1;
    }
    joined += decodeImportedChunk(raw.sliced(from), encoding, from == 0);
    check(joined == text);
    return 0;
}
