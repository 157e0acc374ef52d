/*
 * Asks whether to ship right after printing, and keeps its don't-ask-again box in step with a
 * settings box on Form1. Two flags, form1Linked here and form29Linked on Form1, say when one box
 * may set the other, so a change does not bounce back. Answering yes drives Form1's own tabs and
 * ship button.
 */
#include "TForm29.h"
#include "MakeControls.h"
#include "SettingsFile.h"
#include "TForm1.h"

TForm29* Form29 = nullptr;

TForm29::TForm29(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form29"));
    SetCaption(QStringLiteral("提示"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(130);
    makeLabel(this, this, QStringLiteral("可立即发货或随后选未发货标签后点发货按钮，是否现在发货？"), 16, 20);
    CheckBox1 = makeControl<TCheckBox>(this, this, "CheckBox1", 16, 52, 390, 20);
    CheckBox1->SetCaption(QStringLiteral("以后不再提示（可在基础设置中设置是否再次显示）"));
    BitBtn2 = makeControl<TBitBtn>(this, this, "BitBtn2", 220, 88, 80, 28);
    BitBtn2->SetCaption(QStringLiteral("是"));
    BitBtn3 = makeControl<TBitBtn>(this, this, "BitBtn3", 320, 88, 80, 28);
    BitBtn3->SetCaption(QStringLiteral("否"));
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
    BitBtn3->OnClick = [this](TObject* s) { BitBtn3Click(s); };
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    // The tag holds for one showing: it is cleared on closing, so the next prompt does not inherit
    // a 1. BitBtn2Click therefore reads it before calling Close.
    OnCloseQuery = [this](TObject*, bool&) { SetTag(0); };
}

void TForm29::FormCreate(TObject*)
{
    // The main window's box mirrors this one only once it is linked.
    Form1->form29Linked = 0;
    CheckBox1->SetChecked(Form1->shipPromptOff == 1);
    Form1->form29Linked = 1;
    form1Linked = 1;
}

void TForm29::CheckBox1Click(TObject*)
{
    Form1->form29Linked = 0;
    TIniFile(settingsFilePath()).WriteInteger(QStringLiteral("pacid"), QStringLiteral("f29ck1"), CheckBox1->Checked() ? 1 : 0);
    // The two boxes have opposite senses: a tick here stores 1 and unticks CheckBox48.
    if (form1Linked == 1) Form1->CheckBox48->SetChecked(!CheckBox1->Checked());
    Form1->form29Linked = 1;
}

// tid is read before the tab change, which can move the current record. With a Tag other than 1 it
// stays empty and no row is looked up.
void TForm29::BitBtn2Click(TObject*)
{
    // The printed orders wait under 已打印, where the ship button finds them.
    const QString tid = Tag() == 1 ? Form1->ADOQuery1->FieldByName(QStringLiteral("tid"))->AsString() : QString();
    Form1->TabControl2->SetTabIndex(2);
    Form1->TabControl2Change(Form1->TabControl2);
    if (!tid.isEmpty()) Form1->MemTableEh1->Locate(QStringLiteral("tid"), tid, Form1->locateOpts);
    Form1->SpeedButton12->Click();
    Close();
}

void TForm29::BitBtn3Click(TObject*)
{
    Form1->keepRowReload();
    Close();
}
