// Cancel and update of an order's electronic waybill numbers at the service that
// issued them: the relay, the LINK gateway, or (a carrier's own account) nobody, the
// order then asking for a fresh number.
#include "ArchiveTransfer.h"
#include "Dialogs.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "IdHTTP.h"
#include "JsonText.h"
#include "NumberRequest.h"
#include "Parcels.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TemplateFiles.h"
#include "WaybillChannel.h"
#include <optional>

namespace {
const QString InfoCaption = QStringLiteral("提示信息");

QString text(TDataSet* row, const char* name) { return row->FieldByName(QString::fromUtf8(name))->AsString(); }

// The template named as the order's carrier, matched as the seller sees the name: its
// group, numbo and code. None when no template bears that name, the seller told so:
// the template the query stood on belongs to another carrier.
struct OrderTemplate {
    QString group, numbo, code;
};
std::optional<OrderTemplate> orderTemplate(const QString& carrier)
{
    TADOQuery* templates = Form2->ADOQuery1;
    if (!templates->Locate(QStringLiteral("name"), templateName(carrier), Form1->locateOpts)) {
        ShowMessage(missingTemplateText(carrier));
        return std::nullopt;
    }
    return OrderTemplate{text(templates, "group"), text(templates, "numbo"), text(templates, "code")};
}

// The order's request serial of the carrier's own account, one further.
void advanceSerial(TDataSet* row)
{
    TField* serial = row->FieldByName(QStringLiteral("付款方式"));
    row->Edit();
    serial->SetAsString(serial->AsString().isEmpty() ? QStringLiteral("0") : IntToStr(StrToInt(serial->AsString()) + 1));
    row->Post();
}

bool orderListOnGridRow()
{
    return Form1->ADOQuery1->Locate(QStringLiteral("id"), Form1->MemTableEh1->FieldByName(QStringLiteral("id"))->Value());
}

// The issuer refused: its answer says error (or false, for the gateway).
bool refused(const QString& answer, bool gateway)
{
    return answer.contains(QStringLiteral("error")) || (gateway && answer.contains(QStringLiteral("false")));
}

// A value as the update message carries it: the services' own guards, then escaped.
QString value(QString v)
{
    v.replace(QLatin1Char('%'), QStringLiteral("％")).replace(QLatin1Char('&'), QStringLiteral("＆"));
    v.remove(QLatin1Char('?')).remove(QLatin1Char('\\'));
    return QLatin1Char('"') + jsonEscaped(v) + QLatin1Char('"');
}
QString bytesOf(const QString& v, int n) { return fromGbk(gbk::safeCut(toGbk(v), n)); }
QString member(const char* key, const QString& v) { return QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\":") + v; }
}  // namespace

void TForm1::N10Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    if (text(MemTableEh1, "快递单号").isEmpty())
        return void(Application->MessageBox(QStringLiteral("尚未获取单号，无需取消！"), QStringLiteral("提示"), MB_OK));
    const std::optional<OrderTemplate> found = orderTemplate(text(MemTableEh1, "快递"));
    if (!found) return;
    const OrderTemplate& tmpl = *found;
    if (tmpl.group != QStringLiteral("热敏"))
        return void(Application->MessageBox(QStringLiteral("普通面单无需取消！"), QStringLiteral("提示"), MB_OK));
    if (!orderListOnGridRow()) return;

    QStringList kept;  // numbers still live at their issuer
    {
        WaybillAccountRow account(ADOTable1);
        const QString sess = text(ADOTable1, "sess"), sesst = text(ADOTable1, "sesst");
        for (const QString& number : waybillNumbers(text(ADOQuery1, "快递单号"))) {
            if (tmpl.numbo == QStringLiteral("KT")) continue;
            if (tmpl.numbo == QStringLiteral("OT")) {
                answerText = waybget(sesst,
                                     QStringLiteral("{\"cpCode\":\"%1\",\"waybillCode\":\"%2\"}").arg(jsonEscaped(tmpl.code), jsonEscaped(number)),
                                     QStringLiteral("TMS_WAYBILL_DISCARD"));
                if (answerText.isEmpty() || refused(answerText, true)) kept << number;
                continue;
            }
            try {
                answerText = fromGbk(withoutLeadingBlanks(IdHTTP1->Post(
                    Label61->Caption() + QStringLiteral("cancel1.jsp"),
                    relayForm({{"sess", sess}, {"cp", tmpl.code}, {"outid", number}}))));
                if (refused(answerText, true)) kept << number;
            } catch (const EHttpError&) {
                kept << number;
            }
        }
    }

    const bool cleared = kept.isEmpty();
    for (TDataSet* row : {static_cast<TDataSet*>(ADOQuery1), static_cast<TDataSet*>(MemTableEh1)}) {
        row->Edit();
        row->FieldByName(QStringLiteral("快递单号"))->SetAsString(kept.join(QLatin1Char(' ')));
        if (cleared) {
            for (const char* name : {"快递", "集包地", "集包地编码", "目的地", "目的地编码"})
                row->FieldByName(QString::fromUtf8(name))->SetAsString(QString());
            row->FieldByName(QStringLiteral("重量"))->SetAsInteger(0);
        }
        row->Post();
        if (tmpl.numbo == QStringLiteral("KT")) advanceSerial(row);
    }
    if (MemTableEh1->FieldByName(QStringLiteral("outb"))->AsInteger() == 2) renewArchivedOrder(text(ADOQuery1, "tid"), true);
    if (!cleared)
        Application->MessageBox(QStringLiteral("以下单号未能取消，仍保留在订单中：") + kept.join(QLatin1Char(' ')), InfoCaption, MB_OK);
}

void TForm1::N12Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    if (text(MemTableEh1, "快递单号").isEmpty())
        return void(Application->MessageBox(QStringLiteral("尚未获取单号，无需更新！"), QStringLiteral("提示"), MB_OK));
    const std::optional<OrderTemplate> found = orderTemplate(text(MemTableEh1, "快递"));
    if (!found) return;
    const OrderTemplate& tmpl = *found;
    if (tmpl.group != QStringLiteral("热敏"))
        return void(Application->MessageBox(QStringLiteral("普通面单无需更新！"), QStringLiteral("提示"), MB_OK));
    if (!orderListOnGridRow()) return;

    if (tmpl.numbo == QStringLiteral("KT")) {
        ADOTable1->Edit();
        ADOTable1->FieldByName(QStringLiteral("快递"))->SetAsString(Form2->field("code"));
        ADOTable1->Post();
        advanceSerial(ADOQuery1);
        advanceSerial(MemTableEh1);
        Form12->SpeedButton5->Click();
        return;
    }

    const bool gateway = tmpl.numbo == QStringLiteral("OT");
    QString message;
    QString sess, sesst;
    {
        WaybillAccountRow account(ADOTable1);
        sess = text(ADOTable1, "sess");
        sesst = text(ADOTable1, "sesst");
        auto key = [gateway](const char* relay, const char* link) { return gateway ? link : relay; };
        const QByteArray items = toGbk(text(ADOQuery1, "内件信息"));
        QString item = gateway ? fromGbk(gbk::safeCut(items, 100)) : text(ADOQuery1, "内件信息");
        if (!gateway)
            item = bytesOf(item.replace(QLatin1Char('&'), QStringLiteral("＆")).replace(QLatin1Char('%'), QStringLiteral("％")), 128);
        const QString district = text(ADOQuery1, "国家").isEmpty() ? text(ADOQuery1, "区") : text(ADOQuery1, "国家");
        message = QLatin1Char('{') + member(key("cp_code", "cpCode"), value(tmpl.code)) + QLatin1Char(',')
                  + member("sender", QLatin1Char('{') + member("phone", value(bytesOf(text(ADOTable1, "电话"), 20))) + QLatin1Char(',')
                                         + member("name", value(text(ADOTable1, "姓名"))) + QLatin1Char('}'))
                  + QLatin1Char(',');
        if (ADOQuery1->FieldByName(QStringLiteral("cod"))->AsBoolean())
            message += member(key("logistics_services", "logisticsServices"),
                              QStringLiteral("{\"SVC-COD\":{\"value\":") + value(text(ADOQuery1, "代收金额")) + QStringLiteral("}}"))
                       + QLatin1Char(',');
        message += member(key("package_info", "packageInfo"),
                          QStringLiteral("{\"items\":[{\"count\":") + text(ADOQuery1, "总数量") + QLatin1Char(',') + member("name", value(item))
                              + QStringLiteral("}]}"))
                   + QLatin1Char(',')
                   + member("recipient", QStringLiteral("{\"address\": {") + member("district", value(district)) + QLatin1Char(',')
                                             + member("province", value(text(ADOQuery1, "省"))) + QLatin1Char(',')
                                             + member("city", value(text(ADOQuery1, "城市"))) + QLatin1Char(',')
                                             + member("detail", value(text(ADOQuery1, "详细地址"))) + QStringLiteral("},")
                                             + member("phone", value(bytesOf(text(ADOQuery1, "电话"), 20))) + QLatin1Char(',')
                                             + member("name", value(text(ADOQuery1, "姓名"))) + QLatin1Char('}'))
                   + QLatin1Char(',') + member(key("waybill_code", "waybillCode"), value(text(ADOQuery1, "快递单号"))) + QLatin1Char('}');
    }

    if (gateway) {
        answerText = waybget(sesst, message, QStringLiteral("TMS_WAYBILL_UPDATE"));
        if (answerText.isEmpty()) return;
    } else {
        try {
            answerText = fromGbk(withoutLeadingBlanks(IdHTTP1->Post(Label61->Caption() + QStringLiteral("update1.jsp"),
                                                                    relayForm({{"sess", sess}, {"argu", message}}))));
        } catch (const EHttpError&) {
            Application->MessageBox(requestFailureMessage(Label61->Caption(), QStringLiteral("请检查网络是否已连接？")), InfoCaption, MB_OK);
            return;
        }
    }
    if (!refused(answerText, gateway))
        Application->MessageBox(QStringLiteral("电子面单信息已同步更新！"), InfoCaption, MB_OK);
    else if (answerText.contains(QStringLiteral("不允许删除或增加新的服务")))
        Application->MessageBox(QStringLiteral("更新失败!不允许增加会减少代收货款等新的服务只能改变数额或其它信息。"), InfoCaption, MB_OK);
    else
        Application->MessageBox(QStringLiteral("更新失败!请检查快件是否已揽收。"), InfoCaption, MB_OK);
}
