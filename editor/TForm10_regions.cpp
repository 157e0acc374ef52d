// The recipient's region boxes: the province picker panel and the city and district
// lists read from the region table.
#include "Controls.h"
#include "MakeControls.h"
#include "Dpi.h"
#include "JetSql.h"
#include "TForm1.h"
#include "TForm10.h"
#include <QWidget>

namespace {

// One clickable region of the picker: what its click writes into the boxes.
struct RegionChoice {
    const char* label;
    const char* caption;
    const char* province;  // the province box's new text
    bool ownCity;          // a municipality: its name is its city as well
};

// Row by row as the panel shows them; each row starts with its letter caption.
struct PickerRow {
    const char* letters;  // nullptr: a row without a caption
    std::initializer_list<RegionChoice> regions;
};

const PickerRow pickerRows[] = {
    {"A B C F",
     {{"Label44", "安徽", "安徽省", false},
      {"Label45", "北京", "北京市", true},
      {"Label46", "重庆", "重庆市", true},
      {"Label49", "福建", "福建省", false}}},
    {"G",
     {{"Label37", "广东", "广东省", false},
      {"Label38", "广西", "广西壮族自治区", false},
      {"Label39", "贵州", "贵州省", false},
      {"Label65", "甘肃", "甘肃省", false}}},
    {"H",
     {{"Label22", "黑龙江", "黑龙江省", false},
      {"Label25", "河北", "河北省", false},
      {"Label26", "河南", "河南省", false},
      {"Label27", "湖北", "湖北省", false},
      {"Label28", "湖南", "湖南省", false},
      {"Label29", "海南", "海南省", false}}},
    {"J L N",
     {{"Label41", "吉林", "吉林省", false},
      {"Label51", "江苏", "江苏省", false},
      {"Label42", "江西", "江西省", false},
      {"Label58", "辽宁", "辽宁省", false},
      {"Label47", "内蒙古", "内蒙古自治区", false},
      {"Label48", "宁夏", "宁夏回族自治区", false}}},
    {"S Q",
     {{"Label31", "上海", "上海市", true},
      {"Label34", "山东", "山东省", false},
      {"Label32", "山西", "山西省", false},
      {"Label33", "陕西", "陕西省", false},
      {"Label35", "四川", "四川省", false},
      {"Label53", "青海", "青海省", false}}},
    {"T X Y Z",
     {{"Label50", "天津", "天津市", true},
      {"Label54", "新疆", "新疆维吾尔自治区", false},
      {"Label55", "西藏", "西藏自治区", false},
      {"Label57", "云南", "云南省", false},
      {"Label56", "浙江", "浙江省", false}}},
    {nullptr,
     {{"Label66", "香港", "香港", false},
      {"Label67", "澳门", "澳门", false},
      {"Label68", "台湾", "台湾", false}}},
};

const RegionChoice* choiceOfLabel(const QString& name)
{
    for (const PickerRow& row : pickerRows)
        for (const RegionChoice& choice : row.regions)
            if (name == QLatin1String(choice.label)) return &choice;
    return nullptr;
}

bool isMunicipality(const QString& province)
{
    return province == QStringLiteral("北京市") || province == QStringLiteral("天津市")
        || province == QStringLiteral("上海市") || province == QStringLiteral("重庆市");
}

// Runs a one-column statement on the main window's shared query and adds every
// non-empty value to the list.
void fillList(TComboBox* box, const QString& sql, const QString& column)
{
    TADOQuery* query = Form1->ADOQuery3;
    query->Close();
    query->SQL()->SetText(sql);
    query->Open();
    for (query->First(); !query->Eof(); query->Next()) {
        const QString value = query->FieldByName(column)->AsString();
        if (!value.isEmpty()) box->Items()->Add(value);
    }
}

}  // namespace

void TForm10::createProvincePicker()
{
    Panel8 = makeControl<TPanel>(this, this, "Panel8", 5, 125, 393, 177);
    Panel8->SetColor(clWhite);
    Panel8->Hide();

    SpeedButton25 = makeControl<TSpeedButton>(this, Panel8, "SpeedButton25", 393 - 22, 2, 20, 20);
    SpeedButton25->SetCaption(QStringLiteral("×"));

    const int rowHeight = 24, captionWidth = 56, labelWidth = 52;
    int top = 8;
    for (const PickerRow& row : pickerRows) {
        if (row.letters) {
            auto* letters = new TLabel(this);
            letters->SetParent(Panel8);
            letters->SetCaption(QString::fromUtf8(row.letters));
            letters->SetLeft(6);
            letters->SetTop(top);
        }
        int left = captionWidth;
        for (const RegionChoice& choice : row.regions) {
            auto* label = new TLabel(this);
            label->SetName(QLatin1String(choice.label));
            label->SetParent(Panel8);
            label->SetCaption(QString::fromUtf8(choice.caption));
            label->SetLeft(left);
            label->SetTop(top);
            label->Widget()->setCursor(Qt::PointingHandCursor);
            label->OnClick = [this](TObject* s) { regionLabelClick(s); };
            left += labelWidth;
        }
        top += rowHeight;
    }

    ComboBox2->SetDropDownCount(20);
    ComboBox3->SetDropDownCount(20);
    ComboBox1->OnDropDown = [this](TObject* s) { ComboBox1DropDown(s); };
    ComboBox1->OnCloseUp = [this](TObject* s) { ComboBox1CloseUp(s); };
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    ComboBox2->OnDropDown = [this](TObject* s) { ComboBox2DropDown(s); };
    ComboBox2->OnChange = [this](TObject* s) { ComboBox2Change(s); };
    ComboBox3->OnDropDown = [this](TObject* s) { ComboBox3DropDown(s); };
    ComboBox3->OnChange = [this](TObject* s) { ComboBox3Change(s); };
    SpeedButton25->OnClick = [this](TObject* s) { SpeedButton25Click(s); };
    Panel8->OnExit = [this](TObject* s) { Panel8Exit(s); };
}

void TForm10::ComboBox1DropDown(TObject*)
{
    pickerProvince = ComboBox1->Text();
    // The box's own list is empty: Enter closes it at once, and its close-up opens the picker.
    sendEnter(ComboBox1);
}

void TForm10::ComboBox1CloseUp(TObject*)
{
    Panel8->SetTop(scaled(125));
    Panel8->SetLeft(scaled(5));
    Panel8->Show();
    Panel8->BringToFront();
    Panel8->SetFocus();
}

// Every region label's click: the label's name says which region it stands for.
void TForm10::regionLabelClick(TObject* Sender)
{
    const RegionChoice* choice = choiceOfLabel(static_cast<TComponent*>(Sender)->Name());
    if (!choice) return;
    ComboBox1->SetText(QString::fromUtf8(choice->province));
    if (choice->ownCity) ComboBox2->SetText(QString::fromUtf8(choice->province));
    Panel8->Hide();
}

void TForm10::SpeedButton25Click(TObject*) { Panel8->Hide(); }

void TForm10::Panel8Exit(TObject*)
{
    if (ComboBox1->Text() == pickerProvince) return;
    editDirty = 1;
    clearDependentsOfProvince();
}

void TForm10::ComboBox1Change(TObject*)
{
    editDirty = 1;
    clearDependentsOfProvince();
}

void TForm10::clearDependentsOfProvince()
{
    if (!isMunicipality(ComboBox1->Text())) ComboBox2->SetText(QString());
    ComboBox3->SetText(QString());
    ComboBox2->Clear();
    ComboBox3->Clear();
}

void TForm10::ComboBox2Change(TObject*)
{
    editDirty = 1;
    ComboBox3->SetText(QString());
    ComboBox3->Clear();
}

void TForm10::ComboBox3Change(TObject*) { editDirty = 1; }

// The seller's text enters the statement as a quoted literal, so an apostrophe in a
// region name is looked up like any other character.
void TForm10::ComboBox2DropDown(TObject*)
{
    if (ComboBox2->Items()->Count() > 0) return;
    fillList(ComboBox2,
        QStringLiteral("select 城市 from code where 省份=") + jet::quoteLiteral(ComboBox1->Text())
            + QStringLiteral(" group by 城市"),
        QStringLiteral("城市"));
}

void TForm10::ComboBox3DropDown(TObject*)
{
    if (ComboBox3->Items()->Count() > 0) return;
    fillList(ComboBox3,
        QStringLiteral("select 地区 from code where 城市=") + jet::quoteLiteral(ComboBox2->Text())
            + QStringLiteral(" order by 代码"),
        QStringLiteral("地区"));
}
