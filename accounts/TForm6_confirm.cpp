// 确定: the code in the code box becomes a stored authorisation: the shop's platform
// session (kind 0), the logistics access code (kind 1) or the carrier's own account.
// Every check runs before the shop row is put in edit, so a refusal leaves nothing
// half written; values reach the statements quoted.
#include "ADODB.h"
#include "Dialogs.h"
#include "WebPages.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "GbkHolds.h"
#include "TWebBrowser.h"
#include "GrantPages.h"
#include "JetSql.h"
#include "ServiceAnswers.h"
#include "TForm1.h"
#include "TForm16.h"
#include "TForm2.h"
#include "TForm31.h"
#include "TForm6.h"
#include "TimeBase.h"
#include "WaybillSenders.h"
#include "Dpi.h"
#include <functional>
#include <optional>

namespace {
QString col(const char* utf8) { return QString::fromUtf8(utf8); }

QString nowText() { return FormatDateTime(QStringLiteral("yyyy-MM-dd HH:mm:ss"), timeBaseNow(Form1->serverTimeBase)); }

TField* field(TDataSet* row, const char* column) { return row->FieldByName(col(column)); }

RowValues rowValues(TDataSet* row)
{
    RowValues values;
    for (int i = 0; i < row->FieldCount(); ++i) values.insert(row->Fields(i)->FieldName(), row->Fields(i)->AsString());
    return values;
}

// Writes back the columns a reader set.
void storeValues(TDataSet* row, const RowValues& before, const RowValues& after)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value() || !before.contains(it.key())) row->FieldByName(it.key())->SetAsString(it.value());
}

// The shop window's name typed before the authorisation: taken by the shop row, and
// cleared from the window once the grant is stored.
bool shopNameTaken = false;
void takeShopName(TDataSet* row)
{
    if (Form31->Edit1->Text().isEmpty()) return;
    field(row, "shop")->SetAsString(Form31->Edit1->Text());
    shopNameTaken = true;
}

// Shows again what is stored of a dataset the grant wrote through, at the row it
// stood on before.
void reloadAtRow(TDataSet* data, int row)
{
    data->Cancel();
    if (!data->Active()) return;
    data->Close();
    data->Open();
    data->SetRecNo(row);
}

// Makes the carrier's thermal template the template list's current row; false when
// the list has none, and the row stays where it was.
bool locateCarrierTemplate(const QString& carrier)
{
    return Form2->MemTableEh1->Locate(QStringLiteral("gname;group"), QVariantList{carrier, QStringLiteral("热敏")});
}

// The carrier's thermal template becomes the first tab of the template window's strip,
// followed by its "-2" sibling when that has no tab yet; every template's index follows
// its tab, in the list and in its database row. A list without the carrier's template
// keeps its strip: the row the seller stood on is no carrier's template.
void putCarrierTemplateFirst(const QString& carrier)
{
    if (!locateCarrierTemplate(carrier)) return;
    TMemTableEh* list = Form2->MemTableEh1;
    TTabControl* tabs = Form2->TabControl1;
    const int remembered = list->RecNo();
    const QString name = Form2->field("name");
    const auto insertFirst = [&](const QString& tab) {
        tabs->SetTabIndex(0);
        tabs->Tabs()->Insert(0, tab);
        tabs->SetHeight(tabs->RowCount() * scaled(23));
    };
    if (!list->Locate(QStringLiteral("name"), name + QStringLiteral("-2"))) list->SetRecNo(remembered);
    if (tabs->Tabs()->IndexOf(Form2->field("name")) < 0) insertFirst(Form2->field("name"));
    if (!list->Locate(QStringLiteral("name"), name)) list->SetRecNo(remembered);
    const int at = tabs->Tabs()->IndexOf(name);
    if (at >= 0) tabs->Tabs()->Delete(at);
    insertFirst(name);

    TADOQuery* query = Form2->ADOQuery1;
    for (list->First(); !list->Eof(); list->Next()) {
        const int index = tabs->Tabs()->IndexOf(Form2->field("name"));
        list->Edit();
        list->FieldByName(QStringLiteral("index"))->SetAsInteger(index);
        list->Post();
        Form2->syncQuery();
        query->Edit();
        query->FieldByName(QStringLiteral("index"))->SetAsInteger(index);
        query->Post();
    }
    list->SetRecNo(remembered);
    Form2->syncQuery();
}

// The main window's strips show the template window's, once the order is stored.
void showTemplateStrip()
{
    for (TTabControl* strip : {Form1->TabControl1, Form1->TabControl3}) {
        strip->Tabs()->Assign(Form2->TabControl1->Tabs());
        strip->SetHeight(strip->RowCount() * scaled(23) + scaled(30));
    }
}

// The template window's strip as it stood before a grant, put back when the grant is
// not stored.
class StripBefore {
public:
    StripBefore()
        : tabs_(Form2->TabControl1->Tabs()->toStringList()), tab_(Form2->TabControl1->TabIndex()),
          height_(Form2->TabControl1->Height()), modified_(Form2->listModified)
    {
    }
    void restore() const
    {
        TTabControl* strip = Form2->TabControl1;
        strip->Tabs()->Assign(&tabs_);
        strip->SetTabIndex(tab_);
        strip->SetHeight(height_);
        Form2->listModified = modified_;
    }

private:
    const TStringList tabs_;
    const int tab_;
    const int height_;
    const int modified_;
};

// The grant's writes (the shop row, the templates, the login) and the carrier's
// template put first in the strip go in one transaction: a database that refuses one
// of them (held by another PC, a full disk, a value it rejects) keeps none, and the
// windows show again what is stored. The seller is told; the engine's own words and
// statements are not shown.
bool storeGrant(const QString& carrier, const std::function<void()>& writes)
{
    TADOConnection* db = Form1->ADOConnection2;
    const int shopRow = Form1->ADOTable1->RecNo();
    const int userRow = Form16->ADOQuery1->RecNo();
    const StripBefore strip;
    shopNameTaken = false;
    bool begun = false;
    QString refusal;
    try {
        db->BeginTrans();
        begun = true;
        try {
            writes();
            putCarrierTemplateFirst(carrier);
            db->CommitTrans();
            if (shopNameTaken) Form31->Edit1->Clear();
            showTemplateStrip();
            Form2->storeStripNames();
            return true;
        } catch (...) {
            db->RollbackTrans();
            throw;
        }
    } catch (const DatabaseBusy&) {
        refusal = QStringLiteral("其他电脑或程序正在使用数据，授权未保存，请稍后重试！");
    } catch (const Exception&) {
        refusal = QStringLiteral("授权未保存：数据无法写入订单数据库，请检查磁盘空间和文件权限后重试！");
    }
    // Rows posted before a failed commit would show values that are not stored. A
    // transaction that never began touched nothing, and a file held whole by another
    // program could not even be read again.
    if (begun) {
        reloadAtRow(Form1->ADOTable1, shopRow);
        reloadAtRow(Form16->ADOQuery1, userRow);
        Form2->reloadKeepingRow();
        strip.restore();
    }
    ShowMessage(refusal);
    return false;
}

void runOnTemplates(const QString& set, const QString& carrier)
{
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->Add(QStringLiteral("update report set ") + set + QStringLiteral(" where (group='热敏' and gname=") +
                  jet::quoteLiteral(carrier) + QStringLiteral(")"));
    q->ExecSQL();
    Form2->reloadKeepingRow();
}

void fillSenderAddress(TDataSet* row)
{
    Form1->Edit3->SetText(field(row, "地址")->AsString());
    Form1->Edit26->SetText(field(row, "prov")->AsString());
    Form1->Edit27->SetText(field(row, "city")->AsString());
    Form1->Edit28->SetText(field(row, "area")->AsString());
    Form1->Edit29->SetText(field(row, "town")->AsString());
}

void fillSenderRecord(TDataSet* row)
{
    fillSenderAddress(row);
    const std::pair<TEdit*, const char*> edits[] = {
        {Form1->Edit1, "姓名"},  {Form1->Edit2, "单位名称"}, {Form1->Edit4, "固话"},   {Form1->Edit10, "手机"},
        {Form1->Edit5, "邮编"},  {Form1->Edit11, "始发地"},  {Form1->Edit6, "签名"},   {Form1->Edit7, "网址"},
        {Form1->Edit8, "自定义1"}, {Form1->Edit9, "自定义2"}, {Form1->Edit12, "备注"}};
    for (const auto& [edit, column] : edits) edit->SetText(field(row, column)->AsString());
}

void setApplied(bool applied)
{
    Form1->appliedSyncing = 1;
    Form1->CheckBox83->SetChecked(applied);
    Form1->appliedSyncing = 0;
}
}  // namespace

void TForm6::SpeedButton4Click(TObject*)
{
    const QString code = Edit2->Text();
    const int kind = RadioGroup2->ItemIndex();
    if (code.isEmpty()) {
        ShowMessage(kind == 2 ? QStringLiteral("  授权码不能是空的，请先点击线下申请按钮！  ")
                              : QStringLiteral("  授权码不能是空的，请先点击上面获取授权按钮！  "));
        return;
    }
    if (code.contains(QStringLiteral("http"))) {
        ShowMessage(QStringLiteral("这是一个网址不是授权码，请将复制的网址粘贴到一个常用的浏览器中！"));
        const QString host = grantpages::subscriptionHost();
        if (host.isEmpty() || !code.contains(host)) openWebPage(code);
        Edit2->Clear();
        return;
    }
    if (!Form2->settledOrTold()) return;
    bool stored = false;
    if (RadioGroup4->ItemIndex() >= 0 || kind == 2)
        stored = confirmOwnAccount(code);
    else if (kind == 1)
        stored = confirmLogistics(code);
    else
        stored = confirmShop(code);
    if (!stored) return;
    Edit2->Clear();
    Close();
    ShowMessage(QStringLiteral("授权成功！"));
}

QString TForm6::chosenCarrier() const
{
    const bool own = RadioGroup4->ItemIndex() >= 0 || RadioGroup2->ItemIndex() == 2;
    if (own && RadioGroup4->ItemIndex() >= 0) return RadioGroup4->Items()->Strings(RadioGroup4->ItemIndex());
    return RadioGroup3->ItemIndex() >= 0 ? RadioGroup3->Items()->Strings(RadioGroup3->ItemIndex()) : QString();
}

bool TForm6::confirmShop(const QString& code)
{
    const qsizetype amp = code.indexOf(QLatin1Char('&'));
    const QString session = amp < 0 ? code : code.left(amp);
    QByteArray answer;
    try {
        TIdHTTP http;
        // A relay that stalls must not hold the window for good.
        http.SetTimeout(15000);
        http.SetReadTimeout(15000);
        answer = gbk::trim(http.Post(Form1->Label65->Caption() + QStringLiteral("addr.jsp"), relayForm({{"sess", session}})));
    } catch (const Exception&) {
        Application->MessageBox(silentServiceMessage(Form1->Label65->Caption() + QStringLiteral("addr.jsp"),
                                                     QStringLiteral("数据获取失败！请检查网络是否已连接？")),
                                QStringLiteral("提示信息"), MB_OK);
        return false;
    }
    const auto read = readShopAnswer(answer);
    if (!read) {
        ShowMessage(QStringLiteral("店铺资料无法读取，未保存授权，请稍后重试！"));
        return false;
    }
    if (read->nick.isEmpty()) {
        ShowMessage(QStringLiteral("店铺授权失败，请重新获取授权！"));
        return false;
    }
    const QString& nick = read->nick;

    TADOTable* shops = Form1->ADOTable1;
    const QString carrier = chosenCarrier();
    const QString set = carrier == col("邮政")       ? QStringLiteral("code='5000000007756',numbo=''")
                        : carrier == col("邮政包裹") ? QStringLiteral("code='POSTB',numbo=''")
                                                     : QStringLiteral("numbo=''");
    std::optional<bool> applied;
    const bool stored = storeGrant(carrier, [&] {
        if (shops->Locate(col("用户名"), nick, Form1->locateOpts)) {
            shops->Edit();
            applied = field(shops, "密码")->AsString() == QStringLiteral("1");
        } else if (shops->RecordCount() == 1 && (shops->First(), field(shops, "用户名")->AsString() == QStringLiteral("admin"))) {
            shops->Edit();
            field(shops, "密码")->SetAsString(QStringLiteral("1"));
            field(shops, "cp")->SetAsBoolean(true);
            takeShopName(shops);
        } else {
            shops->Append();
            applied = false;
        }
        const RowValues before = rowValues(shops);
        RowValues after = before;
        applyShopAnswer(*read, after);
        storeValues(shops, before, after);
        field(shops, "sess")->SetAsString(session);
        field(shops, "resess")->SetAsString(amp < 0 ? code : code.mid(amp + 1));
        const QString now = nowText();
        field(shops, "retime")->SetAsString(now);
        field(shops, "用户名")->SetAsString(nick);
        field(shops, "ver")->SetAsInteger(1);
        if (field(shops, "firsttime")->AsString().isEmpty()) field(shops, "firsttime")->SetAsString(now);
        if (field(shops, "lasttime")->AsString().isEmpty()) field(shops, "lasttime")->SetAsString(now);
        shops->Post();

        TADOQuery* users = Form16->ADOQuery1;
        if (users->Active() && users->RecordCount() > 0 && users->FieldByName(QStringLiteral("user"))->AsString() == QStringLiteral("admin")) {
            users->Edit();
            users->FieldByName(QStringLiteral("user"))->SetAsString(nick);
            users->Post();
        }
        runOnTemplates(set, carrier);
    });
    if (!stored) return false;
    if (applied) setApplied(*applied);
    Form1->waybillChannel = 1;
    Form1->Label61->SetCaption(Form1->Label65->Caption());
    Form1->RadioGroup1->SetItemIndex(2);
    Form1->shopSess = field(shops, "sess")->AsString();
    Form1->DBLookupComboBox1->SetKeyValue(nick);
    Form1->DBLookupComboboxEh1->SetKeyValue(nick);
    fillSenderRecord(shops);
    return true;
}

bool TForm6::confirmLogistics(const QString& code)
{
    // A code the gateway's GBK form cannot carry would be proven and stored as
    // another one.
    if (!gbkHolds(code)) {
        ShowMessage(untravellableMessage(QStringLiteral("授权码")));
        return false;
    }
    const auto answer = linkpost(toGbk(code), "{}", "TMS_WAYBILL_SUBSCRIPTION_QUERY");
    if (!answer) {
        ShowMessage(silentServiceMessage(gatewayUrl(), QStringLiteral("网络连接错误！")));
        return false;
    }
    const auto read = readSubscriptionAnswer(*answer);
    if (!read) {
        ShowMessage(QStringLiteral("订阅信息无法读取，未保存授权，请稍后重试！"));
        return false;
    }
    if (read->refused) {
        if (RadioGroup1->ItemIndex() == 0) CppWebBrowser1->Navigate(QStringLiteral("about:blank"));
        Panel5->Show();
        ShowMessage(QStringLiteral("请稍等几分钟待授权码生效后重试，您也可以先申请开通电子面单再进行授权！"));
        return false;
    }
    TADOTable* shops = Form1->ADOTable1;
    const QString carrier = chosenCarrier();
    const QString set = carrier == col("邮政")       ? QStringLiteral("code='5000000007756',numbo='OT'")
                        : carrier == col("邮政包裹") ? QStringLiteral("code='POSTB',numbo='OT'")
                                                     : QStringLiteral("numbo='OT'");
    const bool stored = storeGrant(carrier, [&] {
        shops->Edit();
        field(shops, "密码")->SetAsString(QStringLiteral("1"));
        field(shops, "cp")->SetAsBoolean(true);
        takeShopName(shops);
        runOnTemplates(set, carrier);
        const RowValues before = rowValues(shops);
        RowValues after = before;
        applySubscriptionAnswer(*read, after);
        storeValues(shops, before, after);
        field(shops, "sesst")->SetAsString(code);
        if (field(shops, "type")->AsString().isEmpty()) {
            field(shops, "type")->SetAsString(QStringLiteral("OTHERS"));
            field(shops, "lb")->SetAsString(col("线下"));
        }
        if (field(shops, "seller_id")->AsString().isEmpty()) field(shops, "seller_id")->SetAsString(QStringLiteral("12"));
        shops->Post();
    });
    if (!stored) return false;
    fillSenderAddress(shops);
    Form1->waybillChannel = 2;
    return true;
}

bool TForm6::confirmOwnAccount(const QString& code)
{
    if (code != ownAccountCode) {
        ShowMessage(QStringLiteral("  授权码不正确！  "));
        return false;
    }
    if (!typedTextsTravel()) return false;
    const bool emsInGuangdong = RadioGroup3->ItemIndex() == 8 && ComboBox1->Text() == col("广东省");
    const bool customerCodeMissing = Edit7->Text().isEmpty() || showsPlaceholder(Edit7);
    if (Edit7->Visible() && customerCodeMissing && !emsInGuangdong) {
        ShowMessage(QStringLiteral("客户编码必须录入！"));
        return false;
    }
    if (Edit8->Visible() && Edit8->Text().isEmpty()) {
        ShowMessage(QStringLiteral("密码必须录入！"));
        Edit8->SetFocus();
        return false;
    }
    TADOTable* shops = Form1->ADOTable1;
    const QString carrier = chosenCarrier();
    // A hint still showing is no customer code.
    const QString customer = customerCodeMissing ? QString() : Edit7->Text();
    QString set;
    if (carrier == col("邮政包裹"))
        set = QStringLiteral("code='YZPY',numbo='KT'");
    else if (carrier == col("邮政"))
        set = QStringLiteral("code='YZBK',numbo='KT'");
    else if (Edit8->Visible())
        set = QStringLiteral("typtext1=") + jet::quoteLiteral(customer) + QStringLiteral(",typtext2=") +
              jet::quoteLiteral(Edit8->Text()) + QStringLiteral(",numbo='KT'");
    else if (Edit7->Visible())
        set = QStringLiteral("typtext1=") + jet::quoteLiteral(customer) + QStringLiteral(",numbo='KT'");
    else
        set = QStringLiteral("numbo='KT'");
    return storeGrant(carrier, [&] {
        shops->Edit();
        field(shops, "密码")->SetAsString(QStringLiteral("1"));
        field(shops, "cp")->SetAsBoolean(true);
        takeShopName(shops);
        runOnTemplates(set, carrier);

        const std::pair<const char*, QString> sender[] = {
            {"详址", Edit3->Text()},    {"城市", ComboBox2->Text()}, {"姓名", Edit4->Text()},
            {"区县", ComboBox3->Text()}, {"手机", Edit5->Text()},     {"固话", Edit6->Text()},
            {"省", ComboBox1->Text()},   {"邮编", Form1->Edit5->Text()}};
        for (const auto& [column, value] : sender) field(shops, column)->SetAsString(value);
        const std::pair<const char*, const char*> copies[] = {
            {"prov", "省"}, {"city", "城市"}, {"area", "区县"}, {"town", "街道"}, {"地址", "详址"}};
        for (const auto& [to, from] : copies) field(shops, to)->SetAsString(field(shops, from)->AsString());
        field(shops, "电话")->SetAsString(Edit5->Text() + QLatin1Char(' ') + Edit6->Text());
        if (field(shops, "sesst")->AsString().isEmpty()) field(shops, "sesst")->SetAsString(code);
        field(shops, "快递")->SetAsString(locateCarrierTemplate(carrier) ? Form2->field("code") : QString());
        shops->Post();
    });
}
