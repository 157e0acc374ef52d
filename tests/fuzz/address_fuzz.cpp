// Any pasted text through the address recognition, in each of the three formats,
// against the shipped region table, province list and name dictionary. Besides
// crashes, checks that the name search keeps to its window.
#include "AddressParser.h"
#include "CodeTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CodeTable table(QStringLiteral(TESS_SOURCE_DIR "/data"));
    if (size == 0) return 0;
    const int pasteFormat = 3 + data[0] % 3;
    const QByteArray box(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    AddressFields fields;
    AddressParser parser(table, fields, box);
    parser.recognise(splitPastedText(box, pasteFormat).recipient);
    splitGoodsLine(box);

    const QByteArray window = box.left(18);
    if (parser.rname(window).size() > window.size()) std::abort();
    table.messages.clear();
    return 0;
}
