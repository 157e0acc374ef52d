/*
 * Copies the current row of a dataset into the plain structs the request messages are built from,
 * converting each text column to GBK bytes on the way; it neither moves the dataset nor writes to
 * it.
 */
#include "WaybillRows.h"
#include "Gbk.h"
#include "TDataSet.h"

namespace {
// Column names are UTF-8 literals, so they are decoded as such before the lookup.
QByteArray col(TDataSet* q, const char* name) { return toGbkKeepingAll(q->FieldByName(QString::fromUtf8(name))->AsString()); }
}

WaybillOrder readWaybillOrder(TDataSet* q)
{
    WaybillOrder o;
    o.country = col(q, "国家");
    o.district = col(q, "区");
    o.items = col(q, "内件信息");
    o.channel = col(q, "channel");
    o.orderNo = col(q, "订单号");
    o.serial = col(q, "付款方式");
    o.quantity = q->FieldByName(QStringLiteral("总数量"))->AsInteger();
    o.phone = col(q, "电话");
    o.name = col(q, "姓名");
    o.province = col(q, "省");
    o.city = col(q, "城市");
    o.detail = col(q, "详细地址");
    o.postcode = col(q, "邮编");
    o.type = col(q, "type");
    // A null flag counts as no cash on delivery; the value is read only once it is known to be
    // there.
    o.cod = !q->FieldByName(QStringLiteral("cod"))->IsNull() && q->FieldByName(QStringLiteral("cod"))->AsBoolean();
    o.codAmount = col(q, "代收金额");
    return o;
}

WaybillSender readWaybillSender(TDataSet* q)
{
    WaybillSender s;
    s.carrier = col(q, "快递");
    s.district = col(q, "区县");
    s.province = col(q, "省");
    s.town = col(q, "街道");
    s.city = col(q, "城市");
    s.detail = col(q, "详址");
    s.phone = col(q, "电话");
    s.name = col(q, "姓名");
    s.mobile = col(q, "手机");
    s.tel = col(q, "固话");
    s.postcode = col(q, "邮编");
    s.sellerId = col(q, "seller_id");
    return s;
}
