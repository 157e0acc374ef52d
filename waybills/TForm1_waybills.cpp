// The main window's waybill handlers that other subsystems call: the subscription
// query of the shop's e-waybill account and the number window it fills.
#include "AnswerJson.h"
#include "Dialogs.h"
#include "NumberServiceMessage.h"
#include "RelayForm.h"
#include "Gbk.h"
#include "JsonText.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TForm6.h"
#include "WaybillChannel.h"
#include <QHash>
#include <optional>


namespace {
const QString InfoCaption = QStringLiteral("提示信息");

// The relay spells the branch keys in snake_case, the gateway in camelCase.
struct BranchKeys {
    const char *code, *name, *carrier;
};
const BranchKeys relayKeys{"branch_code", "branch_name", "cp_code"};
const BranchKeys linkKeys{"branchCode", "branchName", "cpCode"};

// A text of the branch's record, its address nested in it included; nothing when the
// record gives none that is readable.
std::optional<QString> quoted(const Json::Value& record, const char* key)
{
    const std::optional<QByteArray> value = textOf(record, key);
    if (!value) return std::nullopt;
    return fromGbk(*value);
}

// A count the services write as a bare number or as a text; empty when it is neither.
QString countText(const Json::Value& q)
{
    if (q.isString()) return QString::fromStdString(q.asString()).trimmed();
    if (q.isInt64()) return QString::number(q.asInt64());
    if (q.isUInt64()) return QString::number(q.asUInt64());
    return {};
}

// The relay's quantity is a bare number, the gateway's a quoted one.
QString quantity(const Json::Value& record) { return countText(record["quantity"]); }

// Each branch is an object of the answer holding its quantity, in the answer's order.
std::vector<Json::Value> branchRecords(const QString& reply)
{
    const std::optional<Json::Value> root = parseUtf8Answer(reply.toUtf8());
    if (!root) return {};
    return objectsHolding({*root}, "quantity");
}

void setField(TDataSet* row, const char* field, const QString& value)
{
    row->FieldByName(QString::fromUtf8(field))->SetAsString(value);
}

// The branch's quantity, code and shipping address into the waybill account row.
void takeBranch(TDataSet* account, const Json::Value& record, const BranchKeys& keys)
{
    Form12->Label6->SetCaption(quantity(record));
    if (auto v = quoted(record, keys.code)) setField(account, "branch_code", *v);
    if (auto v = quoted(record, "detail")) setField(account, "详址", *v);
    setField(account, "区县", quoted(record, "district").value_or(QString()));
    setField(account, "城市", quoted(record, "city").value_or(QString()));
    setField(account, "街道", quoted(record, "town").value_or(QString()));
    setField(account, "快递", quoted(record, keys.carrier).value_or(Form2->field("code")));
    if (auto v = quoted(record, "province")) setField(account, "省", *v);
}

// What the carrier's own account has left: KDNiao's AvailableNum, "未知" when it
// does not say.
QString ownAccountQuantity(const QString& code)
{
    auto value = [](const char* name) {
        return QLatin1Char('\'') + jsonEscaped(Form2->field(name)).replace(u'\'', QStringLiteral("\\u0027")) + QLatin1Char('\'');
    };
    const QString content = QStringLiteral("{'ShipperCode':'") + code + QStringLiteral("','CustomerName':") + value("typtext1") +
                            QStringLiteral(",'CustomerPwd':") + value("typtext2") + QStringLiteral(",'StationCode':") +
                            value("typtext3") + QStringLiteral(",'StationName':") + value("typtext3") + QLatin1Char('}');
    const std::optional<Json::Value> answer = parseUtf8Answer(Form1->waybgetk(content, QStringLiteral("1127")).toUtf8());
    if (!answer || !answer->isObject() || (*answer)["Success"] != Json::Value(true)) return QStringLiteral("未知");
    const QString left = countText((*answer)["AvailableNum"]);
    return left.isEmpty() ? QStringLiteral("未知") : left;
}

// The carrier's own account (KDNiao): no branches; what the carrier code and the
// quantity line become.
void takeOwnAccount(TDataSet* account)
{
    static const QStringList unlimited{"顺丰", "快捷", "宅急送", "EMS", "邮政", "邮政包裹", "EMS包裹", "跨越", "远成", "九曳", "如风达"};
    static const QStringList counted{"中通", "百世", "优速"};
    static const QHash<QString, QString> ownCodes{{"韵达", "YD"}, {"安能", "ANE"}, {"天天", "HHTT"}, {"德邦", "DBL"}};
    const QString carrier = Form2->field("gname");
    Form12->Label4->SetCaption(carrier);
    account->Edit();
    setField(account, "快递", ownCodes.value(carrier, Form2->field("code")));
    account->Post();
    if (unlimited.contains(carrier)) Form12->Label6->SetCaption(QStringLiteral("无数量限制"));
    else if (counted.contains(carrier)) Form12->Label6->SetCaption(ownAccountQuantity(Form2->field("code")));
    else Form12->Label6->SetCaption(QStringLiteral("未知"));
    Form12->ComboBox1->SetText(QString());
    Form12->Label7->SetVisible(false);
    Form12->SpeedButton12->SetVisible(false);
    answerText.clear();
}

void authorisationMissing(TDataSet* account, const QString& otherwise)
{
    Application->MessageBox(account->FieldByName(QStringLiteral("快递"))->AsString().isEmpty()
                                ? QStringLiteral("首次获取电子面单号，请在基础设置中获取授权！")
                                : otherwise,
                            InfoCaption, MB_OK);
    openAuthorisationWindow();
}

// A subscription the program cannot read changes neither the account row nor the
// window; the seller hears so.
void unreadableSubscription()
{
    Application->MessageBox(QStringLiteral("电子面单订购信息无法读取，网点和可用数量未更改，请稍后重试！"), InfoCaption, MB_OK);
}

const QString AuthorisationInvalid = QStringLiteral("电子面单授权缺失或已失效，请在基础设置中重新获取授权！");

// The subscription of the relay or the gateway, checked; nothing when the query failed
// (the seller has been told).
std::optional<QString> subscription(int channel, TDataSet* account)
{
    if (channel == 1) {
        QString reply;
        try {
            const QByteArray body = relayForm({{"sess", account->FieldByName(QStringLiteral("sess"))->AsString()}, {"argu", Form2->field("code")}});
            reply = fromGbk(Form1->IdHTTP1->Post(Form1->Label61->Caption() + QStringLiteral("waybserch1.jsp"), body));
        } catch (const EHttpError&) {
            Application->MessageBox(numberRequestFailureMessage(Form1->Label61->Caption(), QStringLiteral("数据获取失败！请检查网络是否已连接？")),
                                    InfoCaption, MB_OK);
        }
        qsizetype lead = 0;
        while (lead < reply.size() && reply.at(lead) <= QLatin1Char(' ')) ++lead;
        reply.remove(0, lead);
        // The relay names its answer by its one member: the subscription, or an error.
        const std::optional<Json::Value> root = parseUtf8Answer(reply.toUtf8());
        auto names = [&root](const char* word) {
            if (!root || !root->isObject()) return false;
            for (const std::string& name : root->getMemberNames())
                if (name.find(word) != std::string::npos) return true;
            return false;
        };
        if (names("cainiao_waybill")) return reply;
        if (names("error_") || (!root && reply.left(13).contains(QStringLiteral("error_"))))
            authorisationMissing(account, AuthorisationInvalid);
        else if (!root && reply.left(18).contains(QStringLiteral("cainiao_waybill")))
            unreadableSubscription();
        return std::nullopt;
    }
    const QString provider = account->FieldByName(QStringLiteral("sesst"))->AsString();
    // Refused once, not again at the second try.
    if (!gatewayProviderId(provider)) return std::nullopt;
    const QString content = QStringLiteral("{\"cpCode\":\"") + jsonEscaped(Form2->field("code")) + QStringLiteral("\"}");
    QString reply = Form1->waybget(provider, content, QStringLiteral("TMS_WAYBILL_SUBSCRIPTION_QUERY"));
    if (reply.size() < 50 && !reply.contains(QStringLiteral("Col")))
        reply = Form1->waybget(provider, content, QStringLiteral("TMS_WAYBILL_SUBSCRIPTION_QUERY"));
    // An unreachable gateway has been reported by the client; its empty answer is no
    // subscription to show.
    if (reply.isEmpty()) return std::nullopt;
    const std::optional<Json::Value> root = parseUtf8Answer(reply.toUtf8());
    if (root ? refusedBy(*root) : reply.left(25).contains(QStringLiteral("false"))) {
        // The gateway's words, however it escaped them.
        const QString said = root ? fromGbk(membersText(*root)) : reply;
        authorisationMissing(account, said.contains(QStringLiteral("鉴权失败"))
                                          ? QStringLiteral("软件非淘电子面单授权失效，请在基础设置中重新获取授权！")
                                          : AuthorisationInvalid);
        return std::nullopt;
    }
    if (!root) return unreadableSubscription(), std::nullopt;
    return reply;
}
}  // namespace

void TForm1::N3Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (!takeTabTemplate()) return;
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
    const std::optional<QString> reply = subscription(waybillChannel, ADOTable1);
    if (!reply) return 0;
    const BranchKeys& keys = waybillChannel == 1 ? relayKeys : linkKeys;

    Form12->subscriptionReply = *reply;
    Form12->Label4->SetCaption(Form2->field("gname"));
    Form12->ComboBox1->Clear();
    const std::vector<Json::Value> records = branchRecords(*reply);
    if (records.empty()) {
        Form12->ComboBox1->SetText(QString());
        Form12->Label6->SetCaption(QString());
        Form12->Label7->SetVisible(true);
        Form12->SpeedButton12->SetVisible(true);
        return 1;
    }
    Form12->Label7->SetVisible(false);
    Form12->SpeedButton12->SetVisible(false);
    ADOTable1->Edit();
    takeBranch(ADOTable1, records[0], keys);
    const auto name = quoted(records[0], keys.name);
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
    for (size_t i = 1; i < records.size(); ++i) {
        const QString later = quoted(records[i], keys.name).value_or(QString());
        Form12->ComboBox1->Items()->Add(later);
        bool whole = false;
        if (Form12->Label6->Caption().toInt(&whole) != 0 || !whole) continue;
        Form12->ComboBox1->SetItemIndex(int(i));
        ADOTable1->Edit();
        setField(ADOTable1, "网点", later);
        takeBranch(ADOTable1, records[i], keys);
        ADOTable1->Post();
    }
    return 1;
}

void TForm12::ComboBox1Change(TObject*)
{
    const std::vector<Json::Value> records = branchRecords(subscriptionReply);
    const int chosen = ComboBox1->ItemIndex();
    if (chosen < 0 || size_t(chosen) >= records.size()) return;
    const Json::Value& record = records[size_t(chosen)];
    const BranchKeys& keys = Form1->waybillChannel == 1 ? relayKeys : linkKeys;
    WaybillAccountRow account(Form1->ADOTable1);
    TADOTable* row = Form1->ADOTable1;
    row->Edit();
    if (auto v = quoted(record, keys.code)) setField(row, "branch_code", *v);
    setField(row, "网点", ComboBox1->Text());
    Label6->SetCaption(quantity(record));
    // A branch that gives no detail or district leaves none of the last branch's behind.
    setField(row, "详址", quoted(record, "detail").value_or(QString()));
    setField(row, "区县", quoted(record, "district").value_or(QString()));
    if (auto v = quoted(record, "city")) setField(row, "城市", *v);
    if (auto v = quoted(record, "province")) setField(row, "省", *v);
    setField(row, "街道", quoted(record, "town").value_or(QString()));
    row->Post();
}
