/*
 * Asks offsetRefusal about the vertical box, then the horizontal one; an empty answer passes a
 * box, and the first refusal ends the loop.
 */
#include "OffsetBoxes.h"
#include "Dialogs.h"
#include "PrintOffsets.h"
#include "StdCtrls.h"

bool offsetBoxesRefused(TEdit* vertical, TEdit* horizontal)
{
    for (const auto& [edit, label] : {std::pair{vertical, "上下偏移"}, std::pair{horizontal, "左右偏移"}}) {
        const QString refusal = offsetRefusal(QString::fromUtf8(label), edit->Text());
        if (refusal.isEmpty()) continue;
        ShowMessage(refusal);
        edit->SetFocus();
        return true;
    }
    return false;
}
