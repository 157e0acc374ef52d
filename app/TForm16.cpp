/*
 * Keeps the list of users, their rights and their passwords. ADOQuery1 reads the user table, and
 * MemTableEh1 is an in-memory copy with cached updates that the grid shows and edits. Changes to
 * the list wait in the copy until SpeedButton4Click renumbers and applies them, while a new
 * password for a stored user and the end of the automatic login go to the table at once.
 * FormCreate runs Form15's login, which leaves the logged-in row's key in loggedInKey. Rights are
 * tested by moving ADOQuery1 to that key, so code that moves either dataset has to mind its
 * current row.
 */
#include "TForm16.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "Gbk.h"
#include "MakeControls.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm15.h"

TForm16* Form16 = nullptr;

namespace {
TSpeedButton* makeButton(TForm16* form, TWinControl* parent, const char* name, const QString& caption, int left, int top,
                         int width = 100)
{
    auto* button = makeControl<TSpeedButton>(form, parent, name, left, top, width, 30);
    button->SetCaption(caption);
    return button;
}

TEdit* makePasswordEdit(TForm16* form, TWinControl* parent, const char* name, int top)
{
    auto* edit = makeControl<TEdit>(form, parent, name, 190, top, 200, 24);
    edit->SetPasswordChar(u'*');
    edit->SetMaxLength(50);
    return edit;
}

const QString one = QStringLiteral("1");

QString text(TDataSet* data, const char* column) { return data->FieldByName(QString::fromUtf8(column))->AsString(); }
// Works on the current row of whichever dataset is passed: the query for the logged-in user, the
// copy for the row selected in the grid.
bool isMainAccount(TDataSet* users) { return users->FieldByName(QStringLiteral("bz"))->AsInteger() == 1; }
}

TForm16::TForm16(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form16"));
    SetCaption(QStringLiteral("权限设置"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(715);
    SetClientHeight(482);
    SetPosition(poScreenCenter);

    ADOQuery1 = makeData<TADOQuery>(this, "ADOQuery1");
    // Form1 must already exist, because its connection is taken here.
    ADOQuery1->SetConnection(Form1->ADOConnection2);
    // The order counts beyond the grid: FormCreate fills Form15's box in it, and Form15 picks the
    // item by RecNo. A column that either form reads by name has to be in this list.
    ADOQuery1->SQL()->Add(
        QStringLiteral("select user,pass,odedit,mbedit,sysedit,useredit,bz,index,email,sess,resess from userid order by index"));
    DataSetDriverEh1 = makeData<TDataSetDriverEh>(this, "DataSetDriverEh1");
    DataSetDriverEh1->SetProviderDataSet(ADOQuery1);
    MemTableEh1 = makeData<TMemTableEh>(this, "MemTableEh1");
    MemTableEh1->SetDataDriver(DataSetDriverEh1);
    // With cached updates a Post or Delete changes only the copy; ApplyUpdates sends the changes
    // through the driver to the table.
    MemTableEh1->SetCachedUpdates(true);
    DataSource1 = makeData<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(MemTableEh1);
    IdHTTP1 = makeData<TIdHTTP>(this, "IdHTTP1");
    IdHTTP1->Request()->SetContentType(QStringLiteral("application/x-www-form-urlencoded;charset=gbk"));

    Image1 = makeControl<TImage>(this, this, "Image1", 0, 0, 715, 30);
    Image1->Picture()->Bitmap()->SetSize(715, 30);
    Image1->Picture()->Bitmap()->image().fill(QColor(0x00, 0x48, 0x93));
    Label4 = makeLabel(this, this, "Label4", QStringLiteral("权限设置"), 12, 8);
    Label4->Font()->SetColor(clWhite);
    SpeedButton11 = makeButton(this, this, "SpeedButton11", QStringLiteral("×"), 685, 3, 26);

    DBGridEh2 = makeControl<TDBGridEh>(this, this, "DBGridEh2", 16, 44, 560, 376);
    DBGridEh2->SetDataSource(DataSource1);
    const std::pair<const char*, const char*> columns[] = {
        {"user", "用户名"}, {"odedit", "订单处理"}, {"mbedit", "模板修改"}, {"sysedit", "基础设置"}, {"useredit", "权限设置"}};
    for (const auto& [field, caption] : columns) {
        TColumnEh* column = DBGridEh2->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(field));
        column->Title()->SetCaption(QString::fromUtf8(caption));
        column->SetWidth(column->Index() == 0 ? 150 : 96);
        // A click on a right switches it through the rights test, never by itself.
        column->SetReadOnly(column->Index() > 0);
    }

    SpeedButton1 = makeButton(this, this, "SpeedButton1", QStringLiteral("添加"), 596, 44);
    SpeedButton2 = makeButton(this, this, "SpeedButton2", QStringLiteral("插入"), 596, 84);
    SpeedButton3 = makeButton(this, this, "SpeedButton3", QStringLiteral("删除"), 596, 124);
    SpeedButton6 = makeButton(this, this, "SpeedButton6", QStringLiteral("密码修改"), 596, 164);
    SpeedButton10 = makeButton(this, this, "SpeedButton10", QStringLiteral("取消自动登录"), 596, 204);
    SpeedButton9 = makeButton(this, this, "SpeedButton9", QStringLiteral(" 帮 助"), 596, 244);
    SpeedButton4 = makeButton(this, this, "SpeedButton4", QStringLiteral("保存"), 476, 436);
    SpeedButton5 = makeButton(this, this, "SpeedButton5", QStringLiteral("关闭"), 596, 436);

    Panel3 = makeControl<TPanel>(this, this, "Panel3", 90, 110, 420, 230);
    Label1 = makeLabel(this, Panel3, "Label1", QStringLiteral("原密码：（初始密码480915）"), 16, 20);
    Edit1 = makePasswordEdit(this, Panel3, "Edit1", 16);
    Label2 = makeLabel(this, Panel3, "Label2", QStringLiteral("新密码："), 16, 56);
    Edit2 = makePasswordEdit(this, Panel3, "Edit2", 52);
    Label3 = makeLabel(this, Panel3, "Label3", QStringLiteral("确认密码："), 16, 92);
    Edit3 = makePasswordEdit(this, Panel3, "Edit3", 88);
    Label5 = makeLabel(this, Panel3, "Label5", QStringLiteral("电子邮箱（用于找回密码）："), 16, 128);
    Edit4 = makeControl<TEdit>(this, Panel3, "Edit4", 190, 124, 200, 24);
    SpeedButton7 = makeButton(this, Panel3, "SpeedButton7", QStringLiteral("确定"), 100, 180, 90);
    SpeedButton8 = makeButton(this, Panel3, "SpeedButton8", QStringLiteral("取消"), 230, 180, 90);
    Panel3->Hide();

    Panel9 = makeControl<TPanel>(this, this, "Panel9", 152, 88, 400, 220);
    Memo1 = makeControl<TMemo>(this, Panel9, "Memo1", 8, 8, 384, 160);
    Memo1->SetReadOnly(true);
    Memo1->SetText(QStringLiteral("\r\n        添加用户时，可以使用店铺主账号和子账号，可\r\n\r\n自设密码，不必与原账号密码相同。设置密码时请"
                                  "\r\n\r\n留有效的电子邮箱，以便用于找回密码。"));
    Button1 = makeControl<TButton>(this, Panel9, "Button1", 160, 180, 80, 28);
    Button1->SetCaption(QStringLiteral("关闭"));
    Panel9->Hide();

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    DBGridEh2->OnCellClick = [this](TColumnEh* c) { DBGridEh2CellClick(c); };
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };
    SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
    SpeedButton10->OnClick = [this](TObject* s) { SpeedButton10Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton11->OnClick = [this](TObject* s) { SpeedButton11Click(s); };
    SpeedButton9->OnClick = [this](TObject* s) { SpeedButton9Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Image1MouseDown(s, b, sh, x, y); };
}

TForm16::~TForm16()
{
    // The grid goes while its view still exists.
    delete DBGridEh2;
}

void TForm16::FormCreate(TObject*)
{
    Form1->SetWindowState(wsMaximized);
    // Nothing here opens ADOQuery1 by a call of its own: opening the copy fetches the rows through
    // the driver, and the loop below relies on the query being open.
    MemTableEh1->Open();
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next())
        Form15->ComboBox1->Items()->Add(text(ADOQuery1, "user"));
    // A provisional choice: Form15's FormShow adds a user if the table is empty and then selects
    // the one who logged in last.
    Form15->ComboBox1->SetItemIndex(0);
    // ShowModal returns only after the login window has closed, so the creation of this window
    // waits for the login. Form15 must have been created before.
    Form15->ShowModal();
}

void TForm16::FormShow(TObject*)
{
    // The hint stands only while the copy's current row still has the initial password.
    Label1->SetCaption(text(MemTableEh1, "pass") == initialUserPassword ? QStringLiteral("原密码：（初始密码480915）")
                                                                         : QStringLiteral("原密码："));
}

// A key and not a row number or a name, since both of those can change while the list is being
// edited.
void TForm16::rememberLoggedInUser() { loggedInKey = MemTableEh1->rowKey(); }

void TForm16::locateLoggedInUser() { ADOQuery1->locateKey(loggedInKey); }

bool TForm16::mayManageUsers()
{
    locateLoggedInUser();
    // Reads the query and not the copy, so a tick for `useredit` that has not been saved yet
    // grants nothing. As a side effect the query is left on the logged-in user.
    if (isMainAccount(ADOQuery1) || ADOQuery1->FieldByName(QStringLiteral("useredit"))->AsBoolean()) return true;
    refuseRight();
    return false;
}

void TForm16::addUserRow(bool insert, const QString& name)
{
    // Counted before the new row exists, as the count includes it afterwards.
    const int count = MemTableEh1->RecordCount();
    if (insert) MemTableEh1->Insert();
    else MemTableEh1->Append();
    // The next free number even for an inserted row: with four users the new one gets 5 wherever
    // it stands. SpeedButton4Click renumbers by position when it saves.
    MemTableEh1->FieldByName(QStringLiteral("index"))->SetAsInteger(count + 1);
    MemTableEh1->FieldByName(QStringLiteral("user"))->SetAsString(name);
    for (const char* right : {"odedit", "mbedit", "sysedit", "useredit"})
        MemTableEh1->FieldByName(QString::fromLatin1(right))->SetAsBoolean(true);
    MemTableEh1->Post();
}

void TForm16::SpeedButton1Click(TObject*)
{
    if (!mayManageUsers()) return;
    // The shop's sub-accounts, as the relay lists them.
    TADOTable* shop = Form1->ADOTable1;
    const QString sess = text(shop, "sess");
    const QByteArray request = relayForm({{"user", text(shop, "用户名")}, {"sess", sess}});
    QString answer;
    // Without a `sess` no request is sent. The answer stays empty, the loop below finds no names,
    // and a blank row is added.
    if (!sess.isEmpty()) {
        try {
            answer = fromGbk(IdHTTP1->Post(Form1->Label61->Caption() + QStringLiteral("read.jsp"), request));
        } catch (const EHttpError&) {
            // Said, so that the one blank row below is not taken for the shop's whole list.
            ShowMessage(requestFailureMessage(Form1->Label61->Caption(), QStringLiteral("网络连接失败！")));
        }
    }
    bool appended = false;
    const QString key = QStringLiteral("\"nick\"");
    // Looks for one key in the raw text instead of parsing it; going on from at + 1 lets
    // `continue` move to the next name.
    for (qsizetype at = answer.indexOf(key); at >= 0; at = answer.indexOf(key, at + 1)) {
        // The key with its quotes is 6 characters, and the colon and opening quote make 8. For
        // "nick":"abc" at position 0 the name starts at 8 and ends before 11. This expects no
        // space around the colon.
        const qsizetype start = at + 8;  // past "nick":"
        const qsizetype end = answer.indexOf(QLatin1Char('"'), start);
        // No closing quote means that the answer was cut off, and a partial name must not become a
        // user.
        if (end < 0) break;
        const QString name = answer.mid(start, end - start);
        // Users already in the copy are passed over, unsaved ones too, so a second press adds no
        // duplicates.
        if (MemTableEh1->Locate(QStringLiteral("user"), name)) continue;
        addUserRow(false, name);
        appended = true;
    }
    // A row for the seller to type a name into.
    if (!appended) addUserRow(false, QString());
    locateLoggedInUser();
}

void TForm16::SpeedButton2Click(TObject*)
{
    if (!mayManageUsers()) return;
    // Insert puts the row before the selected one, where SpeedButton1Click appends at the end.
    addUserRow(true, QString());
    locateLoggedInUser();
}

void TForm16::SpeedButton3Click(TObject*)
{
    if (!mayManageUsers()) return;
    if (isMainAccount(MemTableEh1)) {
        ShowMessage(QStringLiteral("主账号不可删除！"));
        return;
    }
    // Compared by key, because the name shown in the grid may have been edited since the login.
    if (MemTableEh1->rowKey() == loggedInKey) {
        ShowMessage(QStringLiteral("不能删除自己，请用主账号登录后删除！"));
        return;
    }
    // Takes the row out of the copy only; the table loses it when the list is saved.
    MemTableEh1->Delete();
    locateLoggedInUser();
}

void TForm16::DBGridEh2CellClick(TColumnEh* Column)
{
    if (Column->FieldName() != QStringLiteral("user")) {
        // Two different users are tested: this line looks at the clicked row, whose rights are
        // fixed for the main account, and mayManageUsers at the user who is logged in.
        if (isMainAccount(MemTableEh1)) {
            ShowMessage(QStringLiteral("主账号默认拥有全部权限，无法设置！"));
            return;
        }
        if (!mayManageUsers()) return;
    }
    // The name column holds no right to switch; it is the one column the grid edits itself.
    if (Column->Index() == 0) return;
    try {
        TField* right = MemTableEh1->FieldByName(Column->FieldName());
        MemTableEh1->Edit();
        right->SetAsBoolean(!right->AsBoolean());
        MemTableEh1->Post();
    } catch (const Exception&) {
        // A failed Post leaves the row in its edit state. Cancel drops the half-made change, which
        // SpeedButton4Click would otherwise post with the next save.
        if (MemTableEh1->State() != TDataSetState::dsBrowse) MemTableEh1->Cancel();
    }
}

void TForm16::SpeedButton6Click(TObject*)
{
    const bool main = isMainAccount(MemTableEh1);
    // The row's own address: the box is written back with the new password.
    Edit4->SetText(text(MemTableEh1, "email"));
    // SpeedButton7Click compares Edit1 with the stored password. The main account has to type it;
    // for a sub-account it is filled in while the box is hidden, so the same comparison holds.
    if (main) Edit1->Clear();
    else Edit1->SetText(text(MemTableEh1, "pass"));  // a sub-account need not know its old password
    for (TControl* c : std::initializer_list<TControl*>{Label1, Edit1, Label5, Edit4}) c->SetVisible(main);
    Edit2->Clear();
    Edit3->Clear();
    Panel3->Show();
}

void TForm16::SpeedButton7Click(TObject*)
{
    // Required of the main account only, the one for which SpeedButton6Click shows the address
    // box.
    if (Edit4->Text().isEmpty() && isMainAccount(MemTableEh1)) {
        ShowMessage(QStringLiteral("为便于找回密码，邮箱必须输入！"));
        return;
    }
    if (Edit1->Text() != text(MemTableEh1, "pass")) {
        const QString stored = text(ADOQuery1, "pass");
        if (stored.isEmpty()) ShowMessage(QStringLiteral("  原密码初始密码为空，无需输入密码！  "));
        else if (stored == initialUserPassword) ShowMessage(QStringLiteral("  原密码初始密码为480915  "));
        else ShowMessage(QStringLiteral("    原密码错误！    "));
        return;
    }
    if (Edit2->Text() != Edit3->Text()) {
        ShowMessage(QStringLiteral("两次输入的新密码不一致！"));
        return;
    }
    Panel3->Hide();
    // The login's password box turns letters to capitals: stored so, the password can be typed.
    const QString password = Edit2->Text().toUpper();
    // Used on the query and on the copy, so that both agree without a reload, which would lose the
    // unsaved changes in the copy.
    const auto write = [&](TDataSet* users) {
        users->Edit();
        users->FieldByName(QStringLiteral("pass"))->SetAsString(password);
        users->FieldByName(QStringLiteral("email"))->SetAsString(Edit4->Text());
        users->Post();
    };
    // Kept because locateKey moves the query; the last line puts it back whether or not the user
    // was found.
    const int queryRow = ADOQuery1->RecNo();
    // Found by its key: the copy's row numbers move with unsaved inserts and deletes, and
    // its names with unsaved renames. A user the table does not hold yet gets the
    // password when the list is saved.
    const bool inTable = ADOQuery1->locateKey(MemTableEh1->rowKey());
    if (inTable) write(ADOQuery1);
    // Written in either case: for a user not yet in the table this is the only place that holds
    // the new password until the save.
    write(MemTableEh1);
    ADOQuery1->SetRecNo(queryRow);
}

void TForm16::SpeedButton8Click(TObject*) { Panel3->Hide(); }

void TForm16::SpeedButton10Click(TObject*)
{
    // The grid may have any row selected, so the copy goes to the logged-in user before the test
    // and the write.
    MemTableEh1->locateKey(loggedInKey);
    if (!isMainAccount(MemTableEh1)) {
        ShowMessage(QStringLiteral("只有主账号才能取消！"));
        return;
    }
    // Written at once, to the logged-in user's own row; the button goes once it is written.
    if (!ADOQuery1->locateKey(loggedInKey)) throw Exception(QStringLiteral("该用户已不存在，设置未保存！"));
    const auto write = [](TDataSet* users) {
        users->Edit();
        users->FieldByName(QStringLiteral("resess"))->SetAsString(QStringLiteral("0"));
        users->Post();
    };
    // The table comes first: if this write throws, the copy keeps its old value and the button
    // stays enabled.
    write(ADOQuery1);
    write(MemTableEh1);
    SpeedButton10->SetEnabled(false);
}

void TForm16::returnToLoggedInUser()
{
    // Both datasets have to return: rights checks read the copy's current row, while
    // mayManageUsers works on the query. The handlers that save or close the window call this
    // before it disappears.
    MemTableEh1->locateKey(loggedInKey);
    locateLoggedInUser();
}

void TForm16::SpeedButton4Click(TObject*)
{
    // The window stays open until the list is stored: a save that fails leaves the
    // changes on show, and the copy back on the logged-in user, whose rights it holds.
    try {
        // A row still being typed into is posted first, so that it takes part in the renumbering
        // and the save.
        if (MemTableEh1->State() != TDataSetState::dsBrowse) MemTableEh1->Post();
        if (MemTableEh1->RecordCount() > 1) {
            int index = 1;
            // Numbers follow the order of the copy. If a row was inserted second into a list of
            // three, its index of 4 becomes 2, and the rows after it get 3 and 4.
            for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next()) {
                MemTableEh1->Edit();
                MemTableEh1->FieldByName(QStringLiteral("index"))->SetAsInteger(index++);
                MemTableEh1->Post();
            }
        }
        // Everything up to here changed the copy only; this sends the renumbered rows, additions
        // and deletions to the table in one go.
        MemTableEh1->ApplyUpdates();
    } catch (...) {
        returnToLoggedInUser();
        throw;
    }
    returnToLoggedInUser();
    Hide();
}

void TForm16::SpeedButton5Click(TObject*)
{
    // Applies nothing: only the current rows are put back before the window hides.
    returnToLoggedInUser();
    Hide();
}

void TForm16::SpeedButton11Click(TObject*)
{
    returnToLoggedInUser();
    Close();
}

void TForm16::SpeedButton9Click(TObject*)
{
    Panel9->SetTop(scaled(88));
    Panel9->SetLeft(scaled(152));
    Panel9->Show();
}

void TForm16::Button1Click(TObject*) { Panel9->Hide(); }

void TForm16::Image1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    // The window is borderless, so this strip serves as the handle for moving it.
    if (Button == mbLeft) startDrag(this);
}
