/*
 * Lets the user pick which numbers of one order to print. offer comes first: it splits the text
 * into numbers_ and fills the list in the same order. Confirming turns the entry or typed text
 * into Form5->parcelNumber and opens Form5 modally, while cancelling only hides the window and
 * leaves parcelNumber as it was.
 */
#include "TForm28.h"
#include "MakeControls.h"
#include "Parcels.h"
#include "TForm5.h"

TForm28* Form28 = nullptr;

namespace {
const QString All = QStringLiteral("全部");
}

TForm28::TForm28(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form28"));
    SetCaption(QStringLiteral("一单多包"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(160);
    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 300, 29);
    Panel1->SetColor(TColor(0x9c5a1e));
    makeLabel(this, Panel1, QStringLiteral("一单多包"), 10, 7)->Font()->SetColor(clWhite);
    SetCaptionStrip(QRect(0, 0, 272, 29));
    SpeedButton4 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton4", 274, 2, 24, 24);
    SpeedButton4->SetCaption(QStringLiteral("×"));
    makeLabel(this, this, QStringLiteral("本单为一单多包，可指定打印单号"), 20, 46);
    makeLabel(this, this, QStringLiteral("快递单号："), 20, 82);
    ComboBox1 = makeControl<TComboBox>(this, this, "ComboBox1", 96, 78, 184, 24);
    ComboBox1->Items()->Add(All);
    ComboBox1->SetItemIndex(0);
    BitBtn2 = makeControl<TBitBtn>(this, this, "BitBtn2", 96, 120, 80, 28);
    BitBtn2->SetCaption(QStringLiteral("确认"));
    BitBtn3 = makeControl<TBitBtn>(this, this, "BitBtn3", 200, 120, 80, 28);
    BitBtn3->SetCaption(QStringLiteral("取消"));
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
    BitBtn3->OnClick = [this](TObject* s) { BitBtn3Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
}

void TForm28::offer(const QString& waybills)
{
    // Entry 0 of the list is the all-entry, so numbers_[i] stands at entry i + 1; BitBtn2Click
    // relies on this.
    numbers_ = waybillNumbers(waybills);
    ComboBox1->Clear();
    ComboBox1->Items()->Add(All);
    for (const QString& number : numbers_) ComboBox1->Items()->Add(number);
    ComboBox1->SetItemIndex(0);
}

void TForm28::BitBtn2Click(TObject*)
{
    // Hidden before ShowModal, which returns only when Form5 closes; this stay-on-top window would
    // otherwise stay up meanwhile.
    Hide();
    const QString chosen = ComboBox1->Text();
    // An entry of the list is that parcel, also when its number stands twice; a typed
    // text is taken as typed.
    const int entry = ComboBox1->ItemIndex();
    // With numbers A, A, B and the second A picked, entry is 2 and numbers_[1] matches, so
    // parcelChoice gets the position 2. The bounds are tested before the index is used.
    const bool listed = entry >= 1 && entry <= numbers_.size() && numbers_[entry - 1] == chosen;
    Form5->parcelNumber = chosen == All ? QStringLiteral("nall") : listed ? parcelChoice(numbers_, entry) : chosen;
    Form5->ShowModal();
}

void TForm28::BitBtn3Click(TObject*) { Hide(); }
void TForm28::SpeedButton4Click(TObject*) { Hide(); }
