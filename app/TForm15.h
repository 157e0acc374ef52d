#pragma once
// The login window. It is shown at width 0 and revealed by the splash window.
#include "Buttons.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm15 : public TForm {
public:
    explicit TForm15(TComponent* AOwner);

    TEdit* Edit2;             // password
    TCheckBox* CheckBox1;     // 记住密码
    TCheckBox* CheckBox2;     // 自动登录
    TSpeedButton* SpeedButton1;  // log in

    int designWidth = 0;
    QString rememberedPassword;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
};

extern TForm15* Form15;
