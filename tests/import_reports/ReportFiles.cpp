/*
 * Builds order and item reports as GBK bytes in memory, for a test to write to disk. Both kinds
 * put the line break before each record and one more at the end, so a report without records is
 * just its header line. Values go between the quotes unescaped, so a quote inside a value reaches
 * the report as it is. threeLineOrders only prepares rows and leaves the format to orderReport.
 */
#include "ReportFiles.h"

#include "Gbk.h"

#include <QStringList>

QByteArray orderReport(const QList<ReportOrderRow>& rows)
{
    QString text = QStringLiteral("\"订单编号\",\"买家会员名\",\"买家支付宝账号\",\"买家应付货款\",\"买家应付邮费\"");
    for (const ReportOrderRow& r : rows) {
        // Slot 0 stays unused, so an index equals the field's number in the report. Slots not set
        // below come out as empty quoted fields.
        QStringList f(41);
        f[1] = r.number;
        f[2] = r.buyer;
        f[3] = QStringLiteral("buyer@example.com");
        f[4] = r.emptyField4 ? QString() : QStringLiteral("91.5");
        f[5] = r.postage;
        f[6] = QStringLiteral("0");
        f[7] = r.paid;
        f[11] = r.status;
        f[12] = r.message;
        f[13] = r.recipient;
        f[14] = r.address;
        f[16] = r.landline;
        f[17] = r.mobile;
        f[18] = r.created;
        f[19] = r.paidAt;
        f[20] = r.title;
        f[21] = r.lineCount;
        f[22] = r.waybill;
        f[23] = r.carrier;
        f[24] = r.memo;
        f[25] = r.total;
        f[27] = r.shop;
        f[31] = r.invoice;
        f[32] = r.mobileMark;
        f[34] = QStringLiteral("1234567");
        f[39] = r.variant;
        f[40] = r.changedAddress;
        text += QStringLiteral("\r\n=\"") + f[1] + QLatin1Char('"');
        // Field 1 is already written, as it opens the record and has no comma before it.
        for (int i = 2; i <= 40; ++i) {
            text += i == 34 ? QStringLiteral(",=\"") : QStringLiteral(",\"");
            text += f[i] + QLatin1Char('"');
            // The two extra fields push postage from position 5 to 7, and everything after it by
            // two as well.
            if (i == 4 && r.emptyField4) text += QStringLiteral(",\"skipped\",\"skipped\"");
        }
    }
    return toGbk(text + QStringLiteral("\r\n"));
}

QByteArray itemReport(const QList<ReportItemRow>& rows)
{
    QString text = QStringLiteral("\"订单编号\",\"标题\",\"价格\",\"购买数量\",\"外部系统编号\",\"商品属性\",\"套餐信息\","
                                  "\"备注\",\"订单状态\",\"商家编码\"");
    // One arg call replaces all seven markers at once, so text such as %2 inside a value isn't
    // expanded again.
    for (const ReportItemRow& r : rows)
        text += QStringLiteral("\r\n=\"%1\",\"标题\",\"%2\",\"%3\",\"%4\",\"%5\",\"%6\",\"\",\"%7\",\"\"")
                    .arg(r.number, r.price, r.quantity, r.code, r.attributes, r.set, r.status);
    return toGbk(text + QStringLiteral("\r\n"));
}

// n is widened before the product: from n = 214749 on, n * 10000 no longer fits a 32-bit int. n =
// 2 gives 4000000000000020000.
QString madeOrderNumber(int n) { return QString::number(4000000000000000000LL + qint64(n) * 10000); }

QByteArray threeLineOrders(int orders, const QString& message)
{
    QList<ReportOrderRow> rows;
    for (int n = 0; n < orders; ++n) {
        ReportOrderRow row;
        row.number = row.recipient = madeOrderNumber(n);
        row.lineCount = QStringLiteral("3");
        row.message = message;
        rows << row;
    }
    return orderReport(rows);
}
