// Any bytes as an imported CSV file: the encoding sniff, the record splitter, the
// header mapping and the row builder. Besides crashes, checks that the splitter always
// moves on and never gives more text than it was given.
#include "AutoMap.h"
#include "CsvText.h"
#include "MappedRow.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool holds)
{
    if (!holds) std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = decodeImportedText(raw);
    CsvRecords records(text);
    QStringList fields;
    qsizetype before = 0, chars = 0;
    bool header = true;
    QStringList mapping;
    MappedRowBuilder builder({}, "OTHERS", [](const QString&, const QString&) { return false; });
    int count = 0;
    while (records.next(fields)) {
        check(records.position() > before || records.position() == records.size());
        check(!fields.isEmpty());
        before = records.position();
        for (const QString& f : fields) chars += f.size();
        check(chars <= text.size());
        if (header) {
            QString channel = csvChannel(fields.join(','));
            for (const ColumnProposal& p : proposeMapping(fields, channel)) mapping << p.column;
            builder = MappedRowBuilder(mapping, channel, [](const QString&, const QString&) { return false; });
            header = false;
            continue;
        }
        OrderValues row;
        if (builder.build(fields, ++count, 1700000000, 12345, row)) check(!row.value("tid").isEmpty());
    }
    check(records.position() == records.size());
    return 0;
}
