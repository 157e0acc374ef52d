#include "ExportSteps.h"
#include "Timers.h"

void ExportSteps::row()
{
    // The hold is looked at between rows now and then, not at every one: a look takes a
    // lock, and a question is answered long after a few hundred rows have gone by.
    if (rows_ % 256 == 0) TickHold::waitAtStep();
    if (stop_) throw ExportStopped();
    ++rows_;
}
