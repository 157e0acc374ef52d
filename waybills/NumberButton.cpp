// 获取单号: a waybill number for the current order, or the set-up of a batch over the
// ticked orders, over the channel of the current thermal template.
#include "ADODB.h"
#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "GbkHolds.h"
#include "OrderNames.h"
#include "MemTableEh.h"
#include "NumberRequest.h"
#include "Parcels.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm14.h"
#include "TForm2.h"
#include "WaybillChannel.h"
#include "WaybillMessages.h"
#include <optional>

namespace {

QString orderColumn(const char* name) { return Form1->ADOQuery1->FieldByName(QString::fromUtf8(name))->AsString(); }

int tickedOrders()
{
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->SetText(QStringLiteral("select count(gid) as gid from shou where gid=1 and ") + Form1->batchTail());
    q->Open();
    const int count = q->FieldByName(QStringLiteral("gid"))->AsInteger();
    q->Close();
    return count;
}

void writeItemText(const QString& text, bool toGrid)
{
    TADOQuery* order = Form1->ADOQuery1;
    order->Edit();
    order->FieldByName(QStringLiteral("内件信息"))->SetAsString(text);
    Form1->writeOrders([order] { order->Post(); });
    if (toGrid) copyToGrid({"内件信息"});
}

}  // namespace

void TForm12::SpeedButton5Click(TObject*)
{
    // A database that stops the request is named (with a number the carrier gave
    // meanwhile); a print waiting for the number sees that none came.
    try {
        if (onProgramDatabases([this] { askForNumber(); })) return;
    } catch (const EAbort&) {
    }
    Form14->Hide();
    Form1->numberFetchResult = 1;
}

void TForm12::askForNumber()
{
    const int mode = Form1->numberFetchMode;
    if (mode == 0 && !hasRight(Right::odedit)) return;
    if (mode == 0 && batchOrders.active()) {
        // The ticked orders are still being numbered: a second run would number them twice.
        Application->MessageBox(QStringLiteral("正在批量获取单号，请等本批完成后再获取！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    TADOTable* shops = Form1->ADOTable1;
    std::optional<WaybillAccountRow> account;
    if (mode != 2) {
        if (mode == 0 && Label7->Visible()) {
            Close();
            return;
        }
        shopRecNo = shops->RecNo();
        account.emplace(shops);
        const QString carrier = shops->FieldByName(QStringLiteral("快递"))->AsString();
        if (!ownAccountWithoutSubscription(Form2->field("numbo"), carrier) && carrier != Form2->field("code")) {
            Form1->numberFetchResult = 1;
            account->restore();
            if (mode == 0) Form1->N3Click(Form1);
            return;
        }
    }

    int count = 1;
    if (mode == 0) {
        count = tickedOrders();
        // The message stops the request: going on would number the grid's current
        // order, which need not be the one ticked.
        if (count == 1) {
            account->restore();
            ShowMessage(QStringLiteral("单个订单不必勾选！"));
            return;
        }
    }
    batchTotal = QString::number(count);
    if (count >= 2) {
        startBatch();
        return;
    }
    requestOne(mode, account ? &*account : nullptr);
}

void TForm12::startBatch()
{
    // The shop table is on the waybill account row, where the button's check left it.
    TADOTable* shops = Form1->ADOTable1;
    const int channel = Form1->waybillChannel;
    const auto credential = numberCredential(channel, shops);
    if (!credential) return;
    batchObtained = 0;
    batchFailed = 0;
    batchFailedOrders.clear();
    batchFocusRecNo = 1;
    batchHeldBack.clear();
    batchUnused.clear();
    Form14->Label1->SetCaption(QString());
    Form14->SetCaption(QStringLiteral("数据处理中，请稍等..."));
    Form14->Show();
    batchSetup = {channel, readWaybillSender(shops), *credential, readWaybillTemplate(Form2->MemTableEh1),
                  templateTabCaption()};
    batchRequestHead = ::batchRequestHead(channel, batchSetup.sender, batchSetup.tmpl);
    batchOrders.takeTicked(Form1->ADOQuery1);
    batchTotal = QString::number(batchOrders.count());
    Timer2->SetEnabled(true);
    Close();
}

void TForm12::requestOne(int mode, WaybillAccountRow* account)
{
    TForm1* main = Form1;
    TADOQuery* order = main->ADOQuery1;
    TADOTable* shops = main->ADOTable1;
    // The seller's own shop comes back once the message is built, and on every way out
    // before; a batch print (mode 2, no account) keeps the shop table where its caller put it.
    auto restoreShop = [account] {
        if (account) account->restore();
    };
    auto fail = [&](int result) {
        Form14->Hide();
        main->numberFetchResult = result;
    };

    main->numberFetchResult = 0;
    if (mode == 0) {
        // The number belongs to the order's first row, whichever of its rows the seller is on.
        order->SetRecNo(main->MemTableEh1->RecNo());
        while (order->FieldByName(QStringLiteral("gid"))->AsInteger() > 1 && order->RecNo() > 1) order->Prior();
        main->MemTableEh1->SetRecNo(order->RecNo());
    }
    const bool toGrid = mode != 2;

    if (orderColumn("内件信息").isEmpty()) {
        if (orderColumn("退款").isEmpty()) {
            if (orderColumn("品名").isEmpty()) {
                if (mode != 2) {
                    ShowMessage(QStringLiteral("缺少内件信息，无法获取单号,请录入品名！"));
                    restoreShop();
                    fail(1);
                    main->MenuItem3Click(main);
                    return;
                }
                order->Edit();
                order->FieldByName(QStringLiteral("品名"))->SetAsString(QStringLiteral("001"));
                main->writeOrders([order] { order->Post(); });
            } else {
                const QString text = requestItemText(order);
                writeItemText(text, toGrid);
                if (text == QStringLiteral("001") && toGrid)
                    ShowMessage(QStringLiteral("内件信息已置为001，如显示品名可在基础设置中设置内件信息格式后点保存按钮！"));
            }
        } else {
            if (mode == 2) {
                main->numberFetchResult = 2;
                return;
            }
            if (Application->MessageBox(QStringLiteral("退款中订单，是否强制获取单号？"), QStringLiteral("提示"), MB_YESNO) != IDYES) {
                restoreShop();
                fail(2);
                return;
            }
            writeItemText(requestItemText(order), true);
        }
    }

    const int channel = main->waybillChannel;
    const WaybillSender sender = readWaybillSender(shops);
    const WaybillTemplate tmpl = readWaybillTemplate(Form2->MemTableEh1);
    int districtIndex = 0;
    if (channel == 3 && isPostalCarrier(sender.carrier))
        main->writeOrders([&] { districtIndex = writePostalPostcode(order, main->ADOQuery3); });
    const WaybillOrderFields fields = readWaybillOrderFields(order);
    const QByteArray message = waybillMessage(channel, fields, sender, tmpl);

    restoreShop();
    if (channel != 3 && !plainGbk(message)) {
        ShowMessage(heldBackOrdersText({orderColumn("tid")}));
        return fail(1);
    }
    const QByteArray carrier = toGbk(shops->FieldByName(QStringLiteral("快递"))->AsString());
    const int attempts = mode == 2 ? 2 : 1;
    // A number given for the order before and never written is taken, not asked anew.
    const GivenNumber asked = numberAsked(order, sender.carrier, channel, fields.order);
    const std::optional<QByteArray> earlier = earlierAnswer(asked);
    // The number and marks posted: the grid shows them, the window has done its work.
    // A number the order cannot take now is named to the seller, not lost.
    auto written = [&](const QByteArray& number, bool noted) {
        postOrderRow(order, unsavedNumberNote(orderColumn("tid"), number, noted));
        numberJournal().taken(asked.carrier, fromGbk(number));
        if (toGrid) {
            if (!orderParcels(order).keepsItsNumbers())
                copyToGrid({"集包地编码", "集包地", "目的地", "目的地编码", "快递单号", "快递"});
            else
                copyToGrid({"集包地编码", "集包地", "目的地", "目的地编码", "快递"});
        }
        if (mode == 0) {
            Form14->Hide();
            Close();
        }
    };

    if (channel == 3) {
        const QString reply = earlier ? fromGbk(*earlier) : main->waybgetk(fromGbkKeepingAll(message), QStringLiteral("1007"));
        if (reply == QStringLiteral("err")) return fail(1);
        const QByteArray answer = earlier ? *earlier : toGbk(reply);
        WaybillMarks marks = readKdnNumberAnswer(answer, carrier);
        // An answer without a readable number is a failure: the order keeps its number and marks.
        if (!marks.number) {
            if (earlier) numberJournal().forget(asked);
            ShowMessage(reply);
            if (mode == 0) {
                Form14->Hide();
                Close();
            } else {
                main->numberFetchResult = 1;
            }
            return;
        }
        if (isPostalCarrier(carrier)) {
            const WaybillMarks routing =
                postalRouting(toGbk(orderColumn("区")), toGbk(orderColumn("城市")), toGbk(orderColumn("省")), districtIndex);
            marks.destination = routing.destination;
            marks.hub = routing.hub;
        }
        const bool noted = journalGiven(asked, *marks.number, answer);
        order->Edit();
        writeNumber(order, marks, templateTabCaption());
        return written(*marks.number, noted);
    }

    std::optional<QByteArray> posted = earlier;
    if (!posted) {
        const auto credential = numberCredential(channel, shops);
        if (!credential) return fail(1);
        posted = postNumberRequest(channel, *credential, message, attempts);
    }
    if (!posted) {
        reportPostFailure(channel);
        return fail(1);
    }
    const QByteArray answer = channel == 1 ? withoutLeadingBlanks(*posted) : *posted;

    const NumberAnswer read = readRelayOrLinkAnswer(answer, channel);
    if (!read.marks.number) {
        if (earlier) numberJournal().forget(asked);
        // Nothing of a failed answer is kept in the order.
        reportNumberFailure(answer);
        return fail(1);
    }

    if (read.printData) {
        if (tmpl.zjid == 0) writeTemplateColumn("zjid", 2);
        printData = fromGbk(*read.printData);
    } else {
        printData.clear();
    }
    const bool noted = journalGiven(asked, *read.marks.number, *posted);
    order->Edit();
    writeNumber(order, read.marks, templateTabCaption());
    written(*read.marks.number, noted);
}

int TForm12::requestForPrint()
{
    Form1->numberFetchMode = 1;
    SpeedButton5->Click();
    Form1->numberFetchMode = 0;
    return Form1->numberFetchResult;
}
