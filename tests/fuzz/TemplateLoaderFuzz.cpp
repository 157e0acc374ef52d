// libFuzzer target: any bytes given to the template loader give a template or a
// refusal with a message, never a crash, a hang or undefined behaviour.
#include "SysUtils.h"
#include "TemplateFile.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const ReportTemplate t = parseTemplate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.rmf"));
        (void)t.viewNames();
    } catch (const Exception&) {
    }
    return 0;
}
