// Cancel and update of an order's electronic waybill numbers at the service that
// issued them: the relay, the LINK gateway, or (a carrier's own account) nobody, the
// order then asking for a fresh number.
#include "ArchiveTransfer.h"
#include "Dialogs.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "GbkHolds.h"
#include "IdHTTP.h"
#include "JsonText.h"
#include "NumberRequest.h"
#include "Parcels.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TemplateFiles.h"
#include "IssuerAnswer.h"
#include "JetSql.h"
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

// Whether an order of the order database shows `number` among its waybill numbers.
bool orderShows(TADOQuery* statements, const QString& number)
{
    statements->Close();
    statements->SQL()->SetText(QStringLiteral("select 快递单号 from shou where 快递单号 like ") +
                               jet::quoteLiteral(QLatin1Char('%') + number + QLatin1Char('%')));
    statements->Open();
    bool shown = false;
    for (; !shown && !statements->Eof(); statements->Next())
        shown = waybillNumbers(text(statements, "快递单号")).contains(number);
    statements->Close();
    return shown;
}

bool orderListOnGridRow()
{
    return Form1->ADOQuery1->Locate(QStringLiteral("id"), Form1->MemTableEh1->FieldByName(QStringLiteral("id"))->Value());
}

// The values of an update message, each as it stands and JSON-escaped. One that GBK
// cannot carry (the relay and the gateway read GBK) is named instead: the issuer would
// read another text, and its digest would fail.
struct UpdateValues {
    QStringList untravelled;

    QString operator()(const QString& field, const QString& v)
    {
        if (!gbkHolds(v)) untravelled << field;
        return QLatin1Char('"') + jsonEscaped(v) + QLatin1Char('"');
    }
    // The first n bytes of the value's GBK form, no character cut in two.
    QString cut(const QString& field, const QString& v, int n)
    {
        return (*this)(field, gbkHolds(v) ? fromGbk(gbk::safeCut(toGbk(v), n)) : v);
    }
};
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

    QStringList kept;       // numbers still live at their issuer
    QStringList cancelled;  // numbers the issuer has cancelled, now or on an earlier try, this run or before
    NumberJournal journal = numberJournal();
    {
        WaybillAccountRow account(ADOTable1);
        const QString sess = text(ADOTable1, "sess"), sesst = text(ADOTable1, "sesst");
        for (const QString& number : waybillNumbers(text(ADOQuery1, "快递单号"))) {
            if (tmpl.numbo == QStringLiteral("KT")) continue;
            if (journal.isCancelled(tmpl.code, number)) {
                cancelled << number;
                continue;
            }
            // A number the issuer would read as another is not cancelled; it stays.
            if (!gbkHolds(number) || !gbkHolds(tmpl.code)) {
                kept << number;
                continue;
            }
            if (tmpl.numbo == QStringLiteral("OT")) {
                answerText = waybget(sesst,
                                     QStringLiteral("{\"cpCode\":\"%1\",\"waybillCode\":\"%2\"}").arg(jsonEscaped(tmpl.code), jsonEscaped(number)),
                                     QStringLiteral("TMS_WAYBILL_DISCARD"));
                (answerText.isEmpty() || cancelRefused(answerText) ? kept : cancelled) << number;
                continue;
            }
            try {
                answerText = fromGbk(withoutLeadingBlanks(IdHTTP1->Post(
                    Label61->Caption() + QStringLiteral("cancel1.jsp"),
                    relayForm({{"sess", sess}, {"cp", tmpl.code}, {"outid", number}}))));
                (cancelRefused(answerText) ? kept : cancelled) << number;
            } catch (const EHttpError&) {
                kept << number;
            }
        }
    }

    const bool cleared = kept.isEmpty();
    const auto clearNumbers = [&](TDataSet* row) {
        row->Edit();
        row->FieldByName(QStringLiteral("快递单号"))->SetAsString(kept.join(QLatin1Char(' ')));
        if (cleared) {
            for (const char* name : {"快递", "集包地", "集包地编码", "目的地", "目的地编码"})
                row->FieldByName(QString::fromUtf8(name))->SetAsString(QString());
            row->FieldByName(QStringLiteral("重量"))->SetAsInteger(0);
        }
        row->Post();
        if (tmpl.numbo == QStringLiteral("KT")) advanceSerial(row);
    };
    // The order and its archive copies lose the numbers in one transaction: copies left
    // with a cancelled number would be kept by every later transfer and the purge.
    const bool archived = hasArchiveCopy(MemTableEh1->FieldByName(QStringLiteral("outb"))->AsInteger());
    // Numbers already cancelled at their issuer are not live whatever the write does: an
    // order left showing them is said, and the next cancel of any order showing one, in
    // this run or a later one, clears it. The numbers start a line of their own: run on
    // after the sentence, the box broke them across its lines wherever the sentence left off.
    for (const QString& number : cancelled) journal.cancel(tmpl.code, number);
    const QString stillShown = cancelled.isEmpty()
                                   ? QString()
                                   : QStringLiteral("以下单号已在快递公司取消，不能再用，但订单中仍显示：\n") + cancelled.join(QLatin1Char(' '))
                                         + QStringLiteral("\n稍后请再次取消电子面单号，把它们从订单中清除。");
    writeOrders(
        [&] {
            clearNumbers(ADOQuery1);
            if (archived) renewCopiesOfCancelledNumbers(programArchiveFiles(), text(ADOQuery1, "tid"));
        },
        stillShown);
    clearNumbers(MemTableEh1);
    // A cancelled number leaves the journal once no order shows it; a database that
    // cannot say keeps it there for the next cancel.
    try {
        journal.settleCancelled([this](const QString& number) { return orderShows(ADOQuery3, number); });
    } catch (const std::exception&) {
    }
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
    QStringList untravelled;
    QString sess, sesst;
    {
        WaybillAccountRow account(ADOTable1);
        sess = text(ADOTable1, "sess");
        sesst = text(ADOTable1, "sesst");
        auto key = [gateway](const char* relay, const char* link) { return gateway ? link : relay; };
        UpdateValues value;
        const char* district = text(ADOQuery1, "国家").isEmpty() ? "区" : "国家";
        message = QLatin1Char('{') + member(key("cp_code", "cpCode"), value(QStringLiteral("快递编码"), tmpl.code)) + QLatin1Char(',')
                  + member("sender", QLatin1Char('{') + member("phone", value.cut(QStringLiteral("发件人电话"), text(ADOTable1, "电话"), 20))
                                         + QLatin1Char(',') + member("name", value(QStringLiteral("发件人姓名"), text(ADOTable1, "姓名")))
                                         + QLatin1Char('}'))
                  + QLatin1Char(',');
        if (ADOQuery1->FieldByName(QStringLiteral("cod"))->AsBoolean())
            message += member(key("logistics_services", "logisticsServices"),
                              QStringLiteral("{\"SVC-COD\":{\"value\":") + value(QStringLiteral("代收金额"), text(ADOQuery1, "代收金额"))
                                  + QStringLiteral("}}"))
                       + QLatin1Char(',');
        message += member(key("package_info", "packageInfo"),
                          QStringLiteral("{\"items\":[{\"count\":") + text(ADOQuery1, "总数量") + QLatin1Char(',')
                              + member("name", value.cut(QStringLiteral("内件信息"), text(ADOQuery1, "内件信息"), gateway ? 100 : 128))
                              + QStringLiteral("}]}"))
                   + QLatin1Char(',')
                   + member("recipient", QStringLiteral("{\"address\": {") + member("district", value(QString::fromUtf8(district), text(ADOQuery1, district)))
                                             + QLatin1Char(',') + member("province", value(QStringLiteral("省"), text(ADOQuery1, "省")))
                                             + QLatin1Char(',') + member("city", value(QStringLiteral("城市"), text(ADOQuery1, "城市")))
                                             + QLatin1Char(',')
                                             + member("detail", value(QStringLiteral("详细地址"), text(ADOQuery1, "详细地址")))
                                             + QStringLiteral("},")
                                             + member("phone", value.cut(QStringLiteral("电话"), text(ADOQuery1, "电话"), 20))
                                             + QLatin1Char(',') + member("name", value(QStringLiteral("姓名"), text(ADOQuery1, "姓名")))
                                             + QLatin1Char('}'))
                   + QLatin1Char(',')
                   + member(key("waybill_code", "waybillCode"), value(QStringLiteral("快递单号"), text(ADOQuery1, "快递单号")))
                   + QLatin1Char('}');
        untravelled = value.untravelled;
    }

    if (!untravelled.isEmpty())
        return void(Application->MessageBox(QStringLiteral("更新失败!以下内容含有无法原样发送的字符，请修改后重试：\n")
                                                + untravelled.join(QLatin1Char('\n')),
                                            InfoCaption, MB_OK));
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
    const UpdateVerdict verdict = readUpdateAnswer(answerText, gateway);
    if (verdict == UpdateVerdict::Updated)
        Application->MessageBox(QStringLiteral("电子面单信息已同步更新！"), InfoCaption, MB_OK);
    else if (verdict == UpdateVerdict::ServiceChangeRefused)
        Application->MessageBox(QStringLiteral("更新失败!不允许增加会减少代收货款等新的服务只能改变数额或其它信息。"), InfoCaption, MB_OK);
    else
        Application->MessageBox(QStringLiteral("更新失败!请检查快件是否已揽收。"), InfoCaption, MB_OK);
}
