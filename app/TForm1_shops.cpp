// The shop switch: makes the current row of the shop table the current shop.
#include "TForm1.h"
#include "TForm12.h"
#include "TForm22.h"

void TForm1::DBLookupComboBox1CloseUp(TObject*)
{
    // During start-up the waybill-number window takes the row itself.
    if (Form22->loginShown == 1) Form12->shopRecNo = ADOTable1->RecNo();
    shopSess = ADOTable1->FieldByName(QStringLiteral("sess"))->AsString();
    waybillChannel = ADOTable1->FieldByName(QStringLiteral("type"))->AsString() == QStringLiteral("OTHERS") ? 2 : 1;
}
