/*
 * Builds the delivery-note template window and runs its commands against one query on the report
 * table. That query's current row is the shared state: edit, preview, restore and set-default all
 * act on the row it stands on. Edit and preview go to the print library through the function Form1
 * holds, while restore works from the row's id. Form1 must exist before the constructor runs,
 * which leaves the query closed until goToDefault opens it.
 */
#include "TForm4.h"
#include "Dialogs.h"
#include "MakeControls.h"
#include "OrderHeadRow.h"
#include "TForm1.h"
#include "TemplateFiles.h"

TForm4* Form4 = nullptr;

namespace {
const int TitleHeight = 30;

TSpeedButton* makeButton(TForm* form, TWinControl* parent, const char* name, const char* caption, int left, int top,
                         int width = 80)
{
    auto* b = makeControl<TSpeedButton>(form, parent, name, left, top, width, 26);
    b->SetCaption(QString::fromUtf8(caption));
    return b;
}

// The template goes to the library as its row number, not its id: with the third note current, 3
// is passed. Without the library the seller is told and 0 comes back.
int callLibrary(int kind)
{
    if (!Form1->taskKeysFn) {
        ShowMessage(QStringLiteral("文件缺失，请重新安装程序！"));
        return 0;
    }
    return Form1->taskKeys(kind, Form4->ADOQuery1->RecNo(), moveToOrderHead(), QString(), Form1->ADOTable1->RecNo(), 0,
                           0);
}
}

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form4"));
    SetCaption(QStringLiteral("发货单模版"));
    SetBorderStyle(bsNone);
    SetClientWidth(420);
    SetClientHeight(360);
    SetPosition(poScreenCenter);

    auto* titleStrip = makeControl<TPanel>(this, this, nullptr, 0, 0, 420, TitleHeight);
    titleStrip->SetColor(TColor(0x9c5a1e));
    makeLabel(this, titleStrip, QStringLiteral("发货单模版"), 10, 7)->Font()->SetColor(clWhite);
    // Ends at 388, just short of the close cross, which spans 390 to 418.
    SetCaptionStrip(QRect(0, 0, 388, TitleHeight));
    SpeedButton11 = makeButton(this, titleStrip, "SpeedButton11", "×", 390, 3, 28);

    ADOQuery1 = makeData<TADOQuery>(this, "ADOQuery1");
    ADOQuery1->SetConnection(Form1->ADOConnection2);
    ADOQuery1->SQL()->Add(QStringLiteral("select name,id,默认 from report where (group='发货单') order by sort"));
    DataSource1 = makeData<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(ADOQuery1);

    DBGridEh2 = makeControl<TDBGridEh>(this, this, "DBGridEh2", 10, 40, 300, 270);
    TColumnEh* name = DBGridEh2->Columns()->Add();
    name->SetFieldName(QStringLiteral("name"));
    name->Title()->SetCaption(QStringLiteral("发货单模版名称"));
    name->SetWidth(200);
    TColumnEh* byDefault = DBGridEh2->Columns()->Add();
    byDefault->SetFieldName(QStringLiteral("默认"));
    byDefault->Title()->SetCaption(QStringLiteral("默认"));
    byDefault->SetWidth(60);
    // Ticks change only through SpeedButton3Click, which clears the old default first; typing in
    // the grid would bypass that.
    DBGridEh2->SetReadOnly(true);
    DBGridEh2->SetDataSource(DataSource1);

    SpeedButton6 = makeButton(this, this, "SpeedButton6", "编辑", 324, 40);
    SpeedButton1 = makeButton(this, this, "SpeedButton1", "预览", 324, 76);
    SpeedButton2 = makeButton(this, this, "SpeedButton2", "恢复", 324, 112);
    SpeedButton3 = makeButton(this, this, "SpeedButton3", "设为默认", 324, 148);
    SpeedButton4 = makeButton(this, this, "SpeedButton4", "确定", 234, 322);
    SpeedButton5 = makeButton(this, this, "SpeedButton5", "关闭", 324, 322);

    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    // 确定 has nothing left to save, because a new default is posted at once.
    for (TSpeedButton* b : {SpeedButton4, SpeedButton5, SpeedButton11}) b->OnClick = [this](TObject*) { Close(); };
    DBGridEh2->OnCellClick = [this](TColumnEh* c) { DBGridEh2CellClick(c); };
}

QString TForm4::currentId() const { return ADOQuery1->FieldByName(QStringLiteral("id"))->AsString(); }

void TForm4::goToDefault()
{
    if (!ADOQuery1->Active()) ADOQuery1->Open();
    ADOQuery1->Locate(QStringLiteral("默认"), true, Form1->locateOpts);
}

void TForm4::SpeedButton6Click(TObject*)
{
    // Copied before the library is called, so the copy precedes any edit made there.
    makePristineCopy(currentId());
    callLibrary(24);
}

void TForm4::SpeedButton1Click(TObject*)
{
    if (Form1->MemTableEh1->RecNo() < 1) {
        ShowMessage(QStringLiteral("请先录入订单！"));
        return;
    }
    callLibrary(25);
}

void TForm4::SpeedButton2Click(TObject*)
{
    const QString question = QStringLiteral("模板-") + ADOQuery1->FieldByName(QStringLiteral("name"))->AsString() +
                             QStringLiteral("将被恢复到初始状态，是否继续？");
    if (Application->MessageBox(question, QString(), MB_YESNO) == IDYES) restoreTemplate(currentId());
}

// Clears the tick on every delivery note, then sets it on the current one, so goToDefault finds a
// single default. The query is reopened to see the cleared values, which loses its position; the
// sort order does not depend on 默认, so the noted row number leads back to the same note.
void TForm4::SpeedButton3Click(TObject*)
{
    const int noted = ADOQuery1->RecNo();
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->SetText(QStringLiteral("update report set 默认=false where (group='发货单')"));
    q->ExecSQL();
    ADOQuery1->Close();
    ADOQuery1->Open();
    ADOQuery1->SetRecNo(noted);
    ADOQuery1->Edit();
    ADOQuery1->FieldByName(QStringLiteral("默认"))->SetAsBoolean(true);
    ADOQuery1->Post();
}

void TForm4::DBGridEh2CellClick(TColumnEh* Column)
{
    // Index 1 is the 默认 column, counted from 0; inserting a column before it would break this
    // test.
    if (Column && Column->Index() == 1) SpeedButton3Click(nullptr);
}
