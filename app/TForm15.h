#pragma once
// The login window. Every start passes through it: it is shown modally from the
// users window's create handler, at width 0 until the splash reveals it. It creates
// the first user, remembers passwords and the automatic login per user, asks for a
// captcha after a wrong password and recovers a forgotten password by e-mail.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm15 : public TForm {
public:
    explicit TForm15(TComponent* AOwner);

    TImage* Image1;              // title strip: dragging it moves the window
    TLabel* Label2;              // 登录
    TSpeedButton* SpeedButton4;  // close glyph: ends the program
    TPanel* Panel1;              // the body
    TImage* Image3;              // decoration
    TLabel* Label3;              // 账号：
    TComboBox* ComboBox1;        // the users, in display order
    TLabel* Label1;              // 密码：
    TEdit* Edit2;                // password
    TCheckBox* CheckBox1;        // 记住密码
    TCheckBox* CheckBox2;        // 自动登录
    TLabel* Label4;              // 验证码：
    TEdit* Edit1;                // the captcha typed
    TImage* Image4;              // captcha background
    TLabel* Label5;              // the captcha's four digits
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;              // 换一张
    TLabel* Label10;             // 找回密码
    TLabel* Label17;             // 初始密码无 (never shown)
    TImage* Image2;              // picture of the login button
    TSpeedButton* SpeedButton1;  // log in
    TImage* Image5;              // picture of the exit button
    TSpeedButton* SpeedButton5;  // exit

    int designWidth = 0;
    QString rememberedPassword;  // what ticking 记住密码 puts into the password box

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void ComboBox1CloseUp(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void CheckBox2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label9Click(TObject* Sender);
    void Image4Click(TObject* Sender);
    void Label10Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // The remembered-password rule, for the users query's current row: with `sess`
    // "1", its password (or the initial one when empty) stands in the password box
    // and 记住密码 is ticked; otherwise the box is cleared. True when remembered.
    bool applyRememberedPassword();
    // The row's password (or the initial one when empty) into the password box, with
    // 记住密码 ticked, whatever the row's `sess`.
    void rememberPassword();

private:
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // Filters the users query on the name in the user box.
    void filterOnChosenUser();
    void drawCaptcha();
    bool captchaTyped() const;

    bool loggedIn_ = false;
};

extern TForm15* Form15;

// The initial password of every user: the first user's, and what a remembered but
// empty password stands for.
extern const QString initialUserPassword;
// The last captcha number: five digits, the first always "1"; the captcha to type is
// the other four. Empty until the first captcha.
extern QString captchaText;
// Password recoveries asked for since the program started.
extern int recoveryCount;
