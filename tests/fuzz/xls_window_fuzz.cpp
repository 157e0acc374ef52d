// Any bytes as an .xls file whose active sheet is asked: the compound file's tables,
// directory and streams and the workbook's records are read within the bytes given,
// and the answer is a sheet index or -1.
#include "XlsWindow.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Most inputs would fail the signature at once: it is put in front of them.
    QByteArray file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file.append(reinterpret_cast<const char*>(data), qsizetype(size));
    if (xlsActiveSheet(file) < -1) std::abort();
    return 0;
}
