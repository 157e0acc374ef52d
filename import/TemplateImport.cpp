// The fixed-layout pass of the import worker: each data line a new waiting order of
// one line, with a generated order number.
#include "FileChunks.h"
#include "FixedTemplate.h"
#include "ImportRun.h"
#include "OrderNumbers.h"
#include "OrderWriter.h"
#include "SysUtils.h"
#include "TimeBase.h"

// Each record fills a fresh set of values, is inserted, and orderWritten() decides when the batch
// is committed. Both error paths always throw, so a failed record is never counted as written.
void ImportRun::templatePass()
{
    const bool textFile = files_.source.endsWith(QLatin1String("txt")) || files_.source.endsWith(QLatin1String("TXT"));
    FixedTemplateReader reader(*sourceFile_, textFile);
    TemplateOrder o;
    GeneratedOrderNumbers numbers;
    const auto taken = [this](const QString& number) { return writer_->firstRowOfOrder(number).has_value(); };
    writer_->readKeys();
    // The stop check comes first, so a cancelled run takes no further record from the reader. On a
    // read error readRow() commits the orders already written, then rethrows.
    while (!stopRequested() && readRow([&] { return reader.next(o); })) {
        counted();
        const QString what = QStringLiteral("第%1行订单（%2）").arg(o.row).arg(o.recipient);
        OrderWriter::Values v = writer_->values();
        try {
            // One tick serves both the order number and the stored times. It is in milliseconds
            // and the base in seconds, so a tick of 12500 adds 12.
            const quint64 tick = tickCount64();
            const qint64 now = settings_.timeBase + qint64(tick / 1000);
            const QString number = numbers.next(now, o.row, tick, taken);
            const QString time = DateTimeToStoredText(timeBaseDateTime(settings_.timeBase, tick));

            v.text("订单号", number);
            v.text("tid", number);
            v.integer("gid", 0);
            v.integer("orderno", 1);
            v.integer("ordercount", 1);
            v.text("channel", QStringLiteral("OTHERS"));
            v.text("statu", QStringLiteral("等待发货"));
            v.text("creatime", time);
            v.text("pay_time", time);
            v.text("paytime", time);
            v.text("姓名", o.recipient);
            v.text("name", o.recipient);
            v.text("电话", o.phones);
            v.text("手机", o.mobile);
            v.text("固话", o.landline);
            const ImportedAddress& a = o.address;
            v.text("地址", a.address);
            v.text("省", a.province);
            v.text("城市", a.city);
            v.text("区", a.district);
            v.text("town", a.town);
            v.text("详细地址", a.street);
            if (const auto key = districtKey(a.city, a.district, writer_->regions())) v.text("国家", *key);
            v.text("品名", o.title);
            v.text("内件信息", QStringLiteral("-"));
            v.text("规格", o.variant);
            v.text("properties", o.variant);
            v.text("数量", o.quantity);
            v.text("总数量", o.quantity);
            if (o.price) v.text("单价", *o.price);
            if (o.paid) v.text("付款总额", *o.paid);
            if (o.cashOnDelivery) {
                v.text("代收金额", *o.cashOnDelivery);
                v.yesNo("cod", true);
                v.text("type", QStringLiteral("cod"));
            }
            if (o.note) v.text("卖家备注", *o.note);
        } catch (const Exception& e) {
            // Nothing of this record has been inserted yet, so the earlier orders can be committed
            // before the error ends the run.
            refuseRow(what, e);
        }
        try {
            writer_->insert(v);
        } catch (const Exception& e) {
            // No commit here, because the insert was already under way: execute() rolls the open
            // batch back.
            stopAt(what, e);
        }
        // Must be set before orderWritten(), whose commit saves it as the first unread record:
        // once row 7 is stored it is 8.
        unreadRow_ = o.row + 1;
        orderWritten(1);
    }
    // Stores the last, partly filled batch, also when a cancel ended the loop.
    commitAll();
}
