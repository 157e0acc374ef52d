/*
 * Builds the window's controls in code, wires their events and settles on each show which of them
 * are visible. The caption of Label6 steers that choice, so it must be filled before every show.
 * Both link handlers take their page from applyPageAddress, so the page opened and the address
 * copied cannot differ.
 */
#include "TForm12.h"
#include "WebPages.h"
#include "Clipbrd.h"
#include "Dialogs.h"
#include "MakeControls.h"
#include "ServiceAddress.h"
#include "Gbk.h"
#include "NumberRequest.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm6.h"
#include "WaybillChannel.h"

TForm12* Form12 = nullptr;

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form12"));
    SetCaption(QStringLiteral("获取单号"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poDesktopCenter);
    SetClientWidth(398);
    SetClientHeight(256);

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 398, 25);
    Panel1->SetColor(TColor(0x9c5a1e));
    makeLabel(this, Panel1, QStringLiteral("获取单号"), 10, 5)->Font()->SetColor(clWhite);
    // The drag strip ends at 365, short of the × button at 372, so a press there is a click and
    // not a drag.
    SetCaptionStrip(QRect(0, 0, 365, 25));
    SpeedButton3 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton3", 372, 1, 24, 23);
    SpeedButton3->SetCaption(QStringLiteral("×"));

    Label1 = makeLabel(this, this, "Label1", QStringLiteral("已选快递："), 24, 44);
    Label4 = makeLabel(this, this, "Label4", QString(), 104, 44);
    Label4->Font()->SetColor(clRed);
    Label2 = makeLabel(this, this, "Label2", QStringLiteral("网点名称："), 24, 84);
    ComboBox1 = makeControl<TComboBox>(this, this, "ComboBox1", 104, 80, 270, 24);
    ComboBox1->SetStyle(csDropDownList);
    Label3 = makeLabel(this, this, "Label3", QStringLiteral("可用数量："), 24, 124);
    Label6 = makeLabel(this, this, "Label6", QString(), 104, 124);
    Label7 = makeLabel(this, this, "Label7", QStringLiteral("您还没有申请该快递电子面单，点此申请。"), 24, 164);
    Label7->Font()->SetColor(clBlue);
    Label7->Font()->SetStyle(fsUnderline);
    // This label and the copy button below start hidden, and FormShow touches neither: whatever
    // code shows them must also hide them again.
    Label7->SetVisible(false);
    SpeedButton12 = makeControl<TSpeedButton>(this, this, "SpeedButton12", 330, 160, 44, 24);
    SpeedButton12->SetCaption(QStringLiteral("复制"));
    SpeedButton12->SetHint(QStringLiteral("复制链接地址"));
    SpeedButton12->SetVisible(false);
    SpeedButton5 = makeControl<TSpeedButton>(this, this, "SpeedButton5", 204, 212, 80, 28);
    SpeedButton5->SetCaption(QStringLiteral("获取单号"));
    SpeedButton1 = makeControl<TSpeedButton>(this, this, "SpeedButton1", 294, 212, 80, 28);
    SpeedButton1->SetCaption(QStringLiteral("关闭"));

    Timer2 = new TTimer(this);
    // Off until a run enables it; with an interval of 1 the next tick then follows almost at once.
    Timer2->SetEnabled(false);
    Timer2->SetInterval(1);

    SpeedButton1->OnClick = [this](TObject*) { Close(); };
    SpeedButton3->OnClick = [this](TObject*) { Close(); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton12->OnClick = [this](TObject* s) { SpeedButton12Click(s); };
    Label7->OnClick = [this](TObject* s) { Label7Click(s); };
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    Timer2->OnTimer = [this](TObject* s) { Timer2Timer(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

// Form1 and its ADOTable1 must exist by now. The row is taken once, so later moves of the table do
// not change it.
void TForm12::FormCreate(TObject*) { shopRecNo = Form1->ADOTable1->RecNo(); }

// With 无数量限制 only the branch row goes; with 未知 the quantity row goes too and its text is emptied.
// Any other text counts as a quantity and brings both rows back after an earlier show hid them.
void TForm12::FormShow(TObject*)
{
    Label1->SetVisible(true);
    Label4->SetVisible(true);
    const QString quantity = Label6->Caption();
    if (quantity == QStringLiteral("无数量限制") || quantity == QStringLiteral("未知")) {
        Label2->SetVisible(false);
        ComboBox1->SetVisible(false);
        if (quantity == QStringLiteral("未知")) {
            Label3->SetVisible(false);
            Label6->SetCaption(QString());
            return;
        }
    } else {
        // A shop off the platform that holds LINK numbers names the gateway on the
        // template from now on.
        TADOTable* shops = Form1->ADOTable1;
        // The quantity is compared as bytes, not as a number: "35" is above "0", while "0" and an
        // empty text are not. A template that already has a numbo keeps it.
        if (shops->FieldByName(QStringLiteral("type"))->AsString() == QStringLiteral("OTHERS") &&
            Form2->field("numbo").isEmpty() && toGbk(quantity) > QByteArray("0"))
            writeTemplateColumn("numbo", QStringLiteral("OT"));
        Label2->SetVisible(true);
        ComboBox1->SetVisible(true);
    }
    Label3->SetVisible(true);
}

// File names are appended directly, so each service address must end with its own slash. Outside
// channel 1 the login page gets the subscription page of the same host as its redirect.
QString TForm12::applyPageAddress() const
{
    if (Form1->waybillChannel == 1) return ServiceAddress(QStringLiteral("waybillservice")) + QStringLiteral("activateServiceProviders.htm");
    const QString platform = ServiceAddress(QStringLiteral("logistics"));
    return platform + QStringLiteral("login2.htm?showreg=true&redirect_url=") + platform +
           QStringLiteral("miandan/subscribe/subscribe.htm#cainiao");
}

void TForm12::Label7Click(TObject*) { openWebPage(applyPageAddress()); }

void TForm12::SpeedButton12Click(TObject*)
{
    const QString page = applyPageAddress();
    // A placeholder is no page to paste anywhere: the line of services.ini to fill is named.
    if (const QString key = unsetServiceKey(page); !key.isEmpty()) {
        // Returning here leaves the clipboard as it was.
        ShowMessage(unsetServiceMessage(key));
        return;
    }
    Clipboard()->SetAsText(page);
    ShowMessage(QStringLiteral("链接已复制，请粘贴到一个常用浏览器中打开！"));
}
