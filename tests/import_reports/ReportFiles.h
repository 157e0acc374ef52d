#pragma once
// The shop platform's order and item reports as the platform writes them (GBK, every
// field quoted, the order number and field 34 written as formulas), built from the
// values a test names.
#include <QByteArray>
#include <QList>
#include <QString>

struct ReportOrderRow {
    QString number;
    QString buyer = QStringLiteral("买家甲");
    QString postage = QStringLiteral("8");
    QString paid = QStringLiteral("99.5");
    QString status = QStringLiteral("买家已付款，等待卖家发货");
    QString message = QStringLiteral("null");
    QString recipient = QStringLiteral("张三");
    QString address = QStringLiteral("浙江省 杭州市 西湖区 留下街道文三路1号");
    QString landline = QStringLiteral("'0571-88886666");
    QString mobile = QStringLiteral("'13800138000");
    QString created = QStringLiteral("2024-05-03 10:00:00");
    QString paidAt = QStringLiteral("2024-05-03 10:05:00");
    QString title = QStringLiteral("连衣裙，夏季新款");
    QString lineCount = QStringLiteral("1");
    QString waybill;
    QString carrier = QStringLiteral("null");
    QString memo = QStringLiteral("'null");
    QString total = QStringLiteral("1");
    QString shop = QStringLiteral("甲店");
    QString invoice;
    QString mobileMark;
    QString variant = QStringLiteral("颜色分类：红色|尺码：M");
    QString changedAddress = QStringLiteral("null");
    bool emptyField4 = false;  // the platform then writes two fields more before field 5
};
QByteArray orderReport(const QList<ReportOrderRow>& rows);

// The number of the n-th order of a made report: 19 digits, the last four zero.
QString madeOrderNumber(int n);
// An order report of `orders` orders of three lines each, numbered by madeOrderNumber,
// each recipient named as its order, with `message` as every buyer's message.
QByteArray threeLineOrders(int orders, const QString& message = QStringLiteral("null"));

struct ReportItemRow {
    QString number;
    QString price = QStringLiteral("49.75");
    QString quantity = QStringLiteral("1");
    QString code = QStringLiteral("null");
    QString attributes = QStringLiteral("颜色：红色");
    QString set = QStringLiteral("null");
    QString status = QStringLiteral("买家已付款，等待卖家发货");
};
QByteArray itemReport(const QList<ReportItemRow>& rows);
