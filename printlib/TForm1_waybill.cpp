/*
 * Hands requestWaybillNumber the form's queries and callbacks, and returns its result for TForm2
 * to act on.
 */
#include "TForm1.h"
#include "TForm2.h"
#include "WaybillNumber.h"

int TForm1::getwayb()
{
    const WaybillJob job{ADOQuery1, ADOQuery2, ADOQuery3, ADOQuery7, ADOQuery8, senderRecNo, relayWaybillUrl,
                         [this] { return TDateTime::FromQDateTime(now()); },
                         [] {
                             if (Form2) Form2->Timer1->SetEnabled(false);
                         },
                         [this] { return orderName(); }, programDir()};
    const int result = requestWaybillNumber(job);
    // Any other result leaves taskResult as an earlier order set it.
    if (result == WaybillObtained) taskResult = 1;
    return result;
}
