/*
 * Reports orders as shipped, or books, cancels or confirms their pickup, through the relay, and
 * then marks the rows in the order database. The start button collects the ticked orders, or the
 * current one, and enables a timer; each tick gathers one request, posts it and writes its marks,
 * until endRun reports the result or stop breaks the run off. Records and writes are first held
 * per order, then per tick, so an order that cannot travel drops out whole and nothing is marked
 * before the relay has answered. The member `row` is the cursor these steps share: openRow must
 * succeed before it is read.
 */
#include "TForm11.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "JetSql.h"
#include "MakeControls.h"
#include "NamedTemplate.h"
#include "OrderNames.h"
#include "Parcels.h"
#include "RelayForm.h"
#include "RelayRecord.h"
#include "ServiceAddress.h"
#include "ShipmentAnswer.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm2.h"
#include "TimeBase.h"

TForm11* Form11 = nullptr;

namespace {
const QString Others = QStringLiteral("OTHERS");
// Indexed by the delivery mode, which is the item index of ComboBox1: both lists must keep the
// same order and length.
const char* const endpoints[] = {"send", "sendon", "sendone", "sendonca", "sendonco", "dum", "consign"};
// Counts orders, not records: an order with several rows can add several records to the one
// request.
constexpr int ordersPerRequest = 20;

// Modes 2, 3 and 5 send orders that have no number, with an empty number.
bool sendsWithoutNumber(int mode) { return mode == 2 || mode == 3 || mode == 5; }

// Modes 0, 1 and 4 mark the orders that have a number, mode 5 every order taken.
bool marksShipped(int mode, const QString& number)
{
    // Modes 2, 3 and 6 leave 已发货 as it is, with or without a number.
    return mode == 5 || ((mode == 0 || mode == 1 || mode == 4) && !number.isEmpty());
}

// Only the first of the order's numbers is reported.
QString firstNumber(const QString& waybills) { return waybillNumbers(waybills).value(0); }

// The code of the waybill template named as the order's carrier; empty when no
// template has that name (the relay then reports the order).
QString carrierCode(const QString& carrier)
{
    const std::optional<NamedTemplate> found = templateNamed(Form2->ADOQuery1->Connection(), carrier);
    return found ? found->code : QString();
}

// The session of the order's shop: the current shop's, unless the order belongs to
// another shop of the table (exact name).
QString sessionOf(const QString& shop)
{
    if (shop.isEmpty() || shop == Form1->ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString())
        return Form1->shopSess;
    // ADOQuery3 is shared with setBackTids, so each user closes it before setting its own text. A
    // shop name not found in the table falls back to the current shop's session.
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->SetText(QStringLiteral("select 用户名,sess from tuser"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(QStringLiteral("用户名"))->AsString() == shop) return q->FieldByName(QStringLiteral("sess"))->AsString();
    return Form1->shopSess;
}

// Sets the orders of these tids back to not shipped.
void setBackTids(const QStringList& tids)
{
    // An empty list would leave "in ()", which is not valid SQL.
    if (tids.isEmpty()) return;
    QStringList quoted;
    for (const QString& tid : tids) quoted << jet::quoteLiteral(tid);
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->SetText(QStringLiteral("update shou set 已发货=false,sendtime=0 where tid in (") + quoted.join(QLatin1Char(','))
                      + QLatin1Char(')'));
    q->ExecSQL();
}
}  // namespace

TForm11::TForm11(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form11"));
    SetCaption(QStringLiteral("发货"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poDesktopCenter);
    SetClientWidth(392);
    SetClientHeight(140);

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 0, 392, 29);
    Panel1->SetColor(TColor(0x9c5a1e));
    makeLabel(this, Panel1, QStringLiteral("发货"), 10, 7)->Font()->SetColor(clWhite);
    // The strip is scaled from 96 dpi: at 120 dpi it is 365 * 120 / 96 = 456 wide and 25 * 120 /
    // 96 = 31 high. Unscaled it ends at 365, just left of the close button at 366.
    const int ppi = Screen->PixelsPerInch();
    SetCaptionStrip(QRect(0, 0, 365 * ppi / 96, 25 * ppi / 96));
    SpeedButton4 = makeControl<TSpeedButton>(this, Panel1, "SpeedButton4", 366, 2, 24, 24);
    SpeedButton4->SetCaption(QStringLiteral("×"));

    makeLabel(this, this, QStringLiteral("发货方式："), 24, 52);
    ComboBox1 = makeControl<TComboBox>(this, this, "ComboBox1", 104, 48, 264, 24);
    ComboBox1->SetStyle(csDropDownList);
    // The position of an item is its mode number, used for the endpoint and in each mode test; a
    // new item inserted in between would shift them all.
    for (const char* m : {"自己联系物流", "在线下单直接发货", "在线下单预约发货", "在线下单取消发货", "在线下单确认发货",
                          "无需物流", "重新发货（更改快递单号）"})
        ComboBox1->Items()->Add(QString::fromUtf8(m));
    ComboBox1->SetItemIndex(0);
    Label3 = makeLabel(this, this, "Label3", QStringLiteral("已选快递："), 24, 80);
    Label4 = makeLabel(this, this, "Label4", QString(), 104, 80);
    Label3->Hide();
    Label4->Hide();

    SpeedButton5 = makeControl<TSpeedButton>(this, this, "SpeedButton5", 184, 94, 88, 30);
    SpeedButton5->SetCaption(QStringLiteral("开始发货"));
    SpeedButton1 = makeControl<TSpeedButton>(this, this, "SpeedButton1", 280, 94, 88, 30);
    SpeedButton1->SetCaption(QStringLiteral("取消"));

    // Idle until a run starts. The short interval lets the next request follow almost at once,
    // while the window can still repaint between two ticks.
    Timer1 = makeData<TTimer>(this, "Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(1);

    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
}

void TForm11::SpeedButton1Click(TObject*) { Close(); }
void TForm11::SpeedButton4Click(TObject*) { Close(); }

void TForm11::SpeedButton5Click(TObject*)
{
    if (shipOrders.active()) {
        // Its orders are still being reported: a second run would report them twice.
        Application->MessageBox(QStringLiteral("正在发货，请等本批完成后再发货！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    TADOQuery* list = Form1->ADOQuery1;
    if (!list->Active() || list->RecordCount() == 0) {
        Application->MessageBox(QStringLiteral("没有订单数据，无法继续！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    // After Show, whose handler sets its own caption.
    Form14->Show();
    Form14->SetCaption(QStringLiteral("数据处理中..."));
    Form14->Label1->SetCaption(QString());
    // Kept for reloadListRows when the run ends or stops.
    startRecNo = Form1->MemTableEh1->RecNo();
    Form1->SetPrinterA();
    shipMode = ComboBox1->ItemIndex();
    shipOrders.takeTicked(list);
    shipBatch = shipOrders.count() > 0;
    // Without ticks the run is the grid's current row alone, and shipBatch then sends each tick
    // through takeSingle.
    if (!shipBatch) shipOrders.takeOne(list, Form1->MemTableEh1->FieldByName(QStringLiteral("id"))->Value());
    shipSubmitted = 0;
    // These lists gather over the whole run for the final report; the per-request ones are cleared
    // at each tick.
    refundTids.clear();
    unshippedTids.clear();
    untravelledTids.clear();
    Hide();
    Form1->shipSyncPending = 1;
    Timer1->SetEnabled(true);
}

// Moves the shared cursor `row`. False means the row is gone, and callers then skip it or stop,
// since rowText and rowInt read through the pointer without a test.
bool TForm11::openRow(qint64 id)
{
    row = shipOrders.open(id);
    return row != nullptr;
}

QString TForm11::rowText(const char* name) const { return row->FieldByName(QString::fromUtf8(name))->AsString(); }
int TForm11::rowInt(const char* name) const { return row->FieldByName(QString::fromUtf8(name))->AsInteger(); }

void TForm11::addRecord(bool subOrder)
{
    // orderCode and orderNumber belong to the order and are set before its first record; 订单号 and
    // oid come from the row open now. One record that cannot be formed bars the whole order until
    // openOrder resets the flag.
    QStringList fields{orderCode, orderNumber, rowText("订单号")};
    if (subOrder) fields << rowText("oid");
    if (const std::optional<QString> record = relayRecord(fields)) orderRecords += *record;
    else orderTravels = false;
}

void TForm11::markRow(bool shipped, bool untick)
{
    // A row with nothing to change gets no write, so it is not posted needlessly.
    if (!shipped && !untick) return;
    orderWrites.push_back({row->FieldByName(QStringLiteral("id"))->Value().toLongLong(), shipped, untick, false});
}

void TForm11::openOrder()
{
    // What one order collects stays apart from the request until closeOrder accepts it.
    orderRecords.clear();
    orderWrites.clear();
    orderTravels = true;
}

bool TForm11::closeOrder(const QString& tid)
{
    if (!orderTravels) {
        // Neither sent nor marked, nor counted as refunding: the seller corrects it.
        refundTids.removeAll(tid);
        untravelledTids << tid;
        return false;
    }
    // An order without records still passes on its writes: one of the OTHERS channel is marked
    // here without being reported. sentTids holds only what is really in the request, for checking
    // the answer.
    if (!orderRecords.isEmpty()) sentTids.insert(tid);
    shipRecords += orderRecords;
    tickWrites.insert(tickWrites.end(), orderWrites.begin(), orderWrites.end());
    return true;
}

void TForm11::writeTick(const QStringList& refused)
{
    TADOConnection* db = Form1->ADOQuery1->Connection();
    db->BeginTrans();
    try {
        // One time for all rows of the tick, so the rows of an order share their sendtime.
        const TDateTime now = timeBaseNow(Form1->serverTimeBase);
        for (const RowWrite& w : tickWrites) {
            // A row deleted since it was gathered is passed over; the others are still written.
            if (!openRow(w.id)) continue;
            auto field = [this](const char* name) { return row->FieldByName(QString::fromUtf8(name)); };
            row->Edit();
            if (w.shipped) {
                field("已发货")->SetAsBoolean(true);
                field("sendtime")->SetAsDateTime(now);
                if (field("outb")->AsInteger() == 2) field("outb")->SetAsInteger(3);
            }
            if (w.untick) field("gid")->SetAsInteger(0);
            if (w.clearRefund) field("退款")->SetAsString(QString());
            row->Post();
        }
        // Must follow the loop, which has marked these orders as shipped too; the later update
        // wins. Of refundTids only this tick's part counts: with 3 entries before the tick and 2
        // added, mid(3) gives the last two.
        setBackTids(refused + refundTids.mid(tickRefundsFrom));
        db->CommitTrans();
    } catch (...) {
        db->RollbackTrans();
        throw;
    }
    tickWrites.clear();
}

// The run's next orders, while they fit one request of one shop.
void TForm11::takeBatch()
{
    int ticked = 0;
    // Returning from inside the loop skips advance(), so the order that did not fit is still next
    // at the following tick. 45 orders of one shop go out as 20, 20 and 5.
    for (; !shipOrders.atEnd(); shipOrders.advance()) {
        const RunOrder& order = shipOrders.next();
        if (!openRow(order.id)) continue;   // deleted since the run started
        const QString session = sessionOf(rowText("店铺"));
        // For the first order of a tick tickSession still holds the previous request's session,
        // hence the test for ticked > 1. A request carries one session, so a change of shop closes
        // it early.
        if (++ticked > ordersPerRequest || (ticked > 1 && session != tickSession)) {
            tickFull = true;  // this order starts the next request
            return;
        }
        tickSession = session;
        const QString tid = rowText("tid");
        openOrder();
        orderCode = carrierCode(rowText("快递"));
        orderNumber = firstNumber(rowText("快递单号"));
        const bool sent = !orderNumber.isEmpty() || sendsWithoutNumber(mode());
        if (!sent) {
            // Collected as text with a trailing comma, since the relay's own text is appended to
            // it later.
            unshippedTids += tid + QLatin1Char(',');
        } else if (rowText("channel") != Others) {
            // Orders of the OTHERS channel are never reported. A row with odlb 2 is reported with
            // its own oid.
            if (rowText("退款").isEmpty()) addRecord(rowInt("odlb") == 2);
            else refundTids << tid;
        }
        const bool shipped = marksShipped(mode(), orderNumber);
        // The tick is removed even from an order that was not sent, and from its first row only;
        // the further rows below pass false.
        markRow(shipped, true);
        for (const qint64 id : order.further) {
            if (!openRow(id)) continue;
            if (rowText("channel") != Others) {
                refundTids.removeAll(tid);
                if (!rowText("退款").isEmpty()) {
                    refundTids << tid;
                } else if (sent) {
                    // For further rows, odlb 2 or modes 3 and 5 name the row by its oid, and odlb
                    // 0 sends a record without one. With other values the row adds no record.
                    const int odlb = rowInt("odlb");
                    if (odlb == 2 || mode() == 3 || mode() == 5) addRecord(true);
                    else if (odlb == 0) addRecord(false);
                }
            }
            markRow(shipped, false);
        }
        // Counts every order that could travel, including those with nothing to report.
        if (closeOrder(tid)) ++shipSubmitted;
    }
}

// The order that was current when the run started; false when the run stopped on it.
bool TForm11::takeSingle()
{
    const RunOrder order = shipOrders.atEnd() ? RunOrder{} : shipOrders.next();
    shipOrders.advance();
    if (!openRow(order.id)) {
        stop(QStringLiteral("订单已不存在，未发货！"));
        return false;
    }
    const QString tid = rowText("tid");
    openOrder();
    tickSession = sessionOf(rowText("店铺"));
    orderCode = carrierCode(rowText("快递"));
    orderNumber = firstNumber(rowText("快递单号"));
    if (orderNumber.isEmpty() && !sendsWithoutNumber(mode())) {
        stop(QStringLiteral("请先录入或获取快递单号！"));
        return false;
    }
    // The mode alone decides: modes 0, 1 and 4 have already stopped above when the number is
    // missing, and mode 5 needs none.
    const bool shipped = mode() == 0 || mode() == 1 || mode() == 4 || mode() == 5;
    const bool others = rowText("channel") == Others;
    if (!others) {
        if (rowText("退款").isEmpty()) addRecord(rowInt("odlb") == 2);
        else refundTids << tid;
    }
    if (shipped) markRow(true, false);
    for (const qint64 id : order.further) {
        if (!openRow(id)) continue;
        if (rowText("channel") != Others) {
            refundTids.removeAll(tid);
            if (!rowText("退款").isEmpty()) refundTids << tid;
            else if (rowInt("odlb") == 2) addRecord(true);
            else if (rowInt("odlb") == 0) addRecord(false);
        }
        if (shipped) markRow(true, false);
    }
    // Reached when refunds left nothing to send. If the seller declines to force it, the tid stays
    // in refundTids: writeTick sets the order back to not shipped and endRun names it.
    if (orderTravels && orderRecords.isEmpty() && !refundTids.isEmpty()) {
        // The loop has left `row` on a further row; both the order count and the forced record are
        // read from the first.
        openRow(order.id);
        if (rowInt("ordercount") >= 2) {
            Application->MessageBox(QStringLiteral("退款中订单，无法发货！如强制发货请从网店后台发货。"), QStringLiteral("提示"), MB_OK);
        } else if (Application->MessageBox(QStringLiteral("退款中订单，未能发货！是否强制发货？"), QStringLiteral("提示"), MB_YESNO) == IDYES
                   && Application->MessageBox(QStringLiteral("请与买家协商一致，否则，可能遭到退货或投诉，是否继续发货？"),
                                              QStringLiteral("提示"), MB_YESNO)
                          == IDYES) {
            // Clears 退款 on that row when the tick is written. Taking the tid out of refundTids
            // keeps writeTick from undoing the mark.
            orderWrites.push_back({order.id, false, false, true});
            refundTids.removeAll(tid);
            if (!others && (!orderNumber.isEmpty() || sendsWithoutNumber(mode()))) addRecord(false);
        }
    }
    if (closeOrder(tid)) return true;
    stop(untravelledReport());
    return false;
}

bool TForm11::sendTick()
{
    Form14->Label1->SetCaption(QStringLiteral("已提交订单数量：") + QString::number(shipSubmitted));
    // Nothing to post, as when all orders of the tick are of the OTHERS channel or lack a number;
    // their marks and ticks are still written.
    if (shipRecords.isEmpty()) {
        writeTick({});
        return true;
    }
    QByteArray answer;
    const QString url = Form1->Label61->Caption() + QString::fromLatin1(endpoints[mode()]) + QStringLiteral(".jsp");
    try {
        answer = Form1->IdHTTP1->Post(url, relayForm({{"sess", tickSession}, {"sn", shipRecords}}));
    } catch (const EHttpError&) {
        // This tick's writes are dropped, so its orders keep their ticks and state; those of
        // earlier ticks are already committed.
        stop(requestFailureMessage(url, QStringLiteral("请检查网络是否已连接？")));
        return false;
    }
    const ShipmentAnswer reply = readShipmentAnswer(answer);
    // The run is ended and the message closed before the button is clicked, so no tick is pending
    // while it acts.
    if (reply.unauthorised) {
        stop(QStringLiteral("店铺授权缺失或已失效，请在基础设置中重新获取授权！"), QStringLiteral("提示信息"));
        Form1->SpeedButton7->Click();
        return false;
    }
    // Anything but tids of this request is no confirmation of it.
    for (const QString& tid : reply.failedTids)
        if (!sentTids.contains(tid)) {
            stop(QStringLiteral("发货结果无法识别，本批订单未设为已发货：") + fromGbk(answer.left(100)));
            return false;
        }
    // Whatever text the relay returned makes endRun report a failure instead of success.
    unshippedTids += reply.text;
    writeTick(reply.failedTids);
    return true;
}

void TForm11::Timer1Timer(TObject*)
{
    // Off while the tick works: its boxes must not let another tick in.
    Timer1->SetEnabled(false);
    shipRecords.clear();
    sentTids.clear();
    tickWrites.clear();
    // Remembers where this tick's refunds begin, so that writeTick sets back only those.
    tickRefundsFrom = refundTids.size();
    tickFull = false;
    // A false from takeSingle or sendTick means that stop has already ended the run and told the
    // seller, so endRun must not follow.
    if (shipBatch) takeBatch();
    else if (!takeSingle()) return;
    if (!sendTick()) return;
    if (tickFull) Timer1->SetEnabled(true);
    else endRun();
}

void TForm11::stop(const QString& message, const QString& caption)
{
    // Ends the run before the box opens. The list is reloaded as well, because earlier ticks may
    // have marked orders.
    Timer1->SetEnabled(false);
    shipOrders.finish();
    Form14->Hide();
    Form1->reloadListRows(startRecNo);
    Application->MessageBox(message, caption.isEmpty() ? QStringLiteral("提示") : caption, MB_OK);
}

QString TForm11::untravelledReport() const
{
    return namingOrders(QStringLiteral("以下订单的订单号或快递单号含有无法原样发送的字符，未发货："), untravelledTids);
}

void TForm11::endRun()
{
    Timer1->SetEnabled(false);
    shipOrders.finish();
    // A single order counts as one, whatever sendTick showed.
    if (!shipBatch) Form14->Label1->SetCaption(QStringLiteral("已提交订单数量：1"));
    if (Form1->CheckBox1->Checked()) Form1->CheckBox1->SetChecked(false);
    Form1->reloadListRows(startRecNo);

    // Orders that could not be sent are named first: no "成功" then covers them.
    QStringList report;
    if (!untravelledTids.isEmpty()) report << untravelledReport();
    if (!unshippedTids.isEmpty()) {
        const QString check = QStringLiteral("未发货成功！请确认是否已录入快递单号、是否与快递已揽收单号重复或关联店铺是否已获取授权");
        // The tids are listed only up to 30 bytes of GBK: one of 18 digits with its comma takes 19
        // and is named, two take 38 and become 多个订单. This report takes precedence over the one on
        // refunds.
        if (mode() == 3) report << QStringLiteral("对未发货或已揽收的订单无法取消！");
        else if (toGbk(unshippedTids).size() <= 30) report << QStringLiteral("订单号：") + unshippedTids + check;
        else report << QStringLiteral("多个订单") + check;
    } else if (!refundTids.isEmpty()) {
        QStringList quoted;
        for (const QString& tid : refundTids) quoted << QLatin1Char('\'') + tid + QLatin1Char('\'');
        report << QStringLiteral("以下订单：") + quoted.join(QLatin1Char(',')) + QStringLiteral("为退款中订单，未发货！");
    } else if (untravelledTids.isEmpty()) {
        // Success, or the cancellation in mode 3, is claimed only when all three lists are empty.
        report << (mode() == 3 ? QStringLiteral("已取消！") : QStringLiteral("发货成功！"));
    }
    Application->MessageBox(report.join(QLatin1Char('\n')), QStringLiteral("提示"), MB_OK);
    Form14->Hide();
    if (Form1->CheckBox1->Checked()) Form1->CheckBox1->SetChecked(false);
    Close();
}
