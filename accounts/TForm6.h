#pragma once
// The authorisation window 应用授权: connects the program to an e-waybill source:
// the shop platform (an OAuth session), the logistics platform (an access code) or a
// carrier's own account, with the sender address those accounts ship from.
// TForm6.cpp lays the window out and prepares it; TForm6_grant.cpp obtains the
// codes, TForm6_apply.cpp applies online for a carrier account and
// TForm6_confirm.cpp stores what was obtained.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include <array>
#include <functional>
#include <vector>

class TWebBrowser;
struct TWebDocument;

class TForm6 : public TForm {
public:
    explicit TForm6(TComponent* AOwner);
    // The surface the window's controls lie on: it scrolls inside the window when the
    // screen is smaller than the window's design (1366 x 768 at 150 %).
    QWidget* ClientWidget() const override { return surface_ ? surface_ : TForm::ClientWidget(); }

    // Own title bar of the frameless window.
    TPanel* Panel2;
    TLabel* Label1;                  // 应用授权
    TSpeedButton* SpeedButton5;      // close
    TPanel* Panel5;                  // the form panel: code box, steps, sender
    TRadioGroup* RadioGroup2;        // interface kind: 淘宝天猫接口, 非淘菜鸟接口, 快递自有接口
    TRadioGroup* RadioGroup1;        // pages in the program's browser window (0) or the default browser (1)
    TSpeedButton* SpeedButton9;      // 帮 助
    TEdit* Edit2;                    // 授权码
    TSpeedButton* SpeedButton2;      // 粘贴
    TSpeedButton* SpeedButton4;      // 确定
    TEdit* Edit1;                    // hidden: addresses pass through it to the clipboard
    TRadioGroup* RadioGroup3;        // the 23 carriers
    TRadioGroup* RadioGroup4;        // carriers used directly: 顺丰, 快捷, 邮政, 邮政包裹
    TCheckBox* CheckBox1;            // hidden 使用新接口, always ticked
    // Steps panel: three rows of a step button and its copy-link button.
    TPanel* Panel11;
    TLabel* Label59;                 // 第一步：
    TLabel* Label60;                 // 第二步：
    TLabel* Label61;                 // 第三步：
    TPanel* Panel12;
    TPanel* Panel13;
    TPanel* Panel14;
    TSpeedButton* SpeedButton6;      // step 1
    TSpeedButton* SpeedButton7;      // step 2
    TSpeedButton* SpeedButton8;      // step 3 申请开通电子面单
    TSpeedButton* SpeedButton12;     // copy link of step 1
    TSpeedButton* SpeedButton13;     // copy link of step 2
    TSpeedButton* SpeedButton11;     // copy link of step 3
    TLabel* Label48;                 // hint of step 1
    TLabel* Label50;                 // hint of step 2
    TLabel* Label49;                 // hint of step 3
    // Sender panel, under the steps panel.
    TPanel* Panel9;
    TComboBox* ComboBox1;            // province
    TComboBox* ComboBox2;            // city
    TComboBox* ComboBox3;            // district
    TEdit* Edit10;                   // 乡镇
    TEdit* Edit3;                    // 具体地址
    TEdit* Edit4;                    // 寄件人
    TEdit* Edit5;                    // 手机
    TEdit* Edit6;                    // 固话
    TLabel* Label52;
    TEdit* Edit7;                    // 客户编码
    TLabel* Label53;
    TEdit* Edit8;                    // 密码
    TLabel* Label54;
    TEdit* Edit9;                    // 快递网点
    TLabel* Label56;                 // the branch hint
    TLabel* Label55;                 // 点此查看获取客户编码和密码流程
    TSpeedButton* SpeedButton1;      // 在线申请
    // Province panel in place of the province box's list.
    TPanel* Panel8;
    std::vector<TLabel*> provinceLabels;
    TSpeedButton* SpeedButton25;     // ×
    // Help panel.
    TPanel* Panel6;
    TMemo* Memo1;
    TLabel* Label57;
    TLabel* Label58;
    TButton* Button1;                // 关闭
    // Never shown: only a capture in the window's own browser runs its button.
    TPanel* Panel1;
    TSpeedButton* SpeedButton3;      // 返回
    TWebBrowser* CppWebBrowser1;     // the window's own browser; it only ever shows about:blank

    // The last code-box text under each interface kind.
    std::array<QString, 3> kindCodes;
    // The province box's text when it was last entered or dropped down.
    QString lastProvince;
    // The carrier-own code made by 在线申请, required by 确定.
    QString ownAccountCode;
    // The address the window's own browser completed last.
    QString completedAddress;
    // Set once a step page opened in the default browser: the copy buttons are enabled.
    int stepPageOpened = 0;
    int grantPageOpened = 0;

    // ---- Set-up and sender address (TForm6.cpp)
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void Panel2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void RadioGroup1Click(TObject* Sender);
    void RadioGroup2Click(TObject* Sender);
    void RadioGroup3Click(TObject* Sender);
    void RadioGroup4Click(TObject* Sender);
    void Edit2Change(TObject* Sender);
    void Edit7Enter(TObject* Sender);
    void Edit9Enter(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Label57Click(TObject* Sender);
    void Label58Click(TObject* Sender);
    void Label55Click(TObject* Sender);
    void ComboBox1Enter(TObject* Sender);
    void ComboBox1DropDown(TObject* Sender);
    void ComboBox1CloseUp(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void provinceClick(TLabel* label);
    void city();
    void area();
    void SpeedButton25Click(TObject* Sender);
    void ComboBox2DropDown(TObject* Sender);
    void ComboBox2Change(TObject* Sender);
    void ComboBox2CloseUp(TObject* Sender);
    void ComboBox3DropDown(TObject* Sender);
    // Fills the sender boxes from the current shop row.
    void fillSender();
    // The interface-kind row is hidden for a shop that works through the shop platform only.
    bool kindRowHidden() const;
    // The shop window's authorisation of a shop alone: kind 0, without the kind row,
    // the carrier lists and the third step.
    void prepareShopOnly();
    // The step panels' widths: 139 shows the copy-link buttons, 115 hides them.
    void setStepWidths(int width);
    // A customer-code or branch edit still showing its grey hint.
    static bool showsPlaceholder(TEdit* edit);

    // ---- Grants (TForm6_grant.cpp)
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton12Click(TObject* Sender);
    void SpeedButton13Click(TObject* Sender);
    void SpeedButton11Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void CppWebBrowser1DocumentComplete(TObject* Sender, const QString& URL);
    // The shop platform's tokens from a completed address into the code box; then
    // handOver, then the question whether to go on to step 3. False when the address
    // holds no grant.
    bool takeTokens(const QString& address, const std::function<void()>& handOver);
    // The same for an access code read from a landing page.
    void takeAccessCode(const QString& code, const std::function<void()>& handOver);
    // The text a landing page is searched in: the whole document in standards mode,
    // else its body.
    static QString pageText(const TWebDocument& document);

    // ---- Online application (TForm6_apply.cpp)
    void SpeedButton1Click(TObject* Sender);

    // ---- Confirmation and storage (TForm6_confirm.cpp)
    void SpeedButton4Click(TObject* Sender);

private:
    QWidget* surface_ = nullptr;
    void setAccountFields(bool visible);
    void showPage(const QString& address);
    void copyLink(int enabled, const QString& address);
    // The carrier confirmed or applied for: the direct-use carrier when one is chosen.
    QString chosenCarrier() const;
    bool confirmShop(const QString& code);
    bool confirmLogistics(const QString& code);
    bool confirmOwnAccount(const QString& code);
    // The branch and sender typed in the window reach GBK peers; false (and the
    // seller told which field) when one would arrive as another text.
    bool typedTextsTravel();
};

extern TForm6* Form6;
