// The main window's way into the order import.
#include "ImportRoads.h"
#include "MakeControls.h"
#include "MessageBox.h"
#include "TForm1.h"
#include "TForm18.h"

void TForm1::createImportButton()
{
    SpeedButton57 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton57", 520, 6, 80, 28);
    SpeedButton57->SetCaption(QStringLiteral("订单导入"));
    SpeedButton57->OnClick = [this](TObject* s) { SpeedButton57Click(s); };
}

void TForm1::SpeedButton57Click(TObject*) { Form18->Show(); }

void TForm1::sortImportedAscending()
{
    if (sortAscending != 0) return;
    DBGridEh1->Columns()->Items(3)->Title()->SetSortMarker(smUpEh);
    listOrderBy = QStringLiteral(" order by pay_time,tid,orderno");
    sortAscending = 1;
}

// ---- The report-file worker comes with the report-file import; until it is joined
// the road says so.

void startReportFileWorker(const QString&)
{
    Application->MessageBox(QStringLiteral("淘宝订单及固定格式文件的导入尚未提供。"), QStringLiteral("提示信息"),
                            MB_OK | MB_ICONINFORMATION);
}
