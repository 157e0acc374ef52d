// Carrier services on the order list: the destination sorting mark from the region
// service, the carrier's reachability of the orders from the relay, the parcel's
// tracking page, and the platform's waybill proof page.
#include "Dialogs.h"
#include "WebPages.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "JetSql.h"
#include "NamedTemplate.h"
#include "NumberRequest.h"
#include "Parcels.h"
#include "RelayForm.h"
#include "RelayRecord.h"
#include "Registry.h"
#include "Rights.h"
#include "ServiceAddress.h"
#include "OrderNames.h"
#include "SortingMark.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm8.h"
#include <QUrl>

namespace {
QString rowText(TDataSet* row, const char* name) { return row->FieldByName(QString::fromUtf8(name))->AsString(); }

QString quotedList(const QStringList& values)
{
    QStringList quoted;
    for (const QString& v : values) quoted << jet::quoteLiteral(v);
    return quoted.join(QLatin1Char(','));
}

// One reachability record: where the order goes and its tid; none when the order
// cannot be asked about as it stands.
std::optional<QString> reachRecord(TDataSet* row)
{
    return relayRecord({rowText(row, "城市") + rowText(row, "区") + rowText(row, "town"), rowText(row, "tid")});
}

QString untravelledMessage(const QStringList& tids)
{
    return namingOrders(QStringLiteral("以下订单含有无法原样发送的字符，未查询是否可达："), tids);
}

// The tracking page's code of a carrier: a few carriers are known there by codes of
// their own, the others by the template's carrier code.
QString trackingCode(const QString& carrier, const QString& templateCode)
{
    static const std::pair<const char*, const char*> own[] = {{"安能", "ANE66"}, {"邮政", "POST"}, {"如风达", "RFD"}, {"跨越", "KYE"},
                                                               {"远成", "YCGWL"}, {"亚风", "AIR"}, {"龙邦", "LB"}};
    for (const auto& [name, code] : own)
        if (carrier == QString::fromUtf8(name)) return QString::fromLatin1(code);
    return templateCode;
}
}  // namespace

void TForm1::bindRouting()
{
    N26->OnClick = [this](TObject* s) { N26Click(s); };
    N28->OnClick = [this](TObject* s) { N26Click(s); };
    N13->OnClick = [this](TObject* s) { N13Click(s); };
    N41->OnClick = [this](TObject* s) { N41Click(s); };
    N38->OnClick = [this](TObject* s) { N38Click(s); };
    N10->OnClick = [this](TObject* s) { N10Click(s); };
}

void TForm1::getdtb()
{
    const QString province = rowText(ADOQuery1, "省"), city = rowText(ADOQuery1, "城市"), district = rowText(ADOQuery1, "区");
    QString lookup = QStringLiteral("select 代码 from code where ");
    if (!city.isEmpty() && !district.isEmpty())
        lookup += QStringLiteral("城市=") + jet::quoteLiteral(city) + QStringLiteral(" and 地区=") + jet::quoteLiteral(district);
    else if (!city.isEmpty())
        lookup += QStringLiteral("城市=") + jet::quoteLiteral(city);
    else if (!district.isEmpty() && !province.isEmpty())
        lookup += QStringLiteral("省份=") + jet::quoteLiteral(province) + QStringLiteral(" and 地区=") + jet::quoteLiteral(district);
    else
        lookup += QStringLiteral("省份=") + jet::quoteLiteral(province);
    ADOQuery3->Close();
    ADOQuery3->SQL()->SetText(lookup);
    ADOQuery3->Open();
    if (ADOQuery3->RecordCount() == 0) {
        Application->MessageBox(QStringLiteral("地址录入不规范，无法获取大头笔！"), QStringLiteral("提示"), MB_OK);
        ADOQuery1->FieldByName(QStringLiteral("目的地"))->SetAsString(QString());
        return;
    }
    ADOQuery3->SetRecNo(ADOQuery3->RecordCount() > 2 ? 3 : 1);
    const QString area = rowText(ADOQuery3, "代码");
    QByteArray answer;
    const QString url = ServiceAddress(Service::Zto) + QStringLiteral("zto/api_utf8/baseArea?msg_type=GET_AREA&data=") + area;
    try {
        answer = IdHTTP1->Post(url, QByteArray());
    } catch (const EHttpError&) {
        Application->MessageBox(requestFailureMessage(url, QStringLiteral("数据获取失败！请检查网络是否已连接？")),
                                QStringLiteral("提示信息"), MB_OK);
        return;
    }
    const std::optional<QString> mark = sortingMark(answer, Form2->field("code").contains(QStringLiteral("ZTO")));
    // An answer without a readable mark leaves the order's mark as it was.
    if (!mark) {
        Application->MessageBox(namingOrders(QStringLiteral("未能读取大头笔，以下订单的大头笔未更改："), {rowText(ADOQuery1, "tid")}),
                                QStringLiteral("提示"), MB_OK);
        return;
    }
    ADOQuery1->FieldByName(QStringLiteral("目的地"))->SetAsString(*mark);
}

void TForm1::N26Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    Form3->showBusy(QStringLiteral("正在获取..."));
    if (ADOQuery1->Locate(QStringLiteral("id"), MemTableEh1->FieldByName(QStringLiteral("id"))->Value())) {
        ADOQuery1->Edit();
        getdtb();
        ADOQuery1->Post();
    }
    Form3->Hide();
}

void TForm1::N13Click(TObject*)
{
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    // Checked before the progress window shows: the refusal's message box must not sit
    // under it.
    if (!takeTabTemplate()) return;
    Form14->Show();
    Form14->SetCaption(QStringLiteral("数据处理中..."));
    const int recNo = MemTableEh1->RecNo();

    // Orders whose record would reach the relay as another text are not asked about:
    // the answer could not speak of them. They keep their mark and are named.
    QString records;
    QStringList tids, untravelled;
    auto take = [&] {
        if (const std::optional<QString> record = reachRecord(ADOQuery1)) {
            records += *record;
            tids << rowText(ADOQuery1, "tid");
        } else {
            untravelled << rowText(ADOQuery1, "tid");
        }
    };
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next())
        if (ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() == 1) take();
    const bool ticked = !tids.isEmpty() || !untravelled.isEmpty();
    if (!ticked) {
        ADOQuery1->Locate(QStringLiteral("id"), MemTableEh1->FieldByName(QStringLiteral("id"))->Value());
        if (ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() > 1)
            ADOQuery1->Locate(QStringLiteral("订单号"), rowText(ADOQuery1, "tid"), locateOpts);
        take();
    }
    if (tids.isEmpty()) {
        Form14->Hide();
        Application->MessageBox(untravelledMessage(untravelled), QStringLiteral("提示"), MB_OK);
        return;
    }

    QByteArray reply;
    const QString url = Label61->Caption() + QStringLiteral("reach.jsp");
    try {
        reply = IdHTTP1->Post(url, relayForm({{"prid", Form2->field("cid")}, {"sn", records}}));
    } catch (const EHttpError&) {
        Form14->Hide();
        Application->MessageBox(requestFailureMessage(url, QStringLiteral("请检查网络是否已连接？")), QStringLiteral("提示"), MB_OK);
        return;
    }
    const QString answer = fromGbk(withoutLeadingBlanks(reply));
    // The answer names the unreachable orders among those asked about, as they were
    // sent. Any other answer (a service's error page, a cut text) says nothing of them:
    // no order is marked.
    const QStringList named = answer.trimmed().isEmpty() ? QStringList() : answer.trimmed().split(QStringLiteral("','"));
    QStringList told;
    if (!answer.isEmpty()) told << answer;
    if (!untravelled.isEmpty()) told << untravelledMessage(untravelled);
    QStringList unreachable;
    for (const QString& name : named) {
        bool asked = false;
        for (const QString& tid : tids)
            if (tid == name) {
                unreachable << tid;
                asked = true;
            }
        if (!asked) {
            Form14->Hide();
            Application->MessageBox(told.join(QLatin1Char('\n')), QStringLiteral("提示"), MB_OK);
            return;
        }
    }

    if (ticked) {
        // Only the orders asked about: a ticked row outside the list was never sent. The
        // marks go in whole before the seller reads the answer: a program ended while
        // the box is up leaves no unreachable order marked reachable.
        ADOConnection2->BeginTrans();
        try {
            ADOQuery3->Close();
            ADOQuery3->SQL()->SetText(QStringLiteral("update shou set 到达='√' where gid=1 and tid in (") + quotedList(tids)
                                      + QLatin1Char(')'));
            ADOQuery3->ExecSQL();
            if (!answer.isEmpty()) {
                ADOQuery3->Close();
                ADOQuery3->SQL()->SetText(QStringLiteral("update shou set 到达='' where tid in (") + quotedList(unreachable)
                                          + QLatin1Char(')'));
                ADOQuery3->ExecSQL();
            }
            ADOConnection2->CommitTrans();
        } catch (...) {
            ADOConnection2->RollbackTrans();
            throw;
        }
        if (!told.isEmpty()) Application->MessageBox(told.join(QLatin1Char('\n')), QStringLiteral("提示"), MB_OK);
        reloadListRows(recNo);
    } else {
        MemTableEh1->Edit();
        MemTableEh1->FieldByName(QStringLiteral("到达"))->SetAsString(answer.isEmpty() ? QStringLiteral("√") : QString());
        MemTableEh1->Post();
        if (ADOQuery1->Locate(QStringLiteral("id"), MemTableEh1->FieldByName(QStringLiteral("id"))->Value())) {
            ADOQuery1->Edit();
            ADOQuery1->FieldByName(QStringLiteral("到达"))->SetAsString(rowText(MemTableEh1, "到达"));
            ADOQuery1->Post();
        }
    }
    Form14->Hide();
}

void TForm1::N41Click(TObject*)
{
    const QString type = rowText(ADOTable1, "type");
    if (rowText(ADOTable1, "ver") == QStringLiteral("1") || type == QStringLiteral("TB") || type == QStringLiteral("TM"))
        openWebPage(ServiceAddress(QStringLiteral("waybillquery")) + QStringLiteral("waybillsQuery.htm"));
    else
        Application->MessageBox(QStringLiteral("需要通过淘宝天猫接口申请电子面单才能使用此功能！"), QStringLiteral("提示"), MB_OK);
}

void TForm1::N38Click(TObject*)
{
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    // Of several parcels the first is tracked.
    const QString number = waybillNumbers(rowText(MemTableEh1, "快递单号")).value(0);
    if (number.isEmpty()) {
        Application->MessageBox(QStringLiteral("请先录入或获取快递单号！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    // Without a template of the order's carrier name, the chosen template's carrier is tracked.
    const NamedTemplate tracked = templateNamed(Form2->ADOQuery1->Connection(), rowText(MemTableEh1, "快递"))
                                      .value_or(NamedTemplate{Form2->field("gname"), Form2->field("code")});
    const QString carrier = tracked.gname;
    const QString page = ServiceAddress(QStringLiteral("tracksearch")) + QStringLiteral("s?q=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(number)) + QStringLiteral("&cpcode=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(trackingCode(carrier, tracked.code)));
    Form8->carrierName = carrier;
    // A version without a number before its point raises, and nothing opens.
    if (StrToInt(browserVersion().section(QLatin1Char('.'), 0, 0)) < 11) {
        openWebPage(page);
        return;
    }
    // The search page is no branch lookup: no page step may run on it.
    Form8->autoStep = 0;
    Form8->openCarrierPage(carrier, page, ServiceAddress(QStringLiteral("trackhome")));
}
