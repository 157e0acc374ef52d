// The batch number run: one row of the order list per tick of the number window's
// timer. Each number is posted with its order before the next request goes out, so
// a run cut short anywhere keeps every number it obtained.
#include "ADODB.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "MemTableEh.h"
#include "NumberRequest.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm14.h"
#include "TForm2.h"
#include "WaybillMessages.h"

namespace {
QString orderColumn(const char* name) { return Form1->ADOQuery1->FieldByName(QString::fromUtf8(name))->AsString(); }
}  // namespace

void TForm12::Timer2Timer(TObject*)
{
    TADOQuery* order = Form1->ADOQuery1;
    if (order->Eof()) {
        endBatch();
        return;
    }
    if (order->FieldByName(QStringLiteral("gid"))->AsInteger() == 1 && !requestForRow()) return;
    order->Next();
}

// False when the run stopped on this row.
bool TForm12::requestForRow()
{
    TForm1* main = Form1;
    TADOQuery* order = main->ADOQuery1;
    TADOTable* shops = main->ADOTable1;

    if (orderColumn("内件信息").isEmpty()) {
        if (!orderColumn("退款").isEmpty()) return true;   // in a refund: neither sent nor counted
        order->Edit();
        order->FieldByName(QStringLiteral("内件信息"))->SetAsString(requestItemText(order));
        order->Post();
    }

    const int channel = main->waybillChannel;
    const WaybillSender sender = readWaybillSender(shops);
    const bool postal = isPostalCarrier(sender.carrier);
    int districtIndex = 0;
    if (channel == 3 && postal) districtIndex = writePostalPostcode(order, main->ADOQuery3);
    const QByteArray message = batchOrderMessage(channel, batchRequestHead, readWaybillOrder(order), sender);

    QByteArray answer;
    if (channel == 3) {
        const QString reply = main->waybgetk(fromGbk(message), QStringLiteral("1007"));
        if (reply == QStringLiteral("err")) return stopBatch(QStringLiteral("单号获取失败！请检查网络是否已连接？")), false;
        answer = squeezedKdnAnswer(reply);
    } else {
        const QByteArray credential =
            toGbk(shops->FieldByName(channel == 1 ? QStringLiteral("sess") : QStringLiteral("sesst"))->AsString());
        const auto posted = postNumberRequest(channel, credential, message, 2);
        if (!posted)
            return stopBatch(channel == 1 ? QStringLiteral("数据获取失败！请检查网络是否已连接？")
                                          : QStringLiteral("单号获取失败！请检查网络是否已连接？")),
                   false;
        answer = withoutLeadingBlanks(*posted);
    }

    WaybillMarks marks;
    if (channel == 3) {
        marks = readKdnNumberAnswer(answer, sender.carrier);
        if (postal) {
            const WaybillMarks routing = postalRouting(toGbk(orderColumn("区")), toGbk(orderColumn("城市")),
                                                       toGbk(orderColumn("省")), districtIndex);
            marks.destination = routing.destination;
            marks.hub = routing.hub;
        }
    } else {
        // Templates that print the issuer's own data carry no routing marks of ours.
        const WaybillTemplate tmpl = readWaybillTemplate(Form2->MemTableEh1);
        marks = readRelayOrLinkAnswer(answer, channel, !tmpl.id.contains("cn") && tmpl.zjid == 0).marks;
    }

    if (!marks.number) {
        ++batchFailed;
        batchFocusRecNo = order->RecNo();
        if (channel != 3) {
            main->MemTableEh1->SetRecNo(batchFocusRecNo);
            if (answer.contains("waybill account not enough")) {
                stopForLackOfNumbers();
                return false;
            }
        }
    }
    order->Edit();
    writeMarks(order, marks);
    if (marks.number) {
        writeNumber(order, *marks.number, templateTabCaption());
        ++batchObtained;
        Form14->Label1->SetCaption(QStringLiteral("已获取单号数量：") + QString::number(batchObtained) + QLatin1Char('/') +
                                   batchTotal);
    }
    order->Post();
    return true;
}

void TForm12::endBatch()
{
    Timer2->SetEnabled(false);
    Form1->ADOTable1->SetRecNo(shopRecNo);
    if (batchFailed == 0) batchFocusRecNo = Form1->MemTableEh1->RecNo();
    Form1->reloadListRows(batchFocusRecNo);
    Form14->SetCaption(QString());
    Form14->Button1->Show();
    Close();
    if (batchFailed > 0)
        ShowMessage(QString::number(batchFailed) + QStringLiteral("个单号获取失败！请检查地址是否规范以及可用单号数量。"));
}

void TForm12::stopBatch(const QString& message)
{
    Timer2->SetEnabled(false);
    Application->MessageBox(message, QStringLiteral("提示信息"), MB_OK);
    Form1->ADOTable1->SetRecNo(shopRecNo);
    Form14->Close();
}

void TForm12::stopForLackOfNumbers()
{
    Timer2->SetEnabled(false);
    Form1->ADOTable1->SetRecNo(shopRecNo);
    batchFocusRecNo = Form1->MemTableEh1->RecNo();
    Form1->reloadListRows(batchFocusRecNo);
    Form14->SetCaption(QString());
    Form14->Button1->Show();
    ShowMessage(QStringLiteral("没有足够的可用单号数量！"));
    Form1->CheckBox1->SetChecked(false);
    Form1->N3Click(Form1);
}
