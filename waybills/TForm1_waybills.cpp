// The main window's waybill handlers that other subsystems call: the subscription
// query of the shop's e-waybill account and the number window it fills.
#include "Dialogs.h"
#include "Gbk.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TForm6.h"
#include "WaybillChannel.h"
#include <QHash>
#include <QRegularExpression>
#include <optional>

void TForm1::N12Click(TObject*) {}

namespace {
const QString InfoCaption = QStringLiteral("提示信息");

// The value after "key":" up to the next quote; nothing when the key is missing.
std::optional<QString> quoted(const QString& record, const QString& key)
{
    const QString mark = QLatin1Char('"') + key + QStringLiteral("\":\"");
    const qsizetype at = record.indexOf(mark);
    if (at < 0) return std::nullopt;
    const qsizetype start = at + mark.size();
    return record.mid(start, record.indexOf(QLatin1Char('"'), start) - start);
}

// The relay's quantity is a bare number.
QString quantity(const QString& record)
{
    const QString mark = QStringLiteral("\"quantity\":");
    const qsizetype at = record.indexOf(mark);
    if (at < 0) return {};
    const qsizetype start = at + mark.size();
    qsizetype end = record.indexOf(QLatin1Char(','), start);
    if (end < 0) end = record.indexOf(QLatin1Char('}'), start);
    return record.mid(start, end - start).remove(QLatin1Char('"')).trimmed();
}

// Each branch is one flat object of the answer, holding its quantity.
QStringList branchRecords(const QString& reply)
{
    QStringList records;
    qsizetype from = 0;
    for (qsizetype at; (at = reply.indexOf(QStringLiteral("\"quantity\""), from)) >= 0;) {
        const qsizetype open = reply.lastIndexOf(QLatin1Char('{'), at);
        qsizetype close = reply.indexOf(QLatin1Char('}'), at);
        if (close < 0) close = reply.size();
        records << reply.mid(open < 0 ? 0 : open, close - open + 1);
        from = close;
    }
    return records;
}

void setField(TDataSet* row, const char* field, const QString& value)
{
    row->FieldByName(QString::fromUtf8(field))->SetAsString(value);
}

// The branch's quantity, code and shipping address into the waybill account row.
void takeBranch(TDataSet* account, const QString& record)
{
    Form12->Label6->SetCaption(quantity(record));
    if (auto v = quoted(record, QStringLiteral("branch_code"))) setField(account, "branch_code", *v);
    if (auto v = quoted(record, QStringLiteral("detail"))) setField(account, "详址", *v);
    setField(account, "区县", quoted(record, QStringLiteral("district")).value_or(QString()));
    setField(account, "城市", quoted(record, QStringLiteral("city")).value_or(QString()));
    setField(account, "街道", quoted(record, QStringLiteral("town")).value_or(QString()));
    setField(account, "快递", quoted(record, QStringLiteral("cp_code")).value_or(Form2->field("code")));
    if (auto v = quoted(record, QStringLiteral("province"))) setField(account, "省", *v);
}

// The carrier's own account (KDNiao): no branches; what the carrier code and the
// quantity line become.
void takeOwnAccount(TDataSet* account)
{
    static const QStringList unlimited{"顺丰", "快捷", "宅急送", "EMS", "邮政", "邮政包裹", "EMS包裹", "跨越", "远成", "九曳", "如风达"};
    static const QHash<QString, QString> ownCodes{{"韵达", "YD"}, {"安能", "ANE"}, {"天天", "HHTT"}, {"德邦", "DBL"}};
    const QString carrier = Form2->field("gname");
    Form12->Label4->SetCaption(carrier);
    account->Edit();
    setField(account, "快递", ownCodes.value(carrier, Form2->field("code")));
    account->Post();
    Form12->Label6->SetCaption(unlimited.contains(carrier) ? QStringLiteral("无数量限制") : QStringLiteral("未知"));
    Form12->ComboBox1->SetText(QString());
    Form12->Label7->SetVisible(false);
    Form12->SpeedButton12->SetVisible(false);
}

}  // namespace

void TForm1::N3Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    TabControl1Change(TabControl1);
    if (Form2->field("group") != QStringLiteral("热敏")) {
        Application->MessageBox(QStringLiteral("您选择的是普通模板，普通模板无法获取电子面单号！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    if (waybserch() == 1 && !Form6->Visible()) Form12->Show();
}

int TForm1::waybserch()
{
    WaybillAccountRow account(ADOTable1);
    if (MemTableEh1->Active() && MemTableEh1->RecNo() > 0) ADOQuery1->SetRecNo(MemTableEh1->RecNo());

    if (waybillChannel != 1 && waybillChannel != 2) {
        takeOwnAccount(ADOTable1);
        return 1;
    }
    // The gateway's subscription is read through the gateway's client, which the
    // print library's number requests use as well.
    if (waybillChannel == 2) return 1;
    QString reply;
    try {
        const QString body = QStringLiteral("sess=") + ADOTable1->FieldByName(QStringLiteral("sess"))->AsString()
                             + QStringLiteral("&argu=") + Form2->field("code");
        reply = fromGbk(IdHTTP1->Post(Label61->Caption() + QStringLiteral("waybserch1.jsp"), toGbk(body)));
    } catch (const std::exception&) {
        Application->MessageBox(QStringLiteral("数据获取失败！请检查网络是否已连接？"), InfoCaption, MB_OK);
    }
    reply.remove(QRegularExpression(QStringLiteral("^[\\x00-\\x20]+")));
    if (!reply.left(18).contains(QStringLiteral("cainiao_waybill"))) {
        if (reply.left(13).contains(QStringLiteral("error_"))) {
            Application->MessageBox(ADOTable1->FieldByName(QStringLiteral("快递"))->AsString().isEmpty()
                                        ? QStringLiteral("首次获取电子面单号，请在基础设置中获取授权！")
                                        : QStringLiteral("电子面单授权缺失或已失效，请在基础设置中重新获取授权！"),
                                    InfoCaption, MB_OK);
            Form6->ShowModal();
        }
        return 0;
    }

    Form12->subscriptionReply = reply;
    Form12->Label4->SetCaption(Form2->field("gname"));
    Form12->ComboBox1->Clear();
    const QStringList records = branchRecords(reply);
    if (records.isEmpty()) {
        Form12->ComboBox1->SetText(QString());
        Form12->Label6->SetCaption(QString());
        Form12->Label7->SetVisible(true);
        Form12->SpeedButton12->SetVisible(true);
        return 1;
    }
    Form12->Label7->SetVisible(false);
    Form12->SpeedButton12->SetVisible(false);
    ADOTable1->Edit();
    takeBranch(ADOTable1, records[0]);
    const auto name = quoted(records[0], QStringLiteral("branch_name"));
    Form12->Label2->SetVisible(bool(name));
    Form12->ComboBox1->SetVisible(bool(name));
    Form12->Label3->SetVisible(true);
    if (!name) {
        Form12->Label6->SetCaption(QStringLiteral("无数量限制"));
    } else {
        setField(ADOTable1, "网点", *name);
        Form12->ComboBox1->Items()->Add(*name);
        Form12->ComboBox1->SetItemIndex(0);
    }
    if (ADOTable1->FieldByName(QStringLiteral("地址"))->AsString().isEmpty()) {
        const std::pair<const char*, const char*> copies[] = {
            {"省", "prov"}, {"城市", "city"}, {"区县", "area"}, {"街道", "town"}, {"详址", "地址"}};
        for (const auto& [from, to] : copies) setField(ADOTable1, to, ADOTable1->FieldByName(QString::fromUtf8(from))->AsString());
        Edit3->SetText(ADOTable1->FieldByName(QStringLiteral("地址"))->AsString());
        Edit26->SetText(ADOTable1->FieldByName(QStringLiteral("prov"))->AsString());
        Edit27->SetText(ADOTable1->FieldByName(QStringLiteral("city"))->AsString());
        Edit28->SetText(ADOTable1->FieldByName(QStringLiteral("area"))->AsString());
        Edit29->SetText(ADOTable1->FieldByName(QStringLiteral("town"))->AsString());
    }
    ADOTable1->Post();
    // An exhausted first branch gives way to the first later one that has numbers left.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QString later = quoted(records[i], QStringLiteral("branch_name")).value_or(QString());
        Form12->ComboBox1->Items()->Add(later);
        bool whole = false;
        if (Form12->Label6->Caption().toInt(&whole) != 0 || !whole) continue;
        Form12->ComboBox1->SetItemIndex(int(i));
        ADOTable1->Edit();
        setField(ADOTable1, "网点", later);
        takeBranch(ADOTable1, records[i]);
        ADOTable1->Post();
    }
    return 1;
}
