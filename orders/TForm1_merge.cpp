// The merge pass on the user-interface thread, and the menu item that forces a merge.
#include "Merge.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm3.h"

void TForm1::jont() { runMergePass(MergeRunner::UserInterface, nullptr); }

void TForm1::N27Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    Form3->showBusy(QStringLiteral("正在处理，请稍等..."));
    struct HideBusy {
        ~HideBusy() { Form3->Hide(); }
    } hideBusy;
    // The busy box stays until this merge is done. The box is ticked only once a pass
    // still running has ended: its end would untick it again before this pass read it.
    runMergePassWhenFree([this] {
        // With automatic merging off, this pass merges once and the box is unticked again.
        mergeBoxUserSet = 1;
        if (!CheckBox47->Checked()) {
            CheckBox47->SetChecked(true);
            mergeBoxUserSet = 0;
        }
        mergePending = 1;
    });
}
