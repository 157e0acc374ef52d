#pragma once
// Orders written straight into an order database (shou), for tests and benchmarks
// of the order list. A test states only the columns it cares about; the rest keep
// plausible values so every list, search and tab has something to look at.
#include <QString>
#include <QVariantMap>
#include <vector>

struct OrderLine {
    QString tid;                 // order number shared by the lines of one order or parcel
    int orderno = 1;             // 1 = head row
    int ordercount = 1;          // lines in the group
    int gid = 0;                 // head: 0/1 (tick); further rows: 3
    int refound = 0;
    QString statu = QStringLiteral("等待发货");
    QString type;                // "cod" for cash on delivery
    QString payTime = QStringLiteral("2024-05-03 12:00:00");  // pay_time and paytime
    QString creaTime;            // empty: the pay time
    QString nick;                // 昵称
    QString name;                // 姓名 and name
    QString mobile;              // 手机
    QString phone;               // 固话
    QString province = QStringLiteral("浙江省");
    QString city = QStringLiteral("杭州市");
    QString district = QStringLiteral("西湖区");
    QString town;
    QString items;               // 内件信息
    QString orderNumber;         // 订单号; empty: the tid
    QString waybill;             // 快递单号
    QString carrier;             // 快递
    QString message;             // 买家留言
    QString memo;                // 卖家备注
    QString merchantCode;        // 商家编码
    QString refund;              // 退款
    QString shop = QStringLiteral("admin");
    int flag = 0;                // 旗帜
    int totalCount = 1;          // 总数量
    double paid = 0;             // 付款总额
    double freight = 0;          // 运费
    double insurance = 0;        // 运费险
    double other = 0;            // 其它
    double weight = 0;           // 总重
    bool printed = false;        // 快单打印
    bool notePrinted = false;    // 货单打印
    bool shipped = false;        // 已发货
    QVariantMap extra;           // any further column by name
};

// One order of `lines` lines sharing `tid`: head row first (gid 0), further rows gid 3.
std::vector<OrderLine> orderOf(const QString& tid, int lines, const OrderLine& like = {});

// Appends the lines to shou of the database file, in one transaction.
void insertOrders(const QString& databaseFile, const std::vector<OrderLine>& lines);

// `lineCount` lines of waiting orders of one to three lines, paid between
// 2024-05-01 17:00 and 2024-05-07 23:59, varied in buyer, recipient, items and
// print state (about one order in four printed, one in twenty refunded).
std::vector<OrderLine> generateOrders(int lineCount);
