/*
 * Builds a small stay-on-top message box whose label and buttons follow the run it reports on.
 * Each show resets it, with both buttons hidden, the label emptied and the stop callback dropped,
 * so text and offerStop have to come after the show. finishAsNotice then turns the same window
 * into a message with an OK button.
 */
#include "TForm14.h"
#include "Dpi.h"
#include "TForm1.h"

TForm14* Form14 = nullptr;

namespace {
constexpr TColor clSkyBlue = 0xF0CAA6;
}

TForm14::TForm14(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form14"));
    SetCaption(QStringLiteral("   订单处理中，请稍等..."));
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetColor(clSkyBlue);
    SetClientWidth(280);
    SetClientHeight(53);
    SetPosition(poScreenCenter);

    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetAlignment(taCenter);
    Label1->SetCaption(QStringLiteral("正在生成内件信息..."));
    Label1->SetLeft(16);
    Label1->SetTop(8);
    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetCaption(QStringLiteral("OK"));
    Button1->SetBounds(102, 26, 75, 24);
    Button1->Hide();
    Button2 = new TButton(this);
    Button2->SetParent(this);
    Button2->SetCaption(QStringLiteral("停止"));
    Button2->SetBounds(102, 26, 75, 24);
    Button2->Hide();

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject*) {
        // Calling an empty std::function throws, and stop_ is empty from each show until
        // offerStop.
        if (stop_) stop_();
    };
}

void TForm14::FormCreate(TObject*)
{
    SetTop((Screen->Height() - Height()) / 2 - scaled(100));
    Label1->SetCaption(QString());
}

void TForm14::FormShow(TObject*)
{
    SetWidth(scaled(290));
    Label1->SetCaption(QString());
    SetLeft((Screen->Width() - Width()) / 2);
    Button1->Hide();
    Button2->Hide();
    stop_ = nullptr;
    // A caller that wants its own caption says so with one asking for patience.
    if (!Caption().contains(QStringLiteral("耐心"))) SetCaption(QStringLiteral("数据处理中，请稍等..."));
}

void TForm14::Button1Click(TObject*)
{
    if (Label1->Caption().contains(QStringLiteral("获取授权"))) Form1->SpeedButton7->Click();
    Close();
}

void TForm14::finishAsNotice(const QString& text)
{
    SetCaption(QString());
    Label1->SetLeft(scaled(50));
    Label1->SetCaption(text);
    // The text must be set first, since the width is read from the label. With 50 to its left, the
    // 100 leaves about 50 to its right.
    SetWidth(scaled(100) + Label1->Width());
    SetLeft((Screen->Width() - Width()) / 2);
    // 38 is half the button's 75, rounded up, which centres it: in a window 300 wide it starts at
    // 112.
    Button1->SetLeft(Width() / 2 - scaled(38));
    Button1->Show();
}

void TForm14::offerStop(std::function<void()> stop)
{
    stop_ = std::move(stop);
    Button1->Hide();
    Button2->SetLeft(Width() / 2 - scaled(38));
    Button2->Show();
}
