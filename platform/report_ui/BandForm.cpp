/*
 * Builds a small modal dialog in code and checks the typed height before it lets the dialog end
 * with OK. SetBand, when used, fills the fields from an existing band before the dialog is shown.
 * The OK handler stores the height in micrometres, so HeightUm has the answer only after ShowModal
 * has returned mrOk.
 */
#include "BandForm.h"
#include "Dialogs.h"
#include <cmath>

BandForm::BandForm(TComponent* AOwner, const QStringList& dataSets) : TForm(AOwner)
{
    SetCaption(QStringLiteral("插入栏"));
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 300, 180);
    SetPosition(poScreenCenter);
    const auto label = [this](const QString& caption, int top) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetCaption(caption);
        l->SetLeft(12);
        l->SetTop(top + 4);
    };
    label(QStringLiteral("类型："), 12);
    KindBox = new TComboBox(this);
    KindBox->SetParent(this);
    KindBox->SetStyle(csDropDownList);
    KindBox->SetBounds(110, 12, 170, 24);
    // The order matters: Kind() casts the item index to BandKind and SetBand casts back, so each
    // name must sit at its enum value.
    for (const char* kind : {"页眉", "主项头", "主项数据", "主项尾", "页脚"}) KindBox->Items()->Add(QString::fromUtf8(kind));
    KindBox->SetItemIndex(int(BandKind::MasterData));
    label(QStringLiteral("数据集："), 44);
    DataSetBox = new TComboBox(this);
    DataSetBox->SetParent(this);
    DataSetBox->SetStyle(csDropDownList);
    DataSetBox->SetBounds(110, 44, 170, 24);
    for (const QString& alias : dataSets) DataSetBox->Items()->Add(alias);
    DataSetBox->SetItemIndex(dataSets.isEmpty() ? -1 : 0);
    label(QStringLiteral("高（毫米）："), 76);
    HeightEdit = new TEdit(this);
    HeightEdit->SetParent(this);
    HeightEdit->SetBounds(110, 76, 170, 24);
    HeightEdit->SetText(QStringLiteral("10"));
    OkButton = new TButton(this);
    OkButton->SetParent(this);
    OkButton->SetCaption(QStringLiteral("确定"));
    OkButton->SetBounds(110, 120, 80, 28);
    CancelButton = new TButton(this);
    CancelButton->SetParent(this);
    CancelButton->SetCaption(QStringLiteral("取消"));
    CancelButton->SetBounds(200, 120, 80, 28);
    OkButton->OnClick = [this](TObject*) {
        bool ok = false;
        const double mm = HeightEdit->Text().trimmed().toDouble(&ok);
        // The text is read in millimetres; at the upper limit 10000 becomes 10,000,000
        // micrometres, which still fits an int. A refused value leaves the dialog open with the
        // fields as typed.
        if (!ok || mm <= 0 || mm > 10000) {
            Application->MessageBox(QStringLiteral("请输入有效的高度。"), QStringLiteral("插入栏"), MB_OK | MB_ICONWARNING);
            return;
        }
        height_ = int(std::lround(mm * 1000));
        SetModalResult(mrOk);
    };
    CancelButton->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

void BandForm::SetBand(const ReportBand& band)
{
    SetCaption(QStringLiteral("编辑栏"));
    KindBox->SetItemIndex(int(band.kind));
    // A data set the program has not opened stays the band's own.
    if (!band.dataSet.isEmpty() && DataSetBox->Items()->IndexOf(band.dataSet) < 0) DataSetBox->Items()->Add(band.dataSet);
    DataSetBox->SetItemIndex(DataSetBox->Items()->IndexOf(band.dataSet));
    // A height of 12500 shows as 12.5, the unit the OK handler reads back.
    HeightEdit->SetText(QString::number(band.height / 1000.0));
}
