// The note of waybill numbers lies in a folder anyone may edit: whatever it holds, the
// reader neither crashes nor keeps a number it cannot name, and what it kept is read
// back the same once written again.
#include "NumberJournal.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const JournalEntries read = readJournalText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const GivenNumber& g : read.given)
        if (g.number.isEmpty() || g.channel < 1 || g.channel > 3) std::abort();
    for (const CancelledNumber& c : read.cancelled)
        if (c.number.isEmpty()) std::abort();
    const JournalEntries again = readJournalText(journalText(read));
    if (again.given != read.given || again.cancelled != read.cancelled) std::abort();
    return 0;
}
