#pragma once
// The users and rights window. Its creation is where start-up waits for the login.
// While it is closed, its copy of the users stands on the logged-in user's row, the
// row every rights check reads (Rights.h).
#include "ADODB.h"
#include "Buttons.h"
#include "DB.h"
#include "DBGridEh.h"
#include "DataDriverEh.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "IdHTTP.h"
#include "MemTableEh.h"
#include "StdCtrls.h"

class TForm16 : public TForm {
public:
    explicit TForm16(TComponent* AOwner);
    ~TForm16() override;

    TADOQuery* ADOQuery1;                  // the users, in display order
    TDataSetDriverEh* DataSetDriverEh1;
    TMemTableEh* MemTableEh1;              // copy of the users; changes held until saved
    TDataSource* DataSource1;
    TIdHTTP* IdHTTP1;                      // sub-account list; the login's password recovery

    TImage* Image1;                        // title strip: dragging it moves the window
    TLabel* Label4;                        // 权限设置
    TSpeedButton* SpeedButton11;           // close glyph
    TDBGridEh* DBGridEh2;                  // the user list
    TSpeedButton* SpeedButton1;            // 添加
    TSpeedButton* SpeedButton2;            // 插入
    TSpeedButton* SpeedButton3;            // 删除
    TSpeedButton* SpeedButton6;            // 密码修改
    TSpeedButton* SpeedButton10;           // 取消自动登录
    TSpeedButton* SpeedButton9;            // 帮助
    TSpeedButton* SpeedButton4;            // save and close
    TSpeedButton* SpeedButton5;            // close without saving

    TPanel* Panel3;                        // password change
    TLabel* Label1;                        // 原密码：
    TEdit* Edit1;
    TLabel* Label2;                        // 新密码：
    TEdit* Edit2;
    TLabel* Label3;                        // 确认密码：
    TEdit* Edit3;
    TLabel* Label5;                        // 电子邮箱（用于找回密码）：
    TEdit* Edit4;
    TSpeedButton* SpeedButton7;            // 确定
    TSpeedButton* SpeedButton8;            // 取消

    TPanel* Panel9;                        // help
    TMemo* Memo1;
    TButton* Button1;                      // 关闭

    int mainLoggedIn = 0;                  // 1 when the main account opened the window
    // The logged-in user's row, by its key in the users table: a rename leaves it.
    qint64 loggedInKey = 0;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void DBGridEh2CellClick(TColumnEh* Column);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton10Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton11Click(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // The login leaves the copy on the user who logged in: that row is remembered.
    void rememberLoggedInUser();
    // Puts the query on the logged-in user's row.
    void locateLoggedInUser();

private:
    // The managing buttons' rights test: the main account may always.
    bool mayManageUsers();
    // Appends (or inserts before the current row) an empty user with every right.
    void addUserRow(bool insert, const QString& name);
    // Every way of closing the window leaves the copy on the logged-in user's row.
    void returnToLoggedInUser();
};

extern TForm16* Form16;
