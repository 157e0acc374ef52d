#pragma once
// The trades of one parsed order page, read from the JSON value without judging
// them yet: a key the trade lacks, or holds in a type that cannot stand for its
// value, reads as absent, so that its column keeps what it holds.
#include <QString>
#include <json/value.h>
#include <optional>
#include <vector>

using OptText = std::optional<QString>;
using OptNumber = std::optional<double>;

struct TradeLine {
    OptText itemMealName;       // item_meal_name
    std::optional<qint64> num;  // num
    OptText numIid;             // num_iid, as decimal text
    OptText oid;
    OptText outerIid;
    OptText outerSkuId;
    OptText picPath;            // pic_path
    OptNumber price;
    OptText refundStatus;       // refund_status
    OptText sellerType;         // seller_type
    OptText skuPropertiesName;  // sku_properties_name
    OptText title;
    OptNumber totalFee;         // total_fee
};

struct TradeRecord {
    QString tid;
    OptText buyerNick;
    OptNumber codFee;
    OptText created;
    std::optional<bool> hasBuyerMessage;
    OptNumber orderTaxFee;
    OptText payTime;
    OptNumber payment;
    OptNumber postFee;
    OptText receiverAddress;
    OptText receiverCity;
    OptText receiverDistrict;
    OptText receiverMobile;
    OptText receiverName;
    OptText receiverPhone;
    OptText receiverState;
    OptText receiverTown;
    std::optional<qint64> sellerFlag;
    OptText status;
    OptText tradeFrom;
    OptText type;
    OptNumber yfxFee;
    std::vector<TradeLine> lines;
};

// Every array reached through objects alone (members in ascending byte order of
// their names, as the reader keeps them) is a list of trades; each object element
// with a tid is one trade. Its sub-orders are the first member of the last member
// that holds an object.
std::vector<TradeRecord> readTrades(const Json::Value& page);
