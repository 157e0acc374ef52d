#pragma once
// The three waybill-number request messages, composed from an order, the e-waybill
// account row and the template's carrier account. Texts are GBK bytes throughout,
// as the services read them (a character GBK lacks in its GB18030 form, WaybillRows.h);
// KDNiao's text is converted to UTF-8 only when sent.
#include <QByteArray>

// The order row's columns the requests carry.
struct WaybillOrder {
    QByteArray country;      // 国家: KDNiao's receiver district when set
    QByteArray district;     // 区
    QByteArray items;        // 内件信息
    QByteArray channel;      // channel
    QByteArray orderNo;      // 订单号
    QByteArray serial;       // 付款方式: the request serial, sent as the package id
    qint64 quantity = 0;     // 总数量
    QByteArray phone;        // 电话
    QByteArray name;         // 姓名
    QByteArray province;     // 省
    QByteArray city;         // 城市
    QByteArray detail;       // 详细地址
    QByteArray postcode;     // 邮编
    QByteArray type;         // type: "d2" pays on delivery
    bool cod = false;        // cod
    QByteArray codAmount;    // 代收金额
};

// The e-waybill account row (密码 "1") of the shop table.
struct WaybillSender {
    QByteArray carrier;      // 快递
    QByteArray district;     // 区县
    QByteArray province;     // 省
    QByteArray town;         // 街道
    QByteArray city;         // 城市
    QByteArray detail;       // 详址
    QByteArray phone;        // 电话
    QByteArray name;         // 姓名
    QByteArray mobile;       // 手机
    QByteArray tel;          // 固话
    QByteArray postcode;     // 邮编
    QByteArray sellerId;     // seller_id
};

// The carrier's own account on the template (typtext1..3).
struct CarrierAccount {
    QByteArray customerName;
    QByteArray customerPwd;
    QByteArray sendSite;
};

// The item text: 内件信息 as the seller wrote it, at most 128 bytes with no character
// cut in two.
QByteArray waybillItemText(const QByteArray& items);

// A value as it stands inside a request's quotes: JSON-escaped, an apostrophe too (the
// e-order service reads one as a string's end), with nothing left out or replaced. A
// character GBK lacks stays in its GB18030 form, so a request that must go as GBK can
// tell it cannot (plainGbk) and the e-order service, read as UTF-8, gets it whole.
QByteArray waybillJsonText(const QByteArray& value);

// Carriers whose numbers come with a postcode and postal routing marks.
bool isPostalCarrier(const QByteArray& carrier);

// The relay's "argu" (snake_case keys) and the gateway's "logistics_interface"
// (camelCase keys): the same message. templateUrl is the cloud-print standard
// template address.
QByteArray relayWaybillRequest(const WaybillOrder& order, const WaybillSender& sender, const QByteArray& templateUrl);
QByteArray linkWaybillRequest(const WaybillOrder& order, const WaybillSender& sender, const QByteArray& templateUrl);
// KDNiao's "RequestData" of request type 1007.
QByteArray kdnWaybillRequest(const WaybillOrder& order, const WaybillSender& sender, const CarrierAccount& account);
