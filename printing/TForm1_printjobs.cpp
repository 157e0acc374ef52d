// The prints the print library sent are settled when their jobs end, also after the
// call returned, after the batch dialog was closed mid-run and after a kill: at start,
// and on a timer while the program runs.
#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "MakeControls.h"
#include "PrintRecord.h"
#include "TForm1.h"
#include "Timers.h"
#include <QApplication>
#include <exception>
#include <utility>

namespace {
// Soon enough that the seller hears of a failed label while the parcel is on the desk.
constexpr int kSettleMs = 3000;
// A print server that does not answer holds the window up to its connect time-out.
constexpr int kUnansweredMs = 60000;
}  // namespace

void TForm1::createPrintJobWatch()
{
    printJobQuery = makeData<TADOQuery>(this, "printJobQuery");
    printJobQuery->SetConnection(ADOConnection2);
    printJobTimer = makeData<TTimer>(this, "printJobTimer");
    printJobTimer->SetEnabled(false);
    printJobTimer->SetInterval(kSettleMs);
    printJobTimer->OnTimer = [this](TObject*) { settlePrintJobs(); };
}

void TForm1::watchPrintJobs()
{
    printJobTimer->SetEnabled(true);
    settlePrintJobs();
}

void TForm1::settlePrintJobs()
{
    // A run of the print library follows its own jobs; a window or box open over the
    // list may be working on its rows; the connection is closed for a backup or update:
    // the timer tries again; so too while a step of the windows has a transaction open
    // on it, which the settle's own would clash with.
    if (printCallDepth > 0 || QApplication::activeModalWidget() || !ADOConnection2->Connected() ||
        ADOConnection2->InTransaction())
        return;
    SettledPrints settled;
    try {
        settled = settlePrints(printJobQuery);
        printRecordTroubleTold = false;
    } catch (const DatabaseBusy&) {
        // Another PC or program holds the file for a moment: the next round settles
        // what this one could not, and the seller has nothing to do.
        printJobTimer->SetEnabled(true);
        return;
    } catch (const DatabaseTrouble&) {
        // A damaged file stays so: named once, not at every round, and the prints on
        // record wait for the file to read again.
        printJobTimer->SetEnabled(true);
        if (!std::exchange(printRecordTroubleTold, true))
            onProgramDatabases([trouble = std::current_exception()] { std::rethrow_exception(trouble); });
        return;
    }
    // Nothing left open: nothing to look at until the next print.
    printJobTimer->SetEnabled(settled.open);
    printJobTimer->SetInterval(settled.unanswered ? kUnansweredMs : kSettleMs);
    // The transfer left the rows of a label still out; the next history query takes them.
    if (settled.ended) archivePending = 1;
    if (!settled.changed()) return;
    if (MemTableEh1->Active()) keepRowReload();
    if (const QString text = settled.message(); !text.isEmpty())
        Application->MessageBox(text, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}
