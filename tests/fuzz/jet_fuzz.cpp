// Any text through the Jet translator and the LIKE builder: a statement comes out
// or Exception is raised; nothing crashes, overflows the stack or reads astray.
#include "JetSql.h"
#include "SysUtils.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        jet::translate(text);
    } catch (const Exception&) {
    }
    // User text placed as a literal or a LIKE pattern is always one readable statement.
    for (const QString& sql : {"select * from shou where name=" + jet::quoteLiteral(text),
                               "select * from shou where name" + jet::likeText(text, jet::LikeMatch::Contains)}) {
        try {
            jet::translate(sql);
        } catch (const Exception&) {
            std::abort();
        }
    }
    return 0;
}
