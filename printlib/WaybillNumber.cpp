#include "WaybillNumber.h"
#include "ADODB.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "GbkHolds.h"
#include "NumberServiceMessage.h"
#include "OrderNames.h"
#include "JetSql.h"
#include "MarkPrinted.h"
#include "NumberJournal.h"
#include "NumbersInFile.h"
#include "OrderDatabaseTrouble.h"
#include "RolledBackWrite.h"
#include "Parcels.h"
#include "ServiceAddress.h"
#include "WaybillAnswer.h"
#include "WaybillRequest.h"
#include "WaybillRows.h"
#include "WaybillSenders.h"

namespace {

enum class Channel { Relay, Link, Kdn };

QByteArray col(TADOQuery* q, const char* name) { return toGbkKeepingAll(q->FieldByName(QString::fromUtf8(name))->AsString()); }

// The postcode of a postal order from the region table, and how many rows of the
// city came before the district's (the destination's two digits).
struct Postcode {
    QByteArray code = "100000";
    int rowsBefore = 0;
};

Postcode lookUpPostcode(TADOQuery* q, const WaybillOrder& o)
{
    q->Close();
    q->SQL()->SetText(QStringLiteral("select 邮编,地区 from code where 省份=") + jet::quoteLiteral(fromGbk(o.province)) +
                      QStringLiteral(" and 城市 like ") +
                      jet::quoteLiteral(fromGbk(gbk::safeCut(o.city, 4)) + QStringLiteral("%")));
    q->Open();
    Postcode found;
    if (q->IsEmpty()) return found;
    const QByteArray district = gbk::cut(o.district, 1, 4);
    q->First();
    QByteArray firstCode = col(q, "邮编");
    int passed = 0;
    while (!q->Eof()) {
        if (gbk::cut(col(q, "地区"), 1, 4) == district) break;
        ++passed;
        q->Next();
    }
    found.rowsBefore = passed;
    const QByteArray code = q->Eof() ? QByteArray() : col(q, "邮编");
    found.code = code.isEmpty() ? firstCode : code;
    return found;
}

// Appends the postcode to an address that does not carry it yet.
QByteArray withPostcode(const QByteArray& address, const QByteArray& code)
{
    const QByteArray head = code.left(3);
    if (address.contains(toGbk(QStringLiteral("，")) + head) || address.contains("(" + head) || address.contains(code))
        return address;
    return address + " " + code;
}

void set(TADOQuery* q, const char* name, const QByteArray& gbkValue)
{
    q->FieldByName(QString::fromUtf8(name))->SetAsString(fromGbkKeepingAll(gbkValue));
}

void setIfPresent(TADOQuery* q, const char* name, const std::optional<QByteArray>& value)
{
    if (value) set(q, name, *value);
}

void fail(const WaybillJob& job, const QString& message)
{
    if (job.stopBatch) job.stopBatch();
    if (!message.isEmpty()) ShowMessage(message);
}

}

WaybillResult requestWaybillNumber(const WaybillJob& job)
{
    TADOQuery* orders = job.orders;
    TADOQuery* shops = job.shops;

    // The session comes from the shop being printed for, the sender and the carrier
    // from the row that holds the e-waybill account (or this row when none does).
    shops->SetRecNo(job.senderRecNo);
    const QByteArray sess = col(shops, "sess");
    const QString sesstText = shops->FieldByName(QStringLiteral("sesst"))->AsString();
    const QByteArray sesst = toGbk(sesstText);
    const bool otherShop = shops->FieldByName(QStringLiteral("type"))->AsString() == QStringLiteral("OTHERS");
    if (shops->FieldByName(QStringLiteral("密码"))->AsString() != QStringLiteral("1"))
        shops->Locate(QStringLiteral("密码"), QStringLiteral("1"));
    const WaybillSender sender = readWaybillSender(shops);
    shops->SetRecNo(job.senderRecNo);

    WaybillOrder order = readWaybillOrder(orders);
    if (order.items.isEmpty()) {
        if (!orders->FieldByName(QStringLiteral("退款"))->AsString().isEmpty()) return WaybillRefunded;
        order.items = "001";
    }

    const QString numbo = job.templates->FieldByName(QStringLiteral("numbo"))->AsString();
    // A shop that is no platform shop has no platform session: its numbers come
    // through the gateway, as in the main program.
    const Channel channel = numbo == QStringLiteral("KT") ? Channel::Kdn
                            : numbo.contains('T') || otherShop ? Channel::Link
                                                               : Channel::Relay;
    const bool postal = isPostalCarrier(sender.carrier);
    Postcode postcode;
    if (channel == Channel::Kdn && postal) {
        postcode = lookUpPostcode(job.postcodes, order);
        order.postcode = postcode.code;
        order.detail = withPostcode(order.detail, postcode.code);
    }

    const QByteArray templateUrl =
        ServiceAddress(Service::CloudPrint).toLatin1() + "getStandardTemplate.json?template_id=301";
    // The relay and the gateway read GBK: a request that GBK cannot carry whole would ask
    // for a number for another order's values.
    const QByteArray platformRequest = channel == Channel::Relay  ? relayWaybillRequest(order, sender, templateUrl)
                                       : channel == Channel::Link ? linkWaybillRequest(order, sender, templateUrl)
                                                                  : QByteArray();
    if (!plainGbk(platformRequest))
        return fail(job, heldBackOrdersText({orders->FieldByName(QStringLiteral("tid"))->AsString()})), WaybillFailed;
    // A number given for the order before and never written is taken, not asked anew.
    NumberJournal journal(job.journalFolder);
    GivenNumber asked{fromGbk(sender.carrier), QString(), orders->FieldByName(QStringLiteral("tid"))->AsString(),
                      int(channel) + 1, recipientKey(order), QByteArray()};
    const EarlierNumber earlier = journal.earlierFor(asked, [&] { return orderNumbersInFile(job.statements, asked.tid); });
    if (!earlier.unused.isEmpty()) ShowMessage(earlier.unused);
    std::optional<QByteArray> answer = earlier.answer;
    WaybillMarks marks;
    switch (channel) {
    case Channel::Relay:
        if (!answer) answer = relaypost(job.relayUrl, sess, platformRequest);
        if (!answer) return fail(job, numberRequestFailureMessage(job.relayUrl, QStringLiteral("请检查网络是否已连接？"))), WaybillFailed;
        marks = readPlatformAnswer(*answer);
        break;
    case Channel::Link:
        if (const QString refusal = storedCodeRefusal(sesstText); !refusal.isEmpty()) return fail(job, refusal), WaybillFailed;
        if (!answer) answer = linkpost(sesst, platformRequest, "TMS_WAYBILL_GET");
        if (!answer) return fail(job, numberRequestFailureMessage(gatewayUrl(), QStringLiteral("网络连接错误！"))), WaybillFailed;
        marks = readPlatformAnswer(*answer);
        break;
    case Channel::Kdn: {
        const CarrierAccount account{col(job.templates, "typtext1"), col(job.templates, "typtext2"),
                                     col(job.templates, "typtext3")};
        if (!answer) answer = kdnpost(kdnWaybillRequest(order, sender, account), "1007");
        if (!answer) return fail(job, numberRequestFailureMessage(kdnUrl(), QStringLiteral("网络连接错误！"))), WaybillFailed;
        marks = readKdnAnswer(*answer, sender.carrier == "YTO");
        if (marks.number && postal) {
            marks.destination = postalDestination(order.district, order.city, postcode.rowsBefore);
            marks.destinationCode.reset();
            marks.hub = postalHub(order.province, order.city);
            marks.hubCode.reset();
        }
        break;
    }
    }

    if (!marks.number) {
        if (earlier.answer) journal.forget(asked);
        if (channel != Channel::Kdn) return fail(job, platformFailureMessage(*answer)), WaybillFailed;
        // The service says why in its Reason; the seller hears it.
        const QString reason = kdnReason(*answer);
        fail(job, reason.isEmpty() ? QStringLiteral("获取电子面单号失败,请点右键-获取电子面单号重试！")
                                   : QStringLiteral("获取电子面单号失败：") + reason);
        return WaybillFailed;
    }

    asked.number = fromGbk(*marks.number);
    asked.answer = *answer;
    const bool noted = journal.give(asked);
    const TDateTime now = job.now();
    // The order's row and its merged rows take the number together or not at all. A
    // number the carrier gave and the database would not take is named: the order
    // still has none, and the next print takes that number from the journal, when it
    // holds it.
    TADOConnection* database = orders->Connection();
    try {
        database->BeginTrans();
        orders->Edit();
        if (col(orders, "内件信息").isEmpty()) set(orders, "内件信息", order.items);
        if (channel == Channel::Kdn && postal) {
            set(orders, "邮编", order.postcode);
            set(orders, "详细地址", order.detail);
            set(orders, "地址", withPostcode(col(orders, "地址"), order.postcode));
        }
        orders->FieldByName(QStringLiteral("快递"))->SetAsString(job.templates->FieldByName(QStringLiteral("name"))->AsString());
        if (!orderParcels(orders).keepsItsNumbers()) {
            marks = marksOfNewNumber(marks, !col(orders, "快递单号").trimmed().isEmpty());
            set(orders, "快递单号", *marks.number);
        }
        setIfPresent(orders, "目的地", marks.destination);
        setIfPresent(orders, "目的地编码", marks.destinationCode);
        setIfPresent(orders, "集包地", marks.hub);
        setIfPresent(orders, "集包地编码", marks.hubCode);
        orders->FieldByName(QStringLiteral("gid"))->SetAsInteger(0);
        orders->FieldByName(QStringLiteral("快单打印"))->SetAsBoolean(true);
        if (orders->FieldByName(QStringLiteral("outb"))->AsInteger() == 0)
            orders->FieldByName(QStringLiteral("outb"))->SetAsInteger(1);
        orders->FieldByName(QStringLiteral("printime"))->SetAsDateTime(now);
        orders->Post();
        if (orders->FieldByName(QStringLiteral("ordercount"))->AsInteger() > 1)
            markMergedRowsPrinted(job.statements, orders->FieldByName(QStringLiteral("tid"))->AsString(), now);
        database->CommitTrans();
        journal.taken(asked.carrier, asked.number);
    } catch (const DatabaseTrouble& trouble) {
        rollBackOrderWrite(database, orders);
        throw OrderDatabaseStop(orderDatabaseNotice(trouble, database, unwrittenNumberText(fromGbk(*marks.number), job.orderName(), noted)));
    } catch (...) {
        rollBackOrderWrite(database, orders);
        throw;
    }
    return WaybillObtained;
}
