/*
 * Makes an order row in a fixed sequence: the mapped cells first, then the columns derived from
 * them. Name, address and phones left blank are taken from the rows above, so one builder has to
 * see an import's rows in their order. The address callback runs once a carried address is in
 * place, and the fixed times, channel and status are set late, over anything mapped to those
 * columns.
 */
#include "MappedRow.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "TimeBase.h"

namespace {
QString trimmedCell(const QString& cell)
{
    // Only characters up to U+0020 are cut; a cell holding just a full-width space still counts as
    // filled.
    qsizetype b = 0, e = cell.size();
    while (b < e && cell[b].unicode() <= 0x20) ++b;
    while (e > b && cell[e - 1].unicode() <= 0x20) --e;
    return cell.mid(b, e - b);
}

// Text that is no number gives 0, the same as an empty cell.
double number(const QString& v) { return v.trimmed().toDouble(); }

void removeFirst(QString& text, const QString& sub)
{
    const qsizetype p = text.indexOf(sub);
    if (p >= 0) text.remove(p, sub.size());
}
}

QString generatedOrderNumber(qint64 seconds, int count, quint64 tickMs)
{
    // Seconds 1700000000, count 7 and tick 12345 give 170000000000745; count 1007 would give the
    // same 007 in the middle.
    return QString::number(seconds) + (QStringLiteral("00") + QString::number(count)).right(3) +
           QString::number(tickMs).right(2);
}

MappedRowBuilder::MappedRowBuilder(QStringList mapping, QString channel,
                                   std::function<bool(const QString&, const QString&)> refuses)
    : mapping_(std::move(mapping)), channel_(std::move(channel)), refuses_(std::move(refuses))
{
}

// Sorts the one or two numbers in 电话 by their first digit: "13912 0105" gives mobile 13912 and
// landline 0105. 电话 is then written anew from the two.
void MappedRowBuilder::phones(OrderValues& row)
{
    const QString sMobile = QStringLiteral("手机"), sLandline = QStringLiteral("固话");
    QString t = row.value(QStringLiteral("电话"));
    if (!t.isEmpty()) {
        qsizetype sep = t.indexOf(u' ');
        if (sep < 0) sep = t.indexOf(QStringLiteral("，"));
        if (sep < 0) sep = t.indexOf(u',');
        if (sep >= 0) {
            const QString after = t.mid(sep + 1);
            row[after.startsWith(u'1') ? sMobile : sLandline] = after;
            t = t.left(sep);
        }
        // Set after the second number, so when both start with 1 the first one is kept.
        row[t.startsWith(u'1') ? sMobile : sLandline] = t;
    }
    QString mobile = row.value(sMobile).remove(u'\'');
    QString landline = row.value(sLandline).remove(u'\'');
    // The two are carried as a pair: a row with only a landline takes no mobile from above, and
    // clears the carried mobile for the rows below.
    if (mobile.isEmpty() && landline.isEmpty()) {
        mobile = carryMobile_;
        landline = carryLandline_;
    } else {
        carryMobile_ = mobile;
        carryLandline_ = landline;
    }
    row[sMobile] = mobile;
    row[sLandline] = landline;
    row[QStringLiteral("电话")] = (mobile + u' ' + landline).trimmed();
}

bool MappedRowBuilder::build(const QStringList& cells, int count, qint64 seconds, quint64 tickMs, OrderValues& row)
{
    // The import run passes the same row each time; without this, values of the previous row would
    // stay in it.
    row.clear();
    int filled = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString cell = trimmedCell(cells[i]);
        if (cell.isEmpty()) continue;
        // Counted before the mapping and the refusal are looked at, so a row with values only in
        // columns not imported does not end the import.
        ++filled;
        const QString column = mapping_.value(i);
        if (column.isEmpty() || refuses_(column, cell)) continue;
        row[column] = cell;
    }
    if (filled == 0) return false;

    row[QStringLiteral("内件信息")] = QStringLiteral("-");

    if (number(row.value(QStringLiteral("代收金额"))) > 0) {
        // Cash on delivery of 50 with a total that is blank or 0 makes the total 50; any other
        // total stays.
        if (number(row.value(QStringLiteral("付款总额"))) == 0)
            row[QStringLiteral("付款总额")] = row.value(QStringLiteral("代收金额"));
        row[QStringLiteral("type")] = QStringLiteral("cod");
        row[QStringLiteral("cod")] = QStringLiteral("-1");
    }

    phones(row);

    const QString sName = QStringLiteral("姓名");
    if (row.value(sName).isEmpty()) row[sName] = carryName_;
    else carryName_ = row.value(sName);
    row[QStringLiteral("name")] = row.value(sName);

    const QString sAddress = QStringLiteral("地址");
    if (row.value(sAddress).isEmpty()) row[sAddress] = carryAddress_;
    // Kept before normaliseAddress runs, so the rows below get the source's own text, and an
    // address composed from its divisions is not carried.
    if (!row.value(sAddress).isEmpty()) carryAddress_ = row.value(sAddress);
    if (normaliseAddress) normaliseAddress(row);

    const QString sCount = QStringLiteral("数量");
    if (row.value(sCount).isEmpty()) row[sCount] = QStringLiteral("1");
    row[QStringLiteral("总数量")] = row.value(sCount);
    if (!row.value(QStringLiteral("规格")).isEmpty()) row[QStringLiteral("properties")] = row.value(QStringLiteral("规格"));
    const QString sCarrier = QStringLiteral("快递");
    // Two characters (4 GBK bytes), never half of one: "EMS" stays whole.
    if (!row.value(sCarrier).isEmpty()) row[sCarrier] = fromGbk(gbk::safeCut(toGbk(row.value(sCarrier)), 4));
    const QString sWaybill = QStringLiteral("快递单号");
    if (!row.value(sWaybill).isEmpty()) {
        QString w = row.value(sWaybill);
        removeFirst(w, QStringLiteral("No:"));
        removeFirst(w, QStringLiteral("'"));
        row[sWaybill] = w;
    }
    if (!row.value(QStringLiteral("昵称")).isEmpty()) row[QStringLiteral("buyer_nick")] = row.value(QStringLiteral("昵称"));

    const QString now = DateTimeToStoredText(timeBaseDateTime(seconds, 0));
    row[QStringLiteral("creatime")] = now;
    row[QStringLiteral("pay_time")] = now;
    row[QStringLiteral("paytime")] = now;
    row[QStringLiteral("gid")] = QStringLiteral("0");
    row[QStringLiteral("orderno")] = QStringLiteral("1");
    row[QStringLiteral("channel")] = channel_;
    row[QStringLiteral("statu")] = QStringLiteral("等待发货");

    const QString sOrder = QStringLiteral("订单号");
    QString order = row.value(sOrder);
    if (order.isEmpty()) order = generatedOrderNumber(seconds, count, tickMs);
    else removeFirst(order, QStringLiteral("'"));
    row[sOrder] = order;
    row[QStringLiteral("tid")] = order;
    return true;
}
