#pragma once
// The shop platform's two report files of sold orders, read byte by byte as the
// platform writes them: GBK text, every field between double quotes, fields joined by
// '","', a field written as a formula as '="value"'. The order report has one row per
// order, the item report one row per order line; each data row begins with '="' and
// the order number. Quotes inside a field are not unescaped: the next quote ends it.
#include "RowLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class FileChunks;

enum class ReportHeader {
    OrderReport,         // "订单编号","买家会员名"
    ItemReport,          // "订单编号","标题"
    ResavedOrderReport,  // 订单编号,买家会员名: saved again by a spreadsheet program
    ResavedItemReport,   // 订单编号,标题
    Other,
};
// Of the text's first bytes.
ReportHeader reportHeader(QByteArrayView text);

// The key of line k of an order of n lines: the order number itself when n is 1 or
// less; otherwise the number without its last four characters, read as a decimal
// number, plus k, written in the general form, followed by those four characters.
// nullopt when the order number is too short or its head no number.
std::optional<QString> lineOid(const QString& orderNumber, int lineCount, int k);

// One row of the order report, converted as the import writes it.
struct ReportOrder {
    int row = 0;             // its place among the file's data rows, from 1
    QString orderNumber;     // 订单号, tid
    QString buyer;           // 昵称, buyer_nick
    QString postage;         // 运费
    QString paid;            // 付款总额
    QString status;          // statu
    QString message;         // 买家留言
    QString recipient;       // 姓名, name
    QString address, province, city, district, street, town;
    QString landline, mobile, phones;  // 固话, 手机, 电话
    QString created;         // creatime, and printime of a finished order
    QString paidAt;          // pay_time, paytime
    QString title;           // 品名 before the short name
    QString lineCount;       // as written
    QString waybill;         // 快递单号
    QString carrier;         // 快递
    QString memo;            // 卖家备注
    QString totalQuantity;   // 总数量, 数量 of line 1
    QString shop;            // 店铺
    QString invoice;         // invoice_name
    QString tradeFrom;       // trade_from
    QString variant;         // 规格, properties
};

// One row of the item report.
struct ReportItem {
    int row = 0;
    QString orderNumber;
    QString price;           // 单价
    QString quantity;        // 数量, 总数量
    QString merchantCode;    // 商家编码
    QString variant;         // 规格 and properties when the line has none
    bool closed = false;     // the line's trade was closed: 退款 "已退款"
};

// Walks the data rows of a report file, read as they come. A row runs to the start of
// the next row, and its fields are read no further, so that a short or broken row
// cannot swallow the rows after it; a row is let go of once it has been read. A row or
// a field longer than the limits raises Exception naming its line.
class OrderReportReader {
public:
    explicit OrderReportReader(FileChunks& file, RowLimits limits = {}) : file_(file), limits_(limits) {}
    bool next(ReportOrder& order);

private:
    FileChunks& file_;
    RowLimits limits_;
    int row_ = 0;
};

class ItemReportReader {
public:
    explicit ItemReportReader(FileChunks& file, RowLimits limits = {}) : file_(file), limits_(limits) {}
    bool next(ReportItem& item);

private:
    FileChunks& file_;
    RowLimits limits_;
    int row_ = 0;
};
