/*
 * Runs the login dialog over the users query owned by Form16. FormCreate hides the window by
 * taking its width away, FormShow makes sure a first user exists and selects the last one used,
 * and SpeedButton1Click filters the query on the chosen user and checks the password. On success
 * it stores the two tick boxes and reloads Form16's in-memory copy with that user's row. A wrong
 * password, unless the stored one is empty or the initial one, brings up a captcha that later
 * logins and the password recovery test. Form16 and its open query must exist before this window
 * is shown.
 */
#include "TForm15.h"
#include "Dialogs.h"
#include "IniFiles.h"
#include "JetSql.h"
#include "MakeControls.h"
#include "ProgramDir.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "SettingsFile.h"
#include "TForm1.h"
#include "TForm16.h"
#include "TForm22.h"
#include "TForm3.h"
#include <QPainter>
#include <cstdlib>
#include <ctime>

TForm15* Form15 = nullptr;
const QString initialUserPassword = QStringLiteral("480915");
QString captchaText;
int recoveryCount = 0;

namespace {
// The bitmap takes its size from the control, so the control needs its bounds before this call.
// The fill goes straight into the QImage, and changed() afterwards tells the bitmap about it.
void paintPicture(TImage* image, const QColor& colour)
{
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetSize(image->Width(), image->Height());
    bitmap->image().fill(colour);
    bitmap->changed();
}

// A few crossing lines, so the digits stand on a noisy ground.
void paintCaptchaGround(TImage* image)
{
    paintPicture(image, QColor(0xF4, 0xEE, 0xD8));
    QImage& picture = image->Picture()->Bitmap()->image();
    QPainter painter(&picture);
    painter.setPen(QColor(0xC8, 0xB8, 0x90));
    // Diagonals 9 pixels apart. Starting at minus the height covers the lower left corner too: in
    // a picture 78 by 30, x runs from -30 to 69, which makes twelve lines.
    for (int x = -picture.height(); x < picture.width(); x += 9) painter.drawLine(x, 0, x + picture.height(), picture.height());
    // Ended by hand so that the painter has finished with the image before the bitmap is told of
    // the change.
    painter.end();
    image->Picture()->Bitmap()->changed();
}

// The row of the users query the login works on.
TADOQuery* users() { return Form16->ADOQuery1; }
// Reads the query's current row, so the result depends on the filter or Locate that came last.
QString column(const char* name) { return users()->FieldByName(QString::fromLatin1(name))->AsString(); }
}

TForm15::TForm15(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form15"));
    SetCaption(QStringLiteral("登录"));
    SetBorderStyle(bsNone);
    SetColor(9652480);
    SetClientWidth(401);
    SetClientHeight(233);
    SetPosition(poDesktopCenter);

    Image1 = makeControl<TImage>(this, this, "Image1", 0, 0, 401, 27);
    paintPicture(Image1, QColor(0x00, 0x48, 0x93));
    Label2 = makeLabel(this, this, "Label2", QStringLiteral("登录"), 10, 6);
    Label2->Font()->SetColor(clWhite);
    SpeedButton4 = makeControl<TSpeedButton>(this, this, "SpeedButton4", 374, 2, 23, 23);
    SpeedButton4->SetCaption(QStringLiteral("×"));
    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 27, 401, 206);
    Panel1->SetColor(15856113);

    Image3 = makeControl<TImage>(this, Panel1, "Image3", 16, 14, 40, 40);
    paintPicture(Image3, QColor(0x93, 0x48, 0x00));
    Label3 = makeLabel(this, Panel1, "Label3", QStringLiteral("账号："), 70, 18);
    ComboBox1 = makeControl<TComboBox>(this, Panel1, "ComboBox1", 120, 14, 200, 24);
    ComboBox1->SetStyle(csDropDownList);
    Label1 = makeLabel(this, Panel1, "Label1", QStringLiteral("密码："), 70, 52);
    Edit2 = makeControl<TEdit>(this, Panel1, "Edit2", 120, 48, 200, 24);
    Edit2->SetPasswordChar(u'*');
    Edit2->SetCharCase(ecUpperCase);
    CheckBox1 = makeControl<TCheckBox>(this, Panel1, "CheckBox1", 120, 80, 90, 20);
    CheckBox1->SetCaption(QStringLiteral("记住密码"));
    CheckBox2 = makeControl<TCheckBox>(this, Panel1, "CheckBox2", 230, 80, 90, 20);
    CheckBox2->SetCaption(QStringLiteral("自动登录"));

    Label4 = makeLabel(this, Panel1, "Label4", QStringLiteral("验证码："), 58, 116);
    Edit1 = makeControl<TEdit>(this, Panel1, "Edit1", 120, 112, 70, 24);
    Image4 = makeControl<TImage>(this, Panel1, "Image4", 196, 108, 78, 30);
    paintCaptchaGround(Image4);
    Label5 = makeControl<TLabel>(this, Panel1, "Label5", 203, 109, 15, 28);
    Label6 = makeControl<TLabel>(this, Panel1, "Label6", 218, 109, 15, 28);
    Label7 = makeControl<TLabel>(this, Panel1, "Label7", 233, 109, 15, 28);
    Label8 = makeControl<TLabel>(this, Panel1, "Label8", 248, 109, 15, 28);
    for (TLabel* digit : {Label5, Label6, Label7, Label8}) {
        // A fixed size keeps each digit in its own cell, 15 wide, whatever the width of its glyph.
        digit->SetAutoSize(false);
        digit->SetWidth(15);
        digit->SetHeight(28);
        digit->Font()->SetSize(14);
        digit->Font()->SetStyle(fsBold);
    }
    Label9 = makeLabel(this, Panel1, "Label9", QStringLiteral("换一张"), 280, 116);
    Label10 = makeLabel(this, Panel1, "Label10", QStringLiteral("找回密码"), 330, 116);
    Label17 = makeLabel(this, Panel1, "Label17", QStringLiteral("初始密码无"), 330, 116);
    for (TControl* c : std::initializer_list<TControl*>{Label4, Edit1, Image4, Label5, Label6, Label7, Label8, Label9,
                                                        Label10, Label17})
        c->Hide();

    Image2 = makeControl<TImage>(this, Panel1, "Image2", 120, 152, 90, 34);
    paintPicture(Image2, QColor(0x1E, 0x90, 0xFF));
    SpeedButton1 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton1", 120, 152, 90, 34);
    SpeedButton1->SetCaption(QStringLiteral("登录"));
    Image5 = makeControl<TImage>(this, Panel1, "Image5", 230, 152, 90, 34);
    paintPicture(Image5, QColor(0xB0, 0xB0, 0xB0));
    SpeedButton5 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton5", 230, 152, 90, 34);
    SpeedButton5->SetCaption(QStringLiteral("退出"));

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    ComboBox1->OnCloseUp = [this](TObject* s) { ComboBox1CloseUp(s); };
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    CheckBox2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        CheckBox2MouseDown(s, b, sh, x, y);
    };
    Label9->OnClick = [this](TObject* s) { Label9Click(s); };
    Image4->OnClick = [this](TObject* s) { Image4Click(s); };
    Label10->OnClick = [this](TObject* s) { Label10Click(s); };
    Label17->OnClick = [this](TObject* s) { Label10Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Image1MouseDown(s, b, sh, x, y); };
}

void TForm15::FormCreate(TObject*)
{
    // Shown at width 0, the window stays out of sight until the splash gives it its width back.
    designWidth = Width();
    SetWidth(0);
}

void TForm15::FormShow(TObject*)
{
    if (users()->IsEmpty()) {
        // The first start: the main account, named after the current shop.
        TADOTable* shops = Form1->ADOTable1;
        // Fields are read only from an open table. With the shop table closed, or the name in it
        // empty, the account is called admin.
        QString name = shops->Active() ? shops->FieldByName(QStringLiteral("用户名"))->AsString() : QString();
        if (name.isEmpty()) name = QStringLiteral("admin");
        users()->Append();
        users()->FieldByName(QStringLiteral("user"))->SetAsString(name);
        users()->FieldByName(QStringLiteral("pass"))->SetAsString(initialUserPassword);
        for (const char* right : {"odedit", "mbedit", "sysedit", "useredit"})
            users()->FieldByName(QString::fromLatin1(right))->SetAsBoolean(true);
        // With `sess` at "1", applyRememberedPassword treats the initial password as a remembered
        // one.
        users()->FieldByName(QStringLiteral("sess"))->SetAsString(QStringLiteral("1"));
        // `bz` at 1 marks the main account: ComboBox1CloseUp allows the automatic login for it
        // alone, and Form16 refuses to delete it.
        users()->FieldByName(QStringLiteral("bz"))->SetAsInteger(1);
        users()->FieldByName(QStringLiteral("index"))->SetAsInteger(1);
        users()->Post();
        ComboBox1->SetItemIndex(ComboBox1->Items()->Add(name));
        // Until the login the users window's copy lists every user, the new one too.
        Form16->MemTableEh1->Close();
        Form16->MemTableEh1->Open();
    }
    Form22->loginShown = 1;

    const QString last = TIniFile(settingsFilePath()).ReadString(QStringLiteral("login"), QStringLiteral("item"), QString());
    // Locate finds nothing when no name was stored yet or the user has since been renamed or
    // deleted; the first user is taken then. RecNo counts from 1 and the box from 0, so the third
    // user becomes item 2.
    if (!users()->Locate(QStringLiteral("user"), last)) users()->First();
    // The box and the query list the users in the same order.
    ComboBox1->SetItemIndex(users()->RecNo() - 1);
}

void TForm15::filterOnChosenUser()
{
    // The name has to go in as a quoted literal, or an apostrophe in it would end the value early.
    // The filter stays on afterwards, and column() then reads the chosen user's row.
    users()->SetFilter(QStringLiteral("user=") + jet::quoteLiteral(ComboBox1->Text()));
    users()->SetFiltered(true);
}

void TForm15::rememberPassword()
{
    const QString pass = column("pass");
    // Set before the box is ticked, because CheckBox1Click, which a change of the tick can call,
    // copies this value into the password box.
    rememberedPassword = pass.isEmpty() ? initialUserPassword : pass;
    CheckBox1->SetChecked(true);
    Edit2->SetText(rememberedPassword);
}

bool TForm15::applyRememberedPassword()
{
    // The order of the tests matters: a field can be read only once the query is known to be open
    // and to have a row.
    const bool remembered = users()->Active() && !users()->IsEmpty() && column("sess") == QStringLiteral("1");
    if (remembered) {
        rememberPassword();
    } else {
        rememberedPassword.clear();
        // The password box is not emptied here directly: that is left to CheckBox1Click, which
        // runs when the tick changes. rememberedPassword is cleared first so that a later tick
        // cannot bring back the previous user's password.
        CheckBox1->SetChecked(false);
    }
    return remembered;
}

void TForm15::ComboBox1CloseUp(TObject*)
{
    // Must come first: all the steps below read the row this filter selects.
    filterOnChosenUser();
    applyRememberedPassword();
    CheckBox2->SetChecked(column("resess") == QStringLiteral("1"));
    // Only the main account may log in automatically.
    CheckBox2->SetEnabled(users()->FieldByName(QStringLiteral("bz"))->AsInteger() == 1);
}

void TForm15::CheckBox1Click(TObject*)
{
    if (!CheckBox1->Checked()) {
        Edit2->Clear();
        return;
    }
    // With nothing remembered, a tick fills in the initial password only for a user whose stored
    // password is empty. For other users the box keeps what was typed.
    if (!rememberedPassword.isEmpty()) Edit2->SetText(rememberedPassword);
    else if (column("pass").isEmpty()) Edit2->SetText(initialUserPassword);
}

void TForm15::CheckBox2MouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    if (CheckBox2->Checked()) return;  // the press clears it as any click does
    CheckBox2->SetChecked(true);
    // An automatic login goes with a remembered password, so this tick brings the other one along.
    if (!CheckBox1->Checked()) CheckBox1->SetChecked(true);
    ShowMessage(QStringLiteral("已设置为自动登录，将不再显示登录界面，可在基础设置-权限设置中取消自动登录！"));
}

// Skips the leading "1" of the number: for "14207" the text to type is "4207".
bool TForm15::captchaTyped() const { return Edit1->Text() == captchaText.mid(1, 4); }

void TForm15::drawCaptcha()
{
    // Adding 10000 gives a number from 10000 to 19999, so there are always five digits and leading
    // zeros survive: a remainder of 37 becomes "10037" and is shown as 0037.
    captchaText = QString::number(std::rand() % 10000 + 10000);
    TLabel* digits[] = {Label5, Label6, Label7, Label8};
    for (int i = 0; i < 4; ++i) {
        const QChar digit = captchaText[i + 1];
        digits[i]->SetCaption(QString(digit));
        digits[i]->SetTop(109 + digit.digitValue());  // uneven heights, harder to read by machine
    }
}

void TForm15::SpeedButton1Click(TObject*)
{
    // Filtered again because the box can hold a choice that never went through ComboBox1CloseUp,
    // such as the one FormShow makes.
    filterOnChosenUser();
    // The captcha counts only once a wrong password has made it visible; the first try goes
    // without.
    if (Label4->Visible() && !captchaTyped()) {
        ShowMessage(QStringLiteral("   验证码错误！  "));
        return;
    }
    const QString stored = column("pass");
    // With no stored password the tick decides what is expected: the initial password when 记住密码 is
    // ticked, since ticking fills it in, and an empty box when it is not.
    const QString expected = stored.isEmpty() && CheckBox1->Checked() ? initialUserPassword : stored;
    if (Edit2->Text() == expected) {
        users()->Edit();
        users()->FieldByName(QStringLiteral("sess"))->SetAsString(CheckBox1->Checked() ? QStringLiteral("1") : QStringLiteral("0"));
        users()->FieldByName(QStringLiteral("resess"))->SetAsString(CheckBox2->Checked() ? QStringLiteral("1") : QStringLiteral("0"));
        users()->Post();
        // Remembering the user is a convenience: a settings file that cannot be written
        // (full disk, locked or read-only) must not keep the seller out.
        try {
            TIniFile settings(settingsFilePath());
            settings.WriteString(QStringLiteral("login"), QStringLiteral("item"), column("user"));
            settings.UpdateFile();
        } catch (const Exception&) {
        }
        // The query is filtered on this user: the copy now holds this user's row alone,
        // the row every rights check reads.
        Form16->MemTableEh1->Close();
        Form16->MemTableEh1->Open();
        // Takes the key of the copy's current row, so it has to follow the reopening above.
        Form16->rememberLoggedInUser();
        // Must be set before Close: FormCloseQuery would otherwise refuse to close and end the
        // program.
        loggedIn_ = true;
        Close();
        Form1->loginNoticeCheck(this);
        return;
    }
    // A user whose stored password is empty or still the initial one gets a hint here and no
    // captcha; the captcha starts with a password of the user's own.
    if (stored.isEmpty()) {
        ShowMessage(QStringLiteral("  初始密码为空，无需输入密码！  "));
    } else if (stored == initialUserPassword) {
        ShowMessage(QStringLiteral("  初始密码为480915  "));
    } else {
        std::srand(unsigned(std::time(nullptr)));
        drawCaptcha();
        ShowMessage(QStringLiteral("      密码错误！    "));
        for (TControl* c : std::initializer_list<TControl*>{Label4, Edit1, Image4, Label5, Label6, Label7, Label8, Label9})
            c->Show();
        if (Form16->MemTableEh1->FieldByName(QStringLiteral("bz"))->AsInteger() == 1) Label10->Show();
    }
}

void TForm15::Label9Click(TObject*) { drawCaptcha(); }

void TForm15::Image4Click(TObject*) { drawCaptcha(); }

void TForm15::Label10Click(TObject*)
{
    // Counted before the other tests, so a press that fails on the captcha or on a missing address
    // uses up a try as well. The sixth press is the first one refused, and the count starts again
    // with the program.
    if (++recoveryCount > 5) {
        ShowMessage(QStringLiteral("已超过今天最大找回次数！"));
        return;
    }
    if (!captchaTyped()) {
        ShowMessage(Edit1->Text().isEmpty() ? QStringLiteral("   请输入验证码！  ") : QStringLiteral("   验证码错误！  "));
        return;
    }
    const QString email = column("email");
    if (email.isEmpty()) {
        ShowMessage(QStringLiteral("未输入电子邮箱，无法找回密码！"));
        return;
    }
    Form3->showBusy(QStringLiteral("正在提交..."));
    std::srand(unsigned(std::time(nullptr)));
    // Dropping the leading 1 leaves exactly four digits, zeros included: 10042 gives "0042".
    const QString password = QString::number(std::rand() % 10000 + 10000).mid(1, 4);
    // The vendor site mails the text to the address given as the user name.
    const QByteArray form = relayForm({{"val", QStringLiteral("6")},
                                       {"username", email},
                                       {"textarea", QStringLiteral("您的随机密码是：") + password + QStringLiteral(",登录后请尽快修改密码。")}});
    try {
        Form16->IdHTTP1->Post(ServiceAddress(Service::Vendor) + QStringLiteral("notebsv.php"), form);
    } catch (const EHttpError&) {
        // The old password stays: nobody was told of a new one.
        Form3->Hide();
        ShowMessage(requestFailureMessage(ServiceAddress(Service::Vendor), QStringLiteral("网络连接失败！")));
        return;
    }
    Form3->showNotice(QStringLiteral("密码已发送至您的电子邮箱") + email + QStringLiteral("！"));
    // Stored once the request has gone through, in the query's current row, the one the address
    // was read from.
    users()->Edit();
    users()->FieldByName(QStringLiteral("pass"))->SetAsString(password);
    users()->Post();
}

void TForm15::SpeedButton5Click(TObject*)
{
    if (Form1->taskKeysFn) Form1->taskKeys(0, 0, QStringLiteral("0"), QString(), 0, 0, 0);
    // The main window must never show on the way out.
    Form1->SetBorderStyle(bsNone);
    // The main window was maximized by Form16's FormCreate. It goes back to normal first, because
    // a maximized window takes its size from the screen and not from the width set next.
    Form1->SetWindowState(wsNormal);
    Form1->SetWidth(0);
    // As in the VCL, this asks the message loop to end and then returns, so code after a call of
    // this handler still runs.
    Application->Terminate();
}

void TForm15::SpeedButton4Click(TObject* Sender) { SpeedButton5Click(Sender); }

void TForm15::FormCloseQuery(TObject*, bool& CanClose)
{
    // Closing the window by the system's means is no way past the login: it ends the program.
    if (loggedIn_) return;
    // The close itself is refused, since SpeedButton5Click ends the whole application instead of
    // just this window.
    CanClose = false;
    SpeedButton5Click(this);
}

void TForm15::Image1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    // The window has no border and so no system title bar; the strip takes over the dragging.
    if (Button == mbLeft) startDrag(this);
}
