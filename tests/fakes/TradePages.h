#pragma once
// Order-list pages as the relay serves them: generated trades written with the keys
// of its trade records, as JSON text for one page.
#include <QString>
#include <vector>

struct FakeTradeLine {
    QString oid;
    QString title = QStringLiteral("纯棉短袖T恤");
    QString meal;                                  // item_meal_name; empty: left out
    QString sku = QStringLiteral("颜色:白色;尺码:XL");  // sku_properties_name; empty: left out
    QString outerIid = QStringLiteral("T100");
    QString outerSkuId;
    QString price = QStringLiteral("50.00");
    QString totalFee = QStringLiteral("50.00");
    QString refund = QStringLiteral("NO_REFUND");
    QString sellerType = QStringLiteral("B");
    int num = 1;
    long long numIid = 520000000001LL;
};

struct FakeTrade {
    QString tid;
    QString status = QStringLiteral("WAIT_SELLER_SEND_GOODS");
    QString type = QStringLiteral("fixed");
    QString payment = QStringLiteral("100.00");
    QString postFee = QStringLiteral("0.00");
    QString codFee;                                // empty: left out
    QString yfxFee;                                // empty: left out
    QString nick = QStringLiteral("买家");
    QString name = QStringLiteral("张三");
    QString mobile = QStringLiteral("13800000001");
    QString phone;
    QString state = QStringLiteral("浙江省");
    QString city = QStringLiteral("杭州市");
    QString district = QStringLiteral("西湖区");
    QString town;                                  // empty: left out
    QString address = QStringLiteral("文三路1号");
    QString created = QStringLiteral("2024-05-03 10:00:00");
    QString payTime = QStringLiteral("2024-05-03 12:00:00");
    int sellerFlag = 0;
    QString memo;                                  // the seller's memo: the relay gives it apart (orderfu.jsp)
    bool hasMessage = false;
    std::vector<FakeTradeLine> lines;
};

// A trade of `lines` lines, oids tid + "-1", tid + "-2" ...
FakeTrade fakeTrade(const QString& tid, int lines = 1);

// {"trades_sold_get_response":{"has_next":...,"total_results":...,"trades":{"trade":[...]}}}
QString tradePage(const std::vector<FakeTrade>& trades, bool hasNext);

// `count` trades numbered from `first`, one to four lines each (about 2.5 a trade),
// varied in recipients, refunds, cash on delivery, closed trades and memo flags.
std::vector<FakeTrade> generatedTrades(int first, int count);
