// The orders page's picking-list button.
#include "MakeControls.h"
#include "TForm1.h"
#include "TForm13.h"

void TForm1::createPickingButton()
{
    // Beside 订单录入 on the top bar.
    SpeedButton23 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton23", 688, 6, 80, 28);
    SpeedButton23->SetCaption(QStringLiteral("备货单"));
    SpeedButton23->OnClick = [this](TObject* s) { SpeedButton23Click(s); };
}

// Every line the list's conditions select, ticked or not; a search that lists whole
// merged orders still sums only the lines that match it.
void TForm1::SpeedButton23Click(TObject*)
{
    Form13->build(listTimeCond + listStatusCond + listSearchCond + listTabCond);
}
