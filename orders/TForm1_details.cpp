// The main window's side of the order details window: the 详单 button, filling
// the window from the list's current order, and the buyer's online state.
#include "Dialogs.h"
#include "MakeControls.h"
#include "Gbk.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm7.h"
#include "Thumbnails.h"
#include <QFile>

void TForm1::createDetailsButton()
{
    SpeedButton17 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton17", 1120, 40, 60, 28);
    SpeedButton17->SetCaption(QStringLiteral("详单"));
    SpeedButton17->OnClick = [this](TObject* s) { SpeedButton17Click(s); };
}

void TForm1::SpeedButton17Click(TObject*)
{
    // Only an empty list stops here: after a jump to the last row the table stands at its end too.
    if (!MemTableEh1->Active() || MemTableEh1->IsEmpty()) {
        ShowMessage(QStringLiteral("没有订单数据，无法继续！"));
        return;
    }
    fm7show();
    if (Form7->CheckBox1->Checked()) fm7onlne();
    if (!Form7->Visible()) Form7->Show();
}

void TForm1::fm7show()
{
    TForm7* w = Form7;
    w->Memo1->Clear();
    w->Memo2->Clear();

    // The list row of the grid's row, or the head row of its order.
    TDataSet* list = ADOQuery1;
    if (!MemTableEh1->Active() || MemTableEh1->IsEmpty()) return;
    const QVariant gridId = MemTableEh1->FieldByName(QStringLiteral("id"))->Value();
    const QString gridTid = MemTableEh1->FieldByName(QStringLiteral("tid"))->AsString();
    if (!list->Active() || !list->Locate(QStringLiteral("id"), gridId)) return;
    if (list->FieldByName(QStringLiteral("gid"))->AsInteger() > 1 || list->RecNo() == list->RecordCount())
        list->Locate(QStringLiteral("订单号"), gridTid);
    w->shownId = list->FieldByName(QStringLiteral("id"))->AsInteger();

    auto text = [list](const char* field) { return list->FieldByName(QString::fromUtf8(field))->AsString(); };
    w->Edit1->SetText(text("订单号"));
    w->Edit2->SetText(text("creatime"));
    w->Edit3->SetText(text("paytime"));
    w->Edit12->SetText(text("退款"));
    w->Edit4->SetText(text("昵称"));
    w->Edit10->SetText(text("买家留言"));
    w->Edit5->SetText(text("姓名"));
    w->Edit6->SetText(text("省"));
    w->Edit7->SetText(text("城市"));
    w->Edit8->SetText(text("区"));
    w->Edit11->SetText(text("town"));
    w->Edit13->SetText(text("手机"));
    w->Edit14->SetText(text("固话"));
    w->Edit9->SetText(text("详细地址"));
    w->ComboBox1->SetText(text("卖家备注"));
    // The street address is shown without the town in front of it; the save puts it back.
    if (w->Edit9->Text().startsWith(w->Edit11->Text())) w->Edit9->SetText(w->Edit9->Text().mid(w->Edit11->Text().size()));

    w->markFlag(w->Image1->Tag(), false);
    w->Image1->SetTag(StrToIntDef(text("旗帜"), 0));
    w->markFlag(w->Image1->Tag(), true);

    w->newItemArea();
    const double paid = list->FieldByName(QStringLiteral("付款总额"))->AsFloat();
    const double freight = list->FieldByName(QStringLiteral("运费"))->AsFloat();
    const double other = list->FieldByName(QStringLiteral("其它"))->AsFloat();
    const QString tid = text("tid");
    if (list->RecordCount() == 1) list->First();
    double payable = 0;
    for (; !list->Eof() && text("tid") == tid; list->Next()) {
        const QString pic = text("pic");
        const QString pictureFile = thumbnailFile(exeDir, pic);
        const double price = list->FieldByName(QStringLiteral("单价"))->AsFloat();
        const int quantity = list->FieldByName(QStringLiteral("数量"))->AsInteger();
        const QString refund = text("退款");
        const size_t lines = w->itemPictures.size();
        w->addItemLine(pic.isEmpty() ? QString() : pictureFile, text("品名"), text("规格"), price, quantity,
                       !refund.isEmpty());
        if (!pic.isEmpty() && !QFile::exists(pictureFile) && w->itemPictures.size() > lines) {
            // The line shows without its picture until it arrives.
            TImage* picture = w->itemPictures.back();
            fetchThumbnailLater(pic, pictureFile, picture->Widget(), [picture, pictureFile](bool ok) {
                if (!ok) return;
                try {
                    picture->Picture()->LoadFromFile(pictureFile);
                } catch (const Exception&) {
                    // A file that is no picture shows nothing.
                }
            });
        }
        if (refund.isEmpty()) payable += price * quantity;
        else w->Edit12->SetText(refund);
    }
    w->addSummary(payable, paid, freight, other);
}

void TForm1::fm7onlne()
{
    try {
        delete httpRequest;
        delete httpAnswer;
        httpRequest = new TStringStream(toGbk(QStringLiteral("beginnum=0&site=cntaobao&uids=") + Form7->Edit4->Text()));
        httpAnswer = new TStringStream;
        IdHTTP1->Post(ServiceAddress(Service::ImStatus) + QStringLiteral("muliuserstatus.aw"), httpRequest, httpAnswer);
        Form7->showOnline(httpAnswer->DataString().contains('1'));
    } catch (const std::exception&) {
        // The status is a courtesy: without an answer the icon stays as it was.
    }
}
