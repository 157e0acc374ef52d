#include "TForm5.h"
#include "MakeControls.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form5"));
    SetCaption(QStringLiteral("打印"));
    SetClientWidth(360);
    SetClientHeight(200);
    makeLabel(this, this, QStringLiteral("打印机："), 16, 18);
    ComboBox1 = makeControl<TComboBox>(this, this, "ComboBox1", 90, 14, 250, 24);
    makeLabel(this, this, QStringLiteral("上偏移(cm)："), 16, 52);
    Edit1 = makeControl<TEdit>(this, this, "Edit1", 110, 48, 60, 24);
    makeLabel(this, this, QStringLiteral("左偏移(cm)："), 186, 52);
    Edit2 = makeControl<TEdit>(this, this, "Edit2", 280, 48, 60, 24);
    Label6 = makeLabel(this, this, "Label6", QStringLiteral("打印速度(秒/张)："), 16, 86);
    Edit3 = makeControl<TEdit>(this, this, "Edit3", 140, 82, 60, 24);
    UpDown3 = makeControl<TUpDown>(this, this, "UpDown3", 200, 82, 16, 24);
    CheckBox1 = makeControl<TCheckBox>(this, this, "CheckBox1", 230, 84, 120, 20);
    CheckBox1->SetCaption(QStringLiteral("打印快递LOGO"));
    Label7 = makeLabel(this, this, "Label7", QString(), 16, 124);
    BitBtn2 = makeControl<TBitBtn>(this, this, "BitBtn2", 260, 156, 80, 28);
    BitBtn2->SetCaption(QStringLiteral("确定"));
}
