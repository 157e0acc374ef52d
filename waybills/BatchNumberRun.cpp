// The batch number run: one ticked order per tick of the number window's timer. Each
// number is posted with its order before the next request goes out, so a run cut
// short anywhere keeps every number it obtained.
#include "ADODB.h"
#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "GbkHolds.h"
#include "MemTableEh.h"
#include "NumberRequest.h"
#include "NumberServiceMessage.h"
#include "OrderNames.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm14.h"
#include "TForm2.h"
#include "WaybillSenders.h"
#include "WaybillMessages.h"

namespace {
// What ends a run tells of it, the orders it held back named first, then the numbers
// given before that no longer fit their orders.
QString runReport(const TForm12* run, const QString& message)
{
    QStringList report;
    if (!run->batchHeldBack.isEmpty()) report << heldBackOrdersText(run->batchHeldBack);
    report << run->batchUnused;
    if (!message.isEmpty()) report << message;
    return report.join(QLatin1Char('\n'));
}
}  // namespace

void TForm12::Timer2Timer(TObject*)
{
    // Off while the tick works: a message box inside it must not let another tick in.
    Timer2->SetEnabled(false);
    if (batchOrders.atEnd()) {
        endBatch();
        return;
    }
    const RunOrder& next = batchOrders.next();
    batchOrders.advance();
    // A database that stops the tick has been named, with a number the carrier gave
    // meanwhile: the run ends there, keeping the numbers it obtained.
    bool told = true;
    bool goesOn = false;
    try {
        told = !onProgramDatabases([&] {
            // An order deleted since the run started is no longer there to be numbered.
            TADOQuery* row = batchOrders.open(next.id);
            goesOn = !row || requestForRow(row, next.recNo);
        });
    } catch (const EAbort&) {
    }
    if (told) return stopBatch(QString());
    if (goesOn) Timer2->SetEnabled(true);
}

// False when the run stopped on this order.
bool TForm12::requestForRow(TADOQuery* order, int recNo)
{
    TForm1* main = Form1;
    const BatchSetup& setup = batchSetup;
    auto column = [order](const char* name) { return order->FieldByName(QString::fromUtf8(name))->AsString(); };

    if (column("内件信息").isEmpty()) {
        if (!column("退款").isEmpty()) return true;   // in a refund: neither sent nor counted
        order->Edit();
        order->FieldByName(QStringLiteral("内件信息"))->SetAsString(requestItemText(order));
        main->writeOrders([order] { order->Post(); });
    }

    const int channel = setup.channel;
    const bool postal = isPostalCarrier(setup.sender.carrier);
    int districtIndex = 0;
    if (channel == 3 && postal) main->writeOrders([&] { districtIndex = writePostalPostcode(order, main->ADOQuery3); });
    const WaybillOrderFields fields = readWaybillOrderFields(order);
    const QByteArray message = batchOrderMessage(channel, batchRequestHead, fields, setup.sender);
    if (channel != 3 && !plainGbk(message)) {
        batchHeldBack << column("tid");
        return true;
    }

    // A number given for the order before and never written is taken, not asked anew.
    const GivenNumber asked = numberAsked(order, setup.sender.carrier, channel, fields.order);
    const EarlierNumber earlier = numberJournal().earlierFor(asked, [&] { return numbersInFile(asked.tid); });
    if (!earlier.unused.isEmpty()) batchUnused << earlier.unused;
    QByteArray given;   // as the issuer answered
    if (earlier.answer) {
        given = *earlier.answer;
    } else if (channel == 3) {
        const QString reply = main->waybgetk(fromGbkKeepingAll(message), QStringLiteral("1007"));
        if (reply == QStringLiteral("err"))
            return stopBatch(numberRequestFailureMessage(kdnUrl(), QStringLiteral("单号获取失败！请检查网络是否已连接？"))), false;
        given = toGbk(reply);
    } else {
        const auto posted = postNumberRequest(channel, setup.credential, message, 2);
        if (!posted)
            return stopBatch(numberRequestFailureMessage(numberRequestUrl(channel),
                                                         channel == 1 ? QStringLiteral("数据获取失败！请检查网络是否已连接？")
                                                                      : QStringLiteral("单号获取失败！请检查网络是否已连接？"))),
                   false;
        given = *posted;
    }
    const QByteArray answer = channel == 3 ? given : withoutLeadingBlanks(given);

    WaybillMarks marks;
    if (channel == 3) {
        marks = readKdnNumberAnswer(answer, setup.sender.carrier);
        if (postal) {
            const WaybillMarks routing =
                postalRouting(toGbk(column("区")), toGbk(column("城市")), toGbk(column("省")), districtIndex);
            marks.destination = routing.destination;
            marks.hub = routing.hub;
        }
    } else {
        // Templates that print the issuer's own data carry no routing marks of ours.
        marks = readRelayOrLinkAnswer(answer, channel, !setup.tmpl.id.contains("cn") && setup.tmpl.zjid == 0).marks;
    }

    if (!marks.number) {
        if (earlier.answer) numberJournal().forget(asked);
        ++batchFailed;
        batchFailedOrders << column("tid");
        batchFocusRecNo = recNo;
        if (channel != 3) {
            main->MemTableEh1->SetRecNo(batchFocusRecNo);
            if (answer.contains("waybill account not enough")) {
                stopForLackOfNumbers();
                return false;
            }
        }
    }
    // The routing marks belong to the number: an answer without one leaves the order's
    // number and its marks as they were, and a number that replaces the order's takes
    // all its marks from its own answer, none from the number before.
    if (!marks.number) return true;
    const bool noted = journalGiven(asked, *marks.number, given);
    order->Edit();
    writeNumber(order, marks, setup.carrierName);
    ++batchObtained;
    Form14->Label1->SetCaption(QStringLiteral("已获取单号数量：") + QString::number(batchObtained) + QLatin1Char('/') +
                               batchTotal);
    postOrderRow(order, unsavedNumberNote(column("tid"), *marks.number, noted));
    numberJournal().taken(asked.carrier, fromGbk(*marks.number));
    return true;
}

void TForm12::endBatch()
{
    Timer2->SetEnabled(false);
    batchOrders.finish();
    if (batchFailed == 0) batchFocusRecNo = Form1->MemTableEh1->RecNo();
    Form1->reloadListRows(batchFocusRecNo);
    Form14->SetCaption(QString());
    Form14->Button1->Show();
    Close();
    const QString failed = batchFailed > 0 ? namingOrders(QString::number(batchFailed) + QStringLiteral("个单号获取失败！请检查地址是否规范以及可用单号数量。"),
                                                          batchFailedOrders)
                                           : QString();
    if (const QString report = runReport(this, failed); !report.isEmpty()) ShowMessage(report);
}

void TForm12::stopBatch(const QString& message)
{
    Timer2->SetEnabled(false);
    batchOrders.finish();
    // The numbers obtained before the stop are in the file: the grid shows them, or the
    // seller would see those orders without and ask again.
    if (batchObtained > 0) Form1->reloadListRows(Form1->MemTableEh1->RecNo());
    if (const QString report = runReport(this, message); !report.isEmpty())
        Application->MessageBox(report, QStringLiteral("提示信息"), MB_OK);
    Form14->Close();
}

void TForm12::stopForLackOfNumbers()
{
    Timer2->SetEnabled(false);
    batchOrders.finish();
    batchFocusRecNo = Form1->MemTableEh1->RecNo();
    Form1->reloadListRows(batchFocusRecNo);
    Form14->SetCaption(QString());
    Form14->Button1->Show();
    ShowMessage(runReport(this, QStringLiteral("没有足够的可用单号数量！")));
    Form1->CheckBox1->SetChecked(false);
    Form1->N3Click(Form1);
}
